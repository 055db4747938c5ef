// The compiler's files: input, output, error and command files, their names, and the
// registry of open files.
//
// Every file opened through open_file is registered with a copy of its name, so that
// messages can name it and so that all files can be closed at the end of a compilation
// or after a fatal error. Input/output errors are fatal messages (L0271S, L0272S,
// L0727S, L1013E); an output that would overwrite an input is the fatal L0230S. The
// standard streams are never closed here.
#pragma once

#include <cstdio>

#include "compiler/basic/file_paths.h"

// One registered open file.
struct open_file_entry {
    open_file_entry* next;
    char* name; // a copy of the name it was opened under
    FILE* stream;
};
extern open_file_entry* open_files; // newest first

// One entry of the produced-files list (kept only under -zfilelist).
struct produced_file {
    produced_file* next;
    char* name;
};
extern produced_file* produced_files; // in order of first creation, without repeats

// The output file being written, set by the output writers; discard_output_file
// deletes it after an error. close_file clears the stream when it closes it.
extern const char* current_output_name;
extern FILE* current_output_stream;

// Set by the output writers once their first file is written; cleared by files_reset.
extern bool first_output_file_done;

// Opens a file with fopen and registers it; null when fopen fails (errno tells why).
FILE* open_file(const char* path, const char* mode);

// Opens an ASN.1 input under input_file_name(name) in byte mode, past a UTF-8 byte
// order mark. A file that cannot be opened (or is a directory) is the fatal L0271S.
FILE* open_input_file(const char* name);

// Opens an output file for writing: STDOUT_NAME and STDERR_NAME give the standard
// streams; any other name is refused with L0230S when it is an input or the command
// file, gets its directory created, and is registered (and, under -zfilelist, added to
// the produced files). Failure to open is the fatal L0272S. Null when a fatal message
// was reported but did not end the compilation.
FILE* open_output_file(const char* name);

// Closes a registered file and forgets it: 0, or -1 after an error. An error flag on
// the stream or a failing close is the fatal L0727S. The standard streams are only
// flushed.
int close_file(FILE* stream);

// close_file when the stream is not null.
void close_input(FILE* stream);

// Closes every registered file without checks and empties the registry.
void close_all_files();

// Formatted write to a compiler stream; an error on the stream is fatal (L0727S).
// Returns the vfprintf result (-1 for a null stream).
int file_printf(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Reads one line of at most size - 2 characters into buffer, always terminated. A
// line feed ends the line and is kept; a carriage return (alone or followed by a line
// feed) ends the line as a line feed. Returns null when nothing was read (end of the
// file); a read error is the fatal L0727S.
char* read_line(char* buffer, int size, FILE* stream);

// Closes and deletes the output file being written, so that no half-written output
// stays behind after an error. The standard streams are never closed or removed.
void discard_output_file();

// Ensures the directory part of an output path: at most the two directories named by
// the path up to its last separator and by the whole path. A directory that cannot be
// created (or a file in its place) is the fatal L1013E; new directories get mode 0777
// under the umask.
void make_directories(const char* path);

// Adds a copy of the name at the end of produced_files unless an equal name is there:
// 0, or 1 when memory ran out.
int add_produced_file(const char* name);

// Forgets the produced-files list and releases its memory.
void free_produced_files();

// STDOUT_NAME, STDERR_NAME, the name a registered stream was opened under, or null.
const char* stream_name(FILE* stream);

// True when the path names an existing directory.
bool is_directory(const char* path);

// Refuses an output name that would overwrite an ASN.1 input or the command file
// (the fatal L0230S): true when the name may be written. Both names count as the
// same file when they name the same existing file, or else when their absolute
// normalised paths are equal.
bool check_output_name(const char* name);

// True when writing the output `output` would overwrite the file `input`, named as
// given or as an ASN.1 input is opened (input_file_name). Reports nothing.
bool output_overwrites(const char* output, const char* input);

// Clears the state of this file for a new compilation (registry, produced files,
// current output, output directory, first-file mark). Files are not closed.
void files_reset();
