// Type compatibility of values: whether a value written for one type may stand for a
// value of another (same structure, same component names and tags, same enumerations),
// the mismatch reported in the words of the value checks, and the few values that may be
// given in another form converted (an INTEGER value where a REAL is expected, a BIT
// STRING value where an OCTET STRING is expected).
#pragma once

#include <cstdint>

struct type_node;
struct value_node;
struct component_record;
struct named_number_cell;

// True when the two types are compatible (`structural` compares their structure: a
// value set is then not compatible with anything). The first constrained type or value
// set met on b's side is recorded as the governor (see compatibility_state).
bool types_compatible(type_node* a, type_node* b, bool structural);

// True when two component lists are compatible in one pass (`extension_pass` compares
// the extension additions, otherwise the root components); `form` is the structure's
// form (SET components may come in another order in the root pass).
bool component_lists_compatible(component_record* a, component_record* b, bool extension_pass, int32_t form);

// True when two ENUMERATED lists are equal: the same length, and each enumeration of a
// has one in b with the same name and an equal number (positions may differ).
bool enumerations_equal(named_number_cell* a, named_number_cell* b);

// types_compatible with its messages: "A1007W" for a mismatch that -allowbadvalues (or
// -allow BadValues) lets through, "A1006E" and false when the types are not compatible.
bool check_assignment_compatible(type_node* a, type_node* b, bool structural, const char* value_name);

// True when a value written with `value_type` may stand for a value of `target` (named
// `target_name` in messages); may convert the value in the slot (the slot may be none).
// A mismatch is reported with A0056E (a named value) or A0036E.
bool check_value_assignment_types(type_node* target, type_node* value_type, const char* value_name,
                                  const char* target_name, value_node** slot);

// Checks a value given by CONTAINING (or any value that must fit a contained type): 1
// when the value's type does not fit the contained type of the outer type's contents
// constraint (or `type` when it has none), else 0 after the type and the value were
// checked.
int32_t check_contained_value(type_node* outer, value_node** slot, type_node* type, uint32_t flags, const char* name);

// The checked value of a range bound: its type checked, the value checked and, with a
// target type, its compatibility settled; an INTEGER or ENUMERATED bound is replaced by
// the value it stands for. None after a failure.
value_node* check_range_bound_value(value_node* bound, type_node* target, const char* name);

// The type's name, " CONTAINING " and its contained type's name, as a new heap text; none
// when the type has no attribute record or no contents constraint with a contained type.
char* contents_type_text(type_node* type);

// The run-wide state of the compatibility checks.
struct compatibility_state {
    bool relaxed_mismatch;     // a difference that -allowbadvalues may let through was met
    type_node* governor;       // the first constrained type or value set met on b's side
    bool warnings_allowed;     // A1007W may be given (off while a value assignment has warned)
    bool warned;               // A1007W was given for the current value
    bool xml_notation;         // the value assignment being checked was written in XML
    bool mismatch_reported;    // a type-value mismatch was reported
};
extern compatibility_state value_compatibility;

// Bit of type_node::flags2: the contained type of a contents constraint compared as such.
constexpr uint32_t TYPE_FLAG2_CONTAINED_TYPE = 1u << 22; // (1 << 30 is the target walk's mark)

// The start of a compilation: A1007W allowed, everything else clear.
void type_compatibility_reset();
