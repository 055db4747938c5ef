// The process-wide octet operation tables of the BER and PER codecs and their checked calls.
#include "runtime/codecs/common/codec_octets.h"

#include "runtime/core/diagnostics.h"
#include "runtime/core/table_access.h"

VyrBerOctetOps ber_octet_ops;
VyrPerOctetOps per_octet_ops;

namespace {

// "The requested encoding rules were not linked: " with the rules' name.
constexpr int32_t ROW_RULES_NOT_LINKED = 53;

// Raises row 53 naming the rules whose codec has not filled its table; does not return.
[[noreturn]] void not_linked(VyrGlobal* world, const char* rules) {
    raise_through_and_leave(world, ROW_RULES_NOT_LINKED, rules);
}

} // namespace

int32_t ber_put_byte(VyrGlobal* world, unsigned char octet) {
    if (!ber_octet_ops.put_byte)
        not_linked(world, "BER");
    return ber_octet_ops.put_byte(world, octet);
}

int32_t ber_put_octets(VyrGlobal* world, uint32_t count, const unsigned char* octets) {
    if (!ber_octet_ops.put_octets)
        not_linked(world, "BER");
    return ber_octet_ops.put_octets(world, count, octets, 0);
}

int32_t ber_put_length(VyrGlobal* world, uint32_t length) {
    if (!ber_octet_ops.put_length)
        not_linked(world, "BER");
    return ber_octet_ops.put_length(world, length);
}

int32_t ber_get_byte(VyrGlobal* world) {
    if (!ber_octet_ops.get_byte)
        not_linked(world, "BER");
    return ber_octet_ops.get_byte(world);
}

void per_enc_length(VyrGlobal* world, uint32_t length) {
    if (!per_octet_ops.enc_length)
        not_linked(world, "PER");
    per_octet_ops.enc_length(world, length);
}

void per_put_octets(VyrGlobal* world, const unsigned char* octets, uint32_t count) {
    if (!per_octet_ops.put_bits)
        not_linked(world, "PER");
    per_octet_ops.put_bits(world, octets, uint64_t(count) * 8);
}

uint32_t per_dec_length(VyrGlobal* world) {
    if (!per_octet_ops.dec_length)
        not_linked(world, "PER");
    return per_octet_ops.dec_length(world);
}

int32_t per_dec_octet(VyrGlobal* world) {
    if (!per_octet_ops.dec_octet)
        not_linked(world, "PER");
    return per_octet_ops.dec_octet(world);
}

void per_dec_octets(VyrGlobal* world, unsigned char* buffer, uint32_t count) {
    if (!per_octet_ops.dec_octets)
        not_linked(world, "PER");
    per_octet_ops.dec_octets(world, buffer, count);
}
