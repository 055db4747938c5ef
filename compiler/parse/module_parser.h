// The module parser: reads one ModuleDefinition at the current token and builds its
// module record (module_record.h), which every later phase works from.
#pragma once

struct module_record;

// Reads the next module of the current input file; `last_input_file` is set for the
// last file of the command line. Returns the new record, or null when no module could
// start before the end of the file or the module was skipped.
module_record* parse_module(bool last_input_file);

// The module's OBJECT IDENTIFIER in its text form (without braces), or null when it has
// none.
const char* module_oid_text(const module_record* module);

// The module header is being read (from the module name to BEGIN): syntax errors in the
// header's values then recover through the module parser.
extern bool in_module_header;
