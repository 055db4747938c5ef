// The driver's operations on a model made by hand: renumber_types keeps the types that are
// not excluded from the outputs and gives them their new indexes; ctable_reset forgets the
// builder state and the type-location table of the last build.
#include <gtest/gtest.h>

#include "compiler/ast/type_info.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/tests/pooled_heap_scope.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/outputs/ctable_builder.h"
#include "compiler/outputs/output_resets.h"
#include "compiler/outputs/outputs.h"

namespace {

gen_type* new_type(int32_t kind, bool excluded) {
    type_info* info = type_info_new(0, 0);
    info->excluded_from_output = excluded ? 1 : 0;
    gen_type* type = gen_type_new(info);
    type->kind = kind;
    info->generated = type;
    return type;
}

TEST(RenumberTypes, KeepsTheTypesNotExcludedInTheirOrder) {
    pooled_heap_scope heap;
    slot_vector* types = slot_vector_new(5);
    gen_type* kept[3] = {new_type(GK_INTEGER, false), new_type(GK_SEQUENCE, false), new_type(GK_BOOLEAN, false)};
    gen_type* dropped[2] = {new_type(GK_NULL, true), new_type(GK_REAL, true)};
    types->slots[0] = dropped[0];
    types->slots[1] = kept[0];
    types->slots[2] = kept[1];
    types->slots[3] = dropped[1];
    types->slots[4] = kept[2];
    codegen_model* model = codegen_model_new(types, slot_list_new(0), 0);
    renumber_types(model);
    ASSERT_EQ(model->types->count, 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(model->types->slots[i], kept[i]) << i;
        EXPECT_EQ(kept[i]->order, i);
        EXPECT_EQ(kept[i]->info->order_index, i);
    }
}

TEST(CtableReset, ForgetsTheLastBuild) {
    ct.value_ref_count = 3;
    ct.pdu_tag_list_start = 12;
    ct.type_count = 9;
    int32_t slot = pointer_slot_new();
    EXPECT_GE(slot, 0);
    ctable_reset();
    EXPECT_EQ(ct.value_ref_count, 0);
    EXPECT_EQ(ct.pdu_tag_list_start, -1);
    EXPECT_EQ(ct.type_count, 0);
    EXPECT_EQ(ct.block, nullptr);
    EXPECT_EQ(pointer_slot_count(), 0);
    EXPECT_EQ(ctable_type_location_table(), nullptr);
    free_all_memory();
}

} // namespace
