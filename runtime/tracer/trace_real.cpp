// The REAL walker of the encoding-details tracer: the length determinant and the contents
// octets of X.690 8.5 in their canonical restrictions, read with named runs (the first octet,
// the exponent length, the exponent, the mantissa, the characters of a decimal form), stored in
// the value's representation (a float or double, a decimal text, or the mixed record) and
// given a value text.
#include <cstring>
#include <vector>

#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/codecs/per/real_per.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/number_text.h"
#include "runtime/core/real_text.h"
#include "runtime/core/real_values.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/tracer/trace_ops.h"
#include "runtime/tracer/trace_walkers.h"

namespace {

enum : uint8_t {
    RUN_REAL_FORM = 9,
    RUN_EXPONENT_LENGTH = 10,
    RUN_EXPONENT = 11,
    RUN_MANTISSA = 12,
};

// What the contents octets gave.
struct real_contents {
    enum { ZERO, SPECIAL, BINARY, DECIMAL } form = ZERO;
    int32_t special = 0;            // 64-67 for SPECIAL
    double value = 0;               // BINARY; DECIMAL when a double was asked for
    std::vector<char> text;         // DECIMAL: the characters as encoded, NUL-terminated
};

TraceRecord* current(const VyrGlobal* world) { return trace_state(world)->current; }

// Binary contents after the first octet: `count` octets of exponent length, exponent and
// mantissa.
double read_binary(VyrGlobal* world, uint32_t first, uint32_t count) {
    if (first & 0x3C) raise_error(world, MSG_MISENCODED, nullptr);
    uint32_t at = 0;
    uint32_t exponent_length = (first & 0x03) + 1;
    if ((first & 0x03) == 3) {
        if (count == 0) raise_error(world, MSG_MISENCODED, nullptr);
        exponent_length = per_trace_octet(world, 1, 1, RUN_EXPONENT_LENGTH);
        at = 1;
        if (exponent_length == 0) raise_error(world, MSG_MISENCODED, nullptr);
        if (exponent_length > 4) {
            int64_t length = exponent_length;
            raise_error(world, MSG_EXPONENT_TOO_LONG, &length);
        }
    }
    uint32_t remaining = count - at;
    if (exponent_length >= remaining) raise_error(world, MSG_MISENCODED, nullptr);
    unsigned char exponent[4];
    per_trace_octets(world, exponent, exponent_length, 1, 1, RUN_EXPONENT);
    std::vector<unsigned char> mantissa(remaining - exponent_length);
    per_trace_octets(world, mantissa.data(), mantissa.size(), 1, 1, RUN_MANTISSA);
    return per_real_binary_value(world, first, exponent, exponent_length, mantissa.data(), uint32_t(mantissa.size()));
}

// Decimal contents of `count` characters in form `form` (1-3), one octet at a time.
void read_decimal(VyrGlobal* world, int32_t form, uint32_t count, real_contents& out, bool want_value) {
    per_real_decimal_scan scan;
    out.text.assign(size_t(count) + 1, '\0');
    bool valid = true;
    for (uint32_t i = 0; i < count && valid; ++i) {
        char c = char(per_trace_octet(world, 1, 1, RUN_CONTENTS));
        out.text[i] = c;
        valid = scan.feed(c);
    }
    scan.finish(world, form, want_value ? &out.value : nullptr);
}

// The length determinant and the contents octets.
real_contents read_contents(VyrGlobal* world, bool want_value) {
    real_contents out;
    uint32_t length = 0;
    uint16_t flags = 0;
    per_trace_length(world, &length, 1, 0, &flags);
    // No canonical REAL needs 16K octets: a fragmented length is not a REAL of this decoder.
    if (!(flags & TRACE_LENGTH_COMPLETE)) raise_error(world, MSG_MISENCODED, nullptr);
    if (length == 0) return out;
    uint32_t first = per_trace_octet(world, 1, 1, RUN_REAL_FORM);
    uint32_t rest = length - 1;
    if (rest == 0) {
        if (first < REAL_PLUS_INFINITY || first > REAL_MINUS_ZERO) raise_error(world, MSG_MISENCODED, nullptr);
        out.form = real_contents::SPECIAL;
        out.special = int32_t(first);
        return out;
    }
    if (first & 0x80) {
        out.form = real_contents::BINARY;
        out.value = read_binary(world, first, rest);
        return out;
    }
    if (first >= 1 && first <= 3) {
        out.form = real_contents::DECIMAL;
        read_decimal(world, int32_t(first), rest, out, want_value);
        return out;
    }
    raise_error(world, first == 0x40 || first == 0x41 ? int32_t(MSG_MISENCODED) : int32_t(MSG_RESERVED_REAL_ENCODING),
                nullptr);
}

// An owned copy of a text as the record's value text, when it has none.
void own_value_text(VyrGlobal* world, TraceRecord* record, const char* text) {
    if (!record || record->value_text || !text) return;
    size_t n = std::strlen(text);
    char* copy = static_cast<char*>(per_trace_alloc(world, uint32_t(n + 1)));
    std::memcpy(copy, text, n + 1);
    record->value_text = copy;
    record->value_text_owned = 1;
    record->bits_per_group = 8;
}

// The value text of a stored binary value, through the run-time's REAL text function.
void binary_value_text(VyrGlobal* world, TraceRecord* record, const void* field, uint32_t size) {
    if (!record || record->value_text) return;
    ct_type_entry binary{};
    binary.kind = K_REAL;
    binary.c_size = uint16_t(size);
    binary.aux_word = uint16_t(size);
    char* text = real_display_text(world, &binary, field);
    if (!text) return;
    record->value_text = text;
    record->value_text_owned = 1;
    record->bits_per_group = 8;
}

// A decoded text into a value block of the memory manager.
char* value_text_block(VyrGlobal* world, const char* text) {
    size_t n = std::strlen(text);
    auto* block = static_cast<char*>(world->memoryManager->mm_alloc_value(world, uint32_t(n + 1), 0));
    if (!block) {
        int64_t requested = int64_t(n + 1);
        raise_error(world, MSG_OUT_OF_MEMORY, &requested);
    }
    std::memcpy(block, text, n + 1);
    return block;
}

unsigned char* value_address(VyrGlobal* world) {
    unsigned char* p = per_value_address(world);
    if (!p) raise_error(world, MSG_NULL_IN_INPUT, nullptr);
    return p;
}

// Kind 7: a float or a double.
void trace_real_binary(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* field = value_address(world);
    uint32_t size = real_binary_width(type);
    real_contents c = read_contents(world, true);
    TraceRecord* record = current(world);
    if (c.form == real_contents::SPECIAL) {
        real_set_special(field, size, c.special);
        if (record && !record->value_text) {
            record->value_text = real_special_name(c.special, true);
            record->value_text_owned = 0;
        }
        return;
    }
    per_real_store_local(world, field, size, c.form == real_contents::ZERO ? 0.0 : c.value);
    binary_value_text(world, record, field, size);
}

// Kind 59: the decimal text (a binary value written with "%lg").
void trace_real_decimal(VyrGlobal* world, const ct_type_entry*) {
    unsigned char* slot = value_address(world);
    real_contents c = read_contents(world, false);
    char formatted[24];
    const char* text = "0";
    if (c.form == real_contents::SPECIAL) {
        text = real_special_name(c.special, true);
    } else if (c.form == real_contents::BINARY) {
        c_format_general(formatted, sizeof formatted, c.value, 6);
        text = formatted;
    } else if (c.form == real_contents::DECIMAL) {
        text = c.text.data();
    }
    store_pointer(slot, value_text_block(world, text));
    own_value_text(world, current(world), text);
}

// Kind 60: the selector, then a text (decimal forms and special values) or a double.
void trace_real_mixed(VyrGlobal* world, const ct_type_entry* type) {
    unsigned char* record_base = value_address(world);
    unsigned char* data = record_base + type->optional_count;
    real_contents c = read_contents(world, false);
    TraceRecord* record = current(world);
    if (c.form == real_contents::SPECIAL || c.form == real_contents::DECIMAL) {
        const char* text = c.form == real_contents::SPECIAL ? real_special_name(c.special, true) : c.text.data();
        store_uint_sized(world, record_base, type->aux_word, 1, MSG_INVALID_MIXED_REAL);
        store_pointer(data, value_text_block(world, text));
        own_value_text(world, record, text);
        return;
    }
    store_uint_sized(world, record_base, type->aux_word, 0, MSG_INVALID_MIXED_REAL);
    double v = c.form == real_contents::ZERO ? 0.0 : c.value;
    std::memcpy(data, &v, sizeof v);
    binary_value_text(world, record, data, 8);
}

} // namespace

void per_trace_real(VyrGlobal* world, const ct_type_entry* type) {
    if (!world->inner || !world->inner->realDisplayText) raise_error(world, MSG_REAL_NOT_LINKED, nullptr);
    switch (type->kind) {
    case K_REAL: trace_real_binary(world, type); break;
    case K_REAL_DECIMAL: trace_real_decimal(world, type); break;
    default: trace_real_mixed(world, type); break;
    }
    trace_print_record(world, current(world));
}
