// Interning of the keyword atoms at start-up.
#include "compiler/ast/keyword_atoms.h"

#include "compiler/ast/name_table.h"
#include "compiler/ast/type_resolution.h"

#define KEYWORD_ATOM(id, text) name_atom* kw_##id = nullptr;
#include "compiler/ast/keyword_atoms.def"
#undef KEYWORD_ATOM

namespace {
struct keyword_row {
    const char* text;
    name_atom** slot;
};

const keyword_row keyword_rows[] = {
#define KEYWORD_ATOM(id, text) {text, &kw_##id},
#include "compiler/ast/keyword_atoms.def"
#undef KEYWORD_ATOM
};
static_assert(sizeof keyword_rows / sizeof keyword_rows[0] == KEYWORD_ATOM_COUNT, "keyword atom rows");
} // namespace

void keyword_atoms_init() {
    for (const keyword_row& row : keyword_rows)
        *row.slot = intern_name(row.text);
    resolution_trail_clear();
}
