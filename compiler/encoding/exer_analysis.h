// The E-XER analysis of the generated types, as other phases reach it: the reset before
// each compilation, the registration of each generated type while the model is built,
// the pass itself near the end of the code-generation phase, the deferred property
// flags, and the global summary that the control-table writer reads.
#pragma once

#include <cstdint>

struct type_node;
struct gen_type;
struct codegen_model;
struct exer_type_record;

// Creates the analysis' pools and tables for a new compilation (the per-compilation
// reset).
void exer_reset();

// Whether the compilation needs the analysis: when E-XER is selected (its tables go into
// the control table), or when the specification holds an XER encoding instruction (the
// analysis reports findings about them, and DEFAULT-FOR-EMPTY values add generated
// types and values). Otherwise nothing reads its records and it can find nothing: every
// finding needs an instruction (UNTAGGED, ANY-ELEMENT, USE-UNION ...), since the XML
// names of one structure's components are then its identifiers, which are distinct.
// Registration and the pass do nothing when it is false.
bool exer_analysis_wanted();

// Registers a type whose generated type was just built: {node, identifier} in the type
// registry (identifier: the component or type-reference name under which it is
// generated, or none), its DEFAULT-FOR-EMPTY value, and a record marked deleted until
// the pass analyses it.
void exer_register_type(type_node* node, const char* identifier);

// A new record linked from the generated type: a registered one stays deleted until it
// is analysed; an unregistered one gets its back link at once.
exer_type_record* exer_record_new(gen_type* type, bool registered);

// The E-XER analysis pass over every registered type.
void exer_analysis_phase();

// Sets property and clear-mask bits on the type's record once it is analysed (at once
// when it already is); nothing for a type excluded from generation.
void exer_defer_flags(gen_type* type, uint32_t property_bits, uint32_t clear_bits);

// The namespace name (URI) of the first module's control-namespace definition, or none;
// cached after the first call.
const char* exer_control_namespace_name();

// Numbers the records in model order and fills the global summary (exer_summary).
void exer_global_summary(codegen_model* model);

// After the control-table builder has put the alternatives of CHOICE types into canonical
// tag order: the positions that the records of USE-TYPE and USE-UNION types give of their
// alternatives follow the fields to their new places.
void exer_follow_field_order();
