// Fuzz target: the TLV listing (vyrIaPrintTlv) in its three forms over arbitrary octets and
// over the same input taken as hexadecimal text. The first input byte selects the extra flags
// (no shortening, no titles, no CDR detection, repair mode); the rest is the data, given in
// an exactly sized buffer so that any read past it is caught.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_world.h"
#include "runtime/core/builtin_table.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/tlv/tlv_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const uint8_t selector = data[0];
    uint32_t extra = 0;
    if (selector & 0x01) extra |= TLV_NO_SHORTENING;
    if (selector & 0x02) extra |= TLV_NO_TITLES;
    if (selector & 0x04) extra |= TLV_NO_CDR_DETECTION;
    if (selector & 0x08) extra |= TLV_NO_HEX_ADDITION;
    if (selector & 0x10) extra |= TLV_REPAIR;
    const bool as_text = (selector & 0x20) != 0;

    VyrGlobal world{};
    fuzz_world_init(&world, builtin_control_table());
    for (uint32_t form : {0u, uint32_t(TLV_DECOMPOSED_FORM), uint32_t(TLV_SYNTAX_FORM)}) {
        // A fresh copy each time: the repair mode changes the octets in place.
        std::vector<unsigned char> octets(data + 1, data + size);
        tlv_input input{int32_t(octets.size()), octets.empty() ? nullptr : octets.data(), 0};
        uint32_t flags = form | extra | (as_text ? uint32_t(TLV_HEX_TEXT_INPUT) : 0u);
        vyrIaPrintTlv(&world, flags, &input);
    }
    vyrterm(&world);
    return 0;
}
