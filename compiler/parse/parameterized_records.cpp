// The records of parameterized assignments and references: their constructors, the
// reading of the reference records that values carry, the compilation-wide flags, and
// the reset of the whole parameterization state.
#include "compiler/ast/constraint_node.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/dummy_scopes.h"
#include "compiler/parse/parameter_substitution.h"
#include "compiler/parse/parameterized_assignments.h"

bool parameterized_assignments_present = false;
bool parameterized_references_present = false;
bool dummy_values_used = false;

namespace {

// A record that a parameterized reference made for a name imported as a plain type from
// a module not read yet: checkfwd links it when the import turns out parameterized.
struct imported_name_record {
    type_node* imported; // the import's placeholder type
    parameterized_assignment* record;
    imported_name_record* next;
};
imported_name_record* imported_name_records = nullptr;

} // namespace

void note_parameterized_import(type_node* imported_placeholder, parameterized_assignment* record) {
    imported_name_record* cell = new_record<imported_name_record>();
    cell->imported = imported_placeholder;
    cell->record = record;
    cell->next = imported_name_records;
    imported_name_records = cell;
}

void link_parameterized_import(type_node* imported_placeholder, parameterized_assignment* definition) {
    for (imported_name_record* cell = imported_name_records; cell != nullptr; cell = cell->next)
        if (cell->imported == imported_placeholder) link_parameterized_placeholder(cell->record, definition);
}

parameterized_assignment* new_parameterized_assignment(int32_t kind, name_atom* name, module_record* module) {
    parameterized_assignment* record = new_record<parameterized_assignment>();
    record->kind = kind;
    record->name = name;
    record->module = module;
    record->line = current_token.line;
    return record;
}

value_reference_record* value_reference_of(const value_node* value) {
    if (value == nullptr || value->name == nullptr) return nullptr;
    return value->payload[3].reference;
}

parameterized_value_reference* parameterized_reference_of(const value_node* value) {
    value_reference_record* head = value_reference_of(value);
    if (head == nullptr || head->kind != VALUE_REFERENCE_PARAMETERIZED) return nullptr;
    return reinterpret_cast<parameterized_value_reference*>(head);
}

dummy_parameter* dummy_of_value(const value_node* value) {
    value_reference_record* head = value_reference_of(value);
    if (head == nullptr || head->kind != VALUE_REFERENCE_DUMMY) return nullptr;
    return static_cast<dummy_parameter*>(head->target);
}

value_node* dummy_value_reference(name_binding* dummy_binding, type_node* type, name_atom* name) {
    value_node* value = new_value(type, name);
    auto* dummy =
        dummy_binding != nullptr ? static_cast<dummy_parameter*>(dummy_binding->definition) : nullptr;
    value_reference_record* reference = new_record<value_reference_record>();
    reference->kind = VALUE_REFERENCE_DUMMY;
    reference->target = dummy;
    reference->position = save_position();
    value->payload[3].reference = reference;
    if (dummy != nullptr) dummy->used = 1;
    dummy_values_used = true;
    return value;
}

type_node* dummy_type_reference(name_binding* dummy) {
    type_node* node = new_type(FORM_DUMMY_REFERENCE);
    dummy_parameter* parameter =
        dummy != nullptr ? static_cast<dummy_parameter*>(dummy->definition) : nullptr;
    node->payload[1].dummy = parameter;
    node->payload[2].number = current_token.line;
    if (parameter != nullptr) parameter->used = 1;
    return node;
}

const char* parameterized_reference_name(const type_node* reference) {
    const parameterized_assignment* assignment =
        reference != nullptr ? reference->payload[1].assignment : nullptr;
    return assignment != nullptr && assignment->name != nullptr ? assignment->name->text : "";
}

const char* dummy_parameter_name(const dummy_parameter* dummy) {
    return dummy != nullptr && dummy->name != nullptr ? dummy->name->text : "";
}

pending_reference* list_append_item(void* item, parameterized_assignment* record) {
    pending_reference* cell = new_record<pending_reference>();
    cell->item = item;
    pending_reference** tail = &record->pending;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = cell;
    return cell;
}

void check_dummy_object_set(constraint_node* elements) {
    if (elements == nullptr || elements->kind != CONSTRAINT_CONTAINED_SUBTYPE) return;
    type_node* type = elements->operand[0].type;
    if (type == nullptr || type->form != FORM_DUMMY_REFERENCE) return;
    dummy_parameter* dummy = type->payload[1].dummy;
    if (dummy == nullptr || dummy->governor != nullptr) return;
    report_error(ERROR_PLAIN, 0, type->payload[2].number != 0 ? type->payload[2].number : current_token.line,
                 msg::A0935E, dummy->name != nullptr ? dummy->name->text : "");
}

void parameterization_reset() {
    current_dummy_list = nullptr;
    current_dummy_mark = nullptr;
    dummy_scopes_reset();
    parameterized_assignments_present = false;
    parameterized_references_present = false;
    dummy_values_used = false;
    imported_name_records = nullptr;
    parameter_substitution_reset();
}

void link_parameterized_placeholder(parameterized_assignment* placeholder,
                                    parameterized_assignment* definition) {
    if (placeholder == nullptr || definition == nullptr || placeholder == definition) return;
    pending_reference* pending = placeholder->pending;
    instance_entry* instances = placeholder->instances;
    uint32_t kept = placeholder->flags & (PARAMETERIZED_FOR_IMPORTED_NAME | PARAMETERIZED_IMPORTED);
    *placeholder = *definition;
    placeholder->pending = pending;
    placeholder->instances = instances;
    placeholder->flags =
        (definition->flags & ~(PARAMETERIZED_UNDEFINED_REPORTED | PARAMETERIZED_RECURSION_REPORTED)) | kept;
    if (placeholder->flags & PARAMETERIZED_DEFINED) reread_pending_references(placeholder);
}
