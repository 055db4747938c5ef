// The field-table builder on hand-built models: positions (element records first, shared
// structures, removed components, the contents wrapper's extra entry, a SET's canonical
// slot), the 12-byte entries of a small SEQUENCE, the extension-group parity, component
// aux runs with -debug, and named-item runs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiler/basic/recovery.h"
#include "compiler/codegen/tag_distinctness.h"
#include "compiler/outputs/tests/ctable_model_fixture.h"

using namespace ctable_testing;

namespace {

class FieldTableTest : public CtableTest {};

// The aux words written by ctable_build_names.
std::vector<ct_aux_word> aux_words() {
    const ct_aux_word* w = static_cast<const ct_aux_word*>(growbuf_at(&ct.aux, 0));
    return std::vector<ct_aux_word>(w, w + ct.aux.used / sizeof(ct_aux_word));
}

const char* aux_text(ct_aux_word word) {
    return reinterpret_cast<const char*>(word);
}

TEST_F(FieldTableTest, ASmallSequenceGivesTheHandWorkedEntries) {
    // Seq ::= SEQUENCE { a INTEGER, b BOOLEAN OPTIONAL, c INTEGER OPTIONAL } laid out as
    // a one-byte presence mask, then a at 4, b at 8 and c at 12; b and c hold bits 0, 1.
    gen_type* integer = gen(GK_INTEGER, {{0, 2}});
    gen_type* boolean = gen(GK_BOOLEAN, {{0, 1}});
    gen_type* seq = structure(GK_SEQUENCE,
                              {{"a", integer, 0, 0, 4}, {"b", boolean, GEN_FIELD_OPTIONAL, 0, 8, 0},
                               {"c", integer, GEN_FIELD_OPTIONAL | GEN_FIELD_HAS_DEFAULT, 0, 12, 1}},
                              "Seq", {{0, 16}});
    codegen_model* model = model_of({seq, integer, boolean});
    build_fields_of(model);

    std::vector<ct_field_entry> e = field_entries();
    ASSERT_EQ(e.size(), 3u);
    struct expected {
        uint32_t offset;
        uint16_t type_index;
        int16_t presence_bit;
        uint16_t flags;
    } want[] = {{4, 1, -1, 0}, {8, 2, 0, 0x0001}, {12, 1, 1, 0x0005}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(e[i].offset, want[i].offset);
        EXPECT_EQ(e[i].type_index, want[i].type_index);
        EXPECT_EQ(e[i].presence_bit, want[i].presence_bit);
        EXPECT_EQ(e[i].aux_index, 0); // no names without -debug, no DEFAULT value record
        EXPECT_EQ(e[i].field_flags, want[i].flags);
    }
    EXPECT_EQ(ct.first_field[0], 0);
    EXPECT_EQ(ct.first_field[1], -1);
}

TEST_F(FieldTableTest, DebugNamesBecomeComponentRunsAndEqualNamesShareOne) {
    set_flag(flag::debug, true);
    gen_type* integer = gen(GK_INTEGER, {{0, 2}});
    gen_type* first = structure(GK_SEQUENCE, {{"x", integer, 0, 0, 0}, {"y", integer, 0, 0, 4}});
    gen_type* second = structure(GK_SEQUENCE, {{"y", integer, 0, 0, 0}, {"z", integer, 0, 0, 4}});
    codegen_model* model = model_of({first, second, integer});
    build_fields_of(model);
    ctable_build_names(model);

    std::vector<ct_field_entry> e = field_entries();
    ASSERT_EQ(e.size(), 4u);
    // x -> 1, y -> 2, the second type's y shares 2, z -> 3.
    uint16_t want_aux[] = {1, 2, 2, 3};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(e[i].aux_index, want_aux[i]) << i;
        EXPECT_EQ(e[i].field_flags, FF_NAME_FIRST) << i;
    }
    std::vector<ct_aux_word> words = aux_words();
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0], 0u);
    EXPECT_STREQ(aux_text(words[1]), "x");
    EXPECT_STREQ(aux_text(words[2]), "y");
    EXPECT_STREQ(aux_text(words[3]), "z");
}

TEST_F(FieldTableTest, XmlNamesReplaceALeadingHyphenAndNameAnUnnamedComponentWithC1276W) {
    set_flag(flag::debug, true);
    set_flag(flag::xer, true);
    gen_type* integer = gen(GK_INTEGER, {{0, 2}});
    gen_type* named = gen(GK_BOOLEAN, {{0, 1}}, "Flag");
    gen_type* seq = structure(GK_SEQUENCE, {{"-odd", integer, 0, 0, 0}, {nullptr, named, 0, 0, 4}});
    codegen_model* model = model_of({seq, integer, named});
    build_fields_of(model);
    ctable_build_names(model);
    std::vector<ct_aux_word> words = aux_words();
    ASSERT_EQ(words.size(), 3u);
    EXPECT_STREQ(aux_text(words[1]), "Uodd");
    EXPECT_STREQ(aux_text(words[2]), "Flag");
    EXPECT_EQ(ids(), "C1276W");
    EXPECT_NE(messages().find("The element name 'Flag' has been used for XML in place of the missing field identifier."),
              std::string::npos);
}

TEST_F(FieldTableTest, ExtensionGroupsAlternateTheirParityAndStandAloneAdditionsResetIt) {
    gen_type* integer = gen(GK_INTEGER, {{0, 2}});
    const uint32_t X = GEN_FIELD_EXTENSION;
    const uint32_t G = GEN_FIELD_EXTENSION | GEN_FIELD_VERSION_BRACKET;
    const uint32_t F = G | GEN_FIELD_GROUP_FIRST;
    // SEQUENCE { r, ..., s, [[g1a, g1b]], [[g2a]], [[g3a]], t, [[g4a]] }
    gen_type* seq = structure(GK_SEQUENCE, {{"r", integer, 0},
                                            {nullptr, gen(GK_NULL), GEN_FIELD_EXTENSION_MARKER},
                                            {"s", integer, X},
                                            {"g1a", integer, F},
                                            {"g1b", integer, G},
                                            {"g2a", integer, F},
                                            {"g3a", integer, F},
                                            {"t", integer, X},
                                            {"g4a", integer, F}});
    codegen_model* model = model_of({seq, integer});
    build_fields_of(model);
    std::vector<ct_field_entry> e = field_entries();
    uint16_t want[] = {0, 0, 0x08, 0x88, 0x88, 0x80, 0x88, 0x08, 0x88};
    ASSERT_EQ(e.size(), 9u);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(e[i].field_flags, want[i]) << "component " << i;
}

TEST_F(FieldTableTest, ChoiceAlternativesAfterTheMarkerCarryTheExtensionBitOnly) {
    gen_type* integer = gen(GK_INTEGER, {{0, 2}});
    const uint32_t G = GEN_FIELD_EXTENSION | GEN_FIELD_VERSION_BRACKET | GEN_FIELD_GROUP_FIRST;
    gen_type* choice = structure(GK_CHOICE, {{"a", integer, 0}, {"b", integer, GEN_FIELD_EXTENSION}, {"c", integer, G}});
    codegen_model* model = model_of({choice, integer});
    build_fields_of(model);
    std::vector<ct_field_entry> e = field_entries();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].field_flags, 0);
    EXPECT_EQ(e[1].field_flags, FF_EXTENSION);
    EXPECT_EQ(e[2].field_flags, FF_EXTENSION);
}

TEST_F(FieldTableTest, ClassFieldsTakeTheirExtensionAndGroupBitsFromModelBitsSevenAndSix) {
    gen_type* integer = gen(GK_INTEGER);
    gen_type* klass = structure(GK_CLASS, {{"id", integer, GEN_FIELD_SHORT | GEN_FIELD_UNIQUE},
                                           {"Type", integer, GEN_FIELD_POINTER | GEN_FIELD_EXTENSION}});
    codegen_model* model = model_of({klass, integer});
    build_fields_of(model);
    std::vector<ct_field_entry> e = field_entries();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].field_flags, FF_EXTENSION | FF_UNIQUE);
    EXPECT_EQ(e[1].field_flags, FF_GROUP_MEMBER);
}

TEST_F(FieldTableTest, PositionsPutElementRecordsFirstShareStructuresAndSkipRemovedComponents) {
    gen_type* integer = gen(GK_INTEGER, {{0, 2}});
    gen_type* list = gen(GK_SEQUENCE_OF_LINKED, {{0, 16}});
    structure_info* holder = new_record<structure_info>();
    holder->fields = gen_field_array_new(1);
    holder->field_count = 1;
    holder->fields[0].name = "item";
    holder->fields[0].type = integer;
    list->element_struct = holder;
    gen_type* seq = structure(GK_SEQUENCE, {{"a", integer, 0, 0, 0}, {"gone", integer, 0, 0, -1}, {"b", integer, 0, 0, 4}});
    gen_type* alias = gen(GK_SEQUENCE, {{0, 16}});
    alias->detail = seq->detail; // a reference sharing the structure
    gen_type* wrapper = structure(GK_CONTENTS_WRAPPER, {{"encoded", gen(GK_OCTET_STRING_UNBOUNDED), 0, 0, 0}});
    static_cast<structure_info*>(wrapper->detail)->fields[0].type->c_size = 16;
    gen_type* after = structure(GK_CHOICE, {{"x", integer, 0, 0, 8}});
    codegen_model* model = model_of({seq, list, alias, wrapper, after, integer,
                                     static_cast<structure_info*>(wrapper->detail)->fields[0].type});
    ctable_assign_field_positions(model);

    structure_info* s = static_cast<structure_info*>(seq->detail);
    EXPECT_EQ(holder->fields[0].position[0], 0);
    EXPECT_EQ(ctable_element_field_index(list), 0);
    EXPECT_EQ(ct.first_field[1], 0); // a list type's first field is its element record
    EXPECT_EQ(ct.first_field[0], 1);
    EXPECT_EQ(s->fields[0].position[0], 1);
    EXPECT_EQ(s->fields[1].position[0], -1);
    EXPECT_EQ(s->fields[2].position[0], 2);
    EXPECT_EQ(ct.first_field[2], 1);  // shares the structure
    EXPECT_EQ(ct.first_field[3], 3);  // the wrapper takes two indexes
    EXPECT_EQ(ct.first_field[4], 5);

    ctable_assign_aux_indexes(model);
    ctable_build_fields(model);
    std::vector<ct_field_entry> e = field_entries();
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[0].type_index, 5);   // the element record
    EXPECT_EQ(e[0].presence_bit, -1);
    EXPECT_EQ(e[2].offset, 4u);      // b follows a directly
    EXPECT_EQ(e[4].offset, 16u);     // behind the 16-byte encoded string
    EXPECT_EQ(e[4].type_index, 0);
    EXPECT_EQ(e[4].field_flags, 0);
    EXPECT_EQ(e[5].offset, 8u);
}

TEST_F(FieldTableTest, UnderDerASetsSecondSlotFollowsTheTagOrderAndTheTableUsesIt) {
    set_flag(flag::der, true);
    gen_type* a = gen(GK_INTEGER, {{2, 5}});
    gen_type* b = gen(GK_BOOLEAN, {{2, 1}});
    gen_type* c = gen(GK_NULL, {{1, 3}});
    gen_type* set = structure(GK_SET, {{"a", a, 0, 0, 0}, {"b", b, 0, 0, 4}, {"c", c, 0, 0, 8}});
    // APPLICATION 3 sorts before the context tags, then [1], then [5].
    set->tag_set = hand_tag_set({{make_tag_code(2, 5), 1}, {make_tag_code(2, 1), 2}, {make_tag_code(1, 3), 3}});
    codegen_model* model = model_of({set, a, b, c});
    ctable_assign_field_positions(model);
    structure_info* s = static_cast<structure_info*>(set->detail);
    int32_t want0[] = {0, 1, 2};
    int32_t want1[] = {2, 1, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s->fields[i].position[0], want0[i]) << i;
        EXPECT_EQ(s->fields[i].position[1], want1[i]) << i;
    }
    ctable_assign_aux_indexes(model);
    ctable_build_fields(model);
    std::vector<ct_field_entry> e = field_entries();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].type_index, 3);
    EXPECT_EQ(e[1].type_index, 2);
    EXPECT_EQ(e[2].type_index, 1);
}

TEST_F(FieldTableTest, NamedItemRunsHoldSizeWordArrayAndNamesAndEqualRunsShare) {
    set_flag(flag::debug, true);
    auto enumerated = [](const char* name) {
        gen_type* g = gen(GK_ENUMERATED, {{0, 10}}, name);
        g->c_size = 4;
        named_item_table* table = named_item_table_new(3);
        const char* names[] = {"red", "green", "blue"};
        for (int i = 0; i < 3; ++i) {
            table->items[i].name = names[i];
            table->items[i].value = *num_from_int64(i);
        }
        table->items[2].flags = NAMED_ITEM_EXTENSION;
        table->extension_count = 1;
        g->detail = table;
        return g;
    };
    gen_type* first = enumerated("Colour");
    gen_type* second = enumerated("Hue");
    gen_type* plain = gen(GK_INTEGER, {{0, 2}});
    codegen_model* model = model_of({first, plain, second});
    build_fields_of(model);
    ctable_build_names(model);
    EXPECT_EQ(ct.aux_index[0], 1);
    EXPECT_EQ(ct.aux_index[1], -1);
    EXPECT_EQ(ct.aux_index[2], 1);
    std::vector<ct_aux_word> words = aux_words();
    // 0, then: 2 roots, value array, "red", "green", 1 extension, its array, "blue".
    ASSERT_EQ(words.size(), 8u);
    EXPECT_EQ(words[1], 2u);
    EXPECT_STREQ(aux_text(words[3]), "red");
    EXPECT_STREQ(aux_text(words[4]), "green");
    EXPECT_EQ(words[5], 1u);
    EXPECT_STREQ(aux_text(words[7]), "blue");
}

TEST_F(FieldTableTest, AnEntryOffItsPositionEndsTheCompilationAsAnInternalError) {
    gen_type* integer = gen(GK_INTEGER, {{0, 2}});
    gen_type* seq = structure(GK_SEQUENCE, {{"a", integer, 0, 0, 0}, {"b", integer, 0, 0, 4}});
    codegen_model* model = model_of({seq, integer});
    ctable_assign_field_positions(model);
    static_cast<structure_info*>(seq->detail)->fields[1].position[1] = 7;
    ctable_assign_aux_indexes(model);
    EXPECT_THROW(ctable_build_fields(model), fatal_exit_jump);
    EXPECT_EQ(ids(), "C1071S");
}

TEST_F(FieldTableTest, AuxIndexesPastSixteenBitsAreC0923EOnceAndTheBuildGoesOn) {
    set_flag(flag::debug, true);
    gen_type* integer = gen(GK_INTEGER, {{0, 2}});
    const int32_t n = 66000; // one name word each: the last ones pass 65535
    gen_type* seq = gen(GK_SEQUENCE);
    structure_info* s = new_record<structure_info>();
    s->field_count = n;
    s->fields = gen_field_array_new(n);
    for (int32_t i = 0; i < n; ++i) {
        s->fields[i].name = dupstr(("f" + std::to_string(i)).c_str());
        s->fields[i].type = integer;
        s->fields[i].number = i;
    }
    seq->detail = s;
    codegen_model* model = model_of({seq, integer});
    build_fields_of(model);
    EXPECT_EQ(ids(), "C0923E");
    std::vector<ct_field_entry> e = field_entries();
    ASSERT_EQ(e.size(), size_t(n));
    EXPECT_EQ(e[65534].aux_index, 65535);
    ctable_build_names(model);
    EXPECT_EQ(ct.aux.used / sizeof(ct_aux_word), size_t(n) + 1);
}

} // namespace
