// Placeholders of the BER kind decoders of SEQUENCE and SET, CHOICE, open types and contents
// constraints, so that the decoder links before they exist. Each stops the call with "0002S:
// Data type has not been implemented yet" (return code 25). Delete this file when
// ber_decode_sequence.cpp, ber_decode_choice.cpp and ber_decode_open.cpp define them.
#include "runtime/ber/ber_decoder.h"
#include "runtime/core/diagnostics.h"

namespace {

int32_t not_built(decode_context* context) {
    raise_error(context->world, MSG_NOT_IMPLEMENTED, nullptr);
    return 0;
}

} // namespace

// PENDING: ber_dec_sequence, ber_dec_set (the SEQUENCE and SET decoders).
int32_t ber_dec_sequence(decode_context* context, int32_t, int32_t, uint8_t) { return not_built(context); }
int32_t ber_dec_set(decode_context* context, int32_t, int32_t, uint8_t) { return not_built(context); }

// PENDING: ber_dec_choice, ber_dec_open_type_value, ber_dec_containing (the CHOICE, open-type
// and contents-constraint decoders).
int32_t ber_dec_choice(decode_context* context, uint16_t, int32_t, int32_t, uint8_t) { return not_built(context); }
int32_t ber_dec_open_type_value(decode_context* context, int32_t, int32_t) { return not_built(context); }
int32_t ber_dec_containing(decode_context* context, int32_t, int32_t, uint8_t) { return not_built(context); }
