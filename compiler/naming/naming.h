// Naming: the names that generated code gives to every type, field, value and object set.
#pragma once

struct codegen_model;

// Gives every generated type, field, value and object set its generated name.
void fix_name_phase(codegen_model* model);

// Settles the base links and representation marks of the generated types after naming.
void settle_generated_types(codegen_model* model);
