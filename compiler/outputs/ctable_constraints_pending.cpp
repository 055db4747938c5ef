// PENDING: the constraint table builder. Until it is built no type has a constraint run.
#include "compiler/outputs/ctable_builder.h"

void ctable_constraints_pass1(codegen_model*) {}
void ctable_constraints_pass2(codegen_model*) {}
void ctable_build_component_constraints(codegen_model*) {}
void ctable_build_property_settings(codegen_model*) {}
