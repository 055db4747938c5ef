// Checking a value against the type it is used for: value references followed (with
// circular and undefined values reported), a reference of another type made compatible,
// the value's contents checked by the form of the type (restricted-string characters,
// time syntaxes, OBJECT IDENTIFIER arcs, enumerators, components, information objects,
// open-type values) and, once the value is good, the value checked against the type's
// constraints. Value assignments, DEFAULT values, values inside constraints, the
// settings of information objects and the components of all of these come through it.
#pragma once

#include <cstdint>

struct type_node;
struct value_node;
struct string_value;
struct field_name_cell;

// Checks the value in the slot against the type (the slot may be rewritten: an
// enumeration value replaced by the enumerator's value, a component value re-typed);
// `quiet` leaves out A0250W and the constraint check and leaves the value unmarked, so
// that a later check does the full work; `name` names the value in messages when it has
// no name of its own. Returns the checked value (the value the slot's value stands for),
// or none on failure.
value_node* check_value(value_node** slot, type_node* type, bool quiet, const char* name);

// Bits of value_node::check_flags that the value check reads and sets (beside those of
// value_constraints.h: 0x4 the value failed its constraints).
enum : uint32_t {
    VALUE_FAILED_IN_VALUE_SET = 0x8,    // failed as a member of a constrained value set
    VALUE_ENUMERATION_CHECKED = 0x20,   // an ENUMERATED value that a quiet check may meet again
    VALUE_CHECKED_QUIETLY = 0x80,       // checked in quiet mode: the full check is still due
    VALUE_OPEN_TYPE_RESOLVING = 0x800,  // an open-type value being resolved
    VALUE_CONSTRAINTS_DONE = 0x2000,    // its constraints have been checked, or need not be
    VALUE_SETTING_DROPPED = 0x80000,    // a setting to be removed from its object
};

// Values of value_node::visit while the value check owns it: the check state.
enum : int8_t {
    VALUE_STATE_UNCHECKED = 0,
    VALUE_STATE_CHECKED = 1,
    VALUE_STATE_CHECKING = 2, // a value met again in this state is circular
};

// The run-wide state of the value checks that callers read.
struct value_check_state {
    // Set when a circular or undefined value ended a check, so that callers stop their
    // own loops (components, settings) at once.
    bool failed;
    // The line of the outermost structured value, used for the constraint messages about
    // its components (0: none).
    int32_t outer_line;
    // The information object class whose object is being filled, or none.
    type_node* object_class;
    // Set while an object written inside an object set is checked: the types of its type
    // fields are checked where they stand and get no generated name of their own.
    bool unnamed_object;
    // The object counter of the predefined field `_vyr_unique_index` (counted from 1).
    int32_t object_counter;
};
extern value_check_state value_checks;

// The structured values being checked (for component relation constraints): the
// outermost one, the innermost one, and the stack between them, innermost last.
value_node* outermost_structured_value();
value_node* current_structured_value();
int32_t structured_value_depth();
value_node* structured_value_at(int32_t depth);

// Clears the value checks' run-wide state; run by semantic_reset.
void value_checks_reset();

// The services of the neighbouring checks that the value checks call. The table starts
// out holding the real services (declared by their owners' headers); unit tests put
// simple stand-ins in for the duration of a test and put the real ones back afterwards.
struct value_check_services_table {
    // The resolved builtin type of a type whose resolution is not yet set; none after
    // its message (A0052E and the like).
    type_node* (*lookup_defined_type)(type_node* type);
    // Resolves a named value whose value is still empty as an identifier of the type
    // (named number, named bit, enumerator, CHOICE alternative); true when it is not
    // resolved.
    bool (*resolve_identifier_value)(type_node* type, type_node* value_type, value_node* value, bool report);
    // The actual type of an open-type value, or none.
    type_node* (*resolve_open_type_value)(value_node* value, type_node* governing);
    // Whether a value must be copied to stand for another type, and the copy.
    bool (*value_needs_retyping)(type_node* target, type_node* value_type, value_node* value, bool nested,
                                 int32_t depth);
    value_node* (*copy_value_for_type)(value_node* value, type_node* type);
    // The setting of an object that a field path names.
    value_node* (*object_field_path_lookup)(const field_name_cell* path, value_node* object, bool report);
    // The category word of a type ("integer", "seqOf", a reference's name ...).
    const char* (*type_category_word)(type_node* type);
    // The check of a TIME value (string-type code, the word for the type, the name).
    void (*check_time_value)(value_node* value, uint16_t code, const char* type_word, const char* name);
    // Resolves a string value in place for output.
    void (*string_value_flatten)(string_value* payload, int32_t line);
    // The row of a keyword table that a text names, a close misspelling accepted.
    int32_t (*assume_misspelling)(const char* const* const* rows, const uint32_t* text, int32_t count,
                                  const char** replacement);
    // Registers a type the checks made as a type assignment of its own name (bound in the
    // checks' temporary scope, kept for later phases when `keep` is set).
    void (*bind_temporary_type_name)(type_node* type, bool keep);
};
extern value_check_services_table value_check_services;
