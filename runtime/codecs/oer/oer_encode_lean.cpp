// The OER encode walk without frames (oer_encode_lean.h). Each writer below refuses what the
// per-kind encoder of its kind (oer_encode_simple.cpp, oer_encode_strings.cpp,
// oer_encode_constructed.cpp) refuses, runs the proof's tests it runs and writes the same
// octets, for a call that traces nothing and records no positions (which refusal comes first
// does not matter: any failure sends the value to the framed encode, which reports its own);
// where a value needs what it does not do, it hands the value, before writing any of it, to
// that encoder in a frame of its own.
#include "runtime/codecs/oer/oer_encode_lean.h"

#include <cstring>
#include <type_traits>

#include "runtime/codecs/common/byte_window.h"
#include "runtime/codecs/common/codec_marked.h"
#include "runtime/codecs/common/number_octets.h"
#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/oer/oer_forms.h"
#include "runtime/codecs/oer/oer_proof.h"
#include "runtime/codecs/oer/oer_structure.h"
#include "runtime/core/codec_words.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/values_match.h"
#include "runtime/core/typed_contents.h"

namespace {

// What the walk carries from value to value.
struct lean_walk {
    VyrGlobal* world;
    oer_output* out;
    error_context_node* bottom;
    int32_t pdu;
    bool canonical;
    bool proving;                   // the proof's tests run (a value outside them only marks the output)
    type_facts* facts;              // the world's records, one per type index (null for none)
    const ct_type_entry* types;     // the table's type entries
    uint32_t typeCount;
};

// The record of the type of index `index` (below the type count), or null.
inline const type_facts* facts_at(const lean_walk& s, uint32_t index) {
    return s.facts ? s.facts + index : nullptr;
}

// ---- Output ---------------------------------------------------------------------------------

[[gnu::always_inline]] inline void put_byte(lean_walk& s, uint8_t octet) {
    VyrCodecWindow& w = s.world->codecs.output;
    if (w.mode == WINDOW_FORWARD && w.pos < w.length) {
        w.block[w.pos++] = octet;
        return;
    }
    byte_output(s.world).put(octet);
}

// The low `count` (1-8) octets of `value`, most significant first, written in place when the
// block has room (no call for a few octets).
[[gnu::always_inline]] inline void put_number(lean_walk& s, uint32_t count, uint64_t value) {
    VyrCodecWindow& w = s.world->codecs.output;
    if (w.mode == WINDOW_FORWARD && w.length >= w.pos && count <= w.length - w.pos) {
        unsigned char* at = w.block + w.pos;
        for (uint32_t i = count; i-- > 0;)
            *at++ = uint8_t(value >> (8 * i));
        w.pos += count;
        return;
    }
    unsigned char octets[8];
    put_octets_be(octets, count, value);
    byte_output(s.world).put(octets, count);
}

inline void put_octets(lean_walk& s, const unsigned char* octets, uint64_t count) {
    if (count != 0)
        byte_output(s.world).put(octets, count);
}

inline void put_length(lean_walk& s, uint32_t length) {
    if (length < 0x80) {
        put_byte(s, uint8_t(length));
        return;
    }
    unsigned char octets[LENGTH_DETERMINANT_MAX];
    uint32_t n = length_determinant_form(length, octets);
    byte_output(s.world).put(octets, n);
}

inline void put_tag(lean_walk& s, uint16_t tag_word) {
    if ((tag_word & 0x3FFF) < 63) {
        put_byte(s, uint8_t(((tag_word >> 14) << 6) | (tag_word & 0x3F)));
        return;
    }
    unsigned char octets[OER_TAG_MAX];
    uint32_t n = oer_tag_form(tag_word, octets);
    byte_output(s.world).put(octets, n);
}

// ---- Frames for what the walk hands on --------------------------------------------------------

// A frame of a value of `type` at `at` (a pointer already followed) under the call's bottom
// frame, for the per-kind encoders and the proof's tests.
encode_frame frame_at(lean_walk& s, const ct_type_entry* type, const unsigned char* at) {
    encode_frame f{};
    f.context.outer = s.bottom;
    f.context.kind = FRAME_COMPONENT;
    f.value.world = s.world;
    f.value.block = const_cast<unsigned char*>(at);
    f.value.address = const_cast<unsigned char*>(at);
    f.value.extent = type->c_size;
    f.type = type;
    f.pdu = s.pdu;
    f.output = s.out;
    return f;
}

// The value at `at` written by its kind's encoder, as oer_enc_value calls it.
[[gnu::noinline]] void hand_on(lean_walk& s, const ct_type_entry* type, const unsigned char* at) {
    VyrGlobal* world = s.world;
    encode_frame f = frame_at(s, type, at);
    oer_name_level(&f.context, type);
    const uint32_t kind = type->kind < CT_KIND_COUNT - 1 ? type->kind : CT_KIND_COUNT - 1;
    oer_enc_fn encoder = codec_slot<oer_enc_fn>(s.out->table, kind);
    world->contextChain = &f.context;
    if (!encoder)
        oer_enc_unsupported(&f);
    encoder(&f);
    world->contextChain = s.bottom;
}

inline bool proving(const lean_walk& s) {
    return s.proving;
}

// ---- Numbers, BOOLEAN, NULL ---------------------------------------------------------------

// The rare ends of the INTEGER and ENUMERATED writers, out of line so that the writers keep
// few registers: a value too wide for its fixed octets, the proof's full tests (a frame of the
// value), an enumeration value of more than one octet.
[[gnu::noinline, gnu::cold]] void integer_too_wide(lean_walk& s, bool is_unsigned, uint64_t bits) {
    if (is_unsigned)
        oer_raise_unsigned(s.world, OER_MSG_UNSIGNED_RANGE, bits);
    oer_raise_number(s.world, OER_MSG_SIGNED_RANGE, int64_t(bits));
}
[[gnu::noinline]] void prove_integer_fully(lean_walk& s, const ct_type_entry* type, const unsigned char* at) {
    encode_frame f = frame_at(s, type, at);
    oer_enc_prove_integer_in_full(&f, at);
}
[[gnu::noinline]] void prove_enumerated_fully(lean_walk& s, const ct_type_entry* type, const unsigned char* at) {
    encode_frame f = frame_at(s, type, at);
    oer_enc_prove_enumerated_in_full(&f, at);
}
[[gnu::noinline]] void put_long_enumerated(lean_walk& s, int64_t v, bool is_unsigned) {
    unsigned char octets[OER_ENUMERATED_MAX];
    uint32_t n = oer_enumerated_form(v, is_unsigned, octets);
    put_octets(s, octets, n);
}

// The number of C type `T` at `at` (an INTEGER's value or bound, read in the width that
// get_int_sized / get_uint_sized read for its entry's width).
template <typename T>
inline T number_at(const unsigned char* at) {
    T v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// The proof's test of the INTEGER `number` (of C type `T`) at `at`: inside the range that the
// type's record `facts` keeps (oer_integer_inside_facts, the bounds read in the value's width),
// else the full test.
template <typename T>
inline void prove_integer(lean_walk& s, const ct_type_entry* type, const type_facts* facts, T number,
                          const unsigned char* at) {
    if (!proving(s) || !(type->type_flags & TF_CONSTRAINT_RUN))
        return;
    if (facts && (facts->known & TYF_OER_BOUNDS) && facts->oerBounds) {
        const auto* bounds = static_cast<const unsigned char*>(facts->oerBounds);
        if (number_at<T>(bounds) <= number && number <= number_at<T>(bounds + type->aux_word))
            return;
    }
    prove_integer_fully(s, type, at);
}

// Writes the INTEGER at `at` in its fixed octets (`fixed` 1-8) or, for `fixed` 0, as a length
// octet and the octets of its shortest form (unsigned_octets, signed_octets), then runs the
// proof's test. `T` is the C type of the value's width.
template <typename T>
inline void write_integer(lean_walk& s, const ct_type_entry* type, const type_facts* facts, uint32_t fixed,
                          const unsigned char* at) {
    constexpr bool is_unsigned = !std::is_signed<T>::value;
    const T number = number_at<T>(at);
    const uint64_t bits = is_unsigned ? uint64_t(number) : uint64_t(int64_t(number));
    if (fixed != 0) {
        // The value fits in the fixed octets when it is the unsigned or sign-extended number of
        // their bits (eight octets hold every value).
        if (fixed < 8) {
            const uint32_t shift = 64 - 8 * fixed;
            const bool fits = is_unsigned ? (bits >> (8 * fixed)) == 0 : int64_t(bits << shift) >> shift == int64_t(bits);
            if (!fits)
                integer_too_wide(s, is_unsigned, bits);
        }
        put_number(s, fixed, bits);
    } else {
        const uint64_t magnitude = !is_unsigned && int64_t(bits) < 0 ? ~bits : bits;
        const uint32_t n = magnitude ? (uint32_t(64 - __builtin_clzll(magnitude)) + (is_unsigned ? 7 : 8)) / 8 : 1;
        put_byte(s, uint8_t(n));
        put_number(s, n, bits);
    }
    prove_integer<T>(s, type, facts, number, at);
}

// Calls `f` with a zero of the C type that holds the INTEGER of `type`: unsigned for an
// unsigned kind, else signed, of 1, 2, 4 or 8 octets as the entry's width (aux_word) is below 2,
// below 4, below 8 or more; returns what `f` returns. Inlined, so that each caller keeps its
// own typed calls.
template <typename F>
inline __attribute__((always_inline)) auto with_integer_type(const ct_type_entry* type, F&& f) {
    const uint32_t width = type->aux_word;
    if (type->kind == K_INTEGER_UNSIGNED) {
        if (width < 2)
            return f(uint8_t(0));
        if (width < 4)
            return f(uint16_t(0));
        if (width < 8)
            return f(uint32_t(0));
        return f(uint64_t(0));
    }
    if (width < 2)
        return f(int8_t(0));
    if (width < 4)
        return f(int16_t(0));
    if (width < 8)
        return f(int32_t(0));
    return f(int64_t(0));
}

// INTEGER, signed or unsigned, of the width its entry gives, in any form and output window.
[[gnu::noinline]] void integer_anywhere(lean_walk& s, const ct_type_entry* type, uint32_t index,
                                        const unsigned char* at) {
    const uint32_t fixed = type->count >> 16;
    if (fixed > 8)
        oer_raise(s.world, OER_MSG_TABLE_CORRUPT);
    const type_facts* facts = facts_at(s, index);
    with_integer_type(type, [&](auto zero) { write_integer<decltype(zero)>(s, type, facts, fixed, at); });
}

// An INTEGER of C type `T` in its `fixed` octets (1-7) or, for `fixed` 0, as a length octet
// and the octets of its shortest form, when the output block has room for them and the value
// fits, written in place and tested by the proof; anything else goes to integer_anywhere,
// which writes it or raises. Every call on the way is a tail call, so that the writer keeps its
// state in the registers that calls may use.
template <typename T>
inline void short_integer(lean_walk& s, const ct_type_entry* type, uint32_t index, const unsigned char* at,
                          uint32_t fixed) {
    constexpr bool is_unsigned = !std::is_signed<T>::value;
    const T number = number_at<T>(at);
    const uint64_t bits = is_unsigned ? uint64_t(number) : uint64_t(int64_t(number));
    uint32_t n = fixed;
    if (fixed != 0) {
        const uint32_t shift = 64 - 8 * fixed;
        const bool fits = is_unsigned ? (bits >> (8 * fixed)) == 0 : int64_t(bits << shift) >> shift == int64_t(bits);
        if (!fits)
            return integer_anywhere(s, type, index, at);
    } else {
        const uint64_t magnitude = !is_unsigned && int64_t(bits) < 0 ? ~bits : bits;
        n = magnitude ? (uint32_t(64 - __builtin_clzll(magnitude)) + (is_unsigned ? 7 : 8)) / 8 : 1;
    }
    const uint32_t total = fixed != 0 ? n : n + 1;
    VyrCodecWindow& w = s.world->codecs.output;
    if (w.mode != WINDOW_FORWARD || w.length < w.pos || total > w.length - w.pos)
        return integer_anywhere(s, type, index, at);
    unsigned char* octet = w.block + w.pos;
    w.pos += total;
    if (fixed == 0)
        *octet++ = uint8_t(n);
    if (n == 1) {
        *octet = uint8_t(bits);
    } else {
        for (uint32_t i = n; i-- > 0;)
            *octet++ = uint8_t(bits >> (8 * i));
    }
    prove_integer<T>(s, type, facts_at(s, index), number, at);
}

// INTEGER: a value of at most 7 fixed octets, or of no fixed octets, on its short road.
void lean_integer(lean_walk& s, const ct_type_entry* type, uint32_t index, const unsigned char* at) {
    const uint32_t fixed = type->count >> 16;
    if (fixed > 7)
        return integer_anywhere(s, type, index, at);
    return with_integer_type(
        type, [&](auto zero) { return short_integer<decltype(zero)>(s, type, index, at, fixed); });
}

// The proof's test of the ENUMERATED value `stored` (read as oer_enumerated_listed_facts reads
// it) at `at`: in the run of enumerators that the record of the type of index `index` keeps,
// else the full test.
inline void prove_enumerated(lean_walk& s, const ct_type_entry* type, uint32_t index, int64_t stored,
                             const unsigned char* at) {
    if (!proving(s))
        return;
    const type_facts* facts = facts_at(s, index);
    if (facts && (facts->known & TYF_OER_LISTED) && stored >= 0 && uint64_t(stored) < facts->oerListed)
        return;
    prove_enumerated_fully(s, type, at);
}

// lean_enumerated's end for a value of more than one octet or an output block without room
// (or a window that only counts): the value `v` in its form, then the proof's test.
[[gnu::noinline]] void enumerated_across(lean_walk& s, const ct_type_entry* type, uint32_t index, int64_t v,
                                         int64_t stored, const unsigned char* at) {
    const bool is_unsigned = type->kind == K_ENUMERATED_UNSIGNED;
    if (v >= 0 && v < 0x80)
        put_byte(s, uint8_t(v));
    else
        put_long_enumerated(s, v, is_unsigned);
    prove_enumerated(s, type, index, stored, at);
}

// ENUMERATED: a value 0-127 in one octet, else its long form. Every call on the way is a tail
// call, so that the writer keeps its state in the registers that calls may use.
void lean_enumerated(lean_walk& s, const ct_type_entry* type, uint32_t index, const unsigned char* at) {
    const bool is_unsigned = type->kind == K_ENUMERATED_UNSIGNED;
    // As the proof reads it (oer_enumerated_listed_facts); a signed value is written from its
    // low 32 bits.
    const int64_t stored =
        is_unsigned ? int64_t(get_uint_sized(at, type->aux_word)) : get_int_sized(at, type->aux_word);
    const int64_t v = is_unsigned ? stored : int64_t(int32_t(stored));
    VyrCodecWindow& w = s.world->codecs.output;
    if (uint64_t(v) >= 0x80 || w.mode != WINDOW_FORWARD || w.pos >= w.length)
        return enumerated_across(s, type, index, v, stored, at);
    w.block[w.pos++] = uint8_t(v);
    prove_enumerated(s, type, index, stored, at);
}

// ---- Strings ----------------------------------------------------------------------------------

// The data that the pointer at `at` + `offset` points to (oer_pointed_data under the run-time's
// own memory manager, which maps an address to itself).
const unsigned char* pointed(lean_walk& s, const ct_type_entry* type, const unsigned char* at, uint32_t offset,
                             uint64_t size) {
    const void* word = load_pointer(at + offset);
    const unsigned char* data = (type->type_flags & TF_MARKED_OBJECTS) ? codec_memory_data(s.world, type, word)
                                                                      : static_cast<const unsigned char*>(word);
    if (!data && size > 0)
        oer_raise(s.world, OER_MSG_NULL_POINTER);
    return data;
}

// The proof's test of a string's stored size (a type without constraints to run passes).
inline void prove_size(lean_walk& s, const ct_type_entry* type, uint32_t index, const unsigned char* at) {
    if (proving(s) && (type->type_flags & TF_CONSTRAINT_RUN) &&
        !oer_pointed_size_inside_facts(facts_at(s, index), type, at)) {
        encode_frame f = frame_at(s, type, at);
        oer_enc_prove_size(&f, at);
    }
}

[[gnu::noinline]] void octet_string_anywhere(lean_walk& s, const ct_type_entry* type, uint32_t index,
                                             const unsigned char* at) {
    prove_size(s, type, index, at);
    uint64_t n = get_uint_sized(at, type->aux_word);
    const uint16_t flags = type->type_flags;
    const bool fixed = (flags & TF_FIXED_SIZE) != 0;
    if (fixed && n != type->upper_bound)
        oer_raise_unsigned(s.world, OER_MSG_SIZE_VIOLATED, n);
    const bool inline_form = type->kind == K_OCTET_STRING_INLINE && !(flags & TF_POINTER);
    if ((flags & TF_UPPER_BOUND) && n > type->upper_bound && (inline_form || oer_bound_enforced(s.world, type)))
        oer_raise_unsigned(s.world, OER_MSG_SIZE_EXCEEDED, n);
    if (n > 0xFFFFFFFFu)
        oer_raise_unsigned(s.world, OER_MSG_SIZE_EXCEEDED, n);
    // An ANY whose octets of other rules stand for a typed value: the value's OER encoding.
    typed_contents_octets typed(s.world);
    if (type->kind == K_ANY_POINTER && !(flags & TF_MARKED_OBJECTS) &&
        typed.take(static_cast<const unsigned char*>(load_pointer(at + type->optional_count)), n)) {
        n = typed.length();
        if (n > 0xFFFFFFFFu)
            oer_raise_unsigned(s.world, OER_MSG_SIZE_EXCEEDED, n);
    }
    if (!fixed)
        put_length(s, uint32_t(n));
    const unsigned char* data = typed.data()                           ? typed.data()
                                : type->kind == K_OCTET_STRING_INLINE ? at + type->optional_count
                                                                      : pointed(s, type, at, type->optional_count, n);
    put_octets(s, data, n);
}

// An OCTET STRING of index `index` on its short road: held in place or by a pointer that is set
// (not as marked objects), of fewer than 128 octets, of its fixed size or inside its upper
// bound, nothing for the proof to test beyond what the type's record answers, and room in the
// block for its octets and length octet: written in place. Anything else goes, before any octet
// is written, to octet_string_anywhere. Every call on the way is a tail call, so that the
// writer keeps its state in the registers that calls may use.
void lean_octet_string(lean_walk& s, const ct_type_entry* type, uint32_t index, const unsigned char* at) {
    const uint16_t flags = type->type_flags;
    const uint64_t n = get_uint_sized(at, type->aux_word);
    const bool fixed = (flags & TF_FIXED_SIZE) != 0;
    if (type->kind == K_ANY_POINTER || (flags & TF_MARKED_OBJECTS) || n >= 0x80 ||
        (fixed ? n != type->upper_bound : (flags & TF_UPPER_BOUND) && n > type->upper_bound))
        return octet_string_anywhere(s, type, index, at);
    const unsigned char* data = at + type->optional_count;
    if (type->kind == K_OCTET_STRING_POINTER && !(data = static_cast<const unsigned char*>(load_pointer(data))) &&
        n > 0)
        return octet_string_anywhere(s, type, index, at);
    if (proving(s) && (flags & TF_CONSTRAINT_RUN) && !oer_pointed_size_inside_facts(facts_at(s, index), type, at))
        return octet_string_anywhere(s, type, index, at);
    const uint32_t total = uint32_t(n) + (fixed ? 0 : 1);
    VyrCodecWindow& w = s.world->codecs.output;
    if (w.mode != WINDOW_FORWARD || w.length < w.pos || total > w.length - w.pos)
        return octet_string_anywhere(s, type, index, at);
    unsigned char* out = w.block + w.pos;
    w.pos += total;
    if (!fixed)
        *out++ = uint8_t(n);
    for (uint32_t i = 0; i < uint32_t(n); ++i)
        out[i] = data[i];
}

// Writes `bits` bits of `octets`, the unused bits of the last octet cleared.
void put_bits(lean_walk& s, const unsigned char* octets, uint64_t bits) {
    put_octets(s, octets, bits / 8);
    if (bits % 8)
        put_byte(s, uint8_t(octets[bits / 8] & (0xFF << (8 - bits % 8))));
}

void put_bit_string_header(lean_walk& s, uint64_t bits) {
    if (bits / 8 + 1 > 0xFFFFFFFFu)
        oer_raise_unsigned(s.world, OER_MSG_SIZE_EXCEEDED, bits);
    put_length(s, uint32_t((bits + 7) / 8 + 1));
    put_byte(s, uint8_t((8 - bits % 8) % 8));
}

// BIT STRING by length and octets; false, with nothing written, for a value with named bits
// that canonical OER writes from the lower bound of its size (the per-kind encoder does).
bool lean_bit_string(lean_walk& s, const ct_type_entry* type, uint32_t index, const unsigned char* at) {
    const bool named = type->first_index != 0;
    const bool fixed = (type->type_flags & TF_FIXED_SIZE) != 0;
    if (named && !fixed && s.canonical)
        return false;
    prove_size(s, type, index, at);
    const uint64_t bound = type->upper_bound;
    if (fixed && bound == 0)
        return true;
    uint64_t n = get_uint_sized(at, type->aux_word);
    const bool inline_form = type->kind == K_BIT_STRING_INLINE && !(type->type_flags & TF_POINTER);
    if (!named && (type->type_flags & TF_UPPER_BOUND) && n > bound && (inline_form || oer_bound_enforced(s.world, type)))
        oer_raise_unsigned(s.world, OER_MSG_SIZE_EXCEEDED, n);
    const unsigned char* data = type->kind == K_BIT_STRING_POINTER ? pointed(s, type, at, type->optional_count, (n + 7) / 8)
                                                                   : at + type->optional_count;
    uint64_t t = n;
    uint64_t padding = 0;
    if (!named) {
        if (fixed && n != bound)
            oer_raise_unsigned(s.world, OER_MSG_SIZE_VIOLATED, n);
    } else {
        // Trailing 0 bits dropped; a fixed size pads to its octets (outside canonical OER an
        // unfixed size keeps no lower bound).
        t = bit_string_trimmed_length(data, n);
        if (fixed) {
            if (t > bound)
                oer_raise_unsigned(s.world, OER_MSG_SIZE_VIOLATED, n);
            padding = (bound + 7) / 8 - (t + 7) / 8;
        }
    }
    if (!fixed)
        put_bit_string_header(s, t);
    put_bits(s, data, t);
    for (uint64_t i = 0; i < padding; ++i)
        put_byte(s, 0);
    return true;
}

// Universal tag numbers of the character strings whose texts the per-kind encoders check.
enum : uint32_t { TAG_UTC_TIME = 23, TAG_GENERALIZED_TIME = 24, TAG_OID_IRI = 35, TAG_REL_OID_IRI = 36 };

// Whether the text of a character string of `type` is checked as it is written (times and
// OID-IRIs of a call that checks constraints): the per-kind encoder then writes it.
bool text_checked(const lean_walk& s, const ct_type_entry* type) {
    if (s.world->encodingFlags & CONSTRAIN)
        return false;
    const uint32_t tag = type->kind_datum;
    return tag == TAG_UTC_TIME || tag == TAG_GENERALIZED_TIME || tag == TAG_OID_IRI || tag == TAG_REL_OID_IRI;
}

// The proof's tests of a character string: the `length` characters at `text`, which are those
// the check tests; the string stored at `at`, read as the check reads it.
inline void prove_characters(lean_walk& s, const ct_type_entry* type, const unsigned char* text, uint64_t length) {
    if (proving(s) && !oer_characters_permitted(s.world, type, text, length))
        s.out->unproved = true;
}
inline void prove_text(lean_walk& s, const ct_type_entry* type, const unsigned char* at) {
    if (proving(s) && !oer_text_permitted(s.world, type, at))
        s.out->unproved = true;
}

// Character strings {length; characters in place or by pointer}, NUL-terminated and padded:
// a length determinant (none for a fixed size) and the characters. False, with nothing
// written, for a text that is checked as it is written.
bool lean_characters(lean_walk& s, const ct_type_entry* type, const unsigned char* at) {
    if (text_checked(s, type))
        return false;
    VyrGlobal* world = s.world;
    const bool fixed = (type->type_flags & TF_FIXED_SIZE) != 0;
    switch (type->kind) {
    case K_CHAR_STRING_PADDED: {
        uint32_t n = type->upper_bound == 0xFFFFFFFFu ? 0 : type->upper_bound;
        if (n > type->c_size)
            oer_raise(world, OER_MSG_TABLE_CORRUPT);
        if (!fixed)
            put_length(s, n);
        // The check reads the slot without its trailing spaces: testing them too only gives the
        // proof up where a permitted alphabet leaves the space out.
        prove_characters(s, type, at, n);
        put_octets(s, at, n);
        return true;
    }
    case K_CHAR_STRING_NULLTERM: {
        prove_text(s, type, at);
        // An in-place text ends at its NUL or at the end of its slot.
        const char* text = reinterpret_cast<const char*>(at);
        uint64_t n = (type->type_flags & TF_POINTER) ? std::strlen(text) : strnlen(text, type->c_size);
        if (fixed) {
            if (n + 1 != uint64_t(type->upper_bound))
                oer_raise_unsigned(world, OER_MSG_SIZE_VIOLATED, n);
        } else {
            if (n > 0xFFFFFFFFu)
                oer_raise_unsigned(world, OER_MSG_SIZE_EXCEEDED, n);
            put_length(s, uint32_t(n));
        }
        put_octets(s, at, n);
        return true;
    }
    default: {
        const uint64_t count = get_uint_sized(at, type->aux_word);
        uint64_t n = count;
        if (fixed) {
            n = type->upper_bound;
            if (count != n)
                oer_raise_unsigned(world, OER_MSG_SIZE_VIOLATED, count);
        } else {
            if (n > 0xFFFFFFFFu)
                oer_raise_unsigned(world, OER_MSG_SIZE_EXCEEDED, n);
            put_length(s, uint32_t(n));
        }
        const unsigned char* text = nullptr;
        if (n > 0)
            text = type->kind == K_CHAR_STRING_POINTER ? pointed(s, type, at, type->optional_count, n)
                                                       : at + type->optional_count;
        // The check reads the length field as 2 or 4 octets and an INLINE form inside its room:
        // where that is what was read here, the text written is the text it tests.
        if ((type->aux_word == 2 || type->aux_word == 4) &&
            (type->kind == K_CHAR_STRING_POINTER ||
             (type->c_size > type->optional_count && n <= uint64_t(type->c_size - type->optional_count))))
            prove_characters(s, type, text, n);
        else
            prove_text(s, type, at);
        put_octets(s, text, n);
        return true;
    }
    }
}

// Message rows of an open type's stored encoding.
enum : int32_t { ROW_OPEN_NO_OCTETS = 82, ROW_OPEN_NOT_AUTOMATIC = 88 };

// An open type written from its stored encoding: a length determinant and the octets. A value
// that only a decoded form holds is refused (a call that encodes open types from their values
// hands them on).
void lean_open_type(lean_walk& s, const ct_type_entry* type, const unsigned char* value) {
    VyrGlobal* world = s.world;
    // The record's parts: the standard layout, or the one the entry packs into its count word.
    uint32_t length_at = 8, decoded_at = 24;
    if (type->count != 0) {
        length_at = (type->count >> 8) & 0xFF;
        decoded_at = (type->count >> 16) & 0xFF;
    }
    int32_t length;
    std::memcpy(&length, value + length_at, sizeof length);
    const unsigned char* encoded = codec_memory_data(world, type, load_pointer(value + length_at + 8));
    if (!encoded && load_pointer(value + decoded_at))
        oer_raise(world, ROW_OPEN_NOT_AUTOMATIC);
    if (length < 0)
        oer_raise_number(world, OER_MSG_SIZE_TOO_LONG, length);
    if (length > 0 && !encoded)
        oer_raise(world, ROW_OPEN_NO_OCTETS);
    // Octets of other rules beside the decoded value (read as `Type : value` under them): the
    // value's OER encoding.
    typed_contents_octets typed(world);
    int64_t pdu = type->count == 0 ? get_int_sized(value, 4) : ((type->count & 0xFF) ? get_int_sized(value, type->count & 0xFF) : 0);
    if (!(type->type_flags & TF_MARKED_OBJECTS) &&
        typed.take_open(encoded, uint64_t(length), pdu, load_pointer(value + decoded_at))) {
        if (typed.length() > uint64_t(INT32_MAX))
            oer_raise_number(world, OER_MSG_SIZE_TOO_LONG, int64_t(typed.length()));
        encoded = typed.data();
        length = int32_t(typed.length());
    }
    put_length(s, uint32_t(length));
    put_octets(s, encoded, uint32_t(length));
}

// ---- Structures ---------------------------------------------------------------------------------

[[gnu::always_inline]] inline void lean_value(lean_walk& s, uint32_t index, const unsigned char* slot);

// Whether component `fe` of the SEQUENCE at `value` is present in the encoding (as the per-kind
// encoder judges it: under canonical OER a DEFAULT component equal to its default is absent).
bool component_present(lean_walk& s, const ct_type_entry* type, const ct_field_entry* fe, const unsigned char* value) {
    if (oer_removed(fe))
        return false;
    if (!(fe->field_flags & (FF_OPTIONAL | FF_AFTER_EXTENSION_MARKER)))
        return true;
    bool on = fe->presence_bit < 0 ? load_pointer(value + fe->offset) != nullptr
                                   : test_bit_sized(value, uint32_t(fe->presence_bit), type->aux_word) != 0;
    if (on && (fe->field_flags & FF_DEFAULT) && s.canonical) {
        const void* default_value = field_default_value(s.world, fe);
        if (default_value &&
            values_match(value + fe->offset, default_value, table_field_type(s.world, fe), s.world, true))
            on = false;
    }
    return on;
}

// Writes what `code` writes as the contents of an open type, its length determinant first: the
// window counts while `code` runs once, then `code` writes.
template <typename F>
void lean_wrapped(lean_walk& s, F code) {
    VyrGlobal* world = s.world;
    VyrCodecWindow saved = world->codecs.output;
    world->codecs.output.mode = WINDOW_COUNT;
    world->codecs.output.counted = 0;
    try {
        code();
    } catch (...) {
        world->codecs.output = saved;
        throw;
    }
    uint64_t length = world->codecs.output.counted;
    world->codecs.output = saved;
    if (length > UINT32_MAX)
        oer_raise_unsigned(world, OER_MSG_SIZE_TOO_LONG, length);
    put_length(s, uint32_t(length));
    code();
}

// The value of the type of index `index` at `slot` as the contents of an open type (an
// extension alternative or addition).
[[gnu::noinline]] void wrapped_value(lean_walk& s, uint32_t index, const unsigned char* slot) {
    lean_wrapped(s, [&] { lean_value(s, index, slot); });
}

// Message row of an extension group that lacks a mandatory member while another is present.
constexpr int32_t ROW_MANDATORY_ADDITION = 68;

// A bitmap of at most 128 bits, most significant bit first.
struct small_bitmap {
    unsigned char octets[16] = {};
    uint32_t count = 0;
    bool full() const { return count == 8 * sizeof octets; }
    void push(bool on) {
        if (on)
            octets[count / 8] |= uint8_t(0x80 >> (count % 8));
        ++count;
    }
    bool at(uint32_t i) const { return (octets[i / 8] & (0x80 >> (i % 8))) != 0; }
    uint32_t size() const { return (count + 7) / 8; }
};

// An extensible SET or SEQUENCE that lean_sequence left: the preamble, the present root
// components and, when an addition is present, the extension bit set, the extension-addition
// bitmap as a BIT STRING's contents, then each present addition (a group as one, laid out like
// a SEQUENCE without extension bit) as an open type. False, with nothing written, for a fixed
// identification, a kept unknown addition or a preamble, bitmap or group preamble beyond 128
// bits.
[[gnu::noinline]] bool lean_sequence_extended(lean_walk& s, const ct_type_entry* type, const unsigned char* value) {
    VyrGlobal* world = s.world;
    if (oer_fixed_identification(type) || !structure_extensible(type))
        return false;
    const uint32_t count = type->count;
    const control_table* table = world->controlTable;
    if (count != 0 && !table->field_table)
        table_fault(world);
    const ct_field_entry* fields = count != 0 ? &table->field_table[type->first_index] : nullptr;
    const uint32_t relay = oer_sequence_layout_of(world, type).relay;
    small_bitmap preamble;
    preamble.push(false);
    small_bitmap additions;
    for (uint32_t i = 0; i < count;) {
        const ct_field_entry* fe = &fields[i];
        if (i == relay) {
            ++i;
            continue;
        }
        if (!oer_is_addition(fe)) {
            if (oer_has_presence_bit(fe)) {
                if (preamble.full())
                    return false;
                preamble.push(component_present(s, type, fe, value));
            }
            ++i;
            continue;
        }
        uint32_t end = oer_item_end(world, type, i);
        bool on = false;
        bool absent_member = false;
        uint32_t group_bits = 0;
        for (uint32_t j = i; j < end; ++j) {
            const ct_field_entry* m = &fields[j];
            bool here = component_present(s, type, m, value);
            on = on || here;
            absent_member = absent_member || (!here && oer_mandatory(m));
            group_bits += oer_has_presence_bit(m) ? 1 : 0;
        }
        if (group_bits > 8 * sizeof small_bitmap{}.octets)
            return false;
        if (on && absent_member && (fe->field_flags & FF_GROUP_MEMBER))
            oer_raise(world, ROW_MANDATORY_ADDITION);
        if (additions.full())
            return false;
        additions.push(on);
        i = end;
    }
    if (relay != UINT32_MAX) {
        oer_kept_additions kept;
        if (oer_read_kept_additions(world, type, relay, value, &kept))
            return false;
    }
    bool any_addition = false;
    for (uint32_t b = 0; b < additions.count; ++b)
        any_addition = any_addition || additions.at(b);
    if (any_addition)
        preamble.octets[0] |= 0x80;
    put_octets(s, preamble.octets, preamble.size());
    uint32_t bit = 1;
    for (uint32_t i = 0; i < count; ++i) {
        const ct_field_entry* fe = &fields[i];
        if (oer_is_addition(fe) || i == relay)
            continue;
        if (oer_has_presence_bit(fe) && !preamble.at(bit++))
            continue;
        if (fe->type_index >= s.typeCount)
            table_fault(world);
        lean_value(s, fe->type_index, value + fe->offset);
    }
    if (!any_addition)
        return true;
    const uint32_t octets = additions.size();
    put_length(s, octets + 1);
    put_byte(s, uint8_t(octets * 8 - additions.count));
    put_octets(s, additions.octets, octets);
    uint32_t x = 0;
    bool absent_mandatory = false;
    for (uint32_t i = 0; i < count;) {
        const ct_field_entry* fe = &fields[i];
        if (!oer_is_addition(fe) || i == relay) {
            ++i;
            continue;
        }
        const uint32_t end = oer_item_end(world, type, i);
        if (additions.at(x)) {
            if (absent_mandatory)
                oer_raise(world, ROW_MANDATORY_ADDITION);
            if (fe->field_flags & FF_GROUP_MEMBER) {
                lean_wrapped(s, [&] {
                    small_bitmap group;
                    for (uint32_t j = i; j < end; ++j)
                        if (oer_has_presence_bit(&fields[j]))
                            group.push(component_present(s, type, &fields[j], value));
                    put_octets(s, group.octets, group.size());
                    for (uint32_t j = i; j < end; ++j) {
                        if (!component_present(s, type, &fields[j], value))
                            continue;
                        if (fields[j].type_index >= s.typeCount)
                            table_fault(world);
                        lean_value(s, fields[j].type_index, value + fields[j].offset);
                    }
                });
            } else {
                if (fe->type_index >= s.typeCount)
                    table_fault(world);
                wrapped_value(s, fe->type_index, value + fe->offset);
            }
        } else if (!(fe->field_flags & FF_GROUP_MEMBER) && oer_mandatory(fe)) {
            absent_mandatory = true;
        }
        ++x;
        i = end;
    }
    return true;
}

// lean_sequence in two passes over the fields, the preamble (at most 128 bits) gathered in the
// first: for a window that counts or lacks room for the preamble, a type of 64 components or
// more or of more than 64 preamble bits, or a record without the type's layout. `relay` is the
// type's relay placeholder (UINT32_MAX none).
[[gnu::noinline]] bool lean_sequence_two_passes(lean_walk& s, const ct_type_entry* type, const ct_field_entry* fields,
                                                uint32_t relay, const unsigned char* value) {
    VyrGlobal* world = s.world;
    const uint32_t count = type->count;
    const bool extensible = structure_extensible(type);
    unsigned char preamble[16] = {};
    uint32_t bits = extensible ? 1 : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const ct_field_entry* fe = &fields[i];
        const uint16_t ff = fe->field_flags;
        if (i == relay)
            continue;
        if (ff & FF_AFTER_EXTENSION_MARKER) {
            if (component_present(s, type, fe, value))
                return false;
            continue;
        }
        if (!(ff & (FF_OPTIONAL | FF_DEFAULT)))
            continue;
        if (bits == 8 * sizeof preamble)
            return false;
        bool on = fe->presence_bit >= 0 && (ff & FF_OPTIONAL) && (!(ff & FF_DEFAULT) || !s.canonical)
                      ? test_bit_sized(value, uint32_t(fe->presence_bit), type->aux_word) != 0
                      : component_present(s, type, fe, value);
        if (on)
            preamble[bits / 8] |= uint8_t(0x80 >> (bits % 8));
        ++bits;
    }
    if (relay != UINT32_MAX) {
        const ct_field_entry* holder = &fields[relay];
        bool held = holder->presence_bit < 0 ? load_pointer(value + holder->offset) != nullptr
                                             : test_bit_sized(value, uint32_t(holder->presence_bit), type->aux_word) != 0;
        if (held) {
            oer_kept_additions kept;
            if (oer_read_kept_additions(world, type, relay, value, &kept))
                return false;
        }
    }
    if (bits <= 8) {
        if (bits != 0)
            put_byte(s, preamble[0]);
    } else {
        put_octets(s, preamble, (bits + 7) / 8);
    }
    uint32_t bit = extensible ? 1 : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const ct_field_entry* fe = &fields[i];
        const uint16_t ff = fe->field_flags;
        if (i == relay || (ff & FF_AFTER_EXTENSION_MARKER))
            continue;
        if (ff & (FF_OPTIONAL | FF_DEFAULT)) {
            bool on = (preamble[bit / 8] & (0x80 >> (bit % 8))) != 0;
            ++bit;
            if (!on)
                continue;
        }
        if (fe->type_index >= s.typeCount)
            table_fault(world);
        lean_value(s, fe->type_index, value + fe->offset);
    }
    return true;
}

// Gives up the SET or SEQUENCE that lean_sequence began at `mark` of `block`: the output goes
// back to the mark (false, for lean_sequence_extended to take the value from there). When the
// output went on in another block meanwhile (a present addition met only after the value's
// first parts filled the block), what was written cannot be taken back: the walk then gives up
// for the framed road, which writes the same octets.
bool sequence_given_up(lean_walk& s, const unsigned char* block, uint32_t mark) {
    VyrCodecWindow& w = s.world->codecs.output;
    if (w.block != block || w.mode != WINDOW_FORWARD || w.pos < mark)
        oer_raise(s.world, OER_MSG_CANNOT_HAPPEN);
    w.pos = mark;
    return false;
}

// SET and SEQUENCE whose extension additions are all absent: the preamble (at most 128 bits,
// its extension bit clear), then the present root components. False, with nothing written, for
// a fixed identification, a present addition, a kept unknown addition or a longer preamble
// (lean_sequence_extended then takes the value). Below 64 components and 65 preamble bits, when
// the block has room for the preamble, the fields are passed once: the preamble's octets are
// kept free, each component is written as its presence is known and the preamble is filled in
// behind them; a present addition or kept unknown additions take the output back to the
// preamble (sequence_given_up). The kept octets stay where they are when the output goes on in
// another block: a block that the window leaves stays in the output as it is.
bool lean_sequence(lean_walk& s, const ct_type_entry* type, const type_facts* facts, const unsigned char* value) {
    VyrGlobal* world = s.world;
    if (oer_fixed_identification(type))
        return false;
    const uint32_t count = type->count;
    const control_table* table = world->controlTable;
    if (count != 0 && !table->field_table)
        table_fault(world);
    const ct_field_entry* fields = count != 0 ? &table->field_table[type->first_index] : nullptr;
    if (!facts || !(facts->known & TYF_OER_LAYOUT))
        return lean_sequence_two_passes(s, type, fields, oer_sequence_layout_worked_out(world, type).relay, value);
    const uint32_t relay = facts->oerRelay;
    const uint32_t preamble_bits = facts->oerPreambleBits;
    const uint32_t octets = (preamble_bits + 7) / 8;
    VyrCodecWindow& w = world->codecs.output;
    if (count >= 64 || preamble_bits > 64 || w.mode != WINDOW_FORWARD || w.length < w.pos ||
        octets > w.length - w.pos)
        return lean_sequence_two_passes(s, type, fields, relay, value);
    unsigned char* const block = w.block;
    const uint32_t mark = w.pos;
    w.pos += octets;
    // The preamble's bits from the top of the word (the record counts the same fields).
    uint64_t preamble = 0;
    uint32_t bits = structure_extensible(type) ? 1 : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const ct_field_entry* fe = &fields[i];
        const uint16_t ff = fe->field_flags;
        if ((ff & (FF_OPTIONAL | FF_DEFAULT | FF_AFTER_EXTENSION_MARKER)) || i == relay) {
            if (i == relay)
                continue;
            if (ff & FF_AFTER_EXTENSION_MARKER) {
                if (component_present(s, type, fe, value))
                    return sequence_given_up(s, block, mark);
                continue;
            }
            const bool on = fe->presence_bit >= 0 && (ff & FF_OPTIONAL) && (!(ff & FF_DEFAULT) || !s.canonical)
                                ? test_bit_sized(value, uint32_t(fe->presence_bit), type->aux_word) != 0
                                : component_present(s, type, fe, value);
            if (on)
                preamble |= (uint64_t(1) << 63) >> bits;
            ++bits;
            if (!on)
                continue;
        }
        if (fe->type_index >= s.typeCount)
            table_fault(world);
        lean_value(s, fe->type_index, value + fe->offset);
    }
    if (relay != UINT32_MAX) {
        const ct_field_entry* holder = &fields[relay];
        bool held = holder->presence_bit < 0 ? load_pointer(value + holder->offset) != nullptr
                                             : test_bit_sized(value, uint32_t(holder->presence_bit), type->aux_word) != 0;
        if (held) {
            oer_kept_additions kept;
            if (oer_read_kept_additions(world, type, relay, value, &kept))
                return sequence_given_up(s, block, mark);
        }
    }
    for (uint32_t k = 0; k < octets; ++k)
        block[mark + k] = uint8_t(preamble >> (56 - 8 * k));
    return true;
}

// CHOICE: the alternative's tag and its encoding (an extension alternative's as an open type).
// False, with nothing written, for a selector out of range, a removed alternative or one kept
// for relaying.
bool lean_choice(lean_walk& s, const ct_type_entry* type, const unsigned char* value) {
    VyrGlobal* world = s.world;
    uint64_t selector = get_uint_sized(value, type->aux_word);
    if (selector < 1 || selector > type->count)
        return false;
    const ct_field_entry* fe = oer_field(world, type, uint32_t(selector - 1));
    if (oer_removed(fe))
        return false;
    const ct_type_entry* alternative = table_field_type(world, fe);
    if (structure_extensible(type) && selector - 1 == oer_relay_alternative(world, type))
        return false;
    if (const uint16_t* tags = type_tags(world, alternative))
        put_tag(s, tags[0]);
    if (fe->field_flags & FF_EXTENSION)
        wrapped_value(s, fe->type_index, value + type->optional_count);
    else
        lean_value(s, fe->type_index, value + type->optional_count);
    return true;
}

bool set_of_kind(uint32_t kind) {
    return kind == K_SET_OF_INLINE || kind == K_SET_OF_LINKED || kind == K_SET_OF_POINTER || kind == K_SET_OF_DLINKED ||
           kind == K_SET_OF_DLINKED_HEAD;
}

// Whether a list of n elements is one that canonical OER writes sorted (the per-kind encoder
// does).
bool sorted_list(lean_walk& s, const ct_type_entry* type, uint64_t n) {
    return s.canonical && n >= 2 && set_of_kind(type->kind) && !byte_output(s.world).counting();
}

void put_quantity(lean_walk& s, uint64_t n) {
    if (n < 0x100) {
        put_byte(s, 1);
        put_byte(s, uint8_t(n));
        return;
    }
    uint32_t count = 1;
    while (count < 8 && (n >> (8 * count)) != 0)
        ++count;
    put_byte(s, uint8_t(count));
    put_number(s, count, n);
}

// The type index of a list's elements.
uint32_t element_index(lean_walk& s, const ct_type_entry* type) {
    if (type->first_index >= s.typeCount)
        table_fault(s.world);
    return type->first_index;
}

// The proof's full test of a list of `count` elements at `value` (a frame of the list).
[[gnu::noinline]] void prove_count_fully(lean_walk& s, const ct_type_entry* type, const unsigned char* value,
                                         uint64_t count) {
    encode_frame f = frame_at(s, type, value);
    oer_enc_prove_count(&f, count);
}

// The proof's test of a list of `count` elements at `value`, of the type of index `index`:
// inside the one SIZE that the type's record keeps (none kept: outside), as oer_enc_prove_count
// tests it; the full test when the record does not hold it yet.
inline void prove_count(lean_walk& s, const ct_type_entry* type, uint32_t index, const unsigned char* value,
                        uint64_t count) {
    if (!proving(s) || !(type->type_flags & TF_CONSTRAINT_RUN))
        return;
    const type_facts* facts = facts_at(s, index);
    if (!facts || !(facts->known & TYF_OER_BOUNDS))
        return prove_count_fully(s, type, value, count);
    if (const auto* sizes = static_cast<const ct_constraint_entry*>(facts->oerBounds)) {
        const auto* bounds = reinterpret_cast<const unsigned char*>(sizes->value);
        const uint64_t lower = get_uint_sized(bounds, SIZE_BOUND_WIDTH);
        const uint64_t upper =
            sizes->ckind == CK_VALUE_RANGE ? get_uint_sized(bounds + SIZE_BOUND_WIDTH, SIZE_BOUND_WIDTH) : lower;
        if (lower <= count && count <= upper)
            return;
    }
    s.out->unproved = true;
}

// SET OF and SEQUENCE OF of linked nodes {next; element}, of the type of index `index`.
bool lean_chain(lean_walk& s, const ct_type_entry* type, uint32_t index, const unsigned char* value) {
    VyrGlobal* world = s.world;
    // The bound is enforced only for a type with an upper bound and constraints to run.
    const uint16_t bounded = TF_UPPER_BOUND | TF_CONSTRAINT_RUN;
    const uint64_t limit = (type->type_flags & bounded) == bounded && oer_bound_enforced(world, type)
                               ? type->upper_bound
                               : UINT64_MAX;
    const auto* first = static_cast<const unsigned char*>(load_pointer(value));
    uint64_t n = 0;
    for (const unsigned char* node = first; node; node = static_cast<const unsigned char*>(load_pointer(node))) {
        if (n == limit)
            oer_raise_unsigned(world, OER_MSG_SIZE_EXCEEDED, limit + 1);
        ++n;
    }
    if (sorted_list(s, type, n))
        return false;
    prove_count(s, type, index, value, n);
    put_quantity(s, n);
    const uint32_t element = element_index(s, type);
    const uint32_t at = type->optional_count;
    for (const unsigned char* node = first; node; node = static_cast<const unsigned char*>(load_pointer(node)))
        lean_value(s, element, node + at);
    return true;
}

// SET OF and SEQUENCE OF {count; elements inline}.
bool lean_inline_list(lean_walk& s, const ct_type_entry* type, const unsigned char* value) {
    VyrGlobal* world = s.world;
    uint64_t n = get_uint_sized(value, type->aux_word);
    uint32_t size = type->count;
    uint64_t room = type->c_size > type->optional_count ? type->c_size - type->optional_count : 0;
    if (!(type->type_flags & TF_POINTER) && uint64_t(size) * n > room)
        oer_raise_unsigned(world, OER_MSG_SIZE_EXCEEDED, n);
    if (uint64_t(size) * n > UINT32_MAX)
        oer_raise_unsigned(world, OER_MSG_SIZE_EXCEEDED, n);
    if (sorted_list(s, type, n))
        return false;
    put_quantity(s, n);
    const uint32_t element = element_index(s, type);
    const unsigned char* elements = value + type->optional_count;
    for (uint64_t i = 0; i < n; ++i)
        lean_value(s, element, elements + i * size);
    return true;
}

// SET OF and SEQUENCE OF {count; pointer to an array of the elements}.
bool lean_array_list(lean_walk& s, const ct_type_entry* type, const unsigned char* value) {
    VyrGlobal* world = s.world;
    uint64_t n = get_uint_sized(value, type->aux_word);
    uint32_t size = type->count;
    if (uint64_t(size) * n > UINT32_MAX)
        oer_raise_unsigned(world, OER_MSG_SIZE_EXCEEDED, n);
    const unsigned char* array = nullptr;
    if (n > 0) {
        array = static_cast<const unsigned char*>(load_pointer(value + type->optional_count));
        if (!array)
            oer_raise(world, OER_MSG_NULL_POINTER);
    }
    if (sorted_list(s, type, n))
        return false;
    put_quantity(s, n);
    const uint32_t element = element_index(s, type);
    for (uint64_t i = 0; i < n; ++i)
        lean_value(s, element, array + i * size);
    return true;
}

// The structures, each written by its writer or handed on (one call per value: the dispatch
// below is in line in every loop that writes parts).
[[gnu::noinline]] void sequence_value(lean_walk& s, const ct_type_entry* type, const type_facts* facts,
                                      const unsigned char* at) {
    if (!lean_sequence(s, type, facts, at) && !lean_sequence_extended(s, type, at))
        hand_on(s, type, at);
}
[[gnu::noinline]] void choice_anywhere(lean_walk& s, const ct_type_entry* type, const unsigned char* at) {
    if (!lean_choice(s, type, at))
        hand_on(s, type, at);
}
// A CHOICE of index `index` on its short road: a root alternative (not removed, not kept for
// relaying, the relay alternative read from the type's record) whose tag is one octet, with
// room for it in the block, then the alternative's value. Anything else goes, before any octet
// is written, to choice_anywhere. Every call on the way is a tail call, so that the writer
// keeps its state in the registers that calls may use.
[[gnu::noinline]] void choice_value(lean_walk& s, const ct_type_entry* type, uint32_t index, const unsigned char* at) {
    VyrGlobal* world = s.world;
    const uint64_t selector = get_uint_sized(at, type->aux_word);
    const control_table* table = world->controlTable;
    if (selector < 1 || selector > type->count || !table->field_table)
        return choice_anywhere(s, type, at);
    const ct_field_entry* fe = &table->field_table[type->first_index + uint32_t(selector - 1)];
    if (oer_removed(fe) || (fe->field_flags & FF_EXTENSION) || fe->type_index >= s.typeCount)
        return choice_anywhere(s, type, at);
    if (structure_extensible(type)) {
        const type_facts* facts = facts_at(s, index);
        if (!facts || !(facts->known & TYF_OER_CHOICE_RELAY) || selector - 1 == facts->oerChoiceRelay)
            return choice_anywhere(s, type, at);
    }
    const ct_type_entry* alternative = s.types + fe->type_index;
    if (table->tag_table && table->tag_table[alternative->tag_index] != 0) {
        const uint16_t tag_word = table->tag_table[alternative->tag_index + 1];
        VyrCodecWindow& w = world->codecs.output;
        if ((tag_word & 0x3FFF) >= 63 || w.mode != WINDOW_FORWARD || w.pos >= w.length)
            return choice_anywhere(s, type, at);
        w.block[w.pos++] = uint8_t(((tag_word >> 14) << 6) | (tag_word & 0x3F));
    }
    lean_value(s, fe->type_index, at + type->optional_count);
}
[[gnu::noinline]] void chain_value(lean_walk& s, const ct_type_entry* type, uint32_t index, const unsigned char* at) {
    if (!lean_chain(s, type, index, at))
        hand_on(s, type, at);
}
[[gnu::noinline]] void inline_list_value(lean_walk& s, const ct_type_entry* type, const unsigned char* at) {
    if (!lean_inline_list(s, type, at))
        hand_on(s, type, at);
}
[[gnu::noinline]] void array_list_value(lean_walk& s, const ct_type_entry* type, const unsigned char* at) {
    if (!lean_array_list(s, type, at))
        hand_on(s, type, at);
}
[[gnu::noinline]] void characters_value(lean_walk& s, const ct_type_entry* type, const unsigned char* at) {
    if (!lean_characters(s, type, at))
        hand_on(s, type, at);
}
[[gnu::noinline]] void open_type_value(lean_walk& s, const ct_type_entry* type, const unsigned char* at) {
    if (s.out->flags & AUTOMATIC_ENCDEC)
        hand_on(s, type, at);
    else
        lean_open_type(s, type, at);
}
[[gnu::noinline]] void bit_string_anywhere(lean_walk& s, const ct_type_entry* type, uint32_t index,
                                           const unsigned char* at) {
    if (!lean_bit_string(s, type, index, at))
        hand_on(s, type, at);
}
// A BIT STRING of index `index` on its short road: a fixed size of 1-128 bits without named
// bits, the value of that size held in place or by a pointer that is set (not as marked
// objects), nothing for the proof to test beyond what the type's record answers, and room in the
// block for its octets: written in place, the unused bits of the last octet cleared. Anything
// else goes, before any octet is written, to bit_string_anywhere. Every call on the way is a
// tail call, so that the writer keeps its state in the registers that calls may use.
[[gnu::noinline]] void bit_string_value(lean_walk& s, const ct_type_entry* type, uint32_t index,
                                        const unsigned char* at) {
    const uint16_t flags = type->type_flags;
    const uint64_t bound = type->upper_bound;
    if (type->first_index != 0 || !(flags & TF_FIXED_SIZE) || (flags & TF_MARKED_OBJECTS) || bound == 0 ||
        bound > 128 || get_uint_sized(at, type->aux_word) != bound)
        return bit_string_anywhere(s, type, index, at);
    const unsigned char* data = at + type->optional_count;
    if (type->kind == K_BIT_STRING_POINTER && !(data = static_cast<const unsigned char*>(load_pointer(data))))
        return bit_string_anywhere(s, type, index, at);
    if (proving(s) && (flags & TF_CONSTRAINT_RUN) && !oer_pointed_size_inside_facts(facts_at(s, index), type, at))
        return bit_string_anywhere(s, type, index, at);
    const uint32_t octets = uint32_t(bound + 7) / 8;
    VyrCodecWindow& w = s.world->codecs.output;
    if (w.mode != WINDOW_FORWARD || w.length < w.pos || octets > w.length - w.pos)
        return bit_string_anywhere(s, type, index, at);
    unsigned char* out = w.block + w.pos;
    w.pos += octets;
    for (uint32_t i = 0; i + 1 < octets; ++i)
        out[i] = data[i];
    const uint32_t last = uint32_t(bound % 8);
    out[octets - 1] = last ? uint8_t(data[octets - 1] & (0xFF << (8 - last))) : data[octets - 1];
}

// One value of the type of index `index` (checked against the type count) whose slot is at
// `slot`: a value held by pointer followed, then its kind's writer.
inline void lean_value(lean_walk& s, uint32_t index, const unsigned char* slot) {
    const ct_type_entry* type = s.types + index;
    const unsigned char* at = slot;
    if (type->type_flags & TF_POINTER) {
        at = static_cast<const unsigned char*>(load_pointer(slot));
        if (!at)
            oer_raise(s.world, OER_MSG_NULL_POINTER);
    }
    switch (type->kind) {
    case K_INTEGER:
    case K_INTEGER_UNSIGNED:
        lean_integer(s, type, index, at);
        return;
    case K_ENUMERATED:
    case K_ENUMERATED_UNSIGNED:
        lean_enumerated(s, type, index, at);
        return;
    case K_BOOLEAN:
        put_byte(s, *at != 0 ? 0xFF : 0x00);
        return;
    case K_NULL:
        // Inside an open type encoded from its value, NULL takes one octet.
        if (s.out->state & OER_OUT_OPEN_DECODED)
            put_byte(s, 0x00);
        return;
    case K_ANY_POINTER:
    case K_OCTET_STRING_POINTER:
    case K_OCTET_STRING_INLINE:
        lean_octet_string(s, type, index, at);
        return;
    case K_CHAR_STRING_PADDED:
    case K_CHAR_STRING_INLINE:
    case K_CHAR_STRING_NULLTERM:
    case K_CHAR_STRING_POINTER:
        characters_value(s, type, at);
        return;
    case K_OPEN_TYPE:
        open_type_value(s, type, at);
        return;
    case K_BIT_STRING_POINTER:
    case K_BIT_STRING_INLINE:
        bit_string_value(s, type, index, at);
        return;
    case K_SET:
    case K_SEQUENCE:
        sequence_value(s, type, facts_at(s, index), at);
        return;
    case K_CHOICE:
        choice_value(s, type, index, at);
        return;
    case K_SET_OF_LINKED:
    case K_SEQUENCE_OF_LINKED:
    case K_SET_OF_DLINKED:
    case K_SEQUENCE_OF_DLINKED:
    case K_SET_OF_DLINKED_HEAD:
    case K_SEQUENCE_OF_DLINKED_HEAD:
        chain_value(s, type, index, at);
        return;
    case K_SET_OF_INLINE:
    case K_SEQUENCE_OF_INLINE:
        inline_list_value(s, type, at);
        return;
    case K_SET_OF_POINTER:
    case K_SEQUENCE_OF_POINTER:
        array_list_value(s, type, at);
        return;
    default:
        break;
    }
    hand_on(s, type, at);
}

} // namespace

bool oer_enc_lean_possible(const VyrGlobal* world, const codec_call& call) {
    return !call.nested && !(call.flags & AUTOMATIC_ENCDEC) &&
           !(world->internalFlags & (IF_TRACING | IF_PRINT_DIAGNOSTICS | IF_HANDLER_INSTALLED)) &&
           !(world->tracerHooks && world->tracerHooks->onError) && !world->mm.targetStream &&
           !world->inner->positionContext && mm_is_own(world);
}

void oer_enc_lean(VyrGlobal* world, oer_output* out, error_context_node* bottom, const ct_type_entry* type, int32_t pdu,
                  const void* value) {
    const control_table* table = world->controlTable;
    lean_walk s{world, out, bottom, pdu, oer_canonical(world), out->proving && !out->unproved,
                world->inner->typeFacts, table->type_table, table->type_count};
    world->contextChain = bottom;
    // The run-time's own manager maps a value to itself (and clears its error word so).
    world->mm.errorSubCode = 0;
    lean_value(s, uint32_t(type - table->type_table), static_cast<const unsigned char*>(value));
}
