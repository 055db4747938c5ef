// The OER decoders of character, bit and octet strings in their storage forms: a length
// determinant and the contents, or for a type of one fixed size the contents alone; BIT STRING
// reads its unused-bits octet first. Lengths above an enforced bound, or above the room of a
// value held in place, are refused; UTF-8 input is checked (and converted for wide characters);
// under canonical OER a named-bit BIT STRING must keep its size range and end with a 1 bit.
#include <algorithm>
#include <cstring>

#include "runtime/codecs/common/number_octets.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/oer/oer_positions.h"
#include "runtime/codecs/oer/oer_forms.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/oid_iri.h"
#include "runtime/core/table_access.h"
#include "runtime/core/trace.h"
#include "runtime/core/useful_time.h"
#include "runtime/core/value_layout.h"

namespace {

enum : uint32_t { TAG_UTF8 = 12, TAG_UTC_TIME = 23, TAG_GENERALIZED_TIME = 24, TAG_OID_IRI = 35, TAG_REL_OID_IRI = 36 };

constexpr uint64_t UNLIMITED = 0x7FFFFFFF;

bool fixed_size(const ct_type_entry* type) {
    return (type->type_flags & TF_FIXED_SIZE) != 0;
}

// The type's upper bound as a count (0 for none).
uint64_t bound_of(const ct_type_entry* type) {
    return type->upper_bound == 0xFFFFFFFFu ? 0 : type->upper_bound;
}

// A UTF8String's octets must be well-formed UTF-8 (row 135), unless the call does not check.
void check_utf8(decode_frame* frame, const unsigned char* text, uint64_t length) {
    if ((frame->world->operationFlags & CONSTRAIN) || frame->type->kind_datum != TAG_UTF8)
        return;
    if (length > 0 && utf8_char_count(text, size_t(length)) == 0)
        oer_raise(frame->world, OER_MSG_BAD_UTF8);
}

// The checks of a decoded character string's text, unless the call does not check.
void check_text(decode_frame* frame, const unsigned char* text, uint64_t length, bool times) {
    VyrGlobal* world = frame->world;
    if (world->operationFlags & CONSTRAIN)
        return;
    const char* chars = text ? reinterpret_cast<const char*>(text) : "";
    switch (frame->type->kind_datum) {
    case TAG_UTC_TIME:
    case TAG_GENERALIZED_TIME:
        if (times)
            parse_utc_gen_time(world, chars, size_t(length), frame->type->kind_datum == TAG_UTC_TIME);
        return;
    case TAG_OID_IRI:
    case TAG_REL_OID_IRI:
        oid_iri_check(world, chars, size_t(length), frame->type->kind_datum == TAG_OID_IRI ? IRI_ABSOLUTE : IRI_RELATIVE);
        return;
    case TAG_UTF8:
        check_utf8(frame, text, length);
        return;
    default:
        return;
    }
}

void trace_chars(decode_frame* frame, const unsigned char* text, uint64_t length, uint64_t shown) {
    VyrGlobal* world = frame->world;
    if (!oer_tracing(world))
        return;
    oer_trace_length(world, int64_t(length));
    if (frame->type->kind_datum == TAG_UTF8)
        trace_fmt_hex(world, text, uint32_t(shown));
    else
        trace_fmt_string(world, text, uint32_t(shown));
}

// The lower size bound of a named-bit BIT STRING (its bound entry), when its size constraint
// is not extensible; 0 otherwise.
uint64_t lower_size_bound(VyrGlobal* world, const ct_type_entry* type) {
    if (type->first_index == 0 || !(type->type_flags & TF_BOUND_ENTRY) || oer_size_extensible(world, type))
        return 0;
    const control_table* table = world->controlTable;
    if (!table->constraint_table)
        return 0;
    const ct_constraint_entry& e = table->constraint_table[type->constraint_index];
    if ((e.ckind != CK_BOUNDS_LOWER_UPPER && e.ckind != CK_BOUND_LOWER) || !e.value)
        return 0;
    return get_uint_sized(reinterpret_cast<const void*>(e.value), 4);
}

// The length determinant and unused-bits octet of a BIT STRING that is not of fixed size;
// returns the bits and sets *octets and *unused.
uint64_t bit_string_header(decode_frame* frame, uint64_t* octets, uint32_t* unused) {
    VyrGlobal* world = frame->world;
    uint32_t length = oer_get_length(frame);
    if (length == 0)
        oer_raise(world, OER_MSG_MISENCODED);
    *unused = oer_get_byte(frame);
    oer_pos_unused_bits(frame->world, *unused, false);
    if (*unused > 7 || (length == 1 && *unused != 0))
        oer_raise(world, OER_MSG_FIRST_OCTET);
    *octets = length - 1;
    return *octets * 8 - *unused;
}

// Reads `count` octets that follow the bits kept of a cut BIT STRING: any that is not zero
// gives row 27 with the string's bits.
void check_cut_octets(decode_frame* frame, uint64_t count, uint64_t bits) {
    VyrGlobal* world = frame->world;
    if (count == 0)
        return;
    void* block = oer_get_octets_temp(frame, count, 0);
    auto* octets = static_cast<const unsigned char*>(world->memoryManager->mm_block_address(world, block));
    for (uint64_t i = 0; i < count; ++i)
        if (octets[i] != 0)
            oer_raise_unsigned(world, OER_MSG_SIZE_VIOLATED, bits);
    world->memoryManager->mm_free_tracked(world, block, 1);
}

} // namespace

void oer_dec_char_array(decode_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    uint64_t n = bound_of(type);
    uint64_t length = n;
    if (!fixed_size(type)) {
        length = oer_get_length(frame);
        if (length > n)
            oer_raise_unsigned(world, OER_MSG_SIZE_EXCEEDED, length);
    }
    unsigned char* at = oer_read_sized(frame, 0, length, uint32_t(std::max<uint64_t>(n, 1) - length), length);
    if (n > length)
        std::memset(at + length, 0x20, size_t(n - length));
    check_utf8(frame, at, length);
    trace_chars(frame, at, n, n);
}

void oer_dec_char_string(decode_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    bool text = type->kind == K_CHAR_STRING_NULLTERM;
    uint64_t bound = bound_of(type);
    if (text && bound > 0)
        --bound; // the bound counts the NUL
    uint64_t length;
    if (fixed_size(type)) {
        length = bound;
    } else {
        uint64_t b = UNLIMITED;
        if ((type->type_flags & TF_UPPER_BOUND) && (oer_bound_enforced(world, type) || !(type->type_flags & TF_POINTER)))
            b = bound;
        length = oer_get_length(frame);
        if (length > b)
            oer_raise_unsigned(world, OER_MSG_SIZE_VIOLATED, length);
    }
    uint32_t lead = text ? 0 : type->optional_count;
    unsigned char* at = oer_read_sized(frame, lead, length, text ? 1 : 0, length);
    if (!text)
        store_uint_sized(world, at, type->aux_word, length, OER_MSG_SIZE_TOO_LONG);
    else
        at[length] = 0;
    check_text(frame, at + lead, length, true);
    trace_chars(frame, at + lead, length, length);
}

void oer_dec_char_string_ptr(decode_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    uint64_t length = bound_of(type);
    if (!fixed_size(type)) {
        length = oer_get_length(frame);
        if ((type->type_flags & TF_UPPER_BOUND) && oer_bound_enforced(world, type) && length > type->upper_bound)
            oer_raise_unsigned(world, OER_MSG_SIZE_VIOLATED, length);
    }
    bool top_level = !frame->block;
    unsigned char* record = oer_fixed_storage(frame);
    store_uint_sized(world, record, type->aux_word, length, OER_MSG_SIZE_TOO_LONG);
    const unsigned char* chars = nullptr;
    if (length > 0) {
        void* block = oer_get_octets_block(frame, length, 0, 0, top_level);
        chars = static_cast<const unsigned char*>(world->memoryManager->mm_block_address(world, block));
        store_pointer(record + type->optional_count, chars);
    }
    trace_chars(frame, chars, length, length);
    check_text(frame, chars, length, false);
}

void oer_dec_wide_string(decode_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    const VyrMemoryManager* mm = world->memoryManager;
    uint32_t width = type->kind == K_BMP_STRING ? 2 : 4;
    bool utf8 = type->kind_datum == TAG_UTF8;
    uint64_t count, length;
    uint64_t bound = UNLIMITED;
    if (fixed_size(type)) {
        count = bound_of(type);
        length = count * width;
        utf8 = false;
    } else {
        if ((type->type_flags & TF_UPPER_BOUND) && oer_bound_enforced(world, type))
            bound = type->upper_bound;
        length = oer_get_length(frame);
        count = length / width;
        if (!utf8) {
            if (count > bound)
                oer_raise_unsigned(world, OER_MSG_SIZE_VIOLATED, length);
            if (length % width)
                oer_raise_unsigned(world, OER_MSG_CHARACTER_WIDTH, length);
        }
    }
    unsigned char* record = oer_fixed_storage(frame);
    unsigned char* units = nullptr;
    if (utf8) {
        void* temp = length ? oer_get_octets_temp(frame, length, 0) : nullptr;
        const unsigned char* octets = temp ? static_cast<const unsigned char*>(mm->mm_block_address(world, temp)) : nullptr;
        // The first pass checks the sequences and counts the characters.
        count = 0;
        for (uint64_t at = 0; at < length; ++count) {
            uint32_t code = 0;
            uint32_t n = utf8_sequence_decode(octets + at, size_t(length - at), &code);
            if (n == 0)
                oer_raise(world, OER_MSG_BAD_UTF8);
            at += n;
        }
        if (count > bound)
            oer_raise_unsigned(world, OER_MSG_SIZE_VIOLATED, count * width);
        store_uint_sized(world, record, type->aux_word, count, OER_MSG_SIZE_TOO_LONG);
        if (count > 0) {
            units = static_cast<unsigned char*>(mm->mm_block_address(world, oer_dec_alloc(frame, count * width, false)));
            uint64_t at = 0;
            for (uint64_t i = 0; i < count; ++i) {
                uint32_t code = 0;
                uint32_t n = utf8_sequence_decode(octets + at, size_t(length - at), &code);
                if (width == 2 && code > 0xFFFF)
                    oer_raise_unsigned(world, OER_MSG_CHARACTER_TOO_LONG, code);
                if (width == 2) {
                    uint16_t unit = uint16_t(code);
                    std::memcpy(units + i * 2, &unit, 2);
                } else {
                    std::memcpy(units + i * 4, &code, 4);
                }
                at += n;
            }
            store_pointer(record + type->optional_count, units);
        }
        if (temp)
            mm->mm_free_tracked(world, temp, 1);
    } else {
        store_uint_sized(world, record, type->aux_word, count, OER_MSG_SIZE_TOO_LONG);
        if (length > 0) {
            // The octets go straight into the value's block, each unit turned from its
            // big-endian octets into the machine's order in place.
            units = static_cast<unsigned char*>(mm->mm_block_address(world, oer_get_octets_block(frame, length, 0, 0, false)));
            for (uint64_t i = 0; i < count; ++i) {
                unsigned char* unit = units + i * width;
                uint32_t code = uint32_t(unsigned_from_octets(unit, width));
                if (width == 2) {
                    uint16_t u = uint16_t(code);
                    std::memcpy(unit, &u, 2);
                } else {
                    std::memcpy(unit, &code, 4);
                }
            }
            store_pointer(record + type->optional_count, units);
        }
    }
    oer_trace_length(world, int64_t(count));
    if (oer_tracing(world)) {
        if (count > 0)
            trace_fmt_wide_string(world, units, uint32_t(count), width);
        else
            trace_fmt_hex(world, nullptr, 0);
    }
}

void oer_dec_bit_mask(decode_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    uint32_t size = type->c_size;
    bool named = type->first_index != 0;
    uint64_t bound = (type->type_flags & TF_UPPER_BOUND) ? bound_of(type) : UNLIMITED;
    uint64_t bits, octets;
    uint32_t unused;
    if (fixed_size(type)) {
        bits = bound;
        octets = (bits + 7) / 8;
        unused = uint32_t(octets * 8 - bits);
        oer_pos_unused_bits(world, unused, true);
    } else {
        bits = bit_string_header(frame, &octets, &unused);
    }
    bool over = bits > bound && !oer_size_extensible(world, type);
    if (over) {
        if (!named)
            oer_raise_unsigned(world, OER_MSG_SIZE_VIOLATED, bits);
        unused = uint32_t((bound + 7) / 8 * 8 - bound);
    }
    uint64_t stored = bits > bound ? (bound + 7) / 8 : octets;
    // The value's room is its C size.
    if (stored > size)
        oer_raise_unsigned(world, OER_MSG_SIZE_VIOLATED, bits);
    unsigned char* at = oer_sized_storage(frame, size, bits);
    if (octets == 0) {
        if (size > 0)
            at[0] = 0;
        oer_trace_length(world, 0);
        if (oer_tracing(world))
            trace_fmt_hex(world, nullptr, 0);
        return;
    }
    oer_get_bytes(frame, at, stored);
    if ((world->decodingFlags & STRICT_ENCODING_DECODING_RULES) && (at[stored - 1] & ((1u << unused) - 1)))
        oer_raise(world, OER_MSG_PADDING_BITS);
    if (octets > stored)
        check_cut_octets(frame, octets - stored, bits);
    oer_trace_length(world, int64_t(stored));
    if (oer_tracing(world))
        trace_fmt_hex(world, at, uint32_t(stored));
    // Kind 1 keeps the bits in an integer whose most significant bit is the first bit.
    if (type->kind == K_BIT_STRING_WORD && size > 1) {
        uint64_t v = stored <= 4 ? unsigned_from_octets(at, uint32_t(stored)) << (8 * (size - stored)) : 0;
        std::memset(at, 0, size);
        store_uint_sized(world, at, size, v & (size >= 8 ? ~uint64_t(0) : ((uint64_t(1) << (8 * size)) - 1)),
                         OER_MSG_SIZE_TOO_LONG);
    }
}

void oer_dec_bit_string(decode_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    const VyrMemoryManager* mm = world->memoryManager;
    bool named = type->first_index != 0;
    bool inline_form = type->kind == K_BIT_STRING_INLINE;
    bool canonical = oer_canonical(world);
    uint64_t bound = UNLIMITED;
    uint64_t bits, octets, lower = 0;
    uint32_t unused = 0;
    bool fixed = fixed_size(type);
    if (fixed) {
        bound = bound_of(type);
        bits = bound;
        octets = (bits + 7) / 8;
        unused = uint32_t(octets * 8 - bits);
        oer_pos_unused_bits(world, unused, true);
    } else {
        const uint16_t bounded = TF_UPPER_BOUND | TF_CONSTRAINT_RUN;
        if ((type->type_flags & bounded) == bounded && !oer_size_extensible(world, type) &&
            (!(world->operationFlags & CONSTRAIN) || (inline_form && !(type->type_flags & TF_POINTER))))
            bound = type->upper_bound;
        lower = lower_size_bound(world, type);
        bits = bit_string_header(frame, &octets, &unused);
        if (named && canonical && (bits < lower || bits > bound))
            oer_raise_unsigned(world, OER_MSG_SIZE_VIOLATED, bits);
    }
    uint64_t kept = bits;           // the bits of the value
    uint64_t stored = octets;       // the octets read into it
    if (bits > bound) {
        if (!named)
            oer_raise_unsigned(world, OER_MSG_SIZE_VIOLATED, bits);
        kept = bound;
        stored = (bound + 7) / 8;
        unused = uint32_t(stored * 8 - bound);
    }
    uint64_t extension = 0;         // zero octets that extend the value to its lower bound
    if (named && lower > kept) {
        extension = (lower + 7) / 8 - stored;
        kept = lower;
    }
    unsigned char* data = nullptr;
    if (type->kind == K_BIT_STRING_POINTER) {
        bool top_level = !frame->block;
        unsigned char* record = oer_fixed_storage(frame);
        store_uint_sized(world, record, type->aux_word, kept, OER_MSG_SIZE_TOO_LONG);
        if (stored + extension > 0) {
            void* block = oer_get_octets_block(frame, stored, 0, uint32_t(extension), top_level);
            data = static_cast<unsigned char*>(mm->mm_block_address(world, block));
            store_pointer(record + type->optional_count, data);
        }
    } else {
        unsigned char* record = oer_read_sized(frame, type->optional_count, stored, uint32_t(extension), bits);
        store_uint_sized(world, record, type->aux_word, kept, OER_MSG_SIZE_TOO_LONG);
        data = record + type->optional_count;
    }
    if (stored > 0) {
        if ((world->decodingFlags & STRICT_ENCODING_DECODING_RULES) && (data[stored - 1] & ((1u << unused) - 1)))
            oer_raise_unsigned(world, OER_MSG_SIZE_VIOLATED, bits);
        // Canonical OER drops the trailing 0 bits of a named-bit value down to its lower bound.
        if (named && canonical && !fixed && bits > lower && !(data[(bits - 1) / 8] & (0x80u >> ((bits - 1) % 8))))
            oer_raise(world, OER_MSG_MISENCODED);
    }
    if (octets > stored)
        check_cut_octets(frame, octets - stored, bits);
    oer_trace_length(world, int64_t(kept));
    if (oer_tracing(world))
        trace_fmt_hex(world, data, uint32_t(stored + extension));
}

void oer_dec_octet_string(decode_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    bool inline_form = type->kind == K_OCTET_STRING_INLINE;
    uint64_t length = bound_of(type);
    if (!fixed_size(type)) {
        uint64_t bound = UNLIMITED;
        if ((type->type_flags & TF_UPPER_BOUND) &&
            ((inline_form && !(type->type_flags & TF_POINTER)) || oer_bound_enforced(world, type)))
            bound = type->upper_bound;
        length = oer_get_length(frame);
        if (length > bound)
            oer_raise_unsigned(world, OER_MSG_SIZE_VIOLATED, length);
    }
    const unsigned char* data = nullptr;
    if (inline_form) {
        unsigned char* record = oer_read_sized(frame, type->optional_count, length, 0, length);
        store_uint_sized(world, record, type->aux_word, length, OER_MSG_SIZE_TOO_LONG);
        data = record + type->optional_count;
    } else {
        bool top_level = !frame->block;
        unsigned char* record = oer_fixed_storage(frame);
        store_uint_sized(world, record, type->aux_word, length, OER_MSG_SIZE_TOO_LONG);
        if (length > 0) {
            void* block = oer_get_octets_block(frame, length, 0, 0, top_level);
            data = static_cast<const unsigned char*>(world->memoryManager->mm_block_address(world, block));
            store_pointer(record + type->optional_count, data);
        }
    }
    oer_trace_length(world, int64_t(length));
    if (oer_tracing(world))
        trace_fmt_hex(world, data, uint32_t(length));
}

void oer_dec_fixed_octets(decode_frame* frame) {
    const ct_type_entry* type = frame->type;
    uint64_t n = bound_of(type);
    if (n > type->c_size)
        oer_raise(frame->world, OER_MSG_TABLE_CORRUPT);
    unsigned char* at = oer_read_sized(frame, 0, n, uint32_t(std::max<uint64_t>(type->c_size, 1) - n), n);
    oer_trace_length(frame->world, int64_t(n));
    if (oer_tracing(frame->world))
        trace_fmt_hex(frame->world, at, uint32_t(n));
}
