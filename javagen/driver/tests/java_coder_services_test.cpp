// The coder-generation services: coder kinds, the keyed search tree, Java conditions over
// value ranges, object-identifier contents octets and byte-array literals.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "compiler/basic/heap.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/recovery.h"
#include "compiler/basic/string_arena.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/range_lists.h"
#include "compiler/codegen/tag_distinctness.h"
#include "compiler/testing/message_capture.h"
#include "javagen/driver/java_coder_services.h"
#include "javagen/driver/java_emit.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class JavaCoderServices : public ::testing::Test {
protected:
    void SetUp() override {
        options = option_state{};
        string_arena_init();
    }
    void TearDown() override {
        options = option_state{};
        free_all_memory();
    }
    // A single value (high < low stands for none) or a range with the flags.
    static range_cell* cell(int64_t low, int64_t high, uint16_t flags = 0) {
        num_value* l = num_from_int64(low);
        num_value* h = high >= low ? num_from_int64(high) : nullptr;
        return int_cell(l, h, flags);
    }
    static range_cell* list(std::initializer_list<range_cell*> cells) {
        range_cell* first = nullptr;
        range_cell** tail = &first;
        for (range_cell* c : cells) {
            *tail = c;
            tail = &c->next;
        }
        return first;
    }
};

TEST(ToedKinds, AnyChoiceOpenTypesAndDeferredFormsGetNoCoderMethods) {
    const std::set<int32_t> unselected = {GK_ANY,         GK_CHOICE,         GK_ANY_LINKED,          GK_ANY_DLINKED,
                                          GK_OPEN_TYPE,   GK_OPEN_TYPE_DEFER, GK_OPEN_TYPE_OBJHANDLE};
    for (int32_t kind = 0; kind < JAVA_KIND_COUNT; ++kind)
        EXPECT_EQ(toed_kind_selected(kind), unselected.count(kind) == 0) << kind;
}

TEST_F(JavaCoderServices, TheSearchTreeFindsWhatWasInsertedInInsertionOrder) {
    critbit_tree tree{};
    EXPECT_EQ(critbit_find(7, &tree), nullptr);
    uint32_t* root = critbit_insert(7, &tree);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(tree.root->entry, root) << "the first insertion makes the root";
    EXPECT_EQ(root[0], 7u);
    root[1] = 70;
    const uint32_t keys[] = {3, 0x10, 0xFFFFFFFF, 0x17, 0, 6, 0x80000007};
    for (uint32_t key : keys) {
        EXPECT_EQ(critbit_find(key, &tree), nullptr) << key;
        uint32_t* entry = critbit_insert(key, &tree);
        entry[1] = key + 1;
    }
    EXPECT_EQ(critbit_find(7, &tree), root);
    EXPECT_EQ(root[1], 70u);
    for (uint32_t key : keys) {
        uint32_t* entry = critbit_find(key, &tree);
        ASSERT_NE(entry, nullptr) << key;
        EXPECT_EQ(entry[0], key);
        EXPECT_EQ(entry[1], key + 1);
    }
    EXPECT_EQ(critbit_find(5, &tree), nullptr);
    std::vector<uint32_t> order;
    for (critbit_node* node = tree.head; node != nullptr; node = node->next)
        order.push_back(node->entry[0]);
    EXPECT_EQ(order, (std::vector<uint32_t>{7, 3, 0x10, 0xFFFFFFFF, 0x17, 0, 6, 0x80000007}));
    EXPECT_EQ(tree.last->entry[0], 0x80000007u);
}

TEST_F(JavaCoderServices, InsertingWithoutAFailedLookupIsAnInternalError) {
    critbit_tree tree{};
    message_capture capture;
    bool left = false;
    try {
        critbit_insert(1, &tree);
    } catch (const fatal_exit_jump&) {
        left = true;
    }
    EXPECT_TRUE(left);
    EXPECT_NE(capture.text().find("C1071S: COMPILER ERROR #55 (0013:001029)."), std::string::npos) << capture.text();
}

TEST_F(JavaCoderServices, RangeConditions) {
    std::string indent = "\n" + java_indentation(3);
    struct row {
        const char* what;
        range_cell* ranges;
        const char* expected;
    };
    const row rows[] = {
        {"{1..10, 20}", list({cell(1, 10), cell(20, 19)}), nullptr},
        {"{5}", list({cell(5, 4)}), "x == 5"},
        {"{0..MAX}", list({cell(0, 100, RANGE_UPPER_MAX)}), ""},
        {"{0}", list({cell(0, -1)}), "x == 0"},
        {"{0..20}", list({cell(0, 20)}), "x <= 20"},
        {"{MIN..-3}", list({cell(-100, -3, RANGE_LOWER_MIN)}), "x <= -3"},
        {"{7..MAX}", list({cell(7, 100, RANGE_UPPER_MAX)}), "x >= 7"},
        {"{-5..5}", list({cell(-5, 5)}), "x >= -5 && x <= 5"},
    };
    for (const row& r : rows) {
        std::string text = java_range_condition(r.ranges, "x", 2);
        if (r.expected != nullptr)
            EXPECT_EQ(text, r.expected) << r.what;
        else
            EXPECT_EQ(text, "(x >= 1 && x <= 10) ||" + indent + "(x == 20)") << r.what;
    }
}

TEST_F(JavaCoderServices, RangeCheckFlags) {
    struct row {
        const char* what;
        range_cell* ranges;
        int mode;
        uint16_t flags;
        int64_t low, high; // the bounds given back
    };
    const row rows[] = {
        {"{3..9}", list({cell(3, 9)}), 0, 1, 3, 9},
        {"{4}", list({cell(4, 3)}), 0, 0, 4, 4},
        {"{1..2, 7}", list({cell(1, 2), cell(7, 6)}), 0, 1, 1, 7},
        {"{MIN..5}", list({cell(-9, 5, RANGE_LOWER_MIN)}), 0, 8 | 1, -9, 5},
        {"{0..MAX}", list({cell(0, 9, RANGE_UPPER_MAX)}), 0, 16 | 1, 0, 9},
        {"{0..9} non-negative", list({cell(0, 9)}), 1, 8 | 1, 0, 9},
        {"{-4..0} non-negative", list({cell(-4, 0)}), 1, 0, -4, 0},
        {"{0..9}", list({cell(0, 9)}), 0, 1, 0, 9},
    };
    for (const row& r : rows) {
        num_value* low = nullptr;
        num_value* high = nullptr;
        EXPECT_EQ(range_check_flags(r.ranges, &low, &high, r.mode), r.flags) << r.what;
        ASSERT_NE(low, nullptr) << r.what;
        ASSERT_NE(high, nullptr) << r.what;
        EXPECT_TRUE(num_equal(low, num_from_int64_tmp(r.low))) << r.what;
        EXPECT_TRUE(num_equal(high, num_from_int64_tmp(r.high))) << r.what;
    }
}

TEST_F(JavaCoderServices, BoundedRangesAndSingleValues) {
    range_cell* both_open = cell(0, 1, RANGE_LOWER_MIN | RANGE_UPPER_MAX);
    range_cell* zero_up = cell(0, 1, RANGE_UPPER_MAX);
    range_cell* closed = cell(1, 9);
    EXPECT_FALSE(ranges_are_bounded(nullptr, 0));
    EXPECT_FALSE(ranges_are_bounded(both_open, 0));
    EXPECT_TRUE(ranges_are_bounded(closed, 0));
    EXPECT_TRUE(ranges_are_bounded(zero_up, 0)) << "a lower bound tests the value";
    EXPECT_FALSE(ranges_are_bounded(zero_up, 1)) << "a non-negative value needs no test of 0..MAX";

    EXPECT_TRUE(range_is_single_value(cell(4, 3), 0));
    EXPECT_TRUE(range_is_single_value(cell(4, 4), 0));
    EXPECT_FALSE(range_is_single_value(closed, 0));
    EXPECT_FALSE(range_is_single_value(cell(-3, 0), 0));
    EXPECT_TRUE(range_is_single_value(cell(-3, 0), 1)) << "a non-negative value up to 0 is 0";
    EXPECT_FALSE(range_is_single_value(cell(-3, 0, RANGE_UPPER_OPEN), 1));
}

TEST_F(JavaCoderServices, IntegerLiteralsAtTheTypesSize) {
    gen_type four{};
    four.kind = GK_INTEGER;
    four.c_size = 4;
    gen_type eight = four;
    eight.c_size = 8;
    gen_type two = four;
    two.c_size = 2;
    num_value big = *num_from_int64(5000000000);
    num_value five = *num_from_int64(5);
    message_capture capture;
    EXPECT_STREQ(java_integer_literal(&five, &four, 0), "5");
    EXPECT_STREQ(java_integer_literal(&five, &two, 0), "5") << "at least 4 bytes";
    EXPECT_STREQ(java_integer_literal(&big, &eight, 0), "5000000000L");
    // Flag bit 0 takes 4 bytes: 5000000000 does not fit and is held at the largest value
    // of the size, whose limit name is written.
    EXPECT_STREQ(java_integer_literal(&big, &eight, 1), "INT_MAX");
    num_value max_int = *num_from_int64(2147483647);
    EXPECT_STREQ(java_integer_literal(&max_int, &eight, 0), "2147483647L") << "not the limit of 8 bytes";
    gen_type huge = four;
    huge.kind = GK_HUGE_INTEGER;
    bool left = false;
    try {
        java_integer_literal(&five, &huge, 0);
    } catch (const fatal_exit_jump&) {
        left = true;
    }
    EXPECT_TRUE(left);
    EXPECT_NE(capture.text().find("C1071S: COMPILER ERROR #55 (0010:002754)."), std::string::npos) << capture.text();
}

TEST(OidContentsOctets, ArcsInBase128) {
    struct row {
        std::vector<uint64_t> arcs;
        bool is_oid;
        int32_t max_length;
        std::vector<uint8_t> octets;
    };
    const row rows[] = {
        // X.690 8.19.5: {1 2 840 113549} (40 × 1 + 2 = 42).
        {{1, 2, 840, 113549}, true, 0, {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D}},
        // {2 100 3}: 80 + 100 = 180 in two groups.
        {{2, 100, 3}, true, 0, {0x81, 0x34, 0x03}},
        {{0, 9, 2342}, true, 0, {0x09, 0x92, 0x26}},
        // A RELATIVE-OID keeps every arc.
        {{8571, 3, 2}, false, 0, {0xC2, 0x7B, 0x03, 0x02}},
        {{1, 2, 840, 113549}, true, 3, {0x2A, 0x86, 0x48}},
    };
    for (const row& r : rows)
        EXPECT_EQ(oid_contents_octets(r.arcs, r.is_oid, r.max_length), r.octets);
}

TEST(OidContentsOctets, TheByteArrayInitializer) {
    EXPECT_EQ(java_oid_byte_array({1, 2, 840, 113549}, true, 0, 1),
              "{ (byte)0x2A, (byte)0x86, (byte)0x48, (byte)0x86, (byte)0xF7, (byte)0x0D\n" + java_indentation(1) + "}");
    // Thirteen octets: the thirteenth starts a line one level deeper.
    std::string text = java_oid_byte_array({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, false, 0, 0);
    std::string first_line = "{ ";
    for (int octet = 1; octet <= 12; ++octet) {
        char item[16];
        std::snprintf(item, sizeof item, "(byte)0x%02X, ", octet);
        first_line += item;
    }
    EXPECT_EQ(text, first_line + "\n" + java_indentation(1) + "(byte)0x0D, (byte)0x0E\n}");
}

TEST(ByteArrays, HexDigitsAndLiterals) {
    EXPECT_EQ(hex_digits_to_write(8, 0), 8);
    EXPECT_EQ(hex_digits_to_write(8, 2), 4);
    EXPECT_EQ(hex_digits_to_write(8, 4), 8);
    EXPECT_EQ(hex_digits_to_write(8, 9), 8);

    bool changed = false;
    EXPECT_EQ(java_byte_array_text(1, "F", 3, 0, true, &changed), "{(byte)0xE0\n    }");
    EXPECT_TRUE(changed) << "the unused bits were set";
    changed = false;
    EXPECT_EQ(java_byte_array_text(1, "1F", 8, 0, true, &changed), "{(byte)0x1F\n    }");
    EXPECT_FALSE(changed);
    EXPECT_EQ(java_byte_array_text(1, "A8", 5, 0, true, &changed), "{(byte)0xA8\n    }");
    EXPECT_FALSE(changed) << "the unused bits were already clear";
    EXPECT_EQ(java_byte_array_text(0, "7F", 0, 3, false, &changed), "{(byte)0x7F, 0x00, 0x00\n}");
    EXPECT_EQ(java_byte_array_text(0, "", 0, 0, false, &changed), "{}");
    std::string thirteen(26, 'A');
    std::string text = java_byte_array_text(0, thirteen, 0, 0, false, &changed);
    std::string twelve;
    for (int i = 0; i < 12; ++i)
        twelve += "(byte)0xAA, ";
    EXPECT_EQ(text, "{" + twelve + "\n" + java_indentation(1) + "(byte)0xAA\n}") << "the thirteenth item starts a line";
}

} // namespace

namespace {

// The tag-dispatch table of a structure and its components, as text: "component:tags"
// per entry (tags as hexadecimal codes with their primitive/constructed code after '/'),
// then "open=component" and "flags=x".
std::string index_text(const gen_type* type) {
    toed_tag_index* index = toed_build_tag_index(type, type);
    if (index == nullptr) return "none";
    std::string text;
    char buffer[32];
    for (int32_t i = 0; i < index->entry_count; ++i) {
        const toed_tag_entry& entry = index->entries[i];
        text += std::string(entry.component->name) + ":";
        for (int32_t k = 0; k < entry.tag_count; ++k) {
            std::snprintf(buffer, sizeof buffer, "%s%X/%d", k > 0 ? "," : "", entry.tags[k].tag, entry.tags[k].tag_class);
            text += buffer;
        }
        text += " ";
    }
    if (index->open_component != nullptr) text += std::string("open=") + index->open_component->name + " ";
    std::snprintf(buffer, sizeof buffer, "flags=%X", index->flags);
    return text + buffer;
}

} // namespace

// Class codes in the tag codes: context 0x8000, application 0x4000, private 0xC000.
// Primitive/constructed codes: 1 constructed, 2 primitive, 3 either (an OCTET STRING may
// be sent constructed under BER).
TEST_F(JalvernTest, TagIndexOfTheStructuresOfAModule) {
    struct row {
        const char* type;
        const char* index;
        bool dispatch;
    };
    const row rows[] = {
        // The untagged CHOICE first, with the tags of its alternatives; then the tagged
        // components in the order of the SET's tag set (sorted by tag code). Flags: the
        // forms 2 | 3 | 1, and the identifier lengths one octet (1) and three octets (4,
        // [PRIVATE 200]) in bits 2-5.
        {"Bag", "pick:8000/2,8001/2 s:4003/3 n:8002/2 p:C0C8/1 flags=17", true},
        // A CHOICE inside an untagged CHOICE gives its alternatives' tags as well.
        {"Deep", "nested:8000/2,8001/2,8005/1 z:8007/2 flags=7", true},
        // Unknown extensions of the extensible CHOICE carry any tag: it is the open component.
        // [40] takes two identifier octets (2 in bits 2-5).
        {"Loose", "n:8028/2 open=open flags=A", true},
        {"Pair", "flags=0", false},
        {"WithPick", "pick:8000/2,8001/2 flags=6", true},
        {"Lone", "pick:8000/2,8001/2 flags=6", false}, // one coded component needs no dispatch
        {"Pick", "a:8000/2 b:8001/2 flags=6", false}, // a CHOICE by its alternatives
    };
    std::vector<std::pair<std::string, std::string>> seen;
    std::vector<std::pair<std::string, bool>> dispatch;
    std::vector<std::pair<std::string, bool>> untagged;
    jalvern_result result = run_jalvern_with_model({java_fixture("tag-index.asn")}, [&](codegen_model* model) {
        for (const row& r : rows) {
            gen_type* type = model_type_named(model, r.type);
            if (type == nullptr) continue;
            seen.emplace_back(r.type, index_text(type));
            dispatch.emplace_back(r.type, struct_needs_tag_dispatch(static_cast<const structure_info*>(type->detail)));
        }
        for (const char* name : {"Pick", "Nested", "Open"})
            if (gen_type* type = model_type_named(model, name)) untagged.emplace_back(name, choice_has_untagged_alternative(type));
    });
    ASSERT_EQ(result.status, 0) << result.messages;
    ASSERT_EQ(seen.size(), std::size(rows)) << result.messages;
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].second, rows[i].index) << seen[i].first;
        EXPECT_EQ(dispatch[i].second, rows[i].dispatch) << dispatch[i].first;
    }
    EXPECT_EQ(untagged, (std::vector<std::pair<std::string, bool>>{{"Pick", false}, {"Nested", false}, {"Open", true}}));
}

// The extension bit of a PER-visible constraint (X.691 10.5, 10.9, and the types of its
// A.3): NameString's SIZE(1..64, ...) is extensible, Initial's NameString (SIZE(1)) is
// not, as a constraint without "..." applied last ends the extensibility; an extensible
// permitted alphabet alone is not PER-visible, so no size extension bit.
TEST_F(JalvernTest, TheExtensionBitOfAPerVisibleConstraint) {
    struct row {
        const char* type;
        int mode;
        bool extensible;
    };
    const row rows[] = {
        {"NameString", 1, true}, {"Initial", 1, false},    {"Date", 1, true},       {"EmployeeNumber", 0, true},
        {"Octal", 0, true},      {"Narrowed", 0, false},   {"Reopened", 0, true},   {"Plain", 0, false},
        {"Whole", 0, false},     {"Sized", 1, true},       {"Serial", 1, false},    {"Fixed", 1, false},
        {"Letters", 1, false},   {"Children", 1, true},    {"Bools", 1, false},
    };
    std::vector<std::pair<std::string, bool>> seen;
    jalvern_result result = run_jalvern_with_model({java_fixture("constraint-extensibility.asn")}, [&](codegen_model* model) {
        for (const row& r : rows)
            if (gen_type* type = model_type_named(model, r.type))
                seen.emplace_back(r.type, toed_needs_constraint_check(type, r.mode));
    });
    ASSERT_EQ(result.status, 0) << result.messages;
    ASSERT_EQ(seen.size(), std::size(rows)) << result.messages;
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].second, rows[i].extensible) << seen[i].first;
    EXPECT_FALSE(toed_needs_constraint_check(nullptr, 0));
}

// A model whose untagged CHOICE names an alternative that no tag selects, although the
// CHOICE's own tag set does not say so: internal error 0013/1028.
TEST_F(JavaCoderServices, AnAlternativeWithoutTagIsAnInternalError) {
    gen_type alternative{};
    alternative.kind = GK_INTEGER;
    alternative.tag_set = empty_tag_set();
    gen_field alternatives[1] = {};
    alternatives[0].name = "a";
    alternatives[0].type = &alternative;
    structure_info choice_structure{};
    choice_structure.fields = alternatives;
    choice_structure.field_count = 1;
    tag_set_entry entry{&alternative, 1u | (2u << 24), 0x8000};
    tag_set choice_tags{&entry, 1};
    gen_type choice{};
    choice.kind = GK_CHOICE;
    choice.detail = &choice_structure;
    choice.tag_set = &choice_tags;
    gen_field components[2] = {};
    components[0].name = "c";
    components[0].type = &choice;
    gen_type tagged{};
    tagged.kind = GK_BOOLEAN;
    components[1].name = "t";
    components[1].type = &tagged;
    structure_info set_structure{};
    set_structure.fields = components;
    set_structure.field_count = 2;
    gen_type set{};
    set.kind = GK_SET;
    set.detail = &set_structure;
    set.tag_set = empty_tag_set();
    EXPECT_TRUE(struct_needs_tag_dispatch(&set_structure)) << "two coded components, one of them untagged";
    message_capture capture;
    bool left = false;
    try {
        toed_build_tag_index(&set, &set);
    } catch (const fatal_exit_jump&) {
        left = true;
    }
    EXPECT_TRUE(left);
    EXPECT_NE(capture.text().find("C1071S: COMPILER ERROR #55 (0013:001028)."), std::string::npos) << capture.text();
}

// Fields by canonical position; equal positions keep their declaration order.
TEST(SortedFields, ByCanonicalPosition) {
    gen_field fields[4] = {};
    const char* names[] = {"a", "b", "c", "d"};
    const int32_t positions[] = {3, 1, 3, 0};
    for (int i = 0; i < 4; ++i) {
        fields[i].name = names[i];
        fields[i].position[1] = positions[i];
    }
    structure_info structure{};
    structure.fields = fields;
    structure.field_count = 4;
    std::string order;
    for (const gen_field* field : sorted_fields(&structure))
        order += field->name;
    EXPECT_EQ(order, "dbac");
    EXPECT_TRUE(sorted_fields(nullptr).empty());
}

// The constructor arguments of the time classes: year, month, day, hour, minute, second,
// zone offset in minutes, and for a GeneralizedTime the milliseconds and the "Z" flag.
TEST(TimeArguments, FieldsOfTheTimeText) {
    struct row {
        const char* text;
        bool generalized;
        const char* args;
    } rows[] = {
        {"20240501123456.789+0130", true, "2024, 5, 1, 12, 34, 56, 90, 789, false"},
        {"20240501123456Z", true, "2024, 5, 1, 12, 34, 56, 0, 0, true"},
        {"19991231235959.5-0500", true, "1999, 12, 31, 23, 59, 59, -300, 500, false"},
        {"2024050112", true, "2024, 5, 1, 12, 0, 0, 0, 0, false"}, // fields the text lacks are 0
        {"9912312359Z", false, "99, 12, 31, 23, 59, 0, 0"},
        {"991231235930+0100", false, "99, 12, 31, 23, 59, 30, 60"},
        {"", true, "0, 0, 0, 0, 0, 0, 0, 0, false"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(java_time_args(r.text, r.generalized), r.args) << r.text;
        std::string written = written_text([&](FILE* out) { java_write_time_args(out, r.text, r.generalized); });
        EXPECT_EQ(written, r.args) << r.text;
    }
}

TEST(LiteralWriters, ByteArraysAndTheirSuffix) {
    int32_t result = -1;
    std::string text = written_text([&](FILE* out) { result = java_write_byte_array(out, 0, "1F", 8, 8, true, ";"); });
    EXPECT_EQ(text, "{(byte)0x1F\n}" ";");
    EXPECT_EQ(result, 8);
    text = written_text([&](FILE* out) { result = java_write_byte_array(out, 0, "", 0, 0, false, ","); });
    EXPECT_EQ(text, "{},");
    EXPECT_EQ(result, 0) << "an empty value";
    text = written_text([&](FILE* out) { result = java_write_byte_array(out, 0, "AB", 0, 0, false, ""); });
    EXPECT_EQ(text, "{}");
    EXPECT_EQ(result, 1) << "a zero length with digits left over";
    // 1.2.840: 0x2A, 0x86, 0x48.
    text = written_text([&](FILE* out) { java_write_oid_byte_array(out, {1, 2, 840}, true, 0, 0); });
    EXPECT_EQ(text, "{ (byte)0x2A, (byte)0x86, (byte)0x48\n}");
}
