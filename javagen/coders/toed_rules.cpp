// The writer of the queued CONTAINING helper methods: each queue goes to its rule's writer.
// A request without a writer (none is left) would note the missing writer (java_pending), so
// that the run ends with the fatal message that names it.
#include "javagen/coders/toed_rules.h"

#include "compiler/check/generated_model.h"
#include "javagen/coders/ber/ber_decoders.h"
#include "javagen/coders/ber/ber_encoders.h"
#include "javagen/coders/oer/toed_oer.h"
#include "javagen/coders/per/toed_per.h"
#include "javagen/coders/toed_index.h"
#include "javagen/coders/xer/toed_xer.h"
#include "javagen/driver/java_pending.h"

void toed_containing_writers(toed_queue_id queue, const toed_request* request) {
    if (request != nullptr) {
        switch (queue) {
        case TOED_QUEUE_BER_CONTAINING_ENCODERS:
            toed_ber_containing_encoder_method(request->type, request->class_name, false);
            return;
        case TOED_QUEUE_DER_CONTAINING_ENCODERS:
            toed_ber_containing_encoder_method(request->type, request->class_name, true);
            return;
        case TOED_QUEUE_BER_CONTAINING_DECODERS:
            toed_ber_containing_decoder_method(request->type, request->class_name);
            return;
        case TOED_QUEUE_OER_CONTAINING_ENCODERS:
            toed_oer_containing_encoder_method(request->type, request->class_name);
            return;
        case TOED_QUEUE_OER_CONTAINING_DECODERS:
            toed_oer_containing_decoder_method(request->type, request->class_name);
            return;
        case TOED_QUEUE_PER_CONTAINING_ENCODERS:
            toed_per_containing_encoder_method(request->type, request->class_name, request->qualifier);
            return;
        case TOED_QUEUE_PER_CONTAINING_DECODERS:
            toed_per_containing_decoder_method(request->type, request->class_name, request->qualifier);
            return;
        case TOED_QUEUE_XER_CONTAINING_ENCODERS:
            toed_xer_containing_encoder_method(request->type, request->class_name);
            return;
        case TOED_QUEUE_XER_CONTAINING_DECODERS:
            toed_xer_containing_decoder_method(request->type, request->class_name);
            return;
        default:
            break;
        }
    }
    java_pending("CONTAINING helper methods");
}
