// Pieces shared by the readers of SEQUENCE, SET, CHOICE and list values.
#include "compiler/parse/structured_value_helpers.h"

#include "compiler/ast/name_table.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/outline.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/contents_constraints.h"
#include "compiler/parse/value_parser.h"

included_walk::included_walk(const component_record* entry) {
    type_node* resolved = resolve_type(entry->type);
    if (resolved == nullptr || (resolved->form != FORM_SEQUENCE && resolved->form != FORM_SET)) return;
    if (resolved->visit == VISIT_COMPONENTS_OF) return;
    type_ = resolved;
    saved_ = resolved->visit;
    resolved->visit = VISIT_COMPONENTS_OF;
}

included_walk::~included_walk() {
    if (type_ != nullptr) type_->visit = saved_;
}

contents_constraint_scope::contents_constraint_scope(type_node* constructed, name_atom* component)
    : pushed_(push_contents_constraints(constructed, component)) {}

contents_constraint_scope::~contents_constraint_scope() {
    if (pushed_) pop_contents_constraint();
}

const char* type_name_text(const type_node* type) {
    for (int steps = 0; type != nullptr && steps < 2; ++steps) {
        if (type->form == FORM_REFERENCE && type->payload[0].name != nullptr)
            return type->payload[0].name->text;
        if (type->form != FORM_CONSTRAINED) break;
        type = type->payload[1].type;
    }
    return "";
}

void read_identifier(component_record* component) {
    outline_item* item = outline_begin(OUTLINE_KIND_IDENTIFIER);
    next_token();
    outline_end(item, component);
}

value_node* make_choice_value(type_node* type, value_node* value, component_record* alternative,
                              int32_t line) {
    value_node* choice = new_value(type, nullptr);
    choice->payload[0].value = value;
    choice->payload[1].component = alternative;
    choice->payload[2].number32 = line;
    return choice;
}

bool stops_value_list() {
    int32_t code = current_token.code;
    return code == TK_ASSIGNMENT || code == TK_END || code == TK_ENCODING_CONTROL || code == TK_EOF;
}

bool assignment_follows() {
    peek_tokens();
    for (const lookahead_slot& slot : lookahead)
        if (slot.code == TK_ASSIGNMENT) return true;
    return false;
}

bool skip_unplaced_value() {
    bool read = false;
    int depth = 0;
    while (!stops_value_list()) {
        int32_t code = current_token.code;
        if (depth == 0 && (code == TK_COMMA || code == TK_RBRACE)) break;
        if (code == TK_LBRACE) ++depth;
        if (code == TK_RBRACE) --depth;
        next_token();
        read = true;
    }
    return read;
}
