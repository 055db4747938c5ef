// The module parser: reads one ModuleDefinition at the current token and builds its
// module record (module_record.h), which every later phase works from.
#pragma once

#include <cstdint>

struct module_record;
struct module_list_cell;
struct name_atom;
struct name_binding;
struct value_node;

// Tagging defaults (module_record::tagging_default).
enum : int32_t {
    TAGS_EXPLICIT = 0,
    TAGS_IMPLICIT = 1,
    TAGS_AUTOMATIC = 2,
};

// Reads the next module of the current input file; `last_input_file` is set for the
// last file of the command line. Returns the new record, or null when no module could
// start before the end of the file or the module was skipped (a module of Encoding
// Control Notation). Leaves the token after END current.
module_record* parse_module(bool last_input_file);

// The modulereference at the current token: its atom, read. A missing name is reported
// (A0094E or A0086E) and replaced by a made-up "Dummy_<n>"; an identifier is reported
// (A0228E) and taken as the name. Null, after the syntax error A0120E, when the end of
// the file comes before any name.
name_atom* parse_module_identifier();

// A new made-up module name "Dummy_<n>" (the counter counts up).
name_atom* made_up_module_name();

// The DefinitiveIdentifier after a module name (later syntax): an OBJECT IDENTIFIER
// value in braces, or a defined value; an OID-IRI that follows it is stored in `iri`.
// Null when neither is there.
value_node* parse_definitive_identifier(value_node** iri);

// The AssignedIdentifier after a module name (1990 syntax, and in IMPORTS): an OBJECT
// IDENTIFIER value in braces, or a defined value unless the identifier is followed by
// ',', FROM, '{' or a name spelling FROM; null otherwise.
value_node* parse_assigned_identifier();

// The module body from BEGIN to END: exports, imports, assignments, ENCODING-CONTROL,
// END and the end-of-module checks; `scope_mark` is the binding at the head of the scope
// when the module began, to which the module's names are unbound at the end.
void parse_module_body(module_record* module, bool last_input_file, name_binding* scope_mark);

// The record of the module of that name and identifier from the module list (a record
// without identifier matches any identifier and takes it), made and appended when
// missing (marked made from a name alone when `oid` is null). `cell` receives the list
// cell that holds it.
module_record* find_or_make_module(module_list_cell** cell, name_atom* name, value_node* oid);

// The operand of the ROOT directive at the current token: module identifiers with their
// optional object identifiers, separated by ','; each becomes a root module record.
// Without operands "-root" is set.
void parse_root_module_list();

// The module's OBJECT IDENTIFIER as text, the arcs separated by blanks ("iso(1) 2 3"),
// without braces; null when the module has none. The text lives in the pooled heap.
const char* module_oid_text(const module_record* module);

// The parser state that other parsers read.
// The module header is being read (from the module name to BEGIN): syntax errors in the
// header's values then recover through the module parser.
extern bool in_module_header;
// The module body is being read (from BEGIN to the end of the assignments).
extern bool in_module_body;
// The tagging default and EXTENSIBILITY IMPLIED of the module being parsed, published
// for the type parser.
extern int32_t module_tagging_default;
extern bool module_extensibility_implied;

// Clears the parser state, the lists of imports and exports resolution and the current
// definition path; run at the start of every compilation.
void module_parser_reset();
