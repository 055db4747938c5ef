// Numbers and real numbers: "007" is the NUMBER 7 (with a warning), "1.5" and "2E0" are
// REALNUMBERs when a separator follows them, "1..5" is NUMBER ".." NUMBER, and "1END"
// lets END follow a number directly.
#include <string>

#include "compiler/basic/heap.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/lex/char_class.h"
#include "compiler/lex/lexer_scan.h"
#include "compiler/lex/lexer_state.h"
#include "compiler/lex/token_codes.h"

namespace {

bool is_digit(int c) {
    return char_class(c) == CC_DIGIT;
}

// True when a real number may end before c: white space (Unicode white space included),
// a line feed, or one of , ) } - ] . < / | ^.
bool ends_real(int c) {
    switch (c) {
    case '\n':
    case ',':
    case ')':
    case '}':
    case '-':
    case ']':
    case '.':
    case '<':
    case '/':
    case '|':
    case '^':
        return true;
    default:
        return char_class(c) == CC_SPACE || (char_class(c) == CC_OTHER && unicode_space_ahead(c));
    }
}

// True when the next two characters are "ND" (after an "E"); nothing is consumed.
bool end_follows() {
    int n = next_char();
    if (n != 'N') {
        step_back();
        return false;
    }
    int d = next_char();
    step_back();
    step_back();
    return d == 'D';
}

// Where the integer digits ended, to go back there when a real is not taken.
struct read_point {
    int32_t read_pos;
    bool at_end;
    uint32_t line_serial;
    int current_char;
};

// Tries to read a real number after the integer digits (the current character follows
// them): true when the token is now a REALNUMBER; false when the lexer is back after the
// digits.
bool read_real(const std::string& digits) {
    token_state& t = current_token;
    read_point point{lex.read_pos, lex.at_end, lex.line_serial, t.current_char};
    std::string text = digits;
    bool fraction = false;
    bool exponent = false;
    bool before_end = false;
    const char* exponent_error = nullptr;
    int c = t.current_char;
    if (c == '.') {
        fraction = true;
        text += '.';
        c = next_char();
        while (is_digit(c)) {
            text += char(c);
            c = next_char();
        }
    }
    if (c == 'E' && end_follows()) {
        before_end = true;
    } else if (c == 'e' || c == 'E') {
        exponent = true;
        text += char(c);
        c = next_char();
        if (c == '+' || c == '-') {
            text += char(c);
            c = next_char();
        }
        if (!is_digit(c)) {
            exponent_error = msg::A1316E;
        } else {
            bool leading_zero = c == '0';
            int count = 0;
            while (is_digit(c)) {
                text += char(c);
                ++count;
                c = next_char();
            }
            if (leading_zero && count > 1) exponent_error = msg::A0882E;
        }
    }
    if ((fraction || exponent) && (before_end || ends_real(c))) {
        t.code = TK_REALNUMBER;
        t.real_text = dupstr(text.c_str());
        t.current_char = c;
        if (exponent_error == msg::A0882E)
            defer_syntax_error(exponent_error);
        else if (exponent_error != nullptr && lexer_mode.reporting)
            report_error(ERROR_PLAIN, 0, t.line, "%s", exponent_error);
        return true;
    }
    if (lex.line_serial == point.line_serial) {
        lex.read_pos = point.read_pos;
        lex.at_end = point.at_end;
    }
    t.current_char = point.current_char;
    return false;
}

} // namespace

void read_number(int first) {
    token_state& t = current_token;
    std::string digits;
    int c = first;
    while (is_digit(c)) {
        digits += char(c);
        c = next_char();
    }
    t.current_char = c;
    if (!t.in_directive) {
        bool real_possible = false;
        if (c == '.') {
            real_possible = next_char() != '.';
            step_back();
        }
        if ((real_possible || c == 'e' || c == 'E') && read_real(digits)) return;
    }
    t.code = TK_NUMBER;
    if (digits.size() > 1 && digits[0] == '0') {
        if (lexer_mode.reporting) report_warning(0, t.line, "%s", msg::A0178W);
        size_t first_significant = digits.find_first_not_of('0');
        digits.erase(0, first_significant == std::string::npos ? digits.size() - 1 : first_significant);
    }
    if (digits.size() > size_t(ITEM_BUFFER_SIZE)) {
        if (lexer_mode.reporting)
            report_warning(0, t.line, msg::C0177W, digits.substr(0, ITEM_BUFFER_SIZE).c_str());
        digits.resize(ITEM_BUFFER_SIZE);
    }
    bool fits = true;
    num_value* value = num_from_digits(digits.c_str(), &fits);
    t.number = *value;
    freemem(value);
    if (!fits && lexer_mode.reporting) report_error(ERROR_PLAIN, 0, t.line, msg::C0267E, digits.c_str());
}
