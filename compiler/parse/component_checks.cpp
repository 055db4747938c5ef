// The component checks of the value parsers: value positions of a component list and
// the recursion errors met while counting them, the component named by the current
// identifier, the component chosen for a value without identifier, and the components
// that got no value. (The ruling on UNIVERSAL tags is in universal_tags.cpp.)
#include "compiler/parse/component_checks.h"

#include "compiler/ast/name_table.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/option_state.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"

uint8_t inside_components_of = 0;

namespace {

// A type's visit byte set for the lifetime of the guard and put back on every exit.
class visit_guard {
public:
    visit_guard(type_node* type, int8_t mark) : type_(type), saved_(type->visit) { type->visit = mark; }
    ~visit_guard() { type_->visit = saved_; }
    visit_guard(const visit_guard&) = delete;
    visit_guard& operator=(const visit_guard&) = delete;

private:
    type_node* type_;
    int8_t saved_;
};

// The inside-COMPONENTS-OF flag set for the lifetime of the guard.
class inside_guard {
public:
    explicit inside_guard(uint8_t value) : saved_(inside_components_of) { inside_components_of = value; }
    ~inside_guard() { inside_components_of = saved_; }
    inside_guard(const inside_guard&) = delete;
    inside_guard& operator=(const inside_guard&) = delete;

private:
    uint8_t saved_;
};

bool is_addition(const component_record* c) {
    return (c->flags & COMPONENT_EXTENSION_ADDITION) != 0;
}

// The CHOICE that an unnamed component stands for, or none.
type_node* unnamed_choice(const component_record* c) {
    if (c->name != nullptr || c->kind != COMPONENT_NAMED_TYPE) return nullptr;
    type_node* resolved = resolve_type(c->type);
    return resolved != nullptr && resolved->form == FORM_CHOICE ? resolved : nullptr;
}

// The SET or SEQUENCE that a COMPONENTS OF entry includes, or none.
type_node* included_list(const component_record* c) {
    type_node* resolved = resolve_type(c->type);
    if (resolved == nullptr || (resolved->form != FORM_SET && resolved->form != FORM_SEQUENCE))
        return nullptr;
    return resolved;
}

// The name of a COMPONENTS OF type for A0514E: its reference's name, the name of the
// reference inside a constrained type, or the empty text.
const char* components_of_name(const type_node* type) {
    if (type == nullptr) return "";
    if (type->form == FORM_CONSTRAINED) type = type->payload[1].type;
    if (type != nullptr && type->form == FORM_REFERENCE && type->payload[0].name != nullptr)
        return type->payload[0].name->text;
    return "";
}

// count_value_components and check_component_recursion.
void recursion_walk(component_record* list, type_form required, int* count) {
    for (component_record* c = list; c != nullptr; c = c->next) {
        if (inside_components_of != 0 && is_addition(c)) continue;
        if (c->kind == COMPONENT_COMPONENTS_OF) {
            type_node* included = expect_type_form(c->type, required);
            if (included->visit == VISIT_COMPONENTS_OF) {
                type_node* reference = resolve_last_reference();
                const char* name = reference != nullptr && reference->payload[0].name != nullptr
                                       ? reference->payload[0].name->text
                                       : "";
                report_error(ERROR_SYNTAX, 0, c->line, msg::A0040E, name);
                continue;
            }
            visit_guard walking(included, VISIT_COMPONENTS_OF);
            inside_guard inside(1);
            recursion_walk(included->payload[0].component, required, count);
        } else if (type_node* choice = unnamed_choice(c)) {
            if (choice->visit == VISIT_COMPONENTS_OF) {
                report_error(ERROR_SYNTAX, 0, c->line, msg::A0068E);
                continue;
            }
            visit_guard walking(choice, VISIT_COMPONENTS_OF);
            inside_guard inside(0);
            recursion_walk(choice->payload[0].component, required, count);
        } else {
            ++*count;
        }
    }
}

// The number of positions of a list, without messages (cycles contribute nothing).
int quiet_positions(component_record* list) {
    int count = 0;
    for (component_record* c = list; c != nullptr; c = c->next) {
        if (inside_components_of != 0 && is_addition(c)) continue;
        if (c->kind == COMPONENT_COMPONENTS_OF) {
            type_node* included = included_list(c);
            if (included == nullptr || included->visit == VISIT_COMPONENTS_OF) continue;
            visit_guard walking(included, VISIT_COMPONENTS_OF);
            inside_guard inside(1);
            count += quiet_positions(included->payload[0].component);
        } else if (type_node* choice = unnamed_choice(c)) {
            if (choice->visit == VISIT_COMPONENTS_OF) continue;
            visit_guard walking(choice, VISIT_COMPONENTS_OF);
            inside_guard inside(0);
            count += quiet_positions(choice->payload[0].component);
        } else {
            ++count;
        }
    }
    return count;
}

// find_value_component's search; `stop` is set after A0514E.
component_record* find_walk(component_record* list, const name_atom* name, int* position, int* counter,
                            const type_node* components_of_type, bool* stop) {
    for (component_record* c = list; c != nullptr; c = c->next) {
        if (c->kind == COMPONENT_COMPONENTS_OF) {
            type_node* included = included_list(c);
            if (included == nullptr || included->visit == VISIT_COMPONENTS_OF) continue;
            visit_guard walking(included, VISIT_COMPONENTS_OF);
            inside_guard inside(1);
            component_record* found =
                find_walk(included->payload[0].component, name, position, counter, c->type, stop);
            if (found != nullptr || *stop) return found;
            continue;
        }
        if (c->name != nullptr && c->name == name) {
            if (inside_components_of != 0 && is_addition(c)) {
                report_error(ERROR_SYNTAX, 0, current_token.line, msg::A0514E, name->text,
                             components_of_name(components_of_type));
                *stop = true;
                return nullptr;
            }
            *position = *counter;
            ++*counter;
            return c;
        }
        if (inside_components_of != 0 && is_addition(c)) continue;
        if (type_node* choice = unnamed_choice(c)) {
            if (choice->visit == VISIT_COMPONENTS_OF) continue;
            visit_guard walking(choice, VISIT_COMPONENTS_OF);
            inside_guard inside(0);
            component_record* found =
                find_walk(choice->payload[0].component, name, position, counter, components_of_type, stop);
            if (found != nullptr || *stop) return found;
            continue;
        }
        ++*counter;
    }
    return nullptr;
}

// The state of choose_value_component's search.
struct choice_search {
    const uint8_t* value_flags;
    int* counter;
    component_record* chosen = nullptr;
    int position = -1;
    int seen = 0;
    bool stopped = false;
};

bool is_choice_type(const component_record* c) {
    type_node* resolved = resolve_type(c->type);
    return resolved != nullptr && resolved->form == FORM_CHOICE;
}

// One candidate of choose_value_component at the position.
void consider_candidate(choice_search& search, component_record* c, int position) {
    ++search.seen;
    if (search.chosen == nullptr) {
        search.chosen = c;
        search.position = position;
        return;
    }
    bool earlier_choice = is_choice_type(search.chosen);
    bool later_choice = is_choice_type(c);
    if (earlier_choice && !later_choice) {
        search.chosen = c;
        search.position = position;
    } else if (earlier_choice == later_choice && search.chosen->name == nullptr &&
               (search.chosen->flags & COMPONENT_OPTIONAL) == 0) {
        report_warning(0, current_token.line, msg::A0211W, search.position + 1);
        search.stopped = true;
    } else if (search.chosen->name != nullptr && (search.chosen->flags & COMPONENT_OPTIONAL) != 0 &&
               (c->flags & COMPONENT_OPTIONAL) == 0) {
        search.chosen = c;
        search.position = position;
    }
}

void choose_walk(component_record* list, choice_search& search) {
    for (component_record* c = list; c != nullptr && !search.stopped; c = c->next) {
        if (c->kind == COMPONENT_COMPONENTS_OF) {
            type_node* included = included_list(c);
            if (included == nullptr || included->visit == VISIT_COMPONENTS_OF) continue;
            visit_guard walking(included, VISIT_COMPONENTS_OF);
            inside_guard inside(1);
            choose_walk(included->payload[0].component, search);
            continue;
        }
        if (inside_components_of != 0 && is_addition(c)) continue;
        if (type_node* choice = unnamed_choice(c)) {
            if (choice->visit == VISIT_COMPONENTS_OF) continue;
            visit_guard walking(choice, VISIT_COMPONENTS_OF);
            inside_guard inside(0);
            choose_walk(choice->payload[0].component, search);
            continue;
        }
        int position = (*search.counter)++;
        if (search.value_flags != nullptr && search.value_flags[position] != 0) continue;
        if (!value_may_start_component(c)) continue;
        consider_candidate(search, c, position);
    }
}

// Whether -allowbadvalues or -allow BadValues is in force.
bool bad_values_allowed() {
    return flag_on(flag::allowbadvalues) || ((options.allow_bits >> allow::BadValues) & 1u) != 0;
}

void missing_walk(component_record* list, const uint8_t* value_flags, int* counter) {
    for (component_record* c = list; c != nullptr; c = c->next) {
        if (c->kind == COMPONENT_COMPONENTS_OF) {
            type_node* included = included_list(c);
            if (included == nullptr || included->visit == VISIT_COMPONENTS_OF) continue;
            visit_guard walking(included, VISIT_COMPONENTS_OF);
            inside_guard inside(1);
            missing_walk(included->payload[0].component, value_flags, counter);
            continue;
        }
        if (inside_components_of != 0 && is_addition(c)) continue;
        if (type_node* choice = unnamed_choice(c)) {
            if (choice->visit == VISIT_COMPONENTS_OF) continue;
            int first = *counter;
            {
                visit_guard walking(choice, VISIT_COMPONENTS_OF);
                inside_guard inside(0);
                *counter += quiet_positions(choice->payload[0].component);
            }
            bool given = false;
            for (int p = first; p < *counter && !given; ++p)
                given = value_flags != nullptr && value_flags[p] != 0;
            // An OPTIONAL unnamed CHOICE needs no value either.
            if (!given && (c->flags & COMPONENT_OPTIONAL) == 0)
                report_error(ERROR_PLAIN, 0, current_token.line, msg::A0224E);
            continue;
        }
        int position = (*counter)++;
        if (value_flags != nullptr && value_flags[position] != 0) continue;
        if ((c->flags & COMPONENT_OPTIONAL) != 0) continue;
        if (is_addition(c) && bad_values_allowed()) {
            if (flag_on(flag::relaxedMode)) counters.relaxed_suppression_seen = true;
            continue;
        }
        if (c->name != nullptr)
            report_error(ERROR_PLAIN, 0, current_token.line, msg::A0123E, " for '", c->name->text, "'");
        else
            report_error(ERROR_PLAIN, 0, current_token.line, msg::A0123E, "", "", "");
    }
}

} // namespace

int count_value_components(component_record* list) {
    int count = 0;
    recursion_walk(list, FORM_SET, &count);
    return count;
}

void check_component_recursion(component_record* list) {
    int count = 0;
    recursion_walk(list, FORM_SEQUENCE, &count);
}

component_record* find_value_component(component_record* list, int* position, int* counter) {
    if (current_token.code != TK_VALUEREFERENCE && current_token.code != TK_TYPEREFERENCE) return nullptr;
    bool stop = false;
    return find_walk(list, current_token.atom, position, counter, nullptr, &stop);
}

component_record* choose_value_component(component_record* list, component_record** chosen, int* position,
                                         int* counter, const uint8_t* value_flags) {
    choice_search search;
    search.value_flags = value_flags;
    search.counter = counter;
    search.chosen = *chosen;
    choose_walk(list, search);
    if (!search.stopped && search.seen > 1) {
        if (search.chosen != nullptr && search.chosen->name == nullptr)
            report_warning(0, current_token.line, msg::A0211W, search.position + 1);
        else
            report_warning(0, current_token.line, msg::A0211W_no_position);
    }
    *chosen = search.chosen;
    *position = search.position;
    return search.chosen;
}

void check_missing_values(component_record* list, const uint8_t* value_flags, int* counter) {
    missing_walk(list, value_flags, counter);
}

bool value_may_start_component(component_record* component) {
    int32_t token = current_token.code;
    type_node* resolved = resolve_type(component->type);
    if (token == TK_VALUEREFERENCE && current_token.atom != nullptr &&
        current_token.atom->binding != nullptr && current_token.atom->binding->kind == BIND_VALUEREFERENCE) {
        value_node* value = static_cast<value_node*>(current_token.atom->binding->definition);
        type_node* value_type = value != nullptr ? resolve_type(value->type) : nullptr;
        if (value_type != nullptr && resolved != nullptr &&
            (value_type->form == resolved->form || value_type->form == FORM_MACRO_INSTANCE))
            return true;
    }
    if (resolved == nullptr) return token != TK_RBRACE;
    bool name = token == TK_VALUEREFERENCE || token == TK_TYPEREFERENCE;
    switch (resolved->form) {
    case FORM_BOOLEAN:
        return token == TK_TRUE || token == TK_FALSE;
    case FORM_INTEGER:
        return token == TK_NUMBER || token == TK_HYPHEN || token == TK_VALUEREFERENCE;
    case FORM_BIT_STRING:
        return token == TK_BSTRING || token == TK_HSTRING || token == TK_LBRACE;
    case FORM_OCTET_STRING:
        return token == TK_BSTRING || token == TK_HSTRING;
    case FORM_NULL:
        return token == TK_NULL;
    case FORM_SEQUENCE:
    case FORM_SEQUENCE_OF:
    case FORM_SET:
    case FORM_SET_OF:
    case FORM_OBJECT_IDENTIFIER:
    case FORM_RELATIVE_OID:
        return token == TK_LBRACE;
    case FORM_STRING:
    case FORM_USEFUL_TIME:
    case FORM_TIME:
        return token == TK_CSTRING;
    case FORM_ENUMERATED:
        return token == TK_VALUEREFERENCE;
    case FORM_REAL:
        return token == TK_LBRACE || token == TK_NUMBER || token == TK_REALNUMBER ||
               token == TK_PLUS_INFINITY || token == TK_MINUS_INFINITY;
    case FORM_ANY:
    case FORM_ANY_DEFINED_BY:
    case FORM_OPEN_TYPE:
        return starts_type_notation() || token == TK_ANY || token == TK_GraphicString || name;
    case FORM_CHOICE: {
        bool may_start = token == TK_LBRACE || token == TK_HYPHEN || name || token == TK_NUMBER ||
                         token == TK_BSTRING || token == TK_HSTRING || token == TK_CSTRING ||
                         token == TK_NULL || token == TK_TRUE || token == TK_FALSE;
        if (!may_start || resolved->visit == VISIT_PROBING) return false;
        visit_guard probing(resolved, VISIT_PROBING);
        for (component_record* c = resolved->payload[0].component; c != nullptr; c = c->next)
            if (value_may_start_component(c)) return true;
        return false;
    }
    default:
        report_error(ERROR_FATAL, 0, current_token.line, msg::C0121S, static_cast<int>(resolved->form));
        return false;
    }
}
