// The tag checks on hand-built generated types: duplicate tags in CHOICE, SET and runs of
// SEQUENCE components, tag sets of untagged CHOICE components, lone and ambiguous
// untagged ANY and open types, extension marks, canonical order of extension additions,
// and the tag set of all PDUs with its messages under BER and -uniquepdu.
#include <gtest/gtest.h>

#include "compiler/parse/tests/parse_fixture.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/testing/message_capture.h"
#include "compiler/lex/source_lines.h"
#include "compiler/codegen/tag_distinctness.h"
#include "compiler/codegen/tests/model_builders.h"

using namespace model_testing;

namespace {

constexpr int32_t U = TAG_UNIVERSAL;
constexpr int32_t C = TAG_CONTEXT;

class TagDistinctnessTest : public ParseTest {
protected:
    void SetUp() override {
        // Lines map to no input file or module: lists left by an earlier compilation in
        // this program point into its released heap.
        module_list_reset();
        set_input_file_list(nullptr);
        ParseTest::SetUp();
        tag_distinctness_reset();
    }
    void TearDown() override {
        tag_distinctness_reset();
        ParseTest::TearDown();
    }
    std::string ids() {
        std::string out;
        for (const std::string& id : message_ids_in(messages()))
            out += (out.empty() ? "" : " ") + id;
        return out;
    }
    // Starts a new capture, with the record of printed messages cleared so that a
    // repeated text is printed again.
    void fresh_messages() {
        std::fclose(captured);
        captured = std::tmpfile();
        message_stream = captured;
        messages_reset();
        message_print_reset();
        printed_messages_reset();
    }
    static std::vector<uint16_t> tags_of(const gen_type* g) {
        std::vector<uint16_t> out;
        tag_set* set = tag_set_of(g);
        for (uint32_t i = 0; i < tag_set_count(set); ++i)
            out.push_back(set->entries[i].tag);
        return out;
    }
};

gen_type* integer_tagged(int32_t number) {
    return gen(GK_INTEGER, {{C, number}, {U, 2}});
}

TEST_F(TagDistinctnessTest, DuplicateChoiceTagsNameBothElements) {
    gen_type* choice = structure(GK_CHOICE, {{"a", integer_tagged(0), 0, 3}, {"b", gen(GK_BOOLEAN, {{C, 0}, {U, 1}}), 0, 4}});
    choice->line = 2;
    check_type_tags(choice, "Alt");
    EXPECT_EQ(tag_set_of(choice), error_tag_set());
    std::string text = messages();
    EXPECT_NE(text.find("A0100E: Duplicate tag in type Alt: element 'a' (line 3) and element 'b' (line 4)."),
              std::string::npos)
        << text;
    // The conflict is counted: a second check of the type stays silent.
    choice->tag_set = nullptr;
    check_type_tags(choice, "Alt");
    EXPECT_EQ(ids(), "A0100E");
    EXPECT_EQ(tag_set_of(choice), error_tag_set());
}

TEST_F(TagDistinctnessTest, DistinctChoiceTagsAreSortedCanonically) {
    gen_type* choice = structure(GK_CHOICE, {{"a", integer_tagged(3), 0, 3},
                                                {"b", gen(GK_BOOLEAN, {{U, 1}}), 0, 4},
                                                {"c", gen(GK_NULL, {{TAG_APPLICATION, 1}}), 0, 5}});
    check_type_tags(choice, "Alt");
    EXPECT_EQ(ids(), "");
    EXPECT_EQ(tags_of(choice), (std::vector<uint16_t>{make_tag_code(U, 1), make_tag_code(TAG_APPLICATION, 1),
                                                      make_tag_code(C, 3)}));
}

// Runs of OPTIONAL components of a SEQUENCE and the mandatory component after them.
struct sequence_case {
    const char* title;
    uint32_t a_flags, b_flags, c_flags;
    int32_t a_tag, b_tag, c_tag;
    const char* expected;
};

class SequenceRuns : public TagDistinctnessTest, public ::testing::WithParamInterface<sequence_case> {};

TEST_P(SequenceRuns, Reports) {
    const sequence_case& p = GetParam();
    gen_type* seq = structure(GK_SEQUENCE, {{"a", integer_tagged(p.a_tag), p.a_flags, 3},
                                              {"b", integer_tagged(p.b_tag), p.b_flags, 4},
                                              {"c", integer_tagged(p.c_tag), p.c_flags, 5}});
    check_type_tags(seq, "Seq");
    EXPECT_EQ(ids(), p.expected) << p.title;
    EXPECT_EQ(tag_set_of(seq) == error_tag_set(), std::string(p.expected) != "") << p.title;
}

constexpr uint32_t OPT = GEN_FIELD_OPTIONAL;
INSTANTIATE_TEST_SUITE_P(
    Cases, SequenceRuns,
    ::testing::Values(sequence_case{"optional then mandatory, same tag", OPT, 0, 0, 0, 0, 1, "A0100E"},
                      sequence_case{"two mandatory with the same tag", 0, 0, 0, 0, 0, 1, ""},
                      sequence_case{"run of two optionals, last mandatory repeats first", OPT, OPT, 0, 0, 1, 0,
                                    "A0100E"},
                      sequence_case{"mandatory ends the run before the repeat", OPT, 0, OPT, 0, 1, 0, ""},
                      sequence_case{"trailing optionals distinct", 0, OPT, OPT, 0, 1, 2, ""}));

TEST_F(TagDistinctnessTest, UntaggedChoiceContributesItsTags) {
    gen_type* inner = structure(GK_CHOICE, {{"p", integer_tagged(1), 0, 3}, {"q", integer_tagged(2), 0, 4}});
    gen_type* outer = structure(GK_CHOICE, {{"x", inner, 0, 2}, {"y", integer_tagged(3), 0, 5}});
    check_type_tags(outer, "Outer");
    EXPECT_EQ(ids(), "");
    EXPECT_EQ(tags_of(outer), (std::vector<uint16_t>{make_tag_code(C, 1), make_tag_code(C, 2), make_tag_code(C, 3)}));
    // The inner CHOICE's entries carry the position of the component that holds it.
    tag_set* set = tag_set_of(outer);
    EXPECT_EQ(tag_entry_position(set->entries[0]), 1u);
    EXPECT_EQ(tag_entry_position(set->entries[1]), 1u);
    EXPECT_EQ(tag_entry_position(set->entries[2]), 2u);
    EXPECT_EQ(tags_of(inner), (std::vector<uint16_t>{make_tag_code(C, 1), make_tag_code(C, 2)}));
}

TEST_F(TagDistinctnessTest, UntaggedChoiceTagClashesWithSibling) {
    gen_type* inner = structure(GK_CHOICE, {{"p", integer_tagged(1), 0, 3}});
    gen_type* outer = structure(GK_SET, {{"x", inner, 0, 2}, {"y", integer_tagged(1), 0, 5}});
    check_type_tags(outer, "S");
    std::string text = messages();
    EXPECT_NE(text.find("A0100E: Duplicate tag in type S: element 'x' (line 2) and element 'y' (line 5)."),
              std::string::npos)
        << text;
    // A SET that holds an untagged CHOICE is marked.
    EXPECT_NE(outer->flags & GEN_TYPE_UNTAGGED_CHOICE, 0u);
}

TEST_F(TagDistinctnessTest, LoneUntaggedAnyOrOpenType) {
    gen_type* any = structure(GK_CHOICE, {{"a", gen(GK_ANY), 0, 3}}, "A");
    check_type_tags(any, "A");
    EXPECT_EQ(tag_set_of(any), empty_tag_set());
    gen_type* open = structure(GK_SET, {{"a", gen(GK_OPEN_TYPE), 0, 3}}, "O");
    check_type_tags(open, "O");
    EXPECT_EQ(tag_set_of(open), empty_tag_set());
    EXPECT_EQ(ids(), "C0341W C0378W");
}

TEST_F(TagDistinctnessTest, AmbiguousUntaggedAnyInsideStructures) {
    struct row {
        gen_type* (*member)();
        const char* name;
        const char* expected;
    };
    const row rows[] = {
        {[] { return gen(GK_ANY); }, "a", "A0098E"},
        {[] { return gen(GK_OPEN_TYPE); }, "a", "A0374E"},
        {[] { return gen(GK_ANY); }, nullptr, "A0299E"},
        {[] { return gen(GK_OPEN_TYPE); }, nullptr, "A0376E"},
    };
    for (const row& r : rows) {
        fresh_messages();
        gen_type* set = structure(GK_SET, {{r.name, r.member(), 0, 3}, {"b", integer_tagged(1), 0, 4}});
        check_type_tags(set, "S");
        std::string found = message_ids_in(messages()).empty() ? "" : message_ids_in(messages()).back();
        EXPECT_EQ(found, r.expected);
        EXPECT_EQ(tag_set_of(set), error_tag_set());
    }
}

TEST_F(TagDistinctnessTest, ChoiceWithoutTagsInsideChoiceIsAmbiguous) {
    struct row {
        const char* name;
        int32_t kind;
        const char* expected;
    };
    const row rows[] = {{"x", GK_ANY, "C0341W C0099E"},
                        {"x", GK_OPEN_TYPE, "C0378W C0099E"},
                        {nullptr, GK_ANY, "C0341W C0339E"}};
    for (const row& r : rows) {
        tag_distinctness_reset();
        fresh_messages();
        gen_type* inner = structure(GK_CHOICE, {{"v", gen(r.kind), 0, 3}});
        gen_type* outer = structure(GK_CHOICE, {{r.name, inner, 0, 2}, {"b", integer_tagged(1), 0, 4}});
        check_type_tags(outer, "Outer");
        EXPECT_EQ(ids(), r.expected);
        EXPECT_EQ(tag_set_of(outer), error_tag_set());
        EXPECT_EQ(tag_set_of(inner), error_tag_set());
    }
}

TEST_F(TagDistinctnessTest, ExtensionMarksConflict) {
    gen_type* inner = structure(GK_CHOICE, {{"p", integer_tagged(0), 0, 3}, marker(4)});
    inner->flags |= GEN_TYPE_EXTENSIBLE;
    gen_type* outer = structure(GK_CHOICE, {{"a", inner, 0, 2}, {"b", integer_tagged(1), 0, 5}, marker(6)});
    outer->flags |= GEN_TYPE_EXTENSIBLE;
    check_type_tags(outer, "Outer");
    std::string text = messages();
    EXPECT_NE(text.find("A0554E: Extension marks conflict in type Outer: extension mark and element 'a' (line 2)."),
              std::string::npos)
        << text;
    EXPECT_EQ(tag_set_of(outer), error_tag_set());
    // The extensible CHOICE itself has a leading entry for unknown extensions.
    EXPECT_EQ(tags_of(inner), (std::vector<uint16_t>{0, make_tag_code(C, 0)}));
}

// Under -allow Bad6.0Extensions an extensible CHOICE has no entry for unknown extensions;
// inside another extensible CHOICE it still conflicts, named as an extension marker.
TEST_F(TagDistinctnessTest, ExtensibleChoiceWithoutEntryConflicts) {
    options.allow_bits |= 1u << allow::Bad6_0Extensions;
    gen_type* inner = structure(GK_CHOICE, {{"p", integer_tagged(0), 0, 3}, marker(4)});
    inner->flags |= GEN_TYPE_EXTENSIBLE;
    gen_type* outer = structure(GK_CHOICE, {{"a", inner, 0, 2}, {"b", integer_tagged(1), 0, 5}, marker(6)});
    outer->flags |= GEN_TYPE_EXTENSIBLE;
    // Checked on its own first, before the outer CHOICE marks it.
    check_type_tags(inner, "Inner");
    check_type_tags(outer, "Outer");
    std::string text = messages();
    EXPECT_NE(text.find("A0554E: Extension marks conflict in type Outer: extension marker and element 'a' (line 2)."),
              std::string::npos)
        << text;
    EXPECT_EQ(tags_of(inner), (std::vector<uint16_t>{make_tag_code(C, 0)}));
}

// An untagged CHOICE with DeferDecoding in a SET of more than one component.
TEST_F(TagDistinctnessTest, DeferredChoiceInSet) {
    gen_type* inner = structure(GK_CHOICE, {{"p", integer_tagged(1), 0, 3}});
    inner->info->directives[1] |= DIR2_DEFER_DECODING;
    gen_type* set = structure(GK_SET, {{"x", inner, 0, 2}, {"y", integer_tagged(2), 0, 5}});
    check_type_tags(set, "S");
    EXPECT_EQ(ids(), "C0809E");
    EXPECT_EQ(tag_set_of(set), error_tag_set());
    // Alone in the SET it is accepted.
    gen_type* alone = structure(GK_SET, {{"x", inner, 0, 2}});
    check_type_tags(alone, "T");
    EXPECT_EQ(ids(), "C0809E");
}

TEST_F(TagDistinctnessTest, SetAdditionsInCanonicalOrder) {
    const uint32_t ADD = GEN_FIELD_EXTENSION;
    gen_type* bad = structure(GK_SET, {{"a", integer_tagged(0), 0, 3}, marker(4), {"b", integer_tagged(5), ADD, 5},
                                         {"c", integer_tagged(3), ADD, 6}});
    check_type_tags(bad, "S");
    std::string text = messages();
    EXPECT_NE(text.find("A0558E: The extension element 'c' (line 6) in Type 'S' must have a tag that is canonically "
                        "greater than that on element 'b' (line 5)."),
              std::string::npos)
        << text;
    gen_type* good = structure(GK_SET, {{"a", integer_tagged(0), 0, 3}, marker(4), {"b", integer_tagged(3), ADD, 5},
                                          {"c", integer_tagged(5), ADD, 6}});
    check_type_tags(good, "T");
    EXPECT_EQ(ids(), "A0558E");
}

TEST_F(TagDistinctnessTest, SharedStructureIsCheckedSilentlyTheSecondTime) {
    gen_type* first = structure(GK_CHOICE, {{"a", integer_tagged(0), 0, 3}, {"b", integer_tagged(0), 0, 4}});
    gen_type* second = gen(GK_CHOICE);
    second->detail = first->detail;
    check_type_tags(first, "A");
    check_type_tags(second, "B");
    EXPECT_EQ(ids(), "A0100E");
    EXPECT_EQ(tag_set_of(second), error_tag_set());
}

TEST_F(TagDistinctnessTest, ListsGetTheEmptySentinelAndCheckTheirElement) {
    gen_type* element = structure(GK_CHOICE, {{"a", integer_tagged(0), 0, 3}, {"b", integer_tagged(0), 0, 4}});
    gen_type* list = gen(GK_SEQUENCE_OF_ARRAY);
    list->detail = element;
    compute_tag_set(list);
    EXPECT_EQ(tag_set_of(list), empty_tag_set());
    EXPECT_EQ(tag_set_of(element), error_tag_set());
    EXPECT_EQ(ids(), "A0100E");
}

// Two PDUs with one tag: a warning under BER, an error when -uniquepdu was given.
TEST_F(TagDistinctnessTest, DuplicatePduTags) {
    struct row {
        bool ber;
        bool explicit_unique;
        const char* expected;
    };
    const row rows[] = {{true, false, "C0391W"}, {true, true, "C0101E"}, {false, false, ""}};
    for (const row& r : rows) {
        fresh_messages();
        options = {};
        set_flag(flag::uniquepdu, true);
        if (r.explicit_unique) options.groups[flag::uniquepdu / 32].explicit_bits |= 1u << (flag::uniquepdu % 32);
        if (r.ber) set_flag(flag::ber, true);
        slot_list* pdus = slot_list_new(3);
        pdus->slots[0] = gen(GK_INTEGER, {{U, 2}}, "First");
        pdus->slots[1] = gen(GK_BOOLEAN, {{U, 1}}, "Other");
        pdus->slots[2] = gen(GK_INTEGER, {{U, 2}}, "Second");
        static_cast<gen_type*>(pdus->slots[0])->line = 3;
        static_cast<gen_type*>(pdus->slots[2])->line = 7;
        tag_set* set = build_pdu_tag_set(pdus, nullptr);
        EXPECT_EQ(ids(), r.expected);
        if (r.expected[0] != '\0') {
            EXPECT_EQ(set, nullptr);
            std::string text = messages();
            EXPECT_NE(text.find(r.explicit_unique ? "type 'First' (line 3) and type 'Second' (line 7)"
                                                  : "type First (line 3) and type Second (line 7)"),
                      std::string::npos)
                << text;
        }
    }
    // Distinct tags give a set of all PDUs; PDUs left out by the skip marks do not count.
    options = {};
    set_flag(flag::ber, true);
    slot_list* pdus = slot_list_new(2);
    pdus->slots[0] = gen(GK_INTEGER, {{U, 2}}, "A");
    pdus->slots[1] = gen(GK_INTEGER, {{U, 2}}, "B");
    uint8_t skip[2] = {0, 1};
    tag_set* set = build_pdu_tag_set(pdus, skip);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(tag_set_count(set), 1u);
}

// An untagged ANY or open type among the PDUs is ambiguous: a warning, or with
// -uniquepdu given an error; PDUs reached only through information objects are skipped.
TEST_F(TagDistinctnessTest, UntaggedPdus) {
    struct row {
        int32_t kind;
        bool explicit_unique;
        uint32_t flags2;
        const char* expected;
    };
    const row rows[] = {{GK_ANY, false, 0, "A0475W"},
                        {GK_OPEN_TYPE, false, 0, "A0476W"},
                        {GK_ANY, true, 0, "A0098E"},
                        {GK_OPEN_TYPE, true, 0, "A0374E"},
                        {GK_OPEN_TYPE, false, GEN_TYPE2_AUTO_OPEN_PDU, ""}};
    for (const row& r : rows) {
        fresh_messages();
        options = {};
        set_flag(flag::ber, true);
        if (r.explicit_unique) options.groups[flag::uniquepdu / 32].explicit_bits |= 1u << (flag::uniquepdu % 32);
        slot_list* pdus = slot_list_new(2);
        gen_type* untagged = gen(r.kind, {}, "Loose");
        untagged->flags2 = r.flags2;
        pdus->slots[0] = untagged;
        pdus->slots[1] = gen(GK_INTEGER, {{U, 2}}, "Number");
        tag_set* set = build_pdu_tag_set(pdus, nullptr);
        EXPECT_EQ(ids(), r.expected);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(tag_set_count(set), 1u);
        if (std::string(r.expected) == "A0476W") {
            std::string text = messages();
            EXPECT_NE(text.find("The open type 'Loose' is used in an ambiguous context as a PDU."), std::string::npos)
                << text;
        }
    }
}

TEST_F(TagDistinctnessTest, NoPdusIsReported) {
    slot_list* pdus = slot_list_new(0);
    EXPECT_EQ(build_pdu_tag_set(pdus, nullptr), nullptr);
    EXPECT_EQ(ids(), "C0220I");
}

// Under -helperNames a type derived from a UseThis type hands its tag set to that type.
TEST_F(TagDistinctnessTest, UseThisTypeReceivesTheTagSet) {
    for (bool helper : {false, true}) {
        options = {};
        if (helper) set_flag(flag::helperNames, true);
        gen_type* target = structure(GK_CHOICE, {{"a", integer_tagged(0), 0, 3}}, "Target");
        target->info->directives[1] |= DIR2_USE_THIS;
        gen_type* derived = structure(GK_CHOICE, {{"a", integer_tagged(0), 0, 3}}, "Derived");
        derived->info->derived_from = target->info;
        compute_tag_set(derived);
        ASSERT_NE(tag_set_of(derived), nullptr);
        EXPECT_EQ(tag_set_of(target), helper ? tag_set_of(derived) : nullptr);
    }
}

TEST_F(TagDistinctnessTest, ElementTexts) {
    gen_field field{};
    field.line = 12;
    EXPECT_EQ(element_text(&field, 0), "extension marker");
    EXPECT_EQ(element_text(&field, 3), "element number 3 (line 12)");
    field.name = "alpha";
    EXPECT_EQ(element_text(&field, 3), "element 'alpha' (line 12)");
}

} // namespace
