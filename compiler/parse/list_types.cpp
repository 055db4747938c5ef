// SEQUENCE and SET after their keyword: the braced component list (component_lists.cpp)
// or the OF forms, with the constraint that may stand before OF, the element (named or
// not) and the 1990 shorthand "SEQUENCE" for "SEQUENCE OF ANY".
#include "compiler/parse/constraint_parser.h"
#include "compiler/directives/module_local_directives.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/outline.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/component_lists.h"
#include "compiler/parse/path_step_guard.h"
#include "compiler/parse/type_parser.h"

namespace {

enum : int {
    OUTLINE_COMPONENT = 8,
    OUTLINE_ELEMENT = 9,
};

// A constrained type (form 3) over the type.
type_node* constrained(type_node* type, constraint_node* constraint) {
    type_node* node = new_type(FORM_CONSTRAINED);
    node->payload[0].constraint = constraint;
    node->payload[1].type = type;
    return node;
}

// The constraint between the keyword and OF, or none: "(" Constraint ")" (C0292W for
// "(" SIZE in 1990 syntax) or a SIZE constraint without parentheses.
constraint_node* parse_constraint_before_of(type_node* list) {
    if (current_token.code == TK_LPAREN) {
        if (!using_2008_syntax()) {
            peek_tokens();
            // SIZE is a keyword of the later syntax only; in 1990 syntax it is a name.
            if (lookahead[0].code == TK_SIZE || lookahead[0].atom == kw_SIZE)
                report_warning(0, current_token.line, msg::C0292W);
        }
        return parse_constraint(list, true, false);
    }
    if (current_is_token(TK_SIZE) != SPELLING_NO_MATCH) return parse_size_constraint();
    return nullptr;
}

// The SEQUENCE OF or SET OF form after the keyword.
type_node* parse_list_of(int32_t form) {
    bool sequence = form == FORM_SEQUENCE;
    type_node* list = new_type(sequence ? FORM_SEQUENCE_OF : FORM_SET_OF);
    type_node* top = list;
    while (current_token.code == TK_DIRECTIVE_START)
        top = attach_type_directives(top);
    constraint_node* constraint = parse_constraint_before_of(list);
    if (constraint != nullptr) top = constrained(top, constraint);

    if (current_token.code != TK_OF) {
        const char* word = sequence ? "SEQUENCE" : "SET";
        report_warning(PRINT_AT_PREVIOUS_TOKEN, current_token.line, msg::C0297W, word, word, word);
        list->payload[0].type = predefined_any;
        return top;
    }
    next_token();

    component_record* element = nullptr;
    outline_item* item;
    if (named_element_follows()) {
        item = outline_begin(OUTLINE_COMPONENT);
        element = new_component();
        element->name = current_token.atom;
        element->line = current_token.line;
        next_token();
    } else {
        item = outline_begin(OUTLINE_ELEMENT);
    }
    list->payload[4].number = current_token.line;
    type_node* type;
    {
        path_step_guard step(PATH_STEP_STAR, PATH_LEVEL_ASSIGNMENT, nullptr, 0);
        type = parse_type_with_constraints();
    }
    if (type != nullptr) drop_component_pdu_directive(type, list->payload[4].number);
    outline_end(item, element != nullptr ? static_cast<const void*>(element) : type);
    if (type == nullptr) return nullptr;
    list->payload[0].type = type;
    if (element != nullptr) {
        element->type = type;
        list->payload[1].component = element;
    }
    if (constraint != nullptr) resolve_constraint_values(constraint, list);
    return top;
}

} // namespace

bool named_element_follows() {
    if (current_token.code != TK_VALUEREFERENCE) return false;
    peek_tokens();
    if (lookahead[0].code == TK_LESS) return false;
    return !(using_2008_syntax() && lookahead[0].code == TK_DOT);
}

type_node* parse_sequence_or_set(int32_t form) {
    if (form != FORM_SEQUENCE && form != FORM_SET) {
        report_error(ERROR_FATAL, 0, current_token.line, msg::C0152S, form);
        return nullptr;
    }
    if (current_token.code == TK_LBRACE) return parse_component_list_type(form);
    return parse_list_of(form);
}
