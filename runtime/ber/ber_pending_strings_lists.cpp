// Placeholders of the BER kind decoders of SET OF and SEQUENCE OF, of bit, octet and character
// strings, and of OBJECT IDENTIFIER and time types, so that the decoder links before they
// exist. Each stops the call with "0002S: Data type has not been implemented yet" (return
// code 25). Delete this file when ber_decode_lists.cpp, ber_decode_strings.cpp and
// ber_decode_oid_time.cpp define them.
#include "runtime/ber/ber_decoder.h"
#include "runtime/core/diagnostics.h"

namespace {

int32_t not_built(decode_context* context) {
    raise_error(context->world, MSG_NOT_IMPLEMENTED, nullptr);
    return 0;
}

} // namespace

// PENDING: ber_dec_list_array, ber_dec_list_pointer, ber_dec_list_linked (the SET OF and
// SEQUENCE OF decoders).
int32_t ber_dec_list_array(decode_context* context, int32_t, int32_t, uint8_t) { return not_built(context); }
int32_t ber_dec_list_pointer(decode_context* context, int32_t, int32_t, uint8_t) { return not_built(context); }
int32_t ber_dec_list_linked(decode_context* context, int32_t, int32_t, uint8_t) { return not_built(context); }

// PENDING: ber_dec_fixed_string, ber_dec_pointer_string, ber_dec_inline_string,
// ber_dec_nul_string, ber_dec_segment_list (the string decoders).
int32_t ber_dec_fixed_string(decode_context* context, int32_t, int32_t, uint8_t) { return not_built(context); }
int32_t ber_dec_pointer_string(decode_context* context, int32_t, int32_t, uint8_t, uint32_t) {
    return not_built(context);
}
int32_t ber_dec_inline_string(decode_context* context, int32_t, int32_t, uint8_t, uint32_t) {
    return not_built(context);
}
int32_t ber_dec_nul_string(decode_context* context, int32_t, int32_t, uint8_t, uint32_t) {
    return not_built(context);
}
int32_t ber_dec_segment_list(decode_context* context, int32_t, int32_t, uint8_t) { return not_built(context); }

// PENDING: ber_dec_oid_array, ber_dec_oid_linked, ber_dec_oid_counted, ber_dec_utc_gen_time
// (the OBJECT IDENTIFIER and time decoders).
int32_t ber_dec_oid_array(decode_context* context, int32_t, uint8_t) { return not_built(context); }
int32_t ber_dec_oid_linked(decode_context* context, int32_t, uint8_t) { return not_built(context); }
int32_t ber_dec_oid_counted(decode_context* context, int32_t, uint8_t) { return not_built(context); }
int32_t ber_dec_utc_gen_time(decode_context* context, int32_t, int32_t, uint8_t) { return not_built(context); }
