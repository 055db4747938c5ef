// Small operations over the control table and the C values it describes: name prefixes,
// integers and presence bits of run-time widths, UTF-8 characters, and the filling of absent
// DEFAULT components after a decode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/core/world.h"

// Raises a message through the world's error function (raise_error when none is set). Returns
// only when an error function other than raise_error returns (a caller's function that
// collects findings); raise_error itself never returns.
void raise_through(VyrGlobal* world, int32_t message, const void* argument);
// The same where the operation cannot go on: an error function that returns is followed by
// the row's VyrError. Never returns.
[[noreturn]] void raise_through_and_leave(VyrGlobal* world, int32_t message, const void* argument);
// raise_through at a place where a decode may go on after an error: when the raise goes on
// (raise_or_go_on of diagnostics.h) and the error function is raise_error, the row is
// recorded and the call returns; otherwise as raise_through.
void raise_through_or_go_on(VyrGlobal* world, int32_t message, const void* argument);

// The name text behind a type name's prefix; "<anonymous>" for a null name.
const char* name_prefix_skip(const char* name);
// The prefix value that attribute flag `n` of the name's prefix designates (from the world's
// prefix value list); 0 when the world has no list.
uintptr_t name_prefix_value(const VyrGlobal* world, const char* name, int16_t n);
// Non-zero when attribute flag `n` is set in the name's prefix.
int name_prefix_bit(const char* name, int16_t n);
// The number of elements that a SET OF or SEQUENCE OF type keeps on decoding (its VYR.Truncate
// directive: name prefix value 3 of a name whose prefix octet is below 32 with bit 0 set), or
// NO_TRUNCATION when the type keeps them all. A count of 0 keeps none. A decode with positions
// whose position context asks for the whole lists (its full-list flag) keeps them all.
constexpr uint64_t NO_TRUNCATION = UINT64_MAX;
// truncation_count of a type whose name's prefix may hold the directive (out of line).
uint64_t truncation_count_named(const VyrGlobal* world, const ct_type_entry* type);
// Inline: the list decoders ask for every list; most names hold no such prefix.
inline uint64_t truncation_count(const VyrGlobal* world, const ct_type_entry* type) {
    const char* name = type ? type->name : nullptr;
    if (!name)
        return NO_TRUNCATION;
    auto first = static_cast<unsigned char>(name[0]);
    if (first == 0 || first >= 32 || !(first & 0x01))
        return NO_TRUNCATION;
    return truncation_count_named(world, type);
}

// Integers of a width given at run time: below 2 one octet, 2-3 16 bits, 4-7 32 bits, 8 and
// above 64 bits. Inline: every codec reads values and bounds through them once per value.
inline uint64_t get_uint_sized(const void* address, uint32_t width) {
    if (width < 2)
        return *static_cast<const uint8_t*>(address);
    if (width < 4) {
        uint16_t v;
        std::memcpy(&v, address, sizeof v);
        return v;
    }
    if (width < 8) {
        uint32_t v;
        std::memcpy(&v, address, sizeof v);
        return v;
    }
    uint64_t v;
    std::memcpy(&v, address, sizeof v);
    return v;
}
inline int64_t get_int_sized(const void* address, uint32_t width) {
    if (width < 2)
        return *static_cast<const int8_t*>(address);
    if (width < 4) {
        int16_t v;
        std::memcpy(&v, address, sizeof v);
        return v;
    }
    if (width < 8) {
        int32_t v;
        std::memcpy(&v, address, sizeof v);
        return v;
    }
    int64_t v;
    std::memcpy(&v, address, sizeof v);
    return v;
}

// The rare ends of store_uint_sized, out of line: a value too wide for its width (raised, then
// the low part stored when the error function returns) and a width that is not 1, 2, 4 or 8.
void store_uint_sized_slow(VyrGlobal* world, void* destination, uint32_t width, uint64_t value, int32_t message);

// Stores a value in 1, 2, 4 or 8 octets; a value too wide raises `message` with the value (the
// low part is stored when the error function returns); another width raises row 101.
inline void store_uint_sized(VyrGlobal* world, void* destination, uint32_t width, uint64_t value,
                             int32_t message) {
    switch (width) {
    case 8:
        std::memcpy(destination, &value, 8);
        return;
    case 4:
        if (value <= 0xFFFFFFFFu) {
            uint32_t v = uint32_t(value);
            std::memcpy(destination, &v, 4);
            return;
        }
        break;
    case 2:
        if (value <= 0xFFFFu) {
            uint16_t v = uint16_t(value);
            std::memcpy(destination, &v, 2);
            return;
        }
        break;
    case 1:
        if (value <= 0xFFu) {
            *static_cast<uint8_t*>(destination) = uint8_t(value);
            return;
        }
        break;
    default:
        break;
    }
    store_uint_sized_slow(world, destination, width, value, message);
}
// Stores a signed value in 1, 2, 4 or 8 octets; a value outside the width's signed range
// raises `message` with the value (the low part is stored when the error function returns);
// another width raises row 101.
void store_int_sized(VyrGlobal* world, void* destination, uint32_t width, int64_t value, int32_t message);

// Bit n of a mask held in a 1-, 2- or 4-octet integer (bit 0 its most significant bit) or,
// for other widths, in an octet array (bit 0 the most significant bit of the first octet).
// A bit beyond an integer mask's width reads as clear and is never written.
inline int test_bit_sized(const void* address, uint32_t n, uint32_t width) {
    if (width == 1 || width == 2 || width == 4) {
        if (n >= width * 8)
            return 0;
        uint64_t v = get_uint_sized(address, width);
        return int((v >> (width * 8 - 1 - n)) & 1);
    }
    return (static_cast<const uint8_t*>(address)[n / 8] & (0x80u >> (n % 8))) ? 1 : 0;
}

namespace table_access_detail {
// Writes back a 1-, 2- or 4-octet mask integer.
inline void store_mask_integer(void* address, uint32_t width, uint32_t v) {
    if (width == 1) {
        *static_cast<uint8_t*>(address) = uint8_t(v);
    } else if (width == 2) {
        uint16_t s = uint16_t(v);
        std::memcpy(address, &s, 2);
    } else {
        std::memcpy(address, &v, 4);
    }
}
} // namespace table_access_detail

inline void set_bit_sized(void* address, uint32_t n, uint32_t width) {
    if (width == 1 || width == 2 || width == 4) {
        if (n >= width * 8)
            return;
        uint32_t v = uint32_t(get_uint_sized(address, width));
        table_access_detail::store_mask_integer(address, width, v | (1u << (width * 8 - 1 - n)));
        return;
    }
    static_cast<uint8_t*>(address)[n / 8] |= uint8_t(0x80u >> (n % 8));
}
// Clears bit n of such a mask; bits beyond an integer mask's width are left alone.
inline void clear_bit_sized(void* address, uint32_t n, uint32_t width) {
    if (width == 1 || width == 2 || width == 4) {
        if (n >= width * 8)
            return;
        uint32_t v = uint32_t(get_uint_sized(address, width));
        table_access_detail::store_mask_integer(address, width, v & ~(1u << (width * 8 - 1 - n)));
        return;
    }
    static_cast<uint8_t*>(address)[n / 8] &= uint8_t(~(0x80u >> (n % 8)));
}

// Well-formed UTF-8 is what Unicode allows and nothing more: one to four octets, the shortest
// form of each code point, no surrogate code point (U+D800 to U+DFFF) and none above U+10FFFF.
// Every decoder checks its UTF-8 input with these two, so that no rule takes octets that
// another refuses.
//
// The number of octets (1-4) of the sequence that `lead` starts; 0 for an octet that starts
// none (a continuation octet 80-BF, the overlong leads C0 and C1, and F5-FF).
uint32_t utf8_lead_octets(unsigned char lead);
// Decodes the well-formed sequence at the start of `input` (`available` octets) into *code.
// Returns its length (1-4), or 0 when the octets there are no well-formed sequence: a bad lead
// or continuation octet, an overlong form, a surrogate, a code above U+10FFFF or a sequence
// cut by the end of the input.
uint32_t utf8_sequence_decode(const unsigned char* input, size_t available, uint32_t* code);

// Decodes one UTF-8 character of `input` (`available` octets) into a destination of `width`
// octets (1, 2 or 4). Returns 1, or 0 on a malformed or truncated sequence or without a
// destination; `*length` receives the sequence length. A code too wide for the destination
// raises row 258; another width raises row 101.
int rt_utf8_decode_char(VyrGlobal* world, void* destination, const unsigned char* input, size_t available,
                        uint32_t width, uint32_t* length);
// The number of UTF-8 characters of a text; 0 for an empty or ill-formed text.
uint32_t utf8_char_count(const unsigned char* text, size_t length);

// After a decode: copies the DEFAULT value of every absent component that has one into the
// value of a SET or SEQUENCE type. A component without a presence bit (held through a pointer,
// or a linked form) gets a copy that it owns, allocated through the memory manager like the
// decoded value's parts, so that freeing the value never releases a part of the control table;
// a component with a presence bit gets the default's bytes and stays absent for the free walk.
// `mask_is_octets` says that the presence mask is an octet array.
void fill_default_values(VyrGlobal* world, const ct_type_entry* type, void* value, int mask_is_octets);

// The position, among the extension entries of an extensible ENUMERATED type's item block, of
// the placeholder that stands for a value unknown to the type, or -1 when there is none. The
// block is {root count; root values; [root names]; extension count; extension values;
// [extension names]}, names present when `names_held`. With names the placeholder is the entry
// named "vyr-unknown-enumerator" (or that text with a suffix). Without them it is told by its
// number, the first negative one that no enumerator of the type uses: an extension entry that
// no other entry shares, with every number from -1 down to it listed. When several entries
// qualify (the type has negative enumerators of its own in that run, such as -1), it is the
// last entry of a list in definition order (`value_order` false: the compiler appends it),
// else the lowest of them. Values are read as 32-bit words, signed unless `is_unsigned`.
int32_t unknown_enumerator_position(const ct_aux_word* block, bool names_held, bool is_unsigned, bool value_order);
// Whether the enumerations of the table's ENUMERATED types are in the order of their numbers
// (roots, then extensions), as the compiler puts them when PER is selected; otherwise they
// keep their definition order.
inline bool enumerations_in_value_order(const control_table* table) { return !(table->flags & CT_NO_PER); }
