// Comparisons and violation texts of the constraint checks: huge integers, bit strings,
// strings across their widths, OBJECT IDENTIFIER arcs across their forms, and the texts that
// a violation report carries. Every read is bounded by the lengths the value forms give.
#include "runtime/constraints/check_compare.h"

#include <charconv>
#include <cstring>

#include "runtime/constraints/constraint_checker.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_compare.h"
#include "runtime/values/char_string_conversions.h"
#include "runtime/values/constraint_readers.h"
#include "runtime/values/value_representation.h"

namespace {

constexpr int32_t ROW_VALUE_TEXT = 20;      // "0061S: Single value constraint violated, value = " (text)

// The unsigned order of `n` octets: the first difference decides.
int32_t octet_order(const unsigned char* a, const unsigned char* b, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return int32_t(a[i]) - int32_t(b[i]);
    return 0;
}

bool has_named_bits(const ct_type_entry* type) { return type && type->first_index != 0; }

// Bit i of an octet string (bit 0 the top bit of octet 0).
bool bit_at(const unsigned char* p, uint64_t i) { return (p[i / 8] >> (7 - i % 8)) & 1; }

// The octets of a BIT STRING form of K_BIT_STRING_WORD (its integer, most significant octet
// first, into `buffer` of 8) or K_BIT_STRING_ARRAY, _POINTER or _INLINE, with its length in
// bits. False when it cannot be read.
bool bit_operand(VyrGlobal* world, const ct_type_entry* type, const void* form, unsigned char* buffer,
                 const unsigned char** data, uint64_t* bits) {
    value_contents contents;
    if (!form || !read_value_contents(type, form, &contents))
        return false;
    if (type->kind == K_BIT_STRING_WORD || type->kind == K_BIT_STRING_ARRAY) {
        uint64_t storage = 8ull * type->c_size;
        uint32_t fixed = world ? fixed_bit_length(world, type) : IA_NO_SIZE_BOUND;
        *bits = fixed != IA_NO_SIZE_BOUND && fixed <= storage ? fixed : storage;
        if (type->kind == K_BIT_STRING_WORD) {
            if (type->c_size > 8)
                return false;
            uint64_t v = get_uint_sized(form, type->c_size);
            for (uint32_t i = 0; i < type->c_size; ++i)
                buffer[i] = static_cast<unsigned char>(v >> (8 * (type->c_size - 1 - i)));
            *data = buffer;
        } else {
            *data = contents.data;
        }
        return true;
    }
    *data = contents.data;
    *bits = contents.length;
    return contents.length == 0 || contents.data;
}

// The reader of one OBJECT IDENTIFIER operand, arc by arc, whatever its form.
struct arc_reader {
    VyrGlobal* world;
    const ct_type_entry* type;
    const void* form;
    uint64_t index = 0;             // arcs (26, 28) read so far
    const void* node = nullptr;     // next node (27)
    const unsigned char* at = nullptr;  // next contents octet (63, 74)
    uint64_t left = 0;
    uint64_t second = 0;
    uint32_t arc_index = 0;         // subidentifier position of the contents reader
    bool failed = false;

    arc_reader(VyrGlobal* w, const ct_type_entry* t, const void* f, bool relative_first)
        : world(w), type(t), form(f) {
        if (!form) {
            failed = true;
            return;
        }
        if (type->kind == K_OID_LINKED) {
            node = load_pointer(form);
        } else if (type->kind == K_OID_ENCODED || type->kind == K_RELATIVE_OID_ENCODED) {
            value_contents c;
            if (!read_value_contents(type, form, &c) || (c.length && !c.data)) {
                failed = true;
                return;
            }
            at = c.data;
            left = c.length;
            // RELATIVE-OID contents (or any contents read against a RELATIVE-OID first
            // operand) are never split.
            if (relative_first || type->kind == K_RELATIVE_OID_ENCODED)
                arc_index = 2;
        } else if (type->kind != K_OID_ARCS && type->kind != K_OID_ARCS_POINTER) {
            failed = true;
        }
    }

    // Next arc into *arc; false at the end or on an error (failed set).
    bool next(uint64_t* arc) {
        if (failed)
            return false;
        switch (type->kind) {
        case K_OID_ARCS: case K_OID_ARCS_POINTER:
            if (index >= oid_arc_count(type, form))
                return false;
            if (!oid_arc(type, form, index++, arc)) {
                failed = true;
                return false;
            }
            return true;
        case K_OID_LINKED:
            if (!node)
                return false;
            *arc = get_uint_sized(static_cast<const unsigned char*>(node) + type->optional_count, type->aux_word);
            node = list_node_next(node);
            return true;
        default: {
            if (left == 0 && arc_index != 1)
                return false;
            int error = 0;
            uint32_t used = oid_next_arc(world, &at, arc_index, left, arc, &second, &error);
            if (error) {
                failed = true;
                return false;
            }
            left -= used;
            ++arc_index;
            return true;
        }
        }
    }
};

// Appends `text` (n characters) at out[*n_out] within `room`; false when it does not fit.
bool append(char* out, uint32_t room, uint32_t* used, const char* text, uint32_t n) {
    if (*used + n > room)
        return false;
    std::memcpy(out + *used, text, n);
    *used += n;
    return true;
}

bool append_number(char* out, uint32_t room, uint32_t* used, uint64_t v) {
    char digits[24];
    auto r = std::to_chars(digits, digits + sizeof digits, v);
    return append(out, room, used, digits, uint32_t(r.ptr - digits));
}

} // namespace

int32_t hugeint_compare(uint32_t length_a, const unsigned char* a, uint32_t length_b, const unsigned char* b,
                        int is_unsigned) {
    if (!a || !b)
        return int32_t(length_a) - int32_t(length_b);
    if (is_unsigned) {
        if (length_b > 1 && b[0] == 0x00) {
            ++b;
            --length_b;
        }
    } else {
        bool negative_a = length_a > 0 && (a[0] & 0x80);
        bool negative_b = length_b > 0 && (b[0] & 0x80);
        if (!negative_a && negative_b)
            return 1;
        if (negative_a && !negative_b)
            return -1;
        if (negative_a && negative_b) {
            if (length_a != length_b)
                return length_b > length_a ? 1 : -1;
            return octet_order(a, b, length_a);
        }
    }
    if (length_a != length_b)
        return length_a > length_b ? 1 : -1;
    return octet_order(a, b, length_a);
}

void hugeint_skip_redundant(uint32_t* length, const unsigned char** data, int is_unsigned) {
    if (!length || !data || !*data)
        return;
    const unsigned char* p = *data;
    uint32_t n = *length;
    if (n == 0)
        return;
    if (p[0] < 0x80) {
        while (n > 1 && p[0] == 0x00 && (is_unsigned || p[1] < 0x80)) {
            ++p;
            --n;
        }
    } else if (!is_unsigned) {
        while (n > 1 && p[0] == 0xFF && p[1] >= 0x80) {
            ++p;
            --n;
        }
    }
    *data = p;
    *length = n;
}

int bit_strings_differ(const unsigned char* a, uint64_t bits_a, const ct_type_entry* type_a, const unsigned char* b,
                       uint64_t bits_b, const ct_type_entry* type_b) {
    if (bits_a == bits_b) {
        if (bits_a == 0)
            return 0;
        if (!a || !b)
            return 1;
        return bits_equal(a, b, bits_a) ? 0 : 1;
    }
    if (!has_named_bits(type_a) && !has_named_bits(type_b))
        return 1;
    const unsigned char* shorter = bits_a < bits_b ? a : b;
    const unsigned char* longer = bits_a < bits_b ? b : a;
    uint64_t short_bits = bits_a < bits_b ? bits_a : bits_b;
    uint64_t long_bits = bits_a < bits_b ? bits_b : bits_a;
    if (!longer || (short_bits && !shorter))
        return 1;
    if (short_bits && !bits_equal(shorter, longer, short_bits))
        return 1;
    // Every surplus bit of the longer string must be 0: the rest of the partial octet, then
    // whole octets, then the top bits of the last partial octet.
    uint64_t i = short_bits;
    for (; i < long_bits && i % 8 != 0; ++i)
        if (bit_at(longer, i))
            return 1;
    for (; i + 8 <= long_bits; i += 8)
        if (longer[i / 8] != 0)
            return 1;
    for (; i < long_bits; ++i)
        if (bit_at(longer, i))
            return 1;
    return 0;
}

int fixed_bits_differ(VyrGlobal* world, const void* value, const ct_type_entry* value_type, const void* constraint,
                      const ct_type_entry* constraint_type) {
    unsigned char buffer_a[8];
    unsigned char buffer_b[8];
    const unsigned char* a = nullptr;
    const unsigned char* b = nullptr;
    uint64_t bits_a = 0;
    uint64_t bits_b = 0;
    if (!bit_operand(world, value_type, value, buffer_a, &a, &bits_a) ||
        !bit_operand(world, constraint_type, constraint, buffer_b, &b, &bits_b))
        return 1;
    return bit_strings_differ(a, bits_a, value_type, b, bits_b, constraint_type);
}

uint32_t string_unit(const unsigned char* data, uint32_t unit, uint64_t i) {
    if (unit == 1)
        return data[i];
    if (unit == 2) {
        uint16_t u;
        std::memcpy(&u, data + 2 * i, 2);
        return u;
    }
    uint32_t u;
    std::memcpy(&u, data + 4 * i, 4);
    return u;
}

bool read_string_units(const ct_type_entry* type, const void* form, string_units* out) {
    value_contents c;
    if (!type || !form || !out)
        return false;
    switch (type->kind) {
    case K_CHAR_STRING_PADDED: case K_CHAR_STRING_INLINE:
    case K_CHAR_STRING_NULLTERM: case K_CHAR_STRING_POINTER:
    case K_BMP_STRING: case K_UNIVERSAL_STRING:
        break;
    default:
        return false;
    }
    if (!read_value_contents(type, form, &c) || (c.length && !c.data))
        return false;
    out->unit = type->kind == K_BMP_STRING ? 2 : type->kind == K_UNIVERSAL_STRING ? 4 : 1;
    out->data = c.data;
    out->count = c.length;
    if (type->kind == K_CHAR_STRING_PADDED)
        while (out->count > 0 && out->data[out->count - 1] == 0x20)
            --out->count;
    return true;
}

int fixed_string_differ(const void* fixed, const ct_type_entry* fixed_type, const void* other,
                        const ct_type_entry* other_type) {
    string_units a;
    string_units b;
    if (!read_string_units(fixed_type, fixed, &a) || !read_string_units(other_type, other, &b))
        return 1;
    if (b.unit != 1)
        return narrow_wide_differ(a.data, a.count, fixed_type, b.data, b.count, other_type);
    if (a.count != b.count)
        return 1;
    return a.count && std::memcmp(a.data, b.data, a.count) != 0 ? 1 : 0;
}

// Decodes one UTF-8 character leniently: overlong forms and surrogate codes are accepted, codes
// of up to 31 bits result; a lone continuation octet, a lead octet of more than six ones, a
// sequence cut short or a missing continuation octet is not decoded.
uint8_t utf8_next_char(uint32_t* code, const unsigned char* p, uint64_t left, uint32_t* used) {
    *used = 0;
    if (!p || left == 0)
        return 0;
    unsigned char lead = p[0];
    uint32_t n = 0;
    while (n < 8 && (lead & (0x80u >> n)))
        ++n;
    if (n == 0) {
        *code = lead;
        *used = 1;
        return 1;
    }
    if (n == 1 || n > 6 || left < n)
        return 0;
    uint32_t c = lead & (0x7Fu >> n);
    for (uint32_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    *code = c;
    *used = n;
    return 1;
}

int narrow_wide_differ(const unsigned char* narrow, uint64_t octets, const ct_type_entry* narrow_type,
                       const void* wide, uint64_t count, const ct_type_entry* wide_type) {
    if ((octets && !narrow) || (count && !wide))
        return 1;
    bool utf8 = false;
    if (utf8_datum(narrow_type))
        for (uint64_t i = 0; i < octets && !utf8; ++i)
            utf8 = narrow[i] >= 0x80;
    uint32_t unit = wide_type && wide_type->kind == K_BMP_STRING ? 2 : 4;
    const auto* units = static_cast<const unsigned char*>(wide);
    if (!utf8) {
        if (octets != count)
            return 1;
        for (uint64_t i = 0; i < count; ++i)
            if (narrow[i] != string_unit(units, unit, i))
                return 1;
        return 0;
    }
    uint64_t at = 0;
    for (uint64_t i = 0; i < count; ++i) {
        uint32_t c = 0;
        uint32_t used = 0;
        if (at >= octets || !utf8_next_char(&c, narrow + at, octets - at, &used))
            return 1;
        if (c != string_unit(units, unit, i))
            return 1;
        at += used;
    }
    return at == octets ? 0 : 1;
}

int wide_units_differ(const uint16_t* units16, const uint32_t* units32, uint64_t count) {
    if (count && (!units16 || !units32))
        return 1;
    for (uint64_t i = 0; i < count; ++i) {
        uint16_t a;
        uint32_t b;
        std::memcpy(&a, units16 + i, 2);
        std::memcpy(&b, units32 + i, 4);
        if (a != b)
            return 1;
    }
    return 0;
}

uint32_t oid_next_arc(VyrGlobal* world, const unsigned char** position, uint32_t arc_index, uint64_t left,
                      uint64_t* arc, uint64_t* second, int* error) {
    *error = 0;
    if (arc_index == 1) {
        *arc = *second;
        return 0;
    }
    const unsigned char* p = *position;
    uint64_t i = 0;
    if (left > 0 && p[0] == 0x80) {
        bool relaxed = world && (world->operationFlags & VYR_RELAXED);
        if (!relaxed) {
            *error = 1;
            return 0;
        }
        while (i < left && p[i] == 0x80)
            ++i;
    }
    uint64_t v = 0;
    uint32_t significant = 0;
    for (;;) {
        if (i >= left) {
            *error = 1;             // the contents end inside the subidentifier
            return 0;
        }
        unsigned char octet = p[i++];
        if (significant == 0) {
            uint32_t group = octet & 0x7F;
            significant = 0;
            while (group >> significant)
                ++significant;
        } else {
            significant += 7;
        }
        if (significant > 32) {
            *error = 1;
            return 0;
        }
        v = (v << 7) | (octet & 0x7F);
        if (!(octet & 0x80))
            break;
    }
    if (arc_index == 0) {
        uint64_t first = v < 40 ? 0 : v < 80 ? 1 : 2;
        *arc = first;
        *second = v - 40 * first;
    } else {
        *arc = v;
    }
    *position = p + i;
    return uint32_t(i);
}

int oid_arcs_differ(VyrGlobal* world, const void* form_a, const ct_type_entry* type_a, const void* form_b,
                    const ct_type_entry* type_b) {
    if (!type_a || !type_b)
        return 1;
    bool relative = type_a->kind == K_RELATIVE_OID_ENCODED;
    arc_reader a(world, type_a, form_a, relative);
    arc_reader b(world, type_b, form_b, relative);
    for (;;) {
        uint64_t x = 0;
        uint64_t y = 0;
        bool has_a = a.next(&x);
        bool has_b = b.next(&y);
        if (a.failed || b.failed)
            return 1;
        if (!has_a && !has_b)
            return 0;
        if (has_a != has_b || x != y)
            return 1;
    }
}

const char* set_violation_hex(VyrGlobal* world, uint32_t length, const unsigned char* data, int is_unsigned) {
    static const char digits[] = "0123456789ABCDEF";
    char* text = world->values.violationText;
    size_t n = 0;
    text[n++] = '0';
    text[n++] = 'x';
    if (!data)
        length = 0;
    if (is_unsigned && length > 0 && data[0] >= 0x80)
        text[n++] = '0';
    uint32_t shown = length <= 10 ? length : 8;
    // At most "0x0", 2 x 10 digits and a NUL, or "0x0", 2 x 8 digits, "..." and a NUL: both
    // within the 24 characters of the text.
    for (uint32_t i = 0; i < shown; ++i) {
        text[n++] = digits[data[i] >> 4];
        text[n++] = digits[data[i] & 0xF];
    }
    if (length > 10) {
        std::memcpy(text + n, "...", 3);
        n += 3;
    }
    text[n] = '\0';
    return text;
}

void set_violation_text(VyrGlobal* world, int32_t row, const char* text, uint64_t length) {
    char* out = world->values.violationText;
    uint64_t n = 0;
    if (text) {
        n = length > 20 ? 20 : length;
        std::memcpy(out, text, n);
        if (length > 20) {
            std::memcpy(out + n, "...", 3);
            n += 3;
        }
    }
    out[n] = '\0';
    world->values.violationArgument = out;
    world->values.violationRow = row;
}

uint32_t big_arc_to_decimal(char* out, uint32_t room, const unsigned char** position, uint64_t* left) {
    const unsigned char* p = *position;
    uint64_t n = 0;
    while (n < *left && (p[n] & 0x80))
        ++n;
    if (n < *left)
        ++n;                        // the last octet of the subidentifier
    *position = p + n;
    *left -= n;
    // Gather the 7-bit groups into a 20-octet big-endian magnitude.
    unsigned char magnitude[20] = {};
    bool overflow = false;
    for (uint64_t i = 0; i < n && !overflow; ++i) {
        if (magnitude[0] >> 1)
            overflow = true;        // shifting by 7 would lose bits
        uint32_t carry = p[i] & 0x7F;
        for (int k = 19; k >= 0; --k) {
            uint32_t v = (uint32_t(magnitude[k]) << 7) | carry;
            magnitude[k] = static_cast<unsigned char>(v & 0xFF);
            carry = v >> 8;
        }
        if (carry)
            overflow = true;
    }
    if (room == 0)
        return 0;
    if (overflow) {
        out[0] = '?';
        return 1;
    }
    char digits[50];
    uint32_t count = 0;
    bool zero = false;
    while (!zero) {
        uint32_t remainder = 0;
        zero = true;
        for (int k = 0; k < 20; ++k) {
            uint32_t v = (remainder << 8) | magnitude[k];
            magnitude[k] = static_cast<unsigned char>(v / 10);
            remainder = v % 10;
            if (magnitude[k])
                zero = false;
        }
        digits[count++] = char('0' + remainder);
    }
    uint32_t written = 0;
    while (count > 0 && written < room)
        out[written++] = digits[--count];
    return written;
}

void set_violation_oid(VyrGlobal* world, const ct_type_entry* type, const void* form) {
    world->values.violationRow = ROW_VALUE_TEXT;
    if (world->operation != OP_ENCODE && world->operation != OP_DECODE) {
        world->values.violationArgument = nullptr;
        return;
    }
    char* out = world->values.oidTextBuffer;
    const uint32_t room = sizeof world->values.oidTextBuffer - 1;
    uint32_t used = 0;
    bool more = false;
    bool first = true;
    auto separator = [&]() {
        if (!first)
            append(out, room, &used, ".", 1);
        first = false;
    };
    if (type && form && (type->kind == K_OID_ENCODED || type->kind == K_RELATIVE_OID_ENCODED)) {
        value_contents c;
        const unsigned char* p = nullptr;
        uint64_t left = 0;
        if (read_value_contents(type, form, &c) && (c.data || !c.length)) {
            p = c.data;
            left = c.length;
        }
        bool split = type->kind == K_OID_ENCODED;
        while (left > 0) {
            if (room - used <= 20) {
                more = true;
                break;
            }
            // A subidentifier of more than 32 bits is written from its octets.
            uint64_t n = 0;
            while (n < left && (p[n] & 0x80))
                ++n;
            uint64_t octets = n < left ? n + 1 : n;
            uint64_t v = 0;
            for (uint64_t i = 0; i < octets; ++i)
                v = (v << 7) | (p[i] & 0x7F);
            bool big = octets > 5 || v > 0xFFFFFFFFull;
            if (split) {
                split = false;
                if (!big) {
                    uint64_t head = v < 40 ? 0 : v < 80 ? 1 : 2;
                    separator();
                    append_number(out, room, &used, head);
                    append(out, room, &used, ".", 1);
                    append_number(out, room, &used, v - 40 * head);
                    p += octets;
                    left -= octets;
                    continue;
                }
            }
            separator();
            if (big)
                used += big_arc_to_decimal(out + used, room - used, &p, &left);
            else {
                append_number(out, room, &used, v);
                p += octets;
                left -= octets;
            }
        }
    } else if (type && form) {
        arc_reader reader(world, type, form, false);
        uint64_t arc = 0;
        while (reader.next(&arc)) {
            if (room - used <= 20) {
                more = true;
                break;
            }
            separator();
            append_number(out, room, &used, arc);
        }
    }
    if (more)
        append(out, room, &used, " ...", 4);
    out[used] = '\0';
    world->values.violationArgument = out;
}

void* open_type_fields(const void* form, const ct_type_entry* type, VyrOpenType* out) {
    open_type_parts parts{};
    if (!out)
        return nullptr;
    *out = VyrOpenType{};
    if (!type || !read_open_type(type, form, &parts))
        return nullptr;
    out->pduNum = int32_t(parts.pdu);
    out->encoded.length = parts.length;
    out->encoded.value = const_cast<unsigned char*>(parts.encoding);
    out->decoded = parts.decoded;
    return parts.decoded;
}
