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

    bool type_depends(type_node* type) {
        switch (type->form) {
        case FORM_REFERENCE:
            push_type(type->payload[1].type);
            break;
        case FORM_PARAMETERIZED:
            if (type->payload[0].type == nullptr) return true;
            push_type(type->payload[0].type);
            break;
        case FORM_DUMMY_REFERENCE:
            if (type->payload[0].type == nullptr) return true;
            push_type(type->payload[0].type);
            break;
        case FORM_SELECTION:
            push_type(type->payload[1].type);
            break;
        case FORM_TAGGED:
            push_type(type->payload[1].type);
            if (type->payload[0].tag != nullptr) push_value(type->payload[0].tag->number);
            break;
        case FORM_CONSTRAINED:
            push_type(type->payload[1].type);
            push_constraints(type->payload[0].constraint);
            break;
        case FORM_INTEGER:
        case FORM_BIT_STRING:
        case FORM_ENUMERATED:
            for (named_number_cell* cell = type->payload[0].named_numbers; cell != nullptr; cell = cell->next)
                if (cell->entry != nullptr) push_value(cell->entry->payload[1].value);
            break;
        case FORM_SEQUENCE:
        case FORM_SET:
        case FORM_CHOICE:
        case FORM_CLASS:
            for (component_record* c = type->payload[0].component; c != nullptr; c = c->next) {
                push_type(c->type);
                push_value(c->default_value);
            }
            break;
        case FORM_SEQUENCE_OF:
        case FORM_SET_OF:
        case FORM_OPEN_TYPE:
            push_type(type->payload[0].type);
            break;
        case FORM_VALUE_SET:
            push_type(type->payload[1].type);
            push_constraints(type->payload[0].constraint);
            break;
        case FORM_CLASS_FIELD_TYPE:
            push_type(type->payload[0].type);
            break;
        case FORM_TYPE_FROM_OBJECT:
            push_value(type->payload[0].value);
            break;
        case FORM_INSTANCE_OF:
            push_type(type->payload[0].type);
            push_type(type->payload[1].type);
            break;
        case FORM_ENCODING_PREFIXED:
            push_type(type->payload[4].type);
            break;
        default: // the forms without parts
            break;
        }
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
        if (resolved == nullptr) return false;
        switch (resolved->form) {
        case FORM_BIT_STRING:
            if (value->payload[2].value != nullptr)
                push_value(value->payload[2].value);
            else if (value->payload[0].number32 == BIT_STRING_NAMED_BITS)
                push_cells(value->payload[1].elements);
            break;
        case FORM_OCTET_STRING:
            push_value(value->payload[2].value);
            break;
        case FORM_SEQUENCE:
        case FORM_SET:
        case FORM_CLASS:
            for (named_value* cell = value->payload[0].components; cell != nullptr; cell = cell->next)
                push_value(cell->value);
            break;
        case FORM_SEQUENCE_OF:
        case FORM_SET_OF:
            push_cells(value->payload[0].elements);
            break;
        case FORM_CHOICE:
        case FORM_ANY:
        case FORM_ANY_DEFINED_BY:
        case FORM_OPEN_TYPE:
            push_value(value->payload[0].value);
            break;
        case FORM_OBJECT_IDENTIFIER:
            push_value(value->payload[4].value);
            push_value(value->payload[2].value);
            break;
        case FORM_STRING: {
            string_value* text = value->payload[0].string;
            if (text == nullptr || text->kind != STRING_VALUE_LIST) break;
            for (string_list_cell* cell = text->first.items; cell != nullptr; cell = cell->next)
                if (cell->kind == STRING_ITEM_VALUE) push_value(static_cast<value_node*>(cell->item));
            break;
        }
        case FORM_TYPE_FIELD:
            push_type(value->payload[0].type);
            break;
        default:
            break;
        }
        return false;
    }

    void push_cells(list_cell* first) {
        for (list_cell* cell = first; cell != nullptr; cell = cell->next)
            push_value(static_cast<value_node*>(cell->item));
    }

    bool constraints_depend(constraint_node* list) {
        for (constraint_node* element = list; element != nullptr; element = element->next) {
            switch (element->kind) {
            case CONSTRAINT_SINGLE_VALUE:
            case CONSTRAINT_PATTERN:
                push_value(element->operand[0].value);
                break;
            case CONSTRAINT_CONTAINED_SUBTYPE:
            case CONSTRAINT_TYPE:
                push_type(element->operand[0].type);
                break;
            case CONSTRAINT_VALUE_RANGE:
                for (int end = 0; end < 2; ++end)
                    if (element->operand[end].endpoint != nullptr)
                        push_value(element->operand[end].endpoint->value);
                break;
            case CONSTRAINT_SIZE:
            case CONSTRAINT_FROM:
            case CONSTRAINT_WITH_COMPONENT:
            case CONSTRAINT_ALL_EXCEPT:
            case CONSTRAINT_UNION:
            case CONSTRAINT_INTERSECTION:
            case CONSTRAINT_EXCEPT:
            case CONSTRAINT_PARENTHESISED:
            case CONSTRAINT_TABLE:
            case CONSTRAINT_COMPONENT_RELATION:
                push_constraints(element->operand[0].element);
                break;
            case CONSTRAINT_EXTENSIBLE:
                push_constraints(element->operand[0].element);
                push_constraints(element->operand[1].element);
                break;
            case CONSTRAINT_WITH_COMPONENTS:
                for (named_constraint* entry = element->operand[0].named; entry != nullptr;
                     entry = entry->next)
                    push_constraints(entry->constraint);
                break;
            case CONSTRAINT_USER_DEFINED:
                for (user_constraint_parameter* p = element->operand[2].parameters; p != nullptr;
                     p = p->next) {
                    push_type(p->governor);
                    if (p->governor == nullptr || p->flag)
                        push_type(static_cast<type_node*>(p->item));
                    else
                        push_value(static_cast<value_node*>(p->item));
                }
                break;
            case CONSTRAINT_EXCEPTION:
            case CONSTRAINT_CONTENTS:
                push_type(element->operand[0].type);
                push_value(element->operand[1].value);
                break;
            default:
                break;
            }
        }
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
