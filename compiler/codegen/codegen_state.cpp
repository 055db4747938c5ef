// The per-compilation state of the codegen phase and its reset, the per-record check of
// representations that generated code cannot carry (C0310E) and the nested-kind scan that
// the E-XER analysis and the constraint algebra ask for.
#include "compiler/codegen/codegen_state.h"

#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/codegen/codegen_phase.h"
#include "compiler/codegen/generated_values.h"
#include "compiler/codegen/generation_marking.h"
#include "compiler/codegen/representation_builder.h"
#include "compiler/codegen/real_constraints.h"
#include "compiler/codegen/tag_distinctness.h"

codegen_phase_state codegen_state;

void codegen_reset() {
    codegen_state = codegen_phase_state{};
    codegen_state.constraint_work_end = &codegen_state.constraint_work;
    generated_values_reset();
    tag_distinctness_reset();
    real_constraints_reset();
    generation_marking_reset();
}

void check_unsupported_representation(gen_type* record) {
    if (record == nullptr) return;
    bool linked = record->kind >= GK_OCTET_STRING_UNBOUNDED_LINKED && record->kind <= GK_ANY_DLINKED;
    if (!linked && record->kind != GK_CHAR_STRING_ONECHAR) return;
    if (codegen_state.code_file) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::C0310E, "in generating the code file");
        record->flags2 |= GEN_TYPE2_NOT_SUPPORTED;
    }
    if (codegen_state.per_soed) report_downgradable_error(ERROR_PLAIN, 0, checker.line, msg::C0310E, "by PER SOED");
    if (codegen_state.xer_soed) report_downgradable_error(ERROR_PLAIN, 0, checker.line, msg::C0310E, "by XER SOED");
}

namespace {

// The kinds a SET, SEQUENCE or CHOICE may hold without setting the nested-kind flag.
bool simple_component_kind(int32_t kind) {
    switch (kind) {
    case GK_INTEGER:
    case GK_BIT_STRING_PADDED_INT:
    case GK_BIT_STRING_PADDED:
    case GK_NULL:
    case GK_ENUMERATED:
    case GK_REAL:
    case GK_BOOLEAN:
    case GK_OCTET_STRING_UNBOUNDED:
    case GK_CHAR_STRING_NULLTERM:
    case GK_CHAR_STRING_UNBOUNDED:
    case GK_OID_UNBOUNDED:
    case GK_UTC_TIME:
    case GK_GENERALIZED_TIME:
    case GK_INTEGER_UNSIGNED:
    case GK_ENUMERATED_UNSIGNED:
    case GK_REAL_DECIMAL:
    case GK_OID_ENCODED:
    case GK_RELATIVE_OID_ENCODED:
    case GK_TIME:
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
