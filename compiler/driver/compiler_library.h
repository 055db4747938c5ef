// The compiler library's entry points: an embedding program creates a context, may set a
// progress callback, compiles command lines and releases their results, and frees the
// context at the end. Compilations and releases of the whole process run one at a time
// under the process lock, because the compiler keeps its state in globals.
//
// Calling order: compiler_new_context, optionally compiler_set_progress, then any number
// of (compiler_compile, compiler_release_result) pairs, then compiler_free_context. A
// context holds one result at a time: release it before compiling again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compiler/driver/compiler_context.h"

struct codegen_model;

// Status codes of compiler_compile.
enum : int {
    COMPILER_STATUS_OK = 0,               // ended without error
    COMPILER_STATUS_BAD_ARGUMENTS = 6,    // null context, option text or error-file name, or an empty name
    COMPILER_STATUS_FAILED = 105,         // ended with errors (no more specific status was noted)
    COMPILER_STATUS_TOO_MANY_WORDS = 106, // the command text has more than 510 words
    COMPILER_STATUS_CANCELLED = 116,      // the progress callback cancelled the compilation
    COMPILER_STATUS_FILE_ERROR = 132,     // a file could not be opened, read, written or made
};

// Words of a command text: slot 0 is the program-name slot, words go to slots 1 to 510.
constexpr int COMMAND_WORD_SLOTS = 512;

// A zeroed context holding the caller's memory functions (null: malloc, free, realloc),
// allocated through `allocate`; null when that allocation fails.
compiler_context* compiler_new_context(compiler_allocate_fn allocate, compiler_release_fn release,
                                       compiler_reallocate_fn reallocate);

// Sets the progress callback (null: none) and its first argument.
void compiler_set_progress(compiler_context* context, void* user, compiler_progress_fn callback);

// Compiles one command line: `option_text` holds the options and input files as on the
// stand-alone compiler's command line (words separated by blanks, a word in double
// quotes may hold blanks), messages go to the file `error_file_name`. `*result` is set
// to the control table on success and to null otherwise; it stays valid until
// compiler_release_result. Returns one of the status codes above.
int compiler_compile(compiler_context* context, const char* option_text, const char* error_file_name,
                     void** result);

// Frees the memory of the last result (the `result` argument is not consulted) and
// clears the result fields of the context.
void compiler_release_result(compiler_context* context, void* result);

// Gives the context to its own release function. A kept result is not released.
void compiler_free_context(compiler_context* context);

// Writes the two-line version banner into `buffer` (cut to size - 1 characters, always
// terminated when size > 0); `ide_form` names the environment that the compiler runs
// in. Returns the length of the whole banner.
int compiler_version_banner(char* buffer, size_t size, bool ide_form);

// Reports progress to the context's callback, if any: the text is the message formatted
// from `format` and `argument` (null: none), with ".." appended and its first 8
// characters (the message number and ": ") dropped; a null format gives "Exiting...".
// The percentage is *percent as an unsigned byte. A non-zero answer cancels the
// compilation: CTX_CANCELLED is set, the closing summary is skipped, and the call
// leaves through the fatal-exit recovery point.
void report_progress(compiler_context* context, const int* percent, const char* format, const char* argument);

// Capacity of the progress text buffer, its 8-character prefix and terminator included.
constexpr size_t PROGRESS_TEXT_CAPACITY = 1024;

// Builds the result rows of the context from the parsed modules, the codegen model and
// the control-table builder's type locations, in the active (result) heap. Does nothing
// when the model has no PDU.
void fill_compile_result(compiler_context* context, codegen_model* model);

// Swaps the current context's kept heap in or out when it holds the result under
// construction (CTX_RESULT_HEAP); otherwise does nothing.
void swap_result_heap();
