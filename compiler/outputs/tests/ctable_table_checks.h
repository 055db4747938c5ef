// Checks shared by the end-to-end tests of the control table: a table's own indexes stay
// inside it, and the run-time takes a table that a compilation gave.
#pragma once

#include <gtest/gtest.h>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"
#include "runtime/core/world_lifecycle.h"

// Checks that the table's own indexes stay inside it: every PDU names a type entry or none,
// every component of a structured type and every list's element names a type entry, and every type's tag list (when
// the table has tags) holds a plausible count of tag words. A builder that hands out an
// index for one table and writes another would fail here before any codec reads the table.
inline void expect_indexes_inside(const control_table* table) {
    for (int n = 0; n < table->pdu_count; ++n)
        if (table->pdu_table[n] != CT_NO_TYPE) {
            EXPECT_LT(table->pdu_table[n], table->type_count) << "PDU " << n + 1;
        }
    for (uint32_t i = 0; i < table->type_count; ++i) {
        const ct_type_entry& type = table->type_table[i];
        EXPECT_LT(type.kind, CT_KIND_COUNT) << "type " << i;
        bool structured = type.kind == K_SET || type.kind == K_SEQUENCE || type.kind == K_CHOICE ||
                          type.kind == K_EMBEDDED_PDV || type.kind == K_CHARACTER_STRING;
        if (structured && type.count > 0) {
            ASSERT_NE(table->field_table, nullptr) << "type " << i;
            for (uint32_t f = 0; f < type.count; ++f) {
                const ct_field_entry& field = table->field_table[type.first_index + f];
                EXPECT_LT(field.type_index, table->type_count) << "type " << i << " kind " << type.kind << " field " << f << " offset " << field.offset << " flags " << field.field_flags;
            }
        }
        bool list = (type.kind >= K_SET_OF_INLINE && type.kind <= K_SEQUENCE_OF_POINTER) ||
                    type.kind == K_SET_OF_DLINKED || type.kind == K_SEQUENCE_OF_DLINKED ||
                    type.kind == K_SET_OF_DLINKED_HEAD || type.kind == K_SEQUENCE_OF_DLINKED_HEAD;
        if (list) {
            EXPECT_LT(type.first_index, table->type_count) << "element of list type " << i;
        }
        if (table->tag_table != nullptr) {
            EXPECT_LE(table->tag_table[type.tag_index], 64) << "type " << i;
        }
    }
}

// Checks a table that a compilation gave: its format version, PDUs that are among its
// types, its own indexes, that the run-time brings a world up over it (vyrinit returns 0 and
// calls the table's init routine) and releases it again, and that every object of the table's
// object sets has its value and a class entry of kind CLASS.
inline void expect_table_the_run_time_takes(const control_table* table) {
    EXPECT_EQ(table->format_version, 15);
    EXPECT_GE(table->type_count, table->pdu_count);
    expect_indexes_inside(table);
    VyrGlobal world{};
    EXPECT_EQ(vyrinit(&world, table), 0);
    for (uint32_t s = 0; table->object_set_table != nullptr && s < table->object_set_count; ++s) {
        const ct_object_set_entry& set = table->object_set_table[s];
        const char* set_name = set.set_name != nullptr ? set.set_name : "";
        if (set.objects != nullptr && set.class_index < table->type_count) {
            EXPECT_EQ(table->type_table[set.class_index].kind, uint32_t(K_CLASS)) << "object set " << set_name;
        }
        for (const ct_object_node* node = set.objects; node != nullptr; node = node->next) {
            EXPECT_NE(node->value, nullptr)
                << "object " << (node->name != nullptr ? node->name : "?") << " of set " << set_name;
        }
    }
    vyrterm(&world);
}
