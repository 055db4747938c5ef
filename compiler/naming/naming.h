// Naming: the names that generated code gives to every type, field, value and object set.
#pragma once

struct codegen_model;
struct gen_type;

// Gives every generated type, field, value and object set its generated name.
void fix_name_phase(codegen_model* model);

// Settles the base links and representation marks of the generated types after naming.
void settle_generated_types(codegen_model* model);

// True for the kinds whose C representation is a structure, list, array or pointer (3, 4,
// 11-21, 23, 25-28, 31-49, 53, 54, 56, 57, 62, 63, 74-77); false for the scalar and
// in-line kinds; any other kind is the fatal C0113S.
bool kind_is_compound(const gen_type* type);
