// The braced lists of INTEGER named numbers and BIT STRING named bits.
//
// Each entry is a value of the predefined INTEGER type named by the identifier. A number
// written in the list is the entry's payload 1 (a num_value); a DefinedValue is kept as
// the value read (payload 2, a reference to be resolved by the semantic check) with
// payload 1 none.
#include "compiler/directives/directive_application.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/outline.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/path_step_guard.h"
#include "compiler/parse/type_parser.h"
#include "compiler/parse/value_parser.h"

namespace {

constexpr int OUTLINE_NAMED_NUMBER = 11;

} // namespace

value_node* parse_named_entry_number(name_atom* name, int32_t line, bool bit) {
    match_token(TK_LPAREN);
    value_node* entry = nullptr;
    if (current_token.code == TK_NUMBER || (!bit && current_token.code == TK_HYPHEN)) {
        entry = parse_signed_number(predefined_integer);
        if (entry == nullptr) return nullptr;
        entry->name = name;
    } else if (current_token.code == TK_VALUEREFERENCE || current_token.code == TK_TYPEREFERENCE) {
        value_node* reference = parse_value(predefined_integer);
        if (reference == nullptr) return nullptr;
        entry = new_value(predefined_integer, name);
        entry->payload[1].value = reference;
    } else {
        syntax_error_expecting(TK_NUMBER);
        return nullptr;
    }
    entry->line = line;
    match_token(TK_RPAREN);
    return entry;
}

namespace {

// The list from "{" to "}" inclusive.
named_number_cell* parse_named_list(bool bits) {
    match_token(TK_LBRACE);
    named_number_cell* first = nullptr;
    named_number_cell** tail = &first;
    for (;;) {
        if (current_token.code != TK_VALUEREFERENCE) {
            syntax_error_expecting_text("an identifier", EXPECTING_SYNTAX);
            return first;
        }
        outline_item* item = outline_begin(OUTLINE_NAMED_NUMBER);
        name_atom* name = current_token.atom;
        int32_t line = current_token.line;
        value_node* entry;
        {
            path_step_guard step(PATH_STEP_NAME, PATH_LEVEL_NAMED_NUMBER, name, 0);
            next_token();
            entry = parse_named_entry_number(name, line, bits);
            apply_named_number_directives(entry);
        }
        outline_end(item, entry);
        if (entry != nullptr) {
            if (find_named_number(name, first) != nullptr) {
                report_error(ERROR_PLAIN, 0, line, msg::A0148E, name->text);
            } else {
                named_number_cell* cell = new_record<named_number_cell>();
                cell->entry = entry;
                *tail = cell;
                tail = &cell->next;
            }
        }
        if (current_token.code != TK_COMMA) break;
        next_token();
    }
    match_token(TK_RBRACE);
    return first;
}

} // namespace

named_number_cell* parse_named_numbers() {
    return parse_named_list(false);
}

named_number_cell* parse_named_bits() {
    return parse_named_list(true);
}
