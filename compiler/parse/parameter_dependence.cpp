// Whether a type or value still depends on parameters: it holds a parameterized
// reference that has no instance (value) yet, or a DummyReference (dummy value reference)
// that is not bound. The parsers ask it to decide between reading a value now and saving
// its text; the substitution asks it before it reads saved text again.
//
// The scan keeps its own work list and its own record of the nodes it has seen, so that
// it can run while a walk has marked nodes, never recurses deeply and ends on circular
// types. References are followed to the types they name: a type defined as a
// parameterized reference depends on parameters until that reference has its instance.
#include <unordered_set>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/record_children.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/parse/parameter_substitution.h"
#include "compiler/parse/parameterized_assignments.h"

namespace {

class dependence_scan {
public:
    // With `strict`, value references that have no value yet count as dependence too.
    explicit dependence_scan(bool strict) : strict_(strict) {}

    // Whether anything reached from the roots pushed so far depends on parameters.
    bool depends() {
        while (!work_.empty()) {
            item next = work_.back();
            work_.pop_back();
            bool found = next.kind == item_kind::type ? type_depends(static_cast<type_node*>(next.node))
                         : next.kind == item_kind::value
                             ? value_depends(static_cast<value_node*>(next.node))
                             : constraints_depend(static_cast<constraint_node*>(next.node));
            if (found) return true;
        }
        return false;
    }

    void push_type(type_node* type) { push(item_kind::type, type); }
    void push_value(value_node* value) { push(item_kind::value, value); }
    void push_constraints(constraint_node* list) { push(item_kind::constraints, list); }

private:
    enum class item_kind { type, value, constraints };
    struct item {
        item_kind kind;
        void* node;
    };

    void push(item_kind kind, void* node) {
        if (node == nullptr || !seen_.insert(node).second) return;
        work_.push_back({kind, node});
    }

    // Whether the scan follows a child. It leaves out the children that repeat another
    // one (the expanded component list, the component of a named element), the resolved
    // type of Class.&field, the type of a CONTAINING value, the reference `encoded` of a
    // contents constraint (bound to the constrained type), MACRO instances, and actual
    // parameters: a reference depends on them until it has its instance.
    static bool follows(const record_child& child) {
        switch (child.role) {
        case ROLE_EXPANDED_COMPONENTS:
        case ROLE_ELEMENT_COMPONENT:
        case ROLE_RESOLVED_FIELD_TYPE:
        case ROLE_CONTAINED_TYPE:
        case ROLE_ENCODED_REFERENCE:
            return false;
        default:
            return child.kind != CHILD_MACRO_INSTANCE && child.kind != CHILD_ACTUAL_PARAMETERS;
        }
    }

    static void push_leaf_type(void* scan, type_node** slot) {
        static_cast<dependence_scan*>(scan)->push_type(*slot);
    }
    static void push_leaf_value(void* scan, value_node** slot) {
        static_cast<dependence_scan*>(scan)->push_value(*slot);
    }
    static void push_leaf_chain(void* scan, constraint_node** slot) {
        static_cast<dependence_scan*>(scan)->push_constraints(*slot);
    }

    // Pushes the types, values and chains that one child holds; a named-number entry
    // depends through the value it is numbered by.
    void push_child(const record_child& child) {
        switch (child.kind) {
        case CHILD_TYPE:
            push_type(*child.slot.type);
            break;
        case CHILD_VALUE:
            push_value(*child.slot.value);
            break;
        case CHILD_CONSTRAINTS:
            push_constraints(*child.slot.constraints);
            break;
        case CHILD_NAMED_NUMBERS:
            for (named_number_cell* cell = *child.slot.named_numbers; cell != nullptr; cell = cell->next)
                if (cell->entry != nullptr) push_value(cell->entry->payload[1].value);
            break;
        default:
            visit_child_leaves(child, child_leaf_visitor{this, push_leaf_type, push_leaf_value, push_leaf_chain});
            break;
        }
    }

    void push_children(const record_children& children) {
        for (const record_child& child : children)
            if (follows(child)) push_child(child);
    }

    bool type_depends(type_node* type) {
        record_children children = children_of_type(type);
        // A parameterized reference without its instance, or a DummyReference not bound.
        for (const record_child& child : children)
            if (child.role == ROLE_INSTANCE && *child.slot.type == nullptr) return true;
        push_children(children);
        return false;
    }

    bool value_depends(value_node* value) {
        if (value->flags & VALUE_FLAG_DEFERRED) {
            push_type(value->type);
            return false;
        }
        if (value->name != nullptr) {
            value_reference_record* reference = value_reference_of(value);
            if (reference == nullptr) {
                // A reference to a defined value is not followed; a generated name such as
                // "(ValueFromObject)" stands for its payload.
                if (value->name->text[0] == '(') push_value(value->payload[0].value);
                return false;
            }
            switch (reference->kind) {
            case VALUE_REFERENCE_PARAMETERIZED:
            case VALUE_REFERENCE_DUMMY:
                if (value->payload[0].value == nullptr) return strict_;
                push_value(value->payload[0].value);
                return false;
            case VALUE_REFERENCE_FROM_OBJECT:
                push_value(static_cast<value_node*>(reference->target));
                push_value(value->payload[0].value);
                return false;
            default:
                return false;
            }
        }
        type_node* resolved = resolve_type(value->type);
        if (resolved != nullptr) push_children(children_of_value(value, resolved->form));
        return false;
    }

    bool constraints_depend(constraint_node* list) {
        for (constraint_node* element = list; element != nullptr; element = element->next)
            push_children(children_of_element(element));
        return false;
    }

    bool strict_;
    std::vector<item> work_;
    std::unordered_set<const void*> seen_;
};

} // namespace

bool type_is_parameter_free(type_node* type, bool strict) {
    dependence_scan scan(strict);
    scan.push_type(type);
    return !scan.depends();
}

bool value_is_parameter_free(value_node* value) {
    dependence_scan scan(true);
    scan.push_value(value);
    return !scan.depends();
}
