// CHOICE values, and the component values of SET and CHOICE values given by identifier or
// placed by their look: "identifier : value" (the colon may be missing in the 1990
// notation), the alternative guessed for a defined value of another type, and the
// wrapping of a value reached through unnamed CHOICE components.
#include <vector>

#include "compiler/ast/name_table.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/component_checks.h"
#include "compiler/parse/structured_value_helpers.h"
#include "compiler/parse/structured_values.h"
#include "compiler/parse/value_options.h"
#include "compiler/parse/value_parser.h"

namespace {

// The unnamed CHOICE type of a component, or none.
type_node* unnamed_choice(const component_record* c) {
    if (c->name != nullptr || is_components_of(c)) return nullptr;
    type_node* resolved = resolve_type(c->type);
    return resolved != nullptr && resolved->form == FORM_CHOICE ? resolved : nullptr;
}

// The unnamed CHOICE components through which `target` is reached from `list`,
// outermost first, appended to `path`; false when the target is not reached. The types
// of COMPONENTS OF entries are looked into too (they add nothing to the path).
bool path_through_unnamed_choices(component_record* list, const component_record* target,
                                  std::vector<component_record*>& path,
                                  std::vector<const type_node*>& entered) {
    for (component_record* c = list; c != nullptr; c = c->next) {
        if (c == target) return true;
        type_node* inner = nullptr;
        bool through_choice = false;
        if (is_components_of(c)) {
            type_node* resolved = resolve_type(c->type);
            if (resolved != nullptr && (resolved->form == FORM_SET || resolved->form == FORM_SEQUENCE))
                inner = resolved;
        } else if ((inner = unnamed_choice(c)) != nullptr) {
            through_choice = true;
        }
        if (inner == nullptr) continue;
        bool seen_before = false;
        for (const type_node* t : entered)
            seen_before = seen_before || t == inner;
        if (seen_before) continue;
        entered.push_back(inner);
        if (through_choice) path.push_back(c);
        if (path_through_unnamed_choices(inner->payload[0].component, target, path, entered)) return true;
        if (through_choice) path.pop_back();
    }
    return false;
}

// The alternative of a CHOICE whose type has the form of the value (searched into
// alternatives that are CHOICEs); its 1-based number in *number. The CHOICE values that
// wrap the value on the way in are built into *slot.
component_record* find_alternative(type_node* choice, component_record* alternatives,
                                   type_node* value_form_type, value_node** slot, int32_t* number,
                                   std::vector<const type_node*>& probed) {
    int32_t form = value_form_type->form;
    int32_t n = 0;
    for (component_record* alt = alternatives; alt != nullptr; alt = alt->next) {
        ++n;
        type_node* resolved = resolve_type(alt->type);
        if (resolved == nullptr) continue;
        if (resolved->form == form) {
            *number = n;
            return alt;
        }
    }
    n = 0;
    for (component_record* alt = alternatives; alt != nullptr; alt = alt->next) {
        ++n;
        type_node* resolved = resolve_type(alt->type);
        if (resolved == nullptr || resolved->form != FORM_CHOICE) continue;
        bool probed_before = false;
        for (const type_node* t : probed)
            probed_before = probed_before || t == resolved;
        if (probed_before) continue; // the CHOICE being read, or one met on the way
        probed.push_back(resolved);
        int32_t inner_number = 0;
        value_node* inner = *slot;
        component_record* found = find_alternative(alt->type, resolved->payload[0].component, value_form_type,
                                                   &inner, &inner_number, probed);
        if (found != nullptr) {
            *slot = make_choice_value(alt->type, inner, found, inner->line);
            *number = n;
            return alt;
        }
    }
    (void)choice;
    return nullptr;
}

} // namespace

named_value* parse_identified_component_value(type_node* type, component_record* list, uint8_t* seen,
                                              int32_t positions, bool choice) {
    int32_t line = current_token.line;
    component_record* component = nullptr;
    int position = -1;
    if (current_token.code == TK_VALUEREFERENCE && current_token.atom != nullptr) {
        int counter = 0;
        component = find_value_component(list, &position, &counter);
        if (component != nullptr) {
            if (position >= 0 && position < positions && seen[position])
                report_error(ERROR_PLAIN, 0, current_token.line, msg::A0156E, current_token.atom->text);
            read_identifier(component);
            if (choice) {
                if (current_token.code == TK_COLON) {
                    next_token();
                } else {
                    check_syntax_version(SYNTAX_1990, "missing colon");
                    if (syntax_2008_by_option()) report_warning(0, current_token.line, msg::C0296W, "CHOICE");
                }
            }
        } else if (choice) {
            return nullptr;
        }
    }
    if (component == nullptr) {
        int counter = 0;
        component_record* chosen = nullptr;
        choose_value_component(list, &chosen, &position, &counter, seen);
        component = chosen;
        if (component == nullptr) return nullptr;
        if (component->name != nullptr)
            report_warning(0, current_token.line, msg::A0217W, component->name->text);
    }
    if (position >= 0 && position < positions) seen[position] = 1;

    std::vector<component_record*> path;
    std::vector<const type_node*> entered;
    path_through_unnamed_choices(list, component, path, entered);
    type_node* holder = path.empty() ? type : path.back()->type;
    value_node* value = nullptr;
    {
        contents_constraint_scope contents(holder, component->name);
        value = parse_value(component->type);
    }
    if (value == nullptr) return nullptr;
    value->owner = type;
    // Wrapped from the innermost unnamed CHOICE outwards.
    component_record* alternative = component;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        value = make_choice_value((*it)->type, value, alternative, line);
        value->owner = type;
        alternative = *it;
    }
    return new_named_value(value, line, alternative, nullptr);
}

bool guess_choice_alternative(type_node* choice, type_node* value_type, component_record* alternatives,
                              const char* value_name, value_node** slot, bool report) {
    type_node* resolved_value = resolve_type(value_type);
    if (resolved_value == nullptr || resolved_value->form == FORM_CHOICE ||
        resolved_value->form == FORM_MACRO_INSTANCE)
        return false;
    std::vector<const type_node*> probed;
    type_node* resolved_choice = resolve_type(choice);
    if (resolved_choice != nullptr) probed.push_back(resolved_choice);
    value_node* value = *slot;
    int32_t number = 0;
    component_record* found = find_alternative(choice, alternatives, resolved_value, &value, &number, probed);
    const char* name = value_name != nullptr ? value_name : "anonymous";
    // The value's name has just been read: the messages and the CHOICE value take its line.
    int32_t line = last_token_line();
    if (found == nullptr) {
        if (report) report_error(ERROR_PLAIN, 0, line, msg::A0159E, name);
        return false;
    }
    if (report) {
        if (found->name != nullptr)
            report_warning(0, line, msg::A0037W, name, found->name->text);
        else
            report_warning(0, line, msg::A0038W, name, int(number));
    }
    *slot = make_choice_value(choice, value, found, line);
    return true;
}

value_node* parse_choice_value(type_node* type, type_node* resolved) {
    component_record* list = resolved != nullptr ? resolved->payload[0].component : nullptr;
    int32_t positions = count_value_components(list);
    if (positions < 0) positions = 0;
    std::vector<uint8_t> seen(size_t(positions) + 1, 0);
    named_value* given = parse_identified_component_value(type, list, seen.data(), positions, true);
    if (given != nullptr) return make_choice_value(type, given->value, given->component, given->line);

    if (!starts_defined_value()) {
        syntax_error_expecting_text("a value for an alternative of the CHOICE", EXPECTING_SYNTAX);
        return nullptr;
    }
    value_node* value = parse_defined_value(type);
    if (value == nullptr || value->name == nullptr || value->type == nullptr) return value;
    // A value of another type named where the CHOICE is expected: one of its alternatives
    // is meant.
    if (find_binding(value->name, BIND_VALUEREFERENCE) != nullptr && resolve_type(value->type) != resolved)
        guess_choice_alternative(type, value->type, list, value->name->text, &value, true);
    return value;
}
