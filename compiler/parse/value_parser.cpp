// parse_value: a value read by the type it must have. The type is resolved first; a type
// that is not known yet (imported from a module not read yet, defined further down, or
// depending on dummy parameters) makes the value be kept as text or read without its
// type; otherwise the resolved form chooses the reader (the table form_readers).
#include <string>

#include "compiler/parse/deferred_values.h"
#include "compiler/ast/builtin_structures.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/real_value.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/compile_state.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/lex/deferred_values.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/contents_constraints.h"
#include "compiler/ast/module_record.h"
#include "compiler/parse/parameter_substitution.h"
#include "compiler/parse/parameterized_assignments.h"
#include "compiler/parse/simple_values.h"
#include "compiler/parse/value_parser.h"

bool value_is_reference = false;
bool in_components_of_value = false;
bool component_list_exhausted = false;
const char* components_of_owner_name = nullptr;
void* pending_field_settings = nullptr;
type_node* unparsed_placeholder_type = nullptr;

namespace {

// Depth of parse_value calls under way; bounded by VALUE_NESTING_LIMIT.
uint32_t value_depth = 0;

class value_depth_guard {
public:
    value_depth_guard() {
        if (value_depth >= uint32_t(VALUE_NESTING_LIMIT))
            report_error(ERROR_FATAL, 0, current_token.line, msg::C0299S, VALUE_NESTING_LIMIT);
        ++value_depth;
    }
    ~value_depth_guard() { --value_depth; }
    value_depth_guard(const value_depth_guard&) = delete;
    value_depth_guard& operator=(const value_depth_guard&) = delete;
};

bool identifier_then_colon() {
    if (current_token.code != TK_VALUEREFERENCE) return false;
    peek_tokens();
    return lookahead[0].code == TK_COLON;
}

// While the assignments of a module are read for the first time: not while saved text
// is read again, and not in the later phases.
bool first_reading() {
    return phase_number == PHASE_PASS1 && module_being_parsed != nullptr && input_depth() == 0;
}

// The syntax is not fixed by an option: neither -1990 nor a 2008-syntax option given.
bool syntax_option_given() {
    return flag_explicit(flag::syntax2008);
}

bool selection_unresolved(type_node* type) {
    return type->form == FORM_SELECTION && resolve_type(type) == nullptr;
}

void report_forward_selection() {
    report_error(ERROR_SYNTAX, 0, current_token.line, msg::C0221E);
}

// Step 1 of parse_value: the type passes through an imported reference whose module has
// not been read yet. The value is read without its type and queued on the module.
value_node* parse_value_of_imported_type(type_node* type, type_node* imported) {
    value_node* value = nullptr;
    bool queued_kind = false;
    if (value_begins_with_type() || identifier_then_colon()) {
        value = defer_value_text(imported, false);
        queued_kind = true;
    } else if (starts_defined_value()) {
        value = parse_defined_value(type);
    } else if (field_reference_kind(false) == 1) {
        value = parse_value_from_object(type);
    } else if (selection_unresolved(type)) {
        report_forward_selection();
        return nullptr;
    } else if (can_start_value()) {
        value = parse_untyped_value(type, true);
        queued_kind = true;
    } else {
        syntax_error_expecting_text("a value", EXPECTING_SYNTAX);
        return nullptr;
    }
    if (queued_kind && value != nullptr && module_being_parsed != nullptr)
        queue_module_value(module_being_parsed, value, imported);
    return value;
}

// The imported reference without definition that the latest resolution stopped at, or
// none.
type_node* unresolved_import_passed() {
    type_node* last = resolve_last_reference();
    if (last == nullptr || (last->flags & TYPE_FLAG_IMPORTED) == 0) return nullptr;
    return last->payload[1].type == nullptr ? last : nullptr;
}

// --- Types that depend on dummy parameters ------------------------------------------------

// Follows references, selections, tags, constraints, form 27 and instantiated dummy
// references until a parameterized reference or another form; from a parameterized
// reference goes on to the type that decides what its values look like.
type_node* strip_for_dummies(type_node* type) {
    for (int hops = 0; type != nullptr && hops < 10000; ++hops) {
        type_node* next = nullptr;
        switch (type->form) {
        case FORM_REFERENCE:
        case FORM_SELECTION:
        case FORM_TAGGED:
        case FORM_CONSTRAINED:
        case FORM_CLASS_FIELD_TYPE:
            next = type->payload[1].type;
            break;
        case FORM_DUMMY_REFERENCE:
            next = type->payload[0].type;
            break;
        case FORM_PARAMETERIZED:
            next = parameterized_value_governor(type);
            if (next == type) next = nullptr;
            break;
        default:
            break;
        }
        if (next == nullptr) return type;
        type = next;
    }
    return type;
}

// One literal token of the first-token classification: the name in A0120E, the forms
// of the deciding type that accept it, and the forms of CHOICE alternatives that do.
struct literal_row {
    int32_t token;
    const char* name;
    type_form accepted[4];
    int accepted_count;
};

// Rows by token; the forms are checked against the deciding type.
const literal_row literal_rows[] = {
    /* 0 */ {TK_TRUE, "TRUE", {FORM_BOOLEAN}, 1},
    /* 1 */ {TK_FALSE, "FALSE", {FORM_BOOLEAN}, 1},
    /* 2 */ {TK_HYPHEN, "NUMBER", {FORM_INTEGER, FORM_REAL}, 2},
    /* 3 */ {TK_NUMBER, "NUMBER", {FORM_INTEGER, FORM_REAL}, 2},
    /* 4 */ {TK_BSTRING, "BSTRING", {FORM_BIT_STRING, FORM_OCTET_STRING}, 2},
    /* 5 */ {TK_HSTRING, "HSTRING", {FORM_BIT_STRING, FORM_OCTET_STRING}, 2},
    /* 6 */ {TK_CSTRING, "CSTRING", {FORM_STRING, FORM_USEFUL_TIME, FORM_TIME}, 3},
    /* 7 */ {TK_MINUS_INFINITY, "REAL VALUE", {FORM_REAL}, 1},
    /* 8 */ {TK_PLUS_INFINITY, "REAL VALUE", {FORM_REAL}, 1},
    /* 9 */ {TK_NOT_A_NUMBER, "REAL VALUE", {FORM_REAL}, 1},
    /* 10 */ {TK_REALNUMBER, "REAL VALUE", {FORM_REAL}, 1},
};

const literal_row* literal_row_of(int32_t token) {
    for (const literal_row& row : literal_rows)
        if (row.token == token) return &row;
    return nullptr;
}

bool row_accepts(const literal_row& row, int32_t form, bool as_alternative) {
    // An alternative may hold a cstring only for a character string type.
    int count = as_alternative && row.token == TK_CSTRING ? 1 : row.accepted_count;
    for (int i = 0; i < count; ++i)
        if (row.accepted[i] == form) return true;
    return false;
}

// Follows an alternative's type through references, selections, tags, constraints,
// parameterized types and bound dummy references; none when it does not resolve.
type_node* alternative_form_type(type_node* type) {
    for (int hops = 0; type != nullptr && hops < 10000; ++hops) {
        switch (type->form) {
        case FORM_REFERENCE:
        case FORM_SELECTION:
        case FORM_TAGGED:
        case FORM_CONSTRAINED:
            type = type->payload[1].type;
            continue;
        case FORM_PARAMETERIZED:
        case FORM_DUMMY_REFERENCE:
            type = type->payload[0].type;
            continue;
        default:
            return type;
        }
    }
    return nullptr;
}

bool literal_accepted(const literal_row& row, const char* expected, type_node* deciding) {
    if (expected == nullptr || deciding == nullptr) return true;
    if (row_accepts(row, deciding->form, false)) return true;
    if (deciding->form != FORM_CHOICE) return false;
    for (component_record* c = deciding->payload[0].component; c != nullptr; c = c->next) {
        if (c->kind != COMPONENT_NAMED_TYPE) continue;
        type_node* alternative = alternative_form_type(c->type);
        if (alternative == nullptr || row_accepts(row, alternative->form, true)) return true;
    }
    return false;
}

// The value that an accepted literal token makes.
value_node* literal_value(const literal_row& row, type_node* deciding) {
    switch (row.token) {
    case TK_TRUE:
    case TK_FALSE: {
        value_node* v = new_value(predefined_boolean, nullptr);
        v->payload[0].boolean = row.token == TK_TRUE ? 1 : 0;
        next_token();
        return v;
    }
    case TK_HYPHEN:
    case TK_NUMBER:
        return parse_signed_number_value(predefined_integer);
    case TK_BSTRING:
    case TK_HSTRING: {
        bool octets = deciding != nullptr && deciding->form == FORM_OCTET_STRING;
        value_node* v = new_value(octets ? predefined_octet_string : predefined_bit_string, nullptr);
        string_piece* piece = token_bit_string();
        if (octets) {
            v->payload[0].text = piece;
            v->payload[1].number32 = row.token == TK_BSTRING ? 1 : 0;
        } else {
            v->payload[0].number32 = row.token == TK_BSTRING ? BIT_STRING_BSTRING : BIT_STRING_HSTRING;
            v->payload[1].text = piece;
        }
        next_token();
        return v;
    }
    case TK_CSTRING:
        return parse_untyped_cstring();
    default: {
        value_node* v = new_value(predefined_real, nullptr);
        if (row.token == TK_REALNUMBER) {
            const char* text = current_token.real_text != nullptr ? current_token.real_text : "0";
            v->payload[0].real = real_from_text(text, std::char_traits<char>::length(text));
        } else {
            int32_t form = row.token == TK_MINUS_INFINITY  ? REAL_MINUS_INFINITY
                           : row.token == TK_PLUS_INFINITY ? REAL_PLUS_INFINITY
                                                           : REAL_NOT_A_NUMBER;
            v->payload[0].real = new_real_value(form, nullptr, nullptr);
        }
        next_token();
        return v;
    }
    }
}

// Step 3 of parse_value: the type still depends on dummy parameters, so the value is
// classified by its first token only.
value_node* parse_value_by_first_token(type_node* type) {
    type_node* deciding = strip_for_dummies(type);
    if (starts_defined_value() && !starts_type_notation() && !identifier_then_colon())
        return parse_defined_value(type);
    const char* expected = deciding != nullptr ? expected_token_text(&deciding) : nullptr;
    if (const literal_row* row = literal_row_of(current_token.code)) {
        if (literal_accepted(*row, expected, deciding)) return literal_value(*row, deciding);
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0120E, expected, row->name);
        next_token();
        return nullptr;
    }
    value_node* value = new_value(type, nullptr);
    value->payload[0].position = defer_value(current_token.code == TK_LBRACE, true, 0);
    value->flags |= VALUE_FLAG_DEFERRED;
    return value;
}

// --- Step 4: types defined further down ------------------------------------------------------

// When the type reaches a contents constraint over a plain reference that the last
// reference passed does not reach, the waiting entry of the value is made to hold a value
// of the type itself, so that the constraint is seen when the value is resolved.
void wrap_for_contents_constraint(type_node* type, type_node* last, value_node* value) {
    type_node* constrained = resolve_to_constrained_type(type);
    if (constrained == nullptr) return;
    type_node* inner = constrained->payload[1].type;
    if (inner == nullptr || inner->form != FORM_REFERENCE) return;
    if (resolve_to_constrained_type(last) != nullptr) return;
    list_cell** slot = deferred_list_slot(last);
    for (list_cell* cell = slot != nullptr ? *slot : nullptr; cell != nullptr; cell = cell->next) {
        if (cell->item != value) continue;
        value_node* wrapper = new_value(type, nullptr);
        wrapper->payload[0].value = value;
        wrapper->flags |= VALUE_FLAG_WRAPPED;
        cell->item = wrapper;
        return;
    }
}

value_node* parse_value_of_forward_type(type_node* type) {
    type_node* last = resolve_last_reference();
    if (last != nullptr && (last->form != FORM_REFERENCE || last->payload[1].type != nullptr)) {
        // The chain is circular rather than waiting for a definition.
        resolve_type_or_die(type);
    }
    if (value_begins_with_type() || identifier_then_colon())
        return defer_value_text(last != nullptr ? last : type, false);
    if (starts_defined_value()) return parse_defined_value(type);
    if (field_reference_kind(false) == 1) return parse_value_from_object(type);
    if (type->form == FORM_SELECTION) {
        report_forward_selection();
        return nullptr;
    }
    if (!can_start_value()) {
        syntax_error_expecting_text("a value", EXPECTING_SYNTAX);
        return nullptr;
    }
    type_node* waiting = last != nullptr ? last : type;
    value_node* value = parse_untyped_value(waiting, false);
    if (value == nullptr) {
        resolve_type_or_die(type);
        return nullptr;
    }
    if (last != nullptr && last != type) wrap_for_contents_constraint(type, last, value);
    return value;
}

// --- EXTERNAL ------------------------------------------------------------------------

// The predefined EXTERNAL types: the 1990 form and the later form, plain and with the
// object-handle representation.
struct external_forms {
    type_node* form_1990[2];
    type_node* later[2];
};

external_forms current_external_forms() {
    return {{predefined_external_encoded, predefined_external_encoded_objhandle},
            {predefined_external, predefined_external_structure_objhandle}};
}

// The EXTERNAL type that `type` is or reaches through references, with its variant and
// whether it is the 1990 form; none when it reaches none.
type_node* external_reached(type_node* type, int* variant, bool* is_1990) {
    external_forms forms = current_external_forms();
    for (int hops = 0; type != nullptr && hops < 10000; ++hops) {
        for (int i = 0; i < 2; ++i) {
            if (type != nullptr && type == forms.form_1990[i]) {
                *variant = i;
                *is_1990 = true;
                return type;
            }
            if (type != nullptr && type == forms.later[i]) {
                *variant = i;
                *is_1990 = false;
                return type;
            }
        }
        if (type->form != FORM_REFERENCE) return nullptr;
        type = type->payload[1].type;
    }
    return nullptr;
}

// The value's first identifier chooses the EXTERNAL form; returns the type to read with.
type_node* choose_external_form(type_node* type) {
    if (syntax_option_given() || current_token.code != TK_LBRACE) return type;
    int variant = 0;
    bool is_1990 = false;
    type_node* reached = external_reached(type, &variant, &is_1990);
    if (reached == nullptr) return type;
    peek_tokens();
    bool want_1990 = true;
    const char* construct = "missing identifier";
    if (lookahead[0].code == TK_VALUEREFERENCE && lookahead[0].atom != nullptr) {
        const char* word = lookahead[0].atom->text;
        static const char* const words_1990[] = {"direct-reference", "indirect-reference",
                                                 "data-value-descriptor", "encoding"};
        bool known = false;
        for (const char* w : words_1990)
            if (std::char_traits<char>::compare(word, w, std::char_traits<char>::length(w) + 1) == 0) {
                construct = w;
                known = true;
            }
        if (!known) {
            if (std::char_traits<char>::compare(word, "identification", 15) != 0) return type;
            want_1990 = false;
            construct = "identification";
        }
    }
    check_syntax_version(want_1990 ? SYNTAX_1990 : SYNTAX_LATER, construct);
    external_forms forms = current_external_forms();
    type_node* wanted = want_1990 ? forms.form_1990[variant] : forms.later[variant];
    if (wanted == nullptr || wanted == reached) return type;
    if (type_node** slot = type_slot_of(type, reached)) {
        *slot = wanted;
        return type;
    }
    return wanted; // the type is the predefined EXTERNAL itself
}

// --- The form readers ------------------------------------------------------------------

using form_reader = value_node* (*)(type_node* type, type_node* resolved);

value_node* read_boolean(type_node* type, type_node*) {
    value_node* v = new_value(type, nullptr);
    if (current_token.code == TK_TRUE || current_token.code == TK_FALSE) {
        v->payload[0].boolean = current_token.code == TK_TRUE ? 1 : 0;
        next_token();
    } else {
        v->payload[0].boolean = 1;
        syntax_error_expecting_text("TRUE or FALSE", EXPECTING_ERROR);
    }
    return v;
}

value_node* read_null(type_node* type, type_node*) {
    value_node* v = new_value(type, nullptr);
    match_token(TK_NULL);
    return v;
}

value_node* read_integer(type_node* type, type_node* resolved) {
    return parse_integer_value(type, resolved);
}
value_node* read_bit_string(type_node* type, type_node* resolved) {
    return parse_bit_string_value(type, resolved);
}
value_node* read_octet_string(type_node* type, type_node*) {
    return parse_octet_string_value(type);
}
value_node* read_sequence_or_set(type_node* type, type_node* resolved) {
    value_node* v = parse_sequence_or_set_value(type, resolved, resolved->form);
    value_is_reference = false;
    return v;
}
value_node* read_list(type_node* type, type_node* resolved) {
    value_node* v = parse_list_value(type, resolved, resolved->form);
    value_is_reference = false;
    return v;
}
value_node* read_choice(type_node* type, type_node* resolved) {
    value_node* v = parse_choice_value(type, resolved);
    value_is_reference = false;
    return v;
}
value_node* read_any(type_node* type, type_node*) {
    return parse_any_value(type);
}
value_node* read_oid(type_node* type, type_node*) {
    return parse_oid_value(type, false);
}
value_node* read_char_string(type_node* type, type_node*) {
    return parse_char_string_value(type);
}
value_node* read_enumerated(type_node* type, type_node* resolved) {
    return parse_enumerated_value(type, resolved);
}
value_node* read_real(type_node* type, type_node*) {
    return parse_real_value(type);
}
value_node* read_external(type_node*, type_node*) {
    report_error(ERROR_FATAL, 0, current_token.line, msg::C0165S);
    return nullptr;
}
value_node* read_macro_instance(type_node* type, type_node* resolved) {
    return macro_instance_value(type, resolved);
}
value_node* read_object(type_node* type, type_node* resolved) {
    return parse_object_value(type, resolved);
}
value_node* read_open_type(type_node* type, type_node*) {
    return parse_open_type_value(type);
}
value_node* read_type_as_value(type_node* type, type_node*) {
    return parse_type_as_value(type);
}
value_node* read_relative_oid(type_node* type, type_node*) {
    return parse_relative_oid_value(type, false);
}

// The characters a TIME value's text may hold.
constexpr char time_characters[] = " 0123456789+-:.,/CDHMRPSTWYZ";

// A TIME value: a number (read as INTEGER), or a "tstring".
value_node* parse_time_value(type_node* type) {
    int32_t code = current_token.code;
    if (code == TK_NUMBER || code == TK_HYPHEN || code == TK_MIN || code == TK_MAX)
        return parse_integer_value(predefined_integer, predefined_integer);
    if (code != TK_CSTRING) {
        syntax_error_expecting_text("a \"tstring\" value", EXPECTING_SYNTAX);
        return nullptr;
    }
    value_node* v = new_value(type, nullptr);
    string_value* text = token_cstring_value();
    v->payload[0].string = text;
    int allocated = 0;
    char* joined = join_string_pieces(text->first.pieces, &allocated);
    for (const char* p = joined; *p != '\0'; ++p) {
        bool allowed = false;
        for (const char* q = time_characters; *q != '\0'; ++q)
            if (*p == *q) allowed = true;
        if (!allowed) {
            report_error(ERROR_PLAIN, 0, current_token.line, msg::A1168E, *p);
            break;
        }
    }
    if (allocated) freemem(joined);
    next_token();
    return v;
}

value_node* read_time(type_node* type, type_node*) {
    return parse_time_value(type);
}

// The reader of each resolved form; none: "A0154E".
const form_reader form_readers[TYPE_FORM_COUNT] = {
    /*  0 reference */ nullptr,
    /*  1 selection */ nullptr,
    /*  2 tagged */ nullptr,
    /*  3 constrained */ nullptr,
    /*  4 BOOLEAN */ read_boolean,
    /*  5 INTEGER */ read_integer,
    /*  6 BIT STRING */ read_bit_string,
    /*  7 OCTET STRING */ read_octet_string,
    /*  8 NULL */ read_null,
    /*  9 SEQUENCE */ read_sequence_or_set,
    /* 10 SEQUENCE OF */ read_list,
    /* 11 SET */ read_sequence_or_set,
    /* 12 SET OF */ read_list,
    /* 13 CHOICE */ read_choice,
    /* 14 ANY */ read_any,
    /* 15 ANY DEFINED BY */ read_any,
    /* 16 OBJECT IDENTIFIER */ read_oid,
    /* 17 character string */ read_char_string,
    /* 18 ENUMERATED */ read_enumerated,
    /* 19 REAL */ read_real,
    /* 20 EXTERNAL */ read_external,
    /* 21 MACRO instance */ read_macro_instance,
    /* 22 UTCTime, GeneralizedTime */ read_char_string,
    /* 23 CLASS */ read_object,
    /* 24 open type */ read_open_type,
    /* 25 type field */ read_type_as_value,
    /* 26 value set */ nullptr,
    /* 27 Class.&field */ nullptr,
    /* 28 object.&Type */ nullptr,
    /* 29 parameterized */ nullptr,
    /* 30 dummy reference */ nullptr,
    /* 31 INSTANCE OF */ nullptr,
    /* 32 RELATIVE-OID */ read_relative_oid,
    /* 33 encoding-prefixed */ nullptr,
    /* 34 TIME */ read_time,
};

// Forms whose reader decides itself whether an identifier is a defined value.
bool reader_takes_identifiers(int32_t form) {
    return form == FORM_INTEGER || form == FORM_CHOICE || form == FORM_ANY || form == FORM_ENUMERATED;
}

} // namespace

value_node* parse_value(type_node* type) {
    value_depth_guard depth;

    // Step 1: a type imported from a module that has not been read yet.
    if (type != nullptr && first_reading() && resolve_type(type) == nullptr) {
        if (type_node* imported = unresolved_import_passed())
            return parse_value_of_imported_type(type, imported);
    }

    // Step 2: no type.
    if (type == nullptr) type = predefined_unnamed;

    // Step 3: a type that still depends on dummy parameters.
    if (type->form != FORM_DUMMY_REFERENCE && !type_is_parameter_free(type, false))
        return parse_value_by_first_token(type);

    // Step 4: the normal path.
    type_node* resolved = resolve_type(type);
    if (type->form == FORM_SELECTION) {
        type_node* base = resolve_type(type->payload[1].type);
        if (base != nullptr && base->form == FORM_CHOICE) {
            if (component_record* c = find_component(type->payload[0].name, base->payload[0].component)) {
                type = c->type;
                resolved = resolve_type(type);
            }
        }
    }
    if (resolved == nullptr) return parse_value_of_forward_type(type);

    // Steps 5 and 6: MACRO instances and values taken from objects.
    if (resolved->form == FORM_MACRO_INSTANCE) return macro_instance_value(type, resolved);
    if (field_reference_kind(false) == 1) return parse_value_from_object(type);

    // Step 7: defined values.
    if (!reader_takes_identifiers(resolved->form) && starts_defined_value()) return parse_defined_value(type);

    // Step 8: the EXTERNAL forms.
    if (resolved->form == FORM_SEQUENCE) {
        type_node* chosen = choose_external_form(type);
        if (chosen != type || resolve_type(type) != resolved) {
            type = chosen;
            resolved = resolve_type(type);
            if (resolved == nullptr) return parse_value_of_forward_type(type);
        }
    }

    // Step 9: the reader of the form.
    form_reader reader =
        resolved->form >= 0 && resolved->form < TYPE_FORM_COUNT ? form_readers[resolved->form] : nullptr;
    if (reader == nullptr) {
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0154E, int(type->form));
        return nullptr;
    }
    return reader(type, resolved);
}

void skip_to_closing_brace(int depth) {
    for (;;) {
        int32_t code = current_token.code;
        if (code == TK_LBRACE) {
            ++depth;
        } else if (code == TK_RBRACE) {
            if (--depth <= 0) return;
        } else if (code == TK_ASSIGNMENT || code == TK_END || code == TK_ENCODING_CONTROL || code == TK_EOF) {
            report_error(ERROR_SYNTAX, 0, current_token.line, msg::A0270E);
            return;
        }
        next_token();
    }
}

type_node* unparsed_placeholder() {
    if (unparsed_placeholder_type == nullptr) {
        unparsed_placeholder_type = new_type(FORM_REFERENCE);
        unparsed_placeholder_type->payload[0].name = intern_name("(unparsed)");
    }
    return unparsed_placeholder_type;
}

void values_reset() {
    value_is_reference = false;
    in_components_of_value = false;
    component_list_exhausted = false;
    components_of_owner_name = nullptr;
    pending_field_settings = nullptr;
    unparsed_placeholder_type = nullptr;
    value_from_object_present = false;
    deferred_object_names_reset();
    value_depth = 0;
    contents_stack_reset();
    deferred_values_reset();
}
