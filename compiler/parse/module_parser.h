// The module parser: reads one ModuleDefinition at the current token and builds its
// module record, which every later phase works from.
#pragma once

#include <cstdint>

struct module_record;
struct assignment_cell;
struct name_atom;

// Reads the next module of the current input file; `last_input_file` is set for the
// last file of the command line. Returns the new record, or null when no module could
// start before the end of the file or the module was skipped.
module_record* parse_module(bool last_input_file);

// What the driver reads and writes in a module record.
void set_module_end_line(module_record* module, int32_t line); // global line after END
bool module_is_root(const module_record* module);
void mark_module_root(module_record* module);
name_atom* module_name(const module_record* module);
const char* module_name_text(const module_record* module);
assignment_cell* module_assignments(module_record* module);
// The module's position in the parsed-module list, written by the library's result rows.
void set_module_index(module_record* module, int32_t index);
int32_t module_index(const module_record* module);
int32_t module_end_line(const module_record* module); // 0 while the module is parsed
int32_t module_first_line(const module_record* module);
// The module's OBJECT IDENTIFIER in its text form (without braces), or null.
const char* module_oid_text(const module_record* module);
// A new record with every field of `module` (the combined module of the working set).
module_record* copy_module_record(const module_record* module);
