// PENDING: recursive types, COMPONENTS OF expansion and DEFAULT values. Until it is built every service of
// this header ends the compilation through the fatal exit, naming the missing service.
#include "compiler/check/recursive_types.h"

#include "compiler/basic/unavailable_service.h"

bool check_recursion(type_node*, int32_t, int32_t) {
    service_not_available("check_recursion");
}

bool mark_recursive_components(type_node*, int32_t, bool, bool, bool) {
    service_not_available("mark_recursive_components");
}
