// PENDING: value equality. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/check/value_equality.h"

#include "compiler/basic/unavailable_service.h"

bool values_equal(value_node*, value_node*) {
    service_not_available("values_equal");
}

bool values_equal_by_kind(value_node*, value_node*, int32_t) {
    service_not_available("values_equal_by_kind");
}
