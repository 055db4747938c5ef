// Searches and copies of constraint element trees that the checks and later phases
// share: the first element of a kind (through the operands a mode admits), the first
// user-defined constraint not yet taken, an INTEGER constraint cut to its values from 0
// upwards, a deep copy of an element tree, and the marks of unbounded range ends.
//
// Element trees are written by the constraint parser, whose nesting is bounded; the
// walks here are bounded too, so that a tree built by a later phase cannot overrun the
// stack.
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/record_children.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/num_value.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/type_targets.h"

namespace {

// The deepest nesting of elements that the walks of this file enter.
constexpr int32_t ELEMENT_DEPTH_LIMIT = 1024;

constraint_node* search(constraint_node* elements, int32_t kind, uint32_t mode, int32_t depth);

// The constraint chain of a CONSTRAINED BY parameter: a value set (or constrained type)
// given as the parameter.
constraint_node* parameter_constraints(const user_constraint_parameter* parameter) {
    if (!user_parameter_item_is_type(parameter) || parameter->item == nullptr) return nullptr;
    const type_node* type = static_cast<const type_node*>(parameter->item);
    if (type->form == FORM_VALUE_SET || type->form == FORM_CONSTRAINED) return type->payload[0].constraint;
    return nullptr;
}

// The operands of one element that the mode admits, searched in order: the nested
// chains of the element (SIZE, WITH COMPONENTS entries and component relations only by
// the mode) and the constraints of the sets given to CONSTRAINED BY.
constraint_node* search_operands(constraint_node* e, int32_t kind, uint32_t mode, int32_t depth) {
    switch (e->kind) {
    case CONSTRAINT_SIZE:
        if ((mode & SEARCH_NOT_IN_SIZE) != 0) return nullptr;
        break;
    case CONSTRAINT_COMPONENT_RELATION:
        if ((mode & SEARCH_RELATIONS) == 0) return nullptr;
        break;
    case CONSTRAINT_WITH_COMPONENTS:
        if ((mode & SEARCH_WITH_COMPONENTS) == 0) return nullptr;
        break;
    case CONSTRAINT_USER_DEFINED:
        for (user_constraint_parameter* p = e->operand[2].parameters; p != nullptr; p = p->next)
            if (constraint_node* found = search(parameter_constraints(p), kind, mode, depth + 1)) return found;
        return nullptr;
    default:
        break;
    }
    for (const record_child& child : children_of_element(e)) {
        if (child.kind == CHILD_CONSTRAINTS) {
            if (constraint_node* found = search(*child.slot.constraints, kind, mode, depth + 1)) return found;
        } else if (child.kind == CHILD_NAMED_CONSTRAINTS) {
            for (named_constraint* item = *child.slot.named_constraints; item != nullptr; item = item->next)
                if (constraint_node* found = search(item->constraint, kind, mode, depth + 1)) return found;
        }
    }
    return nullptr;
}

// constraint_search at a depth (bounded).
constraint_node* search(constraint_node* elements, int32_t kind, uint32_t mode, int32_t depth) {
    if (depth > ELEMENT_DEPTH_LIMIT) return nullptr;
    for (constraint_node* e = elements; e != nullptr; e = e->next) {
        if (e->kind == kind) return e;
        if (constraint_node* found = search_operands(e, kind, mode, depth)) return found;
    }
    return nullptr;
}

// find_user_constraint at a depth (bounded).
constraint_node* user_constraint(constraint_node* elements, int32_t depth) {
    if (depth > ELEMENT_DEPTH_LIMIT) return nullptr;
    for (constraint_node* e = elements; e != nullptr; e = e->next) {
        if (e->kind == CONSTRAINT_USER_DEFINED && (e->flags & CONSTRAINT_FLAG_USER_DONE) == 0) return e;
        if (e->kind == CONSTRAINT_INTERSECTION || e->kind == CONSTRAINT_PARENTHESISED)
            if (constraint_node* found = user_constraint(e->operand[0].element, depth + 1)) return found;
    }
    return nullptr;
}

// --- Copies ----------------------------------------------------------------------------------

constraint_node* copy_chain(constraint_node* chain, int32_t depth);

// A copy of an endpoint (its value shared), or none.
range_endpoint* copy_endpoint(const range_endpoint* endpoint) {
    if (endpoint == nullptr) return nullptr;
    return new_range_endpoint(endpoint->kind, endpoint->open, endpoint->value);
}

// A copy of one element (its next link cleared) with the chains, range ends and WITH
// COMPONENTS entries among its operands copied; types and values are shared.
constraint_node* copy_element(const constraint_node* e, int32_t depth) {
    constraint_node* copy = new_record<constraint_node>();
    *copy = *e;
    copy->next = nullptr;
    for (const record_child& child : children_of_element(copy)) {
        switch (child.kind) {
        case CHILD_CONSTRAINTS:
            *child.slot.constraints = copy_chain(*child.slot.constraints, depth + 1);
            break;
        case CHILD_ENDPOINT:
            *child.slot.endpoint = copy_endpoint(*child.slot.endpoint);
            break;
        case CHILD_NAMED_CONSTRAINTS: {
            named_constraint** tail = child.slot.named_constraints;
            const named_constraint* item = *tail;
            *tail = nullptr;
            for (; item != nullptr; item = item->next) {
                named_constraint* entry = new_named_constraint();
                *entry = *item;
                entry->next = nullptr;
                entry->constraint = copy_chain(item->constraint, depth + 1);
                *tail = entry;
                tail = &entry->next;
            }
            break;
        }
        default:
            break;
        }
    }
    return copy;
}

// A copy of the chain, element by element; beyond the depth bound the chain itself.
constraint_node* copy_chain(constraint_node* chain, int32_t depth) {
    if (depth > ELEMENT_DEPTH_LIMIT) return chain;
    constraint_node* head = nullptr;
    constraint_node** tail = &head;
    for (constraint_node* e = chain; e != nullptr; e = e->next) {
        *tail = copy_element(e, depth);
        tail = &(*tail)->next;
    }
    return head;
}

// --- The part from 0 upwards -----------------------------------------------------------------

// A new value 0 of the built-in INTEGER.
value_node* zero_value() {
    value_node* v = new_value(predefined_integer, nullptr);
    v->payload[0].number = num_copy(&num_zero);
    return v;
}

// The number of a value range end, or none for MIN, MAX and ends that do not resolve.
const num_value* end_number(const range_endpoint* end) {
    if (end == nullptr || end->kind == ENDPOINT_UNBOUNDED) return nullptr;
    return bound_number(end->value);
}

// Whether the number is below 0.
bool is_negative(const num_value* n) {
    return num_compare(n, &num_zero) < 0;
}

constraint_node* nonnegative_chain(constraint_node* chain, bool intersection, int32_t depth);

// One element cut to its values from 0 upwards; none when nothing is left.
constraint_node* nonnegative_element(constraint_node* e, int32_t depth) {
    switch (e->kind) {
    case CONSTRAINT_SINGLE_VALUE: {
        const num_value* n = bound_number(e->operand[0].value);
        return n != nullptr && is_negative(n) ? nullptr : copy_element(e, depth);
    }
    case CONSTRAINT_VALUE_RANGE: {
        const range_endpoint* low = e->operand[0].endpoint;
        const range_endpoint* high = e->operand[1].endpoint;
        const num_value* upper = end_number(high);
        bool upper_max = high == nullptr || high->kind == ENDPOINT_UNBOUNDED;
        if (!upper_max && upper == nullptr) return copy_element(e, depth); // an end that does not resolve
        if (!upper_max) {
            int sign = num_compare(upper, &num_zero);
            if (sign < 0) return nullptr;
            if (sign == 0) {
                if (high->open) return nullptr;
                constraint_node* single = new_constraint(CONSTRAINT_SINGLE_VALUE);
                single->operand[0].value = zero_value();
                return single;
            }
        }
        const num_value* lower = end_number(low);
        bool lower_min = low == nullptr || low->kind == ENDPOINT_UNBOUNDED;
        constraint_node* copy = copy_element(e, depth);
        if (lower_min || (lower != nullptr && is_negative(lower)))
            copy->operand[0].endpoint = new_range_endpoint(ENDPOINT_VALUE, 0, zero_value());
        return copy;
    }
    case CONSTRAINT_UNION:
    case CONSTRAINT_INTERSECTION:
    case CONSTRAINT_PARENTHESISED: {
        constraint_node* members = nonnegative_chain(e->operand[0].element, e->kind == CONSTRAINT_INTERSECTION,
                                                     depth + 1);
        if (members == nullptr) return nullptr;
        constraint_node* copy = copy_element(e, depth);
        copy->operand[0].element = members;
        return copy;
    }
    case CONSTRAINT_EXTENSIBLE: {
        constraint_node* root = nonnegative_chain(e->operand[0].element, false, depth + 1);
        constraint_node* additions = nonnegative_chain(e->operand[1].element, false, depth + 1);
        if (root == nullptr && additions == nullptr) return nullptr;
        constraint_node* copy = copy_element(e, depth);
        copy->operand[0].element = root;
        copy->operand[1].element = additions;
        return copy;
    }
    case CONSTRAINT_ALL_EXCEPT: {
        // ALL EXCEPT x from 0 upwards is 0..MAX EXCEPT x.
        constraint_node* range = new_constraint(CONSTRAINT_VALUE_RANGE);
        range->operand[0].endpoint = new_range_endpoint(ENDPOINT_VALUE, 0, zero_value());
        range->operand[1].endpoint = new_range_endpoint(ENDPOINT_UNBOUNDED, 0, nullptr);
        constraint_node* excluded = new_constraint(CONSTRAINT_EXCEPT);
        excluded->operand[0].element = copy_chain(e->operand[0].element, depth + 1);
        range->next = excluded;
        constraint_node* group = new_constraint(CONSTRAINT_PARENTHESISED);
        group->operand[0].element = range;
        return group;
    }
    default:
        // Elements whose values are not known here are kept as they are.
        return copy_element(e, depth);
    }
}

// A chain cut element by element; an EXCEPT element stays with the element before it
// and goes with it. In an intersection a member with nothing left leaves nothing.
constraint_node* nonnegative_chain(constraint_node* chain, bool intersection, int32_t depth) {
    if (depth > ELEMENT_DEPTH_LIMIT) return copy_chain(chain, depth);
    constraint_node* head = nullptr;
    constraint_node** tail = &head;
    bool previous_kept = false;
    for (constraint_node* e = chain; e != nullptr; e = e->next) {
        constraint_node* part = nullptr;
        if (e->kind == CONSTRAINT_EXCEPT) {
            if (previous_kept) part = copy_element(e, depth);
        } else {
            part = nonnegative_element(e, depth);
            previous_kept = part != nullptr;
            if (part == nullptr && intersection) return nullptr;
        }
        if (part == nullptr) continue;
        *tail = part;
        while (*tail != nullptr)
            tail = &(*tail)->next;
    }
    return head;
}

// Marks the ranges of one list that have a MIN or MAX end (the shared marker is left).
void mark_list(range_cell* list) {
    if (range_is_marker(list)) return;
    for (range_cell* cell = list; cell != nullptr; cell = cell->next)
        if ((cell->flags & RANGE_IS_RANGE) != 0 && (cell->flags & (RANGE_LOWER_MIN | RANGE_UPPER_MAX)) != 0)
            cell->flags |= RANGE_ENDS_FIXED;
}

} // namespace

constraint_node* constraint_search(constraint_node* elements, int32_t kind, uint32_t mode) {
    return search(elements, kind, mode, 0);
}

constraint_node* constraint_find(constraint_node* elements, int32_t kind) {
    return search(elements, kind, 0, 0);
}

constraint_node* find_contained_subtype(constraint_node* elements) {
    return search(elements, CONSTRAINT_CONTAINED_SUBTYPE, SEARCH_WITH_COMPONENTS, 0);
}

constraint_node* find_single_value(constraint_node* elements) {
    return search(elements, CONSTRAINT_SINGLE_VALUE, SEARCH_NOT_IN_SIZE, 0);
}

constraint_node* find_user_constraint(constraint_node* element) {
    return user_constraint(element, 0);
}

constraint_node* nonnegative_constraint_part(constraint_node* element) {
    return element != nullptr ? nonnegative_chain(element, false, 0) : nullptr;
}

constraint_node* copy_constraint_tree(constraint_node* element) {
    return copy_chain(element, 0);
}

void mark_derived_unbounded_ends(type_info* info) {
    if (info == nullptr) return;
    mark_list(info->root_values);
    mark_list(info->full_values);
    mark_list(info->root_sizes);
    mark_list(info->full_sizes);
}
