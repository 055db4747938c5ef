// Global state of the compiler driver that the rest of the compiler reads: the context
// of the running compilation, the message and output streams, the phase number and the
// version banner that is printed before the first message.
#pragma once

#include <cstdint>
#include <cstdio>

struct compiler_context;

extern compiler_context* current_context; // null outside a library compilation
extern FILE* message_stream;              // standard output, or the -errorfile file
extern FILE* output_stream;
extern int phase_number;   // 0 before pass 1, 1 pass 1, ... 9 codegen and later
extern bool finish_done;   // the closing summary was issued (or must not be)
extern char banner_text[256]; // printed once before the first message, then cleared

// Writes the pending version banner to the message stream and clears it.
void write_pending_banner();
