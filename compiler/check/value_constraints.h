// Checking values written in a specification against the constraints of their types:
// one evaluator that walks a type's constraint tree and answers whether a value belongs
// to the value set, the test of a value against a range list, and the checks that turn
// a false answer into the message of their context.
#pragma once

#include "compiler/ast/value_node.h"

struct type_node;
struct value_node;
struct constraint_node;
struct range_cell;

// Bits of value_node::check_flags that these checks read and set.
enum : unsigned {
    VALUE_CHECKED = 0x4,               // the value was checked against its constraints
    VALUE_TABLE_CHECKED = 0x1000,      // checked against a table constraint
    VALUE_IS_DEFAULT = VALUE_CHECK_DEFAULT, // a component's DEFAULT value (the member check marks it)
    VALUE_SIZE_TOO_LARGE = 0x400000,   // its size lies above the SIZE constraint
};

// True when the value meets every element of the type's constraint list, in list order,
// stopping at the first that fails.
bool value_satisfies_constraints(value_node* value, type_node* type, const char* name);

// True when the value meets one element (and, for a chain, the EXCEPT elements that
// follow it are not its concern); `type` governs the value.
bool value_meets_constraint(value_node* value, type_node* type, constraint_node* element, const char* name);

// True when the value, after its reference links, lies in one of the cells; `type` is
// the governing type.
bool value_in_cells(value_node* value, range_cell* cells, type_node* type);

// The caller-facing check: nothing under NoConstrain or when the value fits; otherwise
// "A1317E" for a DEFAULT value too large for its SIZE (unless -compat
// allowBadDEFAULTValues) and "A0327W" in every other case, except for the name
// "(valueOfImport)", which only updates the value's flags.
void check_value_constraints_reported(value_node* value, type_node* type, const char* name);

// "A0754W" for each named number of an INTEGER type that fails the type's constraints;
// false when any failed.
bool check_named_number_values(type_node* type, const char* name);

// "A0365E" for a character-string type none of whose single values fits its constraints.
void check_some_single_value_fits(type_node* type, const char* name);

// Clears the evaluator's run-wide state.
void value_constraints_reset();
