// Type queries of the value/type API over the control table and the per-world CSV context.
#include "runtime/api/type_api.h"

#include "runtime/core/contained_values.h"
#include "runtime/csv/csv_conversions.h"
#include "runtime/notation/type_notation.h"
#include "runtime/values/info_objects.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/whole_values.h"

namespace {

const ct_type_entry* contents_constrained(const void* type) {
    const auto* entry = static_cast<const ct_type_entry*>(type);
    return entry && entry->kind == K_CONTENTS_CONSTRAINED ? entry : nullptr;
}

} // namespace

bool vyrIaIsComponentRemoved(VyrGlobal* world, const void* type, uint32_t i) {
    if (!world || !world->controlTable || !type)
        return false;
    return vyrIaIsComponentReferenced(world, type, i);
}

void vyrIaPrintTypeNotation(VyrGlobal* world, const void* type, int32_t indent) {
    if (!world || !world->controlTable || !type)
        return;
    const bool with_tags = (world->valueApi.optionBits & IA_TYPE_TEXT_PLAIN) == 0;
    print_type_definition(world, static_cast<const ct_type_entry*>(type), indent > 0 ? uint32_t(indent) : 0,
                          with_tags);
    clear_type_text_lists(world);
}

int32_t vyrIaGetContainedPdu(VyrGlobal* world, const void* type) {
    const ct_type_entry* entry = contents_constrained(type);
    if (!world || !world->controlTable || !entry)
        return 0;
    ct_type_entry copy{};
    const ct_type_entry* descriptor = contained_pdu_descriptor(world, entry, &copy);
    return descriptor ? int32_t(descriptor->aux_word) : 0;
}

int32_t vyrIaGetContainedRules(VyrGlobal* world, const void* type) {
    const ct_type_entry* entry = contents_constrained(type);
    if (!world || !world->controlTable || !entry || entry->upper_bound == 0xFFFFFFFFu)
        return -1;
    return int32_t(entry->upper_bound);
}

const ct_field_entry* vyrIaTypeConstrainingField(VyrGlobal* world, const void* type) {
    if (!world || !world->controlTable || !type)
        return nullptr;
    return vyrIaTableConstraintField(world, type);
}

uint32_t vyrIaGetCsvOutputLength(VyrGlobal* world) {
    const VyrCsvContext* context = world && world->inner ? csv_context(world) : nullptr;
    return context ? context->output_length : 0;
}
