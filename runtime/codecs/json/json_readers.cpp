// The JSON decoder's lexical readers: short strings into the name buffer with their escapes
// and UTF-8 sequences, unsigned numbers, number texts and their syntax check, and REAL values
// written as a number or as an object with "value", "base" or "specialValue"; and the check
// that octets in memory are one JSON value.
#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <vector>

#include "runtime/codecs/json/json_codec.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"

namespace {

// Stores one octet into the name buffer; false (nothing stored) when the buffer is full.
bool name_put(json_input* in, unsigned char octet) {
    if (in->nameLength >= JSON_NAME_SIZE)
        return false;
    in->name[in->nameLength++] = octet;
    return true;
}

// The UTF-8 sequence of a code point: its octets into `out`, their count returned.
uint32_t utf8_of(uint32_t code, unsigned char* out) {
    if (code < 0x80) {
        out[0] = uint8_t(code);
        return 1;
    }
    uint32_t n = code <= 0x7FF ? 2 : code <= 0xFFFF ? 3 : code <= 0x1FFFFF ? 4 : code <= 0x3FFFFFF ? 5 : 6;
    for (uint32_t i = n - 1; i > 0; --i) {
        out[i] = uint8_t(0x80 | (code & 0x3F));
        code >>= 6;
    }
    out[0] = uint8_t((0xFF00 >> n) | code);
    return n;
}

// Stores a whole sequence into the name buffer: 0, or the length it would have needed (the
// buffer then NUL-terminated where it is).
uint32_t name_put_sequence(json_input* in, const unsigned char* octets, uint32_t n) {
    if (in->nameLength + n > JSON_NAME_SIZE) {
        uint32_t needed = in->nameLength + n + 1;
        in->name[in->nameLength] = 0;
        return needed;
    }
    std::memcpy(in->name + in->nameLength, octets, n);
    in->nameLength += n;
    return 0;
}

// Four hexadecimal digits of a \u escape.
uint32_t read_hex4(json_input* in) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        int32_t d = json_hex_value(json_get_char(in));
        if (d < 0)
            json_raise_text(in->world, 318, "Illegal escape sequence");
        value = value * 16 + uint32_t(d);
    }
    return value;
}

bool is_digit_char(int32_t c) { return c >= '0' && c <= '9'; }
bool is_number_octet(int32_t c) {
    return is_digit_char(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

} // namespace

void json_string_octet_check(json_input* in, int32_t c) {
    if (c >= 0 && c < 0x20)
        json_raise_text(in->world, 318, "Unescaped control character in a string");
}

uint32_t json_read_utf8(json_input* in, int32_t first, unsigned char* out, uint32_t* code) {
    uint32_t n = first < 0 ? 0 : utf8_lead_octets(uint8_t(first));
    if (n == 0)
        json_raise(in->world, 135, 0);
    out[0] = uint8_t(first);
    for (uint32_t i = 1; i < n; ++i) {
        int32_t c = json_get_char(in);
        if (c < 0 || (c & 0xC0) != 0x80)
            json_raise(in->world, 135, 0);
        out[i] = uint8_t(c);
    }
    if (utf8_sequence_decode(out, n, code) != n)
        json_raise(in->world, 135, 0);
    return n;
}

namespace {
constexpr std::array<int8_t, 256> hex_digit_values() {
    std::array<int8_t, 256> values{};
    for (int i = 0; i < 256; ++i)
        values[size_t(i)] = i >= '0' && i <= '9'   ? int8_t(i - '0')
                            : i >= 'A' && i <= 'F' ? int8_t(i - 'A' + 10)
                            : i >= 'a' && i <= 'f' ? int8_t(i - 'a' + 10)
                                                   : int8_t(-1);
    return values;
}
} // namespace

const std::array<int8_t, 256> json_hex_digits = hex_digit_values();

uint32_t json_read_escape(json_input* in) {
    int32_t c = json_get_char(in);
    switch (c) {
    case '"': case '/': case '\\': return uint32_t(c);
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'u': {
        uint32_t high = read_hex4(in);
        if (high < 0xD800 || high > 0xDFFF)
            return high;
        if (high > 0xDBFF)
            json_raise_text(in->world, 318, "Illegal surrogate pair");
        if (json_get_char(in) != '\\' || json_get_char(in) != 'u')
            json_raise_text(in->world, 318, "Illegal surrogate pair");
        uint32_t low = read_hex4(in);
        if (low < 0xDC00 || low > 0xDFFF)
            json_raise_text(in->world, 318, "Illegal surrogate pair");
        return 0x10000 + (high - 0xD800) * 1024 + (low - 0xDC00);
    }
    default: json_raise_text(in->world, 318, "Illegal escape sequence");
    }
}

namespace {

// The octets that a string holds as they stand: printable ASCII but the quote and the backslash.
constexpr std::array<bool, 256> plain_octet_table() {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c)
        plain[size_t(c)] = c != '"' && c != '\\';
    return plain;
}
constexpr std::array<bool, 256> plain_octets = plain_octet_table();

} // namespace

uint32_t json_read_short_string(json_input* in) {
    in->nameLength = 0;
    // The run of plain ASCII octets in the current block (no quote, backslash or control
    // character) is copied in one pass, up to the room of the name buffer; the octets after it
    // are read one at a time.
    VyrCodecWindow& w = in->world->codecs.input;
    if (w.pos < w.length) {
        const unsigned char* at = w.block + w.pos;
        uint32_t available = w.length - w.pos;
        uint32_t limit = available < JSON_NAME_SIZE ? available : JSON_NAME_SIZE;
        uint32_t run = 0;
        while (run < limit && plain_octets[at[run]])
            ++run;
        std::memcpy(in->name, at, run);
        in->nameLength = run;
        bool closed = run < available && at[run] == '"';
        uint32_t consumed = closed ? run + 1 : run;
        w.pos += consumed;
        in->inner->errorPosition += int32_t(consumed);
        if (closed) {
            in->name[run] = 0;
            return 0;
        }
    }
    for (;;) {
        int32_t c = json_get_char(in);
        if (c == '"')
            break;
        json_string_octet_check(in, c);
        unsigned char sequence[8];
        uint32_t n;
        if (c == '\\') {
            n = utf8_of(json_read_escape(in), sequence);
        } else if (c >= 0x80) {
            uint32_t code_read = 0;
            n = json_read_utf8(in, c, sequence, &code_read);
        } else {
            if (c < 0)
                json_raise(in->world, 45, 0);
            if (!name_put(in, uint8_t(c))) {
                in->name[JSON_NAME_SIZE] = 0;
                return JSON_NAME_SIZE + 1;
            }
            continue;
        }
        if (n == 1) {
            if (!name_put(in, sequence[0])) {
                in->name[JSON_NAME_SIZE] = 0;
                return JSON_NAME_SIZE + 1;
            }
            continue;
        }
        uint32_t needed = name_put_sequence(in, sequence, n);
        if (needed)
            return needed;
    }
    in->name[in->nameLength] = 0;
    return 0;
}

bool json_read_integer_start(json_input* in, bool* zero) {
    if (in->token != JT_NUMBER)
        json_token_error(in, JT_DIGITS);
    bool negative = false;
    int32_t c = json_get_char(in);
    if (c == '-') {
        negative = true;
        c = json_get_char(in);
    }
    *zero = false;
    if (c == '0') {
        int32_t next = json_get_char(in);
        if (is_digit_char(next))
            json_raise_text(in->world, 316, "JSON number");
        *zero = true;
        c = next;
    }
    if (c >= 0)
        json_unget_char(in);
    return negative;
}

uint64_t json_read_magnitude(json_input* in) {
    uint64_t value = 0;
    bool any = false;
    for (;;) {
        int32_t c = json_get_char(in);
        if (!is_digit_char(c)) {
            if (c >= 0)
                json_unget_char(in);
            break;
        }
        uint32_t d = uint32_t(c - '0');
        if (value > 1844674407370955161ull || (value == 1844674407370955161ull && d > 5))
            json_raise(in->world, 11, int64_t(value));
        value = value * 10 + d;
        any = true;
    }
    if (!any)
        json_raise_text(in->world, 316, "JSON number");
    return value;
}

uint64_t json_read_uint(json_input* in) {
    bool zero = false;
    if (json_read_integer_start(in, &zero))
        json_raise(in->world, 40, 0);
    return zero ? 0 : json_read_magnitude(in);
}

void json_read_number_text(json_input* in) {
    in->nameLength = JSON_NUMBER_AT;
    auto put = [&](int32_t c) {
        if (in->nameLength >= JSON_NAME_SIZE)
            json_raise_text(in->world, 315, "REAL value");
        in->name[in->nameLength++] = uint8_t(c);
    };
    int32_t c = json_get_char(in);
    if (c == '-') {
        put(c);
        c = json_get_char(in);
    }
    if (c == '0') {
        put(c);
        c = json_get_char(in);
        if (is_digit_char(c))
            json_raise_text(in->world, 316, "REAL");
    }
    while (c >= 0 && is_number_octet(c)) {
        put(c);
        c = json_get_char(in);
    }
    if (c >= 0)
        json_unget_char(in);
    in->name[in->nameLength] = 0;
    char* text = reinterpret_cast<char*>(in->name + JSON_NUMBER_AT);
    in->nameLength -= JSON_NUMBER_AT;
    if (std::strcmp(text, "-0") == 0) {
        if (in->world->operationFlags & STRICT_ENCODING_DECODING_RULES)
            json_raise(in->world, 145, 0);
        std::strcpy(text, "0");
        in->nameLength = 1;
        return;
    }
    json_check_number(in);
}

void json_check_number(json_input* in) {
    enum State { START, INTEGER, AFTER_INTEGER, FRACTION, EXPONENT_START, EXPONENT_SIGN, EXPONENT_DIGITS };
    const unsigned char* p = in->name + JSON_NUMBER_AT;
    State state = START;
    uint32_t integer_digits = 0, exponent_digits = 0;
    bool leading_zero = false, exponent = false;
    auto fail = [&]() { json_raise_text(in->world, 316, "REAL"); };
    for (; *p;) {
        int32_t c = *p;
        switch (state) {
        case START:
            state = INTEGER;
            if (c == '-') {
                ++p;
            }
            continue;
        case INTEGER:
            if (is_digit_char(c)) {
                if (integer_digits == 0 && c == '0')
                    leading_zero = true;
                ++integer_digits;
                ++p;
                continue;
            }
            if (integer_digits == 0)
                fail();
            state = AFTER_INTEGER;
            continue;
        case AFTER_INTEGER:
            if (c == '.') {
                state = FRACTION;
                ++p;
                continue;
            }
            state = EXPONENT_START;
            continue;
        case FRACTION:
            if (is_digit_char(c)) {
                ++p;
                continue;
            }
            state = EXPONENT_START;
            continue;
        case EXPONENT_START:
            if (c != 'e' && c != 'E')
                fail();
            exponent = true;
            state = EXPONENT_SIGN;
            ++p;
            continue;
        case EXPONENT_SIGN:
            state = EXPONENT_DIGITS;
            if (c == '+' || c == '-')
                ++p;
            continue;
        case EXPONENT_DIGITS:
            if (!is_digit_char(c))
                fail();
            ++exponent_digits;
            ++p;
            continue;
        }
    }
    if (integer_digits == 0 || (exponent && exponent_digits == 0) || (leading_zero && integer_digits > 1))
        fail();
}

int32_t json_read_real(json_input* in, uint32_t* length, uint32_t form_code) {
    VyrGlobal* world = in->world;
    in->nameLength = 0;
    int32_t form;
    if (in->token == JT_NUMBER) {
        json_read_number_text(in);
        *length = in->nameLength;
        form = 2;
    } else if (in->token == JT_BEGIN_OBJECT) {
        bool has_value = false, has_base = false, has_special = false;
        uint32_t value_length = 0, special_length = 0;
        json_next_token(in);
        while (in->token == JT_STRING) {
            if (json_read_short_string(in) != 0)
                json_raise_text(world, 314, reinterpret_cast<const char*>(in->name));
            const char* name = reinterpret_cast<const char*>(in->name);
            int member = std::strcmp(name, "value") == 0          ? 0
                         : std::strcmp(name, "base") == 0         ? 1
                         : std::strcmp(name, "specialValue") == 0 ? 2
                                                                  : -1;
            if (member < 0)
                json_raise_text(world, 314, name);
            bool& seen = member == 0 ? has_value : member == 1 ? has_base : has_special;
            if (seen)
                json_raise_text(world, 316, "REAL");
            seen = true;
            if (json_next_token(in) != JT_COLON)
                json_token_error(in, JT_COLON);
            json_next_token(in);
            if (member == 0) {
                if (in->token != JT_NUMBER)
                    json_token_error(in, JT_DIGITS);
                json_read_number_text(in);
                value_length = in->nameLength;
            } else if (member == 1) {
                if (in->token != JT_NUMBER)
                    json_token_error(in, JT_DIGITS);
                // Keeps a first digit 1 or 2 and a 0 after it.
                uint32_t at = JSON_BASE_AT;
                int32_t c = json_get_char(in);
                if (c == '1' || c == '2') {
                    in->name[at++] = uint8_t(c);
                    c = json_get_char(in);
                    if (c == '0') {
                        in->name[at++] = uint8_t(c);
                        c = json_get_char(in);
                    }
                }
                if (c >= 0)
                    json_unget_char(in);
                in->name[at] = 0;
            } else {
                if (in->token != JT_STRING)
                    json_token_error(in, JT_STRING);
                if (json_read_short_string(in) != 0)
                    json_raise_text(world, 316, "REAL");
                special_length = in->nameLength;
            }
            json_next_token(in);
            if (in->token == JT_COMMA)
                json_next_token(in);
        }
        if ((has_value && has_special) || (has_base && has_special) || (!has_value && !has_special))
            json_raise_text(world, 316, "REAL");
        form = has_special ? 3 : has_base ? 0 : 1;
        *length = has_special ? special_length : value_length;
        if (in->token != JT_END_OBJECT)
            json_token_error(in, JT_END_OBJECT);
    } else if (in->token == JT_STRING) {
        // A special value may also stand as the string alone ("INF", "-INF", "NaN", "-0"): the
        // word is kept as the object's "specialValue" is.
        const char* words[] = {"INF", "-INF", "NaN", "-0"};
        bool special = json_read_short_string(in) == 0 &&
                       std::any_of(std::begin(words), std::end(words), [&](const char* word) {
                           return std::strcmp(reinterpret_cast<const char*>(in->name), word) == 0;
                       });
        if (!special)
            json_raise_text(world, 316, "REAL");
        form = 3;
        *length = in->nameLength;
    } else {
        json_raise_text(world, 316, "REAL");
    }
    if (world->operationFlags & STRICT_ENCODING_DECODING_RULES) {
        // A special value (form 3) is the one form of its value whatever the type's form code:
        // the encoder writes it in every form.
        uint32_t code = form_code & 3;
        bool fits = form == 3 || (code == 0 ? form == 0 : code == 1 ? form == 1 : form == 2);
        if (!fits)
            json_raise(world, 145, 0);
    }
    return form;
}

// ---- Texts of unknown length ----------------------------------------------------------------------

namespace {

// A chain of tracked blocks that collects text of unknown length: each chunk holds the previous
// chunk's address, its fill count and `size` data octets. Tracked blocks go with the call when
// it fails.
struct chunk_chain {
    unsigned char* last = nullptr;  // the chunk being filled
    uint32_t size = 0;              // data octets per chunk
    uint32_t used = 0;              // data octets in the chunk being filled (its head is written when it is left)
    uint64_t total = 0;
};
struct chunk_head {
    unsigned char* previous;
    uint32_t used;
};

// Starts a new chunk after the one being filled, whose head then receives its fill count.
void chunk_next(VyrGlobal* world, chunk_chain& chain) {
    if (chain.last) {
        chunk_head full{};
        std::memcpy(&full, chain.last, sizeof full);
        full.used = chain.used;
        std::memcpy(chain.last, &full, sizeof full);
    }
    auto* chunk =
        static_cast<unsigned char*>(world->memoryManager->mm_alloc_tracked(world, sizeof(chunk_head) + chain.size));
    chunk_head fresh{chain.last, 0};
    std::memcpy(chunk, &fresh, sizeof fresh);
    chain.last = chunk;
    chain.used = 0;
}

inline void chunk_put(VyrGlobal* world, chunk_chain& chain, unsigned char octet) {
    if (!chain.last || chain.used == chain.size)
        chunk_next(world, chain);
    chain.last[sizeof(chunk_head) + chain.used] = octet;
    ++chain.used;
    ++chain.total;
}

// Copies the collected text to `out` (room for chain.total octets) and frees the chunks.
void chunk_drain(VyrGlobal* world, chunk_chain& chain, unsigned char* out) {
    uint64_t end = chain.total;
    bool filling = true;
    while (chain.last) {
        chunk_head head;
        std::memcpy(&head, chain.last, sizeof head);
        if (filling)
            head.used = chain.used;
        filling = false;
        end -= head.used;
        if (out)
            std::memcpy(out + end, chain.last + sizeof head, head.used);
        world->memoryManager->mm_free_tracked(world, chain.last, 1);
        chain.last = head.previous;
    }
    chain.used = 0;
    chain.total = 0;
}

// Stores `n` octets of one character: into the area or the chain.
void store_octets(json_input* in, unsigned char* area, uint32_t at, chunk_chain& chain, const unsigned char* octets,
                  uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
        if (area)
            area[at + i] = octets[i];
        else
            chunk_put(in->world, chain, octets[i]);
    }
}

// Skips the rest of a string up to its closing quote, which is stepped back.
void skip_to_quote(json_input* in) {
    for (;;) {
        int32_t c = json_get_char(in);
        if (c < 0)
            json_raise(in->world, 45, 0);
        if (c == '\\') {
            json_get_char(in);
            continue;
        }
        if (c == '"') {
            json_unget_char(in);
            return;
        }
        json_string_octet_check(in, c);
    }
}

// A new block of the decoded value of `size` octets (at least one), its address.
unsigned char* value_block(VyrGlobal* world, size_t size) {
    const VyrMemoryManager* mm = world->memoryManager;
    return static_cast<unsigned char*>(mm->mm_block_address(world, mm->mm_alloc_value(world, size ? size : 1, 0)));
}

} // namespace

unsigned char* json_read_string(json_input* in, unsigned char* area, uint32_t* count, uint32_t offset,
                                uint32_t mode) {
    VyrGlobal* world = in->world;
    uint32_t maximum = *count;
    uint32_t stored = 0;
    chunk_chain chain;
    chain.size = 128;
    bool cut = false;
    for (;;) {
        int32_t c = json_get_char(in);
        if (c < 0)
            json_raise(world, 45, 0);
        if (c == '"') {
            json_unget_char(in);
            break;
        }
        json_string_octet_check(in, c);
        unsigned char octets[8];
        uint32_t n = 1;
        if (c == '\\') {
            uint32_t code = json_read_escape(in);
            if (code < 0x80) {
                octets[0] = uint8_t(code);
            } else if (mode & JSON_STRING_UTF8) {
                n = utf8_of(code, octets);
            } else {
                if (code > 0xFF)
                    json_raise(world, 258, int64_t(code));
                octets[0] = uint8_t(code);
            }
        } else if (c < 0x80) {
            octets[0] = uint8_t(c);
        } else if (mode & JSON_STRING_UTF8) {
            uint32_t code_read = 0;
            n = json_read_utf8(in, c, octets, &code_read);
        } else {
            // Only the two-octet forms of U+0080 to U+00FF stand for one octet.
            int32_t next = json_get_char(in);
            if (c < 0xC0 || c > 0xC3 || next < 0 || (next & 0xC0) != 0x80)
                json_raise(world, 135, 0);
            octets[0] = uint8_t(((c & 0x03) << 6) | (next & 0x3F));
        }
        if (uint64_t(stored) + n > maximum) {
            if (!(mode & JSON_STRING_SKIP_EXCESS))
                json_raise(world, 27, int64_t(stored) + n);
            cut = true;
            break;
        }
        if ((mode & JSON_STRING_NUL_TERMINATED) && octets[0] == 0)
            json_raise(world, 114, 0);
        store_octets(in, area, offset + stored, chain, octets, n);
        stored += n;
    }
    if ((mode & JSON_STRING_SKIP_EXCESS) && (cut || stored == maximum))
        skip_to_quote(in);
    if (json_next_token(in) != JT_STRING)
        json_raise(world, 27, stored);
    unsigned char* block = nullptr;
    if (!area) {
        bool whole = offset != 0 && maximum < 0x7FFFFFFFu && !(world->valueApi.optionBits & 0x100000);
        size_t size = whole ? size_t(offset) + maximum : size_t(offset) + stored;
        if (mode & JSON_STRING_NUL_TERMINATED)
            size += 1;
        if (size == 0) {
            // An empty string of a form without a leading part has no block.
            *count = 0;
            return nullptr;
        }
        block = value_block(world, size);
        chunk_drain(world, chain, block + offset);
        area = block;
    }
    if ((mode & JSON_STRING_PADDED) && stored < maximum) {
        std::memset(area + offset + stored, ' ', maximum - stored);
        stored = maximum;
    } else if (mode & JSON_STRING_NUL_TERMINATED) {
        area[offset + stored] = 0;
    }
    *count = stored;
    return block;
}

unsigned char* json_read_hex_octets(json_input* in, unsigned char* area, int32_t* expected, uint32_t* maximum,
                                    uint32_t offset) {
    VyrGlobal* world = in->world;
    const char* what = *expected == -8 ? "OCTET STRING" : "BIT STRING";
    int32_t wanted = *expected;
    uint32_t limit = *maximum;
    chunk_chain chain;
    chain.size = 128;
    // One hexadecimal digit, escapes decoded; -1 at the closing quote (stepped back).
    auto digit = [&](bool quote_ends) -> int32_t {
        int32_t c = json_get_char(in);
        if (c < 0)
            json_raise(world, 45, 0);
        if (c == '"') {
            if (quote_ends) {
                json_unget_char(in);
                return -1;
            }
            json_raise_text(world, 316, what);
        }
        if (c == '\\') {
            uint32_t code = json_read_escape(in);
            c = code < 0x80 ? int32_t(code) : -2;
        }
        int32_t v = json_hex_value(c);
        if (v < 0)
            json_raise_text(world, 316, what);
        return v;
    };
    uint32_t stored = 0;
    VyrCodecWindow& window = world->codecs.input;
    while (stored < limit) {
        // The pairs of plain digits of the current block, taken in place; a quote, an escape or
        // the block's end goes the octet-by-octet way for one pair.
        const unsigned char* here = window.block + window.pos;
        uint32_t pairs = window.length > window.pos ? (window.length - window.pos) / 2 : 0;
        if (pairs > limit - stored)
            pairs = limit - stored;
        uint32_t k = 0;
        if (area) {
            unsigned char* out = area + offset + stored;
            for (; k < pairs; ++k) {
                int32_t h = json_hex_value(here[2 * k]);
                int32_t l = json_hex_value(here[2 * k + 1]);
                if ((h | l) < 0)
                    break;
                out[k] = uint8_t(h * 16 + l);
            }
            window.pos += 2 * k;
            in->inner->errorPosition += int32_t(2 * k);
        } else {
            // A chunk that cannot be allocated fails with the input taken up to the pair whose
            // octet needed it, as octet by octet.
            uint32_t counted = 0;  // pairs already added to the window's position
            for (; k < pairs; ++k) {
                int32_t h = json_hex_value(here[2 * k]);
                int32_t l = json_hex_value(here[2 * k + 1]);
                if ((h | l) < 0)
                    break;
                if (!chain.last || chain.used == chain.size) {
                    window.pos += 2 * (k + 1 - counted);
                    in->inner->errorPosition += int32_t(2 * (k + 1 - counted));
                    counted = k + 1;
                    chunk_next(world, chain);
                }
                chain.last[sizeof(chunk_head) + chain.used++] = uint8_t(h * 16 + l);
            }
            window.pos += 2 * (k - counted);
            in->inner->errorPosition += int32_t(2 * (k - counted));
            chain.total += k;
        }
        stored += k;
        if (stored == limit)
            break;
        int32_t high = digit(true);
        if (high < 0)
            break;
        int32_t low = digit(false);
        unsigned char octet = uint8_t(high * 16 + low);
        store_octets(in, area, offset + stored, chain, &octet, 1);
        ++stored;
    }
    uint32_t total = stored;
    bool too_long = false;
    if (stored == limit && wanted >= 0) {
        // Beyond the maximum only "00" pairs may follow; they are counted, not stored.
        for (;;) {
            int32_t high = digit(true);
            if (high < 0)
                break;
            int32_t low = digit(false);
            ++total;
            if (high != 0 || low != 0) {
                too_long = true;
                skip_to_quote(in);
                break;
            }
        }
    }
    if (json_next_token(in) != JT_STRING || too_long)
        json_raise(world, 27, int64_t(total));
    *maximum = total;
    unsigned char* block = nullptr;
    uint32_t size_wanted = wanted > 0 && uint32_t(wanted) > stored ? uint32_t(wanted) : stored;
    if (!area) {
        bool whole = offset != 0 && limit < 0x7FFFFFFFu && !(world->valueApi.optionBits & 0x100000);
        size_t size = size_t(offset) + (whole ? limit : size_wanted);
        if (size != 0) {
            block = value_block(world, size);
            chunk_drain(world, chain, block + offset);
            area = block;
        }
    }
    if (wanted >= 0 && stored < uint32_t(wanted)) {
        if (area)
            std::memset(area + offset + stored, 0, uint32_t(wanted) - stored);
        stored = uint32_t(wanted);
    }
    *expected = int32_t(stored);
    return block;
}

uint32_t json_capture_value(json_input* in, unsigned char** block) {
    VyrGlobal* world = in->world;
    chunk_chain chain;
    chain.size = 1024;
    auto put = [&](int32_t c) { chunk_put(world, chain, uint8_t(c)); };
    auto put_text = [&](const char* text) {
        for (const char* p = text; *p; ++p)
            put(*p);
    };
    if (in->nameLength > 0) {
        put('"');
        for (uint32_t i = 0; i < in->nameLength; ++i)
            put(in->name[i]);
        put('"');
        put(':');
    }
    // A string's octets up to its closing quote, an octet after a backslash taken as it is.
    auto copy_string = [&]() {
        for (;;) {
            int32_t c = json_get_char(in);
            if (c < 0)
                json_raise(world, 45, 0);
            json_string_octet_check(in, c);
            put(c);
            if (c == '\\') {
                int32_t next = json_get_char(in);
                if (next < 0)
                    json_raise(world, 45, 0);
                put(next);
            } else if (c == '"') {
                return;
            }
        }
    };
    switch (in->token) {
    case JT_NUMBER:
        for (;;) {
            int32_t c = json_get_char(in);
            if (c < 0)
                break;
            if (!is_number_octet(c)) {
                json_unget_char(in);
                break;
            }
            put(c);
        }
        break;
    case JT_STRING:
        put('"');
        copy_string();
        break;
    case JT_BEGIN_OBJECT:
    case JT_BEGIN_ARRAY: {
        int32_t open = in->token == JT_BEGIN_OBJECT ? '{' : '[';
        int32_t close = open == '{' ? '}' : ']';
        put(open);
        int32_t depth = 1;
        while (depth > 0) {
            int32_t c = json_get_char(in);
            if (c < 0)
                json_raise(world, 45, 0);
            put(c);
            if (c == '"')
                copy_string();
            else if (c == open)
                ++depth;
            else if (c == close)
                --depth;
            else if (c == '\n') {
                ++in->inner->errorLine;
                in->inner->errorPosition = 0;
            }
        }
        break;
    }
    case JT_TRUE: put_text("true"); break;
    case JT_FALSE: put_text("false"); break;
    case JT_NULL: put_text("null"); break;
    case JT_UNKNOWN: json_raise_text(world, 318, "Unknown token");
    default: break;
    }
    *block = nullptr;
    uint32_t length = uint32_t(chain.total);
    if (length == 0)
        return 0;
    *block = value_block(world, length);
    chunk_drain(world, chain, *block);
    return length;
}

// ---- OBJECT IDENTIFIER arcs -------------------------------------------------------------------

void json_read_oid_node(json_input* in) {
    in->nameLength = 0;
    for (;;) {
        int32_t c = json_get_char(in);
        if (c < 0)
            json_raise(in->world, 45, 0);
        if (c == '"') {
            json_unget_char(in);
            break;
        }
        json_string_octet_check(in, c);
        unsigned char octets[8];
        uint32_t n = 1;
        if (c == '\\') {
            n = utf8_of(json_read_escape(in), octets);
        } else if (c >= 0x80) {
            uint32_t code_read = 0;
            n = json_read_utf8(in, c, octets, &code_read);
        } else {
            octets[0] = uint8_t(c);
        }
        if (in->nameLength + n > JSON_NAME_SIZE)
            json_raise_text(in->world, 315, "OBJECT IDENTIFIER node");
        std::memcpy(in->name + in->nameLength, octets, n);
        in->nameLength += n;
        if (n == 1 && octets[0] == '.')
            break;
    }
    in->name[in->nameLength] = 0;
}

uint64_t json_read_arc_digits(json_input* in, uint32_t* index) {
    uint64_t value = 0;
    uint32_t i = *index;
    while (i < in->nameLength && is_digit_char(in->name[i])) {
        uint32_t d = uint32_t(in->name[i] - '0');
        if (value > 1844674407370955161ull || (value == 1844674407370955161ull && d > 5))
            json_raise(in->world, 11, int64_t(value));
        value = value * 10 + d;
        ++i;
    }
    *index = i;
    return value;
}

namespace {

bool is_lower(int32_t c) { return c >= 'a' && c <= 'z'; }
bool is_letter(int32_t c) { return is_lower(c) || (c >= 'A' && c <= 'Z'); }

// The value of a name arc by its position code; -1 when the position has no such name.
int64_t arc_name_value(int32_t position, const char* name, size_t length) {
    auto is = [&](const char* word) { return std::strlen(word) == length && std::memcmp(word, name, length) == 0; };
    switch (position) {
    case 0:
        if (is("itu-t") || is("ccitt")) return 0;
        if (is("iso")) return 1;
        if (is("joint-iso-itu-t") || is("joint-iso-ccitt")) return 2;
        return -1;
    case 1: {
        static const char* const names[] = {"recommendation", "question", "administration", "network-operator",
                                            "identified-organization", "", "", "", "", "data"};
        for (int64_t i = 0; i < 10; ++i)
            if (*names[i] && is(names[i])) return i;
        return -1;
    }
    case 2: {
        static const char* const names[] = {"standard", "registration-authority", "member-body",
                                            "identified-organization"};
        for (int64_t i = 0; i < 4; ++i)
            if (is(names[i])) return i;
        return -1;
    }
    case 3:
        return length == 1 && is_lower(name[0]) ? int64_t(name[0] - 'a' + 1) : -1;
    default:
        return -1;
    }
}

} // namespace

uint64_t json_read_oid_arc(json_input* in, int32_t position) {
    VyrGlobal* world = in->world;
    json_read_oid_node(in);
    uint32_t i = 0;
    uint64_t value = 0;
    const char* bad_node = "OBJECT IDENTIFIER node";
    int32_t first = in->nameLength > 0 ? in->name[0] : -1;
    if (is_digit_char(first)) {
        value = json_read_arc_digits(in, &i);
    } else if (is_lower(first)) {
        uint32_t start = i;
        while (i < in->nameLength &&
               (is_lower(in->name[i]) || in->name[i] == '-' ||
                (position == 4 && (is_letter(in->name[i]) || is_digit_char(in->name[i])))))
            ++i;
        if (i < in->nameLength && in->name[i] == '(') {
            // name(number): the number counts, whatever the name.
            ++i;
            if (i >= in->nameLength || !is_digit_char(in->name[i]))
                json_raise_text(world, 316, bad_node);
            value = json_read_arc_digits(in, &i);
            if (i >= in->nameLength || in->name[i] != ')')
                json_raise_text(world, 316, bad_node);
            ++i;
        } else {
            int64_t named = arc_name_value(position, reinterpret_cast<const char*>(in->name + start), i - start);
            if (named < 0) {
                if (position == 0)
                    json_raise(world, 180, 0);
                json_raise_text(world, 316, bad_node);
            }
            value = uint64_t(named);
        }
    } else {
        json_raise_text(world, 316, bad_node);
    }
    // The arc ends the text or a full stop follows.
    int32_t ended = i < in->nameLength ? in->name[i] : 0;
    if (ended != 0 && ended != '.')
        json_raise(world, 180, position);
    bool in_range = position == 0 ? value <= 2 : position <= 2 ? value <= 39 : position == 3 ? value >= 1 && value <= 26 : true;
    if (!in_range)
        json_raise(world, 180, position == 0 ? 0 : position <= 2 ? 1 : 2);
    in->name[0] = uint8_t(ended);
    return value;
}

// ---- JSON text in memory ----------------------------------------------------------------------

bool json_text_is_one_value(const unsigned char* text, size_t length) {
    if (!text)
        return false;
    size_t i = 0;
    auto skip_space = [&] {
        while (i < length && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
            ++i;
    };
    auto digits = [&] {
        size_t from = i;
        while (i < length && is_digit_char(text[i]))
            ++i;
        return i > from;
    };
    // A string from its opening quote: escapes as JSON has them, no raw control character,
    // well-formed UTF-8.
    auto string = [&] {
        if (i >= length || text[i] != '"')
            return false;
        for (++i; i < length;) {
            unsigned char c = text[i];
            if (c == '"') {
                ++i;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (++i >= length)
                    return false;
                if (text[i] == 'u') {
                    if (length - i < 5)
                        return false;
                    for (size_t k = 1; k <= 4; ++k)
                        if (json_hex_value(text[i + k]) < 0)
                            return false;
                    i += 5;
                } else if (std::strchr("\"\\/bfnrt", text[i]) != nullptr && text[i] != 0) {
                    ++i;
                } else {
                    return false;
                }
                continue;
            }
            uint32_t code = 0;
            uint32_t n = utf8_sequence_decode(text + i, length - i, &code);
            if (n == 0)
                return false;
            i += n;
        }
        return false;
    };
    // A member's name and its colon.
    auto member_name = [&] {
        skip_space();
        if (!string())
            return false;
        skip_space();
        if (i >= length || text[i] != ':')
            return false;
        ++i;
        return true;
    };
    // A value other than an object or an array.
    auto scalar = [&] {
        unsigned char c = text[i];
        if (c == '"')
            return string();
        for (const char* word : {"true", "false", "null"}) {
            size_t n = std::strlen(word);
            if (length - i >= n && std::memcmp(text + i, word, n) == 0) {
                i += n;
                return true;
            }
        }
        if (c == '-')
            ++i;
        if (i < length && text[i] == '0')
            ++i;
        else if (i >= length || !digits())
            return false;
        if (i < length && text[i] == '.') {
            ++i;
            if (!digits())
                return false;
        }
        if (i < length && (text[i] == 'e' || text[i] == 'E')) {
            ++i;
            if (i < length && (text[i] == '+' || text[i] == '-'))
                ++i;
            if (!digits())
                return false;
        }
        return true;
    };
    // The open objects and arrays, innermost last.
    std::vector<unsigned char> open;
    for (;;) {
        skip_space();
        if (i >= length)
            return false;
        unsigned char c = text[i];
        if (c == '{' || c == '[') {
            ++i;
            skip_space();
            unsigned char close = c == '{' ? '}' : ']';
            if (i < length && text[i] == close) {
                ++i;
            } else {
                open.push_back(c);
                if (c == '{' && !member_name())
                    return false;
                continue;
            }
        } else if (!scalar()) {
            return false;
        }
        // After a value: the end of the text, or a comma or the close of the innermost one.
        for (;;) {
            skip_space();
            if (open.empty())
                return i == length;
            if (i >= length)
                return false;
            unsigned char close = open.back() == '{' ? '}' : ']';
            if (text[i] == close) {
                ++i;
                open.pop_back();
                continue;
            }
            if (text[i] != ',')
                return false;
            ++i;
            if (open.back() == '{' && !member_name())
                return false;
            break;
        }
    }
}
