// The reader of REAL values: numbers and realnumbers (base 10), the special values, and
// the notation { mantissa m, base b, exponent e }.
#include <cstring>
#include <string>

#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/real_value.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/value_options.h"
#include "compiler/parse/value_parser.h"

namespace {

// A part of the { mantissa, base, exponent } notation: its identifier, whether '-' may
// begin its number, and the texts of its messages.
struct real_part {
    const char* identifier;
    bool signed_number;
    const char* construct_1990;     // the identifier is left out before a number
    const char* expected_2008;      // nothing of the part is there, the 2008 syntax chosen by option
    const char* expected_otherwise; // nothing of the part is there otherwise
};

const real_part real_parts[3] = {
    /* 0 */ {"mantissa", true, "identifier \"mantissa\" missing", "identifier \"mantissa\"",
             "identifier \"mantissa\" or NUMBER"},
    /* 1 */
    {"base", false, "identifier \"base\" missing", "identifier \"base\"", "identifier \"base\" or NUMBER"},
    /* 2 */
    {"exponent", true, "identifier \"exponent\" missing", "identifier \"exponent\"",
     "identifier \"exponent\" or NUMBER"},
};

value_node* integer_value(num_value* number) {
    value_node* value = new_value(predefined_integer, nullptr);
    value->payload[0].number = number;
    return value;
}

value_node* real_node(type_node* type, real_value* real) {
    value_node* value = new_value(type, nullptr);
    value->payload[0].real = real;
    return value;
}

// A SignedNumber as an INTEGER value ("A0369W" for -0); none after the syntax error.
value_node* parse_signed_integer() {
    bool negative = false;
    if (current_token.code == TK_HYPHEN) {
        negative = true;
        next_token();
    }
    if (current_token.code != TK_NUMBER) {
        syntax_error_expecting(TK_NUMBER);
        return nullptr;
    }
    num_value* number = num_copy(&current_token.number);
    bool zero = num_equal(number, &num_zero);
    if (negative && zero) report_warning(0, current_token.line, "%s", msg::A0369W);
    if (negative && !zero) num_negate_in_place(number);
    next_token();
    return integer_value(number);
}

// The identifier of a part, or its absence before the number; none back when the part
// could not be read.
value_node* parse_real_part(const real_part& part) {
    bool number_follows =
        current_token.code == TK_NUMBER || (part.signed_number && current_token.code == TK_HYPHEN);
    if (current_token.code == TK_VALUEREFERENCE && current_token.atom != nullptr &&
        std::strcmp(current_token.atom->text, part.identifier) == 0) {
        check_syntax_version(SYNTAX_LATER, part.identifier);
        next_token();
    } else if (number_follows) {
        check_syntax_version(SYNTAX_1990, part.construct_1990);
    } else if (using_2008_syntax()) {
        syntax_error_expecting_text(syntax_2008_by_option() ? part.expected_2008 : part.expected_otherwise,
                                    EXPECTING_FATAL);
        return nullptr;
    }
    if (part.signed_number) return parse_signed_integer();
    if (current_token.code != TK_NUMBER) {
        syntax_error_expecting(TK_NUMBER);
        return nullptr;
    }
    value_node* base = integer_value(num_copy(&current_token.number));
    next_token();
    return base;
}

// { mantissa m, base b, exponent e }; none after an error that the reader cannot get
// past.
value_node* parse_real_sequence_value(type_node* type) {
    next_token(); // '{'
    int32_t errors_before = counters.error_count;
    value_node* mantissa = parse_real_part(real_parts[0]);
    if (mantissa == nullptr) return nullptr;
    bool mantissa_clean = counters.error_count == errors_before;
    expect_token_assume(TK_COMMA);
    value_node* base = parse_real_part(real_parts[1]);
    if (base == nullptr) return nullptr;
    expect_token_assume(TK_COMMA);
    value_node* exponent = parse_real_part(real_parts[2]);
    if (exponent == nullptr) return nullptr;

    if (mantissa_clean && num_equal(mantissa->payload[0].number, &num_zero))
        report_warning(0, mantissa->line, "%s", msg::A0367W);
    int32_t form = REAL_BASE_10;
    const num_value* base_number = base->payload[0].number;
    if (num_equal(base_number, num_two))
        form = REAL_BASE_2;
    else if (!num_equal(base_number, num_ten))
        report_error(ERROR_PLAIN, 0, base->line, "%s", msg::A0160E);
    match_token(TK_RBRACE);
    return real_node(type, new_real_value(form, mantissa, exponent));
}

// A base-10 REAL from a decimal text.
real_value* decimal_real(const std::string& text) {
    return real_from_text(text.c_str(), text.size());
}

} // namespace

value_node* parse_real_value(type_node* type) {
    if (type == nullptr) type = predefined_real;
    switch (current_token.code) {
    case TK_LBRACE:
        return parse_real_sequence_value(type);
    case TK_NUMBER: {
        real_value* real = num_equal(&current_token.number, &num_zero)
                               ? new_real_value(REAL_ZERO, nullptr, nullptr)
                               : decimal_real(num_to_text(&current_token.number));
        next_token();
        return real_node(type, real);
    }
    case TK_HYPHEN: {
        next_token();
        real_value* real = nullptr;
        if (current_token.code == TK_NUMBER) {
            if (num_equal(&current_token.number, &num_zero))
                real = new_real_value(REAL_MINUS_ZERO, nullptr, nullptr);
            else
                real = decimal_real(std::string("-") + num_to_text(&current_token.number));
        } else if (current_token.code == TK_REALNUMBER) {
            const char* text = current_token.real_text != nullptr ? current_token.real_text : "";
            real = decimal_real(std::string("-") + text);
            if (num_equal(real->mantissa->payload[0].number, &num_zero)) {
                // -0.0 and its kin: a plain zero.
                report_warning(0, current_token.line, "%s", msg::A1243W);
                real->mantissa->payload[0].number->sign = 0;
                real->text = dupstr("0");
            }
        } else {
            syntax_error_expecting_text("a number or realnumber", EXPECTING_SYNTAX);
            return nullptr;
        }
        next_token();
        return real_node(type, real);
    }
    case TK_REALNUMBER: {
        const char* text = current_token.real_text != nullptr ? current_token.real_text : "";
        real_value* real = real_from_text(text, std::strlen(text));
        next_token();
        return real_node(type, real);
    }
    case TK_PLUS_INFINITY:
    case TK_MINUS_INFINITY:
    case TK_NOT_A_NUMBER: {
        int32_t form = current_token.code == TK_PLUS_INFINITY    ? REAL_PLUS_INFINITY
                       : current_token.code == TK_MINUS_INFINITY ? REAL_MINUS_INFINITY
                                                                 : REAL_NOT_A_NUMBER;
        next_token();
        return real_node(type, new_real_value(form, nullptr, nullptr));
    }
    default:
        syntax_error_expecting_text("a '{', 0, PLUS-INFINITY, or MINUS-INFINITY", EXPECTING_SYNTAX);
        return nullptr;
    }
}
