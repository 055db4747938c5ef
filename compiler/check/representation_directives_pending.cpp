// PENDING: representation directives against types. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/check/representation_directives.h"

#include "compiler/basic/unavailable_service.h"

void apply_representation_defaults(type_node*, const char*, bool) {
    service_not_available("apply_representation_defaults");
}

void user_function_register(user_function_record*, int32_t, const char*, const char*) {
    service_not_available("user_function_register");
}

bool apply_directive_element(type_node*, constraint_node*, const char*, type_node*) {
    service_not_available("apply_directive_element");
}
