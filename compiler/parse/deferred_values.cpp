// Values read before their type is known: the deferred lists of type references, the
// values kept as saved text, the values read without their type (the kind guessed from
// the first tokens) and the meaning of plain identifiers once the type is known.
#include "compiler/parse/deferred_values.h"

#include <string>

#include "compiler/basic/heap.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/real_value.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/recovery.h"
#include "compiler/lex/deferred_values.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/simple_values.h"
#include "compiler/parse/value_parser.h"

bool deferred_value_parsed = false;
type_node* current_object_set = nullptr;

namespace {

// Values that wait for an object set: cells {item: value, extra: owning type, later_3:
// the set}, oldest first.
list_cell* object_set_queue = nullptr;

// The queue of values that waited for imported types: cells {item: value, extra: the
// reference, later_3: the module}.
list_cell* module_queue = nullptr;

[[noreturn]] void internal_error_7() {
    report_error(ERROR_FATAL, 0, current_token.line, msg::C0117S);
    leave_through_fatal_exit(-1);
}

// The cached tail of a deferred list lives in the head cell's third word; it is checked
// before use, so that a list changed elsewhere is walked instead.
list_cell* list_tail(list_cell* head) {
    list_cell* tail = static_cast<list_cell*>(head->later_3);
    if (tail == nullptr || tail->next != nullptr) {
        tail = head;
        while (tail->next != nullptr)
            tail = tail->next;
    }
    return tail;
}

// Makes a new value of the predefined type at the current token and reads the token.
value_node* literal(type_node* type) {
    value_node* v = new_value(type, nullptr);
    next_token();
    return v;
}

value_node* real_literal(int32_t form) {
    value_node* v = new_value(predefined_real, nullptr);
    v->payload[0].real = new_real_value(form, nullptr, nullptr);
    next_token();
    return v;
}

// A REAL from the current REALNUMBER, negated when `negative`.
value_node* real_number(bool negative) {
    value_node* v = new_value(predefined_real, nullptr);
    std::string text = negative ? "-" : "";
    if (current_token.real_text != nullptr) text += current_token.real_text;
    v->payload[0].real = real_from_text(text.c_str(), text.size());
    next_token();
    return v;
}

// The value at the current token kept as saved text: a deferred value of the type with
// the field trail of its type's resolution.
value_node* kept_as_text(type_node* type, field_trail* trail) {
    value_node* v = new_value(type, nullptr);
    v->payload[0].position = defer_value(current_token.code == TK_LBRACE, true, 0);
    v->payload[2].trail = trail;
    v->flags |= VALUE_FLAG_DEFERRED;
    return v;
}

// CONTAINING and a value of the contained type, whose type is not known either: a new
// reference named after the governing type with " CONTAINING", which the resolution
// binds to the contained type of the contents constraint it finds.
value_node* untyped_containing(type_node* governing) {
    next_token();
    std::string name = type_name_for_messages(governing);
    if (name.empty() && governing->form == FORM_REFERENCE && governing->payload[0].name != nullptr)
        name = governing->payload[0].name->text;
    name += " CONTAINING";
    type_node* contained = new_type(FORM_REFERENCE);
    contained->payload[0].name = intern_name(name.c_str());
    value_node* v = new_value(predefined_bit_string, nullptr);
    v->payload[3].type = contained;
    v->payload[2].value = parse_value(contained);
    return v;
}

} // namespace

// --- Deferred lists ----------------------------------------------------------------------

list_cell** deferred_list_slot(type_node* node) {
    if (node == nullptr) return nullptr;
    if (node->form == FORM_REFERENCE) return &node->payload[2].list;
    if (node->form == FORM_PARAMETERIZED) return &node->payload[3].list;
    return nullptr;
}

list_cell* append_deferred(type_node* node, value_node* value, type_node* owning_type) {
    list_cell** slot = deferred_list_slot(node);
    if (slot == nullptr) internal_error_7();
    list_cell* cell = new_list_cell(value, current_token.line, nullptr);
    cell->extra = owning_type;
    if (*slot == nullptr) {
        *slot = cell;
    } else {
        list_tail(*slot)->next = cell;
    }
    (*slot)->later_3 = cell;
    return cell;
}

list_cell* attach_to_last_reference(value_node* value) {
    type_node* last = resolve_last_reference();
    if (last == nullptr || last->form != FORM_REFERENCE) internal_error_7();
    return append_deferred(last, value, nullptr);
}

type_node* collect_deferred_for(type_node* type, value_node* value, type_node* owning_type) {
    type_node* owner = nullptr;
    for (int hops = 0; type != nullptr && hops < 10000; ++hops) {
        type_node* next = nullptr;
        switch (type->form) {
        case FORM_REFERENCE:
            owner = type;
            next = type->payload[1].type;
            break;
        case FORM_PARAMETERIZED:
            owner = type;
            next = type->payload[0].type;
            break;
        case FORM_TAGGED:
        case FORM_CONSTRAINED:
        case FORM_VALUE_SET:
        case FORM_SELECTION:
            next = type->payload[1].type;
            break;
        case FORM_CLASS_FIELD_TYPE:
            next = type->payload[1].type;
            break;
        case FORM_TYPE_FROM_OBJECT:
            next = type->payload[3].type;
            break;
        case FORM_DUMMY_REFERENCE:
            next = type->payload[0].type;
            break;
        case FORM_ENCODING_PREFIXED:
            next = type->payload[4].type;
            break;
        default:
            break;
        }
        if (next == nullptr) break;
        type = next;
    }
    if (owner == nullptr) return nullptr;
    append_deferred(owner, value, owning_type);
    return owner;
}

void queue_module_value(module_record* module, value_node* value, type_node* reference) {
    list_cell* cell = new_list_cell(value, current_token.line, nullptr);
    cell->extra = reference;
    cell->later_3 = module;
    list_cell** tail = &module_queue;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = cell;
}

void wait_on_object_set(type_node* set, value_node* value, type_node* owning_type) {
    list_cell* cell = new_list_cell(value, current_token.line, nullptr);
    cell->extra = owning_type;
    cell->later_3 = set;
    list_cell** tail = &object_set_queue;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = cell;
}

list_cell* object_set_waiting_values(const type_node* set) {
    for (list_cell* cell = object_set_queue; cell != nullptr; cell = cell->next)
        if (cell->later_3 == set) return cell;
    return nullptr;
}

list_cell* module_value_queue(const module_record* module) {
    for (list_cell* cell = module_queue; cell != nullptr; cell = cell->next)
        if (cell->later_3 == module) return cell;
    return nullptr;
}

void resolve_module_values(module_record* module) {
    list_cell** link = &module_queue;
    while (*link != nullptr) {
        list_cell* cell = *link;
        type_node* reference = static_cast<type_node*>(cell->extra);
        if (cell->later_3 != module || resolve_type(reference) == nullptr) {
            link = &cell->next;
            continue;
        }
        *link = cell->next;
        list_cell** slot = deferred_list_slot(reference);
        if (slot != nullptr && *slot != nullptr) resolve_deferred_values(reference);
        freemem(cell);
    }
}

// --- Reading values without their type ----------------------------------------------------

value_node* defer_value_text(type_node* type, bool in_object) {
    if (!in_object && (type == nullptr || type->form != FORM_REFERENCE || type->payload[1].type != nullptr))
        internal_error_7();
    value_node* v = new_value(type, nullptr);
    v->payload[0].position = defer_value(current_token.code == TK_LBRACE, true, 0);
    v->flags |= VALUE_FLAG_DEFERRED;
    if (in_object)
        v->flags |= VALUE_FLAG_IN_OBJECT;
    else
        append_deferred(type, v, nullptr);
    return v;
}

value_node* parse_untyped_value(type_node* type, bool defer) {
    type_node* governing = type != nullptr ? type : predefined_unnamed;
    resolve_type(governing);
    field_trail* trail = resolve_field_trail();

    value_node* v = nullptr;
    int32_t code = current_token.code;
    bool number = code == TK_NUMBER;
    if (code == TK_HYPHEN) {
        peek_tokens();
        number = lookahead[0].code == TK_NUMBER && num_compare(&lookahead[0].number, &num_zero) != 0;
    }
    if (code == TK_LBRACE || trail != nullptr || (defer && !number && can_start_value())) {
        v = kept_as_text(governing, trail);
    } else {
        switch (code) {
        case TK_NUMBER:
            v = parse_signed_number_value(predefined_integer);
            break;
        case TK_HYPHEN:
            if (number) {
                v = parse_signed_number_value(predefined_integer);
            } else if (lookahead[0].code == TK_NUMBER) {
                next_token(); // "-" 0: the REAL minus zero
                v = real_literal(REAL_MINUS_ZERO);
            } else if (lookahead[0].code == TK_REALNUMBER) {
                next_token();
                v = real_number(true);
            } else {
                syntax_error_expecting(TK_NUMBER);
                return nullptr;
            }
            break;
        case TK_REALNUMBER:
            v = real_number(false);
            break;
        case TK_PLUS_INFINITY:
            v = real_literal(REAL_PLUS_INFINITY);
            break;
        case TK_MINUS_INFINITY:
            v = real_literal(REAL_MINUS_INFINITY);
            break;
        case TK_NOT_A_NUMBER:
            v = real_literal(REAL_NOT_A_NUMBER);
            break;
        case TK_TRUE:
        case TK_FALSE: {
            uint8_t truth = code == TK_TRUE ? 1 : 0;
            v = literal(predefined_boolean);
            v->payload[0].boolean = truth;
            break;
        }
        case TK_NULL:
            v = literal(predefined_null);
            break;
        case TK_BSTRING:
        case TK_HSTRING: {
            string_piece* text = token_bit_string();
            v = literal(predefined_bit_string);
            v->payload[0].number32 = code == TK_BSTRING ? BIT_STRING_BSTRING : BIT_STRING_HSTRING;
            v->payload[1].text = text;
            break;
        }
        case TK_CSTRING:
            v = parse_untyped_cstring(); // a value of a new character string type
            break;
        case TK_CONTAINING:
            v = untyped_containing(governing);
            break;
        default:
            return nullptr;
        }
    }
    if (v != nullptr) collect_deferred_for(governing, v, type);
    return v;
}

// --- Meanings of plain identifiers ---------------------------------------------------------

namespace {

// Binds the names of a module for the lifetime of the guard, when they are not bound
// already (it is not the module being parsed); none leaves the names as they are.
class module_names_bound {
public:
    explicit module_names_bound(module_record* module)
        : switched_(module != nullptr && module != module_being_parsed) {
        if (switched_) push_input(module);
    }
    ~module_names_bound() {
        if (switched_) pop_input();
    }
    module_names_bound(const module_names_bound&) = delete;
    module_names_bound& operator=(const module_names_bound&) = delete;

private:
    bool switched_;
};

} // namespace

bool resolve_named_value(value_node* value, type_node* type) {
    type_node* resolved = resolve_type(type);
    if (resolved == nullptr) return false;
    name_atom* name = value->name;
    if (resolved->form == FORM_INTEGER || resolved->form == FORM_ENUMERATED ||
        resolved->form == FORM_BIT_STRING) {
        if (named_number_cell* cell = find_named_number(name, resolved->payload[0].named_numbers)) {
            value->flags &= ~VALUE_FLAG_IDENTIFIER;
            if (resolved->form != FORM_BIT_STRING) {
                value->payload[0].value = cell->entry;
                return true;
            }
            report_warning(0, value->line, msg::A0080W, name->text);
            value->name = nullptr;
            value->payload[0].number32 = BIT_STRING_NAMED_BITS;
            value->payload[1].elements = new_list_cell(cell->entry, value->line, nullptr);
            return true;
        }
    }
    value->flags &= ~VALUE_FLAG_IDENTIFIER;
    value_node* named = nullptr;
    {
        // The name means what it means in the module it was written in: its type may have
        // become known only after that module's text was read (a type imported from a
        // module read later), when other names, or none, are bound.
        module_names_bound names(value->payload[1].module);
        named = resolve_value_reference(name, type);
    }
    if (named != nullptr && named != value) value->payload[0].value = named;
    return true;
}

type_node* defining_type_of(value_node* value) {
    if ((value->flags & VALUE_FLAG_IN_OBJECT) != 0 && value->payload[1].value != nullptr) {
        type_node* type = nullptr;
        component_record* field = nullptr;
        type_value_from_object(value, &type, &field);
        if (type != nullptr) return type;
    }
    return value->type;
}

void deferred_values_reset() {
    module_queue = nullptr;
    object_set_queue = nullptr;
    current_object_set = nullptr;
    deferred_value_parsed = false;
}
