// The rule writers that this build does not have yet. Each entry notes the missing writer
// (java_pending), so a run that needs one writes the rest of the tree and then ends with
// the fatal message that names it; none pretends to have written its methods.
#include "javagen/coders/toed_rules.h"

#include "compiler/check/generated_model.h"
#include "javagen/coders/oer/toed_oer.h"
#include "javagen/coders/toed_index.h"
#include "javagen/driver/java_pending.h"

// PENDING: the CONTAINING writers of the other rules join the OER one here.
void toed_containing_writers(toed_queue_id queue, const toed_request* request) {
    if (queue == TOED_QUEUE_OER_CONTAINING_ENCODERS && request != nullptr) {
        toed_oer_containing_encoder_method(request->type, request->class_name);
        return;
    }
    java_pending("CONTAINING helper methods");
}
