// The readers of the simple built-in value notations: numbers and named numbers,
// enumerations, bit and octet strings (with named bits and CONTAINING), the Type ":"
// Value notations of ANY and open types, and a Type given as a value.
#include "compiler/parse/simple_values.h"

#include "compiler/parse/deferred_values.h"
#include "compiler/check/information_object_fields.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/outline.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/contents_constraints.h"
#include "compiler/parse/type_parser.h"
#include "compiler/parse/value_parser.h"

namespace {

// Outline item kind of a named number or named bit used in a value.
constexpr int OUTLINE_NAMED_NUMBER = 11;

// The value node of the named number (or enumeration, or named bit) called by the
// current identifier, or none.
value_node* named_entry(type_node* resolved) {
    if (resolved == nullptr || current_token.code != TK_VALUEREFERENCE) return nullptr;
    named_number_cell* cell = find_named_number(current_token.atom, resolved->payload[0].named_numbers);
    return cell != nullptr ? cell->entry : nullptr;
}

// Reads the current identifier inside an outline item and gives the entry.
value_node* take_named_entry(value_node* entry) {
    outline_item* item = outline_begin(OUTLINE_NAMED_NUMBER);
    next_token();
    outline_end(item, entry);
    return entry;
}

// A defined value at an identifier or at a typereference that starts one; none when
// neither is current.
bool at_defined_value() {
    if (current_token.code == TK_VALUEREFERENCE) return true;
    return current_token.code == TK_TYPEREFERENCE && starts_defined_value();
}

// The contained type of a contents constraint, or none.
type_node* contained_type(const constraint_node* element) {
    return element != nullptr && element->kind == CONSTRAINT_CONTENTS ? element->operand[0].type : nullptr;
}

// Whether the constraint demands CONTAINING: it names a type and no ENCODED BY.
bool containing_required(const constraint_node* element) {
    return contained_type(element) != nullptr && element->operand[1].value == nullptr;
}

// CONTAINING and a value of the contained type, into payloads 3 and 4.
void read_containing(value_node* value, type_node* contained) {
    next_token();
    contents_stack_aside aside;
    value->payload[3].type = contained;
    value->payload[2].value = parse_value(contained);
}

// ":" after the Type of an ANY or open-type value; a missing one is a 1990 construct and,
// under a 2008-syntax option, C0296W.
void expect_colon(const char* what) {
    if (current_token.code == TK_COLON) {
        next_token();
        return;
    }
    check_syntax_version(SYNTAX_1990, "missing colon");
    if (flag_explicit(flag::syntax2008) && flag_on(flag::syntax2008))
        report_warning(0, current_token.line, msg::C0296W, what);
}

// Whether the value is a named value whose type resolves to INTEGER.
bool named_integer(value_node* value) {
    if (value == nullptr || value->name == nullptr) return false;
    type_node* resolved = resolve_type(value->type);
    return resolved != nullptr && resolved->form == FORM_INTEGER;
}

// The inner value of Type ":" Value once the Type is read (shared by ANY and open types).
value_node* read_inner_value(type_node* inner, type_node* inner_resolved, type_form again) {
    if (inner_resolved != nullptr && inner_resolved->form == again) {
        value_node* v = new_value(inner, nullptr);
        v->payload[0].value = parse_value(inner);
        return v;
    }
    if (inner_resolved != nullptr &&
        (inner_resolved->form == FORM_INTEGER || inner_resolved->form == FORM_ENUMERATED) &&
        current_token.code == TK_VALUEREFERENCE) {
        value_node* read = parse_value(inner);
        if (!named_integer(read)) return read;
        value_node* wrapper = new_value(inner, read->name);
        wrapper->payload[0].value = read;
        return wrapper;
    }
    return parse_value(inner);
}

} // namespace

string_piece* token_bit_string() {
    return current_token.bit_string;
}

string_value* token_cstring_value() {
    string_value* text = new_record<string_value>();
    text->kind = STRING_VALUE_PIECES;
    text->first.pieces = current_token.cstring;
    return text;
}

value_node* parse_signed_number_value(type_node* type) {
    value_node* v = new_value(type, nullptr);
    bool negative = current_token.code == TK_HYPHEN;
    if (negative) next_token();
    if (current_token.code != TK_NUMBER) {
        syntax_error_expecting(TK_NUMBER);
        return nullptr;
    }
    num_value* number = num_copy(&current_token.number);
    if (negative) {
        if (num_compare(number, &num_zero) == 0)
            report_warning(0, current_token.line, "%s", msg::A0369W);
        else
            num_negate_in_place(number);
    }
    v->payload[0].number = number;
    next_token();
    return v;
}

value_node* parse_integer_value(type_node* type, type_node* resolved) {
    int32_t code = current_token.code;
    if (code == TK_HYPHEN || code == TK_NUMBER) return parse_signed_number_value(type);
    if (code == TK_VALUEREFERENCE) {
        if (value_node* entry = named_entry(resolved)) return take_named_entry(entry);
        return parse_defined_value(type);
    }
    if (code == TK_TYPEREFERENCE && starts_defined_value()) return parse_defined_value(type);
    bool named = resolved != nullptr && resolved->payload[0].named_numbers != nullptr;
    syntax_error_expecting_text(named ? "a number or an identifier" : "a number", EXPECTING_SYNTAX);
    return nullptr;
}

value_node* parse_enumerated_value(type_node* type, type_node* resolved) {
    if (value_node* entry = named_entry(resolved)) return take_named_entry(entry);
    if (at_defined_value()) return parse_defined_value(type);
    syntax_error_expecting_text("an identifier", EXPECTING_SYNTAX);
    return nullptr;
}

list_cell* parse_named_bit_list(type_node* type, type_node* resolved) {
    list_cell* first = nullptr;
    list_cell** tail = &first;
    while (current_token.code == TK_VALUEREFERENCE) {
        if (value_node* entry = named_entry(resolved)) {
            int32_t line = current_token.line;
            take_named_entry(entry);
            *tail = new_list_cell(entry, line, nullptr);
            tail = &(*tail)->next;
        } else {
            report_error(ERROR_PLAIN, 0, current_token.line, msg::A0155E, type_name_for_messages(type),
                         current_token.atom->text);
            next_token();
        }
        if (current_token.code != TK_COMMA) break;
        next_token();
        if (current_token.code == TK_RBRACE) {
            syntax_error_expecting_text("an identifier", EXPECTING_SYNTAX);
            break;
        }
    }
    return first;
}

value_node* parse_bit_string_value(type_node* type, type_node* resolved) {
    static const char* const expected = "a bstring, an hstring, or a '{'";
    constraint_node* contents = contents_constraint_of(type);
    value_node* v = new_value(type, nullptr);
    switch (current_token.code) {
    case TK_BSTRING:
    case TK_HSTRING:
        if (containing_required(contents)) {
            syntax_error_expecting_text("CONTAINING", EXPECTING_SYNTAX);
            return nullptr;
        }
        v->payload[0].number32 = current_token.code == TK_BSTRING ? BIT_STRING_BSTRING : BIT_STRING_HSTRING;
        v->payload[1].text = token_bit_string();
        next_token();
        return v;
    case TK_CONTAINING:
        if (contained_type(contents) == nullptr) {
            syntax_error_expecting_text(expected, EXPECTING_SYNTAX);
            return nullptr;
        }
        read_containing(v, contained_type(contents));
        return v;
    case TK_LBRACE:
        v->payload[0].number32 = BIT_STRING_NAMED_BITS;
        next_token();
        v->payload[1].elements = parse_named_bit_list(type, resolved);
        if (current_token.code != TK_RBRACE) {
            syntax_error_expecting_text("an identifier or a '}'", EXPECTING_SYNTAX);
            return nullptr;
        }
        next_token();
        return v;
    default:
        syntax_error_expecting_text(expected, EXPECTING_SYNTAX);
        return nullptr;
    }
}

value_node* parse_octet_string_value(type_node* type) {
    static const char* const expected = "a bstring, or an hstring";
    constraint_node* contents = contents_constraint_of(type);
    value_node* v = new_value(type, nullptr);
    switch (current_token.code) {
    case TK_BSTRING:
    case TK_HSTRING:
        if (containing_required(contents)) {
            syntax_error_expecting_text("CONTAINING", EXPECTING_SYNTAX);
            return nullptr;
        }
        v->payload[0].text = token_bit_string();
        v->payload[1].number32 = current_token.code == TK_BSTRING ? 1 : 0;
        next_token();
        return v;
    case TK_CONTAINING:
        if (contained_type(contents) == nullptr) {
            syntax_error_expecting_text(expected, EXPECTING_SYNTAX);
            return nullptr;
        }
        read_containing(v, contained_type(contents));
        return v;
    default:
        syntax_error_expecting_text(expected, EXPECTING_SYNTAX);
        return nullptr;
    }
}

value_node* parse_any_value(type_node*) {
    type_node* inner = parse_type_with_constraints();
    expect_colon("ANY");
    if (inner == nullptr) return nullptr;
    return read_inner_value(inner, resolve_type(inner), FORM_ANY);
}

// Reads the value of an open type past without keeping it: what the read leaves waiting
// on the deferred list of `waiting` (the reference the type waits for) is taken off again.
void skip_open_type_value(type_node* inner, type_node* waiting) {
    list_cell** slot = deferred_list_slot(waiting);
    list_cell* last_before = slot != nullptr ? *slot : nullptr;
    while (last_before != nullptr && last_before->next != nullptr)
        last_before = last_before->next;
    parse_value(inner);
    if (slot == nullptr || *slot == nullptr) return;
    if (last_before == nullptr) {
        *slot = nullptr;
        return;
    }
    last_before->next = nullptr;
    (*slot)->later_3 = last_before;
}

value_node* parse_open_type_value(type_node* type) {
    type_node* inner = parse_type_with_constraints();
    expect_colon("open type");
    if (inner == nullptr) return nullptr;
    value_is_reference = false;
    type_node* inner_resolved = resolve_type(inner);
    if (inner_resolved == nullptr && value_redeferred) {
        // The type is a field of an object whose text is still deferred: the saved text
        // that holds this value is read again after the others, so the value is only read
        // past and nothing of it is kept, nor left waiting for a type.
        skip_open_type_value(inner, resolve_last_reference());
        return nullptr;
    }
    if (inner_resolved == nullptr && inner->form == FORM_REFERENCE) {
        type_node* waiting = resolve_last_reference();
        if (waiting == nullptr) waiting = inner;
        value_node* read = parse_value(inner);
        value_node* wrapper = new_value(inner, intern_name("(Value for unparsed reference from open type)"));
        wrapper->payload[0].value = read;
        list_cell** slot = deferred_list_slot(waiting);
        for (list_cell* cell = slot != nullptr ? *slot : nullptr; cell != nullptr; cell = cell->next) {
            value_node* held = static_cast<value_node*>(cell->item);
            if (held == read || (read != nullptr && held == read->payload[0].value)) cell->extra = inner;
        }
        return wrapper;
    }
    value_node* read = read_inner_value(inner, inner_resolved, FORM_OPEN_TYPE);
    if (read != nullptr && value_is_reference) {
        value_node* wrapper = new_value(type, intern_name("(Value reference from open type)"));
        wrapper->payload[0].value = read;
        return wrapper;
    }
    return read;
}

value_node* parse_type_as_value(type_node* type) {
    value_node* v = new_value(type, nullptr);
    v->payload[0].type = parse_type_with_constraints();
    return v;
}
