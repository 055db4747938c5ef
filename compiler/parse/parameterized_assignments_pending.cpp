// PENDING: parameterized assignments and references. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/parse/parameterized_assignments.h"

#include "compiler/core/unavailable_service.h"

void check_dummy_object_set(constraint_node*) {
    service_not_available("check_dummy_object_set");
}
