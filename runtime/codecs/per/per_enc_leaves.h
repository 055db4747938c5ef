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
// extension marker that the value meets: where its octets lie, the first bit the most
// significant of the first octet, into *at (the value's own octets, or those of a native integer
// put into `bits`; the unused bits of the last octet as the value holds them) and the number of
// bits into *n. False for anything else, which the BIT STRING encoder then encodes or refuses
// with its messages.
inline bool per_enc_fixed_bits_at(const ct_type_entry* type, const type_facts& facts, const unsigned char* p,
                                  unsigned char bits[8], const unsigned char** at, uint64_t* n) {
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
    *at = data;
    *n = count;
    return true;
}

// The same with the octets copied into `bits`, the unused bits of the last octet zero.
inline bool per_enc_fixed_bits(const ct_type_entry* type, const type_facts& facts, const unsigned char* p,
                               unsigned char bits[8], uint64_t* n) {
    const unsigned char* data = nullptr;
    if (!per_enc_fixed_bits_at(type, facts, p, bits, &data, n))
        return false;
    const uint64_t count = *n;
    if (data != bits)
        std::memcpy(bits, data, size_t((count + 7) / 8));
    // The unused bits of the last octet go out as zeros.
    if (count % 8)
        bits[count / 8] &= uint8_t(0xFF << (8 - count % 8));
    return true;
}

// The field of a leaf held in place at `p` whose type's record is `facts`: one of the short
// roads above by its kind, a BOOLEAN's one bit (X.691 12), or the bits of a BIT STRING of a
// fixed size (X.691 16.9, 16.10) that are no octet-aligned field: up to 16 of them in the
// ALIGNED variant (`aligned`), up to 57 in the UNALIGNED one. False for any other kind or value.
// The BIT STRING case of per_enc_leaf_field.
inline bool per_enc_bits_field(const ct_type_entry* type, const type_facts& facts, const unsigned char* p,
                               bool aligned, per_leaf_field* out) {
    unsigned char bits[8];
    const unsigned char* data = nullptr;
    uint64_t n = 0;
    if (!per_enc_fixed_bits_at(type, facts, p, bits, &data, &n) || n > (aligned ? 16u : 57u))
        return false;
    // The octets read in place; the unused bits of the last one are shifted out below.
    uint64_t word = 0;
    for (uint64_t i = 0; i < (n + 7) / 8; ++i)
        word |= uint64_t(data[i]) << (56 - 8 * i);
    out->bits = word >> (64 - n);
    out->width = uint32_t(n);
    return true;
}
inline bool per_enc_leaf_field(const ct_type_entry* type, const type_facts& facts, const unsigned char* p,
                               bool aligned, per_leaf_field* out) {
    switch (type->kind) {
    case K_BIT_STRING_WORD:
    case K_BIT_STRING_ARRAY:
    case K_BIT_STRING_POINTER:
    case K_BIT_STRING_INLINE:
        return per_enc_bits_field(type, facts, p, aligned, out);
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
// leaves go out together when the run ends or the word is full. `room` counts the bits below
// the gathered ones (64 less their number, 7-64): the next field goes in shifted by what is left
// of it.
struct per_bit_run {
    uint64_t bits = 0;
    uint32_t room = 64;

    void flush(VyrGlobal* world) {
        if (room != 64)
            spill(world);
    }
    // Writes the bits gathered, when there are some (room below 64), and empties the run.
    void spill(VyrGlobal* world) {
        put(world, bits, 64 - room);
        bits = 0;
        room = 64;
    }
    // Appends the low `width` bits (0-57) of `field`.
    void add(VyrGlobal* world, uint64_t field, uint32_t width) {
        if (!width)
            return;
        append(world, field, width);
    }
    // The same for 1-57 bits. (A run that the field overfills holds bits: the field alone fits
    // in the empty run.)
    void append(VyrGlobal* world, uint64_t field, uint32_t width) {
        int32_t left = int32_t(room) - int32_t(width);
        if (left < 7) {
            spill(world);
            left = 64 - int32_t(width);
        }
        room = uint32_t(left);
        bits |= field << left;
    }

private:
    // The writing of a run, kept out of the structures' loops, which flush seldom: inlined
    // there it costs them more registers than the call does.
    [[gnu::noinline]] static void put(VyrGlobal* world, uint64_t bits, uint32_t count) {
        per_put_top_bits(world, bits, count);
    }
};

// --- The roads of the parts of a structure ---
// How the short roads of the structures (per_sequence.cpp) write a part held in place of a
// BOOLEAN, INTEGER, ENUMERATED, SET, SEQUENCE or CHOICE type: worked out once per type into its
// record (type_facts::perEncRoad, with perEncWord beside it) from the same facts the short roads
// above test on each value, so that a value then meets only the tests that depend on it.
// The low five bits name the road; the rest depends on it:
//   PER_ROAD_FIELD + form, PER_ROAD_FIELD_UNALIGNED + form: the number at the value read by its
//     form (per_road_form), less the lower bound perEncWord, is written as one field of the
//     width (1-32) in bits 8-13 when it is at most the top 32 bits (what
//     per_enc_small_range_field, per_enc_wide_range_field and per_enc_numbered_root_field
//     write, their tests folded into one comparison);
//   PER_ROAD_SEQUENCE: PER_ROAD_PLANNED when the record holds a plain root run that the type's
//     count and preamble allow (plan_plain_root's tests of the type), the presence mask's form
//     in bits 5-7, PER_ROAD_SEQUENTIAL when the OPTIONAL and DEFAULT components of the run take
//     the mask's bits from bit 0 in order (the preamble is then the mask's top bits),
//     PER_ROAD_EXTENSIBLE, the preamble's bits in bits 8-13, the run's end in bits 24-31 and the
//     run's mandatory components in perEncWord (bit i: field i); with PER_ROAD_MASKED, every
//     field after the run is an addition or holder whose presence is a bit of the mask or
//     one never written, and the top 32 bits hold those bits as the mask read as a 32-bit
//     word from its top holds them; PER_ROAD_ALIAS when the type has one field, a mandatory root
//     component (written in the structure's place, after the extension bit 0 of an extensible
//     type); PER_ROAD_FLAT when every field is a mandatory root component (no preamble, no
//     field after the run: the value's components are the type's fields in order);
//   PER_ROAD_CHOICE: PER_ROAD_PLANNED when the index of a root alternative is one field of up to
//     eight bits (enc_choice_run's tests of the type), the selector's form in bits 5-7, the
//     index's width (with the extension bit) in bits 8-13, the highest selector taken in the
//     top 32 bits (every alternative up to it in the encoding, its type in the table).
enum : uint64_t {
    PER_ROAD_GENERAL = 1,           // none: the kind's encoder (through the dispatcher when held
                                    // by pointer)
    PER_ROAD_BOOLEAN = 2,
    PER_ROAD_SEQUENCE = 3,
    PER_ROAD_CHOICE = 4,
    PER_ROAD_LEAF = 5,              // per_enc_leaf_field's tests of each value, then the kind's
                                    // encoder (a leaf whose facts are not all there yet, or whose
                                    // short road the value decides)
    PER_ROAD_EMPTY = 6,             // an ENUMERATED of one root and no extension marker: no bits
                                    // when the number at the value read by the form in bits 5-7
                                    // is that root, 0 (else the kind's encoder)
    PER_ROAD_FIELD = 8,             // + the form, 0-7
    PER_ROAD_FIELD_UNALIGNED = 16,  // + the form: in the UNALIGNED variant only (a range of 256 to
                                    // 2^32 values)
    PER_ROAD_OP_MASK = 0x1F,
    PER_ROAD_FORM_SHIFT = 5,
    PER_ROAD_WIDTH_SHIFT = 8,
    PER_ROAD_PLANNED = 1u << 16,
    PER_ROAD_SEQUENTIAL = 1u << 17,
    PER_ROAD_EXTENSIBLE = 1u << 18,
    PER_ROAD_MASKED = 1u << 19,
    PER_ROAD_ALIAS = 1u << 20,      // a SEQUENCE of one mandatory component and no other field
    PER_ROAD_FLAT = 1u << 21,       // a planned SEQUENCE of mandatory root components alone
    PER_ROAD_END_SHIFT = 24,
    PER_ROAD_TOP_SHIFT = 32,
};

// The kinds that have a road, as bits of a word (all below 64).
constexpr uint64_t PER_ROAD_KINDS = (uint64_t(1) << K_BOOLEAN) | (uint64_t(1) << K_INTEGER) |
                                    (uint64_t(1) << K_INTEGER_UNSIGNED) | (uint64_t(1) << K_ENUMERATED) |
                                    (uint64_t(1) << K_ENUMERATED_UNSIGNED) | (uint64_t(1) << K_SET) |
                                    (uint64_t(1) << K_SEQUENCE) | (uint64_t(1) << K_CHOICE);
static_assert(K_BOOLEAN < 64 && K_INTEGER < 64 && K_INTEGER_UNSIGNED < 64 && K_ENUMERATED < 64 &&
              K_ENUMERATED_UNSIGNED < 64 && K_SET < 64 && K_SEQUENCE < 64 && K_CHOICE < 64);
// Whether a kind has a road (a kind past the word's width has none).
// (The kind is taken as a bit position of PER_ROAD_KINDS.)
constexpr bool per_road_kind(uint32_t bit) { return bit < 64 && ((PER_ROAD_KINDS >> bit) & 1); }

// The form code of a number of `width` octets (as get_uint_sized and get_int_sized read it).
inline uint64_t per_road_form(uint32_t width, bool is_signed) {
    const uint64_t code = width < 2 ? 0 : width < 4 ? 1 : width < 8 ? 2 : 3;
    return code | (is_signed ? 4 : 0);
}

// The number at `p` of form `form` (per_road_form), sign-extended when signed.
template <uint32_t form>
inline uint64_t per_form_number(const unsigned char* p) {
    if constexpr (form == 0) return *p;
    if constexpr (form == 1) { uint16_t v; std::memcpy(&v, p, 2); return v; }
    if constexpr (form == 2) { uint32_t v; std::memcpy(&v, p, 4); return v; }
    if constexpr (form == 3) { uint64_t v; std::memcpy(&v, p, 8); return v; }
    if constexpr (form == 4) return uint64_t(int64_t(int8_t(*p)));
    if constexpr (form == 5) { int16_t v; std::memcpy(&v, p, 2); return uint64_t(int64_t(v)); }
    if constexpr (form == 6) { int32_t v; std::memcpy(&v, p, 4); return uint64_t(int64_t(v)); }
    if constexpr (form == 7) { int64_t v; std::memcpy(&v, p, 8); return uint64_t(v); }
}
// The same with the form in bits 5-7 of `road`.
inline uint64_t per_road_number(const unsigned char* p, uint64_t road) {
    switch ((road >> PER_ROAD_FORM_SHIFT) & 7) {
    case 0: return per_form_number<0>(p);
    case 1: return per_form_number<1>(p);
    case 2: return per_form_number<2>(p);
    case 3: return per_form_number<3>(p);
    case 4: return per_form_number<4>(p);
    case 5: return per_form_number<5>(p);
    case 6: return per_form_number<6>(p);
    default: return per_form_number<7>(p);
    }
}

// The road of a BOOLEAN, INTEGER or ENUMERATED type from its record: PER_ROAD_GENERAL when
// per_enc_leaf_field declines every value of the type, PER_ROAD_LEAF when it takes some of
// them; *final false when the short road needs facts the record does not hold yet (the road
// is then not to be kept).
inline uint64_t per_leaf_road(const ct_type_entry* type, const type_facts& facts, uint64_t* lower, bool* final) {
    *final = true;
    *lower = 0;
    const uint32_t kind = type->kind;
    if (type->type_flags & TF_POINTER)
        return PER_ROAD_GENERAL;
    if (kind == K_BOOLEAN)
        return PER_ROAD_BOOLEAN;
    if (kind == K_INTEGER || kind == K_INTEGER_UNSIGNED) {
        if (!(type->type_flags & TF_BOUND_ENTRY))
            return PER_ROAD_GENERAL;
        if (!(facts.known & TYF_PER_BOUNDS) ||
            ((type->type_flags & TF_LOWER_LIMIT) && !(facts.known & TYF_PER_EXTENSIBLE))) {
            *final = false;
            return PER_ROAD_GENERAL;
        }
        if (!per_enc_range_known(type, facts))
            return PER_ROAD_GENERAL;
        const uint64_t range = facts.integerUpper - facts.integerLower + 1;
        uint64_t road;
        if (range - 2 < 254)
            road = PER_ROAD_FIELD;
        else if (range - 256 <= uint64_t(0xFFFFFFFFu) - 255 && per_unsigned_octets(range - 1) <= type->aux_word)
            road = PER_ROAD_FIELD_UNALIGNED;
        else if (range - 256 <= uint64_t(0xFFFFFFFFu) - 255)
            return PER_ROAD_LEAF;   // the offset of some values needs more octets than the value
        else
            return PER_ROAD_GENERAL;
        *lower = facts.integerLower;
        return (road + per_road_form(type->aux_word, kind == K_INTEGER)) |
               uint64_t(64 - __builtin_clzll(range - 1)) << PER_ROAD_WIDTH_SHIFT | (range - 1) << PER_ROAD_TOP_SHIFT;
    }
    if (kind == K_ENUMERATED || kind == K_ENUMERATED_UNSIGNED) {
        if (!(facts.known & TYF_ENUM_ORDER)) {
            *final = false;
            return PER_ROAD_GENERAL;
        }
        if (facts.rootsAscending != 1 || !facts.enumRoots)
            return PER_ROAD_GENERAL;
        const uint64_t count = facts.enumRootCount;
        if (count - 1 >= 255)
            return PER_ROAD_GENERAL;
        // Every root numbered by its own index (per_enc_numbered_root_field's test of each value).
        const bool is_unsigned = kind == K_ENUMERATED_UNSIGNED;
        for (uint64_t i = 0; i < count; ++i) {
            uint32_t word;
            std::memcpy(&word, facts.enumRoots + size_t(i) * 4, 4);
            const int64_t root = is_unsigned ? int64_t(word) : int64_t(int32_t(word));
            if (root != int64_t(i))
                return PER_ROAD_LEAF;
        }
        const uint64_t width =
            (count > 1 ? 64 - uint32_t(__builtin_clzll(count - 1)) : 0) + ((type->type_flags & TF_EXTENSIBLE) ? 1 : 0);
        if (width > 8)
            return PER_ROAD_GENERAL;
        // The enumerator is compared by its low 32 bits (per_enc_enumerator_at): the first four
        // octets of a wider number, in little-endian order.
        uint32_t octets = type->aux_word;
        if (octets > 4) {
            if constexpr (__BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__)
                return PER_ROAD_GENERAL;
            octets = 4;
        }
        // A single root of a type without extension marker takes no bits (X.691 14.2).
        if (width == 0)
            return PER_ROAD_EMPTY | per_road_form(octets, !is_unsigned) << PER_ROAD_FORM_SHIFT;
        return (PER_ROAD_FIELD + per_road_form(octets, !is_unsigned)) |
               width << PER_ROAD_WIDTH_SHIFT | (count - 1) << PER_ROAD_TOP_SHIFT;
    }
    return PER_ROAD_GENERAL;
}

// per_bit_run::add for a field of 1-57 bits.
inline void per_run_add_field(VyrGlobal* world, per_bit_run& run, uint64_t field, uint32_t width) {
    run.append(world, field, width);
}

// per_enc_leaf_field out of line, for a leaf whose road is not worked out (its first values).
[[gnu::noinline]] inline bool per_enc_leaf_field_later(const ct_type_entry* type, const type_facts& facts,
                                                       const unsigned char* p, bool aligned, per_leaf_field* out) {
    return per_enc_leaf_field(type, facts, p, aligned, out);
}
