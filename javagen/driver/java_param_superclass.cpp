// Superclass types of shareable parameterized types.
#include "javagen/driver/java_param_superclass.h"

#include <unordered_map>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/parse/parameterized_assignments.h"

namespace {

// The answer given for each assignment (none for one that did not qualify).
std::unordered_map<const parameterized_assignment*, name_binding*> answers;

// Bit of value_node::flags that stops a copy: a DEFAULT value whose text waits for its type.
constexpr uint32_t DEFAULT_DEFERRED = 0x2;

// The limit of nesting that a copy follows.
constexpr int COPY_DEPTH_LIMIT = 200;

type_node* copy(type_node* type, int depth);

// A new node holding all the words of the type.
type_node* duplicate(const type_node* type) {
    type_node* node = new_record<type_node>();
    *node = *type;
    return node;
}

// Copies the component list; false when a component cannot be copied.
bool copy_components(component_record*& list, int depth) {
    component_record* head = nullptr;
    component_record** tail = &head;
    for (component_record* component = list; component != nullptr; component = component->next) {
        component_record* duplicate_component = new_component();
        *duplicate_component = *component;
        duplicate_component->next = nullptr;
        if (component->type != nullptr) {
            duplicate_component->type = copy(component->type, depth + 1);
            if (duplicate_component->type == nullptr) return false;
        }
        if (value_node* value = component->default_value) {
            if ((value->flags & DEFAULT_DEFERRED) != 0) return false;
            value_node* duplicate_value = new_record<value_node>();
            *duplicate_value = *value;
            if (value->type != nullptr) {
                duplicate_value->type = copy(value->type, depth + 1);
                if (duplicate_value->type == nullptr) return false;
            }
            duplicate_component->default_value = duplicate_value;
        }
        *tail = duplicate_component;
        tail = &duplicate_component->next;
    }
    list = head;
    return true;
}

type_node* copy(type_node* type, int depth) {
    if (type == nullptr || depth > COPY_DEPTH_LIMIT) return nullptr;
    switch (type->form) {
    case FORM_CONSTRAINED:
        // The constraints of a shareable type depend on the parameters: the superclass takes
        // the type below them.
        return copy(type->payload[1].type, depth + 1);
    case FORM_REFERENCE:
    case FORM_BOOLEAN:
    case FORM_INTEGER:
    case FORM_BIT_STRING:
    case FORM_OCTET_STRING:
    case FORM_NULL:
    case FORM_ANY:
    case FORM_ANY_DEFINED_BY:
    case FORM_OBJECT_IDENTIFIER:
    case FORM_STRING:
    case FORM_ENUMERATED:
    case FORM_REAL:
    case FORM_EXTERNAL:
    case FORM_USEFUL_TIME:
    case FORM_TYPE_FIELD:
    case FORM_TIME:
        return type;
    case FORM_OPEN_TYPE:
        if (type->payload[0].type == nullptr) return type;
        [[fallthrough]];
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF: {
        type_node* element = copy(type->payload[0].type, depth + 1);
        if (element == nullptr) return nullptr;
        type_node* node = duplicate(type);
        node->payload[0].type = element;
        return node;
    }
    case FORM_SELECTION:
    case FORM_TAGGED:
    case FORM_INSTANCE_OF: {
        type_node* inner = copy(type->payload[1].type, depth + 1);
        if (inner == nullptr) return nullptr;
        type_node* node = duplicate(type);
        node->payload[1].type = inner;
        return node;
    }
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CHOICE:
    case FORM_CLASS: {
        type_node* node = duplicate(type);
        if (!copy_components(node->payload[0].component, depth)) return nullptr;
        if (type->form == FORM_SEQUENCE || type->form == FORM_SET) {
            component_record* expanded = type->payload[3].component;
            if (expanded != nullptr && expanded != type->payload[0].component) {
                if (!copy_components(expanded, depth)) return nullptr;
                node->payload[3].component = expanded;
            } else {
                node->payload[3].component = expanded != nullptr ? node->payload[0].component : nullptr;
            }
        }
        return node;
    }
    case FORM_DUMMY_REFERENCE: {
        // A dummy in the place of a type stands for its governor.
        const dummy_parameter* dummy = type->payload[1].dummy;
        if (dummy == nullptr || dummy->governor == nullptr) return nullptr;
        type_node* node = duplicate(type);
        node->payload[0].type = dummy->governor;
        return node;
    }
    case FORM_RELATIVE_OID:
        return type;
    default:
        // Macro instances, class fields, object fields and parameterized references are
        // not shared by copying.
        return nullptr;
    }
}

// Whether every formal parameter has a governor (value and object parameters).
bool parameters_governed(const parameterized_assignment* assignment) {
    if (assignment->dummies == nullptr) return false;
    for (const dummy_parameter* dummy = assignment->dummies; dummy != nullptr; dummy = dummy->next)
        if (dummy->governor == nullptr) return false;
    return true;
}

} // namespace

type_node* copy_shareable_type(type_node* type) {
    return copy(type, 0);
}

name_binding* make_param_superclass_type(parameterized_assignment* assignment) {
    auto known = answers.find(assignment);
    if (known != answers.end()) return known->second;
    name_binding* binding = nullptr;
    type_node* right = assignment->right_side;
    bool qualifies = assignment->kind == BIND_PARAMETERIZED_TYPEREFERENCE && parameters_governed(assignment) &&
                     right != nullptr && right->form != FORM_VALUE_SET;
    type_node* shared = qualifies ? copy_shareable_type(right) : nullptr;
    if (shared != nullptr) {
        type_node* node = new_type(FORM_REFERENCE);
        node->payload[0].name = assignment->name;
        node->payload[1].type = shared;
        node->flags = (node->flags & ~TYPE_FLAG_UNBOUND) | TYPE_FLAG_DISTINCT;
        node->line = assignment->line;
        node->module = assignment->module;
        binding = new_record<name_binding>();
        binding->kind = BIND_TYPEREFERENCE;
        binding->module = assignment->module != nullptr ? assignment->module->name : nullptr;
        binding->definition = node;
    }
    answers[assignment] = binding;
    return binding;
}

void java_param_superclass_reset() {
    answers.clear();
}
