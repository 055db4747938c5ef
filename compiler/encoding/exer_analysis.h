// The E-XER analysis of the generated types, as other phases reach it.
#pragma once

// Creates the analysis' pools and tables for a new compilation (the per-compilation
// reset).
void exer_reset();

// The E-XER analysis phase over the generated model, run by the codegen phase after the
// generation marks are reset and before the type vector is made.
void exer_analysis_phase();
