// DEFAULT-FOR-EMPTY values: the deferred text read again as a value of the type that
// the empty element stands for, the check of the value in pass 2, and the run-wide list
// of the values read (whose types follow the replacements of the semantic check).
#include <string>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/constraint_element_checks.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/type_check.h"
#include "compiler/check/value_check.h"
#include "compiler/encoding/exer_keywords.h"
#include "compiler/encoding/final_instructions.h"
#include "compiler/encoding/instruction_gathering.h"
#include "compiler/encoding/instruction_model.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/ast/type_info.h"
#include "compiler/parse/parameter_substitution.h"
#include "compiler/parse/saved_text_reread.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/parse/value_parser.h"

namespace {

// A cell of the DEFAULT-FOR-EMPTY values list.
struct value_cell {
    value_node* value;
    value_cell* next;
};

value_cell* default_values = nullptr;

// Pushes a value read for DEFAULT-FOR-EMPTY on the list.
void push_value(value_node* value) {
    auto* cell = new_record<value_cell>();
    cell->value = value;
    cell->next = default_values;
    default_values = cell;
}

// The UTF8String type that the character data of EMBED-VALUES is read as, made once per
// compilation in its heap (released with the values list, so that no later compilation
// reads a record of a heap that is gone).
type_node* utf8_type = nullptr;

type_node* utf8_string_type() {
    if (utf8_type == nullptr) {
        utf8_type = new_type(FORM_STRING);
        utf8_type->payload[0].code = 12;
        utf8_type->flags2 |= TYPE_FLAG2_BUILTIN;
    }
    return utf8_type;
}

// The governing type of the value: for a SEQUENCE without USE-QNAME the component the
// empty element gives its character data (EMBED-VALUES: `embedded`; USE-NIL: the first
// OPTIONAL component without ATTRIBUTE, else the last looked at; otherwise the first
// UNTAGGED component), the type itself for other types. `through` receives the
// component (none for the type itself or EMBED-VALUES). None when no component fits.
type_node* governing_type(type_node* type, instruction_set* set, type_node* embedded, component_record** through) {
    *through = nullptr;
    type_node* resolved = resolve_type(type);
    if (resolved == nullptr || resolved->form != FORM_SEQUENCE || set_has(set, INSTRUCTION_USE_QNAME)) return type;
    if (set_has(set, INSTRUCTION_EMBED_VALUES)) return embedded;
    component_record* last = nullptr;
    for (component_record* c = resolved->payload[0].component; c != nullptr; c = c->next) {
        if (c->kind != COMPONENT_NAMED_TYPE || c->type == nullptr) continue;
        instruction_set* own = final_instruction_set(c->type);
        last = c;
        if (set_has(set, INSTRUCTION_USE_NIL)) {
            if ((c->flags & COMPONENT_OPTIONAL) && !set_has(own, INSTRUCTION_ATTRIBUTE)) {
                *through = c;
                return c->type;
            }
        } else if (set_has(own, INSTRUCTION_UNTAGGED)) {
            *through = c;
            return c->type;
        }
    }
    if (set_has(set, INSTRUCTION_USE_NIL) && last != nullptr) {
        *through = last;
        return last->type;
    }
    return nullptr;
}

// The element type of the first component of a SEQUENCE or SET (the SEQUENCE OF that
// EMBED-VALUES puts the embedded strings in), or none when the first component is no
// SEQUENCE OF or SET OF.
type_node* first_component_element_type(type_node* type) {
    type_node* resolved = resolve_type(type);
    if (resolved == nullptr || (resolved->form != FORM_SEQUENCE && resolved->form != FORM_SET)) return nullptr;
    for (component_record* c = resolved->payload[0].component; c != nullptr; c = c->next) {
        if (c->kind != COMPONENT_NAMED_TYPE || c->type == nullptr) continue;
        type_node* list = resolve_type(c->type);
        if (list == nullptr || (list->form != FORM_SEQUENCE_OF && list->form != FORM_SET_OF)) return nullptr;
        return list->payload[0].type;
    }
    return nullptr;
}

// True when the type is constrained by a table constraint somewhere on its way to its
// base.
bool has_table_constraint(type_node* t) {
    for (int guard = 0; t != nullptr && guard < 128; ++guard, t = wrapped_type(t)) {
        if (t->form == FORM_REFERENCE) return false;
        if (t->form != FORM_CONSTRAINED) continue;
        for (constraint_node* e = t->payload[0].constraint; e != nullptr; e = e->next)
            if (e->kind == CONSTRAINT_TABLE || e->kind == CONSTRAINT_COMPONENT_RELATION) return true;
    }
    return false;
}

// True when a component of the SEQUENCE carries a table constraint.
bool component_has_table_constraint(type_node* sequence) {
    type_node* resolved = resolve_type(sequence);
    if (resolved == nullptr || resolved->form != FORM_SEQUENCE) return false;
    for (component_record* c = resolved->payload[0].component; c != nullptr; c = c->next)
        if (c->kind == COMPONENT_NAMED_TYPE && has_table_constraint(c->type)) return true;
    return false;
}

// True when the value is the one a TEXT item with an empty new name gives the empty
// string to (BOOLEAN true or false, or the INTEGER or ENUMERATED named number).
bool value_has_empty_text(type_node* governor, value_node* value, const instruction_item* item) {
    value_node* name = instruction_new_name(item->instruction);
    if (name == nullptr || !xer_string_chars(name).empty()) return false;
    type_node* resolved = resolve_type(governor);
    if (resolved == nullptr) return false;
    for (const name_cell* q = item->qualifiers; q != nullptr; q = q->next) {
        if (resolved->form == FORM_BOOLEAN) {
            if ((value->payload[0].boolean != 0 && q->name == xw_true_word) ||
                (value->payload[0].boolean == 0 && q->name == xw_false_word))
                return true;
            continue;
        }
        if (resolved->form != FORM_INTEGER && resolved->form != FORM_ENUMERATED) continue;
        for (named_number_cell* c = resolved->payload[0].named_numbers; c != nullptr; c = c->next) {
            value_node* entry = c->entry;
            if (entry == nullptr || entry->name != q->name) continue;
            // The value is the enumerator itself once the value check has replaced it.
            if (value == entry || value->name == entry->name ||
                (resolved->form == FORM_ENUMERATED && entry->payload[0].value == value))
                return true;
            if (resolved->form == FORM_ENUMERATED) continue;
            num_value* number = bound_number(entry);
            num_value* given = bound_number(value);
            if (number != nullptr && given != nullptr && num_compare(number, given) == 0) return true;
        }
    }
    return false;
}

// Whether the value is the entry of one of the type's named numbers or enumerators.
bool is_named_number_of(const type_node* resolved, const value_node* value) {
    if (resolved == nullptr || value->name == nullptr ||
        (resolved->form != FORM_INTEGER && resolved->form != FORM_ENUMERATED))
        return false;
    const named_number_cell* cell = find_named_number(value->name, resolved->payload[0].named_numbers);
    return cell != nullptr && cell->entry == value;
}

} // namespace

void parse_default_for_empty_value(type_node* type, instruction_set* set) {
    encoding_instruction* d = xer_instruction_value(set, INSTRUCTION_DEFAULT_FOR_EMPTY);
    if (d == nullptr) return;
    value_node* deferred = instruction_default_value(d);
    if (deferred == nullptr || !(deferred->flags & VALUE_FLAG_DEFERRED) || deferred->payload[0].position == nullptr)
        return;
    component_record* through = nullptr;
    type_node* governor = governing_type(type, set, utf8_string_type(), &through);
    if (governor == nullptr) return;
    bool bracketed = d->targets == nullptr || (d->flags & INSTRUCTION_FLAG_BRACKETED);
    value_node* value = nullptr;
    reread_saved_text(deferred->payload[0].position, [&] {
        value = parse_value(governor);
        if (bracketed) {
            if (current_token.code != TK_RBRACKET) syntax_error_expecting_text("]", EXPECTING_SYNTAX);
        } else if (current_token.code != TK_END && current_token.code != TK_ENCODING_CONTROL &&
                   current_token.code != TK_LBRACKET &&
                   !((current_token.code == TK_TYPEREFERENCE || current_token.code == TK_VALUEREFERENCE) &&
                     is_instruction_keyword(current_token.atom))) {
            syntax_error_expecting_text("an XER encoding instruction, 'ENCODING-CONTROL' or 'END'", EXPECTING_SYNTAX);
        }
    });
    if (value == nullptr) return;
    if (d->flags & INSTRUCTION_FLAG_INSTANCE_COPY)
        value = copy_value(value, static_cast<actual_parameter*>(d->b.word), static_cast<dummy_parameter*>(d->c.word),
                           governor);
    if (value == nullptr) return;
    if (value->type == nullptr) value->type = governor;
    d->a.value = value;
    push_value(value);
}

void check_default_for_empty_value(type_node* type, instruction_set* set, const char* name, int32_t line) {
    encoding_instruction* d = xer_instruction_value(set, INSTRUCTION_DEFAULT_FOR_EMPTY);
    if (d == nullptr) return;
    component_record* through = nullptr;
    type_node* governor = governing_type(type, set, first_component_element_type(type), &through);
    if (governor == nullptr) return;
    type_node* resolved_governor = resolve_type(governor);
    if (resolved_governor != nullptr && resolved_governor->form == FORM_SEQUENCE && governor != type &&
        flag_on(flag::exer) && component_has_table_constraint(governor)) {
        report_error(ERROR_PLAIN, 0, line, msg::A1080E, name, instruction_location(d, line).c_str(),
                     through != nullptr ? atom_text(through->name) : "");
        remove_kind(set, INSTRUCTION_DEFAULT_FOR_EMPTY);
        return;
    }
    value_node* value = instruction_default_value(d);
    if (value == nullptr || (value->flags & VALUE_FLAG_DEFERRED)) return;
    if (value->type != governor) {
        // The value is the type's own from now on: a copy of the set, the instruction
        // and the value, governed by the type that the empty element stands for.
        instruction_set* copy = copy_instruction_set(set, false);
        copy->flags |= SET_CHECK_DONE;
        auto* instruction = new_record<encoding_instruction>();
        *instruction = *d;
        auto* copied_value = new_record<value_node>();
        if (is_named_number_of(resolved_governor, value)) {
            // An enumerator or named number is the list's own entry, shared by every use
            // and recognised by its built-in INTEGER type: the type's value refers to it.
            copied_value->name = value->name;
            copied_value->module = value->module;
            copied_value->line = value->line;
            copied_value->payload[0].value = value;
        } else {
            *copied_value = *value;
        }
        copied_value->type = governor;
        instruction->a.value = copied_value;
        for (instruction_item* item = copy->items; item != nullptr; item = item->next)
            if (item->instruction == d) item->instruction = instruction;
        set_final_instructions(type, copy);
        push_value(copied_value);
        set = copy;
        d = instruction;
        value = copied_value;
    }
    check_type(value->type, "the governor type of the value in the DEFAULT-FOR-EMPTY encoding instruction", false);
    // The value is checked against the type below the prefixes, which carries the
    // constraints; only a constrained node holds a constraint list to check.
    type_node* checked_type = value->type;
    while (checked_type != nullptr && checked_type->form == FORM_ENCODING_PREFIXED && checked_type->payload[4].type != nullptr)
        checked_type = checked_type->payload[4].type;
    if (checked_type != nullptr && checked_type->form == FORM_CONSTRAINED && checked_type->info != nullptr &&
        checked_type->info->constraints != nullptr)
        check_constraint_list(checked_type, "the governor type of the value in the DEFAULT-FOR-EMPTY encoding instruction",
                              false);
    if (!set_has(set, INSTRUCTION_DEFAULT_FOR_EMPTY)) return;
    value_node* slot = value;
    value_node* checked = check_value(&slot, checked_type, false, "the value in the DEFAULT-FOR-EMPTY encoding instruction");
    if (checked == nullptr) return;
    d->a.value = slot;
    instruction_set* text_set = governor == type ? set : final_instruction_set(governor);
    for (instruction_item* item = xer_find_instruction(text_set, nullptr, INSTRUCTION_TEXT); item != nullptr;
         item = xer_find_instruction(text_set, item, INSTRUCTION_TEXT)) {
        if (!value_has_empty_text(governor, checked, item) && !value_has_empty_text(governor, slot, item)) continue;
        report_error(ERROR_PLAIN, 0, line, msg::A1043E, name, "DEFAULT-FOR-EMPTY", instruction_location(d, line).c_str());
        remove_kind(set, INSTRUCTION_DEFAULT_FOR_EMPTY);
        return;
    }
}

void replace_default_for_empty_type(type_node* old_type, type_node* new_type) {
    for (value_cell* cell = default_values; cell != nullptr; cell = cell->next)
        if (cell->value != nullptr && cell->value->type == old_type) cell->value->type = new_type;
}

// Frees the cells of the values list (the values stay with their instructions).
void release_default_for_empty_values() {
    default_values = nullptr;
    utf8_type = nullptr;
}
