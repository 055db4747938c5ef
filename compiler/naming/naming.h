// Naming: the names that generated code gives to every type, field, value and object set.
#pragma once

struct codegen_model;
struct gen_type;

// Gives every generated type, field, value and object set its generated name.
void fix_name_phase(codegen_model* model);

// Settles the base links and representation marks of the generated types after naming.
void settle_generated_types(codegen_model* model);

// The name of a type without a user name: the base word of its kind and the kind's
// counter (which then grows by 1), or the name written for the element of a SET OF or
// SEQUENCE OF; a heap text. `extracted` for a type that carries ExtractType.
const char* generated_type_name(gen_type* type, bool extracted);
// "vyr", the kind's base word and the kind's counter (which then grows by 1).
const char* shared_type_name(gen_type* type);
// The text itself when no prefix issued before equals it ignoring case, else the text
// followed by "_2", "_3" ... until it is unique; the result is remembered.
const char* unique_module_prefix(const char* text);
// Whether -zfullnames names are in force.
bool zfullnames_in_force();
