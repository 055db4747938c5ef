// Named-item tables (order, flags and sizing) and field arrays (presence bits, flags,
// extension counts) of the representation builder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder_fixture.h"

namespace {

std::vector<std::string> item_names(const built_type& t) {
    std::vector<std::string> names;
    for (const built_item& i : t.items) names.push_back(i.name);
    return names;
}
std::vector<int64_t> item_values(const built_type& t) {
    std::vector<int64_t> values;
    for (const built_item& i : t.items) values.push_back(i.value);
    return values;
}

TEST(NamedItems, BitsAscendByValueKeepingDefinitionOrderOnTies) {
    build_outcome out = build_type_of(module_text("T ::= BIT STRING {x(3), y(1), z(2)}"), "T");
    ASSERT_TRUE(out.type.found) << out.run.result.messages;
    EXPECT_EQ(item_names(out.type), (std::vector<std::string>{"y", "z", "x"}));
    EXPECT_EQ(item_values(out.type), (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(out.type.value_size, 1);
    for (const built_item& i : out.type.items) EXPECT_EQ(i.flags, NAMED_ITEM_MODULE) << i.name;
}

// The checks leave the enumerations in the order of their values; the table keeps it.
TEST(NamedItems, EnumerationsKeepTheListOrderWithoutPer) {
    build_outcome out = build_type_of(module_text("T ::= ENUMERATED {c(5), a(0), b(3)}"), "T");
    ASSERT_TRUE(out.type.found);
    EXPECT_EQ(item_names(out.type), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(out.type.bound, 5);
    EXPECT_EQ(out.type.c_size, 5) << "the C size starts as the bound";
    EXPECT_EQ(out.type.value_size, 1);
    EXPECT_EQ(out.type.ctype_name, "enum");
}

TEST(NamedItems, PerPutsRootEnumerationsFirstEachGroupByValue) {
    build_outcome out = build_type_of(module_text("T ::= ENUMERATED {c(5), a(0), ..., e(9), d(7)}"), "T", {"-per"});
    ASSERT_TRUE(out.type.found) << out.run.result.messages;
    // The root (a, c) first, then the additions (with the unknown-enumerator item that the
    // checks add), each group ascending.
    std::vector<std::string> names = item_names(out.type);
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 2), (std::vector<std::string>{"a", "c"}));
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ((out.type.items[i].flags & NAMED_ITEM_EXTENSION) != 0, i >= 2) << names[i];
    for (size_t i = 3; i < names.size(); ++i) EXPECT_LT(out.type.items[i - 1].value, out.type.items[i].value);
    EXPECT_EQ(names[3], "d");
    EXPECT_EQ(names[4], "e");
    EXPECT_EQ(out.type.extension_items, 3);
    EXPECT_EQ(out.type.kind, GK_ENUMERATED);
}

TEST(NamedItems, MagnitudeSizesEnumerations) {
    struct row {
        const char* text;
        int16_t value_size;
        int32_t bound;
    } rows[] = {
        {"T ::= ENUMERATED {a(0), b(300)}", 2, 300},
        {"T ::= ENUMERATED {a(-200), b(5)}", 1, 200},   // the larger magnitude, counted unsigned
        {"T ::= ENUMERATED {a(-7), b(-300)}", 2, -300}, // negative largest value: negative bound
        {"T ::= ENUMERATED {a(0), b(255)}", 1, 255},    // unsigned count for a non-negative largest
    };
    for (const row& r : rows) {
        build_outcome out = build_type_of(module_text(r.text), "T");
        ASSERT_TRUE(out.type.found) << r.text;
        EXPECT_EQ(out.type.value_size, r.value_size) << r.text;
        EXPECT_EQ(out.type.bound, r.bound) << r.text;
    }
}

TEST(Fields, OptionalComponentsHeldByValueGetPresenceBits) {
    build_outcome out =
        build_type_of(module_text("T ::= SEQUENCE { a INTEGER OPTIONAL, b BOOLEAN OPTIONAL, c NULL }"), "T");
    ASSERT_TRUE(out.type.found) << out.run.result.messages;
    ASSERT_EQ(out.type.fields.size(), 3u);
    EXPECT_EQ(out.type.fields[0].slot, 0);
    EXPECT_EQ(out.type.fields[1].slot, 1);
    EXPECT_EQ(out.type.fields[2].slot, GEN_FIELD_NO_SLOT);
    EXPECT_EQ(out.type.fields[0].flags & GEN_FIELD_OPTIONAL, GEN_FIELD_OPTIONAL);
    EXPECT_EQ(out.type.fields[2].flags & GEN_FIELD_OPTIONAL, 0u);
    EXPECT_EQ(out.type.int_size, 1) << "a one-byte mask";
    EXPECT_EQ(out.type.ctype_name, "unsigned char");
    EXPECT_EQ(out.type.flags2 & GEN_TYPE2_OWNER_COPY, GEN_TYPE2_OWNER_COPY) << "more than one optional";
}

TEST(Fields, ComponentsHeldByPointerGetNoPresenceBit) {
    build_outcome out = build_type_of(
        module_text("T ::= SEQUENCE { a INTEGER --<POINTER>-- OPTIONAL, b BOOLEAN OPTIONAL }"), "T");
    ASSERT_TRUE(out.type.found) << out.run.result.messages;
    ASSERT_EQ(out.type.fields.size(), 2u);
    EXPECT_TRUE(out.type.fields[0].by_pointer) << out.run.result.messages;
    EXPECT_EQ(out.type.fields[0].slot, GEN_FIELD_NO_SLOT);
    EXPECT_EQ(out.type.fields[1].slot, 0);
}

TEST(Fields, DefaultComponentsAreFlaggedAndCounted) {
    // Without generated DEFAULT values the value builder is not asked for them.
    build_outcome out = build_type_of(module_text("T ::= SEQUENCE { a INTEGER DEFAULT 5, b BOOLEAN }"), "T",
                                      {"-zcompat", "nodefaultvalues"});
    ASSERT_TRUE(out.type.found) << out.run.result.messages << out.run.error_text;
    EXPECT_EQ(out.type.fields[0].flags & (GEN_FIELD_OPTIONAL | GEN_FIELD_HAS_DEFAULT),
              GEN_FIELD_OPTIONAL | GEN_FIELD_HAS_DEFAULT);
    EXPECT_EQ(out.type.fields[0].slot, 0);
    EXPECT_EQ(out.type.flags2 & GEN_TYPE2_OWNER_COPY, 0u) << "one optional component only";
}

TEST(Fields, MaskSizesRoundToIntegerTypes) {
    auto optional_fields = [](int n) {
        std::string text = "T ::= SEQUENCE {";
        for (int i = 0; i < n; ++i) text += std::string(i ? ", " : " ") + "f" + std::to_string(i) + " BOOLEAN OPTIONAL";
        return text + " }";
    };
    struct row {
        int fields;
        uint16_t int_size;
        const char* name;
    } rows[] = {{8, 1, "unsigned char"}, {9, 2, "unsigned short"}, {16, 2, "unsigned short"},
                {17, 4, "unsigned int"}, {33, 5, "unsigned char"}};
    for (const row& r : rows) {
        build_outcome out = build_type_of(module_text(optional_fields(r.fields)), "T");
        ASSERT_TRUE(out.type.found) << r.fields;
        EXPECT_EQ(out.type.int_size, r.int_size) << r.fields;
        EXPECT_EQ(out.type.ctype_name, r.name) << r.fields;
    }
}

TEST(Fields, ExtensionAdditionsAreCountedAndMarked) {
    build_outcome out =
        build_type_of(module_text("T ::= SEQUENCE { a BOOLEAN, ..., b INTEGER, c NULL OPTIONAL }"), "T");
    ASSERT_TRUE(out.type.found) << out.run.result.messages;
    // The checks add an entry for the extension marker at the end.
    ASSERT_EQ(out.type.fields.size(), 4u);
    EXPECT_EQ(out.type.fields[3].flags & GEN_FIELD_EXTENSION_MARKER, GEN_FIELD_EXTENSION_MARKER);
    EXPECT_EQ(out.type.fields[3].slot, GEN_FIELD_NO_SLOT);
    EXPECT_EQ(out.type.fields[1].flags & GEN_FIELD_EXTENSION, GEN_FIELD_EXTENSION);
    EXPECT_EQ(out.type.fields[1].slot, 0) << "a mandatory extension addition held by value";
    EXPECT_EQ(out.type.fields[2].slot, 1);
    EXPECT_EQ(out.type.bound, 2) << "extension additions";
    EXPECT_EQ(out.type.flags & GEN_TYPE_EXTENSION_ADDITION, GEN_TYPE_EXTENSION_ADDITION);
    EXPECT_EQ(out.type.state.has_extension_marker, 1);
    EXPECT_EQ(out.type.state.model_flags & MODEL_EXTENSION_ADDITION, MODEL_EXTENSION_ADDITION);
}

TEST(Fields, ChoiceExtensionAdditionsAlternate) {
    build_outcome out = build_type_of(module_text("T ::= CHOICE { a BOOLEAN, ..., b NULL, c NULL, d NULL }"), "T");
    ASSERT_TRUE(out.type.found) << out.run.result.messages;
    ASSERT_EQ(out.type.fields.size(), 5u);
    EXPECT_EQ(out.type.fields[4].flags & (GEN_FIELD_EXTENSION_MARKER | GEN_FIELD_ALTERNATE), GEN_FIELD_EXTENSION_MARKER);
    EXPECT_EQ(out.type.fields[1].flags & GEN_FIELD_ALTERNATE, 0u);
    EXPECT_EQ(out.type.fields[2].flags & GEN_FIELD_ALTERNATE, GEN_FIELD_ALTERNATE);
    EXPECT_EQ(out.type.fields[3].flags & GEN_FIELD_ALTERNATE, 0u);
    for (const built_field& f : out.type.fields) EXPECT_EQ(f.slot, GEN_FIELD_NO_SLOT) << "no mask in a CHOICE";
}

TEST(Lists, ElementRecordsAreBuiltFirst) {
    build_outcome out = build_type_of(module_text("T ::= SEQUENCE --<UNBOUNDED>-- OF BOOLEAN"), "T");
    ASSERT_TRUE(out.type.found) << out.run.result.messages;
    EXPECT_EQ(out.type.element_kind, GK_BOOLEAN);
    EXPECT_EQ(out.type.count, 1) << "the element size";
    build_outcome dl = build_type_of(module_text("T ::= SEQUENCE --<DLINKED>-- OF BOOLEAN"), "T");
    EXPECT_EQ(dl.type.data_offset, 16) << "two pointers of 8 bytes";
}

TEST(Records, ReferencesToOneTypeShareNothingButTheirInfo) {
    build_outcome out = build_type_of(module_text("T ::= BOOLEAN\nU ::= BOOLEAN"), "T", {}, "U");
    ASSERT_TRUE(out.type.found);
    EXPECT_FALSE(out.type.shares_record_with_second);
    // The same type_info gives the same record.
    build_outcome shared = build_type_of(module_text("T ::= BOOLEAN\nU ::= BOOLEAN"), "T", {}, "T");
    EXPECT_TRUE(shared.type.shares_record_with_second);
    EXPECT_EQ(shared.type.state.built_count, 1);
}

} // namespace
