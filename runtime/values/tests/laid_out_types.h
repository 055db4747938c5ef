// Type entries and values that tests of the value texts lay out themselves: a type entry of a
// kind with its size, the width of its leading integer, its data offset and universal tag
// number, and the {length, pointer} value of the kinds that keep their data in a block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/tests/table_builder.h"

// A {length, pointer} value (kinds 3, 10, 20, 25, 53, 54, 62, 63, 74 with a 32-bit length).
struct length_pointer {
    uint32_t length;
    const void* data;
};
static_assert(offsetof(length_pointer, data) == 8);

inline ct_type_entry laid_out_type(uint32_t kind, uint32_t c_size, uint16_t width = 0, uint16_t data_offset = 0,
                                   uint32_t datum = 0) {
    ct_type_entry t = TableBuilder::entry(kind, c_size);
    t.aux_word = width;
    t.optional_count = data_offset;
    t.kind_datum = datum;
    return t;
}

// A type whose value is a length_pointer.
inline ct_type_entry length_pointer_type(uint32_t kind, uint32_t datum = 0) {
    return laid_out_type(kind, sizeof(length_pointer), 4, offsetof(length_pointer, data), datum);
}
