// The text block and the writers that other parts of the value layer reuse: hexadecimal
// octets, decimal arcs, binary REAL values, time records and huge INTEGER values. Numbers are
// written in the "C" locale.
#include "runtime/values/text_writers.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "runtime/core/api_frame.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/number_text.h"
#include "runtime/core/real_text.h"
#include "runtime/core/real_values.h"
#include "runtime/core/table_access.h"
#include "runtime/values/value_representation.h"

// ---- The text block --------------------------------------------------------------------------

namespace {

// Moves the text into a block of `capacity` bytes. False (the text failed) when memory ran out.
bool text_grow(text_block* text, size_t capacity) {
    auto* grown = static_cast<char*>(vyrGetMemory(text->world, capacity));
    if (!grown) {
        text->failed = true;
        return false;
    }
    if (text->data) {
        std::memcpy(grown, text->data, text->used);
        vyrFreeMemory(text->world, text->data);
    }
    // The text stays NUL-terminated: a reserve with nothing put after it is an empty text.
    grown[text->used] = '\0';
    text->data = grown;
    text->capacity = capacity;
    return true;
}

} // namespace

void text_flush(text_block* text) {
    if (text->sink && text->used && !text->failed) {
        text->sink(text->sink_context, text->data, text->used);
        text->used = 0;
        text->data[0] = '\0';
    }
}

void text_reserve(text_block* text, size_t length) {
    if (text->sink)
        length = std::min(length, TEXT_SINK_PIECE);
    if (text->limit)
        length = std::min(length, text->limit > text->used ? text->limit - text->used : 0);
    if (text->failed || length > SIZE_MAX - text->used - 1)
        return;
    if (text->used + length + 1 > text->capacity)
        text_grow(text, text->used + length + 1);
}

void text_put(text_block* text, const char* characters, size_t length) {
    text->length += length;
    if (text->limit)
        length = std::min(length, text->limit > text->used ? text->limit - text->used : 0);
    if (text->failed || length == 0)
        return;
    if (text->sink && text->used + length > TEXT_SINK_PIECE) {
        text_flush(text);
        if (length >= TEXT_SINK_PIECE) {
            text->sink(text->sink_context, characters, length);
            return;
        }
    }
    if (text->used + length + 1 > text->capacity) {
        size_t capacity = text->capacity ? text->capacity : 64;
        while (capacity < text->used + length + 1)
            capacity *= 2;
        if (!text_grow(text, capacity))
            return;
    }
    std::memcpy(text->data + text->used, characters, length);
    text->used += length;
    text->data[text->used] = '\0';
}

void text_put(text_block* text, const char* characters) {
    text_put(text, characters, std::strlen(characters));
}

void text_put(text_block* text, char c) {
    text_put(text, &c, 1);
}

char* text_finish(text_block* text) {
    if (!text->failed && !text->data) {
        text->data = text_copy(text->world, "", 0);
        text->capacity = 1;
        text->failed = !text->data;
    }
    if (text->failed) {
        text_discard(text);
        return nullptr;
    }
    char* block = text->data;
    *text = text_start(text->world);
    return block;
}

void text_discard(text_block* text) {
    if (text->data)
        vyrFreeMemory(text->world, text->data);
    *text = text_start(text->world);
}

char* text_copy(VyrGlobal* world, const char* characters, size_t length) {
    auto* block = static_cast<char*>(vyrGetMemory(world, length + 1));
    if (!block)
        return nullptr;
    if (length)
        std::memcpy(block, characters, length);
    block[length] = '\0';
    return block;
}

// ---- Writers other parts reuse --------------------------------------------------------------

size_t arc_text(char* out, const void* address, uint32_t width) {
    return c_format_uint(out, 21, get_uint_sized(address, width));
}

void octets_to_hex(char* out, const unsigned char* octets, size_t count) {
    static const char digits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < count; ++i) {
        out[2 * i] = digits[octets[i] >> 4];
        out[2 * i + 1] = digits[octets[i] & 0x0F];
    }
}

void octets_hex_append(text_block* text, const unsigned char* octets, uint64_t count) {
    // In pieces, so that no second block of the value's size is needed.
    char digits[128];
    for (uint64_t at = 0; at < count;) {
        if (text_full(text)) {
            text_count(text, 2 * (count - at));
            return;
        }
        size_t n = count - at < sizeof digits / 2 ? size_t(count - at) : sizeof digits / 2;
        octets_to_hex(digits, octets + at, n);
        text_put(text, digits, 2 * n);
        at += n;
    }
}

int32_t octets_hex_text(VyrGlobal* world, const unsigned char* octets, size_t count, char** text) {
    *text = static_cast<char*>(vyrGetMemory(world, 2 * count + 1));
    if (!*text)
        return DT_NO_MEMORY;
    octets_to_hex(*text, octets, count);
    (*text)[2 * count] = '\0';
    return DT_OK;
}

void decimal_comma_to_point(char* text) {
    if (char* comma = text ? std::strchr(text, ',') : nullptr)
        *comma = '.';
}

namespace {

// Tidies a "%.nE" text in place: trailing zeros of the fraction go (one fraction digit stays),
// the exponent keeps its sign and loses its leading zeros ("0" when it is all zeros).
void tidy_exponent_text(char* text) {
    char* e = std::strchr(text, 'E');
    char* point = std::strchr(text, '.');
    if (!e || !point || point > e)
        return;
    char* last = e - 1;
    while (last > point + 1 && *last == '0')
        --last;
    char exponent[16];
    size_t n = 0;
    const char* p = e + 1;
    if (*p == '+' || *p == '-')
        exponent[n++] = *p++;
    while (*p == '0' && p[1] != '\0')
        ++p;
    while (*p && n + 1 < sizeof exponent)
        exponent[n++] = *p++;
    exponent[n] = '\0';
    char* out = last + 1;
    *out++ = 'E';
    std::memcpy(out, exponent, n + 1);
}

} // namespace

int32_t real_binary_text(VyrGlobal* world, const void* value, uint32_t size, char* out) {
    uint32_t width = size == 8 ? 8 : 4;
    int32_t special = real_special_kind(value, width);
    if (special != REAL_ORDINARY) {
        std::strcpy(out, real_special_name(special, false));
        return special == REAL_PLUS_INFINITY || special == REAL_MINUS_INFINITY ? special : REAL_NOT_A_NUMBER;
    }
    double v = real_read_binary(value, width);
    bool csv = world && world->inner && (world->inner->apiStateBits & IA_EXTRA_CSV);
    bool mbe = world && (world->valueApi.optionBits & IA_REAL_AS_MBE);
    bool decimal = csv || (world && (world->extendedFlags & XF_REAL_DECIMAL_DISPLAY) && !mbe);
    if (!decimal) {
        // The value printer's binary form: an odd mantissa and its power of two.
        char printed[REAL_PRINT_SIZE];
        ::real_binary_text(world, printed, v, width);
        size_t n = std::strlen(printed);
        n = n < REAL_DISPLAY_TEXT_SIZE ? n : REAL_DISPLAY_TEXT_SIZE - 1;
        std::memcpy(out, printed, n);
        out[n] = '\0';
        return -1;
    }
    c_format_exponent(out, REAL_DISPLAY_TEXT_SIZE, v, width == 8 ? 15 : 7, true);
    tidy_exponent_text(out);
    return -1;
}

int32_t time_record_text(const VyrTimeRecord* t, bool utc_time, char* out) {
    if (t->year < 0 || t->month < 1 || t->month > 12 || t->day < 1 || t->day > 31 || t->hour < 0 || t->hour > 23 ||
        t->minute < 0 || t->minute > 59 || t->second < 0 || t->second > 59)
        return DT_BAD_TIME;
    if (!utc_time && (t->millisecond < 0 || t->millisecond > 999))
        return DT_BAD_TIME;
    int n;
    if (utc_time)
        n = std::snprintf(out, TIME_RECORD_TEXT_SIZE, "%02d%02d%02d%02d%02d%02d", t->year % 100, t->month, t->day,
                          t->hour, t->minute, t->second);
    else
        n = std::snprintf(out, TIME_RECORD_TEXT_SIZE, "%04d%02d%02d%02d%02d%02d.%03d", t->year, t->month, t->day,
                          t->hour, t->minute, t->second, t->millisecond);
    int d = t->offset;
    if (t->utc)
        std::snprintf(out + n, TIME_RECORD_TEXT_SIZE - size_t(n), "Z");
    else if (d != 0)
        std::snprintf(out + n, TIME_RECORD_TEXT_SIZE - size_t(n), "%c%02d%02d", d > 0 ? '+' : '-',
                      (d < 0 ? -d : d) / 60, (d < 0 ? -d : d) % 60);
    else if (utc_time)
        std::snprintf(out + n, TIME_RECORD_TEXT_SIZE - size_t(n), "Z");
    return DT_OK;
}

int32_t time_record_quoted_text(const VyrTimeRecord* record, bool utc_time, char* out) {
    char inner[TIME_RECORD_TEXT_SIZE];
    int32_t code = time_record_text(record, utc_time, inner);
    if (code != DT_OK)
        return code;
    // The longest record text (a five-digit year, the fraction and a zone: 25 characters)
    // leaves room for both quotes.
    size_t n = std::strlen(inner);
    out[0] = '"';
    std::memcpy(out + 1, inner, n);
    out[n + 1] = '"';
    out[n + 2] = '\0';
    return code;
}

int32_t huge_integer_text(text_block* text, const unsigned char* octets, size_t length) {
    if (!octets || length == 0)
        return DT_NO_HUGE_OCTETS;
    if (length <= 4 || (length == 5 && (octets[0] == 0x00 || octets[0] == 0xFF))) {
        int64_t value = (octets[0] & 0x80) ? -1 : 0;
        for (size_t i = 0; i < length; ++i)
            value = int64_t(uint64_t(value) << 8 | octets[i]);
        char digits[24];
        c_format_int(digits, sizeof digits, value);
        text_put(text, digits);
        return DT_OK;
    }
    huge_integer_hex_text(text, octets, length);
    return DT_OK;
}

void huge_integer_hex_text(text_block* text, const unsigned char* octets, size_t length) {
    static const char digits[] = "0123456789abcdef";
    text_put(text, "0x");
    size_t first = length >= 5 && octets[0] == 0xFF ? 1 : 0;
    for (size_t i = first; i < length; ++i) {
        char pair[2] = {digits[octets[i] >> 4], digits[octets[i] & 0x0F]};
        text_put(text, pair, 2);
    }
}

bool is_double_linked_segment_kind(uint32_t kind) {
    const segment_kind_row* row = segment_kind(kind);
    return row && row->doubly_linked;
}

