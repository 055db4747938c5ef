// Placeholders for the contents encoders of the string and constructed kinds, so that the
// encoder links while they are built: each raises row 2 ("Data type has not been implemented
// yet", return code 25), so an encode that meets such a kind fails loudly.
#include "runtime/ber/ber_encoder.h"

// PENDING: ber_enc_string_kind of ber_encode_strings.cpp replaces this placeholder.
uint32_t ber_enc_string_kind(const ber_enc_kind_call& call) {
    raise_error(call.context->world, MSG_ENC_NOT_IMPLEMENTED, nullptr);
    return 0;
}

// PENDING: ber_enc_constructed_kind of ber_encode_constructed.cpp replaces this placeholder.
uint32_t ber_enc_constructed_kind(const ber_enc_kind_call& call) {
    raise_error(call.context->world, MSG_ENC_NOT_IMPLEMENTED, nullptr);
    return 0;
}

// PENDING: ber_enc_stored_levels of ber_encode_constructed.cpp replaces this placeholder; no
// level is brought by a stored encoding until then.
uint32_t ber_enc_stored_levels(const ct_type_entry*, ber_enc_context*, int32_t*) {
    return 0;
}
