// PENDING: SIZE constraints and contained subtypes in SIZE. Until it is built every service of this header
// ends the compilation through the fatal exit, naming the missing service.
#include "compiler/check/size_constraints.h"

#include "compiler/basic/unavailable_service.h"

void check_size_value(value_node*, const char*) {
    service_not_available("check_size_value");
}

range_cell* range_list_resolve(range_cell*) {
    service_not_available("range_list_resolve");
}
