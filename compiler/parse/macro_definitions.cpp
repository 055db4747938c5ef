// MACRO definitions: «NAME MACRO ::= BEGIN TYPE NOTATION ::= ... VALUE NOTATION ::= ...
// supporting productions END», or an alias «NAME MACRO ::= OTHER». The body becomes a
// grammar (macro_records.h): productions of alternatives of symbol elements over the
// macro's astrings and the placeholders type, value, identifier, number, string and
// empty, with embedded definitions in "<" ">".
//
// The types written inside the definition (the MacroType of a value placeholder, the
// texts of embedded definitions) are not parsed here: their positions are saved and the
// instance parser reads them in the instance's context, where the instance's local types
// and values are bound. So the definition binds no name until it binds its own.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/macro_text_match.h"
#include "compiler/lex/name_text.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/macro_notation.h"
#include "compiler/parse/macro_records.h"
#include "compiler/parse/saved_text_reread.h"
#include "compiler/parse/token_expectation.h"

bool in_macro_definition = false;

namespace {

// The definition being read, for error recovery.
macro_definition* open_definition = nullptr;

// Uses of names as types before a MACRO definition of the name, oldest first.
struct possible_macro_use {
    name_atom* name;
    type_node* placeholder;
    source_position* position;
    possible_macro_use* next;
};
possible_macro_use* possible_uses = nullptr;

// The recognizers of the compilation's macros (the records themselves are pooled).
std::vector<std::unique_ptr<macro_literal_table>> recognizers;

const char* const fixed_astring_texts[MACRO_FIXED_ASTRINGS] = {
    "<bogus>", "Reference", "identifier", "Bstring", "Cstring", "number", "type",
    "[",       "<",         "-",          "{",       "NULL",    "value",
};

// Puts the open definition back to none on every exit.
class open_definition_guard {
public:
    explicit open_definition_guard(macro_definition* macro) : saved_(open_definition) { open_definition = macro; }
    ~open_definition_guard() { open_definition = saved_; }
    open_definition_guard(const open_definition_guard&) = delete;
    open_definition_guard& operator=(const open_definition_guard&) = delete;

private:
    macro_definition* saved_;
};

bool at_word_atom(const name_atom* word) {
    return (current_token.code == TK_TYPEREFERENCE || current_token.code == TK_VALUEREFERENCE) &&
           current_token.atom == word;
}

// Whether the typereference at the current token starts a production ("Name ::=") or
// the VALUE NOTATION.
bool at_production_start() {
    if (current_token.code != TK_TYPEREFERENCE) return false;
    peek_tokens();
    if (lookahead[0].code == TK_ASSIGNMENT) return true;
    return current_token.atom == kw_VALUE && lookahead[0].code == TK_TYPEREFERENCE && lookahead[0].atom == kw_NOTATION;
}

// The production of that name, made (undefined) when the macro has none yet.
macro_production* production_named(macro_definition* macro, name_atom* name) {
    macro_production** link = &macro->productions;
    for (; *link != nullptr; link = &(*link)->next)
        if ((*link)->name == name) return *link;
    macro_production* made = new_record<macro_production>();
    made->name = name;
    made->line = current_token.line;
    *link = made;
    return made;
}

// The astring table entry of a literal: the fixed entry of "<", "-", "{" and NULL, an
// entry the macro already has, or a new one (the 65th is the fatal C0111S).
int32_t astring_entry(macro_definition* macro, const char* text) {
    for (int32_t entry = ASTRING_LBRACKET; entry <= ASTRING_NULL; ++entry)
        if (std::strcmp(text, fixed_astring_texts[entry]) == 0) return entry;
    name_atom* atom = intern_name(text);
    for (int32_t entry = MACRO_FIXED_ASTRINGS; entry < macro->astring_count; ++entry)
        if (macro->astrings[entry] == atom) return entry;
    if (macro->astring_count >= MACRO_ASTRING_LIMIT) report_error(ERROR_FATAL, 0, current_token.line, "%s", msg::C0111S);
    macro->astrings[macro->astring_count] = atom;
    return macro->astring_count++;
}

// Reads tokens up to the one that closes what is open at the start: ")" for "(" (depth
// counted), ">" at depth 0 for "<". The closing token is current afterwards. END or the
// end of the file stop the skip with the syntax error A0120E naming the closer.
void skip_to_closer(int32_t closer) {
    int depth = 0;
    for (;;) {
        int32_t code = current_token.code;
        if (code == TK_EOF || code == TK_END) {
            syntax_error_expecting(closer);
            return;
        }
        if (depth == 0 && code == closer) return;
        if (code == TK_LPAREN || code == TK_LBRACE || code == TK_LBRACKET) ++depth;
        if ((code == TK_RPAREN || code == TK_RBRACE || code == TK_RBRACKET) && depth > 0) --depth;
        next_token();
    }
}

// The text of the current CSTRING (pooled).
const char* cstring_text() {
    int allocated = 0;
    char* joined = join_string_pieces(current_token.cstring, &allocated);
    const char* text = intern_name(joined != nullptr ? joined : "")->text;
    if (allocated) freemem(joined);
    return text;
}

symbol_element* new_element(symbol_kind kind) {
    symbol_element* element = new_record<symbol_element>();
    element->kind = kind;
    element->line = current_token.line;
    return element;
}

// «type» with an optional «( localtypereference ... )».
symbol_element* parse_type_element(macro_definition* macro) {
    symbol_element* element = new_element(SYMBOL_TYPE);
    next_token();
    if (current_token.code != TK_LPAREN) return element;
    next_token();
    if (current_token.code == TK_TYPEREFERENCE) {
        element->index = local_name_index(current_token.atom, macro->local_types, true);
        next_token();
    } else {
        syntax_error_expecting(TK_TYPEREFERENCE);
    }
    skip_to_closer(TK_RPAREN);
    match_token(TK_RPAREN);
    return element;
}

// Whether the token after the current one starts a MacroType: then the current name is a
// local value reference.
bool next_starts_type() {
    peek_tokens();
    int32_t code = lookahead[0].code;
    return code == TK_TYPEREFERENCE || code == TK_LBRACKET || macro_token_class(code) == ASTRING_TYPE ||
           code == TK_NULL;
}

// «value ( MacroType )», «value ( localvaluereference MacroType )» or
// «value ( VALUE MacroType )».
symbol_element* parse_value_element(macro_definition* macro) {
    symbol_element* element = new_element(SYMBOL_VALUE);
    next_token();
    match_token(TK_LPAREN);
    if (at_word_atom(kw_VALUE)) {
        element->index = 1;
        element->value_field = macro->value_fields++;
        next_token();
    } else if (current_token.code == TK_VALUEREFERENCE ||
               (current_token.code == TK_TYPEREFERENCE && next_starts_type())) {
        element->index = local_name_index(current_token.atom, macro->local_values, true);
        next_token();
    }
    if (current_token.code == TK_TYPEREFERENCE || current_token.code == TK_VALUEREFERENCE)
        element->type_words = current_token.atom->text;
    else
        element->type_words = token_name(current_token.code);
    if (current_token.code == TK_TYPEREFERENCE) {
        peek_tokens();
        if (lookahead[0].code == TK_RPAREN)
            element->macro_type = local_name_index(current_token.atom, macro->local_types, false);
    }
    if (current_token.code == TK_RPAREN) {
        syntax_error_expecting_text("a MacroType", EXPECTING_SYNTAX);
        return element;
    }
    element->text = save_position();
    skip_to_closer(TK_RPAREN);
    match_token(TK_RPAREN);
    return element;
}

// «<» EmbeddedDefinition «>».
symbol_element* parse_embedded_element(macro_definition* macro) {
    symbol_element* element = new_element(SYMBOL_EMBEDDED);
    next_token();
    element->text = save_position();
    if (at_word_atom(kw_VALUE)) {
        element->embedded_kind = EMBEDDED_VALUE;
        element->value_field = macro->value_fields++;
    } else if (current_token.code == TK_TYPEREFERENCE && (peek_tokens(), lookahead[0].code == TK_ASSIGNMENT)) {
        element->embedded_kind = EMBEDDED_LOCAL_TYPE;
        element->index = local_name_index(current_token.atom, macro->local_types, true);
    } else if (current_token.code == TK_TYPEREFERENCE || current_token.code == TK_VALUEREFERENCE) {
        element->embedded_kind = EMBEDDED_LOCAL_VALUE;
        if (current_token.code == TK_VALUEREFERENCE) report_warning(0, current_token.line, "%s", msg::A0194W);
        element->index = local_name_index(current_token.atom, macro->local_values, true);
    } else {
        syntax_error_expecting_text("an EmbeddedDefinition", EXPECTING_SYNTAX);
    }
    skip_to_closer(TK_GREATER);
    match_token(TK_GREATER);
    return element;
}

// One symbol element at the current token, or none when no element starts there.
symbol_element* parse_symbol_element(macro_definition* macro) {
    switch (current_token.code) {
    case TK_CSTRING: {
        const char* text = cstring_text();
        int32_t line = current_token.line;
        next_token();
        if (std::strncmp(text, "--", 2) == 0) {
            report_error(ERROR_PLAIN, 0, line, "%s", msg::C0293E);
            return new_element(SYMBOL_EMPTY);
        }
        if (std::strcmp(text, "[") == 0) {
            report_error(ERROR_PLAIN, 0, line, "%s", msg::C0253E);
            return new_element(SYMBOL_EMPTY);
        }
        symbol_element* element = new_element(SYMBOL_ASTRING);
        element->line = line;
        element->index = astring_entry(macro, text);
        element->name = intern_name(text);
        return element;
    }
    case TK_LESS:
        return parse_embedded_element(macro);
    case TK_TYPEREFERENCE: {
        if (at_production_start()) return nullptr;
        symbol_element* element = new_element(SYMBOL_PRODUCTION);
        element->name = current_token.atom;
        element->production = production_named(macro, current_token.atom);
        next_token();
        return element;
    }
    case TK_VALUEREFERENCE: {
        name_atom* word = current_token.atom;
        if (word == kw_type) return parse_type_element(macro);
        if (word == kw_value) return parse_value_element(macro);
        symbol_kind kind;
        if (word == kw_string)
            kind = SYMBOL_STRING;
        else if (word == kw_identifier)
            kind = SYMBOL_IDENTIFIER;
        else if (word == kw_number)
            kind = SYMBOL_NUMBER;
        else if (word == kw_empty)
            kind = SYMBOL_EMPTY;
        else
            return nullptr;
        next_token();
        return new_element(kind);
    }
    default:
        return nullptr;
    }
}

// The alternatives after a production's "::=", separated by vertical bars. Each ends
// with an end element.
void parse_alternatives(macro_definition* macro, macro_production* production) {
    macro_alternative** tail = &production->first;
    for (;;) {
        macro_alternative* alternative = new_record<macro_alternative>();
        symbol_element** link = &alternative->first;
        while (symbol_element* element = parse_symbol_element(macro)) {
            *link = element;
            link = &element->next;
        }
        if (alternative->first == nullptr) report_error(ERROR_SYNTAX, 0, current_token.line, "%s", msg::A0108E);
        *link = new_element(SYMBOL_END);
        *tail = alternative;
        tail = &alternative->next;
        if (current_token.code != TK_BAR) return;
        next_token();
    }
}

// «TYPE NOTATION ::=» or «VALUE NOTATION ::=» and the alternatives.
macro_production* parse_notation(macro_definition* macro, name_atom* word) {
    match_word(word);
    match_word(kw_NOTATION);
    match_token(TK_ASSIGNMENT);
    macro_production* production = production_named(macro, word == kw_TYPE ? intern_name("TYPE NOTATION")
                                                                           : intern_name("VALUE NOTATION"));
    production->defined = true;
    parse_alternatives(macro, production);
    return production;
}

// The name of a macro, checked (A0109E) and against earlier meanings (A0192E).
void check_macro_name(name_atom* name) {
    if (!is_upper_word_or_digits(name->text)) report_error(ERROR_PLAIN, 0, current_token.line, msg::A0109E, name->text);
    name_binding* binding = name->binding;
    if (binding == nullptr) return;
    bool placeholder = binding->kind == BIND_TYPEREFERENCE && binding->definition != nullptr &&
                       (static_cast<type_node*>(binding->definition)->flags & TYPE_FLAG_UNBOUND) != 0;
    if (binding->kind == BIND_MACROREFERENCE || (binding->kind == BIND_TYPEREFERENCE && !placeholder))
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0192E, name->text);
}

// Reads again, as instances of the new macro, the uses of its name as a type that came
// before the definition; each placeholder becomes a reference to its instance.
void reread_earlier_uses(name_atom* name, macro_definition* macro) {
    for (possible_macro_use** link = &possible_uses; *link != nullptr;) {
        possible_macro_use* use = *link;
        if (use->name != name) {
            link = &use->next;
            continue;
        }
        *link = use->next;
        type_node* placeholder = use->placeholder;
        if (placeholder == nullptr || (placeholder->flags & TYPE_FLAG_UNBOUND) == 0) continue;
        type_node* instance = nullptr;
        reread_saved_text(use->position, [&] { instance = macro_instance_type(macro, use->position); });
        if (instance == nullptr) continue;
        placeholder->payload[1].type = instance;
        placeholder->flags &= ~TYPE_FLAG_UNBOUND;
    }
}

} // namespace

const char* astring_text(const macro_definition* macro, int32_t entry) {
    if (entry >= 0 && entry < MACRO_FIXED_ASTRINGS) return fixed_astring_texts[entry];
    if (macro != nullptr && entry < macro->astring_count && macro->astrings[entry] != nullptr)
        return macro->astrings[entry]->text;
    return "";
}

int32_t local_name_index(name_atom* atom, name_atom** list, bool add) {
    int32_t index = 0;
    for (; index < MACRO_LOCAL_NAME_LIMIT && list[index] != nullptr; ++index)
        if (list[index] == atom) return index + 1;
    if (!add) return 0;
    if (index >= MACRO_LOCAL_NAME_LIMIT) report_error(ERROR_FATAL, 0, current_token.line, "%s", msg::C0105S);
    list[index] = atom;
    list[index + 1] = nullptr;
    return index + 1;
}

macro_definition* parse_macro_body(name_atom* name) {
    macro_definition* macro = new_record<macro_definition>();
    open_definition_guard open(macro);
    macro->name = name;
    macro->line = current_token.line;
    macro->module = module_being_parsed;
    macro->local_types[0] = kw_TYPE;
    macro->local_values[0] = kw_VALUE;
    macro->astring_count = MACRO_FIXED_ASTRINGS;
    if (current_token.code == TK_BEGIN || current_is_token(TK_BEGIN) != SPELLING_NO_MATCH)
        next_token();
    else
        syntax_error_expecting(TK_BEGIN);

    macro->type_notation = parse_notation(macro, kw_TYPE);
    if (current_token.code == TK_TYPEREFERENCE && current_token.atom != kw_VALUE && at_production_start())
        report_error(ERROR_SYNTAX, 0, current_token.line, "%s", msg::A0107E);
    macro->value_notation = parse_notation(macro, kw_VALUE);
    while (current_token.code == TK_TYPEREFERENCE) {
        macro_production* production = production_named(macro, current_token.atom);
        if (production->defined) report_error(ERROR_PLAIN, 0, current_token.line, msg::A0110E, production->name->text);
        production->defined = true;
        production->line = current_token.line;
        next_token();
        match_token(TK_ASSIGNMENT);
        production->first = nullptr;
        parse_alternatives(macro, production);
    }
    match_token(TK_END);

    for (macro_production* p = macro->productions; p != nullptr; p = p->next)
        if (!p->defined) report_error(ERROR_PLAIN, 0, p->line, msg::A0052E, p->name->text);
    if (macro->value_fields == 0) report_warning(PRINT_AT_PREVIOUS_TOKEN, current_token.line, msg::A0193W, name->text);

    compute_lookahead_sets(macro);
    std::vector<const char*> texts;
    std::vector<uint16_t> values;
    for (int32_t entry = MACRO_FIXED_ASTRINGS; entry < macro->astring_count; ++entry) {
        texts.push_back(macro->astrings[entry]->text);
        values.push_back(uint16_t(entry));
    }
    recognizers.emplace_back(build_token_recognizer(texts, values));
    macro->recognizer = recognizers.back().get();
    return macro;
}

name_binding* parse_macro_definition(name_atom* name) {
    check_macro_name(name);
    match_word(kw_MACRO);
    match_token(TK_ASSIGNMENT);
    macro_definition* macro = nullptr;
    if (current_token.code == TK_TYPEREFERENCE) {
        name_binding* other = find_binding(current_token.atom, BIND_MACROREFERENCE);
        if (other == nullptr) {
            report_error(ERROR_SYNTAX, 0, current_token.line, "%s", msg::A0106E);
            return nullptr;
        }
        if (other->definition == nullptr) {
            report_error(ERROR_SYNTAX, 0, current_token.line, msg::C0093E, current_token.atom->text);
            return nullptr;
        }
        macro = static_cast<macro_definition*>(other->definition);
        next_token();
    } else if (current_token.code == TK_BEGIN || current_is_token(TK_BEGIN) != SPELLING_NO_MATCH) {
        macro = parse_macro_body(name);
    } else {
        report_error(ERROR_SYNTAX, 0, current_token.line, "%s", msg::A0106E);
        return nullptr;
    }
    name_binding* binding = bind_name(name, BIND_MACROREFERENCE);
    binding->definition = macro;
    binding->module = module_being_parsed != nullptr ? module_being_parsed->name : nullptr;
    reread_earlier_uses(name, macro);
    return binding;
}

void close_open_macro_scope() {
    open_definition = nullptr;
}

bool macro_definition_open() {
    return open_definition != nullptr;
}

void note_possible_macro_use(name_atom* name, type_node* placeholder) {
    if (name == nullptr || placeholder == nullptr || !is_upper_word_or_digits(name->text)) return;
    if (current_token.code == TK_EOF) return;
    possible_macro_use* use = new_record<possible_macro_use>();
    use->name = name;
    use->placeholder = placeholder;
    use->position = save_position();
    possible_macro_use** link = &possible_uses;
    while (*link != nullptr)
        link = &(*link)->next;
    *link = use;
}

void macro_reset() {
    in_macro_definition = false;
    open_definition = nullptr;
    possible_uses = nullptr;
    recognizers.clear();
}
