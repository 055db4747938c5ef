// The per-compilation state of the codegen phase and its reset, the nested-kind scan
// that the E-XER analysis and the constraint algebra ask for, and the PDU mark of a type.
#include "compiler/codegen/codegen_state.h"

#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/check/generated_model.h"
#include "compiler/codegen/codegen_phase.h"
#include "compiler/codegen/generated_values.h"
#include "compiler/codegen/generation_marking.h"
#include "compiler/codegen/representation_builder.h"
#include "compiler/codegen/real_constraints.h"
#include "compiler/codegen/tag_distinctness.h"

codegen_phase_state codegen_state;

void real_constraints_reset(); // real_constraints.cpp

void codegen_reset() {
    representation_builder_reset();
    codegen_state = codegen_phase_state{};
    codegen_state.constraint_work_end = &codegen_state.constraint_work;
    generated_values_reset();
    tag_distinctness_reset();
    real_constraints_reset();
    generation_marking_reset();
}

namespace {

// The kinds a SET, SEQUENCE or CHOICE may hold without setting the nested-kind flag.
bool simple_component_kind(int32_t kind) {
    switch (kind) {
    case 0: case 1: case 2: case 5: case 6: case 7: case 8: case 20: case 24: case 25: case 28:
    case 29: case 30: case 55: case 58: case 59: case 63: case 74: case 78:
        return true;
    default:
        return false;
    }
}

bool constructed_kind(int32_t kind) {
    return kind == GK_SET || kind == GK_SEQUENCE || kind == GK_CHOICE;
}

// The scan below one structure; `visited` marks the records already searched.
void scan_components(gen_type* record, uint8_t* flag) {
    if (record->visit != 0) return;
    record->visit = 1;
    const structure_info* structure = static_cast<const structure_info*>(record->detail);
    if (structure != nullptr && structure->fields != nullptr) {
        for (int32_t i = 0; i < structure->field_count && *flag == 0; ++i) {
            gen_type* component = structure->fields[i].type;
            if (component == nullptr) continue;
            if (constructed_kind(component->kind))
                scan_components(component, flag);
            else if (!simple_component_kind(component->kind))
                *flag = 1;
        }
    }
}

// Clears the visiting marks that scan_components left.
void clear_scan_marks(gen_type* record) {
    if (record->visit == 0) return;
    record->visit = 0;
    const structure_info* structure = static_cast<const structure_info*>(record->detail);
    if (structure == nullptr || structure->fields == nullptr) return;
    for (int32_t i = 0; i < structure->field_count; ++i) {
        gen_type* component = structure->fields[i].type;
        if (component != nullptr && constructed_kind(component->kind)) clear_scan_marks(component);
    }
}

} // namespace

void mark_special_field_kinds(gen_type* record, uint8_t* flag) {
    if (flag == nullptr) return;
    if (record == nullptr) {
        *flag = 1;
        return;
    }
    if (!constructed_kind(record->kind)) return;
    scan_components(record, flag);
    clear_scan_marks(record);
}
