// PENDING: the per-compilation resets of files that are not part of this build yet. While
// a file is missing it has no state to clear, so its reset does nothing; each is replaced by
// the reset of the file that brings the state.
#include "compiler/encoding/exer_analysis.h"

#include "compiler/basic/unavailable_service.h"

void exer_reset() {}

// PENDING: the type registry of the E-XER analysis (exer_register_type).
void exer_register_type(type_node*, const char*) {
    service_not_available("exer_register_type");
}
