// Global state of the compiler driver that the rest of the compiler reads: the context
// of the running compilation, the message and output streams, the phase number, the
// version banner that is printed before the first message, and the state that pass 1
// builds and the later phases work from (the module list itself is in
// compiler/parse/module_record.h). compile_main and compiler_init clear all of it
// at the start of every compilation.
#pragma once

#include <cstdint>
#include <cstdio>

struct compiler_context;
struct module_record;
struct name_atom;
struct codegen_model;

extern compiler_context* current_context; // null outside a library compilation
extern FILE* message_stream;              // standard output, or the -errorfile file
extern FILE* output_stream;
extern int phase_number;      // 0 before pass 1, 1 pass 1, ... 9 codegen and later
extern bool finish_done;      // the closing summary was issued (or must not be)
extern char banner_text[256]; // printed once before the first message, then cleared

// Writes the pending version banner to the message stream and clears it.
void write_pending_banner();

// Values of phase_number.
enum : int {
    PHASE_START = 0,
    PHASE_PASS1 = 1,
    PHASE_MODULE_LISTING = 3,
    PHASE_ENCODING_INSTRUCTIONS = 4,
    PHASE_GLOBAL_CHECKS = 5,
    PHASE_MPASS2 = 6,
    PHASE_PASS2 = 7,
    PHASE_LISTING = 8,
    PHASE_CODEGEN = 9,
};

// One cell of the ROOT module list (filled by the ROOT directive).
struct root_cell {
    name_atom* name;
    root_cell* next;
};

extern char time_stamp[32];                  // the start time as ctime gives it, without its line feed
extern bool handlers_installed;              // signal handlers are installed (never, in the library)
extern const char* program_name;             // the first word of the command line (may be empty)
extern int32_t input_counter;                // input files opened so far in pass 1
extern root_cell* root_list;                 // the ROOT module list
extern module_record* last_module;           // the last module that parse_module returned
extern module_record* combined_module;       // copy of the last module's record holding the working set
extern codegen_model* current_codegen_model; // the model that the codegen phase built, or null
extern FILE* listing_file;                   // the open listing file, or null

// Output requests made by directives (the XSL, DTD and XSD writers also run for them).
extern bool xsl_requested_by_directive;
extern bool dtd_requested_by_directive;
extern bool xsd_requested_by_directive;

// Limits of the sample values of other programs of the family (item size, recursion depth).
extern int32_t sample_value_size_limit;
extern int32_t sample_value_depth_limit;
