// Clearing the marks that the semantic checks leave on the syntax tree, so that each
// later pass finds every node idle. The walks keep their own work lists instead of
// recursing, so a deep or long tree cannot exhaust the stack.
#include "compiler/check/check_marks.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/global_check.h"
#include "compiler/check/tree_lookups.h"

namespace {

// The work of one clear_check_marks: types still to clear, and the constraint elements
// whose operands are still to follow.
struct clearing_work {
    std::vector<type_node*> types;
    std::vector<constraint_node*> elements;
    std::vector<value_node*> objects;
};

void push_components(clearing_work& work, component_record* list) {
    for (component_record* c = list; c != nullptr; c = c->next)
        work.types.push_back(c->type);
}

// The operands of a constraint element: types, nested elements and the objects of table
// constraints.
void follow_element(clearing_work& work, constraint_node* element) {
    switch (element->kind) {
    case CONSTRAINT_CONTAINED_SUBTYPE:
    case CONSTRAINT_TYPE:
        work.types.push_back(element->operand[0].type);
        break;
    case CONSTRAINT_SIZE:
    case CONSTRAINT_FROM:
    case CONSTRAINT_WITH_COMPONENT:
    case CONSTRAINT_ALL_EXCEPT:
    case CONSTRAINT_UNION:
    case CONSTRAINT_INTERSECTION:
    case CONSTRAINT_EXCEPT:
    case CONSTRAINT_PARENTHESISED:
    case CONSTRAINT_COMPONENT_RELATION:
        for (constraint_node* e = element->operand[0].element; e != nullptr; e = e->next)
            work.elements.push_back(e);
        break;
    case CONSTRAINT_TABLE:
        for (constraint_node* e = element->operand[0].element; e != nullptr; e = e->next) {
            if (e->kind == CONSTRAINT_SINGLE_VALUE && e->operand[0].value != nullptr)
                work.objects.push_back(e->operand[0].value);
            else
                work.elements.push_back(e);
        }
        break;
    case CONSTRAINT_WITH_COMPONENTS:
        for (named_constraint* entry = element->operand[0].named; entry != nullptr; entry = entry->next)
            for (constraint_node* e = entry->constraint; e != nullptr; e = e->next)
                work.elements.push_back(e);
        break;
    case CONSTRAINT_EXTENSIBLE:
        for (int i = 0; i < 2; ++i)
            for (constraint_node* e = element->operand[i].element; e != nullptr; e = e->next)
                work.elements.push_back(e);
        break;
    case CONSTRAINT_USER_DEFINED:
        if (compat_flag_on(compat::nouserconstraintpdus)) break;
        for (user_constraint_parameter* p = element->operand[2].parameters; p != nullptr; p = p->next) {
            work.types.push_back(p->governor);
            if (p->governor == nullptr || p->flag) work.types.push_back(static_cast<type_node*>(p->item));
        }
        break;
    case CONSTRAINT_EXCEPTION:
        work.types.push_back(element->operand[0].type);
        break;
    case CONSTRAINT_CONTENTS:
        work.types.push_back(element->operand[0].type);
        break;
    default:
        break;
    }
}

// Clears one type whose mark is set and queues what follows it.
void clear_one(clearing_work& work, type_node* type) {
    type->visit = 0;
    switch (type->form) {
    case FORM_REFERENCE:
    case FORM_SELECTION:
    case FORM_TAGGED:
        work.types.push_back(type->payload[1].type);
        break;
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
    case FORM_OPEN_TYPE:
    case FORM_PARAMETERIZED:
    case FORM_DUMMY_REFERENCE:
        work.types.push_back(type->payload[0].type);
        break;
    case FORM_SEQUENCE:
    case FORM_SET:
        push_components(work, type->payload[3].component != nullptr ? type->payload[3].component
                                                                    : type->payload[0].component);
        break;
    case FORM_CHOICE:
    case FORM_CLASS:
        push_components(work, type->payload[0].component);
        break;
    case FORM_CONSTRAINED:
    case FORM_VALUE_SET:
        work.types.push_back(type->payload[1].type);
        for (constraint_node* e = type->payload[0].constraint; e != nullptr; e = e->next)
            work.elements.push_back(e);
        break;
    case FORM_CLASS_FIELD_TYPE:
    case FORM_INSTANCE_OF:
        work.types.push_back(type->payload[0].type);
        work.types.push_back(type->payload[1].type);
        break;
    case FORM_TYPE_FROM_OBJECT:
        work.types.push_back(type->payload[3].type);
        work.objects.push_back(type->payload[0].value);
        break;
    case FORM_ENCODING_PREFIXED:
        work.types.push_back(type->payload[4].type);
        break;
    default:
        break;
    }
}

bool is_information_object(value_node* value) {
    if (value == nullptr || value->type == nullptr) return false;
    type_node* resolved = resolve_type(value->type);
    return resolved != nullptr && resolved->form == FORM_CLASS;
}

// Clears everything queued: types, constraint operands and objects.
void run(clearing_work& work) {
    while (!work.types.empty() || !work.elements.empty() || !work.objects.empty()) {
        if (!work.types.empty()) {
            type_node* type = work.types.back();
            work.types.pop_back();
            if (type != nullptr && type->visit != 0) clear_one(work, type);
        } else if (!work.elements.empty()) {
            constraint_node* element = work.elements.back();
            work.elements.pop_back();
            follow_element(work, element);
        } else {
            value_node* value = work.objects.back();
            work.objects.pop_back();
            if (!is_information_object(value) || value->visit == 0) continue;
            value->visit = 0;
            global_check.objects_visited = true;
            value_node* defining = resolve_defining_value(value);
            if (defining == nullptr) continue;
            for (named_value* setting = defining->payload[0].components; setting != nullptr;
                 setting = setting->next) {
                value_node* item = setting->value;
                if (item == nullptr) continue;
                if (setting->component != nullptr && setting->component->kind == FIELD_TYPE) {
                    work.types.push_back(item->payload[0].type);
                } else if (is_information_object(item)) {
                    work.objects.push_back(item);
                } else {
                    work.types.push_back(item->type);
                }
            }
        }
    }
}

// The work lists of the clearings, kept from one clearing to the next so that their room
// stays (the per-module check clears every assignment in turn); a clearing that would
// start while another one runs takes lists of its own.
clearing_work kept_work;
bool kept_work_in_use = false;

// The work lists of one clearing for as long as it lives, left empty.
class clearing_lists {
public:
    clearing_lists() : owns_kept_(!kept_work_in_use) {
        if (owns_kept_) kept_work_in_use = true;
    }
    ~clearing_lists() {
        clearing_work& work = get();
        work.types.clear();
        work.elements.clear();
        work.objects.clear();
        if (owns_kept_) kept_work_in_use = false;
    }
    clearing_lists(const clearing_lists&) = delete;
    clearing_lists& operator=(const clearing_lists&) = delete;
    clearing_work& get() { return owns_kept_ ? kept_work : own_; }

private:
    bool owns_kept_;
    clearing_work own_;
};

} // namespace

void clear_check_marks(type_node* type) {
    clearing_lists lists;
    clearing_work& work = lists.get();
    work.types.push_back(type);
    run(work);
}

void clear_object_marks(value_node* value) {
    clearing_lists lists;
    clearing_work& work = lists.get();
    work.objects.push_back(value);
    run(work);
}

// The nodes that follow a node along the links of the clearing walk, appended to
// `pending`.
void push_clearing_links(const type_node* t, std::vector<type_node*>& pending) {
    switch (t->form) {
    case FORM_CONSTRAINED:
        // The contained types of contents constraints are walked by the recursion check.
        for (constraint_node* e = t->payload[0].constraint; e != nullptr; e = e->next)
            if (e->kind == CONSTRAINT_CONTENTS) pending.push_back(e->operand[0].type);
        pending.push_back(t->payload[1].type);
        break;
    case FORM_REFERENCE:
    case FORM_SELECTION:
    case FORM_TAGGED:
    case FORM_VALUE_SET:        // the governor (a class for an object set)
    case FORM_INSTANCE_OF:      // the associated SEQUENCE
    case FORM_CLASS_FIELD_TYPE: // the field's type
        pending.push_back(t->payload[1].type);
        break;
    case FORM_TYPE_FROM_OBJECT:
        pending.push_back(t->payload[3].type);
        break;
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
    case FORM_OPEN_TYPE:
    case FORM_PARAMETERIZED:
    case FORM_DUMMY_REFERENCE:
        pending.push_back(t->payload[0].type);
        break;
    case FORM_SEQUENCE:
    case FORM_SET:
        for (component_record* c = t->payload[3].component; c != nullptr; c = c->next)
            pending.push_back(c->type);
        [[fallthrough]];
    case FORM_CHOICE:
    case FORM_CLASS:
        for (component_record* c = t->payload[0].component; c != nullptr; c = c->next)
            pending.push_back(c->type);
        break;
    case FORM_ENCODING_PREFIXED:
        pending.push_back(t->payload[4].type);
        break;
    default:
        break;
    }
}

namespace {

// VISIT_CLEARING marks a node that the clearing walk under way has met. No other walk
// stores that mark, and each clearing puts every node it met back to 0 before it
// returns, so a node that holds it was met by the walk under way: the byte serves as the
// walk's memory of the nodes met, with no table beside it.

std::vector<type_node*> single_clearing;

// The walk of walk_clearing_links, with the test of `enter` made at compile time.
template <class Enter>
bool walk_in_found_order(std::vector<type_node*>& queue, Enter enter) {
    size_t kept = 0;
    for (size_t i = 0; i < queue.size(); ++i) {
        if (i + CLEARING_FETCH_AHEAD < queue.size()) fetch_for_clearing(queue[i + CLEARING_FETCH_AHEAD]);
        type_node* t = queue[i];
        if (t == nullptr || t->visit == VISIT_CLEARING) continue;
        if (!enter(t)) {
            queue.resize(kept);
            return false;
        }
        t->visit = VISIT_CLEARING;
        queue[kept++] = t; // kept <= i: the entries still to take lie beyond
        push_clearing_links(t, queue);
    }
    queue.resize(kept);
    return true;
}

} // namespace

bool walk_clearing_links(std::vector<type_node*>& queue, bool (*enter)(const type_node*)) {
    if (enter == nullptr) return walk_in_found_order(queue, [](const type_node*) { return true; });
    return walk_in_found_order(queue, enter);
}

void clear_visit_bytes(const std::vector<type_node*>& nodes) {
    for (type_node* t : nodes)
        t->visit = VISIT_IDLE;
}

void clear_visit_marks(type_node* type) {
    visit_clearing_batch batch(single_clearing);
    batch.add(type);
}

visit_clearing_batch::visit_clearing_batch() : met_(own_) {}

visit_clearing_batch::visit_clearing_batch(std::vector<type_node*>& storage) : met_(storage) {
    met_.clear();
}

visit_clearing_batch::~visit_clearing_batch() {
    // The trees added wait in the list: the walk gives every node of them the clearing
    // mark (a node that several trees share once) and leaves the list holding the nodes met.
    walk_clearing_links(met_, nullptr);
    clear_visit_bytes(met_);
    met_.clear();
}

void visit_clearing_batch::add(type_node* type) {
    met_.push_back(type);
}
