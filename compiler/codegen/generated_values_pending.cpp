// PENDING: generated values. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/codegen/generated_values.h"

#include "compiler/basic/unavailable_service.h"

void codegen_defer_value(value_node*, gen_value**, const char*, type_node*, int32_t) {
    service_not_available("codegen_defer_value");
}

// PENDING: fit_integer_ctype of the generated values.
void fit_integer_ctype(num_value*, gen_type*, bool, bool) {
    service_not_available("fit_integer_ctype");
}
