// PENDING: the per-compilation resets of files that are not part of this build yet. While
// a file is missing it has no state to clear, so its reset does nothing; each is replaced by
// the reset of the file that brings the state.
#include "compiler/outputs/output_resets.h"

