// PENDING: the per-compilation resets of files that are not part of this build yet. While
// a file is missing it has no state to clear, so its reset does nothing; each is replaced by
// the reset of the file that brings the state.
#include "compiler/encoding/exer_analysis.h"

void exer_reset() {}

// PENDING: the E-XER analysis pass (exer_analysis_phase of the E-XER analysis). Until it is
// built the codegen phase runs without it: no E-XER records are made, which only the
// E-XER outputs and the E-XER checks would read.
void exer_analysis_phase() {}

// PENDING: the type registry of the E-XER analysis (exer_register_type). Until it is
// built the records are not registered (the codegen phase must run without the E-XER
// analysis); only the E-XER analysis reads the registry.
void exer_register_type(type_node*, const char*) {}

