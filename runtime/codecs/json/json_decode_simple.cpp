// The JSON decoders of INTEGER (native and of any size), NULL, BOOLEAN, ENUMERATED and REAL
// (binary, decimal text and the mixed form): the limits, conversions and failures of each.
#include <cstring>

#include "runtime/codecs/json/json_codec.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/number_text.h"
#include "runtime/core/real_values.h"
#include "runtime/core/table_access.h"
#include "runtime/values/type_queries.h"

namespace {

constexpr uint32_t HUGE_MAX_OCTETS = 4096;

bool is_digit(int32_t c) { return c >= '0' && c <= '9'; }

// A new block of `size` octets of the decoded value, and its address.
unsigned char* new_value_block(VyrGlobal* world, size_t size) {
    const VyrMemoryManager* mm = world->memoryManager;
    void* block = mm->mm_alloc_value(world, size ? size : 1, 0);
    return static_cast<unsigned char*>(mm->mm_block_address(world, block));
}

} // namespace

void json_dec_unsupported(json_dec_frame& frame) { json_raise(frame.in->world, 2, int64_t(frame.type->kind)); }

void json_dec_integer(json_dec_frame& frame) {
    json_input* in = frame.in;
    VyrGlobal* world = in->world;
    bool zero = false;
    bool negative = json_read_integer_start(in, &zero);
    uint64_t magnitude = zero ? 0 : json_read_magnitude(in);
    unsigned char* place = json_dec_value_place(frame);
    uint32_t width = frame.type->aux_word;
    if (frame.type->kind == K_INTEGER_UNSIGNED) {
        if (negative)
            json_raise(world, 40, 0);
        store_uint_sized(world, place, width, magnitude, 11);
        return;
    }
    if (magnitude > (negative ? 9223372036854775808ull : 9223372036854775807ull))
        json_raise(world, 11, int64_t(magnitude));
    int64_t value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
    store_int_sized(world, place, width, value, 10);
}

void json_dec_huge_integer(json_dec_frame& frame) {
    json_input* in = frame.in;
    VyrGlobal* world = in->world;
    bool zero = false;
    bool negative = json_read_integer_start(in, &zero);
    // The number in big-endian octets at the tail of a fixed array, built by multiplying by 10
    // and adding each digit (no heap block: a trapped fault must leave nothing to free).
    unsigned char buffer[HUGE_MAX_OCTETS + 1];
    unsigned char* end = buffer + sizeof buffer;
    unsigned char* start = end;
    if (zero) {
        *--start = 0;
    } else {
        for (;;) {
            int32_t c = json_get_char(in);
            if (!is_digit(c)) {
                if (c >= 0)
                    json_unget_char(in);
                break;
            }
            unsigned carry = unsigned(c - '0');
            for (unsigned char* q = end; q-- > start;) {
                unsigned v = *q * 10u + carry;
                *q = uint8_t(v);
                carry = v >> 8;
            }
            if (carry != 0 || start == end) {
                if (size_t(end - start) >= HUGE_MAX_OCTETS)
                    json_raise(world, 99, int64_t(end - start));
                *--start = uint8_t(carry);
            }
        }
        if (start == end)
            json_raise_text(world, 316, "JSON number");
    }
    bool is_signed = frame.type->upper_bound != 0;
    if (is_signed && *start >= 0x80) {
        if (size_t(end - start) >= HUGE_MAX_OCTETS)
            json_raise(world, 99, int64_t(end - start + 1));
        *--start = 0;
    }
    if (negative) {
        if (!is_signed)
            json_raise(world, 40, 0);
        unsigned carry = 1;
        for (unsigned char* q = end; q-- > start;) {
            unsigned v = unsigned(uint8_t(~*q)) + carry;
            *q = uint8_t(v);
            carry = v >> 8;
        }
    }
    size_t count = size_t(end - start);
    unsigned char* place = json_dec_value_place(frame);
    store_uint_sized(world, place, frame.type->aux_word, count, 99);
    unsigned char* data = new_value_block(world, count);
    std::memcpy(data, start, count);
    std::memcpy(place + frame.type->optional_count, &data, sizeof data);
}

void json_dec_null(json_dec_frame& frame) {
    if (frame.in->token != JT_NULL)
        json_token_error(frame.in, JT_NULL);
    json_dec_value_place(frame)[0] = 0;
}

void json_dec_boolean(json_dec_frame& frame) {
    int32_t token = frame.in->token;
    if (token != JT_TRUE && token != JT_FALSE)
        json_token_error(frame.in, JT_BOOLEAN);
    json_dec_value_place(frame)[0] = token == JT_TRUE ? 1 : 0;
}

void json_dec_enumerated(json_dec_frame& frame) {
    json_input* in = frame.in;
    VyrGlobal* world = in->world;
    const ct_type_entry* type = frame.type;
    if (in->token != JT_STRING)
        json_token_error(in, JT_STRING);
    if (json_read_short_string(in) != 0)
        json_raise_text(world, 315, "ENUMERATED value");
    const char* identifier = reinterpret_cast<const char*>(in->name);
    int64_t value = 0;
    if (!iaapi_enumerator_named(world, type, identifier, &value))
        json_raise_text(world, 317, identifier);
    unsigned char* place = json_dec_value_place(frame);
    // A value found by its name is one of the enumerators, which is all the check tests of a
    // proved ENUMERATED, unless the unsigned form cannot hold it as it stands.
    if (type->kind == K_ENUMERATED_UNSIGNED && (value < 0 || value > int64_t(UINT32_MAX)))
        in->proving = false;
    if (type->kind == K_ENUMERATED_UNSIGNED)
        store_uint_sized(world, place, type->aux_word, uint64_t(uint32_t(value)), 11);
    else
        store_int_sized(world, place, type->aux_word, value, 10);
}

// ---- REAL ---------------------------------------------------------------------------------------

namespace {

// Stores the REAL read by json_read_real into a float (width 4) or double (width 8) field.
void real_store(json_input* in, unsigned char* field, uint32_t width, int32_t form) {
    VyrGlobal* world = in->world;
    if (form == 3) {
        const char* text = reinterpret_cast<const char*>(in->name);
        if (std::strcmp(text, "INF") == 0)
            real_set_extreme(field, width, false);
        else if (std::strcmp(text, "-INF") == 0)
            real_set_extreme(field, width, true);
        else if (std::strcmp(text, "NaN") == 0)
            real_set_special(field, width, REAL_NOT_A_NUMBER);
        else if (std::strcmp(text, "-0") == 0)
            real_set_special(field, width, REAL_MINUS_ZERO);
        else
            json_raise_text(world, 316, "REAL");
        return;
    }
    const char* number = reinterpret_cast<const char*>(in->name + JSON_NUMBER_AT);
    double value = 0;
    c_parse_double(number, std::strlen(number), &value);
    // A number beyond the width's finite range is refused rather than read as PLUS-INFINITY
    // or MINUS-INFINITY; the largest finite value itself is an ordinary number.
    if (!real_finite_storable(value, width))
        json_raise(world, 128, 0);
    if (width == 4) {
        float f = float(value);
        std::memcpy(field, &f, 4);
        return;
    }
    std::memcpy(field, &value, 8);
}

// The decimal text of a REAL read by json_read_real, in a new block of the decoded value.
char* real_text(json_input* in, int32_t form, uint32_t length) {
    const char* text;
    if (form == 3) {
        const char* special = reinterpret_cast<const char*>(in->name);
        text = std::strcmp(special, "-0") == 0     ? "-0"
               : std::strcmp(special, "-INF") == 0 ? REAL_WORD_MINUS_INFINITY
               : std::strcmp(special, "INF") == 0  ? REAL_WORD_PLUS_INFINITY
               : std::strcmp(special, "NaN") == 0  ? REAL_WORD_NOT_A_NUMBER
                                                    : nullptr;
        if (!text)
            json_raise_text(in->world, 316, "REAL");
        length = uint32_t(std::strlen(text));
    } else {
        text = reinterpret_cast<const char*>(in->name + JSON_NUMBER_AT);
    }
    char* block = reinterpret_cast<char*>(new_value_block(in->world, length + 1));
    std::memcpy(block, text, length);
    block[length] = 0;
    return block;
}

} // namespace

void json_dec_real(json_dec_frame& frame) {
    uint32_t length = 0;
    int32_t form = json_read_real(frame.in, &length, json_real_form(frame.type));
    unsigned char* place = json_dec_value_place(frame);
    real_store(frame.in, place, frame.type->c_size == 4 ? 4 : 8, form);
}

void json_dec_real_text(json_dec_frame& frame) {
    uint32_t length = 0;
    int32_t form = json_read_real(frame.in, &length, json_real_form(frame.type));
    char* text = real_text(frame.in, form, length);
    std::memcpy(frame.slot, &text, sizeof text);
}

void json_dec_real_mixed(json_dec_frame& frame) {
    json_input* in = frame.in;
    uint32_t code = json_real_form(frame.type);
    uint32_t length = 0;
    int32_t form = json_read_real(in, &length, code & 3);
    unsigned char* place = json_dec_value_place(frame);
    bool binary = form == 0 ? in->name[JSON_BASE_AT] == '2' : !(code & 0x4);
    unsigned char* at = place + frame.type->optional_count;
    if (binary) {
        store_int_sized(in->world, place, frame.type->aux_word, 0, 99);
        real_store(in, at, 8, form);
    } else {
        store_int_sized(in->world, place, frame.type->aux_word, 1, 99);
        char* text = real_text(in, form, length);
        std::memcpy(at, &text, sizeof text);
    }
}
