// The E-XER analysis of the generated types, as other phases reach it.
#pragma once

// Creates the analysis' pools and tables for a new compilation (the per-compilation
// reset).
void exer_reset();

// The E-XER analysis phase over the generated model, run by the codegen phase after the
// generation marks are reset and before the type vector is made.
void exer_analysis_phase();

struct type_node;

// Registers a type whose generated type was just built: {node, identifier} in the type
// registry (identifier: the component or type-reference name, or none), its
// DEFAULT-FOR-EMPTY value, and a deleted exer_type_record linked from its gen_type.
void exer_register_type(type_node* type, const char* identifier);
