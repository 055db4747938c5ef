// The component checks that the value parsers and the tag parser need: which component
// of a SEQUENCE, SET or CHOICE a value belongs to (by identifier, or by the look of a
// value written without one), which mandatory components got no value, how many value
// positions a list has (guarding against recursive CHOICE and COMPONENTS OF
// definitions), and the ruling on tags of class UNIVERSAL.
//
// Component positions: a list is walked in order; a COMPONENTS OF entry stands for the
// components of the SET or SEQUENCE it includes (their extension additions skipped) and
// an unnamed component whose type is a CHOICE for that CHOICE's alternatives; every
// other component is one position. Positions count from 0 and index the value flags.
#pragma once

#include <cstdint>

struct component_record;
struct tag_record;
struct type_node;
struct captured_line;

// Set while a list reached through COMPONENTS OF is walked.
extern uint8_t inside_components_of;

// The number of value positions of the list (SET and CHOICE values, field settings of
// objects); a COMPONENTS OF type must resolve to a SET (fatal A0124S/A0125S otherwise).
// A0068E for an unnamed CHOICE component met again inside itself, A0040E for a COMPONENTS
// OF type that includes itself.
int count_value_components(component_record* list);

// The same checks without counting, for SEQUENCE values (COMPONENTS OF types must resolve
// to a SEQUENCE).
void check_component_recursion(component_record* list);

// The component whose identifier is the current token's name, its position in
// `position`; `counter` counts the positions walked and is left after the answer. None
// when no component has the name, and after A0514E for an extension addition reached
// through COMPONENTS OF.
component_record* find_value_component(component_record* list, int* position, int* counter);

// The component that a value written without identifier belongs to, among the positions
// without a value (`value_flags`, one byte per position) whose type accepts the current
// token; A0211W when the choice is not clear. `chosen` holds the choice on return
// (none when no component fits) and `position` its position; `counter` counts the
// positions walked. Returns the choice.
component_record* choose_value_component(component_record* list, component_record** chosen, int* position,
                                         int* counter, const uint8_t* value_flags);

// Whether the current token can begin a value of the component's type.
bool value_may_start_component(component_record* component);

// Reports the positions that need a value and got none: A0224E for an unnamed CHOICE
// none of whose alternatives has a value, A0123E for the others that are neither OPTIONAL
// nor DEFAULT (extension additions are accepted under -allowbadvalues or -allow
// BadValues). `counter` counts the positions walked.
void check_missing_values(component_record* list, const uint8_t* value_flags, int* counter);

// The ruling on a tag of class UNIVERSAL over the type in `slot`, reported at the tag's
// captured line (none: the current line): 1 when the tag is to be dropped (A0307W; with
// A1163W the slot then holds the string type that replaces the type), 0 when it stays
// (A0305E, downgradable, unless the tag is [UNIVERSAL 8] or of another class).
int check_universal_tag(tag_record* tag, type_node** slot, captured_line* position);
