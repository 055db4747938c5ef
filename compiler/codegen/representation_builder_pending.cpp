// PENDING: the codegen phase's scan for nested kinds and its per-compilation reset.
// Until they are built the scan ends the compilation through the fatal exit; the reset
// clears the representation builder's state, the only state of the phase built so far.
#include "compiler/codegen/representation_builder.h"

#include "compiler/basic/unavailable_service.h"

void mark_special_field_kinds(gen_type*, uint8_t*) {
    service_not_available("mark_special_field_kinds");
}

void codegen_reset() {
    representation_builder_reset();
}
