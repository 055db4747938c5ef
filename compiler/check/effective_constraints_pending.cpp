// PENDING: effective constraints, range lists and their derivation. Until it is built every service of this
// header ends the compilation through the fatal exit, naming the missing service.
#include "compiler/check/effective_constraints.h"

#include "compiler/basic/unavailable_service.h"

range_cell* range_cell_new(value_node*, value_node*, uint16_t, type_node*, const char*) {
    service_not_available("range_cell_new");
}

range_cell* range_list_intersect(range_cell**, range_cell*) {
    service_not_available("range_list_intersect");
}

range_cell* range_list_union(range_cell**, range_cell*) {
    service_not_available("range_list_union");
}

void combine_info_constraints(type_info*, type_info*, type_node*, bool, bool) {
    service_not_available("combine_info_constraints");
}

void inherit_info_constraints(type_node*, type_info*, type_info*, type_info*) {
    service_not_available("inherit_info_constraints");
}

num_value* ctype_min(uint32_t) {
    service_not_available("ctype_min");
}

num_value* ctype_max(uint32_t, bool) {
    service_not_available("ctype_max");
}

bool bounded_size_ranges(type_info*, bool) {
    service_not_available("bounded_size_ranges");
}

type_info* derive_constrained_info(type_node*, const char*, uint32_t) {
    service_not_available("derive_constrained_info");
}
