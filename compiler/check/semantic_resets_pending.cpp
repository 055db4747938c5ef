// PENDING: the per-compilation resets of files that are not part of this build yet. While
// a file is missing it has no state to clear, so its reset does nothing; each is replaced by
// the reset of the file that brings the state: reference_marking_reset by the reference
// marking of the later phases.
#include "compiler/check/semantic_resets.h"

void reference_marking_reset() {}
