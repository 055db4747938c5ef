// The value-reference table, the object-set table and the extension record's CLASS and
// open-type reference lists on hand-built models.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/basic/recovery.h"
#include "compiler/outputs/tests/ctable_model_fixture.h"

using namespace ctable_testing;

namespace {

class RecordsTableTest : public CtableTest {};

TEST_F(RecordsTableTest, ValueReferencesFollowTheValueListUpToItsFirstUnnamedValue) {
    set_flag(flag::valuerefs, true);
    gen_type* integer = gen(GK_INTEGER);
    gen_type* loose = gen(GK_BOOLEAN);
    codegen_model* model = model_of({integer});
    loose->order = -1; // a type without a type entry
    model->values = gen_value_array_new(4);
    const char* names[] = {"one", "skipped", "two", nullptr};
    gen_type* types[] = {integer, loose, integer, integer};
    for (int i = 0; i < 4; ++i) {
        model->values->values[i].name = names[i];
        model->values->values[i].type = types[i];
    }
    ctable_build_value_refs(model);
    ASSERT_EQ(ct.value_ref_count, 2);
    const ct_value_ref_entry* e = static_cast<const ct_value_ref_entry*>(growbuf_at(&ct.value_refs, 0));
    EXPECT_STREQ(e[0].name, "one");
    EXPECT_STREQ(e[1].name, "two");
    EXPECT_NE(e[0].name, names[0]); // a copy in the compiler heap
    EXPECT_EQ(e[0].type_index, 0);
    EXPECT_EQ(e[1].type_index, 0);
}

TEST_F(RecordsTableTest, WithoutValuerefsThereIsNoValueReferenceTable) {
    gen_type* integer = gen(GK_INTEGER);
    codegen_model* model = model_of({integer});
    model->values = gen_value_array_new(1);
    model->values->values[0].name = "one";
    model->values->values[0].type = integer;
    ctable_build_value_refs(model);
    EXPECT_EQ(ct.value_ref_count, 0);
    EXPECT_FALSE(ct.value_refs.started);
}

TEST_F(RecordsTableTest, ObjectSetEntriesTakeTheEncodersArrayTheClassIndexAndANameOrUnnamed) {
    gen_type* klass = structure(GK_CLASS, {{"id", gen(GK_INTEGER)}});
    gen_type* named = gen(GK_VALUE_SET, {}, "Operations");
    named->detail = klass;
    gen_type* anonymous = gen(GK_VALUE_SET);
    anonymous->detail = klass;
    codegen_model* model = model_of({gen(GK_INTEGER), klass});
    model->object_sets = slot_list_new(2);
    model->object_sets->slots[0] = named;
    model->object_sets->slots[1] = anonymous;
    // The value encoder's object arrays: one node for the first set, none for the second.
    static ct_object_node node{nullptr, nullptr, nullptr, "op"};
    int32_t* slots = static_cast<int32_t*>(getmem(2 * sizeof(int32_t)));
    slots[0] = pointer_slot_new();
    pointer_slot_set(slots[0], &node);
    slots[1] = pointer_slot_new();
    ct.object_set_slots = slots;
    ct.object_set_count = 2;
    ctable_build_object_set_table(model);
    ASSERT_EQ(ct.object_sets.used, 2 * sizeof(ct_object_set_entry));
    const ct_object_set_entry* e = static_cast<const ct_object_set_entry*>(growbuf_at(&ct.object_sets, 0));
    EXPECT_EQ(e[0].objects, &node);
    EXPECT_EQ(e[1].objects, nullptr);
    EXPECT_EQ(e[0].class_index, 1);
    EXPECT_STREQ(e[0].set_name, "Operations");
    EXPECT_STREQ(e[1].set_name, "Unnamed");
    EXPECT_EQ(e[0].rt_word1, 0u);
    EXPECT_EQ(e[0].rt_word2, 0);
}

TEST_F(RecordsTableTest, TheClassListHoldsTheMarkedClassesAndIsNullWithoutThem) {
    gen_type* plain = structure(GK_CLASS, {{"id", gen(GK_INTEGER)}});
    gen_type* marked = structure(GK_CLASS, {{"id", gen(GK_INTEGER)}});
    marked->info->directives[2] |= 0x4;
    codegen_model* model = model_of({gen(GK_INTEGER), plain, marked});
    ctable_build_extension_record(model);
    const uint16_t* list = static_cast<const uint16_t*>(ct.extension->words[CTX_CLASS_LIST]);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[1], 2);

    ctable_state_clear();
    ctable_build_extension_record(model_of({gen(GK_INTEGER), plain}));
    EXPECT_EQ(ct.extension->words[CTX_CLASS_LIST], nullptr);
}

TEST_F(RecordsTableTest, TheOpenTypeReferenceListIsSortedByTypeWithDuplicatesMerged) {
    gen_type* integer = gen(GK_INTEGER);
    gen_type* first = structure(GK_SEQUENCE, {{"id", integer}, {"value", gen(GK_OPEN_TYPE)}});
    gen_type* second = structure(GK_SEQUENCE, {{"a", integer}, {"b", integer}, {"key", integer}});
    codegen_model* model = model_of({integer, first, second});
    ctable_assign_field_positions(model); // first: 0-1, second: 2-4
    gen_field* first_fields = static_cast<structure_info*>(first->detail)->fields;
    gen_field* second_fields = static_cast<structure_info*>(second->detail)->fields;
    ctable_note_referenced_component(second, &second_fields[2]);
    ctable_note_referenced_component(first, &first_fields[0]);
    ctable_note_referenced_component(second, &second_fields[2]);
    ctable_note_referenced_component(second, &second_fields[0]);
    ctable_build_extension_record(model);
    const uint16_t* list = static_cast<const uint16_t*>(ct.extension->words[CTX_OPEN_TYPE_REFS]);
    ASSERT_NE(list, nullptr);
    // 2 types; (1, at 5), (2, at 7); {1, 0}; {2, 4, 2}.
    std::vector<uint16_t> want = {2, 1, 5, 2, 7, 1, 0, 2, 4, 2};
    EXPECT_EQ(std::vector<uint16_t>(list, list + want.size()), want);
}

TEST_F(RecordsTableTest, AReferenceToAComponentOfNoStructureIsC0331S) {
    gen_type* integer = gen(GK_INTEGER);
    gen_type* seq = structure(GK_SEQUENCE, {{"id", integer}});
    seq->line = 0;
    codegen_model* model = model_of({integer, seq});
    ctable_assign_field_positions(model);
    static gen_field stray{};
    ctable_note_referenced_component(seq, &stray);
    EXPECT_THROW(ctable_build_extension_record(model), fatal_exit_jump);
    EXPECT_EQ(ids(), "C0331S");
}

TEST_F(RecordsTableTest, ASecondBuildStartsWithoutTheReferencesOfTheFirst) {
    gen_type* integer = gen(GK_INTEGER);
    gen_type* seq = structure(GK_SEQUENCE, {{"id", integer}});
    codegen_model* model = model_of({integer, seq});
    ctable_assign_field_positions(model);
    ctable_note_referenced_component(seq, &static_cast<structure_info*>(seq->detail)->fields[0]);
    ctable_state_clear();
    ctable_assign_field_positions(model);
    ctable_build_extension_record(model);
    EXPECT_EQ(ct.extension->words[CTX_OPEN_TYPE_REFS], nullptr);
}

} // namespace
