// The phases of the semantic analysis that the driver runs: global directives, the
// working set, the directives aimed at generated types, the second-pass walks and the
// global check, and the preparation of the type order for code generation.
#pragma once

struct module_list_cell;
struct module_record;
struct module_assignment;
struct name_atom;

// Reads the global directive comments before the first module of an input file, from
// the current "start of directives" token to the token after the last one.
void parse_global_directive_comments();

// Settles the working-set mode from -root and the directives given.
void working_set_mode();

// Whether the global directives asked for shortened names.
bool global_short_names_requested();

// Removes the directives aimed at a module that was never read, with a warning for each.
void report_absent_module(name_atom* module_name);

// Whether directives aimed at generated types wait to be applied (or a global directive
// asked for the phase).
bool generated_type_directives_pending();

// Applies the pending path directives to the types they target.
void apply_directives_phase(module_list_cell* modules);

// The second-pass walks over the assignments of one module or of the whole set: the
// scaffolding of MACRO instances collapsed (assignments that it replaces leave the list
// in the slot), circular definitions reported and, over the whole set, equal types
// shared. The collapsing loop is bounded (MPASS2_ITERATION_LIMIT, type_sharing.h).
void mpass2_phase(module_assignment** assignments, bool whole_set);

// The global semantic check of the working set.
void pass2_phase(module_record* combined);

// Whether a directive asked for the XSL, DTD or XSD output.
bool schema_output_requested_by_directives();

