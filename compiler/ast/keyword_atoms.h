// The keyword atoms: one global per word that the parsers and checks recognise by
// comparing the current token's atom with the keyword's atom (kw_PDU, kw_TYPE,
// kw_DLINKED_PLUS for "DLINKED-PLUS" ...). The rows are in keyword_atoms.def.
#pragma once

struct name_atom;

#define KEYWORD_ATOM(id, text) extern name_atom* kw_##id;
#include "compiler/ast/keyword_atoms.def"
#undef KEYWORD_ATOM

constexpr int KEYWORD_ATOM_COUNT = 194;

// Interns every keyword into its global, in table order. Runs after name_table_init.
void keyword_atoms_init();
