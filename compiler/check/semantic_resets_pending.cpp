// PENDING: the per-compilation resets of files that are not part of this build yet. While
// a file is missing it has no state to clear, so its reset does nothing; each is replaced by
// the reset of the file that brings the state.
#include "compiler/check/semantic_resets.h"

#include "compiler/check/constraint_state.h"
#include "compiler/check/value_constraints.h"

void name_pairs_reset() {}

// PENDING: constraint_checks_reset of the type-target resolution; so far only the state of the
// constraint element checks exists.
void constraint_checks_reset() {
    constraint_state_reset();
    value_constraints_reset();
}

void reference_marking_reset() {}
