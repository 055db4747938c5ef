// The part of a decoder's constraint proof that every rule shares: a SET, SEQUENCE or CHOICE is
// proved when every component or alternative is, and none of them is a relation key.
#pragma once

#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/values/value_representation.h"

// `proved(index)` answers for the type of one component or alternative.
template <typename ProvedFn>
bool every_part_proved(const control_table* table, const ct_type_entry* type, ProvedFn&& proved) {
    if (!table->field_table)
        return false;
    for (uint32_t i = 0; i < type->count; ++i) {
        const ct_field_entry* field = &table->field_table[uint32_t(type->first_index) + i];
        if (field->field_flags & FF_RELATION_KEY)
            return false;
        if (field_is_removed(field->field_flags) || field->type_index >= table->type_count)
            continue;
        if (!proved(field->type_index))
            return false;
    }
    return true;
}
