// The CSV cell readers and the cell-end test they share (see csv_cells.h).
#include "runtime/csv/csv_cells.h"

#include <cstring>
#include <string>

#include "runtime/core/char_classes.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/octet_print.h"
#include "runtime/core/octet_text.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/csv/csv_conversions.h"
#include "runtime/csv/csv_internal.h"
#include "runtime/notation/number_notation.h"
#include "runtime/notation/simple_value_parsers.h"
#include "runtime/values/constraint_readers.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_representation.h"

namespace {

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// Two digits at p into *out.
bool two_digits(const char* p, int32_t* out) {
    if (!digit(p[0]) || !digit(p[1]))
        return false;
    *out = (p[0] - '0') * 10 + (p[1] - '0');
    return true;
}

// The print-as format of OCTET STRING cells: the option word, the type's own format first.
uint32_t cell_octet_format(VyrGlobal* world, const ct_type_entry* type, bool* own) {
    uint32_t format = 0;
    *own = octet_print_format(world, type, &format);
    if (*own)
        return format;
    const auto* context = csv_context(world);
    return context ? context->options.octet_string_form : 0;
}

// Stores converted octets as a value of OCTET STRING kind 20, 21 or 68; takes over `octets`.
int32_t store_octets(VyrGlobal* world, const ct_type_entry* type, unsigned char* octets, uint32_t length,
                     void** value) {
    uint32_t limit = vn_size_limit(world, type);
    if (limit != IA_NO_SIZE_BOUND && length > limit) {
        vyrFreeMemory(world, octets);
        return VN_TOO_LONG;
    }
    unsigned char* block = nullptr;
    switch (type->kind) {
    case K_OCTET_STRING_POINTER:
        if (type->optional_count + sizeof(void*) > type->c_size) {
            vyrFreeMemory(world, octets);
            return 20;
        }
        block = vn_zeroed_block(world, type->c_size);
        if (!block) {
            vyrFreeMemory(world, octets);
            return 1;
        }
        store_pointer(block + type->optional_count, octets);
        write_length_field(type, block, length);
        *value = block;
        return 0;
    case K_OCTET_STRING_INLINE: {
        size_t room = limit != IA_NO_SIZE_BOUND ? limit : length;
        size_t size = type->optional_count + room;
        block = vn_zeroed_block(world, size > type->c_size ? size : type->c_size);
        if (block) {
            std::memcpy(block + type->optional_count, octets, length);
            write_length_field(type, block, length);
        }
        vyrFreeMemory(world, octets);
        *value = block;
        return block ? 0 : 1;
    }
    case K_OCTET_STRING_ARRAY:
        if (length < type->c_size) {
            block = vn_zeroed_block(world, type->c_size);
            if (block)
                std::memcpy(block, octets, length);
            vyrFreeMemory(world, octets);
            *value = block;
            return block ? 0 : 1;
        }
        *value = octets;
        return 0;
    default:
        vyrFreeMemory(world, octets);
        return 20;
    }
}

// Reads the arcs of a dotted OBJECT IDENTIFIER cell and hands them to the value-notation
// parser of the storage form in its braced form; an arc beyond 64 bits is refused (50).
int32_t dotted_arcs(const char** cursor, std::string* braced) {
    const char* p = *cursor;
    if (!digit(*p))
        return VN_BAD_OID;
    *braced = "{";
    for (;;) {
        int64_t arc = 0;
        const char* end = nullptr;
        bool saturated = false;
        if (!digit(*p) || !vn_parse_int64(p, &end, &arc, &saturated) || !end)
            return VN_BAD_OID;
        if (saturated)
            return VN_OUT_OF_RANGE;
        *braced += ' ' + std::to_string(arc);
        p = end;
        if (*p != '.' || !digit(p[1]))
            break;
        ++p;
    }
    *braced += " }";
    *cursor = p;
    return 0;
}

int32_t parse_dotted(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value, bool list) {
    *value = nullptr;
    std::string braced;
    const char* p = *cursor;
    int32_t rc = dotted_arcs(&p, &braced);
    if (rc != 0)
        return rc;
    const char* text = braced.c_str();
    rc = list ? vn_parse_oid_list(world, type, &text, value) : vn_parse_oid_arcs(world, type, &text, value);
    if (rc == 0)
        *cursor = p;
    return rc;
}

} // namespace

bool csv_field_end(VyrGlobal* world, const char* p, bool colon_in_value) {
    const auto* context = csv_context(world);
    const csv_options o = context ? context->options : csv_options{};
    if (o.csv_flags & CSV_FLAG_SPACES)
        while (*p == ' ')
            ++p;
    if (*p == '\0' || *p == '\n' || *p == '\r')
        return true;
    if (o.record_format == CSV_RECORD_COLUMN)
        return false;
    char separator = char(o.separators & 0xFF);
    if (separator)
        return *p == separator;
    return *p == ',' || *p == ';' || *p == '=' || (*p == ':' && !colon_in_value);
}

int32_t csv_parse_boolean(VyrGlobal* world, const ct_type_entry*, const char** cursor, void** value) {
    *value = nullptr;
    const char* p = *cursor;
    uint32_t form = 0;
    bool truth = false;
    size_t used = 0;
    if (*p == '0' || *p == '1') {
        truth = *p == '1';
        form = CSV_BOOLEAN_DIGITS;
        used = 1;
    } else if (std::strncmp(p, "fals", 4) == 0) {
        // Only the first four characters are compared; five are consumed.
        form = CSV_BOOLEAN_LOWER;
        used = p[4] ? 5 : 4;
    } else if (std::strncmp(p, "true", 4) == 0) {
        truth = true;
        form = CSV_BOOLEAN_LOWER;
        used = 4;
    } else if (std::strncmp(p, "TRUE", 4) == 0) {
        truth = true;
        used = 4;
    } else if (std::strncmp(p, "FALSE", 5) == 0) {
        used = 5;
    } else {
        return VN_BAD_BOOLEAN;
    }
    unsigned char* block = vn_zeroed_block(world, 1);
    if (!block)
        return 1;
    block[0] = truth ? 1 : 0;
    if (auto* context = csv_context(world))
        context->options.boolean_form = form;
    *cursor = p + used;
    *value = block;
    return 0;
}

int32_t csv_parse_date(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    *value = nullptr;
    const char* p = *cursor;
    size_t digits = 0;
    while (digit(p[digits]))
        ++digits;
    uint32_t form = 0;
    if (digits == 2 && p[2] == '/' && digit(p[3]) && digit(p[4]) && p[5] == '/')
        form = CSV_TIME_SLASHED;
    else if (digits == 4 && p[4] == '-')
        form = CSV_TIME_DASHED;
    else
        return 0;
    if (type->c_size < sizeof(VyrTimeRecord))
        return 20;
    VyrTimeRecord t{};
    int32_t year = 0, month = 0, day = 0;
    if (form == CSV_TIME_DASHED) {
        year = (p[0] - '0') * 1000 + (p[1] - '0') * 100 + (p[2] - '0') * 10 + (p[3] - '0');
        if (!two_digits(p + 5, &month) || p[7] != '-' || !two_digits(p + 8, &day) || p[10] != ' ')
            return VN_BAD_TIME;
        p += 11;
    } else {
        if (!two_digits(p + 6, &year) || p[8] != ' ')
            return VN_BAD_TIME;
        year += year < 40 ? 2000 : 1900;
        two_digits(p, &month);
        two_digits(p + 3, &day);
        p += 9;
    }
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return VN_BAD_TIME;
    t.year = int16_t(year);
    t.month = int16_t(month);
    t.day = int16_t(day);
    // An optional time: hh:mm:ss; reading stops at a group that does not start with a digit.
    static const int32_t highest[3] = {23, 59, 59};
    int16_t* fields[3] = {&t.hour, &t.minute, &t.second};
    for (int i = 0; i < 3 && digit(*p); ++i) {
        int32_t v = 0;
        if (!two_digits(p, &v) || v > highest[i])
            return VN_BAD_TIME;
        *fields[i] = int16_t(v);
        p += 2;
        if (i < 2) {
            if (*p != ':')
                return VN_BAD_TIME;
            ++p;
        }
    }
    unsigned char* block = vn_zeroed_block(world, type->c_size);
    if (!block)
        return 1;
    std::memcpy(block, &t, sizeof t);
    if (auto* context = csv_context(world))
        context->options.time_form = form;
    *cursor = p;
    *value = block;
    return 0;
}

int32_t csv_parse_oid_arcs(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    return parse_dotted(world, type, cursor, value, false);
}

int32_t csv_parse_oid_list(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    return parse_dotted(world, type, cursor, value, true);
}

uint32_t csv_time_stamp_scan(VyrGlobal*, const char* text, uint32_t* format, const char** end) {
    const char* p = text;
    int32_t v = 0;
    bool dashed = digit(p[0]) && digit(p[1]) && digit(p[2]) && digit(p[3]) && p[4] == '-' && two_digits(p + 5, &v) &&
                  p[7] == '-' && two_digits(p + 8, &v);
    bool slashed = two_digits(p, &v) && p[2] == '/' && two_digits(p + 3, &v) && p[5] == '/' && two_digits(p + 6, &v);
    if (dashed || slashed) {
        p += dashed ? 10 : 8;
        if (*p == ' ' && two_digits(p + 1, &v) && p[3] == ':' && two_digits(p + 4, &v) && p[6] == ':' &&
            two_digits(p + 7, &v))
            p += 9;
        *format = dashed ? CSV_TIME_DASHED : CSV_TIME_SLASHED;
        *end = p;
        return uint32_t(p - text);
    }
    size_t digits = 0;
    while (digit(p[digits]))
        ++digits;
    if (digits == 14 && (p[14] == '+' || p[14] == '-')) {
        p += 15;
        while (digit(*p))
            ++p;
        *end = p;
        return uint32_t(p - text);
    }
    *format = 0;
    *end = text;
    return 0;
}

uint32_t csv_octet_cell_scan(VyrGlobal* world, const char* text, uint32_t* format, uint32_t* stamp_form,
                             const char** end) {
    const char* p = text;
    uint32_t length = 0;
    *stamp_form = 0;
    switch (*format) {
    case CSV_OCTETS_ASCII: {
        // Colons belong to the value; blanks in front of the cell end do not count.
        while (!csv_field_end(world, p, true))
            ++p;
        const char* last = p;
        while (last > text && last[-1] == ' ')
            --last;
        length = uint32_t(last - text);
        break;
    }
    case CSV_OCTETS_BCD: case CSV_OCTETS_TBCD: {
        const bool tbcd = *format == CSV_OCTETS_TBCD;
        while (!csv_field_end(world, p, false)) {
            char c = *p;
            if (!digit(c) && !(tbcd && (c == '#' || c == '*' || c == 'a' || c == 'b' || c == 'c'))) {
                length = 0;
                p = text;
                break;
            }
            ++p;
        }
        length = uint32_t(p - text);
        break;
    }
    case CSV_OCTETS_IP_ADDRESS: {
        char kind = 0;
        uint32_t colons = 0;
        for (;;) {
            char c = *p;
            if (hex_digit_value(c) >= 0) {
                ++p;
                continue;
            }
            if (c == '.' && kind != ':') {
                kind = '.';
                ++p;
                continue;
            }
            // While the separator is ".", a ":" ends the cell; up to seven colons are data.
            if (c == ':' && kind != '.' && colons < 7) {
                kind = ':';
                ++colons;
                ++p;
                continue;
            }
            if (c == ':' && kind == '.')
                break;
            if (csv_field_end(world, p, true))
                break;
            p = text;
            break;
        }
        length = uint32_t(p - text);
        break;
    }
    case CSV_OCTETS_TIME_STAMP: case CSV_OCTETS_TIME_STAMP_DASHED: case CSV_OCTETS_TIME_STAMP_SLASHED: {
        uint32_t found = 0;
        length = csv_time_stamp_scan(world, text, &found, &p);
        if (length && !csv_field_end(world, p, false))
            length = 0;
        *stamp_form = found;
        break;
    }
    default:
        break;
    }
    if (length == 0) {
        *format = 0;
        p = text;
    }
    *end = p;
    return length;
}

int32_t csv_parse_octets(VyrGlobal* world, const ct_type_entry* type, const char** cursor, void** value) {
    *value = nullptr;
    bool own = false;
    uint32_t format = cell_octet_format(world, type, &own);
    if (format == 0)
        return 0;
    const char* text = *cursor;
    uint32_t stamp_form = 0;
    const char* end = nullptr;
    uint32_t scanned_format = format;
    uint32_t length = csv_octet_cell_scan(world, text, &scanned_format, &stamp_form, &end);
    if (length == 0)
        return 0;
    unsigned char* octets = nullptr;
    uint32_t count = 0;
    int32_t rc = 0;
    int32_t failure = 0;
    switch (format) {
    case CSV_OCTETS_ASCII: {
        const char* start = text;
        uint32_t n = length;
        if (n >= 2 && start[0] == '"' && start[n - 1] == '"') {
            ++start;
            n -= 2;
        }
        rc = vyrTextToOctets(world, start, n, &octets, &count);
        failure = 89;
        break;
    }
    case CSV_OCTETS_BCD:
        rc = vyrDigitsToBCD(world, text, length, &octets, &count);
        failure = 87;
        break;
    case CSV_OCTETS_TBCD:
        rc = vyrDigitsToTBCD(world, text, length, &octets, &count);
        failure = 88;
        break;
    case CSV_OCTETS_IP_ADDRESS:
        rc = vyrIPAddressToOctets(world, text, length, &octets, &count);
        failure = 90;
        break;
    default:
        rc = vyrTimeStampToOctets(world, text, length, &octets);
        count = 9;
        failure = 91;
        break;
    }
    if (rc != 0 || (!octets && count)) {
        if (octets)
            vyrFreeMemory(world, octets);
        return own ? failure : 0;
    }
    if (format >= CSV_OCTETS_TIME_STAMP) {
        if (auto* context = csv_context(world)) {
            context->options.octet_string_form = csv_time_stamp_style(world, false);
            if (own)
                context->options.time_form = csv_time_stamp_style(world, true);
        }
    }
    if (!octets) {
        // No octets (an empty ASCII text in quotes): an empty block stands for them.
        octets = vn_zeroed_block(world, 1);
        if (!octets)
            return 1;
    }
    // The cursor stays at the start of the cell: the CSV reader moves past the cell itself.
    return store_octets(world, type, octets, count, value);
}

void csv_note_integer_notation(VyrGlobal* world, const ct_type_entry* type, bool as_number) {
    auto* context = csv_context(world);
    if (!context || vyrIaGetComponentCount(world, type) == 0)
        return;
    context->options.enumerated_form = as_number ? uint32_t(CSV_ENUMERATED_AS_NUMBER) : 0u;
}

bool csv_octets_as_ascii(VyrGlobal* world, const ct_type_entry* type) {
    const auto* context = csv_context(world);
    if (context && context->options.octet_string_form == CSV_OCTETS_ASCII)
        return true;
    uint32_t format = 0;
    return type && octet_print_format(world, type, &format) && format == CSV_OCTETS_ASCII;
}

uint32_t csv_time_stamp_style(VyrGlobal* world, bool for_writer) {
    uint32_t flags = world ? world->extendedFlags : 0;
    if (flags & CSV_OCTETS_TIME_STAMP_DASHED)
        return for_writer ? uint32_t(CSV_TIME_DASHED) : uint32_t(CSV_OCTETS_TIME_STAMP_DASHED);
    if (flags & CSV_OCTETS_TIME_STAMP_SLASHED)
        return for_writer ? uint32_t(CSV_TIME_SLASHED) : uint32_t(CSV_OCTETS_TIME_STAMP_SLASHED);
    return for_writer ? 0u : uint32_t(CSV_OCTETS_TIME_STAMP);
}
