// Global state of the compiler driver: the context of the running library compilation,
// and the state that pass 1 builds and the later phases work from (the streams, the
// phase number and the banner are in compiler/basic/compile_state.h, the module list
// and the ROOT list in compiler/ast/module_record.h). compile_main and compiler_init
// clear all of it at the start of every compilation.
#pragma once

#include <cstdint>
#include <cstdio>

#include "compiler/basic/compile_state.h"

struct compiler_context;
struct module_record;
struct name_atom;
struct codegen_model;

extern compiler_context* current_context; // null outside a library compilation

extern char time_stamp[32];                  // the start time as ctime gives it, without its line feed
extern bool handlers_installed;              // signal handlers are installed (never, in the library)
extern const char* program_name;             // the first word of the command line (may be empty)
extern int32_t input_counter;                // input files opened so far in pass 1
extern module_record* last_module;           // the last module that parse_module returned
extern module_record* combined_module;       // copy of the last module's record holding the working set
extern codegen_model* current_codegen_model; // the model that the codegen phase built, or null
extern FILE* listing_file;                   // the open listing file, or null

// Output requests made by directives (the XSL, DTD and XSD writers also run for them).
#include "compiler/directives/schema_requests.h"

// Limits of the sample values of other programs of the family (item size, recursion depth).
extern int32_t sample_value_size_limit;
extern int32_t sample_value_depth_limit;
