// SEQUENCE OF and SET OF values: the elements in braces, each with the element's
// identifier when the list type names it; a braced value whose element type is not
// known yet is kept as text for later.
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/lex/deferred_values.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/deferred_values.h"
#include "compiler/parse/structured_value_helpers.h"
#include "compiler/parse/structured_values.h"
#include "compiler/parse/value_parser.h"

namespace {

// The elements, separated by ',', each a value of the element type; with an element
// name, each must begin with that identifier. The cells in order.
list_cell* parse_value_list(type_node* list_type, type_node* element, component_record* named_element) {
    list_cell* first = nullptr;
    list_cell** tail = &first;
    const name_atom* name = named_element != nullptr ? named_element->name : nullptr;
    for (;;) {
        int32_t line = current_token.line;
        if (name != nullptr) {
            if (current_token.code == TK_VALUEREFERENCE && current_token.atom == name)
                read_identifier(named_element);
            else
                report_error(ERROR_PLAIN, 0, current_token.line, msg::A0157E, name->text, "");
        }
        value_node* value = parse_value(element);
        if (value != nullptr) {
            value->owner = list_type;
            list_cell* cell = new_list_cell(value, line, nullptr);
            *tail = cell;
            tail = &cell->next;
        }
        if (current_token.code != TK_COMMA) break;
        next_token();
    }
    return first;
}

// A list value kept as text waits on the reference that its element type stops at: it is
// read again, for the list type, once that reference is defined; an import from a module
// read later is queued on the importing module as well, for when the imports are linked.
void wait_for_element_type(value_node* value, type_node* element, type_node* list_type) {
    if (resolve_type(element) != nullptr) return;
    type_node* last = resolve_last_reference();
    if (last == nullptr || last->form != FORM_REFERENCE || last->payload[1].type != nullptr ||
        deferred_list_slot(last) == nullptr)
        return;
    value->flags |= VALUE_FLAG_OWN_TYPE;
    append_deferred(last, value, list_type);
    if ((last->flags & TYPE_FLAG_IMPORTED) != 0 && module_being_parsed != nullptr)
        queue_module_value(module_being_parsed, value, last);
}

} // namespace

value_node* parse_list_value(type_node* type, type_node* resolved, int32_t form) {
    (void)form;
    type_node* element = resolved != nullptr ? resolved->payload[0].type : nullptr;
    component_record* named_element = resolved != nullptr ? resolved->payload[1].component : nullptr;
    if (current_token.code == TK_LBRACE && resolve_type(element) == nullptr) {
        peek_tokens();
        if (lookahead[0].code != TK_RBRACE) {
            // The element type is not known yet: the text waits for it.
            value_node* value = new_value(type, nullptr);
            value->flags |= VALUE_FLAG_DEFERRED;
            value->owner = type;
            value->payload[0].position = save_position();
            wait_for_element_type(value, element, type);
            skip_braced_value();
            match_token(TK_RBRACE);
            return value;
        }
    }
    match_token(TK_LBRACE);
    value_node* value = new_value(type, nullptr);
    {
        contents_constraint_scope contents(type, nullptr);
        if (current_token.code != TK_RBRACE)
            value->payload[0].elements = parse_value_list(type, element, named_element);
    }
    match_token(TK_RBRACE);
    return value;
}
