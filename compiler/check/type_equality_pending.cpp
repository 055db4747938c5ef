// PENDING: the family test of parameterized instances (instance_of_one_family), a service
// of the type sharing of the later phases (code generation shares the representations of
// instances of one family); no check of the front end calls it. The type sharing replaces
// this placeholder; until then it ends the compilation through the fatal exit, naming the
// missing service.
#include "compiler/check/type_equality.h"

#include "compiler/basic/unavailable_service.h"

bool instance_of_one_family(type_node*) {
    service_not_available("instance_of_one_family");
}
