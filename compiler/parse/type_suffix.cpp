// What follows a type in the notation: constraints in parentheses and directive comments,
// each wrapped around the type, then the directives aimed at the current definition path.
#include "compiler/parse/constraint_parser.h"
#include "compiler/directives/directive_application.h"
#include "compiler/directives/module_local_directives.h"
#include "compiler/ast/type_node.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"

namespace {

// Keeps the constraint parser's table and contents flags of the enclosing constraint
// while the constraints of a nested type are read, and puts them back after.
struct enclosing_constraint_flags {
    bool in_table = constraint_parser.in_table;
    bool in_contents = constraint_parser.in_contents;
    ~enclosing_constraint_flags() {
        constraint_parser.in_table = in_table;
        constraint_parser.in_contents = in_contents;
    }
};

} // namespace

type_node* parse_type_suffix(type_node* type) {
    enclosing_constraint_flags saved;
    for (;;) {
        if (current_token.code == TK_LPAREN) {
            constraint_node* constraint = parse_constraint(type, true, false);
            if (constraint == nullptr) continue; // a constraint that yields no element changes nothing
            type_node* constrained = new_type(FORM_CONSTRAINED);
            constrained->payload[0].constraint = constraint;
            constrained->payload[1].type = type;
            type = constrained;
        } else if (current_token.code == TK_DIRECTIVE_START) {
            type = attach_type_directives(type);
        } else {
            break;
        }
    }
    return apply_path_directives(type);
}
