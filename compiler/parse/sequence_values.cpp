// SEQUENCE and SET values: components matched in order by identifier or by their look
// (with A0217W for an identifier assumed), components skipped only when they may be
// absent, the components of COMPONENTS OF types matched in place, and the deferral of a
// value whose COMPONENTS OF type is not defined yet.
#include <vector>

#include "compiler/parse/deferred_values.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/lex/deferred_values.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/outline.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/component_checks.h"
#include "compiler/parse/structured_value_helpers.h"
#include "compiler/parse/structured_values.h"
#include "compiler/parse/value_options.h"
#include "compiler/parse/value_parser.h"

namespace {

// The reading of one SEQUENCE value: where its component values go and the state of the
// COMPONENTS OF matching under way.
struct sequence_reading {
    type_node* type;                          // the SEQUENCE read: the owner of its component values
    named_value** tail;                       // where the next component value is linked
    bool in_components_of;                    // the components of a COMPONENTS OF type are matched
    bool exhausted;                           // that matching ran past its last component
    const char* owner_name;                   // the COMPONENTS OF type, named by A1208E
    std::vector<component_record*> enclosing; // the next components of the levels around
};

// A global of the value parser set for the lifetime of the object.
class global_flag_scope {
public:
    global_flag_scope(bool& flag, bool value) : flag_(flag), saved_(flag) { flag_ = value; }
    ~global_flag_scope() { flag_ = saved_; }
    global_flag_scope(const global_flag_scope&) = delete;
    global_flag_scope& operator=(const global_flag_scope&) = delete;

private:
    bool& flag_;
    bool saved_;
};
class global_text_scope {
public:
    global_text_scope(const char*& text, const char* value) : text_(text), saved_(text) { text_ = value; }
    ~global_text_scope() { text_ = saved_; }
    global_text_scope(const global_text_scope&) = delete;
    global_text_scope& operator=(const global_text_scope&) = delete;

private:
    const char*& text_;
    const char* saved_;
};

// A component that a SEQUENCE value may leave out here: OPTIONAL or DEFAULT, or an
// extension addition inside COMPONENTS OF or while bad values are allowed.
bool may_skip(const sequence_reading& reading, const component_record* c) {
    return absent_allowed(c) ||
           (is_extension_addition(c) && (reading.in_components_of || bad_values_allowed()));
}

// Reports the component as missing: A0157E naming it, A0158E for an unnamed one.
void report_missing(const component_record* c) {
    if (c->name != nullptr)
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0157E, c->name->text, " of the SEQUENCE");
    else
        report_error(ERROR_PLAIN, 0, current_token.line, "%s", msg::A0158E);
}

// Whether a component from `from` on still needs a value (COMPONENTS OF looked into).
bool components_need_value(const sequence_reading& reading, component_record* from, bool inside) {
    for (component_record* c = from; c != nullptr; c = c->next) {
        if (is_components_of(c)) {
            included_walk walk(c);
            if (walk.list() != nullptr && components_need_value(reading, walk.list(), true)) return true;
            continue;
        }
        if (absent_allowed(c)) continue;
        if (is_extension_addition(c)) {
            if (!inside && !reading.in_components_of && !bad_values_allowed()) return true;
            continue;
        }
        if (c->name != nullptr) return true;
    }
    return false;
}

// Checks the components from `from` up to (not including) `to` that the value leaves
// out: each must be allowed to be absent (COMPONENTS OF entries are looked into).
void check_skipped(const sequence_reading& reading, component_record* from, component_record* to,
                   bool inside) {
    for (component_record* c = from; c != nullptr && c != to; c = c->next) {
        if (is_components_of(c)) {
            included_walk walk(c);
            if (walk.list() != nullptr) {
                sequence_reading nested{reading.type, nullptr, true, false, reading.owner_name, {}};
                check_skipped(nested, walk.list(), nullptr, true);
            }
            continue;
        }
        if (!may_skip(reading, c) && !(inside && is_extension_addition(c))) {
            report_missing(c);
            continue;
        }
        // A mandatory extension addition left out because bad values are allowed: under
        // relaxed mode the end of the compilation says that messages were withheld.
        if (!absent_allowed(c) && is_extension_addition(c) && !reading.in_components_of && !inside &&
            flag_on(flag::relaxedMode))
            counters.relaxed_suppression_seen = true;
    }
}

// The component named by the atom from `from` on, looking into COMPONENTS OF types; the
// COMPONENTS OF entry of this list that holds it goes to *holder (none when the
// component is in the list itself).
component_record* find_component_through_components_of(component_record* from, const name_atom* name,
                                                       component_record** holder) {
    *holder = nullptr;
    for (component_record* c = from; c != nullptr; c = c->next) {
        if (is_components_of(c)) {
            included_walk walk(c);
            component_record* inner_holder = nullptr;
            if (walk.list() != nullptr &&
                find_component_through_components_of(walk.list(), name, &inner_holder) != nullptr) {
                *holder = c;
                return find_component_through_components_of(walk.list(), name, &inner_holder);
            }
            continue;
        }
        if (c->name != nullptr && c->name == name) return c;
    }
    return nullptr;
}

// Whether the name is a component that a level around the current one may still take.
bool enclosing_level_names(const sequence_reading& reading, const name_atom* name) {
    for (component_record* from : reading.enclosing) {
        component_record* holder = nullptr;
        if (find_component_through_components_of(from, name, &holder) != nullptr) return true;
    }
    return false;
}

// Reads the value of the component (the contents-constraint stack adjusted for it) and
// links it. `level` is the SEQUENCE whose list holds the component.
void read_component_value(sequence_reading& reading, type_node* level, component_record* c, int32_t line) {
    contents_constraint_scope contents(level, c->name);
    value_node* value = parse_value(c->type);
    if (value == nullptr) return;
    value->owner = reading.type;
    named_value* cell = new_named_value(value, line, c, nullptr);
    *reading.tail = cell;
    reading.tail = &cell->next;
}

bool parse_sequence_components(sequence_reading& reading, type_node* level, component_record* list);

// Matches the components of the type of a COMPONENTS OF entry in place; true when one
// value was read at least.
bool parse_components_of_value(sequence_reading& reading, component_record* holder,
                               component_record* next_after_holder) {
    included_walk walk(holder);
    if (walk.list() == nullptr) return false;
    bool saved_inside = reading.in_components_of;
    const char* saved_owner = reading.owner_name;
    reading.in_components_of = true;
    reading.owner_name = type_name_text(holder->type);
    reading.exhausted = false;
    reading.enclosing.push_back(next_after_holder);
    bool matched;
    {
        // The value parser's view of the matching under way, put back on every exit.
        global_flag_scope inside(in_components_of_value, true);
        global_text_scope owner(components_of_owner_name, reading.owner_name);
        matched = parse_sequence_components(reading, walk.type(), walk.list());
    }
    component_list_exhausted = reading.exhausted;
    reading.enclosing.pop_back();
    reading.in_components_of = saved_inside;
    reading.owner_name = saved_owner;
    return matched;
}

// One component value at the current token, from the component `*next` on; true when a
// value was read (and *next is the component after it).
bool match_sequence_component(sequence_reading& reading, type_node* level, component_record** next) {
    component_record* from = *next;
    int32_t line = current_token.line;
    if (current_token.code == TK_VALUEREFERENCE && current_token.atom != nullptr) {
        component_record* holder = nullptr;
        component_record* c = find_component_through_components_of(from, current_token.atom, &holder);
        if (c != nullptr && holder != nullptr) {
            check_skipped(reading, from, holder, false);
            *next = holder->next;
            parse_components_of_value(reading, holder, holder->next);
            return true;
        }
        if (c != nullptr) {
            if (reading.in_components_of && is_extension_addition(c))
                report_error(ERROR_PLAIN, 0, current_token.line, msg::A1208E, c->name->text,
                             reading.owner_name, reading.owner_name);
            check_skipped(reading, from, c, false);
            read_identifier(c);
            read_component_value(reading, level, c, line);
            *next = c->next;
            return true;
        }
    }

    // The identifier is missing (or names no component here).
    if (reading.in_components_of) {
        bool outer_name = current_token.code == TK_VALUEREFERENCE && current_token.atom != nullptr &&
                          enclosing_level_names(reading, current_token.atom);
        for (component_record* c = from; c != nullptr && !outer_name; c = c->next) {
            if (is_components_of(c)) {
                check_skipped(reading, from, c, false);
                *next = c->next;
                if (parse_components_of_value(reading, c, c->next)) return true;
                reading.exhausted = false;
                from = c->next;
                continue;
            }
            if (may_skip(reading, c)) continue;
            if (!value_may_start_component(c)) {
                report_missing(c);
                break;
            }
            if (c->name != nullptr) report_warning(0, current_token.line, msg::A0217W, c->name->text);
            check_skipped(reading, from, c, false);
            read_component_value(reading, level, c, line);
            *next = c->next;
            return true;
        }
        // What is left of this list is left out; the levels around go on.
        if (outer_name) check_skipped(reading, from, nullptr, false);
        *next = nullptr;
        reading.exhausted = true;
        return false;
    }

    component_record* candidate = nullptr;
    component_record* stop = nullptr;
    for (component_record* c = from; c != nullptr; c = c->next) {
        if (is_components_of(c)) {
            if (candidate != nullptr) break;
            check_skipped(reading, from, c, false);
            *next = c->next;
            if (parse_components_of_value(reading, c, c->next)) return true;
            reading.exhausted = false;
            from = c->next;
            continue;
        }
        if (candidate == nullptr && value_may_start_component(c)) {
            candidate = c;
            if (c->name == nullptr) break;
        }
        if (!may_skip(reading, c)) {
            stop = c;
            break;
        }
    }
    if (candidate == nullptr) {
        if (stop != nullptr)
            report_missing(stop);
        else
            syntax_error_expecting_text("'}'", EXPECTING_ERROR);
        return false;
    }
    if (candidate->name != nullptr) report_warning(0, current_token.line, msg::A0217W, candidate->name->text);
    check_skipped(reading, from, candidate, false);
    read_component_value(reading, level, candidate, line);
    *next = candidate->next;
    return true;
}

// The component values of a SEQUENCE (or of the type of a COMPONENTS OF inside one);
// true when one value was read at least.
bool parse_sequence_components(sequence_reading& reading, type_node* level, component_record* list) {
    component_record* next = list;
    bool any = false;
    for (bool first = true;; first = false) {
        if (!first) {
            // A COMPONENTS OF matched just before that ran past its last component has
            // read the separator already.
            bool ran_out = reading.exhausted;
            reading.exhausted = false;
            if (current_token.code == TK_COMMA) {
                next_token();
                if (current_token.code == TK_COMMA || current_token.code == TK_RBRACE) {
                    // An empty value between two separators.
                    if (next != nullptr &&
                        (absent_allowed(next) || (is_extension_addition(next) && bad_values_allowed())))
                        syntax_error_expecting_text("a field value", EXPECTING_ERROR);
                    continue;
                }
            } else if (current_token.code != TK_RBRACE) {
                if (!ran_out) expect_token_assume(TK_COMMA);
                if (current_token.code != TK_VALUEREFERENCE && !can_start_value()) {
                    if (stops_value_list()) break;
                    next_token();
                    continue;
                }
            }
        }
        if (current_token.code == TK_RBRACE && !components_need_value(reading, next, false)) break;
        if (reading.in_components_of && next == nullptr) {
            reading.exhausted = true;
            break;
        }
        if (match_sequence_component(reading, level, &next)) {
            any = true;
            continue;
        }
        // Nothing more matched inside COMPONENTS OF: the level around goes on. Elsewhere
        // the value that could not be placed is passed over.
        if (reading.in_components_of || !skip_unplaced_value()) break;
    }
    return any;
}

// The component values of a SET.
void parse_set_components(type_node* type, component_record* list, named_value** tail) {
    int32_t positions = count_value_components(list);
    if (positions < 0) positions = 0;
    std::vector<uint8_t> seen(size_t(positions) + 1, 0);
    int32_t read = 0;
    for (;;) {
        if (current_token.code == TK_RBRACE) break;
        named_value* cell = parse_identified_component_value(type, list, seen.data(), positions, false);
        if (cell != nullptr) {
            *tail = cell;
            tail = &cell->next;
            ++read;
        } else {
            syntax_error_expecting_text(read == 0 ? "a value" : "a value for one of the fields of the SET",
                                        EXPECTING_ERROR);
            if (stops_value_list()) break;
            next_token();
        }
        if (current_token.code == TK_COMMA) {
            if (read >= positions) report_error(ERROR_SYNTAX, 0, current_token.line, msg::A0290E, "SET");
            next_token();
            continue;
        }
        if (current_token.code == TK_RBRACE) break;
        if (assignment_follows()) break;
        syntax_error_expecting_text("a comma or '}'", EXPECTING_ERROR);
        if (stops_value_list()) break;
    }
    int counter = 0;
    check_missing_values(list, seen.data(), &counter);
}

} // namespace

bool has_undefined_components_of(component_record* list) {
    for (component_record* c = list; c != nullptr; c = c->next) {
        if (!is_components_of(c)) continue;
        if (resolve_type(c->type) == nullptr) return true;
        included_walk walk(c);
        if (walk.list() != nullptr && has_undefined_components_of(walk.list())) return true;
    }
    return false;
}

value_node* defer_components_of_value(type_node* type, type_node* resolved, component_record* list) {
    // The reference that the first undefined COMPONENTS OF type stops at.
    type_node* waiting_on = nullptr;
    for (component_record* c = list; c != nullptr && waiting_on == nullptr; c = c->next)
        if (is_components_of(c) && resolve_type(c->type) == nullptr) waiting_on = resolve_last_reference();
    if (waiting_on == nullptr) {
        // Undefined only inside an included type: the last reference of that resolution.
        has_undefined_components_of(list);
        waiting_on = resolve_last_reference();
    }
    if (waiting_on == nullptr || waiting_on->form != FORM_REFERENCE) {
        report_error(ERROR_FATAL, 0, current_token.line, "%s", msg::C0041S);
        return nullptr;
    }
    if (waiting_on == type || waiting_on == resolved ||
        (type != nullptr && type->form == FORM_REFERENCE &&
         waiting_on->payload[0].name == type->payload[0].name)) {
        report_error(ERROR_SYNTAX, 0, current_token.line, msg::A0040E, type_name_text(waiting_on));
        return nullptr;
    }
    value_node* value = new_value(type, nullptr);
    value->flags |= VALUE_FLAG_DEFERRED;
    value->payload[0].position = defer_value(true, false, 0);
    append_deferred(waiting_on, value, type);
    return value;
}

value_node* parse_sequence_or_set_value(type_node* type, type_node* resolved, int32_t form) {
    component_record* list = resolved != nullptr ? resolved->payload[0].component : nullptr;
    if (has_undefined_components_of(list)) return defer_components_of_value(type, resolved, list);
    match_token(TK_LBRACE);
    value_node* value = new_value(type, nullptr);
    named_value** tail = &value->payload[0].components;
    if (list != nullptr) {
        if (form == FORM_SET) {
            parse_set_components(type, list, tail);
        } else {
            sequence_reading reading{type, tail, false, false, nullptr, {}};
            check_component_recursion(list);
            parse_sequence_components(reading, resolved, list);
        }
    }
    match_token(TK_RBRACE);
    return value;
}
