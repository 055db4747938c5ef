// The REAL type entries and the MixedReal record that the REAL tests share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/tests/table_builder.h"

struct MixedReal {
    uint32_t selector;
    union {
        double number;
        char* text;
    };
};

inline ct_type_entry real_type(uint32_t kind, uint32_t c_size, uint16_t aux_word, uint16_t data_offset = 0) {
    ct_type_entry e = TableBuilder::entry(kind, c_size, "REAL");
    e.aux_word = aux_word;
    e.optional_count = data_offset;
    return e;
}
inline const ct_type_entry DOUBLE_TYPE = real_type(K_REAL, 8, 8);
inline const ct_type_entry FLOAT_TYPE = real_type(K_REAL, 4, 4);
inline const ct_type_entry TEXT_TYPE = real_type(K_REAL_DECIMAL, 8, 8);
inline const ct_type_entry MIXED_TYPE = real_type(K_REAL_MIXED, sizeof(MixedReal), 4, offsetof(MixedReal, number));
