// What the lexer skips between tokens: Unicode white space, "--" comments, nested block
// comments, and directive comments "--<" ... ">--" with their scopes.
#include <cctype>
#include <cstring>
#include <string>

#include "compiler/ast/name_table.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/recovery.h"
#include "compiler/lex/char_class.h"
#include "compiler/lex/comment_collection.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/lexer_scan.h"
#include "compiler/lex/lexer_state.h"
#include "compiler/lex/token_codes.h"

directive_reader_hooks_table directive_reader_hooks{};

namespace {

// The scopes of directive comments, in alphabetical order (searched by narrowing).
const char* const directive_scopes[] = {
    /*  0 */ "ASN1", /*  1 */ "ATI", /*  2 */ "CMIS", /*  3 */ "DSET", /*  4 */ "FIX",
    /*  5 */ "GDMO", /*  6 */ "HP",  /*  7 */ "IBM",  /*  8 */ "SUN",  /*  9 */ "TCSI",
    /* 10 */ "VYR",  /* 11 */ "XMP", /* 12 */ "XOM",
};
constexpr int DIRECTIVE_SCOPE_COUNT = 13;

// True while a comment is handed to comment collection.
bool collecting_comments() {
    return (lexer_mode.reporting || lexer_mode.deferred_skip) && !current_token.in_directive &&
           comment_collection.on;
}

// Reads the characters that continue one of the scope names, starting with c; returns
// the scope's row once a whole name is matched (its last character is consumed), or -1
// when no name continues with the characters read.
int match_scope(int c) {
    int low = 0, high = DIRECTIVE_SCOPE_COUNT;
    for (int i = 0;; ++i) {
        while (low < high && directive_scopes[low][i] != c)
            ++low;
        int end = low;
        while (end < high && directive_scopes[end][i] == c)
            ++end;
        high = end;
        if (low >= high) return -1;
        if (directive_scopes[low][i + 1] == '\0') return low;
        c = next_char();
    }
}

// Skips blanks and line feeds from c on; returns the first other character.
int skip_blanks_and_lines(int c) {
    while (char_class(c) == CC_SPACE || c == '\n') {
        count_skipped(c);
        if (c == '\n') count_line();
        c = next_char();
    }
    return c;
}

// Where the text after "<" began, to read it again as a local directive.
struct put_back_point {
    int32_t read_pos;
    uint32_t line_serial;
};

// Makes the lexer read again from the point (or, when line ends were passed since, from
// the start of the current line) and starts a local directive: "start of directives".
void start_local_directive(const put_back_point& after_angle, const put_back_point& letters) {
    const put_back_point& back = lex.line_serial == after_angle.line_serial ? after_angle : letters;
    lex.read_pos = lex.line_serial == back.line_serial ? back.read_pos : 0;
    lex.at_end = false;
    current_token.current_char = next_char();
    current_token.code = TK_DIRECTIVE_START;
    set_directive_flag(true);
}

// Whether the word is one of the scope names.
bool is_scope_name(const std::string& word) {
    for (const char* scope : directive_scopes)
        if (word == scope) return true;
    return false;
}

// A character of the name of a scope written by another tool.
bool scope_name_char(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '_';
}

// The length of a scope prefix ("Name." with blanks allowed before the full stop) at the
// offset of the line buffer, with the name in `word`; 0 when the text there is no name
// followed by a full stop on this line.
int32_t scope_prefix_at(int32_t offset, std::string& word) {
    const char* line = lex.line;
    int32_t end = lex.line_length;
    int32_t p = offset;
    if (line == nullptr || p < 0 || p >= end || !std::isalpha(static_cast<unsigned char>(line[p]))) return 0;
    while (p < end && scope_name_char(static_cast<unsigned char>(line[p])))
        ++p;
    word.assign(line + offset, size_t(p - offset));
    while (p < end && char_class(static_cast<unsigned char>(line[p])) == CC_SPACE)
        ++p;
    if (p >= end || line[p] != '.') return 0;
    return p + 1 - offset;
}

// Drops the rest of a directive comment of a scope that this compiler does not read, up
// to "end of directives" (or the end of the file), without messages from its text.
void skip_ignored_directive() {
    scoped_recovery_flag quiet(lexer_mode.reporting, false);
    do {
        next_token();
    } while (current_token.code != TK_DIRECTIVE_END && current_token.code != TK_EOF);
    set_directive_flag(false);
}

// After a scoped directive's parser: the token must be "end of directives".
void expect_directive_end() {
    token_state& t = current_token;
    if (t.code != TK_DIRECTIVE_END) {
        const char* found = (t.code == TK_TYPEREFERENCE || t.code == TK_VALUEREFERENCE) && t.atom != nullptr
                                ? t.atom->text
                                : token_name(t.code);
        report_error(ERROR_SYNTAX, 0, t.line, msg::A0120E, token_name(TK_DIRECTIVE_END), found);
    }
    set_directive_flag(false);
}

} // namespace

int unicode_space_extra(int c) {
    if (char_class(c) == CC_SPACE || c == '\n' || c == 0x85 || c == 0xA0 || c == 0xFF) return 0;
    if (c != 0xC2 && c != 0xE1 && c != 0xE2 && c != 0xE3) return -1;
    int b1 = next_char();
    if (c == 0xC2) {
        if (b1 == 0x85 || b1 == 0xA0) return 1;
        step_back();
        return -1;
    }
    bool second_fits = (c == 0xE1 && (b1 == 0x9A || b1 == 0xA0)) ||
                       (c == 0xE2 && (b1 == 0x80 || b1 == 0x81)) || (c == 0xE3 && b1 == 0x80);
    if (second_fits) {
        int b2 = next_char();
        bool space = (c == 0xE1 && b1 == 0x9A && b2 == 0x80) || (c == 0xE1 && b1 == 0xA0 && b2 == 0x8E) ||
                     (c == 0xE2 && b1 == 0x80 &&
                      ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF)) ||
                     (c == 0xE2 && b1 == 0x81 && b2 == 0x9F) || (c == 0xE3 && b1 == 0x80 && b2 == 0x80);
        if (space) return 2;
        step_back();
    }
    step_back();
    return -1;
}

bool unicode_space_ahead(int c) {
    int extra = unicode_space_extra(c);
    for (int i = 0; i < extra; ++i)
        step_back();
    return extra >= 0;
}

void skip_line_comment(int c) {
    bool collect = collecting_comments();
    if (collect) comment_begin(COMMENT_DASHES);
    for (;;) {
        if (c == '\n' || c == -1) {
            current_token.current_char = c;
            break;
        }
        count_skipped(c);
        if (c == '-') {
            int after = next_char();
            if (after == '-') {
                count_skipped(after);
                current_token.current_char = next_char();
                break;
            }
            c = after;
            continue;
        }
        c = next_char();
    }
    if (collect) {
        comment_append_line();
        comment_finish();
    }
}

void skip_block_comment() {
    bool collect = collecting_comments();
    if (collect) comment_begin(COMMENT_BLOCK);
    int depth = 1;
    int c = next_char();
    while (depth > 0 && c != -1) {
        count_skipped(c);
        if (c == '\n') {
            if (collect) comment_append_line();
            count_line();
            c = next_char();
        } else if (c == '/' || c == '*') {
            int after = next_char();
            if (c == '/' && after == '*') {
                ++depth;
                count_skipped(after);
                after = next_char();
            } else if (c == '*' && after == '/') {
                --depth;
                count_skipped(after);
                after = next_char();
            }
            c = after;
        } else {
            c = next_char();
        }
    }
    current_token.current_char = c;
    if (collect) {
        comment_append_line();
        comment_finish();
    }
}

bool directive_continues() {
    token_state& t = current_token;
    int c = next_char();
    for (;;) {
        if (c == -1) {
            if (lexer_mode.reporting) report_warning(0, t.line, msg::C0189W, "end of file being reached");
            t.current_char = -1;
            return false;
        }
        if (c == '\n') {
            count_skipped(c);
            count_line();
            c = next_char();
            continue;
        }
        int extra = unicode_space_extra(c);
        if (extra >= 0) {
            count_skipped(c);
            count_utf8_extra(extra);
            c = next_char();
            continue;
        }
        if (c == '-') {
            if (next_char() == '-') {
                count_skipped('-');
                count_skipped('-');
                t.current_char = next_char();
                return true;
            }
            step_back();
        }
        if (lexer_mode.reporting) report_warning(0, t.line, msg::C0189W, "text before next comment");
        t.current_char = c;
        return false;
    }
}

bool comment_preservation_follows() {
    const char* p = lex.line + lex.read_pos;
    const char* end = lex.line + lex.line_length;
    auto skip_blanks = [&]() {
        while (p < end && char_class(static_cast<unsigned char>(*p)) == CC_SPACE)
            ++p;
    };
    auto take = [&](const char* word) {
        size_t n = std::strlen(word);
        if (size_t(end - p) < n || std::memcmp(p, word, n) != 0) return false;
        p += n;
        return true;
    };
    skip_blanks();
    if (!take("VYR")) return false;
    skip_blanks();
    if (!take(".")) return false;
    skip_blanks();
    if (!take("CommentPreservation")) return false;
    return p == end || char_kind(static_cast<unsigned char>(*p)) == 0;
}

bool start_directive_comment() {
    token_state& t = current_token;
    put_back_point after_angle{lex.read_pos, lex.line_serial};
    count_skipped('<');
    int c = skip_blanks_and_lines(next_char());
    put_back_point letters{current_char_offset(), lex.line_serial};
    // A directive of a scope that this compiler does not know ("--<OTHER.PDU>--", written
    // for another tool) is a comment to ASN.1: it is skipped with a warning.
    std::string word;
    int32_t prefix = lex.at_end ? 0 : scope_prefix_at(letters.read_pos, word);
    if (prefix > 0 && !is_scope_name(word)) {
        for (int32_t i = 0; i < prefix; ++i)
            count_skipped(static_cast<unsigned char>(lex.line[letters.read_pos + i]));
        lex.read_pos = letters.read_pos + prefix;
        set_directive_flag(true);
        t.current_char = next_char();
        if (lexer_mode.reporting) report_warning(0, t.line, msg::C0066W, word.c_str());
        skip_ignored_directive();
        return false;
    }
    int scope = match_scope(c);
    if (scope < 0) {
        start_local_directive(after_angle, letters);
        return true;
    }
    const char* name = directive_scopes[scope];
    bool own_parser = std::strcmp(name, "ASN1") == 0 || std::strcmp(name, "VYR") == 0;
    c = skip_blanks_and_lines(next_char());
    if (c != '.') {
        if (own_parser && !(c == 'V' && name[0] == 'A'))
            report_error(ERROR_FATAL, 0, t.line, "%s", msg::A0490E);
        start_local_directive(after_angle, letters);
        return true;
    }
    count_skipped('.');
    set_directive_flag(true);
    t.current_char = next_char();
    void (*reader)() = !own_parser ? nullptr
                       : name[0] == 'A' ? directive_reader_hooks.read_standard
                                        : directive_reader_hooks.read_vendor;
    if (reader != nullptr) {
        reader();
        expect_directive_end();
        return false;
    }
    if (own_parser) {
        skip_ignored_directive();
        return false;
    }
    if (std::strcmp(name, "FIX") != 0 && lexer_mode.reporting) report_warning(0, t.line, msg::C0066W, name);
    // The ignored directive's text gives no messages of its own.
    skip_ignored_directive();
    return false;
}
