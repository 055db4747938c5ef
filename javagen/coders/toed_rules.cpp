// The rule writers that this build does not have yet. Each entry notes the missing writer
// (java_pending), so a run that needs one writes the rest of the tree and then ends with
// the fatal message that names it; none pretends to have written its methods.
#include "javagen/coders/toed_rules.h"

#include "compiler/check/generated_model.h"
#include "javagen/coders/toed_index.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/java_pending.h"

// PENDING: the JSON decoder writers replace this entry. A type without decoder uses
// (-encodeonly) gets no JSON decoder method.
void toed_json_decoders(const gen_type* type, const toed_index_entry* entry) {
    if (type == nullptr || entry == nullptr) return;
    if (toed_decoder_uses(entry) != 0) java_pending("JSON decoder methods");
}

// PENDING: the XER decoder writers replace this entry. A type that gets no XER decoder
// method (no own value decoder, no decoded PDU, -encodeonly) needs none of them.
void toed_xer_decoders(const gen_type* type, const toed_index_entry* entry) {
    if (type == nullptr || entry == nullptr) return;
    bool pdu_decoder = (entry->flags & TOED_ENTRY_PDU) != 0 && toed_decoder_uses(entry) != 0;
    bool value_decoder = (entry->flags & TOED_ENTRY_OWN_DECODER) != 0 || java_options.method_size_limit > 0;
    if (pdu_decoder || value_decoder) java_pending("XER decoder methods");
}

// PENDING: the CONTAINING writers of each rule replace this entry.
void toed_containing_writers(toed_queue_id, const toed_request*) {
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
