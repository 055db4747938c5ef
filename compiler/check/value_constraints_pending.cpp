// PENDING: checking values against constraints. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/check/value_constraints.h"

#include "compiler/basic/unavailable_service.h"

bool value_satisfies_constraints(value_node*, type_node*, const char*) {
    service_not_available("value_satisfies_constraints");
}
