// PENDING: value checks by type. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/check/value_check.h"

#include "compiler/basic/unavailable_service.h"

value_node* check_value(value_node**, type_node*, bool, const char*) {
    service_not_available("check_value");
}
