// Model preparations of the control-table builder: relative AtNotation level counts and
// the canonical tag order of CHOICE alternatives and SET components. The PER-like rules
// (and CXER) number CHOICE alternatives by tag order, and the canonical rules encode SET
// components in tag order; the field table lists the fields in the order these steps
// leave in the model.
#include "compiler/outputs/ctable_order.h"

#include <algorithm>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/codegen/tag_distinctness.h"

namespace {

// The structure info of a SET, SEQUENCE or CHOICE, or none.
structure_info* structure_of(gen_type* type) {
    if (type == nullptr) return nullptr;
    switch (type->kind) {
    case GK_SET: case GK_SEQUENCE: case GK_CHOICE:
        return static_cast<structure_info*>(type->detail);
    default:
        return nullptr;
    }
}

// Whether the kind is a SET OF or SEQUENCE OF representation.
bool list_kind(int32_t kind) {
    switch (kind) {
    case GK_SET_OF_ARRAY:
    case GK_SET_OF_LINKED:
    case GK_SET_OF_UNBOUNDED:
    case GK_SEQUENCE_OF_ARRAY:
    case GK_SEQUENCE_OF_LINKED:
    case GK_SEQUENCE_OF_UNBOUNDED:
    case GK_SET_OF_DLINKED:
    case GK_SEQUENCE_OF_DLINKED:
    case GK_SET_OF_DLINKED_PLUS:
    case GK_SEQUENCE_OF_DLINKED_PLUS:
        return true;
    default:
        return false;
    }
}

// Stores the level count in every relative reference with a level count of the component
// relation constraints in the list (and the lists nested in it).
void count_in_constraints(constraint_node* first, int32_t levels) {
    std::vector<constraint_node*> pending;
    for (constraint_node* e = first; e != nullptr; e = e->next)
        pending.push_back(e);
    while (!pending.empty()) {
        constraint_node* element = pending.back();
        pending.pop_back();
        switch (element->kind) {
        case CONSTRAINT_COMPONENT_RELATION:
            for (at_notation* at = element->operand[1].at_list; at != nullptr; at = at->next)
                if (at->kind == AT_NOTATION_RELATIVE && at->level > 0) {
                    at->counted_levels = levels;
                    at->kind = AT_NOTATION_RELATIVE_COUNTED;
                } else if (at->kind == AT_NOTATION_RELATIVE_COUNTED && levels > at->counted_levels) {
                    at->counted_levels = levels;
                }
            break;
        case CONSTRAINT_PARENTHESISED:
        case CONSTRAINT_INTERSECTION:
        case CONSTRAINT_UNION:
            for (constraint_node* e = element->operand[0].element; e != nullptr; e = e->next)
                pending.push_back(e);
            break;
        case CONSTRAINT_EXTENSIBLE:
            for (int i = 0; i < 2; ++i)
                for (constraint_node* e = element->operand[i].element; e != nullptr; e = e->next)
                    pending.push_back(e);
            break;
        default:
            break;
        }
    }
}

// Whether a SET, SEQUENCE or CHOICE is a level of component relations: a component
// relation constraint reaches it.
bool relation_level(const gen_type* type) {
    return type->info != nullptr && (type->info->relation_word & TYPE_RELATION_MARK) != 0;
}

// The walk of step 7: a type at the end of a nesting path with `levels` enclosing
// relation levels. A type already on the path (a recursive type) is not entered again; the
// walk keeps its own stack and its own set of the types on the path, so the model's visit
// marks stay untouched. A type met again with the same level count is not walked again
// (its sub-tree gives the same counts), which keeps shared types from multiplying the walk.
void count_levels_from(gen_type* root, std::set<std::pair<const gen_type*, int32_t>>& walked) {
    struct frame {
        gen_type* type;
        int32_t levels;
        bool leaving;
    };
    std::unordered_set<const gen_type*> on_path;
    std::vector<frame> pending{{root, 0, false}};
    while (!pending.empty()) {
        frame f = pending.back();
        pending.pop_back();
        if (f.leaving) {
            on_path.erase(f.type);
            continue;
        }
        if (f.type == nullptr || on_path.count(f.type) != 0) continue;
        if (!walked.insert({f.type, f.levels}).second) continue;
        if (f.type->info != nullptr) count_in_constraints(f.type->info->constraints, f.levels);
        on_path.insert(f.type);
        pending.push_back({f.type, f.levels, true});
        if (structure_info* structure = structure_of(f.type)) {
            int32_t inner = f.levels + (relation_level(f.type) ? 1 : 0);
            for (int32_t i = structure->field_count - 1; structure->fields != nullptr && i >= 0; --i)
                pending.push_back({structure->fields[i].type, inner, false});
        } else if (list_kind(f.type->kind)) {
            pending.push_back({static_cast<gen_type*>(f.type->detail), f.levels, false});
        }
    }
}

// Puts the fields of every type of the kind in the list into canonical order.
void order_kind(slot_vector* types, int32_t kind) {
    for (int32_t i = 0; types != nullptr && i < types->count; ++i) {
        gen_type* type = static_cast<gen_type*>(types->slots[i]);
        if (type != nullptr && type->kind == kind) order_fields_canonically(type);
    }
}

} // namespace

// The walk starts at the PDUs, the outermost types of the values the run-time handles; a
// type that several paths reach keeps the deepest count.
void count_relative_reference_levels(codegen_model* model) {
    if (model == nullptr || model->pdus == nullptr) return;
    std::set<std::pair<const gen_type*, int32_t>> walked;
    for (int32_t i = 0; i < model->pdus->count; ++i)
        count_levels_from(static_cast<gen_type*>(model->pdus->slots[i]), walked);
}

// The canonical order (X.680 8.6): a component's place is decided by the smallest tag that
// can start its encoding (its own tag, or for an untagged CHOICE the smallest tag of its
// alternatives), universal before application before context-specific before private,
// each by number; the 16-bit tag codes of the type's component tag set compare in that
// order. Under -per, -uper and -cxer the extension additions are taken out of the tag
// order: a SET keeps them in their relative order after the root, a CHOICE sorts them
// after the sorted root; otherwise root and additions are sorted together. A component
// without a tag (an open type, the unknown-extension placeholder of -relaySafe) keeps its
// relative place after the tagged ones of its group; removed components go to the end. A
// tag of the set that names no component is an inconsistent model: C0336S.
bool order_fields_canonically(gen_type* type) {
    structure_info* structure = structure_of(type);
    if (structure == nullptr || structure->fields == nullptr || structure->field_count <= 1) return false;
    if ((structure->flags & STRUCTURE_REORDERED) != 0) return false;
    bool per_like = flag_on(flag::per) || flag_on(flag::uper) || flag_on(flag::cxer);
    int32_t count = structure->field_count;

    struct placed {
        int group;    // 0 root (or all), 1 extension additions, 2 removed
        int untagged; // 1 when no tag decides the place
        uint32_t key; // the smallest tag code
        int32_t index;
    };
    std::vector<placed> order;
    for (int32_t i = 0; i < count; ++i) {
        const gen_field& field = structure->fields[i];
        placed p{0, 1, 0, i};
        if (field.offset == -1) p.group = 2;
        else if (per_like && (field.flags & GEN_FIELD_EXTENSION) != 0) p.group = 1;
        order.push_back(p);
    }
    // The component tag set of the SET or CHOICE: each entry is a tag that can start the
    // encoding of the component at its 1-based position.
    compute_tag_set(type);
    const tag_set* tags = tag_set_of(type);
    if (tags != nullptr && tags != empty_tag_set() && tags != error_tag_set()) {
        for (uint32_t e = 0; e < tag_set_count(tags); ++e) {
            const tag_set_entry& entry = tags->entries[e];
            if (entry.tag == 0) continue; // stands for unknown extensions
            uint32_t position = tag_entry_position(entry);
            if (position < 1 || position > uint32_t(count) || structure->fields[position - 1].offset == -1)
                report_error(ERROR_FATAL, 0, type->line, "%s", msg::C0336S);
            placed& p = order[position - 1];
            if (p.untagged != 0 || entry.tag < p.key) p.key = entry.tag;
            p.untagged = 0;
        }
    }
    // A SET keeps its extension additions (under the PER-like rules) in declaration order.
    for (placed& p : order)
        if (p.group == 1 && type->kind == GK_SET) p.untagged = 0, p.key = 0;
    std::stable_sort(order.begin(), order.end(), [](const placed& a, const placed& b) {
        if (a.group != b.group) return a.group < b.group;
        if (a.untagged != b.untagged) return a.untagged < b.untagged;
        return a.key < b.key;
    });
    bool moved = false;
    for (int32_t i = 0; i < count; ++i)
        if (order[size_t(i)].index != i) moved = true;
    if (!moved) return false;
    std::vector<gen_field> fields(structure->fields, structure->fields + count);
    for (int32_t i = 0; i < count; ++i)
        structure->fields[i] = fields[size_t(order[size_t(i)].index)];
    structure->flags |= STRUCTURE_REORDERED;
    if (type->kind == GK_SET) type->ext_count = 0;
    return true;
}

// See ctable_order.h.
void order_choice_alternatives(codegen_model* model) {
    if (model == nullptr) return;
    order_kind(model->types, GK_CHOICE);
    if (model->alt_types != nullptr && model->alt_types != model->types) order_kind(model->alt_types, GK_CHOICE);
}

// See ctable_order.h.
void order_set_components(codegen_model* model) {
    if (model == nullptr) return;
    order_kind(model->types, GK_SET);
}
