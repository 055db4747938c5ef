// PENDING: the family test of parameterized instances (instance_of_one_family) of the
// type-sharing checks of later phases. Until it is built it ends the compilation through
// the fatal exit, naming the missing service.
#include "compiler/check/type_equality.h"

#include "compiler/basic/unavailable_service.h"

bool instance_of_one_family(type_node*) {
    service_not_available("instance_of_one_family");
}
