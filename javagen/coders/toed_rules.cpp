// The rule writers that this build does not have yet. Each entry notes the missing writer
// (java_pending), so a run that needs one writes the rest of the tree and then ends with
// the fatal message that names it; none pretends to have written its methods.
#include "javagen/coders/toed_rules.h"

#include "compiler/check/generated_model.h"
#include "javagen/coders/oer/toed_oer.h"
#include "javagen/coders/toed_index.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/java_pending.h"

// PENDING: the CONTAINING writers of the other rules join the OER one here.
void toed_containing_writers(toed_queue_id queue, const toed_request* request) {
    if (queue == TOED_QUEUE_OER_CONTAINING_ENCODERS && request != nullptr) {
        toed_oer_containing_encoder_method(request->type, request->class_name);
        return;
    }
    java_pending("CONTAINING helper methods");
}

// PENDING: the relation analysis replaces this entry. Only a model with table or
// component relation constraints has relations to analyse.
void toed_analyse_relations(codegen_model* model) {
    for (const slot_vector* types : {model->types, model->alt_types})
        for (int32_t i = 0; types != nullptr && i < types->count; ++i) {
            const auto* type = static_cast<const gen_type*>(types->slots[i]);
            if (type != nullptr && (type->flags2 & GEN_TYPE2_TABLE_CONSTRAINED) != 0) {
                java_pending("relation analysis of the time-optimized coders");
                return;
            }
        }
}
