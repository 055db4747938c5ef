// Inner-type constraints: WITH COMPONENT on SEQUENCE OF and SET OF, WITH COMPONENTS on
// SEQUENCE, SET, CHOICE, REAL (through its associated SEQUENCE) and TIME (through the
// DURATION-EQUIVALENT SEQUENCE). An item whose parent type is not known yet is kept
// as a selection type that waits on the parent, and its parenthesised constraint is
// skipped, to be read once the parent is defined.
#include "compiler/parse/constraint_parser.h"
#include "compiler/parse/constraint_parser_parts.h"
#include "compiler/parse/deferred_values.h"
#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"

namespace {

// The instance of a parameterized type that the parent is, seen through references;
// none for any other parent.
type_node* parameterized_instance_of(type_node* parent) {
    constexpr int REFERENCE_LIMIT = 10000;
    type_node* type = parent;
    for (int step = 0; type != nullptr && type->form == FORM_REFERENCE && step < REFERENCE_LIMIT; ++step)
        type = type->payload[1].type;
    if (type != nullptr && type->form == FORM_PARAMETERIZED) return type->payload[0].type;
    return nullptr;
}

// Skips the parenthesised constraint at the current token, counting "(" and ")". Meeting
// "::=", END or the end of the file first is A0270E; ENCODING-CONTROL ends the skip
// without a message. The token after the closing ")" is current on return.
void skip_deferred_constraint() {
    int depth = 0;
    {
        restore_on_exit<bool> quiet(lexer_mode.reporting, false);
        for (;;) {
            int32_t code = current_token.code;
            if (code == TK_ASSIGNMENT || code == TK_END || code == TK_EOF) break;
            if (code == TK_ENCODING_CONTROL) return;
            if (code == TK_LPAREN) ++depth;
            if (code == TK_RPAREN && --depth == 0) break;
            next_token();
        }
    }
    if (depth == 0 && current_token.code == TK_RPAREN) {
        next_token();
        return;
    }
    report_error(ERROR_SYNTAX, 0, current_token.line, msg::A0270E);
}

// Keeps an item of an inner-type constraint whose parent is not known yet: a selection
// type of the parent by the component's identifier (none for WITH COMPONENT) that
// carries the deferral record, and a value of that type waiting on `wait_on`. False when
// no node can hold the wait; then nothing is kept.
bool defer_inner_constraint(type_node* parent, type_node* wait_on, constraint_node* element,
                            named_constraint* entry, name_atom* name) {
    type_node* selection = new_type(FORM_SELECTION);
    selection->payload[0].name = name;
    selection->payload[1].type = parent;
    inner_constraint_deferral* record = new_record<inner_constraint_deferral>();
    record->element = element;
    record->entry = entry;
    record->instance = constraint_parser.instance;
    record->parenthesised = current_token.code == TK_LPAREN;
    record->position = save_position();
    selection->payload[2].word = record;
    value_node* item = new_value(selection, nullptr);
    item->payload[0].position = record->position;
    if (collect_deferred_for(wait_on, item, nullptr) == nullptr) {
        freemem(item);
        freemem(record->position);
        freemem(record);
        freemem(selection);
        return false;
    }
    constraint_parser.parent_deferred = true;
    if (record->parenthesised) skip_deferred_constraint();
    return true;
}

// WITH COMPONENT (Constraint): entered with COMPONENT current.
constraint_node* parse_single_type_constraint(type_node* parent) {
    next_token();
    constraint_node* element = new_constraint(CONSTRAINT_WITH_COMPONENT);
    type_node* resolved = resolve_type(parent);
    if (resolved == nullptr) {
        if (defer_inner_constraint(parent, parent, element, nullptr, nullptr)) return element;
        if (current_token.code == TK_LPAREN)
            element->operand[0].element = parse_constraint(parent, true, false);
        else
            syntax_error_expecting(TK_LPAREN);
        return element;
    }
    type_node* element_type;
    if (resolved->form == FORM_SEQUENCE_OF || resolved->form == FORM_SET_OF) {
        element_type = resolved->payload[0].type;
        if (element_type == nullptr) {
            // The constraint stands between SEQUENCE (or SET) and OF.
            const char* keyword = resolved->form == FORM_SEQUENCE_OF ? "SEQUENCE" : "SET";
            report_error(ERROR_SYNTAX, 0, current_token.line, msg::C0329E, keyword, keyword);
            element_type = predefined_unnamed;
        }
    } else {
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0134E);
        element_type = predefined_unnamed;
    }
    if (element_type != predefined_unnamed && resolve_type(element_type) == nullptr &&
        defer_inner_constraint(parent, element_type, element, nullptr, nullptr))
        return element;
    restore_on_exit<type_node*> component(constraint_parser.component_type, element_type);
    element->operand[0].element = parse_constraint(element_type, true, false);
    return element;
}

// The components that WITH COMPONENTS names, by the parent's defining form.
struct components_parent {
    component_record* components = nullptr;
    bool known = false;    // the parent has components (SEQUENCE, SET, CHOICE, REAL, TIME)
    bool in_order = false; // identifiers must follow component order (SEQUENCE)
    bool choice = false;
    type_node* duration = nullptr; // a TIME parent: the DURATION-EQUIVALENT type
};

component_record* structure_components(type_node* type) {
    type_node* resolved = resolve_type(type);
    return resolved != nullptr ? resolved->payload[0].component : nullptr;
}

components_parent components_of_parent(type_node* resolved) {
    components_parent parent;
    switch (resolved->form) {
    case FORM_SEQUENCE:
        parent.in_order = true;
        [[fallthrough]];
    case FORM_SET:
        parent.components = resolved->payload[0].component;
        parent.known = true;
        return parent;
    case FORM_CHOICE:
        parent.components = resolved->payload[0].component;
        parent.known = true;
        parent.choice = true;
        return parent;
    case FORM_REAL:
        if (predefined_real_sequence == nullptr) break;
        parent.components = structure_components(predefined_real_sequence);
        parent.known = true;
        parent.in_order = true;
        return parent;
    case FORM_TIME:
        parent.duration =
            predefined_duration_equivalent != nullptr ? predefined_duration_equivalent : make_duration_type();
        parent.components = structure_components(parent.duration);
        parent.known = true;
        parent.in_order = true;
        return parent;
    default:
        break;
    }
    report_error(ERROR_PLAIN, 0, current_token.line, msg::A0135E);
    return parent;
}

// PRESENT, ABSENT or OPTIONAL after an entry, with the CHOICE rules.
int32_t parse_presence(bool choice) {
    if (at_word(TK_PRESENT)) {
        if (choice) {
            if (flag_explicit(flag::syntax2008) && !using_2008_syntax())
                report_error(ERROR_PLAIN, 0, current_token.line, msg::A0328E, "PRESENT");
            else
                check_syntax_version(SYNTAX_LATER, "PRESENT constraint on a field of a CHOICE");
        }
        next_token();
        return PRESENCE_PRESENT;
    }
    if (at_word(TK_ABSENT)) {
        next_token();
        return PRESENCE_ABSENT;
    }
    if (at_word(TK_OPTIONAL)) {
        if (choice) report_error(ERROR_PLAIN, 0, current_token.line, msg::A0328E, "OPTIONAL");
        next_token();
        return PRESENCE_OPTIONAL;
    }
    return PRESENCE_NONE;
}

bool named_earlier(const named_constraint* first, const named_constraint* entry) {
    for (const named_constraint* earlier = first; earlier != entry; earlier = earlier->next)
        if (earlier->name == entry->name) return true;
    return false;
}

// WITH COMPONENTS { [..., ] TypeConstraints }: entered with COMPONENTS current.
constraint_node* parse_multiple_type_constraints(type_node* parent) {
    next_token();
    match_token(TK_LBRACE);
    constraint_node* element = new_constraint(CONSTRAINT_WITH_COMPONENTS);
    uint8_t full = 1;
    if (current_token.code == TK_ELLIPSIS) {
        full = 0;
        next_token();
        match_token(TK_COMMA);
    }
    element->operand[1].full_specification = full;

    type_node* resolved = resolve_type(parent);
    components_parent components = resolved != nullptr ? components_of_parent(resolved) : components_parent{};
    component_record* previous = nullptr; // the last component matched (SEQUENCE order)
    named_constraint** tail = &element->operand[0].named;
    for (;;) {
        if (current_token.code == TK_RBRACE) {
            syntax_error_expecting_text("TypeConstraints", EXPECTING_SYNTAX);
            break;
        }
        named_constraint* entry = new_named_constraint();
        *tail = entry;
        tail = &entry->next;
        int32_t line = current_token.line;
        if (current_token.code == TK_VALUEREFERENCE) {
            entry->name = current_token.atom;
            next_token();
        } else {
            check_syntax_version(SYNTAX_1990, "missing identifier");
            if (flag_on(flag::syntax2008) && flag_explicit(flag::syntax2008))
                report_warning(0, current_token.line, msg::A0326W);
        }
        if (entry->name != nullptr && named_earlier(element->operand[0].named, entry))
            report_error(ERROR_PLAIN, 0, line, msg::A0497E, entry->name->text);

        // The type that the entry's value constraint applies to.
        type_node* entry_type = predefined_unnamed;
        bool deferred = false;
        if (components.known && entry->name != nullptr) {
            component_record* start =
                components.in_order && previous != nullptr ? previous->next : components.components;
            component_record* component = find_component(entry->name, start);
            if (component == nullptr) {
                report_error(ERROR_PLAIN, 0, line, msg::A0136E, entry->name->text);
            } else {
                if (components.in_order) previous = component;
                entry_type = component->type;
            }
        } else if (resolved == nullptr) {
            deferred =
                entry->name != nullptr && defer_inner_constraint(parent, parent, element, entry, entry->name);
            if (!deferred) {
                type_node* selection = new_type(FORM_SELECTION);
                selection->payload[0].name = entry->name;
                selection->payload[1].type = parent;
                entry_type = selection;
            }
        }
        if (!deferred && current_token.code == TK_LPAREN) {
            restore_on_exit<type_node*> component(constraint_parser.component_type, entry_type);
            entry->constraint = parse_constraint(entry_type, true, false);
        }
        entry->presence = parse_presence(components.choice);
        if (current_token.code != TK_COMMA) break;
        next_token();
    }
    match_token(TK_RBRACE);
    if (components.duration == nullptr) return element;

    // A TIME type is constrained through the DURATION-EQUIVALENT type.
    type_node* wrapper = new_type(FORM_CONSTRAINED);
    wrapper->payload[0].constraint = element;
    wrapper->payload[1].type = components.duration;
    constraint_node* included = new_constraint(CONSTRAINT_CONTAINED_SUBTYPE);
    included->operand[0].type = wrapper;
    return included;
}

} // namespace

constraint_node* parse_inner_type_constraint(type_node* parent) {
    next_token(); // past WITH
    restore_on_exit<type_node*> instance(constraint_parser.instance);
    restore_on_exit<bool> deferred(constraint_parser.parent_deferred, false);
    if (type_node* current = parameterized_instance_of(parent)) constraint_parser.instance = current;
    if (current_token.code == TK_COMPONENTS) return parse_multiple_type_constraints(parent);
    if (at_word(TK_COMPONENT)) return parse_single_type_constraint(parent);
    syntax_error_expecting_text("COMPONENT or COMPONENTS", EXPECTING_SYNTAX);
    return nullptr;
}
