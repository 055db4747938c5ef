// PENDING: value encoding into the control table. Until it is built no value is encoded:
// the encoders make no slot (-1) and no value has an address.
#include "compiler/outputs/ctable_builder.h"

void target_ebcdic_flag(codegen_model*, module_record*) {}
void value_encode(gen_value*) {}
void encode_object_sets(codegen_model*) {}
int32_t encode_named_items(gen_type*) {
    return -1;
}
int32_t encode_size_number(uint64_t) {
    return -1;
}
const void* encoded_value_address(const gen_value*) {
    return nullptr;
}
int32_t encode_alphabet_aux(gen_type*) {
    return -1;
}
