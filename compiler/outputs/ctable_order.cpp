// Model preparations of the control-table builder: relative AtNotation level counts and
// the canonical tag order of CHOICE alternatives and SET components. The PER-like rules
// (and CXER) number CHOICE alternatives by tag order, and the canonical rules encode SET
// components in tag order; the field table lists the fields in the order these steps
// leave in the model.
#include "compiler/outputs/ctable_order.h"

#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"

namespace {

structure_info* structure_of(gen_type* type) {
    if (type == nullptr) return nullptr;
    switch (type->kind) {
    case GK_SET: case GK_SEQUENCE: case GK_CHOICE:
        return static_cast<structure_info*>(type->detail);
    default:
        return nullptr;
    }
}

bool list_kind(int32_t kind) {
    switch (kind) {
    case 14: case 15: case 16: case 17: case 18: case 19: case 47: case 48: case 76: case 77:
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
                if ((at->kind == AT_NOTATION_RELATIVE && at->level > 0) || at->kind == AT_NOTATION_RELATIVE_COUNTED) {
                    at->counted_levels = levels;
                    at->kind = AT_NOTATION_RELATIVE_COUNTED;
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

// The walk of step 7: a type at the end of a nesting path with `levels` enclosing SET,
// SEQUENCE and CHOICE types. The visit mark keeps a recursive type from being entered
// again while it is on the path; the walk keeps its own stack.
void count_levels_from(gen_type* root) {
    struct frame {
        gen_type* type;
        int32_t levels;
        bool leaving;
    };
    std::vector<frame> pending{{root, 0, false}};
    while (!pending.empty()) {
        frame f = pending.back();
        pending.pop_back();
        if (f.leaving) {
            f.type->visit = 0;
            continue;
        }
        if (f.type == nullptr || f.type->visit != 0) continue;
        if (f.type->info != nullptr) count_in_constraints(f.type->info->constraints, f.levels);
        f.type->visit = 1;
        pending.push_back({f.type, f.levels, true});
        if (structure_info* structure = structure_of(f.type)) {
            for (int32_t i = structure->field_count - 1; structure->fields != nullptr && i >= 0; --i)
                pending.push_back({structure->fields[i].type, f.levels + 1, false});
        } else if (list_kind(f.type->kind)) {
            pending.push_back({static_cast<gen_type*>(f.type->detail), f.levels, false});
        }
    }
}

// Whether some field of the structure has the number and a representation.
bool has_field_numbered(const structure_info* structure, int32_t number) {
    for (int32_t i = 0; i < structure->field_count; ++i)
        if (structure->fields[i].number == number && structure->fields[i].offset != -1) return true;
    return false;
}

void order_kind(codegen_model* model, slot_vector* types, int32_t kind) {
    (void)model;
    for (int32_t i = 0; types != nullptr && i < types->count; ++i) {
        gen_type* type = static_cast<gen_type*>(types->slots[i]);
        if (type != nullptr && type->kind == kind) order_fields_canonically(type);
    }
}

} // namespace

void count_relative_reference_levels(codegen_model* model) {
    if (model == nullptr || model->types == nullptr) return;
    for (int32_t i = 0; i < model->types->count; ++i)
        count_levels_from(static_cast<gen_type*>(model->types->slots[i]));
}

// The canonical order: the fields follow the type's tag-order list; under -per, -uper and
// -cxer the extension additions follow the sorted root (control_field_order does the
// sorting); fields that no tag names keep their relative order after those, and removed
// fields go to the end.
bool order_fields_canonically(gen_type* type) {
    structure_info* structure = structure_of(type);
    if (structure == nullptr || structure->fields == nullptr || structure->field_count <= 1) return false;
    tag_order_list* order = type->tag_order;
    if (order == nullptr || order->entries == nullptr || (order->count_word & TAG_ORDER_SORTED) != 0) return false;
    if ((structure->flags & STRUCTURE_REORDERED) != 0) return false;
    uint32_t entries = order->count_word & 0xFFFFFFu;
    if (entries == 0) return false;
    for (uint32_t e = 0; e < entries; ++e)
        if (order->entries[e].tag != 0 && !has_field_numbered(structure, order->entries[e].component))
            report_error(ERROR_FATAL, 0, type->line, "%s", msg::C0336S);

    int32_t count = structure->field_count;
    gen_field* sorted = control_field_order(type);
    std::vector<gen_field> result;
    std::vector<bool> taken(size_t(count), false);
    auto take = [&](const gen_field& field) {
        for (int32_t i = 0; i < count; ++i)
            if (!taken[size_t(i)] && structure->fields[i].number == field.number && structure->fields[i].offset != -1) {
                taken[size_t(i)] = true;
                result.push_back(structure->fields[i]);
                return;
            }
    };
    for (int32_t i = 0; sorted != nullptr && i < count; ++i)
        take(sorted[i]);
    if (sorted != nullptr) freemem(sorted);
    for (int32_t i = 0; i < count; ++i)
        if (!taken[size_t(i)] && structure->fields[i].offset != -1) {
            taken[size_t(i)] = true;
            result.push_back(structure->fields[i]);
        }
    for (int32_t i = 0; i < count; ++i)
        if (!taken[size_t(i)]) result.push_back(structure->fields[i]);

    bool moved = false;
    for (int32_t i = 0; i < count; ++i)
        if (result[size_t(i)].number != structure->fields[i].number) moved = true;
    order->count_word |= TAG_ORDER_SORTED;
    if (!moved) return false;
    for (int32_t i = 0; i < count; ++i)
        structure->fields[i] = result[size_t(i)];
    structure->flags |= STRUCTURE_REORDERED;
    if (type->kind == GK_SET) type->ext_count = 0;
    return true;
}

void order_choice_alternatives(codegen_model* model) {
    if (model == nullptr) return;
    order_kind(model, model->types, GK_CHOICE);
    if (model->alt_types != nullptr && model->alt_types != model->types) order_kind(model, model->alt_types, GK_CHOICE);
}

void order_set_components(codegen_model* model) {
    if (model == nullptr) return;
    order_kind(model, model->types, GK_SET);
}
