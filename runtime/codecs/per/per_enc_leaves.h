// The PER encoder's short roads for the leaves that structures hold most: an INTEGER whose
// type's record holds both PER-visible bounds without an extension marker, an ENUMERATED whose
// record holds ascending roots numbered from 0, a BOOLEAN, a BIT STRING of a fixed size. Each
// takes the type's record from its caller: the INTEGER, ENUMERATED and BIT STRING encoders look
// it up for the type they are handed, while the short roads of the structures (per_sequence.cpp),
// which know each part's type index, read it by that index and so pay neither the lookup nor a
// call for such a leaf: its field joins a run of bits (per_bit_run) that goes out as one word.
// Each answers false (nothing written) for a value it does not take, which the kind's encoder
// then encodes (working the record out on its first value) or refuses with its message. None
// runs under a trace: the callers test it.
#pragma once

#include <cstdint>
#include <cstring>

#include "runtime/codecs/per/per_codec.h"
#include "runtime/core/control_table.h"
#include "runtime/core/table_access.h"
#include "runtime/core/type_facts.h"

// Whether the record of an INTEGER type holds both bounds of its PER-visible range and that
// the range has no extension marker (a type without TF_LOWER_LIMIT is never looked at for one).
inline bool per_enc_range_known(const ct_type_entry* type, const type_facts& facts) {
    if (!(type->type_flags & TF_BOUND_ENTRY) || !(facts.known & TYF_PER_BOUNDS) || facts.integerAnswer != PER_BOUNDS_BOTH)
        return false;
    return !(type->type_flags & TF_LOWER_LIMIT) || ((facts.known & TYF_PER_EXTENSIBLE) && !facts.perExtensible);
}

// A leaf's encoding when it is one bit field of 0-57 bits: the field's value and its width.
struct per_leaf_field {
    uint64_t bits;
    uint32_t width;
};

// The INTEGER value at `p` (kind 0 signed, 55 unsigned) of a type that per_enc_range_known
// accepts, when it lies in a range of 2-255 values: its offset from the lower bound as one bit
// field, the same in both variants (X.691 11.5.7.1 and 11.5.7.2 for ranges below 256).
inline bool per_enc_small_range_field(const ct_type_entry* type, const type_facts& facts, const unsigned char* p,
                                      per_leaf_field* out) {
    const uint64_t range = facts.integerUpper - facts.integerLower + 1;
    if (range - 2 >= 254)
        return false;
    const bool is_unsigned = type->kind == K_INTEGER_UNSIGNED;
    const uint64_t v = is_unsigned ? get_uint_sized(p, type->aux_word) : uint64_t(get_int_sized(p, type->aux_word));
    const bool inside = is_unsigned ? v >= facts.integerLower && v <= facts.integerUpper
                                    : int64_t(v) >= int64_t(facts.integerLower) &&
                                          int64_t(v) <= int64_t(facts.integerUpper);
    if (!inside)
        return false;
    out->bits = uint32_t(v - facts.integerLower);
    out->width = 64 - uint32_t(__builtin_clzll(range - 1));
    return true;
}
// The same for the UNALIGNED variant, where a range of 256 to 2^32 values is one bit field
// too (X.691 11.5.7.1), for a value that per_enc_small_range_field declines.
[[gnu::noinline]] inline bool per_enc_wide_range_field(const ct_type_entry* type, const type_facts& facts, const unsigned char* p,
                                     per_leaf_field* out) {
    const uint64_t range = facts.integerUpper - facts.integerLower + 1;
    if (range - 256 > uint64_t(0xFFFFFFFFu) - 255)
        return false;
    const bool is_unsigned = type->kind == K_INTEGER_UNSIGNED;
    const uint64_t v = is_unsigned ? get_uint_sized(p, type->aux_word) : uint64_t(get_int_sized(p, type->aux_word));
    const bool inside = is_unsigned ? v >= facts.integerLower && v <= facts.integerUpper
                                    : int64_t(v) >= int64_t(facts.integerLower) &&
                                          int64_t(v) <= int64_t(facts.integerUpper);
    // An offset that needs more octets than the value's own width is the INTEGER encoder's to
    // refuse.
    if (!inside || per_unsigned_octets(v - facts.integerLower) > type->aux_word)
        return false;
    out->bits = uint32_t(v - facts.integerLower);
    out->width = 64 - uint32_t(__builtin_clzll(range - 1));
    return true;
}
// per_enc_small_range_field, written.
inline bool per_enc_small_range(VyrGlobal* world, const ct_type_entry* type, const type_facts& facts,
                                const unsigned char* p) {
    per_leaf_field field;
    if (!per_enc_small_range_field(type, facts, p, &field))
        return false;
    per_put_low_bits(world, uint32_t(field.bits), field.width);
    return true;
}

// The enumerator value at `p` of an ENUMERATED type (kind 6 signed, 58 unsigned), compared by
// its low 32 bits.
inline int64_t per_enc_enumerator_at(const unsigned char* p, const ct_type_entry* type) {
    const bool is_unsigned = type->kind == K_ENUMERATED_UNSIGNED;
    const uint64_t raw = is_unsigned ? get_uint_sized(p, type->aux_word) : uint64_t(get_int_sized(p, type->aux_word));
    return is_unsigned ? int64_t(uint32_t(raw)) : int64_t(int32_t(uint32_t(raw)));
}

// The ENUMERATED value at `p` when it is a root enumerator of a type whose record holds
// ascending roots numbered from 0 (each at its own index), 1-255 of them: the index, after the
// extension bit 0 of an extensible type, as one field of up to eight bits (no bits for the one
// root of a type without extension marker), X.691 14.
inline bool per_enc_numbered_root_field(const ct_type_entry* type, const type_facts& facts, const unsigned char* p,
                                        per_leaf_field* out) {
    if (!(facts.known & TYF_ENUM_ORDER) || facts.rootsAscending != 1 || !facts.enumRoots)
        return false;
    const uint64_t count = facts.enumRootCount;
    if (count - 1 >= 255)
        return false;
    const int64_t value = per_enc_enumerator_at(p, type);
    if (value < 0 || uint64_t(value) >= count)
        return false;
    uint32_t word;
    std::memcpy(&word, facts.enumRoots + size_t(value) * 4, 4);
    const int64_t root = type->kind == K_ENUMERATED_UNSIGNED ? int64_t(word) : int64_t(int32_t(word));
    if (root != value)
        return false;
    // (A single root takes no bits of its own: 64 - clz of 0 would be undefined.)
    const uint32_t width =
        (count > 1 ? 64 - uint32_t(__builtin_clzll(count - 1)) : 0) + ((type->type_flags & TF_EXTENSIBLE) ? 1 : 0);
    if (width > 8)
        return false;
    out->bits = uint32_t(value);
    out->width = width;
    return true;
}
// per_enc_numbered_root_field, written.
inline bool per_enc_numbered_root(VyrGlobal* world, const ct_type_entry* type, const type_facts& facts,
                                  const unsigned char* p) {
    per_leaf_field field;
    if (!per_enc_numbered_root_field(type, facts, p, &field))
        return false;
    if (field.width)
        per_put_low_bits(world, uint32_t(field.bits), field.width);
    return true;
}

// A BIT STRING at `p` (a native integer, a fixed array, counted bits behind a pointer or in
// place) without named bits, whose type's record holds a fixed size of 1-64 bits without
// extension marker that the value meets: its bits from the first, most significant first, into
// `bits` (the unused bits of the last octet zero) and their number into *n. False for anything
// else, which the BIT STRING encoder then encodes or refuses with its messages.
inline bool per_enc_fixed_bits(const ct_type_entry* type, const type_facts& facts, const unsigned char* p,
                               unsigned char bits[8], uint64_t* n) {
    const uint32_t kind = type->kind;
    if (kind - K_BIT_STRING_WORD > K_BIT_STRING_INLINE - K_BIT_STRING_WORD || type->first_index != 0 ||
        !(type->type_flags & TF_BOUND_ENTRY))
        return false;
    constexpr uint32_t NEEDED = TYF_PER_SIZE_BOUNDS | TYF_SIZE_MARKER;
    if ((facts.known & NEEDED) != NEEDED || facts.sizeExtensible)
        return false;
    const uint64_t size = facts.sizeLower;
    if (size != facts.sizeUpper || size - 1 >= 64)
        return false;
    const unsigned char* data = bits;
    uint64_t count = 0;
    uint64_t capacity = 0;
    if (kind == K_BIT_STRING_WORD) {
        // A native integer whose most significant bit is the first bit.
        const uint32_t width = type->c_size < 1 ? 1 : type->c_size > 8 ? 8 : type->c_size;
        const uint64_t v = get_uint_sized(p, width);
        for (uint32_t i = 0; i < width; ++i)
            bits[i] = uint8_t(v >> (8 * (width - 1 - i)));
        capacity = 8ull * width;
        count = type->upper_bound == 0xFFFFFFFFu ? capacity : type->upper_bound;
    } else if (kind == K_BIT_STRING_ARRAY) {
        data = p;
        capacity = 8ull * type->c_size;
        count = type->upper_bound == 0xFFFFFFFFu ? capacity : type->upper_bound;
    } else if (kind == K_BIT_STRING_POINTER) {
        count = get_uint_sized(p, type->aux_word);
        data = static_cast<const unsigned char*>(load_pointer(p + type->optional_count));
        if (!data)
            return false;
        capacity = count;
    } else {
        count = get_uint_sized(p, type->aux_word);
        data = p + type->optional_count;
        capacity = type->c_size > type->optional_count ? 8ull * (type->c_size - type->optional_count) : 0;
    }
    if (count != size || count > capacity || ((type->type_flags & TF_UPPER_BOUND) && count > type->upper_bound))
        return false;
    if (data != bits)
        std::memcpy(bits, data, size_t((count + 7) / 8));
    // The unused bits of the last octet go out as zeros.
    if (count % 8)
        bits[count / 8] &= uint8_t(0xFF << (8 - count % 8));
    *n = count;
    return true;
}

// The field of a leaf held in place at `p` whose type's record is `facts`: one of the short
// roads above by its kind, a BOOLEAN's one bit (X.691 12), or the bits of a BIT STRING of a
// fixed size (X.691 16.9, 16.10) that are no octet-aligned field: up to 16 of them in the
// ALIGNED variant (`aligned`), up to 57 in the UNALIGNED one. False for any other kind or value.
inline bool per_enc_leaf_field(const ct_type_entry* type, const type_facts& facts, const unsigned char* p,
                               bool aligned, per_leaf_field* out) {
    switch (type->kind) {
    case K_BIT_STRING_WORD:
    case K_BIT_STRING_ARRAY:
    case K_BIT_STRING_POINTER:
    case K_BIT_STRING_INLINE: {
        unsigned char bits[8];
        uint64_t n = 0;
        if (!per_enc_fixed_bits(type, facts, p, bits, &n) || n > (aligned ? 16u : 57u))
            return false;
        uint64_t word = 0;
        for (uint64_t i = 0; i < (n + 7) / 8; ++i)
            word |= uint64_t(bits[i]) << (56 - 8 * i);
        out->bits = word >> (64 - n);
        out->width = uint32_t(n);
        return true;
    }
    case K_INTEGER:
    case K_INTEGER_UNSIGNED:
        if (!per_enc_range_known(type, facts))
            return false;
        return per_enc_small_range_field(type, facts, p, out) ||
               (!aligned && per_enc_wide_range_field(type, facts, p, out));
    case K_ENUMERATED:
    case K_ENUMERATED_UNSIGNED:
        return per_enc_numbered_root_field(type, facts, p, out);
    case K_BOOLEAN:
        out->bits = *p != 0 ? 1 : 0;
        out->width = 1;
        return true;
    default:
        return false;
    }
}

// Bits gathered for the output, at most 57 of them, the first on top: the fields of a run of
// leaves go out together when the run ends or the word is full.
struct per_bit_run {
    uint64_t bits = 0;
    uint32_t count = 0;

    void flush(VyrGlobal* world) {
        if (count) {
            put(world, bits, count);
            bits = 0;
            count = 0;
        }
    }
    // Appends the low `width` bits (0-57) of `field`.
    void add(VyrGlobal* world, uint64_t field, uint32_t width) {
        if (!width)
            return;
        if (count + width > 57)
            flush(world);
        count += width;
        bits |= field << (64 - count);
    }

private:
    // The writing of a run, kept out of the structures' loops, which flush seldom: inlined
    // there it costs them more registers than the call does.
    [[gnu::noinline]] static void put(VyrGlobal* world, uint64_t bits, uint32_t count) {
        per_put_top_bits(world, bits, count);
    }
};
