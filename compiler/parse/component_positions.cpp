// Matching components by position between two versions of one type.
#include "compiler/parse/component_positions.h"

#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"

component_record* resolved_components(type_node* type) {
    type_node* resolved = resolve_type(type);
    if (resolved == nullptr) return nullptr;
    switch (resolved->form) {
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CHOICE:
    case FORM_CLASS:
        return resolved->payload[0].component;
    default:
        return nullptr;
    }
}

component_record* component_at_same_position(component_record* component, type_node* from, type_node* to) {
    int position = 0;
    component_record* c = resolved_components(from);
    while (c != nullptr && c != component) {
        c = c->next;
        ++position;
    }
    if (c == nullptr) return component;
    for (component_record* found = resolved_components(to); found != nullptr; found = found->next, --position)
        if (position == 0) return found;
    return component;
}
