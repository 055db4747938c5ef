// PENDING: type compatibility of values. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/check/type_compatibility.h"

#include "compiler/basic/unavailable_service.h"

bool types_compatible(type_node*, type_node*, bool) {
    service_not_available("types_compatible");
}

bool enumerations_equal(named_number_cell*, named_number_cell*) {
    service_not_available("enumerations_equal");
}

bool check_value_assignment_types(type_node*, type_node*, const char*, const char*, value_node**) {
    service_not_available("check_value_assignment_types");
}
