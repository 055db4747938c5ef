// Directive records and the directive tree: every directive read becomes a record, and
// records with a target are filed by the steps of their absolute reference, so that the
// directives aimed at the current definition path are found quickly.
#pragma once

#include <cstdint>

struct name_atom;
struct value_node;
struct def_path;
struct directive_record; // {scope, name, target path, module OID, state, line, values}
struct directive_node;   // a node or cell of the directive tree, holding one record

// A zeroed directive record holding the current line.
directive_record* new_directive();

// Fills a record: scope (0 standard, 1 vendor), name, target path and module OID.
void set_directive(directive_record* record, uint32_t scope, name_atom* name, def_path* target,
                   value_node* module_oid);

// Files a record in the directive tree (a record without target under the key of
// directives without absolute reference).
void file_directive(directive_record* record);

// The first node or cell holding a directive aimed exactly at the path, or none; the
// caller walks on through the next-cell field.
directive_node* path_directives(def_path* path);
