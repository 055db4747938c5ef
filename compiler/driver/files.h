// The compiler's files: input, output, error and command files, their names, and the
// registry of open files.
#pragma once

#include <cstdio>

// Formatted write to a compiler stream; an error on the stream is fatal (L0727S).
int file_printf(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Closes and deletes the output file being written, so that no half-written output
// stays behind after an error. The standard streams are never closed.
void discard_output_file();
