// PENDING: the user-function link check and the C layout step of the checks. Until they
// are built they end the compilation through the fatal exit, naming the missing service;
// the type checks call them only for records that carry user functions (from directives)
// and for targets with a C-layout mode.
#include "compiler/check/type_check.h"

#include "compiler/basic/unavailable_service.h"

// PENDING: the user-function checks of the representation directives.
void check_user_function_link(type_node*, bool) {
    service_not_available("check_user_function_link");
}

// PENDING: the C layout of the code-generation preparation.
void prepare_real_layout(type_node*) {
    service_not_available("prepare_real_layout");
}
