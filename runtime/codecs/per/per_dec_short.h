// Short fields of the PER decoder's lean road read in place: with eight octets of room in the
// block one eight-octet load, otherwise the one to three octets that a field of at most sixteen
// bits touches, read one by one, so the field is taken wherever it lies in the block (the last
// octets of a message, and the whole of a short one, lack the room of the eight-octet read);
// and the entries of the string decoders' short roads for a caller that holds the type's record.
#pragma once

#include <cstdint>
#include <cstring>

#include "runtime/core/world.h"

// Takes a field of `nbits` bits (1-16) whose number lies below `limit` from window `w`, right-
// aligned into *value: false, with nothing taken, when a bit of it lies past the block or the
// number is not below the limit. The caller makes sure that no fragmented content is open.
inline __attribute__((always_inline)) bool per_take_short_below(VyrCodecWindow& w, uint32_t nbits, uint32_t limit,
                                                                uint32_t* value) {
    const uint32_t at = w.pos, used = w.bitPos;
    const uint32_t length = w.length;
    const uint32_t end = used + nbits;           // bits from the top of the current octet, 1-23
    uint32_t field;
    if (uint64_t(at) + 8 <= length) {
        // Eight octets of room: one load (the usual case inside a message).
        uint64_t acc;
        std::memcpy(&acc, w.block + at, 8);
        if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__)
            acc = __builtin_bswap64(acc);
        field = uint32_t((acc << used) >> (64 - nbits));
    } else {
        // Near the end of the block: the one to three octets the field touches, each read only
        // when the block holds it (fewer than eight remain from the current one).
        if (at >= length) return false;
        const uint32_t room = length - at;
        if (end > 8 * room) return false;
        uint32_t word = uint32_t(w.block[at]) << 16;
        if (room > 1) word |= uint32_t(w.block[at + 1]) << 8;
        if (room > 2) word |= w.block[at + 2];
        field = ((word << used) & 0xFFFFFFu) >> (24 - nbits);
    }
    if (field >= limit) return false;
    *value = field;
    w.pos = at + (end >> 3);
    w.bitPos = end & 7;
    return true;
}

struct type_facts;
// per_dec_bit_string of a BIT STRING held behind a pointer (K_BIT_STRING_POINTER), not by
// pointer itself, whose record `facts` (the world's) the caller holds, on the lean road.
void per_dec_bit_string_known(VyrGlobal* world, const ct_type_entry* type, const type_facts* facts);
// The same for an OCTET STRING held behind a pointer (K_OCTET_STRING_POINTER).
void per_dec_octet_string_known(VyrGlobal* world, const ct_type_entry* type, const type_facts* facts);
