// The USE-UNION value-overlap check of the E-XER analysis: whether the value texts of
// two alternatives of a USE-UNION CHOICE can coincide, and the USE-UNION table of a
// type (the positions of the alternatives that need care when decoding).
#pragma once

#include <cstdint>

struct gen_type;
struct gen_field;

// A USE-UNION table: the generated positions of the alternatives that clash with another.
struct exer_use_union_table {
    int32_t index;
    uint32_t count;
    struct exer_position_entry* entries;
};

// Analysis state of the check. `constraints_evaluated` is set by every test that had to
// evaluate constraints (exer_type_is_restricted included); `overlap_text` is a text that
// both alternatives accept, when a test found one (interned), or none.
struct exer_union_state {
    bool constraints_evaluated;
    const char* overlap_text;
};
extern exer_union_state exer_union;

// The result for a pair of alternatives: 0 their texts cannot coincide; 1 only a decoder
// without constraint checking (-lean) cannot tell them apart; 2 they may coincide; 3 they
// coincide for some value (always for two alternatives of the same type). 0 when either
// is excluded from generation or not encoded. Both types must have E-XER records.
int32_t exer_union_compare(const gen_field* a, const gen_field* b);

// The comparison of two types by their value categories: 0 cannot coincide, 1 may
// coincide, 2 coincide for some value.
int32_t exer_category_compare(gen_type* a, gen_type* b);

// The USE-UNION table of a CHOICE carrying USE-UNION, or none when no alternative or
// every alternative clashes with another; records the worst pair on the type's record and
// gives the type EXER_SAFE_UNION when no alternative clashes.
exer_use_union_table* exer_union_table(gen_type* type);
