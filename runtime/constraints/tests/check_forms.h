// Value forms and type entries that the unit tests of the value checks build by hand: the
// {length, pointer} form and the type entry of a kind held that way.
#pragma once

#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/tests/table_builder.h"

// A {length, pointer} value form (K_BIT_STRING_POINTER, K_CHAR_STRING_POINTER, K_BMP_STRING,
// K_UNIVERSAL_STRING, K_HUGE_INTEGER, K_OID_ENCODED): a 4-octet length, the pointer at 8.
struct LengthPointer {
    uint32_t length;
    uint32_t pad;
    const void* data;
};

// The type entry of a {length, pointer} kind (or a form with its data inline at 8), with the
// universal tag `datum` and `first_index` (named bits of a BIT STRING).
inline ct_type_entry length_pointer_entry(uint32_t kind, uint32_t datum, uint16_t first = 0) {
    ct_type_entry t = TableBuilder::entry(kind, 16);
    t.kind_datum = datum;
    t.first_index = first;
    t.aux_word = 4;
    t.optional_count = 8;
    return t;
}
