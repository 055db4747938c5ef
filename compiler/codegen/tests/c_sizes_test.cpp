// The C integer sizes of the representation builder against the in-process LLP64 target
// (int 4, long 4, long long 8, pointer 8; 8-byte types aligned on 8) and against targets
// changed the way the global directives change them.
#include <gtest/gtest.h>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/tests/types_fixture.h"
#include "compiler/codegen/c_sizes.h"
#include "compiler/naming/representation_names.h"

namespace {

class CSizesTest : public TypesTest {
protected:
    void SetUp() override {
        TypesTest::SetUp();
        representation_names_init();
        target_sizes_init();
    }
};

TEST_F(CSizesTest, RoundingPicksTheFirstTypeThatHoldsTheCount) {
    struct row {
        int32_t n, limit, expected;
    } rows[] = {
        {0, 4, 2}, {1, 4, 2}, {2, 4, 2}, {3, 4, 4}, {4, 4, 4},
        {5, 4, 5},  // above the limit: kept
        {5, 8, 8},  // no short, int or long holds 5: the long long size
        {9, 16, 9}, // larger than long long: kept
        {8, 8, 8},
    };
    for (const row& r : rows) EXPECT_EQ(round_to_ctype_size(r.n, r.limit), r.expected) << r.n << "/" << r.limit;
}

TEST_F(CSizesTest, RoundingFollowsTheTargetSizes) {
    ASSERT_TRUE(target_set_size(TARGET_INT_SIZE, 2));
    ASSERT_TRUE(target_set_size(TARGET_LONG_SIZE, 8));
    EXPECT_EQ(round_to_ctype_size(3, 8), 8) << "int 2, long 8";
    EXPECT_EQ(round_to_ctype_size(2, 8), 2);
}

TEST_F(CSizesTest, IntegerSizeDirectivesGiveTheirCTypes) {
    struct row {
        uint32_t flags;
        int32_t size;
        const char* name;
        const char* unsigned_name;
    } rows[] = {
        {DIR1_LONG, 4, "long", "unsigned long"},
        {DIR1_LONGLONG, 8, "LONG_LONG", "ULONG_LONG"},
        {DIR1_SHORT, 2, "short", "unsigned short"},
        {DIR1_INT, 4, "int", "unsigned int"},
        {DIR1_LONG | DIR1_SHORT, 4, "long", "unsigned long"}, // LONG is tested first
        {0, 0, nullptr, nullptr},
        {DIR1_HUGE, 0, nullptr, nullptr},
    };
    for (const row& r : rows) {
        const char* name = "unset";
        EXPECT_EQ(int_directive_ctype(r.flags, &name, false), r.size) << r.flags;
        if (r.name == nullptr)
            EXPECT_EQ(name, nullptr);
        else
            EXPECT_STREQ(name, r.name);
        const char* uname = "unset";
        EXPECT_EQ(int_directive_ctype_unsigned(r.flags, &uname, false), r.size);
        if (r.unsigned_name == nullptr)
            EXPECT_EQ(uname, nullptr);
        else
            EXPECT_STREQ(uname, r.unsigned_name);
    }
    EXPECT_EQ(int_directive_ctype(DIR1_SHORT, nullptr, false), 2) << "the name is optional";
}

TEST_F(CSizesTest, LeanIntegerDirectivesUseTheRuntimeNames) {
    give_flag(flag::lean, true);
    const char* name = nullptr;
    EXPECT_EQ(int_directive_ctype(DIR1_LONGLONG, &name, false), 8);
    EXPECT_STREQ(name, "VYR_INT64");
    EXPECT_EQ(int_directive_ctype(DIR1_SHORT, &name, false), 4);
    EXPECT_STREQ(name, "VYR_INT32");
    EXPECT_EQ(int_directive_ctype_unsigned(DIR1_LONG, &name, false), 4);
    EXPECT_STREQ(name, "VYR_UINT32");
    EXPECT_EQ(int_directive_ctype_unsigned(DIR1_LONGLONG, &name, false), 8);
    EXPECT_STREQ(name, "VYR_UINT64");
    EXPECT_EQ(int_directive_ctype(DIR1_INT, &name, false), 0) << "INT needs lean_ok under -lean";
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(int_directive_ctype(DIR1_INT, &name, true), 4);
    EXPECT_STREQ(name, "VYR_INT32");
}

TEST_F(CSizesTest, LengthFieldsHoldTheirBound) {
    struct row {
        int64_t n;
        int32_t size;
    } rows[] = {
        {0, 2}, {255, 2}, {256, 2}, {65535, 2}, {65536, 4}, {2147483647, 4}, {4294967295LL, 4},
        {4294967296LL, 5}, // more than LONGSIZE bytes: kept as counted
    };
    for (const row& r : rows) EXPECT_EQ(length_field_size(r.n), r.size) << r.n;
}

TEST_F(CSizesTest, SignedLengthFieldsUnderNoulength) {
    set_compat(compat::noulength);
    EXPECT_EQ(length_field_size(32767), 2);
    EXPECT_EQ(length_field_size(32768), 4) << "a signed short cannot hold 32768";
    EXPECT_EQ(length_field_size(65535), 4);
    EXPECT_STREQ(length_field_type(2), "short");
    EXPECT_STREQ(length_field_type(4), "int");
    EXPECT_STREQ(length_field_type(1), "char");
}

TEST_F(CSizesTest, LengthFieldsAreFourBytesInTheEnvironment) {
    options.internal |= internal_flag::ide_mode;
    EXPECT_EQ(length_field_size(10), 4);
    EXPECT_EQ(length_field_size(0), 4);
    options.internal &= ~internal_flag::ide_mode;
    EXPECT_EQ(length_field_size(10), 2);
}

TEST_F(CSizesTest, LengthFieldTypesNameTheirSize) {
    EXPECT_STREQ(length_field_type(2), "unsigned short");
    EXPECT_STREQ(length_field_type(4), "unsigned int") << "INTSIZE is tested before LONGSIZE";
    EXPECT_STREQ(length_field_type(1), "unsigned char");
    EXPECT_STREQ(length_field_type(8), "unsigned char") << "no name above LONGSIZE";
    ASSERT_TRUE(target_set_size(TARGET_INT_SIZE, 2));
    ASSERT_TRUE(target_set_size(TARGET_SHORT_SIZE, 1));
    EXPECT_STREQ(length_field_type(4), "unsigned long");
    give_flag(flag::lean, true);
    EXPECT_STREQ(length_field_type(2), "VYR_UINT32");
}

// The alignments of the in-process model: 8-byte integers on 8 in both rows.
TEST_F(CSizesTest, IntegerAlignmentsOfTheLlp64Model) {
    struct row {
        int32_t size, row0, row1;
    } rows[] = {{0, 1, 1}, {1, 1, 1}, {2, 2, 2}, {4, 4, 4}, {8, 8, 8}, {3, 0, 0}, {16, 0, 0}};
    for (const row& r : rows) {
        EXPECT_EQ(int_alignment(r.size, 0), r.row0) << r.size;
        EXPECT_EQ(int_alignment(r.size, 1), r.row1) << r.size;
    }
}

TEST_F(CSizesTest, IntegerAlignmentsFollowTheAlignmentDirective) {
    uint8_t row0[TARGET_ALIGNMENT_POSITIONS] = {1, 2, 4, 4, 4, 8, 4, 8, 1, 1, 4, 4, 4, 1};
    uint8_t row1[TARGET_ALIGNMENT_POSITIONS] = {1, 1, 2, 2, 2, 8, 4, 8, 1, 1, 4, 4, 4, 0};
    ASSERT_TRUE(target_set_alignment(row0, row1));
    EXPECT_EQ(int_alignment(8, 0), 4);
    EXPECT_EQ(int_alignment(8, 1), 2);
    EXPECT_EQ(int_alignment(2, 1), 1);
}

TEST_F(CSizesTest, DefaultTargetWithoutARecord) {
    current_target = nullptr;
    EXPECT_EQ(round_to_ctype_size(3, 4), 4);
    EXPECT_EQ(int_alignment(8, 0), 8);
    EXPECT_EQ(length_field_size(70000), 4);
}

} // namespace
