// The look-ahead questions that the value parser and the other parsers ask about the
// value at the current token: does it start a DefinedValue, can it start a value at all,
// does it begin with a Type, and what would a value of a given type start with.
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_node.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/macro_notation.h"
#include "compiler/parse/value_parser.h"

bool starts_defined_value() {
    int32_t code = current_token.code;
    if (code != TK_VALUEREFERENCE && code != TK_TYPEREFERENCE) return false;
    if (code == TK_TYPEREFERENCE && in_macro_definition) return true;
    peek_tokens();
    if (code == TK_VALUEREFERENCE) {
        if (lookahead[0].code == TK_COLON) return false;
        if (lookahead[0].code == TK_DOT &&
            (lookahead[1].code == TK_TYPEFIELDREFERENCE || lookahead[1].code == TK_VALUEFIELDREFERENCE))
            return false;
        return true;
    }
    // Module "." value, not Module "." value "." ...
    return lookahead[0].code == TK_DOT && lookahead[1].code == TK_VALUEREFERENCE &&
           lookahead[2].code != TK_DOT;
}

bool can_start_value() {
    switch (current_token.code) {
    case TK_LBRACE:
    case TK_HYPHEN:
    case TK_TRUE:
    case TK_FALSE:
    case TK_NULL:
    case TK_VALUEREFERENCE:
    case TK_NUMBER:
    case TK_BSTRING:
    case TK_HSTRING:
    case TK_CSTRING:
    case TK_MINUS_INFINITY:
    case TK_PLUS_INFINITY:
    case TK_CONTAINING:
    case TK_REALNUMBER:
    case TK_NOT_A_NUMBER:
        return true;
    default:
        return false;
    }
}

bool value_begins_with_type() {
    int32_t code = current_token.code;
    if (code == TK_LBRACKET) return true;
    // EMBEDDED does not begin such a value; NULL does only when ':' follows.
    if (is_type_keyword(code) && code != TK_NULL && code != TK_EMBEDDED) return true;
    if (code == TK_NULL) {
        peek_tokens();
        return lookahead[0].code == TK_COLON;
    }
    if (code == TK_TYPEREFERENCE && !in_macro_definition) {
        peek_tokens();
        return !(lookahead[0].code == TK_DOT && lookahead[1].code == TK_VALUEREFERENCE);
    }
    return false;
}

const char* expected_token_text(type_node** slot) {
    type_node* type = *slot;
    // Bounded walk: a circular chain of references answers nothing.
    for (int hops = 0; type != nullptr && hops < 10000; ++hops) {
        type_node* next = nullptr;
        switch (type->form) {
        case FORM_REFERENCE:
            next = type->payload[1].type;
            if (next == nullptr) {
                *slot = type;
                return nullptr;
            }
            break;
        case FORM_CONSTRAINED:
        case FORM_VALUE_SET:
            next = type->payload[1].type;
            break;
        case FORM_DUMMY_REFERENCE:
            next = type->payload[0].type;
            break;
        default:
            break;
        }
        if (next == nullptr) break;
        type = next;
    }
    *slot = type;
    if (type == nullptr) return nullptr;
    switch (type->form) {
    case FORM_BOOLEAN:
        return "TRUE or FALSE";
    case FORM_INTEGER:
        return "NUMBER";
    case FORM_BIT_STRING:
    case FORM_OCTET_STRING:
        return "BSTRING or HSTRING";
    case FORM_SEQUENCE:
    case FORM_SEQUENCE_OF:
    case FORM_SET:
    case FORM_SET_OF:
    case FORM_OBJECT_IDENTIFIER:
    case FORM_RELATIVE_OID:
        return "'{'";
    case FORM_CHOICE:
        return "a CHOICE alternative";
    case FORM_STRING:
    case FORM_USEFUL_TIME:
    case FORM_TIME:
        return "CSTRING";
    case FORM_ENUMERATED:
        return "ID";
    case FORM_REAL:
        return "REAL VALUE";
    case FORM_ENCODING_PREFIXED:
    case FORM_REFERENCE:
    case FORM_CONSTRAINED:
    case FORM_VALUE_SET:
    case FORM_DUMMY_REFERENCE:
        return nullptr;
    default:
        return "Unexpected type kind.!!!!";
    }
}
