// The pass that closes the fix-name step: once every generated type has its name, the
// records' representation marks are brought in line with the directive words that the
// checks and the builder left in their type_info records, and the base links of the
// records keep the rule that a record with a derived-from link has no base link.
#include "compiler/naming/naming.h"

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/type_info.h"
#include "compiler/check/generated_model.h"

namespace {

// Settles one record; a record without a type_info is left as it is.
void settle_type(gen_type* type) {
    type_info* info = type->info;
    if (info == nullptr) return;
    uint32_t word1 = info->directives[0];
    // A POINTER type is held by pointer wherever it is used; a mark set by the builder
    // (TIME, helper-mode pointers) always comes with the directive bit, so it stays.
    if ((word1 & DIR1_POINTER) != 0) type->by_pointer = 1;
    // The extensible mark is a copy of the EXTENSIBLE bit of the directive word.
    if ((word1 & DIR1_EXTENSIBLE) != 0)
        type->flags |= GEN_TYPE_EXTENSIBLE;
    else
        type->flags &= ~static_cast<uint32_t>(GEN_TYPE_EXTENSIBLE);
    // The naming chain follows derived-from links; a record on that chain has no base link.
    if (info->derived_from != nullptr) info->base = nullptr;
}

// Settles every record of a type vector.
void settle_vector(slot_vector* vector) {
    if (vector == nullptr || vector->slots == nullptr) return;
    for (int32_t i = 0; i < vector->count; ++i) {
        gen_type* type = static_cast<gen_type*>(vector->slots[i]);
        if (type != nullptr) settle_type(type);
    }
}

} // namespace

void settle_generated_types(codegen_model* model) {
    if (model == nullptr) return;
    settle_vector(model->types);
    settle_vector(model->alt_types);
}
