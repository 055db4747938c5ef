// PENDING: type check dispatch. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/check/type_check.h"

#include "compiler/basic/unavailable_service.h"

type_info* check_type(type_node*, const char*, bool) {
    service_not_available("check_type");
}

type_node* check_value_type(type_node*) {
    service_not_available("check_value_type");
}

void derive_reference_info(type_node*, type_info*) {
    service_not_available("derive_reference_info");
}

void check_user_function_link(type_node*, bool) {
    service_not_available("check_user_function_link");
}

void refresh_directive_attributes(type_node*) {
    service_not_available("refresh_directive_attributes");
}

void prepare_real_layout(type_node*) {
    service_not_available("prepare_real_layout");
}
