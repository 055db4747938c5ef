// MACRO instances: where a macro's name is written as a type, its TYPE NOTATION is
// followed over the input; where a value of such a type is written, its VALUE NOTATION.
// At each choice between alternatives the candidates are those whose look-ahead set
// holds the current token's entries (an astring of the macro that the text spells, and
// the class of the token: typereference, identifier, number ...); several candidates are
// decided by fixed preferences, with "C0195W" where the choice is a guess.
//
// An instance becomes a type of form 21 whose record holds the instance's VALUE choice:
// a macro-made CHOICE with one alternative "fldN" per place of the notation that assigns
// VALUE, each of the type written there. A value of the instance is a CHOICE value of
// that choice. Types written for type placeholders that are not plain references become
// type assignments of their own. Local type and value references of the macro get one
// node per instance, named after the reference, "/" and the instance's line; the second
// pass (mpass2) collapses what this leaves.
//
// Types and embedded definitions written inside the macro's definition are read again
// (from their saved positions) for each instance, with the instance's local references
// bound in a scope of their own.
#include <cctype>
#include <functional>
#include <cstdio>
#include <string>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/recovery.h"
#include "compiler/check/semantic_phases.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/macro_text_match.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/assignment_dispatch.h"
#include "compiler/parse/dummy_scopes.h"
#include "compiler/parse/macro_notation.h"
#include "compiler/parse/macro_records.h"
#include "compiler/parse/saved_text_reread.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/parse/type_parser.h"
#include "compiler/parse/value_parser.h"

namespace {

// --- Look-ahead sets ----------------------------------------------------------------------

uint64_t own_set(const symbol_element* e) {
    switch (e->kind) {
    case SYMBOL_ASTRING:
        return e->index >= 0 && e->index < MACRO_ASTRING_LIMIT ? astring_bit(e->index) : 0;
    case SYMBOL_STRING:
        return astring_bit(ASTRING_CSTRING);
    case SYMBOL_IDENTIFIER:
        return astring_bit(ASTRING_IDENTIFIER);
    case SYMBOL_NUMBER:
        return astring_bit(ASTRING_NUMBER) | astring_bit(ASTRING_HYPHEN);
    case SYMBOL_TYPE:
        return TYPE_START_SET;
    case SYMBOL_VALUE:
        return VALUE_START_SET;
    case SYMBOL_PRODUCTION:
        return e->production != nullptr ? e->production->starts : 0;
    default:
        return 0;
    }
}

bool own_nullable(const symbol_element* e) {
    switch (e->kind) {
    case SYMBOL_END:
    case SYMBOL_EMPTY:
    case SYMBOL_EMBEDDED:
        return true;
    case SYMBOL_PRODUCTION:
        return e->production != nullptr && e->production->nullable;
    default:
        return false;
    }
}

// Updates the sets of one alternative from its end; true when something changed.
bool sweep_alternative(macro_alternative* alternative) {
    std::vector<symbol_element*> elements;
    for (symbol_element* e = alternative->first; e != nullptr; e = e->next)
        elements.push_back(e);
    bool changed = false;
    for (size_t i = elements.size(); i-- > 0;) {
        symbol_element* e = elements[i];
        const symbol_element* next = e->next;
        uint64_t set = own_set(e);
        if (own_nullable(e) && next != nullptr) set |= next->lookahead;
        bool nullable = own_nullable(e) && (next == nullptr || next->nullable);
        if (set != e->lookahead || nullable != e->nullable) changed = true;
        e->lookahead = set;
        e->nullable = nullable;
    }
    return changed;
}

// --- The instance being parsed -------------------------------------------------------------

struct instance_parse {
    macro_definition* macro;
    macro_instance* instance;
    const char* last_astring;  // the last astring read, which names the types read after it
    value_node* chosen;        // the value assigned to VALUE
    component_record* field;   // its alternative of the VALUE choice
};

instance_parse* active = nullptr; // the innermost instance being parsed
int32_t levels = 0;               // productions and instances open
int32_t parm_counter = 0;         // numbers the types named "PARM"

// Counts one level for its lifetime; the level beyond the limit is the fatal C0298S.
class level_guard {
public:
    explicit level_guard(const macro_definition* macro) {
        if (levels >= MACRO_LEVEL_LIMIT)
            report_error(ERROR_FATAL, 0, current_token.line, msg::C0298S, atom_text(macro->name));
        ++levels;
    }
    ~level_guard() { --levels; }
    level_guard(const level_guard&) = delete;
    level_guard& operator=(const level_guard&) = delete;
};

class active_guard {
public:
    explicit active_guard(instance_parse* parse) : saved_(active) { active = parse; }
    ~active_guard() { active = saved_; }
    active_guard(const active_guard&) = delete;
    active_guard& operator=(const active_guard&) = delete;

private:
    instance_parse* saved_;
};

// The entries that the current token stands for, and the literal match behind them.
uint64_t current_bits(const macro_definition* macro, macro_text_match& match) {
    match = macro_match_text(macro->recognizer);
    uint64_t bits = 0;
    if (match.literal > 0 && match.literal < MACRO_ASTRING_LIMIT) bits |= astring_bit(match.literal);
    if (!match.beyond_token && match.token_class > 0) bits |= astring_bit(match.token_class);
    return bits;
}

// The name of an instance's local reference: the text up to any slash, "/" and the
// instance's line (with "." and the column when that name is taken).
name_atom* local_atom(const macro_instance* instance, const name_atom* local) {
    std::string text = atom_text(local);
    size_t slash = text.find('/');
    if (slash != std::string::npos) text.resize(slash);
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, "/%d", int(instance->line));
    name_atom* atom = intern_name((text + suffix).c_str());
    if (atom->binding != nullptr) {
        std::snprintf(suffix, sizeof suffix, "/%d.%d", int(instance->line), int(instance->column));
        atom = intern_name((text + suffix).c_str());
    }
    return atom;
}

// The instance's node for local type `index`, made on first use: a macro-local
// reference, without target until the instance defines the local type.
type_node* local_type(macro_instance* instance, int32_t index) {
    if (index <= 0 || index > MACRO_LOCAL_NAME_LIMIT) return nullptr;
    type_node*& node = instance->local_types[index - 1];
    if (node == nullptr) {
        node = new_type(FORM_REFERENCE);
        node->payload[0].name = local_atom(instance, instance->macro->local_types[index - 1]);
        node->flags |= TYPE_FLAG_MACRO_LOCAL;
        node->line = instance->line;
    }
    return node;
}

void define_local_type(macro_instance* instance, int32_t index, type_node* type) {
    type_node* node = local_type(instance, index);
    if (node == nullptr || type == nullptr) return;
    node->payload[1].type = type;
    node->flags &= ~TYPE_FLAG_UNBOUND;
}

// The instance's node for local value `index` (2 and up; 1 is VALUE): a value reference
// made by the instance, without target until the instance assigns it.
value_node* local_value(macro_instance* instance, int32_t index) {
    if (index <= 1 || index > MACRO_LOCAL_NAME_LIMIT) return nullptr;
    value_node*& node = instance->local_values[index - 1];
    if (node == nullptr) {
        node = new_value(nullptr, local_atom(instance, instance->macro->local_values[index - 1]));
        node->flags |= VALUE_FLAG_REFERENCE;
        node->line = instance->line;
    }
    return node;
}

void define_local_value(macro_instance* instance, int32_t index, type_node* type, value_node* value) {
    value_node* node = local_value(instance, index);
    if (node == nullptr || value == nullptr) return;
    if (type != nullptr) node->type = type;
    node->payload[0].value = value;
}

// Binds the macro's local references to the instance's nodes while saved text of the
// definition is read again; the scope is closed on every exit.
class local_scope {
public:
    explicit local_scope(macro_instance* instance) : mark_(current_scope_mark()) {
        const macro_definition* macro = instance->macro;
        for (int32_t i = 0; i < MACRO_LOCAL_NAME_LIMIT && macro->local_types[i] != nullptr; ++i) {
            name_binding* binding = bind_name(macro->local_types[i], BIND_TYPEREFERENCE);
            binding->definition = local_type(instance, i + 1);
        }
        for (int32_t i = 1; i < MACRO_LOCAL_NAME_LIMIT && macro->local_values[i] != nullptr; ++i) {
            name_binding* binding = bind_name(macro->local_values[i], BIND_VALUEREFERENCE);
            binding->definition = local_value(instance, i + 1);
        }
    }
    ~local_scope() { pop_scope(mark_, nullptr, nullptr); }
    local_scope(const local_scope&) = delete;
    local_scope& operator=(const local_scope&) = delete;

private:
    name_binding* mark_;
};

// Reads saved text of the definition in the instance's context.
void reread_in_instance(macro_instance* instance, source_position* text, const std::function<void()>& parse) {
    if (text == nullptr) return;
    reread_saved_text(text, [&] {
        // The macro's own text: a lone typereference there is a (local) value reference.
        scoped_recovery_flag definition_text(in_macro_definition, true);
        local_scope scope(instance);
        parse();
    });
}

// The type of a value placeholder for this instance: its local type, or its MacroType
// read again.
type_node* macro_type_of(macro_instance* instance, const symbol_element* element) {
    if (element->macro_type > 0) return local_type(instance, element->macro_type);
    type_node* type = nullptr;
    reread_in_instance(instance, element->text, [&] {
        type = parse_type_with_constraints();
        if (type != nullptr && current_token.code != TK_RPAREN) syntax_error_expecting(TK_RPAREN);
    });
    return type;
}

// Reads «VALUE Type» of an embedded VALUE assignment (the current token is VALUE).
type_node* embedded_value_type() {
    next_token();
    return parse_type_with_constraints();
}

// Every element of the macro that assigns VALUE, by its VALUE alternative.
std::vector<const symbol_element*> value_assigners(const macro_definition* macro) {
    std::vector<const symbol_element*> found(size_t(macro->value_fields), nullptr);
    for (const macro_production* p = macro->productions; p != nullptr; p = p->next)
        for (const macro_alternative* a = p->first; a != nullptr; a = a->next)
            for (const symbol_element* e = a->first; e != nullptr; e = e->next) {
                bool assigns = (e->kind == SYMBOL_VALUE && e->index == 1) ||
                               (e->kind == SYMBOL_EMBEDDED && e->embedded_kind == EMBEDDED_VALUE);
                if (assigns && e->value_field >= 0 && e->value_field < macro->value_fields)
                    found[size_t(e->value_field)] = e;
            }
    return found;
}

// The instance's VALUE choice: a macro-made CHOICE with the alternatives "fld0" ... of
// the types that the places assigning VALUE give.
type_node* build_value_choice(macro_instance* instance) {
    type_node* choice = new_type(FORM_CHOICE);
    choice->flags |= TYPE_FLAG_MACRO_LOCAL;
    choice->line = instance->line;
    component_record** tail = &choice->payload[0].component;
    int32_t number = 0;
    for (const symbol_element* element : value_assigners(instance->macro)) {
        type_node* type = nullptr;
        if (element != nullptr && element->kind == SYMBOL_VALUE) {
            type = macro_type_of(instance, element);
        } else if (element != nullptr) {
            reread_in_instance(instance, element->text, [&] { type = embedded_value_type(); });
        }
        char name[32];
        std::snprintf(name, sizeof name, "fld%d", int(number++));
        component_record* field = new_component();
        field->name = intern_name(name);
        field->type = type != nullptr ? type : local_type(instance, 0);
        field->line = instance->line;
        if (field->type == nullptr) {
            // A type that could not be read: a local reference without target, which the
            // second pass reports and replaces.
            field->type = new_type(FORM_REFERENCE);
            field->type->payload[0].name = local_atom(instance, intern_name(name));
            field->type->flags |= TYPE_FLAG_MACRO_LOCAL;
        }
        *tail = field;
        tail = &field->next;
    }
    return choice;
}

component_record* value_field(macro_instance* instance, int32_t field) {
    if (instance->type == nullptr) return nullptr;
    component_record* c = instance->type->payload[0].component;
    for (int32_t i = 0; c != nullptr && i < field; ++i)
        c = c->next;
    return c;
}

// --- Messages -----------------------------------------------------------------------------

std::string describe(const macro_definition* macro, const symbol_element* e) {
    switch (e->kind) {
    case SYMBOL_ASTRING:
        return std::string("\"") + astring_text(macro, e->index) + "\"";
    case SYMBOL_TYPE:
        if (e->index > 0 && e->index <= MACRO_LOCAL_NAME_LIMIT && macro->local_types[e->index - 1] != nullptr)
            return std::string("a type (") + macro->local_types[e->index - 1]->text + ")";
        return "a type";
    case SYMBOL_VALUE:
        if (e->type_words != nullptr && std::isupper(static_cast<unsigned char>(e->type_words[0])))
            return std::string("a value of type ") + e->type_words;
        return "a value";
    case SYMBOL_IDENTIFIER:
        return "an identifier";
    case SYMBOL_NUMBER:
        return "a number";
    case SYMBOL_STRING:
        return "a string";
    default:
        return "the end of the notation";
    }
}

// Adds the descriptions of what can start at `e` (and after it, while what comes first
// can be empty).
void collect_expected(const macro_definition* macro, const symbol_element* e, std::vector<std::string>& out,
                      int depth) {
    for (; e != nullptr && depth < MACRO_LEVEL_LIMIT; e = e->next) {
        if (e->kind == SYMBOL_END) return;
        if (e->kind == SYMBOL_PRODUCTION && e->production != nullptr) {
            for (const macro_alternative* a = e->production->first; a != nullptr; a = a->next)
                collect_expected(macro, a->first, out, depth + 1);
        } else if (own_set(e) != 0) {
            std::string text = describe(macro, e);
            bool known = false;
            for (const std::string& seen : out)
                known = known || seen == text;
            if (!known) out.push_back(text);
        }
        if (!own_nullable(e)) return;
    }
}

// Thrown when a syntax error inside an instance returned without leaving the parse: the
// instance is abandoned and its type or value is none.
struct instance_abandoned {};

[[noreturn]] void report_expected(const macro_definition* macro, const std::vector<const symbol_element*>& from) {
    std::vector<std::string> items;
    for (const symbol_element* e : from)
        collect_expected(macro, e, items, 0);
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ", ") + item;
    report_error(ERROR_SYNTAX, 0, current_token.line, msg::A0241E, atom_text(macro->name), text.c_str());
    throw instance_abandoned{};
}

[[noreturn]] void report_stuck() {
    report_error(ERROR_SYNTAX, 0, current_token.line, "%s", msg::A0112E);
    throw instance_abandoned{};
}

// --- Choosing among candidates ------------------------------------------------------------

// The first element that would read the current token when the parse enters at `e`:
// productions are entered, elements that can be empty and do not start with the token
// are passed.
const symbol_element* deciding_element(const symbol_element* e, uint64_t bits, int depth) {
    for (; e != nullptr && depth < MACRO_LEVEL_LIMIT; e = e->next) {
        if (e->kind == SYMBOL_END) return e;
        if ((own_set(e) & bits) != 0) {
            if (e->kind != SYMBOL_PRODUCTION) return e;
            for (const macro_alternative* a = e->production->first; a != nullptr; a = a->next)
                if ((a->first->lookahead & bits) != 0) {
                    const symbol_element* found = deciding_element(a->first, bits, depth + 1);
                    if (found != nullptr && found->kind != SYMBOL_END) return found;
                }
        }
        if (!own_nullable(e)) return e;
    }
    return e;
}

void ambiguous(const macro_definition* macro, const symbol_element* first, const symbol_element* second) {
    report_warning(0, current_token.line, msg::C0195W, describe(macro, first).c_str(),
                   describe(macro, second).c_str());
}

// A type placeholder against a value placeholder, by the class of the current token.
bool type_wins_over_value(const macro_definition* macro, const symbol_element* type,
                          const symbol_element* value, uint64_t bits) {
    if ((bits & astring_bit(ASTRING_IDENTIFIER)) != 0) return false;
    bool names_type = false;
    if (current_token.code == TK_TYPEREFERENCE && current_token.atom != nullptr &&
        current_token.atom->binding != nullptr) {
        int32_t kind = current_token.atom->binding->kind;
        names_type = kind == BIND_TYPEREFERENCE || kind == BIND_MACROREFERENCE;
    }
    if (names_type || (bits & (astring_bit(ASTRING_TYPE) | astring_bit(ASTRING_LBRACKET))) != 0) return true;
    ambiguous(macro, value, type);
    return false;
}

bool same_macro_type(const symbol_element* a, const symbol_element* b) {
    if (a->macro_type != 0 || b->macro_type != 0) return a->macro_type == b->macro_type;
    return a->type_words != nullptr && b->type_words != nullptr && std::string(a->type_words) == b->type_words;
}

// Which of two candidates (a written before b) the parse takes: true for a.
bool prefer_first(const macro_definition* macro, const symbol_element* a, const symbol_element* b, uint64_t bits) {
    symbol_kind bk = b->kind;
    bool b_placeholder = bk == SYMBOL_IDENTIFIER || bk == SYMBOL_TYPE || bk == SYMBOL_VALUE;
    switch (a->kind) {
    case SYMBOL_ASTRING:
        if (b_placeholder) ambiguous(macro, a, b);
        return true;
    case SYMBOL_TYPE:
        if (bk == SYMBOL_ASTRING) {
            ambiguous(macro, a, b);
            return true;
        }
        if (bk == SYMBOL_IDENTIFIER) {
            ambiguous(macro, b, a);
            return false;
        }
        if (bk == SYMBOL_TYPE) {
            if (a->index != b->index || a->index == 0) ambiguous(macro, a, b);
            return true;
        }
        if (bk == SYMBOL_VALUE) return type_wins_over_value(macro, a, b, bits);
        return true;
    case SYMBOL_VALUE:
        if (bk == SYMBOL_ASTRING || bk == SYMBOL_IDENTIFIER) {
            ambiguous(macro, a, b);
            return true;
        }
        if (bk == SYMBOL_TYPE) return !type_wins_over_value(macro, b, a, bits);
        if (bk == SYMBOL_VALUE) {
            if (!(a->index == b->index && same_macro_type(a, b))) ambiguous(macro, a, b);
            return true;
        }
        return true;
    case SYMBOL_END:
        return !(bk == SYMBOL_ASTRING || b_placeholder);
    default:
        return true;
    }
}

// --- Parsing ------------------------------------------------------------------------------

void parse_production(instance_parse& parse, macro_production* production);

// The name a type read for a type placeholder gets: the last astring read (characters
// other than letters, digits and hyphens made hyphens, the first letter upper case), or
// "PARM" and a number; a number is appended until the name is free.
name_atom* placeholder_type_name(const instance_parse& parse) {
    std::string base;
    if (parse.last_astring != nullptr) {
        for (const char* c = parse.last_astring; *c != '\0'; ++c) {
            char ch = std::isalnum(static_cast<unsigned char>(*c)) ? *c : '-';
            if (ch == '-' && (base.empty() || base.back() == '-')) continue;
            base += ch;
        }
        while (!base.empty() && base.back() == '-')
            base.pop_back();
    }
    if (base.empty() || !std::isalpha(static_cast<unsigned char>(base[0]))) {
        base = "PARM" + std::to_string(++parm_counter);
    }
    base[0] = char(std::toupper(static_cast<unsigned char>(base[0])));
    name_atom* atom = intern_name(base.c_str());
    for (int n = 1; atom->binding != nullptr; ++n)
        atom = intern_name((base + std::to_string(n)).c_str());
    return atom;
}

// Gives a type read for a placeholder a type assignment of its own (unless it is a plain
// reference); the type that stands for it.
type_node* name_placeholder_type(instance_parse& parse, type_node* type, int32_t line) {
    if (type->form == FORM_REFERENCE || module_being_parsed == nullptr) return type;
    name_atom* name = placeholder_type_name(parse);
    bool fresh = false;
    name_binding* binding = define_type_name(name, type, 0, module_being_parsed, line, &fresh);
    if (binding == nullptr) return type;
    auto* reference = static_cast<type_node*>(binding->definition);
    reference->flags |= TYPE_FLAG_TYPE_ASSIGNMENT;
    module_assignment** module_tail = &module_being_parsed->assignments;
    append_assignment(&module_tail, name, binding);
    module_assignment** local_tail = &parse.instance->locals;
    append_assignment(&local_tail, name, binding);
    return reference;
}

void parse_type_placeholder(instance_parse& parse, const symbol_element* e) {
    int32_t line = current_token.line;
    type_node* type = parse_type_with_constraints();
    if (type == nullptr) report_stuck();
    type = name_placeholder_type(parse, type, line);
    if (e->index > 0) define_local_type(parse.instance, e->index, type);
}

void parse_value_placeholder(instance_parse& parse, const symbol_element* e) {
    component_record* field = nullptr;
    type_node* type;
    if (e->index == 1) {
        field = value_field(parse.instance, e->value_field);
        type = field != nullptr ? field->type : nullptr;
    } else {
        type = macro_type_of(parse.instance, e);
    }
    if (type == nullptr) report_stuck();
    value_node* value = parse_value(type);
    if (value == nullptr) report_stuck();
    if (e->index == 1) {
        parse.chosen = value;
        parse.field = field;
    } else if (e->index > 1) {
        define_local_value(parse.instance, e->index, type, value);
    }
}

// Runs an embedded definition for the instance.
void run_embedded(instance_parse& parse, const symbol_element* e) {
    macro_instance* instance = parse.instance;
    reread_in_instance(instance, e->text, [&] {
        switch (e->embedded_kind) {
        case EMBEDDED_VALUE: {
            type_node* type = embedded_value_type();
            match_token(TK_ASSIGNMENT);
            component_record* field = value_field(instance, e->value_field);
            if (field != nullptr) type = field->type;
            value_node* value = type != nullptr ? parse_value(type) : nullptr;
            if (value != nullptr) {
                parse.chosen = value;
                parse.field = field;
            }
            break;
        }
        case EMBEDDED_LOCAL_TYPE:
            next_token();
            match_token(TK_ASSIGNMENT);
            define_local_type(instance, e->index, parse_type_with_constraints());
            break;
        default: {
            next_token();
            type_node* type = parse_type_with_constraints();
            match_token(TK_ASSIGNMENT);
            if (type != nullptr) define_local_value(instance, e->index, type, parse_value(type));
            break;
        }
        }
        if (current_token.code != TK_GREATER) syntax_error_expecting(TK_GREATER);
    });
}

void parse_alternative(instance_parse& parse, macro_alternative* alternative) {
    const macro_definition* macro = parse.macro;
    for (symbol_element* e = alternative->first; e != nullptr && e->kind != SYMBOL_END; e = e->next) {
        macro_text_match match{};
        uint64_t bits = current_bits(macro, match);
        switch (e->kind) {
        case SYMBOL_ASTRING:
            if ((bits & own_set(e)) == 0) report_expected(macro, {e});
            parse.last_astring = astring_text(macro, e->index);
            if (match.literal == e->index)
                macro_consume_literal(match);
            else
                next_token();
            break;
        case SYMBOL_STRING:
            if (current_token.code != TK_CSTRING) report_expected(macro, {e});
            next_token();
            break;
        case SYMBOL_IDENTIFIER:
            if (current_token.code != TK_VALUEREFERENCE) report_expected(macro, {e});
            next_token();
            break;
        case SYMBOL_NUMBER:
            if (current_token.code == TK_HYPHEN) next_token();
            if (current_token.code != TK_NUMBER) report_expected(macro, {e});
            next_token();
            break;
        case SYMBOL_TYPE:
            parse_type_placeholder(parse, e);
            break;
        case SYMBOL_VALUE:
            parse_value_placeholder(parse, e);
            break;
        case SYMBOL_PRODUCTION:
            if ((bits & own_set(e)) == 0 && !own_nullable(e)) report_expected(macro, {e});
            parse_production(parse, e->production);
            break;
        case SYMBOL_EMBEDDED:
            run_embedded(parse, e);
            break;
        default:
            break;
        }
    }
}

// The name of the production in which an alternative that matches nothing ends: the
// production that it refers to first when it begins with a reference (an alternative
// "P" ends in P), else the production that holds it.
const char* ending_production(const macro_production* holder, const macro_alternative* alternative) {
    const symbol_element* first = alternative->first;
    if (first != nullptr && first->kind == SYMBOL_PRODUCTION && first->production != nullptr &&
        first->production->name != nullptr)
        return atom_text(first->production->name);
    return atom_text(holder->name);
}

void parse_production(instance_parse& parse, macro_production* production) {
    const macro_definition* macro = parse.macro;
    level_guard level(macro);
    macro_text_match match{};
    uint64_t bits = current_bits(macro, match);
    macro_alternative* chosen = nullptr;
    const symbol_element* chosen_start = nullptr;
    for (macro_alternative* a = production->first; a != nullptr; a = a->next) {
        if ((a->first->lookahead & bits) == 0) continue;
        const symbol_element* start = deciding_element(a->first, bits, 0);
        if (chosen == nullptr || (start != nullptr && chosen_start != nullptr &&
                                  !prefer_first(macro, chosen_start, start, bits))) {
            chosen = a;
            chosen_start = start;
        }
    }
    if (chosen == nullptr) {
        for (macro_alternative* a = production->first; a != nullptr; a = a->next) {
            if (!a->first->nullable) continue;
            if (chosen != nullptr) {
                report_warning(0, current_token.line, msg::C0196W, ending_production(production, chosen),
                               ending_production(production, a));
                break;
            }
            chosen = a;
        }
    }
    if (chosen == nullptr) {
        std::vector<const symbol_element*> starts;
        for (macro_alternative* a = production->first; a != nullptr; a = a->next)
            starts.push_back(a->first);
        report_expected(macro, starts);
    }
    parse_alternative(parse, chosen);
}

macro_definition* definition_of(type_node* type) {
    if (type == nullptr || type->form != FORM_MACRO_INSTANCE || type->payload[0].macro == nullptr) return nullptr;
    return type->payload[0].macro->macro;
}

} // namespace

void compute_lookahead_sets(macro_definition* macro) {
    for (bool changed = true; changed;) {
        changed = false;
        for (macro_production* p = macro->productions; p != nullptr; p = p->next) {
            uint64_t starts = 0;
            bool nullable = false;
            for (macro_alternative* a = p->first; a != nullptr; a = a->next) {
                if (sweep_alternative(a)) changed = true;
                starts |= a->first->lookahead;
                nullable = nullable || a->first->nullable;
            }
            if (starts != p->starts || nullable != p->nullable) changed = true;
            p->starts = starts;
            p->nullable = nullable;
        }
    }
}

type_node* macro_instance_type(void* macro_record, source_position* position) {
    auto* macro = static_cast<macro_definition*>(macro_record);
    if (macro == nullptr || macro->type_notation == nullptr) {
        report_error(ERROR_SYNTAX, 0, current_token.line, msg::C0093E, "");
        return nullptr;
    }
    macro_instance* instance = new_record<macro_instance>();
    instance->macro = macro;
    instance->line = current_token.line;
    instance->column = position != nullptr ? position->column + 1 : 0;
    type_node* node = new_type(FORM_MACRO_INSTANCE);
    node->payload[0].macro = instance;
    node->line = instance->line;

    instance_parse parse{macro, instance, nullptr, nullptr, nullptr};
    active_guard active_instance(&parse);
    level_guard level(macro);
    scoped_recovery_flag macro_words(lexer_mode.macro_words, true);
    macro_text_match match{};
    uint64_t bits = current_bits(macro, match);
    if ((bits & macro->type_notation->starts) == 0 && macro->type_notation->nullable)
        report_warning(PRINT_NO_COLUMN, current_token.line, msg::A0197W, atom_text(macro->name));
    try {
        parse_production(parse, macro->type_notation);
    } catch (const instance_abandoned&) {
        return nullptr;
    }
    instance->type = build_value_choice(instance);
    if (!in_macro_definition && instance->locals != nullptr) mpass2_phase(&instance->locals, false);
    return node;
}

value_node* macro_instance_value(type_node* type, type_node* resolved) {
    macro_definition* macro = definition_of(resolved);
    if (macro == nullptr || macro->value_notation == nullptr) {
        report_error(ERROR_SYNTAX, 0, current_token.line, "%s", msg::A0112E);
        return nullptr;
    }
    macro_instance* instance = resolved->payload[0].macro;
    int32_t line = current_token.line;
    instance_parse parse{macro, instance, nullptr, nullptr, nullptr};
    active_guard active_instance(&parse);
    level_guard level(macro);
    scoped_recovery_flag macro_words(lexer_mode.macro_words, true);
    try {
        parse_production(parse, macro->value_notation);
    } catch (const instance_abandoned&) {
        return nullptr;
    }
    value_node* value = new_value(instance->type != nullptr ? instance->type : type, nullptr);
    value->line = line;
    value->payload[0].value = parse.chosen;
    value->payload[1].component = parse.field;
    value->payload[2].number32 = line;
    return value;
}

type_node** macro_instance_type_slot(macro_instance* instance) {
    return instance != nullptr ? &instance->type : nullptr;
}

void macro_stack_reset() {
    active = nullptr;
    levels = 0;
    parm_counter = 0;
}
