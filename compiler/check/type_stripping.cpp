// The wrapper nodes of a type taken away (references, tags, constraint and directive
// wrappers, encoding prefixes, selections), the deep search of a component by name, and
// the canonical (tag order) position of a component of a SET or CHOICE.
//
// The walks follow links that definitions may close into a circle; each is bounded by a
// step count and answers none for a chain that does not end.
#include <cstring>
#include <vector>

#include "compiler/ast/name_table.h"
#include "compiler/ast/tag_list.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/check/type_targets.h"

namespace {

// More links than this in one chain mean a chain that comes back on itself.
constexpr int32_t CHAIN_LIMIT = 100000;

// The deepest nesting of component types that find_component_deep enters.
constexpr int32_t COMPONENT_DEPTH_LIMIT = 1024;

// Follows tags and encoding prefixes, and by the flags references, selections and
// constrained types; none for a chain that does not end.
type_node* strip(type_node* type, bool references, bool selections, bool constraints) {
    for (int32_t steps = 0; type != nullptr; ++steps) {
        if (steps > CHAIN_LIMIT) return nullptr;
        switch (type->form) {
        case FORM_REFERENCE:
            if (!references || type->payload[1].type == nullptr) return type;
            type = type->payload[1].type;
            break;
        case FORM_TAGGED:
            type = type->payload[1].type;
            break;
        case FORM_CONSTRAINED:
            if (!constraints) return type;
            type = type->payload[1].type;
            break;
        case FORM_ENCODING_PREFIXED:
            type = type->payload[4].type;
            break;
        case FORM_SELECTION: {
            if (!selections) return type;
            type_node* base = strip(type->payload[1].type, true, true, false);
            if (base == nullptr ||
                (base->form != FORM_CHOICE && base->form != FORM_SEQUENCE && base->form != FORM_SET))
                return type;
            component_record* c = find_component(type->payload[0].name, base->payload[0].component);
            if (c == nullptr || c->type == nullptr) return type;
            type = c->type;
            break;
        }
        default:
            return type;
        }
    }
    return nullptr;
}

// SEQUENCE, SET, CHOICE and CLASS.
bool is_structure(const type_node* type) {
    return type != nullptr && (type->form == FORM_SEQUENCE || type->form == FORM_SET || type->form == FORM_CHOICE ||
                               type->form == FORM_CLASS);
}

component_record* find_deep(const char* name, type_node* type, std::vector<const type_node*>& entered,
                            int32_t depth) {
    type_node* base = type_strip_all(type);
    if (!is_structure(base) || depth > COMPONENT_DEPTH_LIMIT) return nullptr;
    for (const type_node* t : entered)
        if (t == base) return nullptr;
    entered.push_back(base);
    for (component_record* c = base->payload[0].component; c != nullptr; c = c->next)
        if (c->name != nullptr && std::strcmp(atom_text(c->name), name) == 0) return c;
    for (component_record* c = base->payload[0].component; c != nullptr; c = c->next)
        if (component_record* found = find_deep(name, c->type, entered, depth + 1)) return found;
    return nullptr;
}

// The first tag word of a type, 0 when its tag list is not known or empty.
uint16_t first_tag(const type_node* type) {
    const short_array* tags = type != nullptr ? type->tags : nullptr;
    if (short_array_count(tags) == 0 || tags->slots == nullptr) return 0;
    return tags->slots[0];
}

// The CHOICE that the type denotes when no tag stands on the way to it, or none.
type_node* untagged_choice(type_node* type) {
    type_node* reached = strip(type, true, false, true);
    if (reached == nullptr || reached->form != FORM_CHOICE) return nullptr;
    // A tag on the way makes the CHOICE a tagged type.
    for (int32_t steps = 0; type != nullptr && type != reached && steps < CHAIN_LIMIT; ++steps) {
        if (type->form == FORM_TAGGED) return nullptr;
        type = type->form == FORM_ENCODING_PREFIXED ? type->payload[4].type : type->payload[1].type;
    }
    return reached;
}

// untagged_choice_holds_component, entering each CHOICE once.
bool choice_holds(type_node* choice, uint16_t tag, std::vector<const type_node*>& entered) {
    for (const type_node* t : entered)
        if (t == choice) return false;
    entered.push_back(choice);
    for (component_record* c = choice->payload[0].component; c != nullptr; c = c->next) {
        if ((c->flags & COMPONENT_EXTENSION_ADDITION) != 0 && first_tag(c->type) == tag) return true;
        if (type_node* nested = untagged_choice(c->type))
            if (choice_holds(nested, tag, entered)) return true;
    }
    return false;
}

// Whether an entry of the tag order is left out of the root numbering: its owner is an
// untagged CHOICE that holds an extension addition with the entry's tag.
bool skipped_in_root(const tag_order_entry& entry) {
    return entry.owner != nullptr && entry.owner->form == FORM_CHOICE &&
           untagged_choice_holds_component(entry.owner, entry.tag);
}

} // namespace

type_node* type_strip_all(type_node* type) {
    return strip(type, true, false, true);
}

type_node* type_strip_wrappers(type_node* type) {
    return strip(type, false, false, true);
}

type_node* type_strip_refs_and_selections(type_node* type) {
    return strip(type, true, true, false);
}

component_record* find_component_deep(const char* name, type_node* type) {
    if (name == nullptr) return nullptr;
    std::vector<const type_node*> entered;
    return find_deep(name, type, entered, 0);
}

bool untagged_choice_holds_component(type_node* choice, uint16_t tag) {
    if (choice == nullptr || choice->form != FORM_CHOICE) return false;
    std::vector<const type_node*> entered;
    return choice_holds(choice, tag, entered);
}

int32_t canonical_position_of(const canonical_position_source& source, int32_t n) {
    std::vector<int32_t> numbered; // component numbers in canonical order
    auto note = [&numbered](int32_t component) {
        for (int32_t c : numbered)
            if (c == component) return;
        numbered.push_back(component);
    };
    for (size_t i = 0; i < source.count; ++i) {
        const tag_order_entry& entry = source.entries[i];
        if (entry.tag == 0 || source.is_extension_addition(source.context, entry.component)) continue;
        if (skipped_in_root(entry)) continue;
        note(entry.component);
    }
    for (size_t i = 0; i < source.count; ++i) {
        const tag_order_entry& entry = source.entries[i];
        if (entry.tag == 0 || !source.is_extension_addition(source.context, entry.component)) continue;
        note(entry.component);
    }
    for (size_t i = 0; i < numbered.size(); ++i)
        if (numbered[i] == n) return int32_t(i) + 1;
    return n;
}
