// The driver's operations on a model made by hand: renumber_types keeps the types that are
// not excluded from the outputs and gives them their new indexes; ctable_reset forgets the
// builder state and the type-location table of the last build.
#include <gtest/gtest.h>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/tests/pooled_heap_scope.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/check/range_lists.h"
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

// The type table reads the indexes that the other builders assigned (ct.*): named-item aux
// runs, first fields, element types, component tag blocks, tag lists in either variant,
// constraint runs and value-range bound entries; which constraint index a type gets and
// whether its run is read at run time follow the options.
class TypeTableIndexes : public ::testing::Test {
protected:
    void SetUp() override {
        options = option_state{};
        ctable_state_clear();
        types = slot_vector_new(4);
        integer = new_type(GK_INTEGER, false);
        sequence = new_type(GK_SEQUENCE, false);
        list = new_type(GK_SEQUENCE_OF_ARRAY, false);
        string = new_type(GK_CHAR_STRING_UNBOUNDED, false);
        structure_info* structure = new_record<structure_info>();
        structure->fields = gen_field_array_new(2);
        structure->field_count = 2;
        sequence->detail = structure;
        list->detail = integer;
        gen_type* all[4] = {integer, sequence, list, string};
        for (int32_t i = 0; i < 4; ++i) {
            types->slots[i] = all[i];
            all[i]->order = i;
            all[i]->bound = -1;
        }
        model = codegen_model_new(types, slot_list_new(0), 0);
        ct.model = model;
        ct.type_count = 4;
        for (int32_t** array : {&ct.tag_index, &ct.tag_index2, &ct.block_index, &ct.block_index2, &ct.constraint_run,
                                &ct.bound_run, &ct.first_field, &ct.aux_index}) {
            *array = static_cast<int32_t*>(getmem(4 * sizeof(int32_t)));
            for (int32_t i = 0; i < 4; ++i)
                (*array)[i] = -1;
        }
        ct.aux_index[0] = 5;     // INTEGER: named items
        ct.bound_run[0] = 7;     // and a value-range bound entry
        ct.constraint_run[0] = 6;
        ct.first_field[1] = 3;   // SEQUENCE: first field
        ct.block_index[1] = 9;   // component tag block
        ct.constraint_run[1] = 4;
        ct.tag_index[1] = 2;
        ct.tag_index2[3] = 70000; // the string's tag list after the overflow
        ct.aux_index[3] = 11;     // permitted alphabet
    }
    void TearDown() override {
        ctable_state_clear();
        options = option_state{};
        free_all_memory();
    }

    const ct_type_entry* build() {
        ctable_build_types(model);
        table = static_cast<const ct_type_entry*>(growbuf_finish(&ct.types));
        return table;
    }

    slot_vector* types = nullptr;
    gen_type *integer = nullptr, *sequence = nullptr, *list = nullptr, *string = nullptr;
    codegen_model* model = nullptr;
    const ct_type_entry* table = nullptr;
};

TEST_F(TypeTableIndexes, WithConstraintsAndPer) {
    set_flag(flag::constraints, true);
    set_flag(flag::per, true);
    const ct_type_entry* t = build();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t[0].first_index, 5);
    EXPECT_EQ(t[0].constraint_index, 7);
    EXPECT_EQ(t[0].type_flags & (TF_BOUND_ENTRY | TF_CONSTRAINT_RUN), TF_BOUND_ENTRY | TF_CONSTRAINT_RUN);
    EXPECT_EQ(t[1].first_index, 3);
    EXPECT_EQ(t[1].kind_datum, 9u);
    EXPECT_EQ(t[1].tag_index, 2u);
    EXPECT_EQ(t[1].constraint_index, 4);
    EXPECT_EQ(t[1].type_flags & (TF_BOUND_ENTRY | TF_CONSTRAINT_RUN), TF_CONSTRAINT_RUN);
    EXPECT_EQ(t[2].first_index, 0); // the element INTEGER's index
    EXPECT_EQ(t[3].first_index, 11);
    EXPECT_EQ(t[3].tag_index, 70000u);
    EXPECT_EQ(t[3].constraint_index, 0);
}

TEST_F(TypeTableIndexes, WithoutConstraintCheckingOrPer) {
    list->detail = sequence;
    const ct_type_entry* t = build();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t[0].constraint_index, 7); // the bound entry is kept for the codecs
    EXPECT_EQ(t[0].type_flags & (TF_BOUND_ENTRY | TF_CONSTRAINT_RUN), TF_BOUND_ENTRY);
    EXPECT_EQ(t[1].constraint_index, 4);
    EXPECT_EQ(t[1].type_flags & TF_CONSTRAINT_RUN, 0);
    EXPECT_EQ(t[2].first_index, 1);
    EXPECT_EQ(t[3].first_index, 0); // no PER: no alphabet words
}

// The header fill: the tag table and pdu_tag_list_start only with a rule that uses tags;
// tables whose builder never started stay null; the object-set table only with object
// sets in the model; the value-reference table only with a count.
TEST(CtableFillHeader, TablesFollowTheRulesAndTheModel) {
    struct row {
        int rule;
        bool tags;
    } rows[] = {{flag::ber, true}, {flag::der, true}, {flag::cer, true}, {flag::oer, true},
                {flag::coer, true}, {flag::per, false}, {flag::uper, false}, {flag::xer, false}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.rule);
        pooled_heap_scope heap;
        options = option_state{};
        set_flag(r.rule, true);
        ctable_state_clear();
        slot_vector* types = slot_vector_new(1);
        types->slots[0] = new_type(GK_INTEGER, false);
        slot_list* pdus = slot_list_new(1);
        pdus->slots[0] = types->slots[0];
        codegen_model* model = codegen_model_new(types, pdus, 0);
        uint16_t word = 0;
        growbuf_append(&ct.pdus, &word, sizeof word);
        ct_type_entry entry{};
        growbuf_append(&ct.types, &entry, sizeof entry);
        uint16_t tags[3] = {1, 0x0002, 0};
        growbuf_append(&ct.tags, tags, sizeof tags);
        ct_value_ref_entry ref{};
        growbuf_append(&ct.value_refs, &ref, sizeof ref);
        ct.pdu_tag_list_start = 2;
        control_table header{};
        ctable_fill_header(model, &header);
        EXPECT_EQ(header.format_version, 15);
        EXPECT_EQ(header.pdu_count, 1);
        EXPECT_EQ(header.type_count, 1);
        EXPECT_NE(header.pdu_table, nullptr);
        EXPECT_NE(header.type_table, nullptr);
        EXPECT_EQ(header.tag_table != nullptr, r.tags);
        EXPECT_EQ(header.pdu_tag_list_start, r.tags ? 2 : 0);
        EXPECT_EQ(header.field_table, nullptr);
        EXPECT_EQ(header.aux_table, nullptr);
        EXPECT_EQ(header.constraint_table, nullptr);
        EXPECT_EQ(header.component_constraint_table, nullptr);
        EXPECT_EQ(header.value_ref_count, 0);
        EXPECT_EQ(header.value_ref_table, nullptr); // no count: no table
        EXPECT_EQ(header.object_set_table, nullptr);
        EXPECT_EQ(header.object_set_count, 0);
        ctable_state_clear();
    }
    options = option_state{};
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

// A hand-made model through the whole build: the walks over every type read the types'
// exclusion marks from the per-type marks that the driver fills. An excluded SEQUENCE
// between two others gets no field entries and no first field; the SEQUENCEs around it
// get their two entries each, one after the other. Of two INTEGERs with the range 1..9,
// the one whose type information is marked for removal stays out of the constraint plans
// (no bound entry), the other gets its PER-visible bound entry.
TEST(CtableBuildMarks, ExcludedAndRemovedTypesAreLeftOutOfTheWalks) {
    pooled_heap_scope heap;
    options = option_state{};
    set_flag(flag::per, true);
    set_flag(flag::constraints, true);
    ctable_state_clear();
    gen_type* integer = new_type(GK_INTEGER, false);
    auto sequence_of_two = [&](bool excluded) {
        gen_type* type = new_type(GK_SEQUENCE, excluded);
        structure_info* structure = new_record<structure_info>();
        structure->fields = gen_field_array_new(2);
        structure->field_count = 2;
        for (int32_t k = 0; k < 2; ++k) {
            structure->fields[k].type = integer;
            structure->fields[k].offset = 4 * k;
            structure->fields[k].number = k;
            structure->fields[k].slot = GEN_FIELD_NO_SLOT;
        }
        type->detail = structure;
        type->count = 2;
        return type;
    };
    gen_type* first = sequence_of_two(false);
    gen_type* excluded = sequence_of_two(true);
    gen_type* last = sequence_of_two(false);
    gen_type* ranged = new_type(GK_INTEGER, false);
    gen_type* removed = new_type(GK_INTEGER, false);
    removed->info->directives[1] |= DIR2_REMOVE;
    for (gen_type* type : {ranged, removed})
        type->info->root_values = int_cell(num_from_int64(1), num_from_int64(9), RANGE_IS_RANGE);
    gen_type* all[6] = {integer, first, excluded, last, ranged, removed};
    slot_vector* types = slot_vector_new(6);
    for (int32_t i = 0; i < 6; ++i) {
        types->slots[i] = all[i];
        all[i]->order = i;
        all[i]->bound = -1;
        all[i]->c_size = 8;
    }
    slot_list* pdus = slot_list_new(2);
    pdus->slots[0] = first;
    pdus->slots[1] = last;
    pdus->count = 2;
    codegen_model* model = codegen_model_new(types, pdus, 0);
    model->constraint_checking = 1;
    module_record* module = new_record<module_record>();
    const control_table* table = ctable_build(module, model);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->type_count, 6);
    EXPECT_EQ(table->type_table[1].first_index, 0);
    EXPECT_EQ(table->type_table[2].first_index, 0);
    EXPECT_EQ(table->type_table[3].first_index, 2);
    for (int32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(table->field_table[k].offset, uint32_t(4 * (k % 2)));
        EXPECT_EQ(table->field_table[k].type_index, 0);
    }
    EXPECT_EQ(table->type_table[4].type_flags & TF_BOUND_ENTRY, TF_BOUND_ENTRY);
    EXPECT_EQ(table->type_table[5].constraint_index, 0);
    EXPECT_EQ(table->type_table[5].type_flags & (TF_BOUND_ENTRY | TF_CONSTRAINT_RUN), 0);
    ctable_state_clear();
    options = option_state{};
}

} // namespace
