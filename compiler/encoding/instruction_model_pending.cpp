// PENDING: encoding-instruction data model. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/encoding/instruction_model.h"

#include "compiler/basic/unavailable_service.h"

pair_record* pair_new(int32_t, int32_t) {
    service_not_available("pair_new");
}

pair_record* encoding_reference_of(name_atom*) {
    service_not_available("encoding_reference_of");
}

int32_t encoding_reference_kind(const pair_record*) {
    service_not_available("encoding_reference_kind");
}

bool xer_instructions_equal(type_node*, type_node*) {
    service_not_available("xer_instructions_equal");
}
