// The octet-string and character-string walkers of the encoding-details tracer. The octet-
// string walker explains the kinds whose contents are a counted run of octets or of fixed-
// width characters (OCTET STRING 20, 21, 68; BMPString 53 and UniversalString 54; OBJECT
// IDENTIFIER and RELATIVE-OID held encoded, 63 and 74; the huge INTEGER without a PER-visible
// range, 62); the character-string walker the restricted character strings held as 8-bit
// characters (kinds 22 to 25). Both read the extension bit of an extensible size, then the
// contents in one of the forms of X.691 (nothing for SIZE(0), the units alone for a fixed
// size below 64K, else length determinants with 16K fragments), store the value exactly as
// the PER decoder does, set the value text and print the record (unless a contents
// constraint prints it).
//
// Storage sized by the bound or by the C size is never written past: a longer value gives row
// 27 whatever CONSTRAIN or the PER option word say, and every value is gathered in a buffer
// of its own before it is copied into a block of its final size.
#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/huge_integer.h"
#include "runtime/core/oid_iri.h"
#include "runtime/core/presence_mask.h"
#include "runtime/core/table_access.h"
#include "runtime/core/useful_time.h"
#include "runtime/tracer/trace_string_ops.h"

namespace {

enum : int32_t {
    ROW_SIZE = 27,
    ROW_OID_TOO_LONG = 44,
    ROW_NULL_VALUE = 71,
    ROW_NEEDLESSLY_LONG = 95,
    ROW_COUNT_TOO_LONG = 99,
    ROW_TOO_MANY_SUBIDS = 129,
    ROW_BAD_UTF8 = 135,
    ROW_HUGE_TOO_LONG = 148,
    ROW_MISGROUPED = 255,
    ROW_TIME_FRAGMENTS = 259,
};

enum : uint32_t {
    TAG_UTF8 = 12,
    TAG_UTC = 23,
    TAG_GENERALIZED = 24,
    TAG_OID_IRI = 35,
    TAG_RELATIVE_OID_IRI = 36,
};

constexpr uint64_t LARGE_BOUND = 65536;
constexpr uint32_t OID_MAX_OCTETS = 225;
constexpr uint32_t HUGE_MAX_OCTETS = 4096;

bool strict(const VyrGlobal* world) {
    return (world->decodingFlags & STRICT_ENCODING_DECODING_RULES) != 0;
}
bool unchecked(const VyrGlobal* world) {
    return (world->operationFlags & CONSTRAIN) != 0;
}
bool relaxed(const VyrGlobal* world) {
    return (world->internalFlags & IF_RELAXED) != 0;
}
bool exact_blocks(const VyrGlobal* world) {
    return (per_compat_flags(world) & PER_COMPAT_EXACT_BLOCKS) != 0;
}

bool time_tag(uint32_t tag) {
    return tag == TAG_UTC || tag == TAG_GENERALIZED;
}
bool octet_tag(uint32_t tag) {
    switch (tag) {
    case 7:
    case TAG_UTF8:
    case 20:
    case 21:
    case 25:
    case 27:
    case TAG_OID_IRI:
    case TAG_RELATIVE_OID_IRI:
        return true;
    default:
        return false;
    }
}
bool wide_kind(uint32_t kind) {
    return kind == K_BMP_STRING || kind == K_UNIVERSAL_STRING;
}
uint32_t unit_of(uint32_t kind) {
    return kind == K_BMP_STRING ? 2 : (kind == K_UNIVERSAL_STRING ? 4 : 1);
}
bool encoded_oid(uint32_t kind) {
    return kind == K_OID_ENCODED || kind == K_RELATIVE_OID_ENCODED;
}
bool inline_oid(const ct_type_entry* type) {
    return encoded_oid(type->kind) && type->upper_bound != 0xFFFFFFFFu;
}
bool inline_octets(const ct_type_entry* type) {
    return type->kind == K_OCTET_STRING_INLINE || type->kind == K_OCTET_STRING_ARRAY || inline_oid(type);
}
uint64_t room_after(const ct_type_entry* type, uint32_t offset) {
    return type->c_size > offset ? type->c_size - offset : 0;
}

[[noreturn]] void raise_number(VyrGlobal* world, int32_t row, uint64_t number) {
    int64_t n = int64_t(std::min<uint64_t>(number, INT64_MAX));
    raise_error(world, row, &n);
}

TraceRecord* current(const VyrGlobal* world) {
    return trace_state(world)->current;
}

unsigned char* value_or_raise(VyrGlobal* world) {
    unsigned char* p = per_value_address(world);
    if (!p) raise_error(world, ROW_NULL_VALUE, nullptr);
    return p;
}

// The extension bit of an extensible size; a 1 drops the bounds.
int extension_bit(VyrGlobal* world, per_size_plan* plan) {
    int bit = per_trace_bit(world, 0, 0, RUN_EXTENSION_RANGE);
    if (bit) {
        plan->lb = 0;
        plan->ub = PER_NO_UPPER_BOUND;
    }
    return bit;
}

// Under STRICT_ENCODING_DECODING_RULES: an extension bit that contradicts the root test of
// the decoded size raises row 27.
void check_extension_bit(VyrGlobal* world, const ct_type_entry* type, uint64_t total, int bit) {
    if (!strict(world) || !(type->type_flags & TF_BOUND_ENTRY)) return;
    bool inside = per_visible_constraint(world, type, total) != 0;
    if (inside == (bit == 1)) raise_number(world, ROW_SIZE, total);
}

// The wide strings' alignment: none for a fixed size of at most 16 bits (X.691 30.5.6), none
// after a length when ub and ub x b are below 16 (30.5.7).
void char_alignment(per_size_plan* plan, uint32_t b) {
    plan->fixed_align = plan->ub * b > 16 ? 1 : 0;
    plan->length_align = plan->ub < 16 && plan->ub * b < 16 ? 0 : 1;
}

// Sets the record's value text and prints it, unless a contents constraint prints it.
void finish_record(VyrGlobal* world, const ct_type_entry* type, uint8_t value_kind, uint8_t group,
                   uint64_t length, const unsigned char* data) {
    TraceRecord* record = current(world);
    record->kind = TR_FIELD;
    trace_octets_value value{uint32_t(std::min<uint64_t>(length, UINT32_MAX)), data};
    trace_set_value_text(world, record, value_kind, group, &value, type);
    if (!trace_state(world)->containing_mode) trace_print_record(world, record);
}

// UTF8String values held in 16- or 32-bit units (kinds 53, 54 with universal tag 12): octets
// behind an unconstrained length, decoded character by character.
void trace_utf8_units(VyrGlobal* world, const ct_type_entry* type) {
    uint32_t unit = unit_of(type->kind);
    std::vector<unsigned char> octets;
    per_size_plan plan;
    per_trace_sized(
        world, plan, [](uint64_t) {},
        [&](uint64_t first, uint64_t count, int align) {
            octets.resize(first + count);
            per_trace_octets(world, octets.data() + first, count, align, 1, RUN_CONTENTS);
        });
    std::vector<unsigned char> units;
    uint64_t count = 0;
    for (size_t at = 0; at < octets.size();) {
        units.resize((count + 1) * unit);
        uint32_t length = 0;
        if (!rt_utf8_decode_char(world, units.data() + count * unit, octets.data() + at, octets.size() - at,
                                 unit, &length) ||
            length == 0)
            raise_error(world, ROW_BAD_UTF8, nullptr);
        at += length;
        ++count;
    }
    if ((type->type_flags & TF_UPPER_BOUND) && count > type->upper_bound)
        raise_number(world, ROW_SIZE, count);
    unsigned char* record = value_or_raise(world);
    void* block = nullptr;
    if (count > 0) {
        unsigned char* place = per_dec_get_block(world, nullptr, &block, uint32_t(count * unit), true, true);
        std::memcpy(place, units.data(), count * unit);
    }
    store_pointer(record + type->optional_count, block);
    store_uint_sized(world, record, type->aux_word, count, ROW_COUNT_TOO_LONG);
    finish_record(world, type, TV_OCTETS, 8, count * unit, units.data());
}

} // namespace

// ---- Shared readers ------------------------------------------------------------------------

void per_trace_measured(VyrGlobal* world, uint8_t run_kind, const std::function<void()>& read) {
    uint64_t before = per_trace_input_bit(world);
    read();
    uint64_t after = per_trace_input_bit(world);
    if (after > before) trace_add_bits(world, current(world), after - before, run_kind);
    per_trace_input_append(world);
}

uint64_t per_trace_sized(VyrGlobal* world, const per_size_plan& plan, const per_total_check& check,
                         const per_unit_reader& get, bool single_fragment) {
    if (plan.ub == 0) return 0;
    if (plan.lb == plan.ub && plan.ub < LARGE_BOUND) {
        check(plan.lb);
        get(0, plan.lb, plan.fixed_align);
        return plan.lb;
    }
    uint64_t upper = plan.ub >= PER_NO_UPPER_BOUND ? UINT64_MAX : plan.ub;
    uint64_t total = 0;
    bool after_fragment = false;
    uint32_t previous = 0;
    for (;;) {
        uint32_t count = 0;
        uint16_t flags = 0;
        per_trace_length(world, &count, plan.lb, upper, &flags);
        bool is_fragment = (flags & TRACE_LENGTH_COMPLETE) == 0;
        if (is_fragment && strict(world)) {
            if (single_fragment) raise_error(world, ROW_TIME_FRAGMENTS, nullptr);
            if (after_fragment && previous < LARGE_BOUND) raise_error(world, ROW_MISGROUPED, nullptr);
        }
        total += count;
        check(total);
        get(total - count, count, plan.length_align);
        if (!is_fragment) break;
        after_fragment = true;
        previous = count;
    }
    return total;
}

void per_trace_string_chars(VyrGlobal* world, const ct_type_entry* type, unsigned char* destination,
                            uint64_t count, int align, bool full_width) {
    if (count == 0) return;
    uint32_t tag = type->kind_datum;
    bool wide = wide_kind(type->kind);
    // The forms that travel as the octets they are always start on an octet (X.691 30.6).
    bool octets = (!wide && (octet_tag(tag) ||
                             (time_tag(tag) && (per_compat_flags(world) & PER_COMPAT_TIME_OCTETS)))) ||
                  full_width;
    per_trace_align(world, octets ? 1 : align);
    per_trace_measured(world, RUN_CONTENTS,
                       [&] { per_dec_alphabet_chars(world, type, destination, count, 0, full_width); });
}

// ---- Octet strings ---------------------------------------------------------------------------

void per_trace_octet_string(VyrGlobal* world, const ct_type_entry* type) {
    uint32_t kind = type->kind;
    uint16_t flags = type->type_flags;
    bool wide = wide_kind(kind);
    if (wide && type->kind_datum == TAG_UTF8) {
        trace_utf8_units(world, type);
        return;
    }
    bool pointer = (flags & TF_POINTER) != 0;
    bool bounded = (flags & TF_UPPER_BOUND) != 0;
    uint32_t unit = unit_of(kind);
    per_size_plan plan;
    per_size_bounds(world, type, &plan.lb, &plan.ub);
    if (kind == K_OCTET_STRING_ARRAY) plan.lb = plan.ub = type->upper_bound;
    bool extensible = kind != K_OCTET_STRING_ARRAY && per_size_extensible(world, type);
    int bit = extensible ? extension_bit(world, &plan) : 0;
    bool full_width = bit == 1 && (per_compat_flags(world) & PER_COMPAT_OUTSIDE_ROOT_FULL_WIDTH);
    uint32_t b = 8;
    if (wide) {
        b = full_width ? 8 * unit : per_string_char_bits(world, type);
        char_alignment(&plan, b);
    } else {
        plan.fixed_align = plan.ub > 2 ? 1 : 0;
    }

    bool in_place = inline_octets(type) && !pointer;
    uint64_t room = in_place ? room_after(type, type->optional_count) : UINT64_MAX;
    bool whole_new_block = (kind == K_OCTET_STRING_INLINE || inline_oid(type)) && pointer;
    auto check = [&](uint64_t total) {
        // Blocks kept outside the value take 225 octets at most, tested before the bound.
        if (encoded_oid(kind) && !inline_oid(type) && total > OID_MAX_OCTETS)
            raise_error(world, ROW_TOO_MANY_SUBIDS, nullptr);
        if (inline_oid(type) && total > std::min<uint64_t>(type->upper_bound, room))
            raise_number(world, ROW_OID_TOO_LONG, total);
        if (encoded_oid(kind) && total > OID_MAX_OCTETS) raise_error(world, ROW_TOO_MANY_SUBIDS, nullptr);
        if (total > room) raise_number(world, ROW_SIZE, total);
        if (kind == K_OCTET_STRING_ARRAY && total > type->upper_bound) raise_number(world, ROW_SIZE, total);
        if (!bounded || kind == K_HUGE_INTEGER || inline_oid(type) || total <= type->upper_bound) return;
        if (extensible && kind != K_OCTET_STRING_INLINE && !encoded_oid(kind) && bit == 1) return;
        if (whole_new_block && unchecked(world) && !exact_blocks(world)) return;
        raise_number(world, ROW_SIZE, total);
    };
    std::vector<unsigned char> octets;
    uint64_t total = per_trace_sized(world, plan, check, [&](uint64_t first, uint64_t count, int align) {
        octets.resize((first + count) * unit, 0);
        if (wide)
            per_trace_string_chars(world, type, octets.data() + first * unit, count * unit, align,
                                   full_width);
        else
            per_trace_octets(world, octets.data() + first, count, align, 1, RUN_CONTENTS);
    });
    if (bounded && kind != K_HUGE_INTEGER && total < plan.lb && bit == 0)
        raise_number(world, ROW_SIZE, total);
    if (kind == K_OCTET_STRING_ARRAY && total != type->upper_bound) raise_number(world, ROW_SIZE, total);
    if (kind == K_HUGE_INTEGER) {
        if (total < 1) raise_error(world, MSG_MISENCODED, nullptr);
        bool is_unsigned = type->upper_bound == 0;
        bool redundant = total > 1 && ((octets[0] == 0x00 && (is_unsigned || !(octets[1] & 0x80))) ||
                                       (!is_unsigned && octets[0] == 0xFF && (octets[1] & 0x80)));
        if (redundant) {
            if (!relaxed(world)) raise_error(world, ROW_NEEDLESSLY_LONG, nullptr);
            total = hugeint_trim(octets.data(), uint32_t(total), is_unsigned ? 1 : 0);
        }
        if (total > HUGE_MAX_OCTETS) raise_number(world, ROW_HUGE_TOO_LONG, total);
    }
    if (encoded_oid(kind) && total == 0 && !relaxed(world)) raise_error(world, MSG_MISENCODED, nullptr);
    if (wide && (type->first_index == 0 || full_width))
        for (uint64_t i = 0; i < total; ++i)
            be_bytes_to_native(world, octets.data() + i * unit, unit);

    uint64_t size = total * unit;
    unsigned char* record;
    if (in_place || kind == K_OCTET_STRING_ARRAY || whole_new_block) {
        if (in_place) {
            record = value_or_raise(world);
        } else {
            uint64_t block =
                std::max<uint64_t>(type->c_size, type->optional_count + std::max<uint64_t>(size, 1));
            if (kind != K_OCTET_STRING_ARRAY && plan.ub != PER_NO_UPPER_BOUND && !unchecked(world) &&
                !exact_blocks(world))
                block = std::max<uint64_t>(block, type->optional_count + plan.ub);
            record = per_dec_get_block(world, nullptr, nullptr, uint32_t(block), true, false);
        }
        if (size) std::memcpy(record + type->optional_count, octets.data(), size);
    } else {
        record = value_or_raise(world);
        void* block = nullptr;
        unsigned char* place = nullptr;
        if (size > 0) {
            place = per_dec_get_block(world, nullptr, &block, uint32_t(size), true, true);
            std::memcpy(place, octets.data(), size);
        }
        store_pointer(record + type->optional_count, block);
    }
    if (kind != K_OCTET_STRING_ARRAY)
        store_uint_sized(world, record, type->aux_word, total, ROW_COUNT_TOO_LONG);
    finish_record(world, type, TV_OCTETS, uint8_t(b), size, octets.data());
    if (extensible) check_extension_bit(world, type, total, bit);
}

// ---- Character strings of 8-bit characters -----------------------------------------------

void per_trace_char_string(VyrGlobal* world, const ct_type_entry* type) {
    uint32_t kind = type->kind;
    uint32_t tag = type->kind_datum;
    uint16_t flags = type->type_flags;
    bool pointer = (flags & TF_POINTER) != 0;
    bool bounded = (flags & TF_UPPER_BOUND) != 0;
    bool known = per_known_multiplier(world, type);
    per_size_plan plan;
    if (known) per_size_bounds(world, type, &plan.lb, &plan.ub);
    bool extensible = known && per_size_extensible(world, type);
    int bit = extensible ? extension_bit(world, &plan) : 0;
    bool full_width = bit == 1 && (per_compat_flags(world) & PER_COMPAT_OUTSIDE_ROOT_FULL_WIDTH);
    uint32_t b = full_width ? 8 : per_string_char_bits(world, type);
    char_alignment(&plan, b);

    bool iri = tag == TAG_OID_IRI || tag == TAG_RELATIVE_OID_IRI;
    bool in_place = kind != K_CHAR_STRING_POINTER && !pointer && (bounded || kind != K_CHAR_STRING_INLINE);
    bool open_ended =
        !iri && extensible && (kind == K_CHAR_STRING_POINTER || (kind == K_CHAR_STRING_NULLTERM && pointer));
    // Characters that the value itself can take (kind 24 keeps room for its NUL).
    uint64_t room = UINT64_MAX;
    if (in_place) {
        if (kind == K_CHAR_STRING_INLINE)
            room = room_after(type, type->optional_count);
        else
            room = type->c_size > 0 ? type->c_size - (kind == K_CHAR_STRING_NULLTERM ? 1 : 0) : 0;
    }
    auto check = [&](uint64_t total) {
        if (total > room) raise_number(world, ROW_SIZE, total);
        if (!bounded) return;
        uint64_t needed = total + (kind == K_CHAR_STRING_NULLTERM && in_place ? 1 : 0);
        if (needed <= type->upper_bound) return;
        if (open_ended && bit == 1) return;
        if (!in_place) {
            if (kind == K_CHAR_STRING_NULLTERM && time_tag(tag)) return;
            if (kind == K_CHAR_STRING_INLINE && unchecked(world) && !exact_blocks(world)) return;
        }
        raise_number(world, ROW_SIZE, total);
    };
    std::vector<unsigned char> text;
    uint64_t total = per_trace_sized(
        world, plan, check,
        [&](uint64_t first, uint64_t count, int align) {
            text.resize(first + count);
            per_trace_string_chars(world, type, text.data() + first, count, align, full_width);
        },
        time_tag(tag));
    if (bounded && total < plan.lb && bit == 0) raise_number(world, ROW_SIZE, total);
    if (!unchecked(world)) {
        if (tag == TAG_UTF8 && total > 0 && utf8_char_count(text.data(), total) == 0)
            raise_error(world, ROW_BAD_UTF8, nullptr);
        if (time_tag(tag))
            parse_utc_gen_time(world, reinterpret_cast<const char*>(text.data()), total,
                               tag == TAG_UTC ? 1 : 0);
        if (iri)
            oid_iri_check(world, reinterpret_cast<const char*>(text.data()), total,
                          tag == TAG_OID_IRI ? IRI_ABSOLUTE : IRI_RELATIVE);
    }

    switch (kind) {
    case K_CHAR_STRING_POINTER: {
        unsigned char* record = value_or_raise(world);
        void* block = nullptr;
        if (total > 0) {
            unsigned char* place = per_dec_get_block(world, nullptr, &block, uint32_t(total), true, true);
            std::memcpy(place, text.data(), total);
        }
        store_pointer(record + type->optional_count, block);
        store_uint_sized(world, record, type->aux_word, total, ROW_COUNT_TOO_LONG);
        break;
    }
    case K_CHAR_STRING_INLINE: {
        unsigned char* record;
        if (in_place) {
            record = value_or_raise(world);
        } else {
            uint64_t size = type->optional_count + std::max<uint64_t>(total, 1);
            if (plan.ub != PER_NO_UPPER_BOUND && !unchecked(world) && !exact_blocks(world))
                size = std::max<uint64_t>(size, type->optional_count + plan.ub);
            record = per_dec_get_block(world, nullptr, nullptr, uint32_t(size), true, false);
        }
        if (total) std::memcpy(record + type->optional_count, text.data(), total);
        store_uint_sized(world, record, type->aux_word, total, ROW_COUNT_TOO_LONG);
        break;
    }
    default: {
        // Kind 24 ends with a NUL; kind 22 fills its array of upper_bound characters with
        // blanks after the characters (and ends with a NUL where there is room).
        uint64_t width = total;
        if (kind == K_CHAR_STRING_PADDED && type->upper_bound != 0xFFFFFFFFu)
            width = std::max<uint64_t>(total, type->upper_bound);
        uint64_t capacity = width + 1;
        unsigned char* place;
        if (in_place) {
            place = value_or_raise(world);
            capacity = type->c_size;
            width = std::min<uint64_t>(width, capacity);
        } else {
            place = per_dec_get_block(world, nullptr, nullptr, uint32_t(capacity), true, false);
        }
        if (total) std::memcpy(place, text.data(), total);
        std::memset(place + total, ' ', width - total);
        if (width < capacity) place[width] = 0;
        break;
    }
    }
    finish_record(world, type, TV_TEXT, uint8_t(b), total, text.data());
    if (extensible && strict(world) && (flags & TF_BOUND_ENTRY)) {
        bool inside = per_visible_constraint(world, type, total) != 0;
        if (inside == (bit == 1)) raise_number(world, ROW_SIZE, total);
    }
}
