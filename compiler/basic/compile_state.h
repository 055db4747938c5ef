// State of the running compilation that every tier reads: the message and output
// streams, the number of the phase under way, whether the closing summary is out, and
// the version banner that is printed before the first message. The driver sets it;
// compile_main and compiler_init clear it at the start of every compilation.
#pragma once

#include <cstdio>

extern FILE* message_stream; // standard output, or the -errorfile file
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
