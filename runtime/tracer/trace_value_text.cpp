// Value texts of traced fields: the decoded value as ASN.1 value notation (numbers or the
// identifiers of named numbers and enumerators, TRUE and FALSE, NULL, 'H strings), cut to the
// world's content limit (chopLength, 0 = none) with "...".
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/core/diagnostics.h"
#include "runtime/notation/value_printer.h"
#include "runtime/tracer/trace_ops.h"
#include "runtime/tracer/trace_string_ops.h"

namespace {

// An owned copy of `text` in a memory-manager block.
char* owned_text(VyrGlobal* world, const std::string& text) {
    char* out = static_cast<char*>(per_trace_alloc(world, uint32_t(text.size() + 1)));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

} // namespace

const char* trace_number_name(VyrGlobal* world, const ct_type_entry* type, int64_t value) {
    const control_table* table = world->controlTable;
    if (!table || !(table->flags & CT_NAMES_PRESENT)) return nullptr;
    return named_number_name(world, type, value);
}

const char* trace_text_limit(VyrGlobal* world, TraceRecord* record, const char* text, bool quoted) {
    size_t n = std::strlen(text);
    size_t limit = world->chopLength;
    if ((limit == 0 || n <= limit) && !quoted) return text;
    std::string out = quoted ? "\"" : "";
    if (limit == 0 || n <= limit) {
        out += text;
    } else {
        out.append(text, limit);
        out += "...";
    }
    if (quoted) out += "\"";
    if (record) record->value_text_owned = 1;
    return owned_text(world, out);
}

char* trace_hex_text(VyrGlobal* world, const unsigned char* octets, uint32_t length) {
    size_t limit = world->chopLength;
    uint32_t shown = length;
    if (limit != 0 && 2 * size_t(length) > limit) shown = uint32_t(limit / 2);
    std::string out = "'";
    char hex[3];
    for (uint32_t i = 0; i < shown; ++i) {
        std::snprintf(hex, sizeof hex, "%02X", octets[i]);
        out += hex;
    }
    out += shown < length ? " ...'H" : "'H";
    return owned_text(world, out);
}

void trace_set_value_text(VyrGlobal* world, TraceRecord* record, uint8_t value_kind, uint8_t group,
                          const void* value, const ct_type_entry* type) {
    if (!record || record->value_text) return;
    record->bits_per_group = group;
    record->value_text_owned = 1;
    const char* text = nullptr;
    switch (type->kind) {
    case K_INTEGER:
    case K_ENUMERATED:
    case K_INTEGER_UNSIGNED:
    case K_ENUMERATED_UNSIGNED: {
        uint64_t v = 0;
        std::memcpy(&v, value, sizeof v);
        bool is_unsigned = type->kind == K_INTEGER_UNSIGNED || type->kind == K_ENUMERATED_UNSIGNED;
        if (const char* name = trace_number_name(world, type, int64_t(v))) {
            record->value_text_owned = 0;
            text = name;
        } else {
            char digits[24];
            if (is_unsigned || value_kind == TV_UNSIGNED)
                std::snprintf(digits, sizeof digits, "%" PRIu64, v);
            else
                std::snprintf(digits, sizeof digits, "%" PRId64, int64_t(v));
            text = owned_text(world, digits);
        }
        const char* cut = trace_text_limit(world, record, text, false);
        if (cut != text && record->value_text_owned && text != cut) {
            // the cut copy replaces an owned text
            if (!trace_number_name(world, type, int64_t(v))) per_trace_free(world, const_cast<char*>(text));
        }
        record->value_text = cut;
        return;
    }
    case K_CHOICE: {
        // the alternative's number, or the index of an unknown extension
        uint64_t v = 0;
        std::memcpy(&v, value, sizeof v);
        char digits[24];
        std::snprintf(digits, sizeof digits, "%" PRIu64, v);
        record->value_text = owned_text(world, digits);
        return;
    }
    case K_BOOLEAN:
        record->value_text_owned = 0;
        record->value_text = *static_cast<const unsigned char*>(value) ? "TRUE" : "FALSE";
        return;
    case K_NULL:
        record->value_text_owned = 0;
        record->value_text = "NULL";
        return;
    case K_HUGE_INTEGER:
    case K_OCTET_STRING_POINTER:
    case K_OCTET_STRING_INLINE: {
        auto* octets = static_cast<const trace_octets_value*>(value);
        record->value_text = trace_hex_text(world, octets->data, octets->length);
        return;
    }
    default:
        if (trace_string_kind(type->kind)) {
            record->value_text = trace_string_value_text(world, record, value, type);
            return;
        }
        // The walkers of REAL, the time kinds and open types give their records their own
        // value texts; the other kinds have none.
        record->value_text_owned = 0;
        record->value_text = nullptr;
        return;
    }
}
