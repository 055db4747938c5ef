// The compiler driver: one compilation from a word list, from the reset of every source
// file through pass 1 (parsing every input file) to the later phases, which run in a
// fixed order and each only while no error has been counted.
#pragma once

#include <cstdint>
#include <cstdio>

#include "compiler/basic/message_print.h"

struct compiler_context;
struct module_list_cell;
struct module_record;
struct codegen_model;

// Print flags of the driver's own messages (progress, summary, missing phases), which
// belong to no place in the source: no location and no source line.
constexpr uint32_t DRIVER_MESSAGE_FLAGS = PRINT_NO_LOCATION | PRINT_NO_COLUMN;

// Runs one compilation. words[0] is the program-name slot; words 1 to word_count - 1 are
// the command line. Returns 1 when the compilation failed (errors counted, no module
// found, or a fatal exit), 0 otherwise (including a command line that asked only for the
// help). `context` may be null outside the library (no progress, no result).
//
// Every fatal message, the error limit, a cancel from the progress callback and the
// usage text leave through the fatal-exit recovery point that compile_main holds.
int compile_main(compiler_context* context, int word_count, char** words);

// Writes a line of the -zdebug phase trace (the text with its line feed) to the standard
// output; nothing without -zdebug.
void trace_phase(const char* text);

// The start of a compilation: resets every source file of the compiler in a fixed
// order, formats the banner, reads the command line and prepares the predefined state.
void compiler_init(compiler_context* context, int word_count, char** words);

// Turns SIGFPE, SIGSEGV and SIGILL into the fatal "C0243S: COMPILER ERROR #22.". The
// library never installs it: a program that wants crashes reported this way installs
// it itself, and only for signals raised synchronously by the compiler's own code.
void compiler_signal_handler(int signal_number);

// With `finish`, finish_compile; otherwise only the release of the pooled heap.
void end_compile(bool finish);

// The closing summary (C1310I, C0245I, C0043I, C0330I; skipped when finish_done is set
// or once it has been issued), then the clean-up: files closed, heap released.
void finish_compile();
// Forgets the globals that point into the heap of a compilation that was just released (the
// module list, the input files, the target description, the source-line walk), so that a
// message printed or a size asked for before the next compilation reads none of them.
void forget_released_compilation();

// The progress counter of a compilation: the percentage of the next report.
extern int progress_percent;

// A request to end compilations early, for tests and tools (compile_through_imports,
// compile_through_global_check). With `after_imports_check`, a compilation runs pass 1
// (without the per-module second pass and listing) and the imports check, reports
// "C0336I" when no module was found, and finishes; with `with_parameter_substitution` as
// well, the parameter substitution phase runs after an imports check without errors (the
// phases between them are skipped) before the compilation finishes. With
// `after_global_check`, a compilation runs every phase up to and including the global
// semantic check (pass2) and finishes there; with `after_directive_phase`, after the
// applying-directives phase. `inspect`, when set, is given the module list
// at the stop, before the compilation's memory is released; `inspect_model`, when set,
// is given the generated model (and the working set's module record) once, when a
// compilation that built one ends (done, failed or stopped by a fatal message), before
// the memory is released; with `messages`, the message
// and output streams start there instead of the standard output. Cleared, nothing
// changes.
struct compile_stop_request {
    bool after_imports_check;
    FILE* messages;
    bool with_parameter_substitution;
    void (*inspect)(module_list_cell* modules);
    bool after_global_check;
    bool after_directive_phase; // stop after the applying-directives phase, as after the global check
    void (*inspect_model)(codegen_model* model, module_record* combined);
};
extern compile_stop_request compile_stop;
