// PENDING: representation builder and codegen phase. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/codegen/representation_builder.h"

#include "compiler/basic/unavailable_service.h"

gen_type* gen_type_for(type_node*, const char*, bool) {
    service_not_available("gen_type_for");
}

void mark_special_field_kinds(gen_type*, uint8_t*) {
    service_not_available("mark_special_field_kinds");
}

// The state of the codegen phase does not exist yet, so there is nothing to clear.
void codegen_reset() {}
