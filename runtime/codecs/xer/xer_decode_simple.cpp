// The XER decoders of the simple types: INTEGER (signed and unsigned native forms), ENUMERATED
// by its identifier, BOOLEAN as <true/> or <false/>, NULL, BIT STRING as '0' and '1' digits,
// OCTET STRING as hexadecimal digits (in every storage form) and REAL held as a double or a
// float (the number text of X.693, or the special values as empty elements).
//
// Under CXER no whitespace may stand in the content, OCTET STRING digits are upper case, a
// BIT STRING with named bits has no trailing 0 bit, and a REAL is in the canonical form
// (X.693 clause 9 with X.680's NR3 form of REAL: one non-zero digit before the point, a
// fraction without trailing zeros, an upper-case "E" and an exponent without "+").
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/xer/xer_decoder.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/real_values.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"

namespace {

// Copies the first `count` octets of `from` to `to` (nothing for none: an empty vector has no
// data to hand to memcpy).
inline void copy_octets(unsigned char* to, const std::vector<unsigned char>& from, uint64_t count) {
    if (count > 0)
        std::memcpy(to, from.data(), size_t(count));
}

bool is_space(uint8_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool is_digit(uint8_t c) {
    return c >= '0' && c <= '9';
}

bool has_char(const xer_reader* r) {
    return r->tagKind == XER_TAG_NONE;
}

// The start tag of a value that must have one (row 154), then the first content item.
void require_start_tag(xer_dec_frame* frame) {
    if (frame->reader->tagKind != XER_TAG_START)
        xer_dec_raise_plain(frame->world, XER_ROW_START_TAG);
}

// After a number: a whitespace character ends it (refused under CXER); the next tag is read.
void end_number(xer_reader* r) {
    if (has_char(r) && is_space(r->current)) {
        if (r->canonical)
            xer_cxer_violation(r->world, cxer_reason::whitespace);
        r->pushedBack = r->current;
        xer_read_tag(r, XER_READ_SKIP);
    }
}

// A BIT STRING or OCTET STRING type's lower size bound from its constraint entry (0 for none).
uint64_t named_bits_minimum(VyrGlobal* world, const ct_type_entry* type) {
    if (type->first_index == 0 || !(type->type_flags & TF_BOUND_ENTRY))
        return 0;
    const control_table* table = world->controlTable;
    if (!table->constraint_table)
        return 0;
    const ct_constraint_entry& e = table->constraint_table[type->constraint_index];
    if (e.ckind != CK_BOUNDS_LOWER_UPPER && e.ckind != CK_BOUND_LOWER)
        return 0;
    const void* at = reinterpret_cast<const void*>(e.value);
    if (!at)
        return 0;
    uint64_t lower = 0;
    switch (type->aux_word) {
    case 1: lower = *static_cast<const uint8_t*>(at); break;
    case 2: { uint16_t v; std::memcpy(&v, at, 2); lower = v; break; }
    case 4: { uint32_t v; std::memcpy(&v, at, 4); lower = v; break; }
    case 8: std::memcpy(&lower, at, 8); break;
    default: break;
    }
    return lower;
}

// Whether the size bound of a string type is enforced: a bound that constraint checking
// enforces, or the room of storage fixed in place.
bool string_bound_applies(xer_dec_frame* frame) {
    const ct_type_entry* type = frame->type;
    if (!(type->type_flags & TF_UPPER_BOUND) || type->upper_bound == 0xFFFFFFFFu)
        return false;
    bool in_place_storage = type->kind == K_BIT_STRING_WORD || type->kind == K_BIT_STRING_ARRAY ||
                            ((type->kind == K_BIT_STRING_INLINE || type->kind == K_OCTET_STRING_INLINE) &&
                             !(type->type_flags & TF_POINTER));
    if (in_place_storage)
        return true;
    return !xer_dec_unchecked(frame) && (type->type_flags & TF_CONSTRAINT_RUN);
}

} // namespace

// ---- INTEGER ------------------------------------------------------------------------------------

void xer_dec_integer(xer_dec_frame* frame) {
    VyrGlobal* world = frame->world;
    xer_reader* r = frame->reader;
    const ct_type_entry* type = frame->type;
    unsigned char* at = xer_fixed_storage(frame);
    require_start_tag(frame);
    xer_read_tag(r, XER_READ_SKIP);
    bool negative = false;
    if (has_char(r) && r->current == '-') {
        negative = true;
        xer_read_tag(r, XER_READ_CONTENT);
    }
    uint64_t magnitude = 0;
    uint32_t digits = 0;
    while (has_char(r) && is_digit(r->current)) {
        uint32_t d = uint32_t(r->current - '0');
        if (magnitude > 1844674407370955161ull || (magnitude == 1844674407370955161ull && d > 5))
            xer_dec_raise_unsigned(world, XER_ROW_INTEGER_TOO_LONG_UNSIGNED, 1844674407370955161ull);
        magnitude = magnitude * 10 + d;
        ++digits;
        xer_read_tag(r, XER_READ_CHARACTER);
    }
    if (digits == 0)
        xer_value_expected(frame);
    if (type->kind == K_INTEGER_UNSIGNED) {
        if (negative && magnitude != 0)
            xer_dec_raise_plain(world, XER_ROW_NEGATIVE_UNSIGNED);
        store_uint_sized(world, at, type->c_size, magnitude, XER_ROW_INTEGER_TOO_LONG_UNSIGNED);
    } else {
        if ((!negative && magnitude > 9223372036854775807ull) || (negative && magnitude > 9223372036854775808ull))
            xer_dec_raise_unsigned(world, XER_ROW_INTEGER_TOO_LONG_UNSIGNED, magnitude);
        int64_t value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
        store_int_sized(world, at, type->c_size, value, XER_ROW_INTEGER_TOO_LONG_SIGNED);
    }
    end_number(r);
}

// ---- ENUMERATED, BOOLEAN, NULL --------------------------------------------------------------------

const int32_t* xer_enum_lookup(VyrGlobal* world, const ct_type_entry* type, const char* identifier) {
    const control_table* table = world->controlTable;
    if (!table->aux_table)
        return nullptr;
    // The name table: the root count, the address of the root values, the root identifiers;
    // then for an extensible type the extension count, the values' address and identifiers.
    const ct_aux_word* w = &table->aux_table[type->first_index];
    uint32_t roots = uint32_t(uintptr_t(w[0]));
    const int32_t* values = reinterpret_cast<const int32_t*>(w[1]);
    for (uint32_t i = 0; i < roots; ++i) {
        const char* name = reinterpret_cast<const char*>(w[2 + i]);
        if (name && std::strcmp(name, identifier) == 0)
            return values + i;
    }
    if (!(type->type_flags & TF_EXTENSIBLE))
        return nullptr;
    const ct_aux_word* e = w + 2 + roots;
    uint32_t additions = uint32_t(uintptr_t(e[0]));
    const int32_t* extension_values = reinterpret_cast<const int32_t*>(e[1]);
    if (additions == 0 || !extension_values)
        return nullptr;
    for (uint32_t i = 0; i + 1 < additions; ++i) {
        const char* name = reinterpret_cast<const char*>(e[2 + i]);
        if (name && std::strcmp(name, identifier) == 0)
            return extension_values + i;
    }
    return extension_values + (additions - 1);
}

void xer_dec_enumerated(xer_dec_frame* frame) {
    VyrGlobal* world = frame->world;
    xer_reader* r = frame->reader;
    const ct_type_entry* type = frame->type;
    unsigned char* at = xer_fixed_storage(frame);
    if (!frame->listItem) {
        require_start_tag(frame);
        xer_read_tag(r, XER_READ_SKIP);
    }
    if (r->tagKind != XER_TAG_EMPTY)
        xer_value_expected(frame);
    const int32_t* value = xer_enum_lookup(world, type, r->name);
    if (!value)
        xer_dec_raise_text(world, XER_ROW_UNKNOWN_NAMED_VALUE, r->name);
    if (type->kind == K_ENUMERATED_UNSIGNED)
        store_uint_sized(world, at, type->c_size, uint32_t(*value), XER_ROW_INTEGER_TOO_LONG_UNSIGNED);
    else
        store_int_sized(world, at, type->c_size, *value, XER_ROW_INTEGER_TOO_LONG_SIGNED);
    xer_read_tag(r, XER_READ_SKIP);
}

void xer_dec_boolean(xer_dec_frame* frame) {
    VyrGlobal* world = frame->world;
    xer_reader* r = frame->reader;
    unsigned char* at = xer_fixed_storage(frame);
    if (!frame->listItem) {
        require_start_tag(frame);
        xer_read_tag(r, XER_READ_SKIP);
    }
    if (r->tagKind != XER_TAG_EMPTY)
        xer_value_expected(frame);
    if (std::strcmp(r->name, "true") == 0)
        *at = 1;
    else if (std::strcmp(r->name, "false") == 0)
        *at = 0;
    else
        xer_dec_raise_plain(world, XER_ROW_TRUE_OR_FALSE);
    xer_read_tag(r, XER_READ_SKIP);
}

void xer_dec_null(xer_dec_frame* frame) {
    VyrGlobal* world = frame->world;
    xer_reader* r = frame->reader;
    unsigned char* at = xer_fixed_storage(frame);
    if (!frame->listItem) {
        if (r->tagKind == XER_TAG_START) {
            if (r->canonical)
                xer_cxer_violation(world, cxer_reason::empty_element);
            xer_read_tag(r, XER_READ_SKIP);
        }
    } else {
        if (r->tagKind == XER_TAG_START) {
            if (r->canonical)
                xer_cxer_violation(world, cxer_reason::empty_element);
            xer_read_tag(r, XER_READ_SKIP);
            if (r->tagKind != XER_TAG_END)
                xer_dec_raise_plain(world, XER_ROW_END_TAG);
        }
        if (!frame->elementName || std::strcmp(r->name, frame->elementName) != 0)
            xer_dec_raise_text(world, XER_ROW_UNKNOWN_COMPONENT, r->name);
        xer_read_tag(r, XER_READ_SKIP);
    }
    if (at)
        *at = 0;
}

// ---- BIT STRING and OCTET STRING ------------------------------------------------------------------

void xer_dec_bit_string(xer_dec_frame* frame) {
    VyrGlobal* world = frame->world;
    xer_reader* r = frame->reader;
    const ct_type_entry* type = frame->type;
    const uint32_t kind = type->kind;
    const bool octets = kind == K_OCTET_STRING_POINTER || kind == K_OCTET_STRING_INLINE;
    const bool named = !octets && type->first_index != 0 && bit_string_has_named_bits(world, type->first_index);
    const bool extensible = size_constraint_extensible(world, type);

    // The bound in bits; none for an extensible constraint of a form whose storage grows.
    uint64_t bound = UINT64_MAX;
    if (string_bound_applies(frame) &&
        !(extensible && (kind == K_BIT_STRING_POINTER || kind == K_OCTET_STRING_POINTER)))
        bound = uint64_t(type->upper_bound) * (octets ? 8 : 1);
    // A native-integer or fixed-array form never holds more than its room.
    if (kind == K_BIT_STRING_WORD || kind == K_BIT_STRING_ARRAY) {
        uint64_t room = uint64_t(type->c_size) * 8;
        if (bound > room)
            bound = room;
    }
    uint64_t minimum = named ? named_bits_minimum(world, type) : 0;

    std::vector<unsigned char> data;
    uint64_t bits = 0;          // digits read, in bits
    uint64_t stored = 0;        // bits kept
    bool cut_nonzero = false;   // a digit past the bound that is not 0
    bool last_zero = false;
    if (r->tagKind == XER_TAG_EMPTY) {
        // an empty value
    } else {
        if (!r->contentRead)
            xer_read_tag(r, XER_READ_SKIP);
        r->contentRead = 0;
        if (r->tagKind == XER_TAG_END) {
            if (r->canonical)
                xer_cxer_violation(world, cxer_reason::empty_element);
        } else if (r->tagKind != XER_TAG_NONE) {
            xer_value_expected(frame);
        }
        while (has_char(r)) {
            uint8_t c = r->current;
            uint32_t value, width;
            if (octets) {
                if (c >= '0' && c <= '9')
                    value = c - '0';
                else if (c >= 'A' && c <= 'F')
                    value = c - 'A' + 10;
                else if (c >= 'a' && c <= 'f') {
                    if (r->canonical)
                        xer_cxer_violation(world, cxer_reason::upper_case_hex);
                    value = c - 'a' + 10;
                } else if (is_space(c) && !r->canonical) {
                    xer_read_tag(r, XER_READ_SKIP);
                    continue;
                } else if (is_space(c)) {
                    xer_cxer_violation(world, cxer_reason::whitespace);
                } else {
                    xer_value_expected(frame);
                }
                width = 4;
            } else {
                if (c == '0' || c == '1')
                    value = c - '0';
                else if (is_space(c) && !r->canonical) {
                    xer_read_tag(r, XER_READ_SKIP);
                    continue;
                } else if (is_space(c)) {
                    xer_cxer_violation(world, cxer_reason::whitespace);
                } else {
                    xer_value_expected(frame);
                }
                width = 1;
                last_zero = value == 0;
            }
            if (bits + width <= bound) {
                if ((bits + width + 7) / 8 > data.size())
                    data.push_back(0);
                if (width == 4)
                    data[bits / 8] |= uint8_t(value << ((bits % 8) == 0 ? 4 : 0));
                else if (value)
                    data[bits / 8] |= uint8_t(0x80u >> (bits % 8));
                stored = bits + width;
            } else if (value != 0) {
                cut_nonzero = true;
            } else if (octets) {
                cut_nonzero = true; // octets past the bound are never cut silently
            }
            bits += width;
            xer_read_tag(r, XER_READ_SKIP);
        }
    }
    if (bits > bound) {
        bool cut = extensible || (!octets && named && !cut_nonzero);
        if (!cut) {
            uint64_t reported = octets ? (bits + 7) / 8 : bits;
            xer_dec_raise_unsigned(world, XER_ROW_SIZE_VIOLATED, reported);
        }
    }
    if (!octets && named && r->canonical && bits > 0 && last_zero)
        xer_cxer_violation(world, cxer_reason::trailing_zero_bits);
    if (octets && (bits % 8) != 0)
        xer_dec_raise_plain(world, 106);
    uint64_t length = octets ? stored / 8 : stored;
    if (!octets && length < minimum) {
        length = minimum;
        while (data.size() < (length + 7) / 8)
            data.push_back(0);
    }
    uint64_t count = octets ? length : (length + 7) / 8;

    switch (kind) {
    case K_BIT_STRING_WORD: {
        unsigned char* at = xer_fixed_storage(frame);
        uint32_t size = type->c_size;
        uint64_t v = 0;
        for (uint32_t i = 0; i < size && i < 8; ++i)
            v = (v << 8) | (i < data.size() ? data[i] : 0);
        store_uint_sized(world, at, size, v, XER_ROW_SIZE_TOO_LONG);
        break;
    }
    case K_BIT_STRING_ARRAY: {
        unsigned char* at = xer_fixed_storage(frame);
        copy_octets(at, data, size_t(count));
        break;
    }
    case K_BIT_STRING_POINTER:
    case K_OCTET_STRING_POINTER: {
        unsigned char* record = xer_fixed_storage(frame);
        store_uint_sized(world, record, type->aux_word, length, XER_ROW_SIZE_TOO_LONG);
        if (count > 0) {
            unsigned char* block = xer_new_value_block(frame, count);
            copy_octets(block, data, size_t(count));
            store_pointer(record + type->optional_count, block);
        }
        break;
    }
    default: { // 4, 21: the octets in the value's own record
        uint64_t room = count;
        if (bound != UINT64_MAX && !(world->valueApi.optionBits & API_EXACT_SIZE) && !(type->type_flags & TF_POINTER))
            room = std::max<uint64_t>(count, octets ? bound / 8 : (bound + 7) / 8);
        uint64_t size = uint64_t(type->optional_count) + room;
        if (size < type->c_size && frame->block && !(type->type_flags & TF_POINTER))
            size = type->c_size;
        unsigned char* record = xer_sized_storage(frame, size, length);
        store_uint_sized(world, record, type->aux_word, length, XER_ROW_SIZE_TOO_LONG);
        copy_octets(record + type->optional_count, data, size_t(count));
        break;
    }
    }
}

void xer_dec_octet_string_inline(xer_dec_frame* frame) {
    VyrGlobal* world = frame->world;
    xer_reader* r = frame->reader;
    const ct_type_entry* type = frame->type;
    uint64_t n = type->upper_bound == 0xFFFFFFFFu ? 0 : type->upper_bound;
    if (n > type->c_size)
        xer_dec_raise_plain(world, 124);
    unsigned char* at = xer_fixed_storage(frame);
    uint64_t digits = 0;
    if (r->tagKind != XER_TAG_EMPTY) {
        if (!r->contentRead)
            xer_read_tag(r, XER_READ_SKIP);
        r->contentRead = 0;
        if (r->tagKind == XER_TAG_END && r->canonical)
            xer_cxer_violation(world, cxer_reason::empty_element);
        while (has_char(r)) {
            uint8_t c = r->current;
            uint32_t value;
            if (c >= '0' && c <= '9')
                value = c - '0';
            else if (c >= 'A' && c <= 'F')
                value = c - 'A' + 10;
            else if (c >= 'a' && c <= 'f') {
                if (r->canonical)
                    xer_cxer_violation(world, cxer_reason::upper_case_hex);
                value = c - 'a' + 10;
            } else if (is_space(c)) {
                if (r->canonical)
                    xer_cxer_violation(world, cxer_reason::whitespace);
                xer_read_tag(r, XER_READ_SKIP);
                continue;
            } else {
                xer_value_expected(frame);
            }
            if (digits / 2 < n)
                at[digits / 2] |= uint8_t(value << ((digits % 2) == 0 ? 4 : 0));
            ++digits;
            xer_read_tag(r, XER_READ_SKIP);
        }
    }
    if (digits % 2)
        xer_dec_raise_plain(world, 106);
    if (digits / 2 != n)
        xer_dec_raise_unsigned(world, XER_ROW_SIZE_VIOLATED, (digits + 1) / 2);
}

// ---- REAL ---------------------------------------------------------------------------------------

namespace {

// Reads the number text from the current content character on (X.693's REAL text: an optional
// "-", digits, optionally "." and digits, optionally "E" with an optional sign and digits).
void read_real_number(xer_dec_frame* frame, xer_real_content* content) {
    VyrGlobal* world = frame->world;
    xer_reader* r = frame->reader;
    const bool cxer = r->canonical;
    uint32_t n = 0;
    auto take = [&](uint8_t c) {
        if (n == 255)
            xer_value_expected(frame);
        content->text[n++] = char(c);
        xer_read_tag(r, XER_READ_CHARACTER);
    };
    auto ch = [&]() -> int { return has_char(r) ? int(r->current) : -1; };
    if (ch() == '+') {
        if (cxer)
            xer_cxer_violation(world, cxer_reason::plus_sign);
        xer_value_expected(frame);
    }
    if (ch() == '-')
        take('-');
    uint32_t integer_digits = 0;
    uint32_t integer_start = n;
    while (ch() >= 0 && is_digit(uint8_t(ch()))) {
        take(uint8_t(ch()));
        ++integer_digits;
    }
    if (integer_digits == 0)
        xer_value_expected(frame);
    bool point = false;
    uint32_t fraction_digits = 0;
    bool fraction_trailing_zero = false;
    if (ch() == '.') {
        point = true;
        take('.');
        while (ch() >= 0 && is_digit(uint8_t(ch()))) {
            fraction_trailing_zero = ch() == '0' && fraction_digits > 0;
            if (ch() != '0')
                fraction_trailing_zero = false;
            take(uint8_t(ch()));
            ++fraction_digits;
        }
    }
    bool exponent = false;
    int c = ch();
    bool ends = c < 0 || is_space(uint8_t(c));
    if (!ends) {
        // The exponent mark.
        if (cxer) {
            if (fraction_trailing_zero)
                xer_cxer_violation(world, cxer_reason::fraction_zeros);
            if (!point || fraction_digits == 0)
                xer_cxer_violation(world, cxer_reason::fraction_missing);
            if (c == 'e')
                xer_cxer_violation(world, cxer_reason::exponent_mark);
        }
        if (c != 'E' && c != 'e')
            xer_value_expected(frame);
        take('E');
        exponent = true;
        c = ch();
        if (c == '+') {
            if (cxer)
                xer_cxer_violation(world, cxer_reason::plus_sign);
            take('+');
        } else if (c == '-') {
            take('-');
        }
        uint32_t exponent_digits = 0;
        while (ch() >= 0 && is_digit(uint8_t(ch()))) {
            take(uint8_t(ch()));
            ++exponent_digits;
        }
        c = ch();
        if (exponent_digits == 0 || !(c < 0 || is_space(uint8_t(c))))
            xer_value_expected(frame);
    }
    if (has_char(r) && is_space(r->current)) {
        if (cxer)
            xer_cxer_violation(world, cxer_reason::whitespace);
        r->pushedBack = r->current;
        xer_read_tag(r, XER_READ_SKIP);
    }
    content->text[n] = '\0';
    content->length = n;
    // The canonical form, checked after the sign: "-0" stays valid, "-15.0E0" does not.
    if (cxer) {
        const char* t = content->text + integer_start;
        uint32_t m = n - integer_start;
        bool zeros_only = true;
        for (uint32_t i = 0; i < m; ++i)
            if (t[i] != '0')
                zeros_only = false;
        if (m >= 2 && zeros_only)
            xer_cxer_violation(world, cxer_reason::real_zero);
        bool single_zero = m == 1 && t[0] == '0';
        if (!single_zero) {
            if (integer_digits != 1 || t[0] == '0')
                xer_cxer_violation(world, cxer_reason::integer_part);
            if (!exponent)
                xer_cxer_violation(world, cxer_reason::exponent_mark);
        }
    }
}

} // namespace

void xer_read_real(xer_dec_frame* frame, xer_real_content* content) {
    xer_reader* r = frame->reader;
    content->kind = XER_REAL_NONE;
    content->length = 0;
    content->text[0] = '\0';
    xer_read_tag(r, XER_READ_SKIP);
    if (has_char(r)) {
        content->kind = XER_REAL_TEXT;
        read_real_number(frame, content);
        return;
    }
    if (r->tagKind == XER_TAG_EMPTY) {
        if (std::strcmp(r->name, "PLUS-INFINITY") == 0)
            content->kind = XER_REAL_PLUS_INFINITY;
        else if (std::strcmp(r->name, "MINUS-INFINITY") == 0)
            content->kind = XER_REAL_MINUS_INFINITY;
        else if (std::strcmp(r->name, "NOT-A-NUMBER") == 0)
            content->kind = XER_REAL_NAN;
        else
            xer_value_expected(frame);
        xer_read_tag(r, XER_READ_SKIP);
        return;
    }
    if (r->tagKind != XER_TAG_END)
        xer_read_tag(r, XER_READ_SKIP);
}

void xer_real_extreme(unsigned char* field, uint32_t size, bool negative) {
    if (size == 4 || size == 8)
        real_set_extreme(field, size, negative);
}

void xer_real_to_binary(xer_dec_frame* frame, const xer_real_content* content, unsigned char* field, uint32_t size) {
    VyrGlobal* world = frame->world;
    switch (content->kind) {
    case XER_REAL_PLUS_INFINITY:
    case XER_REAL_MINUS_INFINITY:
        xer_real_extreme(field, size, content->kind == XER_REAL_MINUS_INFINITY);
        return;
    case XER_REAL_NAN:
        if (size == 4) {
            float f = std::numeric_limits<float>::quiet_NaN();
            std::memcpy(field, &f, 4);
        } else {
            double d = std::numeric_limits<double>::quiet_NaN();
            std::memcpy(field, &d, 8);
        }
        return;
    case XER_REAL_TEXT:
        break;
    default:
        return;
    }
    // The C library's conversion in the "C" locale, whatever the process's locale is.
    static locale_t c_locale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    errno = 0;
    double d = c_locale ? strtod_l(content->text, nullptr, c_locale) : std::strtod(content->text, nullptr);
    // A number beyond the field's finite range is refused rather than read as PLUS-INFINITY
    // or MINUS-INFINITY.
    if (!real_finite_storable(d, size == 4 ? 4 : 8))
        xer_dec_raise_plain(world, XER_ROW_REAL_TOO_LARGE);
    if (size == 4) {
        float f = float(d);
        std::memcpy(field, &f, 4);
    } else {
        std::memcpy(field, &d, 8);
    }
}

void xer_dec_real(xer_dec_frame* frame) {
    unsigned char* at = xer_fixed_storage(frame);
    require_start_tag(frame);
    xer_real_content content;
    xer_read_real(frame, &content);
    if (content.kind == XER_REAL_NONE)
        xer_value_expected(frame);
    xer_real_to_binary(frame, &content, at, frame->type->c_size == 4 ? 4 : 8);
}
