// The sizes the representation builder gives its records on the in-process LLP64 target
// (pointer 8, int 4, long 4, long long 8): C sizes of scalars, length and count fields
// in and out of the environment mode, presence masks and CHOICE selectors.
#include <gtest/gtest.h>

#include "builder_fixture.h"
#include "compiler/basic/option_state.h"

namespace {

struct size_case {
    const char* label;
    const char* assignments;
    std::vector<std::string> options;
    int32_t kind;
    int32_t c_size;
    int32_t int_size;
    int32_t bound;
    const char* ctype_name;
};

class RecordSizes : public ::testing::TestWithParam<size_case> {};

TEST_P(RecordSizes, FollowTheRepresentation) {
    const size_case& c = GetParam();
    build_outcome out = build_type_of(module_text(c.assignments), "T", c.options);
    ASSERT_TRUE(out.type.found) << out.run.result.messages << out.run.error_text;
    EXPECT_EQ(out.type.kind, c.kind);
    EXPECT_EQ(out.type.c_size, c.c_size);
    EXPECT_EQ(out.type.int_size, c.int_size);
    EXPECT_EQ(out.type.bound, c.bound);
    EXPECT_EQ(out.type.ctype_name, c.ctype_name);
}

const size_case size_cases[] = {
    // PADDED BIT STRINGs of up to 32 bits are unsigned integers of 1, 2 or 4 bytes.
    {"PaddedBits8", "T ::= BIT STRING (SIZE(8)) --<PADDED>--", {}, 1, 1, 0, 8, "unsigned char"},
    {"PaddedBits16", "T ::= BIT STRING (SIZE(16)) --<PADDED>--", {}, 1, 2, 0, 16, "unsigned short"},
    {"PaddedBits20", "T ::= BIT STRING (SIZE(20)) --<PADDED>--", {}, 1, 4, 0, 20, "unsigned int"},
    {"PaddedBits32", "T ::= BIT STRING (SIZE(32)) --<PADDED>--", {}, 1, 4, 0, 32, "unsigned int"},
    {"PaddedBits40", "T ::= BIT STRING (SIZE(40)) --<PADDED>--", {}, 2, 5, 0, 40, ""},
    // Length fields hold the size bound; without one the long size.
    {"VaryingOctetsShortLength", "T ::= OCTET STRING (SIZE(1..10)) --<VARYING>--", {}, 21, 0, 2, 10, "unsigned short"},
    {"UnboundedOctetsLongBound", "T ::= OCTET STRING (SIZE(1..70000))", {}, 20, 0, 4, 70000, "unsigned int"},
    {"UnboundedOctetsNoBound", "T ::= OCTET STRING", {}, 20, 0, 4, -1, "unsigned int"},
    {"SignedLengthUnderNoulength", "T ::= OCTET STRING (SIZE(1..40000))", {"-zcompat", "noulength"}, 20, 0, 4, 40000, "int"},
    {"VaryingString", "T ::= IA5String (SIZE(1..300)) --<VARYING>--", {}, 23, 0, 2, 300, "unsigned short"},
    {"NulltermStringCountsTheTerminator", "T ::= IA5String (SIZE(1..300)) --<NULLTERM>--", {}, 24, 301, 0, 301, ""},
    {"PaddedUtf8SixBytesACharacter", "T ::= UTF8String (SIZE(10)) --<PADDED>--", {}, 22, 60, 0, 60, ""},
    {"ListCount", "T ::= S --<UNBOUNDED>--\nS ::= SEQUENCE (SIZE(1..100)) OF INTEGER", {}, 19, 0, 2, 100, "unsigned short"},
    // INTEGERs: the size directive, the INT of the defaults.
    {"IntegerDefaultInt", "T ::= INTEGER", {}, 0, 4, 4, -1, "int"},
    {"IntegerShort", "T ::= INTEGER (0..255) --<SHORT>--", {}, 55, 2, 2, -1, "unsigned short"},
    {"IntegerLongLong", "T ::= INTEGER (-5..5) --<LONGLONG>--", {}, 0, 8, 8, -1, "LONG_LONG"},
    {"HugeIntegerPointer", "T ::= INTEGER (0..5) --<HUGE>--", {}, 62, 8, 2, 0, "unsigned short"},
    {"HugeIntegerSigned", "T ::= INTEGER (-5..5) --<HUGE>--", {}, 62, 8, 2, -1, "unsigned short"},
    // Scalars.
    {"Boolean", "T ::= BOOLEAN", {}, 8, 1, 0, -1, ""},
    {"RealDouble", "T ::= REAL", {}, 7, 8, 8, -1, "double"},
    {"RealFloat", "T ::= REAL --<FLOAT>--", {}, 7, 4, 4, -1, "float"},
    {"TimeByPointer", "T ::= TIME", {}, 78, 8, 4, -1, "char"},
    {"OidArrayOfArcs", "T ::= OBJECT IDENTIFIER --<ARRAY | OBJECTID 10>--", {}, 26, 20, 2, 10, "unsigned short"},
    {"ChoiceSelector", "T ::= CHOICE {a BOOLEAN, b NULL}", {}, 13, 0, 2, -1, "short"},
};

INSTANTIATE_TEST_SUITE_P(Llp64, RecordSizes, ::testing::ValuesIn(size_cases),
                         [](const ::testing::TestParamInfo<size_case>& info) { return info.param.label; });

// Inside the environment every length field is 4 bytes, whatever the bound.
TEST(EnvironmentMode, LengthFieldsAreFourBytes) {
    auto environment = [](type_node*) { options.internal |= internal_flag::ide_mode; };
    for (const char* text : {"T ::= OCTET STRING (SIZE(1..10)) --<VARYING>--", "T ::= OCTET STRING",
                             "T ::= S --<UNBOUNDED>--\nS ::= SEQUENCE (SIZE(1..3)) OF BOOLEAN"}) {
        build_outcome out = build_type_of(module_text(text), "T", {}, "", environment);
        ASSERT_TRUE(out.type.found) << text << out.run.result.messages;
        EXPECT_EQ(out.type.int_size, 4) << text;
        EXPECT_EQ(out.type.ctype_name, "unsigned int") << text;
    }
}

// The HUGE count: 0x100 for a range of exactly 255, else the byte size of the width.
TEST(HugeInteger, CountsTheRangeWidth) {
    EXPECT_EQ(build_type_of(module_text("T ::= INTEGER (0..255) --<HUGE>--"), "T").type.count, 0x100);
    EXPECT_EQ(build_type_of(module_text("T ::= INTEGER (0..1000) --<HUGE>--"), "T").type.count, 2);
    EXPECT_EQ(build_type_of(module_text("T ::= INTEGER (10..20) --<HUGE>--"), "T").type.count, 1);
}

// The smallest C size of a non-extensible range with both bounds, in the high half of
// count (the size directive's when one is given).
TEST(IntegerRange, SmallestSizeInTheCount) {
    EXPECT_EQ(build_type_of(module_text("T ::= INTEGER (0..255) --<SHORT>--"), "T").type.count >> 16, 2);
    EXPECT_EQ(build_type_of(module_text("T ::= INTEGER (0..5, ...)"), "T").type.count, 0) << "extensible";
    EXPECT_EQ(build_type_of(module_text("T ::= INTEGER"), "T").type.count, 0) << "no bounds";
}

} // namespace

namespace {

// A size constraint of one length is marked on the record.
TEST(FixedLength, MarksSizesOfOneLength) {
    EXPECT_NE(build_type_of(module_text("T ::= BIT STRING (SIZE(20)) --<PADDED>--"), "T").type.flags2 &
                  GEN_TYPE2_FIXED_LENGTH,
              0u);
    EXPECT_NE(build_type_of(module_text("T ::= OCTET STRING (SIZE(4))"), "T").type.flags2 & GEN_TYPE2_FIXED_LENGTH, 0u);
    EXPECT_EQ(build_type_of(module_text("T ::= OCTET STRING (SIZE(1..4))"), "T").type.flags2 & GEN_TYPE2_FIXED_LENGTH,
              0u);
}

} // namespace
