// The checks of the user functions that directives attach to types (XER formatters,
// print and callback functions, NOCOPY), run by the fix-name phase before names are
// given.
#pragma once

struct codegen_model;

// Marks the functions the model's types use; "C1135E" for a formatter used both with
// and without a parameter; "C1132W" for a declared function no type uses (it is dropped
// from the list); "C1134E" for a formatter, parameter or callback function whose owner
// type carries NOCOPY, itself or in a component or element. The count of parameter
// numbers handed out is stored in the model.
void check_user_functions(codegen_model* model);

// The Java compiler's consistency checks of user functions across the model's types
// (model_rules.java_rules; run after type sharing): a formatter whose parameter types
// differ in C representation ("C1136E"), one formatter, parameter, print or callback
// function used for types of different C representations ("C1131E", at the smaller of
// the two lines, both lines smaller first; with -userconstraints also the user-defined
// constraint functions), and a formatter parameter that names no parameter function of
// the working set ("C1133E"). Each is reported once per pair of types.
void check_user_function_use(codegen_model* model);
