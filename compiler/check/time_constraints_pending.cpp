// PENDING: TIME property settings and the effective constraint of TIME types. Until it is built every service
// of this header ends the compilation through the fatal exit, naming the missing service.
#include "compiler/check/time_constraints.h"

#include "compiler/basic/unavailable_service.h"

void time_kind_set_union(time_kind_set**, time_kind_set*) {
    service_not_available("time_kind_set_union");
}

int time_kind_set_intersect(time_kind_set**, time_kind_set*) {
    service_not_available("time_kind_set_intersect");
}

void time_summary_intersect(type_info*, type_info*) {
    service_not_available("time_summary_intersect");
}

void time_range_lists_intersect(range_cell*, range_cell*, range_cell**) {
    service_not_available("time_range_lists_intersect");
}

void number_list_insert(num_value*, list_cell**) {
    service_not_available("number_list_insert");
}

bool time_type_is_duration_only(type_node*) {
    service_not_available("time_type_is_duration_only");
}

void time_settings_into_record(type_info*, constraint_node*) {
    service_not_available("time_settings_into_record");
}

int time_value_compare(value_node*, value_node*) {
    service_not_available("time_value_compare");
}

bool time_value_fits_settings(value_node*, constraint_node*) {
    service_not_available("time_value_fits_settings");
}

bool time_shapes_match(value_node*, value_node*, bool) {
    service_not_available("time_shapes_match");
}

bool time_value_recurrence(value_node*, num_value**) {
    service_not_available("time_value_recurrence");
}

bool time_type_allows_recurrence(type_node*) {
    service_not_available("time_type_allows_recurrence");
}

bool time_range_check(type_node*, range_cell*, const char*) {
    service_not_available("time_range_check");
}
