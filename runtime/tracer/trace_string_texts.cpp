// Value texts and type-information parts of the string-like kinds of the encoding-details
// tracer: 'B strings (or the names of the set bits) of BIT STRING, 'H strings of OCTET STRING
// and ANY, quoted character strings (the brace form of quoted runs and {group, plane, row,
// cell} quadruples for wide and UTF-8 strings with non-printable characters), the brace form
// of OBJECT IDENTIFIER arcs; and the size, permitted-alphabet, contents-constraint and DEFAULT
// parts of the type information. Every text is cut to the world's content limit.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/oid_text.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/values_match.h"
#include "runtime/notation/value_printer.h"
#include "runtime/tracer/trace_string_ops.h"
#include "runtime/values/value_representation.h"

namespace {

constexpr uint32_t TAG_UTF8 = 12;

char* owned(VyrGlobal* world, const std::string& text) {
    char* out = static_cast<char*>(per_trace_alloc(world, uint32_t(text.size() + 1)));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

bool bit_set(const unsigned char* bits, uint64_t i) {
    return (bits[i / 8] >> (7 - i % 8)) & 1;
}

// "'1010'B": a blank before bit 8, 16 ...; at most `limit` bits (0: all), " ..." when cut.
std::string bits_text(const unsigned char* bits, uint64_t count, size_t limit) {
    std::string out = "'";
    uint64_t shown = limit != 0 && count > limit ? limit : count;
    for (uint64_t i = 0; i < shown; ++i) {
        if (i && i % 8 == 0) out += ' ';
        out += bit_set(bits, i) ? '1' : '0';
    }
    out += shown < count ? " ...'B" : "'B";
    return out;
}

// "{ a, c }" when the table holds names and every set bit has one; else empty.
std::string named_bits_text(VyrGlobal* world, const ct_type_entry* type, const unsigned char* bits,
                            uint64_t count, size_t limit) {
    const control_table* table = world->controlTable;
    if (!table || !(table->flags & CT_NAMES_PRESENT) || count == 0) return "";
    if (!all_set_bits_named(world, type, bits, count)) return "";
    std::string out = "{ ";
    bool first = true;
    for (uint64_t i = 0; i < count; ++i) {
        if (!bit_set(bits, i)) continue;
        const char* name = named_number_name(world, type, int64_t(i));
        if (!name) return "";
        if (limit != 0 && out.size() + std::strlen(name) + 2 > limit) return out + "... }";
        if (!first) out += ", ";
        out += name;
        first = false;
    }
    if (first) return "";
    return out + " }";
}

bool printable(uint32_t c) {
    return c >= 0x20 && c <= 0x7E;
}

// The brace form of characters given as code points (Part of the value notation of
// character strings): quoted runs of printable characters and quadruples for the others.
std::string cells_text(const std::vector<uint32_t>& cells, size_t limit) {
    size_t unprintable = 0;
    for (uint32_t c : cells)
        unprintable += printable(c) ? 0 : 1;
    bool braces = (unprintable && unprintable < cells.size()) || unprintable > 1;
    std::string out = braces ? "{" : "";
    bool in_quote = false;
    bool any_item = false;
    for (uint32_t c : cells) {
        std::string item;
        if (printable(c)) {
            if (!in_quote) item = std::string(any_item ? ", " : "") + "\"";
            item += char(c);
        } else {
            char quad[64];
            std::snprintf(quad, sizeof quad, "{%u, %u, %u, %u}", c >> 24, (c >> 16) & 0xFF, (c >> 8) & 0xFF,
                          c & 0xFF);
            item = std::string(in_quote ? "\"" : "") + (any_item ? ", " : "") + quad;
        }
        if (limit != 0 && out.size() + item.size() > limit) {
            out += in_quote ? " ...\"" : "...";
            in_quote = false;
            if (braces) out += "}";
            return out;
        }
        out += item;
        in_quote = printable(c);
        any_item = true;
    }
    if (in_quote) out += "\"";
    if (cells.empty()) out += "\"\"";
    if (braces) out += "}";
    return out;
}

// The code points of UTF-8 octets; false on a malformed sequence.
bool utf8_cells(const unsigned char* s, uint32_t n, std::vector<uint32_t>* cells) {
    for (uint32_t i = 0; i < n;) {
        uint32_t c = s[i];
        uint32_t more;
        if (c < 0x80)
            more = 0;
        else if ((c & 0xE0) == 0xC0)
            more = 1;
        else if ((c & 0xF0) == 0xE0)
            more = 2;
        else if ((c & 0xF8) == 0xF0)
            more = 3;
        else if ((c & 0xFC) == 0xF8)
            more = 4;
        else if ((c & 0xFE) == 0xFC)
            more = 5;
        else
            return false;
        if (n - i - 1 < more) return false;
        if (more) c &= 0x3Fu >> more;
        for (uint32_t k = 1; k <= more; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            c = (c << 6) | (s[i + k] & 0x3F);
        }
        cells->push_back(c);
        i += more + 1;
    }
    return true;
}

std::string hex_text(const unsigned char* octets, uint32_t length, size_t limit) {
    uint32_t shown = length;
    if (limit != 0 && 2 * size_t(length) > limit) shown = uint32_t(limit / 2);
    std::string out = "'";
    char hex[3];
    for (uint32_t i = 0; i < shown; ++i) {
        std::snprintf(hex, sizeof hex, "%02X", octets[i]);
        out += hex;
    }
    out += shown < length ? " ...'H" : "'H";
    return out;
}

std::string arcs_text(const uint32_t* arcs, uint32_t count, size_t limit) {
    std::string inner;
    for (uint32_t i = 0; i < count; ++i) {
        inner += ' ';
        inner += std::to_string(arcs[i]);
        if (limit != 0 && inner.size() > limit) return "{" + inner.substr(0, limit) + " ... }";
    }
    return "{" + inner + " }";
}

// The brace text of encoded contents, or their 'H string when the conversion refuses them.
std::string encoded_oid_text(VyrGlobal* world, const unsigned char* octets, uint32_t length, bool relative,
                             size_t limit) {
    if (length > 0 && length <= 0xFFFF) {
        VyrEncodedObjid contents{uint16_t(length), const_cast<unsigned char*>(octets)};
        VyrBuf out{0, nullptr};
        int32_t rc = relative ? vyrEncodedRelOidToBraces(world, &contents, &out)
                              : vyrEncodedObjidToBraces(world, &contents, &out);
        if (rc == 0 && out.value) {
            std::string text(reinterpret_cast<const char*>(out.value));
            vyrFreeMemory(world, out.value);
            if (limit != 0 && text.size() > limit) text = text.substr(0, limit) + " ... }";
            return text;
        }
        if (out.value) vyrFreeMemory(world, out.value);
    }
    return hex_text(octets, length, limit);
}

bool wide_kind(uint32_t kind) {
    return kind == K_BMP_STRING || kind == K_UNIVERSAL_STRING;
}

// The text of one string-like value (limit applied; quoted where the form quotes).
std::string value_text(VyrGlobal* world, const ct_type_entry* type, uint32_t length,
                       const unsigned char* data, bool* quote) {
    size_t limit = world->chopLength;
    *quote = false;
    switch (type->kind) {
    case K_BIT_STRING_WORD:
    case K_BIT_STRING_ARRAY:
    case K_BIT_STRING_POINTER:
    case K_BIT_STRING_INLINE: {
        std::string named = named_bits_text(world, type, data, length, limit);
        return named.empty() ? bits_text(data, length, limit) : named;
    }
    case K_OCTET_STRING_ARRAY:
    case K_ANY_INLINE:
    case K_ANY_POINTER:
        return hex_text(data, length, limit);
    case K_OID_ARCS:
    case K_OID_ARCS_POINTER:
    case K_OID_LINKED:
        return arcs_text(reinterpret_cast<const uint32_t*>(data), length, limit);
    case K_OID_ENCODED:
    case K_RELATIVE_OID_ENCODED:
        return encoded_oid_text(world, data, length, type->kind == K_RELATIVE_OID_ENCODED, limit);
    case K_BMP_STRING:
    case K_UNIVERSAL_STRING: {
        uint32_t unit = type->kind == K_BMP_STRING ? 2 : 4;
        std::vector<uint32_t> cells;
        for (uint32_t i = 0; i + unit <= length; i += unit)
            cells.push_back(uint32_t(get_uint_sized(data + i, unit)));
        return cells_text(cells, limit);
    }
    default: {
        // 8-bit character strings
        if (type->kind_datum == TAG_UTF8) {
            std::vector<uint32_t> cells;
            if (!utf8_cells(data, length, &cells)) return hex_text(data, length, limit);
            return cells_text(cells, limit);
        }
        *quote = true;
        return std::string(reinterpret_cast<const char*>(data), length);
    }
    }
}

// Appends " DEFAULT " and the default's text; `value` is the value in memory.
void default_part(VyrGlobal* world, TraceText* text, const ct_type_entry* type, const unsigned char* value) {
    uint32_t length = 0;
    const unsigned char* data = nullptr;
    std::vector<unsigned char> scratch;
    std::vector<uint32_t> arcs;
    switch (type->kind) {
    case K_BIT_STRING_WORD: {
        uint32_t width = std::min<uint32_t>(std::max<uint32_t>(type->c_size, 1), 8);
        uint64_t v = get_uint_sized(value, width);
        for (uint32_t i = 0; i < width; ++i)
            scratch.push_back(uint8_t(v >> (8 * (width - 1 - i))));
        data = scratch.data();
        length =
            type->upper_bound == 0xFFFFFFFFu ? 8 * width : std::min<uint32_t>(type->upper_bound, 8 * width);
        break;
    }
    case K_BIT_STRING_ARRAY:
        data = value;
        length = type->upper_bound == 0xFFFFFFFFu ? 8 * type->c_size
                                                  : std::min<uint32_t>(type->upper_bound, 8 * type->c_size);
        break;
    case K_BIT_STRING_POINTER:
    case K_OCTET_STRING_POINTER:
    case K_CHAR_STRING_POINTER:
    case K_BMP_STRING:
    case K_UNIVERSAL_STRING:
    case K_OID_ENCODED:
    case K_RELATIVE_OID_ENCODED:
        length = uint32_t(get_uint_sized(value, type->aux_word));
        if ((type->kind == K_OID_ENCODED || type->kind == K_RELATIVE_OID_ENCODED) &&
            type->upper_bound != 0xFFFFFFFFu)
            data = value + type->optional_count;
        else
            data = static_cast<const unsigned char*>(load_pointer(value + type->optional_count));
        if (type->kind == K_BMP_STRING) length *= 2;
        if (type->kind == K_UNIVERSAL_STRING) length *= 4;
        break;
    case K_BIT_STRING_INLINE:
    case K_OCTET_STRING_INLINE:
    case K_CHAR_STRING_INLINE:
        length = uint32_t(get_uint_sized(value, type->aux_word));
        data = value + type->optional_count;
        break;
    case K_OCTET_STRING_ARRAY:
    case K_CHAR_STRING_PADDED:
        length = type->upper_bound == 0xFFFFFFFFu ? type->c_size : type->upper_bound;
        data = value;
        break;
    case K_CHAR_STRING_NULLTERM:
        data = value;
        length = uint32_t(strnlen(reinterpret_cast<const char*>(value), type->c_size ? type->c_size : 4096));
        break;
    case K_OID_ARCS:
    case K_OID_ARCS_POINTER: {
        uint32_t count = uint32_t(get_uint_sized(value, 2));
        uint32_t stride = std::max<uint32_t>({type->count, type->aux_word, 1});
        const unsigned char* at =
            type->kind == K_OID_ARCS_POINTER
                ? static_cast<const unsigned char*>(load_pointer(value + type->optional_count))
                : value + type->optional_count;
        if (!at) return;
        for (uint32_t i = 0; i < count; ++i)
            arcs.push_back(uint32_t(get_uint_sized(at + i * stride, type->aux_word)));
        data = reinterpret_cast<const unsigned char*>(arcs.data());
        length = count;
        break;
    }
    case K_OID_LINKED:
        for (auto* node = static_cast<const unsigned char*>(load_pointer(value)); node && arcs.size() < 128;
             node = static_cast<const unsigned char*>(load_pointer(node)))
            arcs.push_back(uint32_t(get_uint_sized(node + type->optional_count, type->aux_word)));
        data = reinterpret_cast<const unsigned char*>(arcs.data());
        length = uint32_t(arcs.size());
        break;
    default:
        return;
    }
    if (!data && length) return;
    static const unsigned char none = 0;
    if (!data) data = &none;
    bool quote = false;
    std::string shown;
    if (type->kind == K_OCTET_STRING_POINTER || type->kind == K_OCTET_STRING_INLINE)
        shown = hex_text(data, length, world->chopLength);
    else
        shown = value_text(world, type, length, data, &quote);
    trace_text_append(world, text, " DEFAULT ");
    if (quote) trace_text_append(world, text, "\"");
    trace_text_append(world, text, shown.c_str());
    if (quote) trace_text_append(world, text, "\"");
}

// " (CONTAINING ... ENCODED BY rules)" and its shorter forms.
void containing_part(VyrGlobal* world, TraceText* text, const ct_type_entry* container) {
    static const char* const RULES[] = {"BER",  "PER_ALIGNED", "PER_UNALIGNED", "DER", "ECN", "XER",
                                        "CXER", "CER",         "EXER",          "OER", "COER"};
    bool named = container->upper_bound != 0xFFFFFFFFu;
    if (container->count > 1)
        trace_text_append(world, text, named ? " (CONTAINING ... ENCODED BY " : " (CONTAINING ...)");
    else if (named)
        trace_text_append(world, text, " (ENCODED BY ");
    if (!named) return;
    trace_text_append(world, text,
                      container->upper_bound < 11 ? RULES[container->upper_bound] : "UNKNOWN_RULE");
    trace_text_append(world, text, ")");
}

void size_part(VyrGlobal* world, TraceText* text, const ct_type_entry* type, bool show_extensible,
               bool alphabet) {
    uint64_t lower = 0, upper = 0;
    int answer = per_constraint_bounds(world, type->constraint_index, &lower, &upper, 4);
    if (answer == PER_BOUNDS_NONE) {
        if (alphabet) trace_text_append(world, text, " (");
        return;
    }
    if (answer == PER_BOUNDS_LOWER) upper = UINT64_MAX;
    per_trace_size_text(world, text, lower, upper, show_extensible && per_size_extensible(world, type),
                        alphabet);
}

// The permitted alphabet's characters of an 8-bit string type, or false.
bool alphabet_characters(const VyrGlobal* world, const ct_type_entry* type, std::string* out) {
    const control_table* table = world->controlTable;
    if (type->first_index == 0 || !table || !table->aux_table) return false;
    const ct_aux_word* words = table->aux_table + type->first_index;
    if (words[0] & 0x1000) return false;
    uint32_t count = uint32_t(words[0] & 0xFFFF);
    const char* characters = reinterpret_cast<const char*>(words[1]);
    if (!characters) return false;
    out->assign(characters, count);
    return true;
}

// " {a(0),c(2)}": the named bits with their numbers, when the table holds names.
void named_bits_part(VyrGlobal* world, TraceText* text, const ct_type_entry* type) {
    const control_table* table = world->controlTable;
    if (!table || !(table->flags & CT_NAMES_PRESENT)) return;
    // named bits beyond this position are not listed
    constexpr int64_t LAST_LISTED_BIT = 1023;
    bool first = true;
    for (int64_t bit = 0; bit <= LAST_LISTED_BIT; ++bit) {
        const char* name = named_number_name(world, type, bit);
        if (!name) continue;
        trace_text_append(world, text, first ? " {" : ",");
        trace_text_append(world, text, name);
        trace_text_append(world, text, "(");
        trace_text_number(world, text, uint64_t(bit), false);
        trace_text_append(world, text, ")");
        first = false;
    }
    if (!first) trace_text_append(world, text, "}");
}

bool known_multiplier_tag(uint32_t tag) {
    return tag == 18 || tag == 19 || tag == 22 || tag == 26 || tag == 28 || tag == 30;
}

} // namespace

bool trace_string_kind(uint32_t kind) {
    switch (kind) {
    case K_BIT_STRING_WORD:
    case K_BIT_STRING_ARRAY:
    case K_BIT_STRING_POINTER:
    case K_BIT_STRING_INLINE:
    case K_ANY_INLINE:
    case K_ANY_POINTER:
    case K_OCTET_STRING_POINTER:
    case K_OCTET_STRING_INLINE:
    case K_OCTET_STRING_ARRAY:
    case K_CHAR_STRING_PADDED:
    case K_CHAR_STRING_INLINE:
    case K_CHAR_STRING_NULLTERM:
    case K_CHAR_STRING_POINTER:
    case K_OID_ARCS:
    case K_OID_LINKED:
    case K_OID_ARCS_POINTER:
    case K_BMP_STRING:
    case K_UNIVERSAL_STRING:
    case K_OID_ENCODED:
    case K_RELATIVE_OID_ENCODED:
        return true;
    default:
        return false;
    }
}

const char* trace_string_value_text(VyrGlobal* world, TraceRecord* record, const void* value,
                                    const ct_type_entry* type) {
    auto* v = static_cast<const trace_octets_value*>(value);
    static const unsigned char none = 0;
    const unsigned char* data = v->data ? v->data : &none;
    bool quote = false;
    std::string text = value_text(world, type, v->length, data, &quote);
    record->value_text_owned = 1;
    if (!quote) return owned(world, text);
    // the characters, at most the limit and one more, quoted and cut
    size_t limit = world->chopLength;
    if (limit != 0 && text.size() > limit + 1) text.resize(limit + 1);
    char* plain = owned(world, text);
    const char* cut = trace_text_limit(world, record, plain, true);
    if (cut != plain) per_trace_free(world, plain);
    return cut;
}

void trace_string_type_info(VyrGlobal* world, TraceText* text, const ct_type_entry* type,
                            const ct_type_entry* container, const ct_field_entry* default_field) {
    uint32_t kind = type->kind;
    bool bound = (type->type_flags & TF_BOUND_ENTRY) != 0;
    switch (kind) {
    case K_BIT_STRING_WORD:
    case K_BIT_STRING_ARRAY:
    case K_BIT_STRING_POINTER:
    case K_BIT_STRING_INLINE:
        if (bound) size_part(world, text, type, kind == K_BIT_STRING_POINTER, false);
        named_bits_part(world, text, type);
        break;
    case K_OCTET_STRING_POINTER:
    case K_OCTET_STRING_INLINE:
    case K_BMP_STRING:
    case K_UNIVERSAL_STRING:
        if (bound && !(wide_kind(kind) && type->kind_datum == TAG_UTF8))
            size_part(world, text, type, kind != K_OCTET_STRING_INLINE, false);
        break;
    case K_CHAR_STRING_PADDED:
    case K_CHAR_STRING_INLINE:
    case K_CHAR_STRING_NULLTERM:
    case K_CHAR_STRING_POINTER: {
        if (!known_multiplier_tag(type->kind_datum) &&
            !(per_compat_flags(world) & PER_COMPAT_ALL_KNOWN_MULTIPLIER))
            break;
        std::string alphabet;
        bool has_alphabet = alphabet_characters(world, type, &alphabet);
        if (bound) size_part(world, text, type, kind == K_CHAR_STRING_POINTER, has_alphabet);
        if (has_alphabet) {
            if (!bound) trace_text_append(world, text, " (");
            trace_text_append(world, text, "FROM(\"");
            trace_text_append(world, text, alphabet.c_str());
            trace_text_append(world, text, "\"))");
        }
        break;
    }
    case K_OID_ENCODED:
    case K_RELATIVE_OID_ENCODED:
        if (bound) size_part(world, text, type, false, false);
        break;
    default:
        break;
    }
    if (container) containing_part(world, text, container);
    if (default_field) {
        const void* value = field_default_value(world, default_field);
        if (value) default_part(world, text, type, static_cast<const unsigned char*>(value));
    }
}
