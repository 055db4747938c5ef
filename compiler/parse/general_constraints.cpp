// The general constraints of X.682: user-defined constraints (CONSTRAINED BY) with
// their FUNCNAME directive, table and component relation constraints with their
// AtNotations, and contents constraints (CONTAINING / ENCODED BY).
#include "compiler/parse/constraint_parser.h"
#include "compiler/parse/constraint_parser_parts.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/directives/directive_records.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/option_state.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/outline.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/parameterized_assignments.h"
#include "compiler/parse/type_parser.h"
#include "compiler/parse/value_parser.h"

namespace {

constexpr int OUTLINE_IDENTIFIER_USE = 16;
constexpr int OUTLINE_CONTAINED_TYPE = 9;

// Word A of a fresh directive element: the representation defaults that a directive
// element starts from.
constexpr uint32_t FRESH_DIRECTIVE_WORD_A = 0x309409;

// A directive comment inside CONSTRAINED BY: "FUNCNAME" and the function's name. A
// non-empty name becomes the element's function name and a FUNCNAME directive for the
// current path; an empty one is C0513W. Entered with the start of the comment current;
// the token after its end is current on return.
void read_function_name_directive(constraint_node* element) {
    next_token();
    if (current_token.code == TK_TYPEREFERENCE && current_token.atom == kw_FUNCNAME) {
        next_token();
        if (current_token.code == TK_CSTRING) {
            int allocated = 0;
            char* text = join_string_pieces(current_token.cstring, &allocated);
            if (text[0] == '\0') {
                report_warning(0, current_token.line, msg::C0513W, "function name");
            } else {
                const char* name = dupstr(text);
                element->operand[0].text = name;
                directive_record* record = new_directive();
                set_directive(record, DIRECTIVE_VENDOR, kw_FUNCNAME, path_copy(current_path), nullptr);
                record->local = 1;
                record->instance = 1;
                record->state = DIRECTIVE_APPLIED;
                record->value.text = name;
                file_directive(record);
            }
            if (allocated) freemem(text);
            next_token();
        } else {
            syntax_error_expecting(TK_CSTRING);
        }
    } else {
        syntax_error_expecting_text("FUNCNAME", EXPECTING_ERROR);
    }
    while (current_token.code != TK_DIRECTIVE_END && current_token.code != TK_EOF)
        next_token();
    if (current_token.code == TK_DIRECTIVE_END) next_token();
}

bool ends_user_constraint_parameters() {
    int32_t code = current_token.code;
    return code == TK_RBRACE || code == TK_END || code == TK_EOF || code == TK_ENCODING_CONTROL;
}

// One parameter of CONSTRAINED BY: "Governor : Value", or a single type or object set.
user_constraint_parameter* parse_user_constraint_parameter() {
    user_constraint_parameter* parameter = new_record<user_constraint_parameter>();
    type_node* type = parse_type_with_constraints();
    if (type != nullptr && type->form == FORM_DUMMY_REFERENCE) constraint_parser.dummy_reference = true;
    if (current_token.code == TK_COLON) {
        next_token();
        parameter->governor = type;
        parameter->item = note_dummy_value(parse_value(type));
    } else {
        parameter->flag = 1;
        parameter->item = type;
    }
    return parameter;
}

// The level and kind of an absolute AtNotation inside a type assignment's component:
// the steps below the component count as levels; without a component step among them
// the notation is relative to the component.
void adjust_absolute_at_notation(at_notation* notation) {
    const path_step* first = current_path != nullptr ? current_path->first : nullptr;
    if (first == nullptr || !first->type_reference_assignment) return;
    const path_step* second = first->next;
    if (second == nullptr || second->level != PATH_LEVEL_COMPONENT || second->kind == PATH_STEP_NONE) return;
    int32_t level = 0;
    bool component_below = false;
    for (const path_step* step = second->next; step != nullptr; step = step->next) {
        if (step->kind == PATH_STEP_NONE) continue;
        ++level;
        if (step->level == PATH_LEVEL_COMPONENT) component_below = true;
    }
    if (component_below) {
        notation->level = level;
    } else {
        notation->kind = AT_NOTATION_RELATIVE;
        notation->level = 0;
    }
}

// The name of the innermost component step of the current path, or none.
name_atom* innermost_component_name() {
    name_atom* name = nullptr;
    if (current_path == nullptr) return nullptr;
    for (const path_step* step = current_path->first; step != nullptr; step = step->next)
        if (step->level == PATH_LEVEL_COMPONENT && step->name != nullptr &&
            (step->kind == PATH_STEP_NAME || step->kind == PATH_STEP_NAMED_POSITION))
            name = step->name;
    return name;
}

// One name of an AtNotation with its outline item; none (after A0120E) when the current
// token is no identifier.
at_name_cell* parse_at_name(const char* expected) {
    if (!expect_current_code(TK_VALUEREFERENCE, expected)) return nullptr;
    outline_item* item = outline_begin(OUTLINE_IDENTIFIER_USE);
    at_name_cell* cell = new_record<at_name_cell>();
    cell->name = current_token.atom;
    cell->line = current_token.line;
    next_token();
    outline_end(item, cell);
    return cell;
}

// "@" ["."...] identifier {"." identifier}: entered with "@" current.
at_notation* parse_at_notation() {
    at_notation* notation = new_record<at_notation>();
    {
        // Dots are counted one by one, not joined into ".." or "...".
        restore_on_exit<bool> single_dots(lexer_mode.single_dots, true);
        match_token(TK_AT);
        int32_t dots = 0;
        while (current_token.code == TK_DOT) {
            ++dots;
            next_token();
        }
        notation->kind = dots > 0 ? AT_NOTATION_RELATIVE : AT_NOTATION_ABSOLUTE;
        notation->level = dots > 0 ? dots - 1 : 0;
        at_name_cell* last = parse_at_name("an absolute reference");
        notation->names = last;
        while (last != nullptr && current_token.code == TK_DOT) {
            next_token();
            at_name_cell* cell = parse_at_name("an identifier");
            last->next = cell;
            last = cell;
        }
        if (last != nullptr) {
            name_atom* component = innermost_component_name();
            if (component != nullptr && last->name == component)
                report_error(ERROR_PLAIN, 0, last->line, msg::A0003E, "AtNotation");
        }
    }
    if (notation->kind == AT_NOTATION_ABSOLUTE) adjust_absolute_at_notation(notation);
    return notation;
}

// The element that the root of an object set stands for (the root of an extensible set).
constraint_node* object_set_root(constraint_node* set) {
    if (set != nullptr && set->kind == CONSTRAINT_EXTENSIBLE) return set->operand[0].element;
    return set;
}

// A contents constraint of a dummy-parameter type (directly or under a selection) inside
// a parameterized instance constrains the actual parameter that the instance supplies,
// the type that the bound DummyReference holds.
type_node* contents_constrained_type(type_node* type) {
    while (type != nullptr && type->form == FORM_CONSTRAINED)
        type = type->payload[1].type;
    type_node* dummy = type;
    if (dummy != nullptr && dummy->form == FORM_SELECTION) dummy = dummy->payload[1].type;
    if (dummy != nullptr && dummy->form == FORM_DUMMY_REFERENCE && dummy->payload[0].type != nullptr)
        return dummy->payload[0].type;
    return type;
}

} // namespace

constraint_node* parse_user_defined_constraint() {
    next_token(); // past CONSTRAINED
    match_at_word(TK_BY);
    match_token(TK_LBRACE);
    constraint_node* element = new_constraint(CONSTRAINT_USER_DEFINED);
    element->operand[3].number = -1;
    if (!compat_flag_on(compat::multipleuserfunctions))
        element->flags |= CONSTRAINT_FLAG_MULTIPLE_USER_FUNCTIONS;
    restore_on_exit<bool> inside(constraint_parser.in_user_constraint, true);

    user_constraint_parameter** tail = &element->operand[2].parameters;
    for (;;) {
        while (current_token.code == TK_DIRECTIVE_START)
            read_function_name_directive(element);
        if (ends_user_constraint_parameters()) break;
        user_constraint_parameter* parameter = parse_user_constraint_parameter();
        *tail = parameter;
        tail = &parameter->next;
        while (current_token.code == TK_DIRECTIVE_START)
            read_function_name_directive(element);
        if (current_token.code != TK_COMMA) break;
        next_token();
    }
    match_token(TK_RBRACE);
    user_constraints_mark = 1;
    return element;
}

constraint_node* parse_table_constraint(type_node* type) {
    constraint_node* set;
    {
        restore_on_exit<bool> inside(constraint_parser.in_table, true);
        set = parse_constraint(type, false, true);
    }
    check_dummy_object_set(set);
    constraint_node* table = new_constraint(CONSTRAINT_TABLE);
    table->operand[0].element = set;
    if (current_token.code != TK_LBRACE) return table;

    constraint_node* relation = new_constraint(CONSTRAINT_COMPONENT_RELATION);
    relation->operand[0].element = table;
    constraint_node* root = object_set_root(set);
    if (root == nullptr || root->kind != CONSTRAINT_CONTAINED_SUBTYPE) {
        report_warning(0, current_token.line, msg::A0548W);
        relation->flags |= CONSTRAINT_FLAG_TABLE_NOT_DEFINED;
    }
    next_token(); // past "{"
    at_notation** tail = &relation->operand[1].at_list;
    for (;;) {
        at_notation* notation = parse_at_notation();
        *tail = notation;
        tail = &notation->next;
        if (current_token.code != TK_COMMA) break;
        next_token();
    }
    match_token(TK_RBRACE);
    return relation;
}

constraint_node* parse_contents_constraint(type_node* type) {
    constraint_node* element = new_constraint(CONSTRAINT_CONTENTS);
    element->operand[2].type = make_bound_reference("encoded", contents_constrained_type(type));
    if (at_word(TK_CONTAINING)) {
        next_token();
        path_pop(current_path);
        path_push(current_path, PATH_STEP_STAR, PATH_LEVEL_ASSIGNMENT, nullptr, 0);
        type_node* wrapper = new_type(FORM_CONSTRAINED);
        constraint_node* directives = new_constraint(CONSTRAINT_DIRECTIVES);
        directives->operand[0].directive_word = FRESH_DIRECTIVE_WORD_A;
        wrapper->payload[0].constraint = directives;
        type_node* contained;
        {
            restore_on_exit<bool> inside(constraint_parser.in_contents, true);
            outline_item* item = outline_begin(OUTLINE_CONTAINED_TYPE);
            contained = parse_type_with_constraints();
            outline_end(item, contained);
        }
        path_pop(current_path);
        path_push(current_path, PATH_STEP_NONE, PATH_LEVEL_NONE, nullptr, 0);
        if (contained != nullptr) {
            wrapper->payload[1].type = contained;
            element->operand[0].type = wrapper;
        }
    }
    if (at_word(TK_ENCODED)) {
        next_token();
        match_at_word(TK_BY);
        element->operand[1].value = parse_value(predefined_object_identifier);
    }
    contents_constraint_mark = 1;
    return element;
}
