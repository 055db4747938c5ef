// PENDING: effective value and size range lists. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/check/range_lists.h"

#include "compiler/basic/unavailable_service.h"

void apply_value_range(range_cell**, range_cell*, int32_t, constraint_node*) {
    service_not_available("apply_value_range");
}

uint16_t int_ranges_bounds(range_cell*, num_value**, num_value**) {
    service_not_available("int_ranges_bounds");
}

uint16_t real_ranges_bounds(range_cell*, real_value**, real_value**) {
    service_not_available("real_ranges_bounds");
}

int32_t range_min_int_size(range_cell*) {
    service_not_available("range_min_int_size");
}

char* illegal_subset_value(range_cell*, range_cell*, int32_t, bool) {
    service_not_available("illegal_subset_value");
}
