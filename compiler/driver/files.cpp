// PENDING: the compiler's file handling (registry, names, error checks) replaces this.
#include "compiler/driver/files.h"

#include <cstdarg>

int file_printf(FILE* stream, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = std::vfprintf(stream, format, args);
    va_end(args);
    return n;
}

void discard_output_file() {}
