// The directive keyword table: every directive the compiler knows, with the modes in
// which it is supported, and the test that tells a parser to skip a directive that the
// current mode does not support.
#pragma once

#include <cstdint>

struct name_atom;

// Mode bits of a row. The other bits of a mask belong to other code generators and are
// not read here.
enum : uint32_t {
    DIR_C = 1u << 0,      // supported by the C code-generating compiler
    DIR_OWN = 1u << 6,    // supported in this compiler's own mode
    DIR_HELPER = 1u << 7, // supported in helper-names mode (-helpernames)
};

// Why a directive is skipped in helper-names mode.
enum : int {
    DIRECTIVE_REASON_NONE = 0,
    DIRECTIVE_REASON_NOT_HELPER = 1, // the row lacks DIR_HELPER
    DIRECTIVE_REASON_LEAN = 2,       // a representation keyword under -lean
    DIRECTIVE_REASON_CODEFILE = 4,   // TypeIndex with -codefile
};

struct directive_row {
    name_atom* atom;
    uint32_t modes;
};

constexpr int DIRECTIVE_TABLE_ROWS = 140;

// The table of the running compilation: keyword atoms and mode masks.
extern directive_row directive_table[DIRECTIVE_TABLE_ROWS];

// The keyword text of a row (0-139).
const char* directive_keyword_text(int row);

// Fills the table from its data: the atoms are interned, the masks are the built-in
// ones. Run by compiler_init after keyword_atoms_init.
void directive_table_init();

// Copies mode bit DIR_C into DIR_OWN in every row (under -zemulatecompiler, once the
// table is filled).
void directive_modes_emulate_compiler();

// Makes the table's Java column the supported mode: DIR_OWN is set in the rows that the
// Java compiler reads (those of the C column, UserClass and PACKAGE) and cleared in the
// others, and skipped directives are reported (once the table is filled).
void directive_modes_java();

// Whether a directive that is skipped as unsupported is reported (C0541W and its
// variants): under -zemulatecompiler, and in the Java compiler. Cleared by
// directive_table_init.
extern bool unsupported_directives_reported;

// The row of a directive keyword atom, or none.
const directive_row* find_directive_row(const name_atom* atom);

// Whether the atom is a representation keyword for the -lean rule: VARYING, NULLTERM,
// ONECHAR, LINKED, DLINKED, ARRAY, INT, SHORT, LONG, TIMESTRUCT, OBJECTID, MIXED, FLOAT,
// DOUBLE, and POINTER under the compatibility flag ignorePointerDirForLean.
bool is_representation_keyword(const name_atom* atom);

// 1 when the directive named by the atom is not supported in the current mode and must
// be skipped, 0 otherwise (also for a word that is no directive keyword). The reason is
// set to one of DIRECTIVE_REASON_* in helper-names mode, else to 0.
int directive_unsupported(const name_atom* atom, int* reason);

// directive_unsupported of the current token when it is a typereference, an identifier,
// INCLUDES or ENCODED; 0 with reason 0 for any other token.
int current_directive_unsupported(int* reason);
