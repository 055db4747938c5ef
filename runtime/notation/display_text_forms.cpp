// The forms behind the display texts: bits, character strings, decimal REAL texts and the
// CSV-mode forms. Numbers are written in the "C" locale.
#include "runtime/notation/display_text_forms.h"

#include <cstdio>
#include <cstring>

#include "runtime/core/api_frame.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/number_text.h"
#include "runtime/core/octet_text.h"
#include "runtime/core/real_text.h"
#include "runtime/core/real_values.h"
#include "runtime/core/table_access.h"
#include "runtime/notation/number_notation.h"
#include "runtime/values/char_string_conversions.h"
#include "runtime/values/value_representation.h"

// ---- Bits and character strings --------------------------------------------------------------

void bits_to_text(text_block* text, const unsigned char* octets, uint64_t bits) {
    if (bits < SIZE_MAX / 2)
        text_reserve(text, size_t(bits));
    char chunk[64];
    size_t n = 0;
    for (uint64_t i = 0; i < bits; ++i) {
        chunk[n++] = (octets[i / 8] >> (7 - i % 8)) & 1 ? '1' : '0';
        if (n == sizeof chunk) {
            text_put(text, chunk, n);
            n = 0;
            if (text_full(text)) {
                text_count(text, bits - i - 1);
                return;
            }
        }
    }
    text_put(text, chunk, n);
}

namespace {

// Universal tag numbers kept in `datum`.
constexpr uint32_t TAG_UTF8 = 12, TAG_TELETEX = 20, TAG_VIDEOTEX = 21, TAG_IA5 = 22, TAG_GRAPHIC = 25,
                   TAG_GENERAL = 27, TAG_OID_IRI = 35, TAG_RELATIVE_OID_IRI = 36;

// Reads the character at *at (advanced) of `length` octets of data.
uint32_t read_char(char_reading reading, const unsigned char* data, uint64_t length, uint64_t* at) {
    switch (reading) {
    case char_reading::octets:
        return data[(*at)++];
    case char_reading::utf8: {
        const unsigned char* cursor = data + *at;
        uint32_t code = utf8_next_code_point(&cursor, data + length);
        uint64_t used = uint64_t(cursor - (data + *at));
        *at += used ? used : 1;
        return code;
    }
    case char_reading::units16: {
        uint32_t code = uint32_t(get_uint_sized(data + *at, 2));
        *at += 2;
        return code;
    }
    case char_reading::units32: {
        uint32_t code = uint32_t(get_uint_sized(data + *at, 4));
        *at += 4;
        return code;
    }
    }
    return 0;
}

// The octets that `length` characters (units) or octets take.
uint64_t data_octets(char_reading reading, uint64_t length) {
    return reading == char_reading::units16 ? 2 * length : reading == char_reading::units32 ? 4 * length : length;
}

// Printable: 32 to 126, and for strings of 8-bit octets also 128 to 255.
bool printable(char_reading reading, uint32_t code) {
    return (code >= 32 && code <= 126) || (reading == char_reading::octets && code >= 128 && code <= 255);
}

// Appends one character in double quotes' rules: a double quote doubled.
void put_quoted_char(text_block* text, uint32_t code) {
    char c = char(code);
    text_put(text, c);
    if (c == '"')
        text_put(text, c);
}

// The form of char_string_list_text: 0 all printable, 1 one lone non-printable character, 2
// anything else.
int char_string_scan(char_reading reading, const unsigned char* data, uint64_t octets) {
    uint64_t printable_count = 0, other = 0;
    for (uint64_t at = 0; at < octets;) {
        if (printable(reading, read_char(reading, data, octets, &at)))
            ++printable_count;
        else
            ++other;
    }
    if (other == 0)
        return 0;
    return other == 1 && printable_count == 0 ? 1 : 2;
}

// The CSV text: printable characters quoted, the others as "\x" escapes of their UTF-8 octets.
void csv_char_string_text(char_reading reading, const unsigned char* data, uint64_t octets, text_block* text) {
    text_put(text, '"');
    for (uint64_t at = 0; at < octets;) {
        uint32_t code = read_char(reading, data, octets, &at);
        if (printable(reading, code)) {
            put_quoted_char(text, code);
            continue;
        }
        unsigned char encoded[8];
        unsigned char* end = encoded;
        utf8_encode(&end, code);
        for (unsigned char* p = encoded; p < end; ++p) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%.2x", unsigned(*p));
            text_put(text, escape);
        }
    }
    text_put(text, '"');
}

} // namespace

bool char_list_datum(uint32_t datum, bool with_iri) {
    switch (datum) {
    case TAG_IA5: case TAG_TELETEX: case TAG_VIDEOTEX: case TAG_GENERAL: case TAG_GRAPHIC: case TAG_UTF8:
        return true;
    case TAG_OID_IRI: case TAG_RELATIVE_OID_IRI:
        return with_iri;
    default:
        return false;
    }
}

char_reading octet_string_reading(const ct_type_entry* type) {
    uint32_t datum = type->kind_datum;
    return datum == TAG_UTF8 || datum == TAG_OID_IRI || datum == TAG_RELATIVE_OID_IRI ? char_reading::utf8
                                                                                     : char_reading::octets;
}

int32_t char_string_list_text(const display_state& state, char_reading reading, const unsigned char* data,
                              uint64_t length, text_block* text) {
    uint64_t octets = data ? data_octets(reading, length) : 0;
    int form = char_string_scan(reading, data, octets);
    if (form != 0 && state.csv) {
        csv_char_string_text(reading, data, octets, text);
        return DT_OK;
    }
    if (form == 2)
        text_put(text, '{');
    bool in_run = false, any_item = false;
    for (uint64_t at = 0; at < octets;) {
        uint32_t code = read_char(reading, data, octets, &at);
        if (form == 0 || printable(reading, code)) {
            if (!in_run) {
                if (any_item)
                    text_put(text, ',');
                text_put(text, '"');
                in_run = any_item = true;
            }
            put_quoted_char(text, code);
            continue;
        }
        if (in_run)
            text_put(text, '"');
        in_run = false;
        if (any_item)
            text_put(text, ',');
        any_item = true;
        char item[48];
        if (reading == char_reading::octets)
            std::snprintf(item, sizeof item, "{%u,%u}", code / 16, code % 16);
        else
            std::snprintf(item, sizeof item, "{%u,%u,%u,%u}", code >> 24, (code >> 16) & 0xFF, (code >> 8) & 0xFF,
                          code & 0xFF);
        text_put(text, item);
    }
    if (in_run)
        text_put(text, '"');
    if (form == 0 && !any_item)
        text_put(text, "\"\"");
    if (form == 2)
        text_put(text, '}');
    return DT_OK;
}

int32_t char_string_text(const display_state& state, const ct_type_entry* type, const unsigned char* data,
                         uint64_t length, text_block* text) {
    if (char_list_datum(type->kind_datum, true))
        return char_string_list_text(state, octet_string_reading(type), data, length, text);
    text_put(text, '"');
    for (uint64_t i = 0; data && i < length && data[i] != 0; ++i)
        put_quoted_char(text, data[i]);
    text_put(text, '"');
    return DT_OK;
}

// ---- Decimal REAL texts ------------------------------------------------------------------------

int32_t real_decimal_text(VyrGlobal* world, const char* real, text_block* text) {
    const char* cursor = real;
    switch (vn_real_form(world, &cursor)) {
    case VN_REAL_ZERO:
        text_put(text, "0");
        return DT_OK;
    case VN_REAL_MINUS_ZERO:
        text_put(text, "-0");
        return DT_OK;
    case VN_REAL_NOT_A_NUMBER:
        text_put(text, "NOT-A-NUMBER");
        return DT_OK;
    case VN_REAL_PLUS_INFINITY:
        text_put(text, "PLUS-INFINITY");
        return DT_OK;
    case VN_REAL_MINUS_INFINITY:
        text_put(text, "MINUS-INFINITY");
        return DT_OK;
    case VN_REAL_DECIMAL:
        break;
    default:
        return DT_BAD_REAL;
    }
    if (!(world->valueApi.optionBits & IA_REAL_AS_MBE)) {
        size_t length = std::strlen(real);
        if (length >= REAL_DISPLAY_TEXT_SIZE)
            return DT_REAL_TOO_LONG;
        text_put(text, real, length);
        return DT_OK;
    }
    const char* digits = real;
    double mantissa = 0, exponent = 0;
    int32_t code = vn_decimal_parts(world, &digits, &mantissa, &exponent, false);
    if (code != DT_OK)
        return code;
    char number[400];
    text_put(text, "{mantissa ");
    c_format_fixed(number, sizeof number, mantissa, 0);
    text_put(text, number);
    text_put(text, ", base 10, exponent ");
    c_format_fixed(number, sizeof number, exponent, 0);
    text_put(text, number);
    text_put(text, '}');
    return DT_OK;
}

// ---- CSV forms -----------------------------------------------------------------------------------

void csv_boolean_text(const display_state& state, bool value, text_block* text) {
    switch (state.options.boolean_form) {
    case CSV_BOOLEAN_DIGITS:
        text_put(text, value ? "1" : "0");
        break;
    case CSV_BOOLEAN_LOWER:
        text_put(text, value ? "true" : "false");
        break;
    default:
        text_put(text, value ? "TRUE" : "FALSE");
        break;
    }
}

bool csv_enum_as_number(const display_state& state) {
    return state.options.enumerated_form == CSV_ENUMERATED_AS_NUMBER;
}

bool csv_time_stamp_text(const display_state& state, const VyrTimeRecord* t, text_block* text) {
    char stamp[64];
    switch (state.options.time_form) {
    case 0:
        return false;
    case CSV_TIME_SLASHED:
        std::snprintf(stamp, sizeof stamp, "%02d/%02d/%02d %02d:%02d:%02d", t->month, t->day, t->year % 100, t->hour,
                      t->minute, t->second);
        break;
    default:
        std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", t->year, t->month, t->day, t->hour,
                      t->minute, t->second);
        break;
    }
    text_put(text, stamp);
    return true;
}

uint32_t set_octet_time_stamp_format(uint32_t form) {
    if (form == 0x2000 || form == 0x10000)
        return 0x2000;
    if (form == 0x4000 || form == 0x20000)
        return 0x4000;
    return 0;
}

namespace {

// The octets without their trailing 0x00 octets (the BCD and TBCD forms drop them).
uint32_t without_trailing_zeros(const unsigned char* octets, uint32_t count) {
    while (count > 0 && octets[count - 1] == 0)
        --count;
    return count;
}

// The size of a CSV time stamp's octets.
constexpr uint32_t TIME_STAMP_OCTETS = 9;

// Runs the conversion of format `format`; the text (a block of the world) in *converted. 0 or
// the conversion's own non-zero result.
int32_t convert_octets(VyrGlobal* world, uint32_t format, uint32_t style_form, const unsigned char* octets,
                       uint32_t count, char** converted) {
    *converted = nullptr;
    switch (format) {
    case CSV_OCTETS_ASCII:
        return vyrOctetsToText(world, octets, count, converted);
    case CSV_OCTETS_BCD:
        return vyrBCDToDigits(world, octets, without_trailing_zeros(octets, count), converted);
    case CSV_OCTETS_TBCD:
        return vyrTBCDToDigits(world, octets, without_trailing_zeros(octets, count), converted);
    case CSV_OCTETS_IP_ADDRESS:
        return vyrOctetsToIPAddress(world, octets, count, converted);
    default: {
        // A time stamp reads exactly its 9 octets; fewer cannot be one.
        if (count < TIME_STAMP_OCTETS)
            return 5;
        uint32_t saved = world->extendedFlags;
        world->extendedFlags = (saved & ~0x6000u) | set_octet_time_stamp_format(style_form);
        int32_t code = vyrOctetsToTimeStamp(world, octets, converted);
        world->extendedFlags = saved;
        return code;
    }
    }
}

} // namespace

int32_t csv_octet_print_text(const display_state& state, const ct_type_entry* type, const unsigned char* octets,
                             uint64_t count, text_block* text) {
    uint32_t format = state.options.octet_string_form;
    uint32_t own = 0;
    bool own_format = octet_print_format(state.world, type, &own);
    if (own_format)
        format = own;
    uint32_t failure = 0;
    switch (format) {
    case CSV_OCTETS_ASCII: failure = DT_BAD_ASCII; break;
    case CSV_OCTETS_BCD: failure = DT_BAD_BCD; break;
    case CSV_OCTETS_TBCD: failure = DT_BAD_TBCD; break;
    case CSV_OCTETS_IP_ADDRESS: failure = DT_BAD_IP_ADDRESS; break;
    case CSV_OCTETS_TIME_STAMP: case CSV_OCTETS_TIME_STAMP_DASHED: case CSV_OCTETS_TIME_STAMP_SLASHED:
        failure = DT_BAD_TIME_STAMP;
        break;
    default:
        break;
    }
    if (failure != 0 && count <= UINT32_MAX) {
        uint32_t style_form = own_format ? state.options.time_form : state.options.octet_string_form;
        char* converted = nullptr;
        int32_t code = convert_octets(state.world, format, style_form, octets, uint32_t(count), &converted);
        if (code == 0 && converted) {
            bool quoted = format == CSV_OCTETS_ASCII && octets[0] == ' ';
            if (quoted)
                text_put(text, '"');
            text_put(text, converted);
            if (quoted)
                text_put(text, '"');
            world_free(state.world, converted);
            return DT_OK;
        }
        if (converted)
            world_free(state.world, converted);
        if (own_format)
            return int32_t(failure);
    }
    octets_hex_append(text, octets, count);
    return DT_OK;
}
