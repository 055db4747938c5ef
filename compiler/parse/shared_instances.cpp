// Shared instances of parameterized types: every instantiated reference is recorded in
// the entry of its assignment; when all uses of an assignment agree on their actual
// parameters, the working-set step publishes one instance under the assignment's name
// (an ordinary type assignment) and every use refers to it.
#include "compiler/check/type_equality.h"
#include "compiler/check/value_equality.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/option_state.h"
#include "compiler/parse/component_positions.h"
#include "compiler/ast/module_record.h"
#include "compiler/parse/parameter_substitution.h"
#include "compiler/parse/parameterized_assignments.h"

instance_entry* instance_table = nullptr;

namespace {

// The walk mark that the working-set marking leaves on the nodes it reached.
constexpr int8_t WORKING_SET_MARK = 1;

// Sets the entry's busy flag for the lifetime of the guard.
class busy_entry {
public:
    explicit busy_entry(instance_entry* entry) : entry_(entry) { entry_->busy = 1; }
    ~busy_entry() { entry_->busy = 0; }
    busy_entry(const busy_entry&) = delete;
    busy_entry& operator=(const busy_entry&) = delete;

private:
    instance_entry* entry_;
};

// Whether the assignment's right side is a value set, or its body holds CONSTRAINED BY:
// such instances are never shared.
bool never_shared(const parameterized_assignment* assignment) {
    if (assignment->flags & PARAMETERIZED_HOLDS_CONSTRAINED_BY) return true;
    if (assignment->governor != nullptr) return true; // a value set or object set assignment
    return assignment->right_side != nullptr && assignment->right_side->form == FORM_VALUE_SET;
}

// The reference node of a use: the node its slot held before sharing, else the slot's.
type_node* use_reference(const instance_use* use) {
    return use->previous != nullptr ? use->previous : *use->slot;
}

actual_parameter* nth_actual(actual_parameter* list, int index) {
    for (; list != nullptr && index > 0; --index)
        list = list->next;
    return list;
}

// A first parameter that is a type constrained by a component relation constraint
// cannot be shared.
bool blocks_sharing(const actual_parameter* actual) {
    const type_node* type = actual->kind == ACTUAL_TYPE ? actual->type : nullptr;
    if (type == nullptr || type->form != FORM_CONSTRAINED) return false;
    const constraint_node* first = type->payload[0].constraint;
    return first != nullptr && first->kind == CONSTRAINT_COMPONENT_RELATION;
}

// Follows a value through equally named references of the same module to the value
// they stand for, as long as both sides do.
void follow_equal_names(value_node*& a, value_node*& b) {
    constexpr int STEP_LIMIT = 64;
    for (int steps = 0; steps < STEP_LIMIT; ++steps) {
        if (a == nullptr || b == nullptr || a->name == nullptr || a->name != b->name ||
            a->module != b->module)
            return;
        value_node* next_a = a->payload[0].value;
        value_node* next_b = b->payload[0].value;
        if (next_a == nullptr || next_b == nullptr) return;
        a = next_a;
        b = next_b;
    }
}

// Re-points the values that used the components of an instance that gives way to the
// shared one: each component is replaced by the one at the same position.
void repoint_reference_users(type_node* reference, type_node* shared_instance) {
    type_node* old_instance = reference->payload[0].type;
    for (list_cell* cell = static_cast<list_cell*>(reference->payload[3].word); cell != nullptr;
         cell = cell->next) {
        auto* value = static_cast<value_node*>(cell->item);
        if (value == nullptr) continue;
        type_node* resolved = resolve_type(old_instance);
        if (resolved != nullptr && resolved->form == FORM_CHOICE) {
            if (value->payload[1].component != nullptr)
                value->payload[1].component =
                    component_at_same_position(value->payload[1].component, old_instance, shared_instance);
            continue;
        }
        for (named_value* setting = value->payload[0].components; setting != nullptr; setting = setting->next)
            if (setting->component != nullptr)
                setting->component =
                    component_at_same_position(setting->component, old_instance, shared_instance);
    }
}

void free_reference_users(type_node* reference) {
    if (reference == nullptr || reference->form != FORM_PARAMETERIZED) return;
    list_cell* cell = static_cast<list_cell*>(reference->payload[3].word);
    reference->payload[3].word = nullptr;
    while (cell != nullptr) {
        list_cell* next = cell->next;
        freemem(cell);
        cell = next;
    }
}

// The instance that uses share: the first use's instance, followed through a further
// shared instance when that instance is itself a parameterized reference.
type_node* first_instance(const instance_entry* entry) {
    type_node* instance = use_reference(entry->uses)->payload[0].type;
    constexpr int STEP_LIMIT = 64;
    for (int steps = 0; instance != nullptr && instance->form == FORM_PARAMETERIZED && steps < STEP_LIMIT;
         ++steps) {
        if (instance->payload[0].type == nullptr) break;
        instance = instance->payload[0].type;
    }
    return instance;
}

} // namespace

instance_entry* instance_entry_for(parameterized_assignment* assignment) {
    if (assignment->instances != nullptr) return assignment->instances;
    instance_entry* entry = new_record<instance_entry>();
    entry->name = assignment->name;
    entry->module = assignment->module;
    entry->assignment = assignment;
    entry->all_uses_agree = 1;
    instance_entry** tail = &instance_table;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = entry;
    assignment->instances = entry;
    return entry;
}

void register_instance(type_node** slot) {
    if (compat_flag_on(compat::v5_2noextraparamref)) return;
    type_node* reference = *slot;
    if (reference == nullptr || reference->form != FORM_PARAMETERIZED) return;
    parameterized_assignment* assignment = reference->payload[1].assignment;
    if (assignment == nullptr) return;
    instance_entry* entry = instance_entry_for(assignment);
    if (never_shared(assignment)) {
        entry->all_uses_agree = 0;
        return;
    }
    instance_use* use = new_record<instance_use>();
    use->slot = slot;
    use->actuals = static_cast<actual_parameter*>(reference->payload[2].word);
    instance_use** tail = entry->uses_tail != nullptr ? entry->uses_tail : &entry->uses;
    *tail = use;
    entry->uses_tail = &use->next;
}

void* parameterized_instances_of(type_node* type) {
    constexpr int STEP_LIMIT = 1024;
    for (int steps = 0; type != nullptr && type->form == FORM_CONSTRAINED && steps < STEP_LIMIT; ++steps)
        type = type->payload[1].type;
    if (type == nullptr || type->form != FORM_PARAMETERIZED || type->payload[1].assignment == nullptr)
        return type;
    instance_entry* entry = instance_entry_for(type->payload[1].assignment);
    entry->all_uses_agree = 0;
    return entry;
}

bool actual_parameters_match(actual_parameter* a, actual_parameter* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr || a->kind != b->kind) return false;
    if (a->kind == ACTUAL_TYPE) {
        if (a->type == b->type) return true;
        // Types that resolve to different forms are never equal; the structural
        // comparison is for the rest.
        type_node* x = resolve_type(a->type);
        type_node* y = resolve_type(b->type);
        if (x != nullptr && y != nullptr && x->form != y->form) return false;
        return types_equal(a->type, b->type, false);
    }
    if (a->kind != ACTUAL_VALUE) return false;
    value_node* x = a->value;
    value_node* y = b->value;
    follow_equal_names(x, y);
    if (x == y) return true;
    if (x == nullptr || y == nullptr) return false;
    type_node* resolved = resolve_type(x->type);
    return resolved != nullptr && values_equal_by_kind(x, y, resolved->form);
}

bool instances_share_parameters(parameterized_assignment* assignment, bool strict) {
    if (assignment == nullptr) return false;
    instance_entry* entry = assignment->instances;
    if (entry == nullptr || entry->busy) return false;
    busy_entry busy(entry);
    type_node* right_side = assignment->right_side;
    if (right_side != nullptr && right_side->form == FORM_PARAMETERIZED)
        return instances_share_parameters(right_side->payload[1].assignment, strict);
    if (!entry->all_uses_agree || (assignment->flags & PARAMETERIZED_HOLDS_PARAMETERIZED_REFS) ||
        entry->uses == nullptr)
        return false;
    if (strict) {
        bool marked = false;
        for (instance_use* use = entry->uses; use != nullptr && !marked; use = use->next)
            marked = use_reference(use)->visit == WORKING_SET_MARK;
        if (!marked) return false;
    }
    for (actual_parameter* actual = entry->uses->actuals; actual != nullptr; actual = actual->next)
        if (blocks_sharing(actual)) return false;
    int index = 0;
    for (dummy_parameter* dummy = assignment->dummies; dummy != nullptr; dummy = dummy->next, ++index) {
        if (!dummy->used) continue;
        actual_parameter* first = nth_actual(entry->uses->actuals, index);
        for (instance_use* use = entry->uses->next; use != nullptr; use = use->next)
            if (!actual_parameters_match(first, nth_actual(use->actuals, index))) return false;
    }
    return true;
}

bool publish_shared_instance(module_assignment* cell) {
    name_binding* binding = cell != nullptr ? cell->binding : nullptr;
    if (binding == nullptr || binding->kind != BIND_PARAMETERIZED_TYPEREFERENCE) return false;
    auto* assignment = static_cast<parameterized_assignment*>(binding->definition);
    instance_entry* entry = assignment != nullptr ? assignment->instances : nullptr;
    if (!instances_share_parameters(assignment, true)) {
        if (entry != nullptr)
            for (instance_use* use = entry->uses; use != nullptr; use = use->next)
                free_reference_users(use_reference(use));
        return false;
    }
    type_node* instance = first_instance(entry);
    type_node* shared = new_type(FORM_REFERENCE);
    shared->payload[0].name = assignment->name;
    shared->payload[1].type = instance;
    shared->flags = TYPE_FLAG_REFERENCE | TYPE_FLAG_CREATED;
    shared->line = assignment->line;
    shared->module = assignment->module;
    for (instance_use* use = entry->uses; use != nullptr; use = use->next) {
        if (use->previous == nullptr) use->previous = *use->slot;
        if (use != entry->uses) repoint_reference_users(use->previous, instance);
        *use->slot = shared;
    }
    binding->kind = BIND_TYPEREFERENCE;
    binding->definition = shared;
    return true;
}

void free_instance_table() {
    instance_entry* entry = instance_table;
    instance_table = nullptr;
    while (entry != nullptr) {
        instance_entry* next = entry->next;
        if (entry->assignment != nullptr && entry->assignment->instances == entry)
            entry->assignment->instances = nullptr;
        instance_use* use = entry->uses;
        while (use != nullptr) {
            instance_use* next_use = use->next;
            freemem(use);
            use = next_use;
        }
        freemem(entry);
        entry = next;
    }
}

void release_instance_lists() {
    free_instance_table();
}
