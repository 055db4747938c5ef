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
void value_encode_by_kind(gen_value*, uint8_t*) {}
int32_t encode_single_value(gen_type*, constraint_node*, bool) {
    return -1;
}
int32_t encode_bound_pair(gen_type*, constraint_node*, bool) {
    return -1;
}
int32_t encode_bound_numbers(gen_type*, const num_value*, const num_value*, bool) {
    return -1;
}
int32_t encode_pattern(constraint_node*) {
    return -1;
}
int32_t encode_alphabet_entry(gen_type*, constraint_node*, uint8_t* ckind) {
    *ckind = 0;
    return -1;
}
