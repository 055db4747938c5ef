// The readers of OBJECT IDENTIFIER and RELATIVE-OID values: components in NameForm,
// NumberForm and NameAndNumberForm, the well-known arc names of the first three arcs, a
// leading defined value, and the DefinitiveIdentifier mode of the module parser.
#include "compiler/parse/oid_values.h"

#include "compiler/ast/name_table.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/module_parser.h"
#include "compiler/parse/value_options.h"
#include "compiler/parse/value_parser.h"

namespace {

constexpr int32_t NO_ARC = -1;

// The constructs a defined value in a module's DefinitiveIdentifier counts as.
const char OID_CONSTRUCT[] = "Defined value in module object identifier";
const char RELATIVE_OID_CONSTRUCT[] = "Defined value in module relative-oid";

bool current_is_identifier() {
    return current_token.code == TK_VALUEREFERENCE && current_token.atom != nullptr;
}

// Whether the token after the current one has the code.
bool next_token_is(int32_t code) {
    peek_tokens();
    return lookahead[0].code == code;
}

// A defined value met where a module's DefinitiveIdentifier is read: a 1990 construct
// while no syntax option fixes the version, otherwise the warning A0324W.
void report_definitive_defined_value(const char* construct) {
    if (!syntax_fixed_by_option())
        check_syntax_version(SYNTAX_1990, construct);
    else
        report_warning(0, current_token.line, "%s", msg::A0324W);
}

// A value of the predefined INTEGER type holding the number.
value_node* integer_value(num_value* number) {
    value_node* value = new_value(predefined_integer, nullptr);
    value->payload[0].number = number;
    return value;
}

// A component node of the value's type in front of `previous`, with the line of the
// token just read.
value_node* new_oid_component(type_node* type, name_atom* name, value_node* number, value_node* previous) {
    value_node* component = new_value(type, nullptr);
    component->payload[OID_PAYLOAD_NAME].name = name;
    component->payload[OID_PAYLOAD_NUMBER].value = number;
    component->payload[OID_PAYLOAD_PREVIOUS].value = previous;
    component->line = last_token_line();
    return component;
}

// A NumberForm or a defined value at the current token; none after A0120E. With a
// construct text (DefinitiveIdentifier mode) a defined value is reported as such.
value_node* parse_oid_component(const char* construct) {
    if (current_token.code == TK_NUMBER) {
        value_node* number = integer_value(num_copy(&current_token.number));
        next_token();
        return number;
    }
    if (current_is_name_token() && starts_defined_value()) {
        if (construct != nullptr) report_definitive_defined_value(construct);
        return parse_defined_value(predefined_integer);
    }
    syntax_error_expecting_text(construct != nullptr
                                    ? "an object identifier component or '}'"
                                    : "a defined value, an object identifier component, or '}'",
                                EXPECTING_SYNTAX);
    return nullptr;
}

// Where the reader of an OBJECT IDENTIFIER value stands: the position of the next
// component (from 1) and the first two arcs as far as they are known.
struct arc_state {
    int32_t position = 1;
    int32_t first_arc = NO_ARC;
    int32_t second_arc = NO_ARC;
    bool leading_value = false; // the value began with a defined value
};

// The number that the well-known names give the identifier at the reader's position:
// the first-arc names at position 1 (A0218W for another name unless the value began
// with a defined value), the second-arc names of arcs 0 and 1 at position 2, and the
// letters a-z (1-26) at position 3 under the arcs 0 0 (ITU-T Recommendations); NO_ARC
// otherwise.
int32_t known_arc(const arc_state& state, const name_atom* name) {
    const char* text = name->text;
    if (state.position == 1) {
        int32_t arc = top_arc_number(text);
        if (arc == NO_ARC && !state.leading_value) report_warning(0, current_token.line, msg::A0218W, text);
        return arc;
    }
    if (state.position == 2 && (state.first_arc == 0 || state.first_arc == 1))
        return second_arc_number(state.first_arc, text);
    if (state.position == 3 && state.first_arc == 0 && state.second_arc == 0 && text[0] >= 'a' &&
        text[0] <= 'z' && text[1] == '\0')
        return text[0] - 'a' + 1;
    return NO_ARC;
}

// Remembers the first and second arcs.
void remember_arc(arc_state& state, int32_t arc) {
    if (state.position == 1) state.first_arc = arc;
    if (state.position == 2) state.second_arc = arc;
}

// Reads "(" NumberForm-or-DefinedValue ")" of a NameAndNumberForm; none after an error.
value_node* parse_parenthesised_number(const char* construct) {
    next_token(); // '('
    value_node* number = parse_oid_component(construct);
    if (number == nullptr) return nullptr;
    match_token(TK_RPAREN);
    return number;
}

// The report kind of "fewer components than needed": a syntax error while a module
// header is read, an error otherwise.
int missing_component_kind() {
    return in_module_header ? EXPECTING_SYNTAX : EXPECTING_ERROR;
}

} // namespace

value_node* parse_oid_value(type_node* type, bool definitive) {
    if (type == nullptr) type = predefined_object_identifier;
    const char* construct = definitive ? OID_CONSTRUCT : nullptr;
    if (current_token.code == TK_LBRACE)
        next_token();
    else
        syntax_error_expecting_text("object identifier value", EXPECTING_SYNTAX);

    arc_state state;
    value_node* last = nullptr;
    int32_t components = 0;
    bool leading_oid = false;

    // A leading defined value: an identifier that is no first-arc name and does not
    // begin a NameAndNumberForm, or Module.value.
    bool leading = false;
    if (current_is_identifier())
        leading = top_arc_number(current_token.atom->text) == NO_ARC && !next_token_is(TK_LPAREN);
    else if (current_token.code == TK_TYPEREFERENCE)
        leading = starts_defined_value();
    if (leading) {
        if (definitive) report_definitive_defined_value(construct);
        value_node* defined = parse_defined_value(predefined_object_identifier);
        state.leading_value = true;
        type_node* resolved = defined != nullptr ? resolve_type(defined->type) : nullptr;
        if (resolved != nullptr && resolved->form == FORM_INTEGER) {
            // Not a prefix: the number of the first arc.
            last = new_oid_component(type, nullptr, defined, nullptr);
            components = 1;
            state.position = 2;
        } else {
            last = defined;
            leading_oid = true;
        }
    }

    while (current_token.code != TK_RBRACE) {
        name_atom* name = nullptr;
        value_node* number = nullptr;
        int32_t arc = NO_ARC;
        if (current_is_identifier() && next_token_is(TK_LPAREN)) {
            // NameAndNumberForm: the arc remembered is the one the name stands for.
            name = current_token.atom;
            arc = known_arc(state, name);
            next_token();
            number = parse_parenthesised_number(construct);
            if (number == nullptr) return nullptr;
        } else if (current_is_identifier()) {
            bool always_defined = state.leading_value || state.position >= 4 || state.first_arc == 2;
            int32_t known = always_defined ? NO_ARC : known_arc(state, current_token.atom);
            if (known != NO_ARC) {
                name = current_token.atom;
                number = integer_value(num_from_int64(known));
                arc = known;
                next_token();
            } else {
                number = parse_oid_component(construct);
                if (number == nullptr) return nullptr;
            }
        } else {
            bool number_form = current_token.code == TK_NUMBER;
            number = parse_oid_component(construct);
            if (number == nullptr) return nullptr;
            if (number_form) arc = number->payload[0].number->limbs[0];
        }
        remember_arc(state, arc);
        last = new_oid_component(type, name, number, last);
        ++state.position;
        ++components;
    }

    if (!leading_oid && components < 2)
        syntax_error_expecting_text(definitive ? "on object identifier component"
                                               : "a defined value or an object identifier component",
                                    missing_component_kind());
    next_token(); // '}'
    return last;
}

value_node* parse_relative_oid_value(type_node* type, bool definitive) {
    if (type == nullptr) type = predefined_relative_oid;
    const char* construct = definitive ? RELATIVE_OID_CONSTRUCT : nullptr;
    if (current_token.code == TK_LBRACE)
        next_token();
    else
        syntax_error_expecting_text("relative-oid value", EXPECTING_SYNTAX);

    value_node* last = nullptr;
    int32_t components = 0;
    while (current_token.code != TK_RBRACE) {
        name_atom* name = nullptr;
        value_node* number = nullptr;
        value_node* relative = nullptr;
        if (current_is_identifier() && next_token_is(TK_LPAREN)) {
            name = current_token.atom;
            next_token();
            number = parse_parenthesised_number(construct);
            if (number == nullptr) return nullptr;
        } else if (current_is_identifier()) {
            // A number of its own (a value whose type node is INTEGER itself), or a
            // defined RELATIVE-OID value included here.
            value_node* defined = parse_oid_component(construct);
            if (defined == nullptr) return nullptr;
            if (defined->type != nullptr && defined->type->form == FORM_INTEGER)
                number = defined;
            else
                relative = defined;
        } else if (current_token.code == TK_TYPEREFERENCE && starts_defined_value()) {
            if (definitive) report_definitive_defined_value(construct);
            relative = parse_defined_value(predefined_relative_oid);
            if (relative == nullptr) return nullptr;
        } else {
            number = parse_oid_component(construct);
            if (number == nullptr) return nullptr;
        }
        last = new_oid_component(type, name, number, last);
        last->payload[OID_PAYLOAD_RELATIVE].value = relative;
        ++components;
    }

    if (components == 0)
        syntax_error_expecting_text(definitive ? "on relatuve-oid component"
                                               : "a defined value or an relative-oid component",
                                    missing_component_kind());
    next_token(); // '}'
    return last;
}
