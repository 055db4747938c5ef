// The E-XER analysis of the generated types, as other phases reach it.
#pragma once

// Creates the analysis' pools and tables for a new compilation (the per-compilation
// reset).
void exer_reset();
