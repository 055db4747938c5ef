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
    bool wide = wide_kind(kind);
    if (wide && type->kind_datum == TAG_UTF8) {
        trace_utf8_units(world, type);
        return;
    }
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

    auto check = [&](uint64_t total) { per_dec_octets_size_check(world, type, extensible, bit, total); };
    per_octet_buffer octets;
    uint64_t total = per_trace_sized(world, plan, check, [&](uint64_t first, uint64_t count, int align) {
        octets.resize((first + count) * unit, 0);
        if (wide)
            per_trace_string_chars(world, type, octets.data() + first * unit, count * unit, align,
                                   full_width);
        else
            per_trace_octets(world, octets.data() + first, count, align, 1, RUN_CONTENTS);
    });
    total = per_dec_store_octets(world, type, plan, bit, full_width, octets, total);
    uint64_t size = total * unit;
    finish_record(world, type, TV_OCTETS, uint8_t(b), size, octets.data());
    if (extensible) check_extension_bit(world, type, total, bit);
}

// ---- Character strings of 8-bit characters -----------------------------------------------

void per_trace_char_string(VyrGlobal* world, const ct_type_entry* type) {
    uint32_t tag = type->kind_datum;
    uint16_t flags = type->type_flags;
    bool known = per_known_multiplier(world, type);
    per_size_plan plan;
    if (known) per_size_bounds(world, type, &plan.lb, &plan.ub);
    bool extensible = known && per_size_extensible(world, type);
    int bit = extensible ? extension_bit(world, &plan) : 0;
    bool full_width = bit == 1 && (per_compat_flags(world) & PER_COMPAT_OUTSIDE_ROOT_FULL_WIDTH);
    uint32_t b = full_width ? 8 : per_string_char_bits(world, type);
    char_alignment(&plan, b);

    auto check = [&](uint64_t total) { per_dec_chars_size_check(world, type, extensible, bit, total); };
    per_octet_buffer text;
    uint64_t total = per_trace_sized(
        world, plan, check,
        [&](uint64_t first, uint64_t count, int align) {
            text.resize(first + count);
            per_trace_string_chars(world, type, text.data() + first, count, align, full_width);
        },
        time_tag(tag));
    per_dec_store_chars(world, type, plan, bit, text, total);
    finish_record(world, type, TV_TEXT, uint8_t(b), total, text.data());
    if (extensible && strict(world) && (flags & TF_BOUND_ENTRY)) {
        bool inside = per_visible_constraint(world, type, total) != 0;
        if (inside == (bit == 1)) raise_number(world, ROW_SIZE, total);
    }
}
