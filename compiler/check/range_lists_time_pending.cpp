// PENDING: the TIME rules of the range lists (union, EXCEPT and order of TIME ranges), which
// order time values by the TIME value comparison that is not part of this build. Until they
// are built a TIME range list ends the compilation through the fatal exit, naming the service.
#include "compiler/basic/unavailable_service.h"
#include "compiler/check/range_lists_internal.h"

void time_union(range_cell**, range_cell*, constraint_node*) {
    service_not_available("time_union");
}

void time_constrain(range_cell**, range_cell*) {
    service_not_available("time_constrain");
}

bool time_bounds_reversed(const range_cell*) {
    service_not_available("time_bounds_reversed");
}

bool time_value_in_cells(value_node*, range_cell*) {
    service_not_available("time_value_in_cells");
}
