// The component lists of SEQUENCE and SET and the alternatives of CHOICE: NamedTypes,
// COMPONENTS OF, OPTIONAL and DEFAULT, and the extension machinery (markers, exception
// specifications, extension additions, version brackets and their numbering).
#include "compiler/parse/component_lists.h"

#include <algorithm>

#include "compiler/parse/constraint_parser.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/num_value.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/parse/token_recovery.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/comment_collection.h"
#include "compiler/lex/outline.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/module_parser.h"
#include "compiler/parse/parameter_text_reread.h"
#include "compiler/ast/module_record.h"
#include "compiler/parse/path_step_guard.h"
#include "compiler/parse/type_parser.h"
#include "compiler/parse/value_parser.h"

namespace {

// Outline item kinds opened here.
enum : int {
    OUTLINE_COMPONENT = 8,
    OUTLINE_EXTENSION_MARKER = 17,
};

// The PDU bit of the first directive word.
constexpr uint32_t DIRECTIVE_PDU = 0x1;

// The type parser's list state, saved on entry to a nested list and put back on every
// way out.
class list_state_guard {
public:
    explicit list_state_guard(bool choice)
        : in_extension_(type_parser.in_extension), extension_state_(type_parser.extension_state),
          component_depth_(type_parser.component_depth) {
        type_parser.in_extension = 0;
        type_parser.extension_state = 0;
        if (choice)
            type_parser.component_depth = 0;
        else
            ++type_parser.component_depth;
    }
    ~list_state_guard() {
        type_parser.in_extension = in_extension_;
        type_parser.extension_state = extension_state_;
        type_parser.component_depth = component_depth_;
    }
    list_state_guard(const list_state_guard&) = delete;
    list_state_guard& operator=(const list_state_guard&) = delete;

private:
    uint8_t in_extension_;
    uint16_t extension_state_;
    uint16_t component_depth_;
};

// Whether the current token can begin a component of a SEQUENCE or SET list (a type
// keyword, a name, "[", COMPONENTS, and in 2008 syntax "...").
bool starts_component() {
    switch (current_token.code) {
    case TK_TYPEREFERENCE:
    case TK_VALUEREFERENCE:
    case TK_COMPONENTS:
        return true;
    case TK_ELLIPSIS:
        return using_2008_syntax();
    default:
        return can_begin_type(current_token.code) || starts_type_notation();
    }
}

// Appends a component at the end of the list.
void append_component(component_record** head, component_record* component) {
    component_record** slot = head;
    while (*slot != nullptr)
        slot = &(*slot)->next;
    *slot = component;
}

// The component of the list (not looking into COMPONENTS OF) named by the atom.
component_record* direct_component(component_record* list, const name_atom* name) {
    for (component_record* c = list; c != nullptr; c = c->next)
        if (c->name == name) return c;
    return nullptr;
}

// Where a list stands relative to its extension while it is read.
struct extension_walk {
    const char* kind_text; // "SET or SEQUENCE" or "CHOICE" in messages
    int markers = 0;       // "..." seen
    bool last_was_marker = false;
    bool root_after_second = false;
    bool group_open = false;
    bool group_numbered = false;
    int32_t group_version = 0;
    int32_t last_group_number = 0; // of the numbered groups of this insertion point
    int32_t last_version = 1;      // of the last extension addition (the first gets 2)
    component_record* last = nullptr;
};

// Closes an open version group on its last component.
void close_group(extension_walk& walk) {
    if (walk.last != nullptr) walk.last->flags |= COMPONENT_GROUP_LAST;
    walk.group_open = false;
}

// An "..." at the current token (2008 syntax): the first marker opens the extension
// ("!" then reads an exception specification), the second returns to the root; a
// third is A0198E.
void read_extension_marker(extension_walk& walk) {
    outline_item* item = outline_begin(OUTLINE_EXTENSION_MARKER);
    int32_t line = current_token.line;
    if (walk.markers >= 2) {
        report_error(ERROR_PLAIN, 0, line, msg::A0198E, walk.kind_text);
        next_token();
        outline_end(item, nullptr);
        return;
    }
    if (type_parser.in_extension != 0) {
        if (walk.group_open) {
            report_error(ERROR_PLAIN, 0, line, msg::A0501E, walk.kind_text);
            close_group(walk);
        }
        type_parser.in_extension = 0;
        walk.markers = 2;
        next_token();
    } else {
        check_syntax_version(SYNTAX_LATER, "...");
        type_parser.in_extension = 1;
        walk.markers = 1;
        next_token();
        if (current_token.code == TK_EXCLAMATION) parse_exception_spec();
    }
    walk.last_was_marker = true;
    outline_end(item, nullptr);
}

// "[[" in the extension: opens a version group with its optional "n:" (A0503E for a
// nested one, A0980E and A0981E for a bad number).
void open_version_group(extension_walk& walk) {
    int32_t line = current_token.line;
    next_token();
    if (walk.group_open) {
        report_error(ERROR_PLAIN, 0, line, msg::A0503E, walk.kind_text);
        return;
    }
    walk.group_open = true;
    walk.group_numbered = false;
    if (current_token.code == TK_NUMBER) {
        peek_tokens();
        if (lookahead[0].code == TK_COLON) {
            int32_t number = num_to_int32(&current_token.number, 0, current_token.line);
            if (number < 2)
                report_error(ERROR_PLAIN, 0, current_token.line, msg::A0980E);
            else if (number <= walk.last_group_number)
                report_error(ERROR_PLAIN, 0, current_token.line, msg::A0981E);
            walk.last_group_number = std::max(walk.last_group_number, number);
            walk.group_numbered = true;
            walk.group_version = number;
            walk.last_version = number;
            next_token();
            next_token();
        }
    }
    if (walk.group_numbered) {
        note_version_numbering(VERSION_NUMBERED);
    } else {
        note_version_numbering(VERSION_UNNUMBERED);
        walk.group_version = ++walk.last_version;
    }
}

// Places a component just read relative to the extension.
void place_component(extension_walk& walk, component_record* component, bool group_first) {
    walk.last = component;
    walk.last_was_marker = false;
    if (type_parser.in_extension != 0) {
        component->flags |= COMPONENT_EXTENSION_ADDITION;
        if (walk.group_open) {
            component->version = walk.group_version;
            if (group_first) component->flags |= COMPONENT_GROUP_FIRST;
        } else {
            note_version_numbering(VERSION_UNNUMBERED);
            component->version = ++walk.last_version;
        }
    } else if (walk.markers == 2) {
        component->flags |= COMPONENT_AFTER_SECOND_MARKER;
        walk.root_after_second = true;
    }
}

// The list between "{" and "}" (neither read): components (CHOICE: alternatives) with
// markers and version groups. Sets the list's extension state in the parser state and
// returns the first component; `marker` tells whether an extension marker was seen.
component_record* parse_element_list(bool choice, bool* marker) {
    component_record* head = nullptr;
    extension_walk walk;
    walk.kind_text = choice ? "CHOICE" : "SET or SEQUENCE";
    int index = 0;
    if (current_token.code == TK_RBRACE) return nullptr;
    if (!choice && !starts_component()) {
        syntax_error_expecting_text("'}' or a NamedType", EXPECTING_SYNTAX);
        return nullptr;
    }
    if (choice && current_token.code == TK_ELLIPSIS && using_2008_syntax())
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0488E);
    bool leading = true;
    component_record* last = nullptr; // the component read since the last ","
    for (;;) {
        if (current_token.code == TK_ELLIPSIS && using_2008_syntax() && !(choice && leading)) {
            read_extension_marker(walk);
        } else {
            bool group_first = false;
            if (current_token.code == TK_LEFT_VERSION_BRACKETS && type_parser.in_extension != 0) {
                open_version_group(walk);
                group_first = true;
            }
            ++index;
            component_record* component;
            if (choice) {
                outline_item* item = outline_begin(OUTLINE_COMPONENT);
                component = parse_named_type(&head, index);
                outline_end(item, component);
            } else {
                component = parse_component_type(&head, index);
            }
            if (component == nullptr) break;
            last = component;
            place_component(walk, component, group_first);
            if (current_token.code == TK_RIGHT_VERSION_BRACKETS && walk.group_open) {
                close_group(walk);
                next_token();
            }
        }
        leading = false;
        if (current_token.code != TK_COMMA) break;
        if (choice && walk.markers == 2 && walk.last_was_marker)
            report_error(ERROR_PLAIN, 0, current_token.line, msg::A0219E, walk.kind_text);
        // The comments after the "," on its line still describe the component before it.
        if (last != nullptr) {
            collect_trailing_comments();
            set_comment_target(&last->comments);
        }
        last = nullptr;
        next_token();
    }
    // The comments after the last component on its line are its own.
    if (last != nullptr) set_comment_target(&last->comments);
    if (walk.group_open) {
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0501E, walk.kind_text);
        close_group(walk);
    }
    *marker = walk.markers > 0;
    if (walk.markers == 1 && walk.last_was_marker)
        type_parser.extension_state = 1;
    else if (walk.markers == 2 && !walk.root_after_second)
        type_parser.extension_state = 2;
    else
        type_parser.extension_state = 0;
    return head;
}

// Reads "{" list "}" into the constructed node and sets its extensibility, extension
// state and automatic-tagging mark.
void parse_braced_list(type_node* node, bool choice) {
    list_state_guard state(choice);
    match_token(TK_LBRACE);
    bool marker = false;
    node->payload[0].component = parse_element_list(choice, &marker);
    match_token(TK_RBRACE);
    if (marker) {
        node->payload[2].number = EXTENSIBILITY_MARKER;
        node->word23.extension_state = type_parser.extension_state;
    } else {
        node->payload[2].number = module_extensibility_implied ? EXTENSIBILITY_IMPLIED : EXTENSIBILITY_NONE;
    }
    node->word24.tagging.automatic_tagging = module_tagging_default == TAGS_AUTOMATIC ? 1 : 0;
}

} // namespace

component_record* parse_named_type(component_record** head, int index) {
    component_record* component;
    if (current_token.code == TK_VALUEREFERENCE) {
        name_atom* name = current_token.atom;
        int32_t line = current_token.line;
        if (direct_component(*head, name) != nullptr)
            report_error(ERROR_PLAIN, 0, line, msg::A0149E, name->text);
        path_step_guard step(PATH_STEP_NAMED_POSITION, PATH_LEVEL_COMPONENT, name, index);
        peek_tokens();
        type_node* type;
        if (lookahead[0].code == TK_LESS) {
            // identifier "<" Type: the selection type names the component.
            type = parse_builtin_or_selection();
        } else {
            next_token();
            note_comment_reference(true);
            type = parse_type_with_constraints();
            if (type != nullptr) drop_component_pdu_directive(type, line);
        }
        if (type == nullptr) return nullptr;
        component = new_component();
        component->name = name;
        component->line = line;
        component->type = type;
    } else {
        int32_t line = current_token.line;
        // A type without identifier (X.208). Anything else is left to the type parser's
        // syntax error.
        bool is_type = current_token.code == TK_TYPEREFERENCE || can_begin_type(current_token.code) ||
                       starts_type_notation();
        if (is_type) {
            if (flag_on(flag::syntax2008)) report_warning(0, line, msg::A0325W);
            check_syntax_version(SYNTAX_1990, "missing identifier");
            if (type_parser.missing_identifier_module != module_being_parsed ||
                type_parser.missing_identifier_line == 0) {
                type_parser.missing_identifier_module = module_being_parsed;
                type_parser.missing_identifier_line = line;
            }
        }
        path_step_guard step(PATH_STEP_NUMBER, PATH_LEVEL_COMPONENT, nullptr, index);
        type_node* type = parse_type_with_constraints();
        if (type == nullptr) return nullptr;
        drop_component_pdu_directive(type, line);
        if (is_type && (flag_on(flag::xer) || flag_on(flag::cxer) || flag_on(flag::exer)))
            report_downgradable_error(ERROR_PLAIN, 0, line, msg::A0832E);
        component = new_component();
        component->line = line;
        component->type = type;
    }
    append_component(head, component);
    return component;
}

component_record* parse_component_type(component_record** head, int index) {
    outline_item* item = outline_begin(OUTLINE_COMPONENT);
    component_record* component;
    if (current_token.code == TK_COMPONENTS) {
        int32_t line = current_token.line;
        next_token();
        match_token(TK_OF);
        type_node* type;
        {
            path_step_guard step(PATH_STEP_NONE, PATH_LEVEL_NONE, nullptr, 0);
            type = parse_type_with_constraints();
        }
        if (type == nullptr) {
            outline_end(item, nullptr);
            return nullptr;
        }
        component = new_component();
        component->kind = COMPONENT_COMPONENTS_OF;
        component->line = line;
        component->type = type;
        append_component(head, component);
    } else {
        component = parse_named_type(head, index);
        if (component == nullptr) {
            outline_end(item, nullptr);
            return nullptr;
        }
        if (current_is_token(TK_OPTIONAL) != SPELLING_NO_MATCH) {
            component->flags |= COMPONENT_OPTIONAL;
            next_token();
        } else if (current_is_token(TK_DEFAULT) != SPELLING_NO_MATCH) {
            component->flags |= COMPONENT_OPTIONAL;
            next_token();
            component->default_value = parse_value(component->type);
            if (component->type != nullptr && component->type->form == FORM_DUMMY_REFERENCE &&
                is_saved_value(component->default_value))
                component->default_position = saved_text_of(component->default_value);
        }
    }
    if (type_parser.in_extension != 0) component->flags |= COMPONENT_EXTENSION_ADDITION;
    outline_end(item, component);
    return component;
}

void drop_component_pdu_directive(type_node* type, int32_t line) {
    constraint_node* pdu = nullptr;
    type_node* t = type;
    for (int depth = 0; t != nullptr && t->form == FORM_CONSTRAINED && depth < 64; ++depth) {
        for (constraint_node* e = t->payload[0].constraint; e != nullptr && pdu == nullptr; e = e->next)
            if (e->kind == CONSTRAINT_DIRECTIVES && (e->directive.given[0] & DIRECTIVE_PDU) != 0 &&
                (e->operand[0].directive_word & DIRECTIVE_PDU) != 0)
                pdu = e;
        t = t->payload[1].type;
    }
    if (pdu == nullptr || t == nullptr || t->form != FORM_REFERENCE) return;
    pdu->directive.given[0] &= ~DIRECTIVE_PDU;
    pdu->operand[0].directive_word &= ~DIRECTIVE_PDU;
    int32_t at = std::max(line, t->line);
    if ((t->flags & TYPE_FLAG_UNBOUND) == 0 && t->payload[1].type != nullptr)
        report_warning(0, at, msg::C1097I, t->payload[0].name->text);
    else
        report_warning(0, at, msg::C1098I);
}

void note_version_numbering(int kind) {
    module_record* module = module_being_parsed;
    if (module == nullptr) return;
    uint32_t style = module->flags & (MODULE_NUMBERED_GROUPS | MODULE_UNNUMBERED_ADDITIONS);
    if (style == 0) {
        module->flags |= kind == VERSION_NUMBERED ? MODULE_NUMBERED_GROUPS : MODULE_UNNUMBERED_ADDITIONS;
        return;
    }
    if (kind == VERSION_NUMBERED && style == MODULE_UNNUMBERED_ADDITIONS)
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0982E, module_name_text(module));
    else if (kind == VERSION_UNNUMBERED && style == MODULE_NUMBERED_GROUPS)
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0983E, module_name_text(module));
}

type_node* parse_choice() {
    type_node* choice = new_type(FORM_CHOICE);
    parse_braced_list(choice, true);
    return choice;
}

type_node* parse_component_list_type(int32_t form) {
    type_node* node = new_type(static_cast<type_form>(form));
    parse_braced_list(node, false);
    return node;
}
