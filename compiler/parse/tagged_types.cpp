// Tagged types and encoding prefixes ("[" ...), the tag itself, and the SignedNumber
// and "(number or DefinedValue)" notations that tags and named numbers use.
#include "compiler/directives/module_local_directives.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/encoding/encoding_prefixes.h"
#include "compiler/encoding/instruction_model.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/component_checks.h"
#include "compiler/parse/module_parser.h"
#include "compiler/ast/module_record.h"
#include "compiler/parse/type_parser.h"
#include "compiler/parse/value_parser.h"

namespace {

// A new value of the type holding the number.
value_node* number_value(type_node* type, const num_value& number) {
    value_node* value = new_value(type, nullptr);
    value->payload[0].number = num_copy(&number);
    return value;
}

// The tag class at the current token: UNIVERSAL, APPLICATION, PRIVATE (in 1990 syntax
// also a name spelling one of them), read; context-specific when none is there.
int32_t parse_tag_class() {
    switch (current_token.code) {
    case TK_UNIVERSAL:
        next_token();
        return TAG_UNIVERSAL;
    case TK_APPLICATION:
        next_token();
        return TAG_APPLICATION;
    case TK_PRIVATE:
        next_token();
        return TAG_PRIVATE;
    case TK_TYPEREFERENCE:
        if (using_2008_syntax()) break;
        if (current_is_word(kw_UNIVERSAL) != SPELLING_NO_MATCH) {
            next_token();
            return TAG_UNIVERSAL;
        }
        if (current_is_word(kw_APPLICATION) != SPELLING_NO_MATCH) {
            next_token();
            return TAG_APPLICATION;
        }
        if (current_is_word(kw_PRIVATE) != SPELLING_NO_MATCH) {
            next_token();
            return TAG_PRIVATE;
        }
        break;
    default:
        break;
    }
    return TAG_CONTEXT;
}

} // namespace

tag_record* parse_tag(captured_line** line) {
    int32_t tag_class = parse_tag_class();
    if (line != nullptr) *line = capture_line();
    value_node* number = nullptr;
    if (current_token.code == TK_NUMBER) {
        number = number_value(predefined_integer, current_token.number);
        next_token();
    } else if (current_token.code == TK_VALUEREFERENCE || current_token.code == TK_TYPEREFERENCE) {
        number = parse_value(predefined_integer);
        if (number == nullptr) return nullptr;
    } else {
        syntax_error_expecting_text("an ASN.1 tag number", EXPECTING_SYNTAX);
        return nullptr;
    }
    match_token(TK_RBRACKET);
    return new_tag(tag_class, number);
}

type_node* parse_tagged_type() {
    if (using_2008_syntax()) {
        pair_record* reference = module_being_parsed != nullptr
                                     ? static_cast<pair_record*>(module_being_parsed->encoding_reference)
                                     : nullptr;
        bool written = false;
        peek_tokens();
        if (lookahead[0].code == TK_TYPEREFERENCE && lookahead[1].code == TK_COLON &&
            has_no_lowercase(lookahead[0].atom)) {
            next_token(); // "["
            reference = encoding_reference_of(current_token.atom);
            next_token(); // the encoding reference
            next_token(); // ":"
            written = true;
        }
        int32_t kind = reference != nullptr ? encoding_reference_kind(reference) : 0; // 0: TAG or none
        if (kind == ENCODING_REFERENCE_XER || kind == ENCODING_REFERENCE_UNKNOWN) {
            if (!written) next_token(); // "["
            return kind == ENCODING_REFERENCE_XER ? parse_xer_prefixed_type(reference)
                                                  : skip_unknown_prefixed_type(reference);
        }
        if (!written) next_token(); // "["
    } else {
        next_token(); // "["
    }

    captured_line* position = nullptr;
    tag_record* tag = parse_tag(&position);
    if (tag == nullptr) return nullptr;
    if (current_token.code == TK_IMPLICIT) {
        tag->implicit = 1;
        tag->given = 1;
        next_token();
    } else if (current_token.code == TK_EXPLICIT) {
        tag->implicit = 0;
        tag->given = 1;
        next_token();
    } else {
        int32_t tagging = module_tagging_default;
        tag->implicit = tagging == TAGS_IMPLICIT || tagging == TAGS_AUTOMATIC ? 1 : 0;
    }

    type_node* type = parse_type();
    if (type == nullptr) return nullptr;
    type = parse_type_suffix(type);
    if (check_universal_tag(tag, &type, position) != 0) {
        freemem(tag);
        return type;
    }
    type_node* tagged = new_type(FORM_TAGGED);
    tagged->payload[0].tag = tag;
    tagged->payload[1].type = type;
    return tagged;
}

value_node* parse_signed_number(type_node* type) {
    if (current_token.code == TK_HYPHEN) {
        next_token();
        if (current_token.code != TK_NUMBER) {
            syntax_error_expecting(TK_NUMBER);
            return nullptr;
        }
        value_node* value = number_value(type, current_token.number);
        if (num_equal(value->payload[0].number, &num_zero))
            report_warning(0, current_token.line, msg::A0369W);
        else
            num_negate_in_place(value->payload[0].number);
        next_token();
        return value;
    }
    if (current_token.code != TK_NUMBER) {
        syntax_error_expecting(TK_NUMBER);
        return nullptr;
    }
    value_node* value = number_value(type, current_token.number);
    next_token();
    return value;
}

value_node* parse_number_or_defined(type_node* type) {
    match_token(TK_LPAREN);
    value_node* value = current_token.code == TK_HYPHEN || current_token.code == TK_NUMBER
                            ? parse_signed_number(type)
                            : parse_value(type);
    if (value == nullptr) return nullptr;
    match_token(TK_RPAREN);
    return value;
}
