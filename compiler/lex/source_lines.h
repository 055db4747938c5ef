// Where the compiler is in its sources: global line numbers mapped to input files,
// lines within them and modules; byte offsets and columns of the current token; and the
// text of the current line for the listing writers.
//
// Line numbers are global over all input files of a compilation: each input file goes on
// counting from where the previous one ended, and the driver records in each input-file
// record the global line at which the file ended.
#pragma once

#include <cstdint>

struct input_file_record;
struct module_record;

// Keeps the list of input files (in command-line order) for the mappings below; none
// empties it.
void set_input_file_list(input_file_record* first);

// The input-file list kept, or none.
input_file_record* input_file_list();

// The name of the input file that holds a global line: the first file whose end line is
// 0 or not below the line; for line 0 the last file; "" when there is no file list.
// While an INCLUDES file is read, that file (its lines count from 1).
const char* file_name_at_line(int32_t global_line);

// The line within its file: the global line less the end line of the preceding file;
// the line itself when there is no file list, the line lies in the first file or an
// INCLUDES file is read.
int32_t local_line(int32_t global_line);

// The module record that holds the current line (see module_at_line); none while no
// module is known.
module_record* current_module();

// The module that holds a global line: the first module of the module list whose end
// line is 0 or not below the line (for line 0 the last module). While a module is being
// parsed, a finished module found is returned only when it has the name of the module
// being parsed; otherwise, and when no module holds the line, the module being parsed.
// During an INCLUDES read, the module being parsed.
module_record* module_at_line(int32_t global_line);

// The name text of module_at_line (global_line); "" when there is none.
const char* module_name_at_line(int32_t global_line);

// The byte offset in the input file of the current token's start (with
// `before_skipped`, less the characters skipped before the token); 0 when the offset
// cannot be had.
int64_t token_file_offset(bool before_skipped);

// The one-based column of the character at `offset` in `text` (at most its length),
// with tab stops every 8 columns.
int32_t column_of(const char* text, int32_t offset);

// With `from_token`, the rest of the current line from the current token's start;
// otherwise the next line read from the input into the line buffer (none at its end).
const char* source_text(bool from_token);

// Forgets the cell remembered by the module walk; part of lexer_reset.
void source_lines_reset();
