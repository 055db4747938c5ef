// PENDING: ISO 8601 time value parsing and checks. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/check/iso_time_values.h"

#include "compiler/basic/unavailable_service.h"

time_settings* parse_time_value(const char**, int32_t*, const char*, const char*) {
    service_not_available("parse_time_value");
}

time_settings* parse_duration_text(const char**, int32_t*, const char*, const char*) {
    service_not_available("parse_duration_text");
}

num_value* parse_number_field(const char**, int32_t*, int32_t*) {
    service_not_available("parse_number_field");
}

// PENDING: TIME value checks (check_time_value).
void check_time_value(value_node*, uint16_t, const char*, const char*) {
    service_not_available("check_time_value");
}
