// UTF-8 decoding of cstring values: one character at a time, and the conversion of a
// whole cstring payload into four-byte characters when it holds non-ASCII bytes.
#include "compiler/parse/utf8_decoding.h"

#include "compiler/basic/heap.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/value_options.h"
#include "compiler/parse/value_parser.h"

namespace {

// Smallest code point that needs n bytes (index n), so that a longer encoding of a
// smaller one is refused.
constexpr uint32_t shortest_form_minimum[5] = {0, 0, 0x80, 0x800, 0x10000};

constexpr uint32_t LARGEST_CODE_POINT = 0x10FFFF;

} // namespace

bool utf8_decode_char(const unsigned char** cursor, const unsigned char* end, string_char* out) {
    const unsigned char* p = *cursor;
    if (p == nullptr || p >= end) return false;
    unsigned char lead = *p;
    uint32_t code;
    int length;
    if (lead < 0x80) {
        code = lead;
        length = 1;
    } else if ((lead & 0xE0) == 0xC0) {
        code = lead & 0x1F;
        length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
        code = lead & 0x0F;
        length = 3;
    } else if ((lead & 0xF8) == 0xF0) {
        code = lead & 0x07;
        length = 4;
    } else {
        // A continuation byte as lead (one leading one bit), or a lead of five or more
        // bytes, which can only encode code points above 0x10FFFF.
        return false;
    }
    if (end - p < length) return false;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return false;
        code = (code << 6) | (p[i] & 0x3F);
    }
    if (code < shortest_form_minimum[length] || code > LARGEST_CODE_POINT) return false;
    if (code >= 0xD800 && code <= 0xDFFF) return false;
    if (out != nullptr) {
        out->group = uint8_t(code >> 24);
        out->plane = uint8_t(code >> 16);
        out->row = uint8_t(code >> 8);
        out->cell = uint8_t(code);
    }
    *cursor = p + length;
    return true;
}

void decode_cstring_utf8(string_value* payload) {
    if (payload == nullptr || payload->kind != STRING_VALUE_PIECES) return;
    int allocated = 0;
    const string_pieces* pieces = payload->first.pieces;
    size_t length = string_pieces_bytes(pieces);
    char* joined = join_string_pieces(pieces, &allocated);
    const auto* begin = reinterpret_cast<const unsigned char*>(joined);
    const unsigned char* end = begin + length;

    // Only a text with a byte of 0x80 or above is converted, and only when all of it is
    // well formed. The pieces may split a character: the joined text is decoded.
    bool wide = false;
    for (const unsigned char* p = begin; p < end; ++p)
        if (*p >= 0x80) {
            wide = true;
            break;
        }
    uint32_t count = 0;
    bool well_formed = true;
    if (wide) {
        for (const unsigned char* p = begin; p < end; ++count)
            if (!utf8_decode_char(&p, end, nullptr)) {
                well_formed = false;
                break;
            }
    }
    if (!wide || !well_formed || count > STRING_CHARS_MAX || count > uint32_t(INT32_MAX)) {
        if (wide && !well_formed)
            report_downgradable_error(bad_values_allowed() ? int(ERROR_AS_RELAXED_WARNING) : int(ERROR_PLAIN),
                                      0, current_token.line, "%s", msg::C0811E);
        if (allocated) freemem(joined);
        return;
    }
    string_chars* chars = new_string_chars(count);
    string_char* out = string_chars_begin(chars);
    for (const unsigned char* p = begin; p < end; ++out)
        utf8_decode_char(&p, end, out);
    if (allocated) freemem(joined);
    payload->kind = STRING_VALUE_CHARS;
    payload->first.chars = chars;
}
