// The names of the checking functions of user-defined constraints (CONSTRAINED BY): a
// function that the ASN.1 input or a directive did not name gets its name from the type
// it constrains, and the name is registered like every other identifier so that clashes
// are settled with the rest. The final name ends up in the constraint element's function
// name, marked as generated.
#pragma once

#include <vector>

struct gen_type;
struct name_node;
struct naming_scope;
struct constraint_node;

// Set by a front end whose generated code checks user-defined constraints only under
// -userconstraints given explicitly: without it no function is named. Cleared by default.
extern bool constraint_functions_need_option;

// Starts the phase-wide counter of "_cnstr_by" names again at 1.
void constraint_function_names_reset();

// The user-defined constraints of the type whose function is in effect and has no name
// yet, in the order they were applied (first applied first). Functions whose
// multiple-functions mark is set count as in effect only under the compatibility flag
// multipleuserfunctions.
std::vector<constraint_node*> unnamed_constraint_functions(const gen_type* type);

// For a type without a reference name and without a typedef of its own: each function
// to name becomes "_cnstr_by", the next value of the phase-wide counter, "_fn"; for a
// member of a sharing group whose sharing name has the "vyr" form, the group's typedef
// name, the sharing name without its first three letters and "_fn". Registered as type
// names (kind 4) without a scope.
void name_unnamed_type_functions(gen_type* type);

// For a named type registered as `base` in `scope`: the functions to name become names
// derived from the type's name, "_fn" for the first and "_fn1", "_fn2" ... for the
// following ones (kind 4), so that they follow the type's name when it changes.
void name_derived_type_functions(gen_type* type, name_node* base, naming_scope* scope);
