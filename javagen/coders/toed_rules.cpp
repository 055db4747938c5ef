// The rule writers that this build does not have yet. Each entry notes the missing writer
// (java_pending), so a run that needs one writes the rest of the tree and then ends with
// the fatal message that names it; none pretends to have written its methods.
#include "javagen/coders/toed_rules.h"

#include "javagen/driver/java_pending.h"

// PENDING: the CONTAINING writers of each rule replace this entry.
void toed_containing_writers(toed_queue_id, const toed_request*) {
    java_pending("CONTAINING helper methods");
}
