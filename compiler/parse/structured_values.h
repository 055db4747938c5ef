// The readers of constructed values: SEQUENCE and SET values (components by identifier,
// assumed identifiers, optional and extension components, COMPONENTS OF), CHOICE values
// (with the alternative guessed when the value names a value of another type), and
// SEQUENCE OF and SET OF values; and the deferral of a value whose type cannot be
// matched yet.
//
// Payloads: a SEQUENCE or SET value holds the chain of named_value records in the order
// read; a CHOICE value {the alternative's value, the alternative's component, the line};
// a SEQUENCE OF or SET OF value the chain of list_cell records of its elements. Every
// component or element value has the constructed type it was read within as its owner.
#pragma once

#include <cstdint>

struct type_node;
struct value_node;
struct component_record;
struct named_value;

// A SEQUENCE (form 9) or SET (form 11) value of `type`, whose resolved type is
// `resolved`. A value whose component list holds a COMPONENTS OF of a type that does not
// resolve yet is deferred: its text is saved and it waits on the reference it depends on
// ("A0040E" when that is the type itself, the fatal "C0041S" when there is none).
value_node* parse_sequence_or_set_value(type_node* type, type_node* resolved, int32_t form);

// A SEQUENCE OF (form 10) or SET OF (form 12) value of `type`; a braced value whose
// element type is not known yet is deferred.
value_node* parse_list_value(type_node* type, type_node* resolved, int32_t form);

// A CHOICE value of `type`, whose resolved CHOICE is `resolved`: "identifier : value",
// a value without identifier placed by its look, or a defined value (of another type: the
// alternative is guessed).
value_node* parse_choice_value(type_node* type, type_node* resolved);

// For a value of `value_type` written where a CHOICE is expected: the first alternative
// (numbered from 1) whose type has the value's form, also inside alternatives that are
// CHOICEs themselves (searched without messages). When one is found the value in the
// slot is replaced by a CHOICE value of `choice` {value, alternative, line}, with
// "A0037W"/"A0038W" when `report` is set, and the result is true. Nothing is guessed for
// a value of a CHOICE or MACRO instance type or one whose type does not resolve; when
// nothing fits and `report` is set, "A0159E".
bool guess_choice_alternative(type_node* choice, type_node* value_type, component_record* alternatives,
                              const char* value_name, value_node** slot, bool report);

// One component value of a SET or CHOICE value: by its identifier (for CHOICE followed by
// ':'), or placed by its first token; `seen` holds one byte for each of the list's
// `positions` component positions (count_value_components) and marks the component
// given ("A0156E" when it was given before). None when no component can take it (for
// CHOICE also when the identifier names no alternative). A component reached through
// unnamed CHOICE components is wrapped in one CHOICE value per such component.
named_value* parse_identified_component_value(type_node* type, component_record* list, uint8_t* seen,
                                              int32_t positions, bool choice);

// Whether the list holds a COMPONENTS OF (also inside included SEQUENCE and SET types)
// whose type does not resolve.
bool has_undefined_components_of(component_record* list);

// The deferred value of `type` for the braced text at the current token (see
// parse_sequence_or_set_value); none after A0040E.
value_node* defer_components_of_value(type_node* type, type_node* resolved, component_record* list);
