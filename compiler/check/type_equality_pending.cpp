// PENDING: structural type equality. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/check/type_equality.h"

#include "compiler/basic/unavailable_service.h"

bool types_equal(type_node*, type_node*, bool) {
    service_not_available("types_equal");
}

bool component_lists_equal(component_record*, component_record*, bool) {
    service_not_available("component_lists_equal");
}

bool instance_of_one_family(type_node*) {
    service_not_available("instance_of_one_family");
}
