// The entry of the type parser: Type, the built-in types by their keyword, selection
// types, and the parser state.
#include "compiler/parse/type_parser.h"

#include "compiler/parse/constraint_parser.h"
#include "compiler/directives/directive_application.h"
#include "compiler/directives/module_local_directives.h"
#include "compiler/ast/builtin_structures.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/component_lists.h"
#include "compiler/ast/module_record.h"

type_parser_state type_parser;

void type_parser_reset() {
    type_parser = type_parser_state{};
}

namespace {

// One more type being read inside the others, for the lifetime of the guard; past the
// limit the compilation ends (the parser's recursion is bounded whatever the input).
class type_depth_guard {
public:
    type_depth_guard() {
        if (type_parser.depth >= TYPE_NESTING_LIMIT)
            report_error(ERROR_FATAL, 0, current_token.line, msg::C0299S_types, int(TYPE_NESTING_LIMIT));
        ++type_parser.depth;
    }
    ~type_depth_guard() { --type_parser.depth; }
    type_depth_guard(const type_depth_guard&) = delete;
    type_depth_guard& operator=(const type_depth_guard&) = delete;
};

} // namespace

type_node* parse_type() {
    type_depth_guard nesting;
    if (current_token.code == TK_TYPEREFERENCE) return parse_defined_type();
    if (current_token.code == TK_VALUEREFERENCE && using_2008_syntax()) {
        peek_tokens();
        if (lookahead[0].code == TK_DOT) return parse_defined_type();
    }
    return parse_builtin_or_selection();
}

type_node* parse_type_with_constraints() {
    type_node* type = parse_type();
    if (type == nullptr) return nullptr;
    return parse_type_suffix(type);
}

type_node* parse_builtin_or_selection() {
    if (current_token.code != TK_VALUEREFERENCE) return parse_builtin_type();
    peek_tokens();
    if (lookahead[0].code != TK_LESS) {
        report_error(ERROR_SYNTAX, 0, current_token.line, msg::A0151E, current_token.atom->text);
        return nullptr;
    }
    type_node* selection = new_type(FORM_SELECTION);
    selection->payload[0].name = current_token.atom;
    next_token(); // the identifier
    next_token(); // "<"
    type_node* base = parse_type();
    if (base == nullptr) return nullptr;
    selection->payload[1].type = base;
    return selection;
}

namespace {

// The current keyword followed by the second keyword of a two-word type; the type. A
// missing second word is reported by match_token.
type_node* two_word_type(int32_t second, type_node* type) {
    next_token();
    match_token(second);
    return type;
}

// INTEGER, with its named numbers when "{" follows.
type_node* parse_integer_type() {
    type_parser.keyword_line = current_token.line;
    next_token();
    if (current_token.code == TK_LBRACE) {
        type_node* integer = new_type(FORM_INTEGER);
        integer->payload[0].named_numbers = parse_named_numbers();
        return integer;
    }
    // A node of its own where a DEFAULT value or an assignment's value will be attached.
    if (current_token.code == TK_DEFAULT || current_token.code == TK_ASSIGNMENT)
        return new_type(FORM_INTEGER);
    return predefined_integer;
}

// BIT STRING, with its named bits when "{" follows.
type_node* parse_bit_string_type() {
    next_token();
    match_token(TK_STRING);
    if (current_token.code != TK_LBRACE) return predefined_bit_string;
    type_node* bits = new_type(FORM_BIT_STRING);
    if (predefined_bit_string != nullptr && predefined_bit_string->info != nullptr) {
        bits->info = new_record<type_info>();
        *bits->info = *predefined_bit_string->info;
    }
    bits->payload[0].named_numbers = parse_named_bits();
    return bits;
}

// ENUMERATED "{" Enumerations "}".
type_node* parse_enumerated_type() {
    type_node* enumerated = new_type(FORM_ENUMERATED);
    next_token();
    match_token(TK_LBRACE);
    parse_enumerations(enumerated);
    match_token(TK_RBRACE);
    return enumerated;
}

// The current token is DEFINED or BY, or a name spelling it.
bool current_is_keyword(int32_t code) {
    return current_is_token(code) != SPELLING_NO_MATCH;
}

// ANY, or in 1990 notation ANY DEFINED BY identifier.
type_node* parse_any_type() {
    int32_t line = current_token.line;
    next_token();
    if (!current_is_keyword(TK_DEFINED)) return predefined_any;
    next_token();
    if (current_is_keyword(TK_BY))
        next_token();
    else
        syntax_error_expecting(TK_BY);
    if (type_parser.component_depth == 0)
        report_error(ERROR_PLAIN, PRINT_AT_PREVIOUS_TOKEN, line, msg::A0150E);
    if (!expect_current_code(TK_VALUEREFERENCE, "an identifier")) return nullptr;
    type_node* any = new_type(FORM_ANY_DEFINED_BY);
    any->payload[0].name = current_token.atom;
    next_token();
    return any;
}

// EXTERNAL: the 1990 form in 1990 syntax, otherwise the later form (noted for C0479W
// while no version-specific construct is recorded).
type_node* parse_external_type() {
    next_token();
    if (!using_2008_syntax() || predefined_external == nullptr) return predefined_external_encoded;
    if (!syntax_construct_recorded()) note_external();
    predefined_external_given = true;
    return predefined_external;
}

// A type of the later syntax that the compiler builds itself (EMBEDDED PDV, CHARACTER
// STRING): the two words and the node; the syntax error "an ASN.1 type" when the node
// is not built (1990 syntax).
type_node* later_builtin_type(int32_t second, type_node* type) {
    if (type == nullptr) {
        syntax_error_expecting_text("an ASN.1 type", EXPECTING_SYNTAX);
        return nullptr;
    }
    return two_word_type(second, type);
}

// A type named by a keyword token (the character string and time types, UTCTime and
// GeneralizedTime): the reference bound to the name.
type_node* type_by_keyword_name() {
    name_atom* name = current_token.atom;
    type_parser.keyword_line = current_token.line;
    next_token();
    return parse_type_reference(name, true);
}

} // namespace

type_node* parse_builtin_type() {
    switch (current_token.code) {
    case TK_LBRACKET:
        return parse_tagged_type();
    case TK_BOOLEAN:
        next_token();
        return predefined_boolean;
    case TK_NULL:
        next_token();
        return predefined_null;
    case TK_REAL:
        next_token();
        return predefined_real;
    case TK_RELATIVE_OID:
        next_token();
        return predefined_relative_oid;
    case TK_INTEGER:
        return parse_integer_type();
    case TK_BIT:
        return parse_bit_string_type();
    case TK_OCTET:
        return two_word_type(TK_STRING, predefined_octet_string);
    case TK_OBJECT:
        return two_word_type(TK_IDENTIFIER, predefined_object_identifier);
    case TK_SEQUENCE:
        next_token();
        return parse_sequence_or_set(FORM_SEQUENCE);
    case TK_SET:
        next_token();
        return parse_sequence_or_set(FORM_SET);
    case TK_CHOICE:
        next_token();
        return parse_choice();
    case TK_ENUMERATED:
        return parse_enumerated_type();
    case TK_ANY:
        return parse_any_type();
    case TK_EXTERNAL:
        return parse_external_type();
    case TK_EMBEDDED:
        return later_builtin_type(TK_PDV, predefined_embedded_pdv);
    case TK_CHARACTER:
        return later_builtin_type(TK_STRING, predefined_character_string);
    case TK_INSTANCE:
        next_token();
        return parse_instance_of();
    case TK_ObjectDescriptor:
    case TK_ABSTRACT_SYNTAX:
    case TK_TYPE_IDENTIFIER:
        return parse_class_or_type_identifier();
    case TK_UTCTime:
    case TK_GeneralizedTime:
    case TK_GeneralString:
    case TK_GraphicString:
    case TK_IA5String:
    case TK_ISO646String:
    case TK_NumericString:
    case TK_PrintableString:
    case TK_T61String:
    case TK_TeletexString:
    case TK_UniversalString:
    case TK_VideotexString:
    case TK_VisibleString:
    case TK_BMPString:
    case TK_UTF8String:
    case TK_DATE:
    case TK_DATE_TIME:
    case TK_DURATION:
    case TK_TIME:
    case TK_TIME_OF_DAY:
    case TK_OID_IRI:
    case TK_RELATIVE_OID_IRI:
        return type_by_keyword_name();
    default:
        syntax_error_expecting_text("an ASN.1 type", EXPECTING_SYNTAX);
        return nullptr;
    }
}
