// Bit strings, hex strings and character strings.
//
// A bstring or hstring ("'" ... "'B" or "'H") is kept in one pooled block, with white
// space and line ends dropped; a cstring is kept as a chain of pieces, one per line and
// at most CSTRING_PIECE_SIZE characters each, with the blanks around each line break
// dropped.
#include <cstring>

#include "compiler/basic/heap.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/lex/char_class.h"
#include "compiler/lex/lexer_scan.h"
#include "compiler/lex/lexer_state.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/lex/token_codes.h"

namespace {

constexpr uint32_t BIT_STRING_GROWTH = 1024;

// A growing bit or hex string block {length, characters, 0}.
struct bit_string_block {
    string_piece* block = nullptr;
    uint32_t capacity = 0; // characters that fit
    uint32_t count = 0;

    void add(int c) {
        if (count == capacity) {
            capacity += BIT_STRING_GROWTH;
            block =
                static_cast<string_piece*>(reallocmem(block, uint32_t(sizeof(string_piece)) + capacity + 1));
        }
        piece_bytes(block)[count++] = char(c);
    }
    string_piece* finish() {
        if (block == nullptr) { // an empty string still gets its block
            add('\0');
            count = 0;
        }
        piece_bytes(block)[count] = '\0';
        block->length = int32_t(count) + 1;
        return block;
    }
};

// The end-of-string letter after the closing quote, and what it makes.
int32_t read_string_kind() {
    token_state& t = current_token;
    int k = next_char();
    bool report = lexer_mode.reporting;
    switch (k) {
    case 'B':
        t.current_char = next_char();
        return TK_BSTRING;
    case 'H':
        t.current_char = next_char();
        return TK_HSTRING;
    case 'b':
        if (report) report_warning(0, t.line, "%s", msg::A0184W);
        t.current_char = next_char();
        return TK_BSTRING;
    case 'h':
        if (report) report_warning(0, t.line, "%s", msg::A0185W);
        t.current_char = next_char();
        return TK_HSTRING;
    case -1:
        if (report) report_warning(0, t.line, "%s", msg::A0182W);
        t.current_char = -1;
        return TK_HSTRING;
    case '\n':
    case '\r':
        if (report) report_warning(0, t.line, "%s", msg::A0183W);
        t.current_char = k;
        return TK_HSTRING;
    default:
        if (report) report_warning(0, t.line, msg::A0188W, k);
        t.current_char = next_char();
        return TK_HSTRING;
    }
}

bool is_bit(char c) {
    return c == '0' || c == '1';
}

bool is_hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// True when `length` bytes of text end with Unicode white space (ASCII white space, the
// byte 0xFF, or a UTF-8 space character), and how many bytes it takes. The single bytes
// 0x85 and 0xA0 count only when they do not end a multi-byte UTF-8 character.
int32_t trailing_space_length(const unsigned char* text, int32_t length) {
    if (length <= 0) return 0;
    unsigned char last = text[length - 1];
    if (char_class(last) == CC_SPACE || last == 0xFF) return 1;
    if (length >= 3) {
        const unsigned char* p = text + length - 3;
        if ((p[0] == 0xE1 && p[1] == 0x9A && p[2] == 0x80) ||
            (p[0] == 0xE1 && p[1] == 0xA0 && p[2] == 0x8E) ||
            (p[0] == 0xE2 && p[1] == 0x80 &&
             ((p[2] >= 0x80 && p[2] <= 0x8A) || p[2] == 0xA8 || p[2] == 0xA9 || p[2] == 0xAF)) ||
            (p[0] == 0xE2 && p[1] == 0x81 && p[2] == 0x9F) || (p[0] == 0xE3 && p[1] == 0x80 && p[2] == 0x80))
            return 3;
    }
    if (last == 0x85 || last == 0xA0) {
        if (length >= 2 && text[length - 2] == 0xC2) return 2;
        if (length == 1 || text[length - 2] < 0x80) return 1;
    }
    return 0;
}

// The pieces of the cstring being read.
struct cstring_reader {
    char buffer[CSTRING_PIECE_SIZE];
    int32_t length = 0;
    string_pieces* first = nullptr;
    string_pieces* last = nullptr;
    int32_t pieces = 0;

    void end_piece() {
        string_pieces* cell = new_record<string_pieces>();
        cell->piece = new_string_piece(buffer, size_t(length));
        if (last != nullptr)
            last->next = cell;
        else
            first = cell;
        last = cell;
        ++pieces;
        length = 0;
    }
    void trim() {
        int32_t n;
        while ((n = trailing_space_length(reinterpret_cast<unsigned char*>(buffer), length)) > 0)
            length -= n;
    }
};

} // namespace

void read_bit_string() {
    token_state& t = current_token;
    bit_string_block text;
    bool space_seen = false;
    int32_t code;
    int c = next_char();
    for (;;) {
        if (c == -1) {
            if (lexer_mode.reporting) report_warning(0, t.line, "%s", msg::A0182W);
            t.current_char = -1;
            code = TK_HSTRING;
            break;
        }
        if (c == '\'') {
            code = read_string_kind();
            break;
        }
        if (c == '\n') {
            count_line();
            space_seen = true;
            c = next_char();
            continue;
        }
        int extra = unicode_space_extra(c);
        if (extra >= 0) {
            count_utf8_extra(extra);
            space_seen = true;
            c = next_char();
            continue;
        }
        text.add(c);
        c = next_char();
    }
    string_piece* block = text.finish();
    char* chars = piece_bytes(block);
    for (int32_t i = 0; i + 1 < block->length; ++i) {
        char ch = chars[i];
        bool good = code == TK_BSTRING ? is_bit(ch) : is_hex_digit(ch);
        if (good) continue;
        if (lexer_mode.reporting)
            report_error(ERROR_PLAIN, 0, t.line, code == TK_BSTRING ? msg::A0191E : msg::A0190E, ch);
        chars[i] = '0';
    }
    if (space_seen && lexer_mode.reporting) {
        if (using_2008_syntax())
            check_syntax_version(SYNTAX_LATER, "white-space in a bstring or hstring");
        else
            report_warning(0, t.line, "%s", msg::A0386W);
    }
    t.code = code;
    t.bit_string = block;
}

void read_cstring() {
    token_state& t = current_token;
    static cstring_reader reader;
    reader = cstring_reader{};
    int32_t start_line = t.line;
    int32_t start_column = lex.token_start;
    int64_t start_offset = lex.line_offset;
    bool multi_line_warned = false;
    int c = next_char();
    for (;;) {
        if (c == -1) {
            if (lexer_mode.reporting) report_warning(0, t.line, "%s", msg::A0180W);
            t.current_char = -1;
            break;
        }
        if (c == '"') {
            int after = next_char();
            if (after != '"') {
                t.current_char = after;
                break;
            }
            // Two double quotes stand for one: the first is kept below.
        } else if (c == '\n') {
            reader.trim();
            reader.end_piece();
            if (lexer_mode.reporting) {
                check_syntax_version(SYNTAX_LATER, "cstring on multiple lines");
                if (!using_2008_syntax() && !multi_line_warned) {
                    multi_line_warned = true;
                    report_warning(0, t.line, "%s", msg::A0181W);
                }
            }
            count_line();
            c = next_char();
            for (;;) {
                if (c == '\n') {
                    count_line();
                } else {
                    int extra = unicode_space_extra(c);
                    if (extra < 0) break;
                    count_utf8_extra(extra);
                }
                c = next_char();
            }
            continue;
        }
        if (reader.length == CSTRING_PIECE_SIZE) reader.end_piece();
        reader.buffer[reader.length++] = char(c);
        if ((c & 0xC0) == 0x80) count_utf8_extra(1);
        c = next_char();
    }
    reader.end_piece();
    t.code = TK_CSTRING;
    t.cstring = reader.first;
    if (t.line != start_line) {
        t.string_continued = 1;
        t.string_start_line = start_line;
        t.string_start_column = start_column;
        t.string_start_offset = start_offset;
    } else {
        t.string_continued = 0;
    }
}
