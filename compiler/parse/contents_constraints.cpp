// The contents constraints in force while a value is read. Each entry of the stack is a
// frame: the constraint elements that apply to the value being read at that level (a
// contents constraint, or a WITH COMPONENT(S) element that holds one for a component
// further in). A frame is built from the one below it when a component value is begun,
// so that popping it puts the outer state back exactly.
#include "compiler/parse/contents_constraints.h"

#include "compiler/ast/constraint_node.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/value_parser.h"

namespace {

// One element in force.
struct contents_entry {
    constraint_node* element;
    contents_entry* next;
};

struct contents_frame {
    contents_entry* entries;
    contents_frame* below;
};

contents_frame* top = nullptr;
uint32_t depth = 0;

// Deepest element tree searched; deeper trees answer none.
constexpr int SEARCH_DEPTH_LIMIT = 256;

constraint_node* find_in(constraint_node* elements, const name_atom* component, int level);

// The contents constraint inside one element, for the value itself (no holder).
constraint_node* find_in_element(constraint_node* e, const name_atom* component, int level) {
    switch (e->kind) {
    case CONSTRAINT_CONTENTS:
        return e;
    case CONSTRAINT_ALL_EXCEPT:
    case CONSTRAINT_UNION:
    case CONSTRAINT_INTERSECTION:
    case CONSTRAINT_EXCEPT:
    case CONSTRAINT_PARENTHESISED:
        return find_in(e->operand[0].element, component, level + 1);
    case CONSTRAINT_EXTENSIBLE:
        if (constraint_node* found = find_in(e->operand[0].element, component, level + 1)) return found;
        return find_in(e->operand[1].element, component, level + 1);
    case CONSTRAINT_WITH_COMPONENT:
        return find_in(e->operand[0].element, nullptr, level + 1) != nullptr ? e : nullptr;
    case CONSTRAINT_WITH_COMPONENTS:
        for (named_constraint* entry = e->operand[0].named; entry != nullptr; entry = entry->next) {
            if (component != nullptr && entry->name != component) continue;
            if (find_in(entry->constraint, nullptr, level + 1) != nullptr) return e;
        }
        return nullptr;
    default:
        return nullptr;
    }
}

constraint_node* find_in(constraint_node* elements, const name_atom* component, int level) {
    if (level > SEARCH_DEPTH_LIMIT) return nullptr;
    for (constraint_node* e = elements; e != nullptr; e = e->next)
        if (constraint_node* found = find_in_element(e, component, level)) return found;
    return nullptr;
}

// What an element in force for a constructed value means for one of its components
// (none: list elements): the contents constraint that a holder gives the component, or
// none when the element does not reach it.
constraint_node* for_component(constraint_node* element, const name_atom* component) {
    if (element->kind == CONSTRAINT_WITH_COMPONENT) {
        if (component != nullptr) return nullptr;
        return find_contents_constraint(element->operand[0].element, nullptr);
    }
    if (element->kind == CONSTRAINT_WITH_COMPONENTS) {
        if (component == nullptr) return nullptr;
        for (named_constraint* entry = element->operand[0].named; entry != nullptr; entry = entry->next)
            if (entry->name == component)
                if (constraint_node* found = find_contents_constraint(entry->constraint, nullptr))
                    return found;
    }
    return nullptr;
}

void push_frame(contents_entry* entries) {
    if (depth >= CONTENTS_STACK_LIMIT)
        report_error(ERROR_FATAL, 0, current_token.line, msg::C0299S, int(CONTENTS_STACK_LIMIT));
    contents_frame* frame = new_record<contents_frame>();
    frame->entries = entries;
    frame->below = top;
    top = frame;
    ++depth;
}

contents_entry* add_entry(contents_entry* list, constraint_node* element) {
    contents_entry* entry = new_record<contents_entry>();
    entry->element = element;
    entry->next = list;
    return entry;
}

// The elements that the constructed type's own constraints give the component: for each
// constrained node met while resolving it, the holder found for the component.
contents_entry* own_entries(type_node* constructed, const name_atom* component, contents_entry* list) {
    type_node* type = constructed;
    for (int hops = 0; type != nullptr && hops < 10000; ++hops) {
        if (type->form == FORM_CONSTRAINED) {
            constraint_node* holder = find_contents_constraint(type->payload[0].constraint, component);
            if (holder != nullptr && holder->kind != CONSTRAINT_CONTENTS) {
                if (constraint_node* inner = for_component(holder, component)) list = add_entry(list, inner);
            }
        }
        if (type->form == FORM_REFERENCE || type->form == FORM_TAGGED || type->form == FORM_CONSTRAINED)
            type = type->payload[1].type;
        else
            break;
    }
    return list;
}

} // namespace

constraint_node* find_contents_constraint(constraint_node* elements, const name_atom* component) {
    return find_in(elements, component, 0);
}

constraint_node* contents_constraint_of(type_node* type) {
    if (type_node* constrained = resolve_to_constrained_type(type)) {
        constraint_node* found = find_contents_constraint(constrained->payload[0].constraint, nullptr);
        if (found != nullptr && found->kind == CONSTRAINT_CONTENTS) return found;
    }
    if (top == nullptr) return nullptr;
    for (contents_entry* entry = top->entries; entry != nullptr; entry = entry->next)
        if (entry->element->kind == CONSTRAINT_CONTENTS && entry->element->operand[0].type != nullptr)
            return entry->element;
    return nullptr;
}

bool push_contents_constraints(type_node* constructed, const name_atom* component) {
    if (depth >= CONTENTS_STACK_LIMIT)
        report_error(ERROR_FATAL, 0, current_token.line, msg::C0299S, int(CONTENTS_STACK_LIMIT));
    contents_entry* list = nullptr;
    if (top != nullptr)
        for (contents_entry* entry = top->entries; entry != nullptr; entry = entry->next)
            if (constraint_node* inner = for_component(entry->element, component))
                list = add_entry(list, inner);
    list = own_entries(constructed, component, list);
    if (list == nullptr && (top == nullptr || top->entries == nullptr)) return false;
    push_frame(list);
    return true;
}

void pop_contents_constraint() {
    if (top == nullptr) return;
    contents_frame* frame = top;
    top = frame->below;
    --depth;
    for (contents_entry* entry = frame->entries; entry != nullptr;) {
        contents_entry* next = entry->next;
        freemem(entry);
        entry = next;
    }
    freemem(frame);
}

contents_stack_aside::contents_stack_aside() : saved_top_(top), saved_depth_(depth) {
    top = nullptr;
    depth = 0;
}

contents_stack_aside::~contents_stack_aside() {
    while (top != nullptr)
        pop_contents_constraint();
    top = static_cast<contents_frame*>(saved_top_);
    depth = saved_depth_;
}

contents_constraint_current::contents_constraint_current(constraint_node* element)
    : pushed_(element != nullptr) {
    if (pushed_) push_frame(add_entry(nullptr, element));
}

contents_constraint_current::~contents_constraint_current() {
    if (pushed_) pop_contents_constraint();
}

uint32_t contents_stack_depth() {
    return depth;
}

void contents_stack_reset() {
    top = nullptr;
    depth = 0;
}
