// The tag-table builder on hand-built models: interned tag lists, the component tag blocks
// of SET, CHOICE and SEQUENCE as words worked out by hand, the PDU tag list, the switch to
// the second index variant past 16 bits with C0923E, and the SET ordering list.
#include <gtest/gtest.h>

#include <vector>

#include "compiler/codegen/tag_distinctness.h"
#include "compiler/outputs/tests/ctable_model_fixture.h"

using namespace ctable_testing;

namespace {

class TagTableTest : public CtableTest {};

constexpr uint16_t UNIV = 0x0000, APPL = 0x4000, CTXT = 0x8000;

TEST_F(TagTableTest, EqualTagListsShareOneCopyAndTheWordsAreCountThenTags) {
    set_flag(flag::ber, true);
    gen_type* a = gen(GK_INTEGER, {{1, 7}, {0, 2}});
    gen_type* b = gen(GK_INTEGER, {{0, 2}});
    gen_type* c = gen(GK_INTEGER, {{1, 7}, {0, 2}}); // as a: a reference to the same type
    gen_type* untagged = gen(GK_CHOICE);
    codegen_model* model = model_of({a, b, c, untagged});
    ctable_assign_tag_indexes(model);
    EXPECT_EQ(ct.tag_index[0], 0);
    EXPECT_EQ(ct.tag_index[1], 3);
    EXPECT_EQ(ct.tag_index[2], 0);
    EXPECT_EQ(ct.tag_index[3], 5);
    ctable_build_tags(model);
    std::vector<uint16_t> want = {2, APPL | 7, UNIV | 2, 1, UNIV | 2, 0};
    EXPECT_EQ(tag_words(), want);
    EXPECT_EQ(ct.pdu_tag_list_start, -1);
    EXPECT_FALSE(ct.second_variant);
}

TEST_F(TagTableTest, ChoiceAndSetBlocksArePairListsInTagOrder) {
    set_flag(flag::ber, true);
    gen_type* i = gen(GK_INTEGER, {{2, 1}});
    gen_type* o = gen(GK_OCTET_STRING_UNBOUNDED, {{2, 0}});
    gen_type* choice = structure(GK_CHOICE, {{"i", i}, {"o", o}});
    choice->tag_set = hand_tag_set({{CTXT | 1, 1}, {CTXT | 0, 2}, {0, 0}});
    codegen_model* model = model_of({choice, i, o});
    ctable_assign_tag_indexes(model);
    // CHOICE own list [0]: {0}; block at 1; then i's list at 6 and o's at 8.
    EXPECT_EQ(ct.tag_index[0], 0);
    EXPECT_EQ(ct.block_index[0], 1);
    EXPECT_EQ(ct.tag_index[1], 6);
    EXPECT_EQ(ct.block_index[1], -1);
    ctable_build_tags(model);
    std::vector<uint16_t> want = {0, 2, CTXT | 0, 2, CTXT | 1, 1, 1, CTXT | 1, 1, CTXT | 0};
    EXPECT_EQ(tag_words(), want);
}

TEST_F(TagTableTest, SequenceBlocksIndexEachComponentsPairListAndCarryTheExtensionWord) {
    set_flag(flag::ber, true);
    gen_type* a = gen(GK_INTEGER, {{2, 0}});
    gen_type* any = gen(GK_OPEN_TYPE);
    gen_type* inner = structure(GK_CHOICE, {{"x", a}, {"y", a}});
    inner->tag_set = hand_tag_set({{CTXT | 5, 2}, {CTXT | 4, 1}});
    gen_type* seq = structure(GK_SEQUENCE, {{"a", a}, {"t", any}, {"c", inner}}, nullptr, {{0, 16}});
    seq->ext_count = 1;
    seq->count = 3;
    codegen_model* model = model_of({seq, a, any, inner});
    ctable_assign_tag_indexes(model);
    // seq: own list at 0 (2 words); block at 2: 3 index words, extension word, then
    // a's list {1, [0], 1}, t's {0}, c's {2, [4], 3, [5], 3}: the tags of an untagged
    // CHOICE's alternatives lead to the component.
    EXPECT_EQ(ct.block_index[0], 2);
    ctable_build_tags(model);
    std::vector<uint16_t> words = tag_words();
    std::vector<uint16_t> block(words.begin() + 2, words.begin() + 2 + 4 + 3 + 1 + 5);
    std::vector<uint16_t> want = {6, 9, 10, 3, 1, CTXT | 0, 1, 0, 2, CTXT | 4, 3, CTXT | 5, 3};
    EXPECT_EQ(block, want);
}

TEST_F(TagTableTest, ThePduTagListComesLastAndItsStartIsKept) {
    set_flag(flag::ber, true);
    gen_type* a = gen(GK_INTEGER, {{1, 1}});
    gen_type* b = gen(GK_BOOLEAN, {{1, 0}});
    codegen_model* model = model_of({a, b});
    model->pdu_tags = hand_tag_set({{APPL | 1, 1}, {APPL | 0, 2}});
    ctable_assign_tag_indexes(model);
    ctable_build_tags(model);
    EXPECT_EQ(ct.pdu_tag_list_start, 4);
    std::vector<uint16_t> want = {1, APPL | 1, 1, APPL | 0, 2, APPL | 0, 2, APPL | 1, 1};
    EXPECT_EQ(tag_words(), want);
}

// A CHOICE of n alternatives, each its own type with two tags: [i mod 10000] and
// [APPLICATION i / 10000] (a tag number has 14 bits, so every list stays distinct).
codegen_model* wide_choice(int32_t n, gen_type** choice_out, std::vector<gen_type*>* extra = nullptr) {
    std::vector<gen_type*> types;
    gen_type* choice = gen(GK_CHOICE);
    structure_info* s = new_record<structure_info>();
    s->field_count = n;
    s->fields = gen_field_array_new(n);
    std::vector<std::pair<uint16_t, uint32_t>> entries;
    types.push_back(choice);
    for (int32_t i = 0; i < n; ++i) {
        gen_type* alt = gen(GK_INTEGER, {{2, i % 10000}, {1, i / 10000}});
        s->fields[i].type = alt;
        s->fields[i].number = i;
        entries.emplace_back(uint16_t(CTXT | (i % 10000)), uint32_t(i + 1));
        types.push_back(alt);
    }
    choice->detail = s;
    choice->tag_set = hand_tag_set(entries);
    if (extra != nullptr) types.insert(types.end(), extra->begin(), extra->end());
    slot_vector* list = slot_vector_new(int32_t(types.size()));
    for (size_t i = 0; i < types.size(); ++i) {
        list->slots[i] = types[i];
        types[i]->order = int32_t(i);
    }
    *choice_out = choice;
    codegen_model* model = codegen_model_new(list, slot_list_new(0), 0);
    ct.model = model;
    return model;
}

TEST_F(TagTableTest, TwentyThousandAlternativesPassSixteenBitsAndTheBuildGoesOnInTheSecondVariant) {
    set_flag(flag::ber, true);
    gen_type* choice = nullptr;
    codegen_model* model = wide_choice(20000, &choice);
    ctable_assign_tag_indexes(model);
    // The CHOICE: list {0} at 0, block 1 + 2 * 20000 words at 1; the alternatives' lists
    // of 3 words follow from 40002; the one that starts past 65535 is laid out in the
    // second variant.
    EXPECT_EQ(ct.block_index[0], 1);
    EXPECT_EQ(ct.tag_index[1], 40002);
    EXPECT_TRUE(ct.second_variant);
    int32_t first_second = -1;
    for (int32_t i = 1; i <= 20000; ++i) {
        ASSERT_EQ(ct.tag_index[i], 40002 + 3 * (i - 1)) << i;
        if (ct.tag_index2[i] >= 0 && first_second < 0) first_second = i;
    }
    // The running index passes 65535 with the list that ends past it (40002 + 3k > 65535).
    int32_t switching = (65535 - 40002) / 3 + 1; // the alternative whose list crosses
    EXPECT_EQ(first_second, switching + 1);
    EXPECT_EQ(ct.tag_index2[switching], -1);
    ctable_build_tags(model);
    std::vector<uint16_t> words = tag_words();
    ASSERT_EQ(words.size(), 40002u + 3u * 20000u);
    EXPECT_EQ(words[40002 + 3 * 19999], 2);
    EXPECT_EQ(words[40002 + 3 * 19999 + 1], CTXT | 9999);
    EXPECT_EQ(words[40002 + 3 * 19999 + 2], APPL | 1);
    EXPECT_EQ(ids(), ""); // own tag lists and pair lists are not indexed through 16-bit words
}

TEST_F(TagTableTest, ASequencesPairListIndexPastSixteenBitsIsC0923EAndTheBuildGoesOn) {
    set_flag(flag::ber, true);
    gen_type* a = gen(GK_INTEGER, {{2, 0}});
    gen_type* seq = structure(GK_SEQUENCE, {{"a", a}}, nullptr, {{0, 16}});
    std::vector<gen_type*> extra{seq, a};
    gen_type* choice = nullptr;
    codegen_model* model = wide_choice(20000, &choice, &extra);
    ctable_assign_tag_indexes(model);
    EXPECT_EQ(ids(), "C0923E");
    EXPECT_GT(ct.block_index[20001], 65535);
    ctable_build_tags(model);
    EXPECT_EQ(tag_words().size(), 40002u + 3u * 20000u + 2u + 4u + 2u);
}

TEST_F(TagTableTest, InTheSecondVariantMarkedSequencesGoToTheOrderingList) {
    set_flag(flag::der, true);
    gen_type* a = gen(GK_INTEGER, {{2, 0}});
    gen_type* b = gen(GK_BOOLEAN, {{2, 1}});
    gen_type* open = gen(GK_OPEN_TYPE);
    gen_type* seq = structure(GK_SEQUENCE, {{"a", a, GEN_FIELD_OPTIONAL}, {"t", open}, {"b", b, GEN_FIELD_OPTIONAL}});
    seq->flags |= 0x40000000; // marked for the ordering list
    seq->flags |= GEN_TYPE_EXTENSIBLE;
    seq->count = 3;
    seq->ext_count = 1;
    std::vector<gen_type*> extra{seq, a, b, open};
    gen_type* choice = nullptr;
    codegen_model* model = wide_choice(20000, &choice, &extra);
    ctable_assign_tag_indexes(model);
    int32_t index = 20001;
    EXPECT_TRUE(ctable_block_in_ordering_list(index));
    EXPECT_EQ(ct.block_index[index], 0);
    EXPECT_EQ(ct.block_index2[index], 0);
    EXPECT_FALSE(ctable_block_in_ordering_list(0));
    ctable_build_extension_record(model);
    const uint16_t* ordering = static_cast<const uint16_t*>(ct.extension->words[CTX_SET_ORDERING]);
    ASSERT_NE(ordering, nullptr);
    // a's tag, 0 for the untagged open type, b's tag, then 3 - 1 + 1.
    EXPECT_EQ(ordering[0], CTXT | 0);
    EXPECT_EQ(ordering[1], 0);
    EXPECT_EQ(ordering[2], CTXT | 1);
    EXPECT_EQ(ordering[3], 3);
}

TEST_F(TagTableTest, WithoutTheOverflowThereIsNoOrderingList) {
    set_flag(flag::der, true);
    gen_type* a = gen(GK_INTEGER, {{2, 0}});
    gen_type* seq = structure(GK_SEQUENCE, {{"a", a, GEN_FIELD_OPTIONAL}});
    seq->flags |= 0x40000000; // marked for the ordering list
    codegen_model* model = model_of({seq, a});
    ctable_assign_tag_indexes(model);
    EXPECT_EQ(ct.block_index[0], 1);
    ctable_build_extension_record(model);
    EXPECT_EQ(ct.extension->words[CTX_SET_ORDERING], nullptr);
    EXPECT_EQ(ct.extension->extension_count, 33u);
}

} // namespace
