// PENDING: constraint values prepared for code generation. Until it is built every service of this header
// ends the compilation through the fatal exit, naming the missing service.
#include "compiler/check/codegen_constraint_values.h"

#include "compiler/basic/unavailable_service.h"

void prepare_type_constraints(type_node*, type_node*, const char*) {
    service_not_available("prepare_type_constraints");
}
