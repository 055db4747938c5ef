// The target C platform: its defaults (a 32-bit Windows target made LLP64: pointers of 8
// bytes, pointers and 8-byte types aligned on 8), the default representation flag word,
// the setters of the global directives, and the push of the target into the integer
// limit tables and the predefined types.
#include "compiler/ast/target_sizes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "compiler/directives/directive_keywords.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/message_suppression.h"
#include "types_fixture.h"

using ::testing::HasSubstr;

namespace {

class TargetSizesTest : public TypesTest {
protected:
    static std::string text(const num_value* n) { return n ? num_to_text(n) : "(none)"; }
    static num_value* number(const char* digits) { return num_from_text(digits); }
};

TEST_F(TargetSizesTest, DefaultsAreThoseOfTheTargetWithEightBytePointers) {
    target_sizes* t = target_sizes_init();
    ASSERT_EQ(current_target, t);
    EXPECT_EQ(t->double_size, 8);
    EXPECT_EQ(t->float_size, 4);
    EXPECT_EQ(t->int_size, 4);
    EXPECT_EQ(t->long_size, 4);
    EXPECT_EQ(t->long_long_size, 8);
    EXPECT_EQ(t->short_size, 2);
    EXPECT_EQ(t->pointer_size, 8);
    EXPECT_EQ(t->char_size, 1);
    for (uint16_t size : {t->char_enum_size, t->uchar_enum_size, t->short_enum_size, t->ushort_enum_size,
                          t->long_enum_size, t->generic_enum_size})
        EXPECT_EQ(size, 4);
    EXPECT_EQ(t->max_size_t, 2147483647);
    EXPECT_EQ(t->helper_names_default, 2048);
    EXPECT_EQ(t->directives_given, 0u);
    EXPECT_EQ(t->length_size, 0);
    EXPECT_EQ(t->unaligned, 0);
    EXPECT_EQ(t->pragmas, nullptr);
    EXPECT_STREQ(t->target_name, "NT");
    EXPECT_STREQ(t->machine_type, "Intel x86");
    EXPECT_STREQ(t->operating_system, "Windows NT/Windows 9x");
    EXPECT_STREQ(t->mandatory_options, "None");
    EXPECT_STREQ(t->runtime_version, "10.2");
    EXPECT_STREQ(t->llong_suffix, "i64");
    EXPECT_STREQ(t->ullong_suffix, "ui64");
}

TEST_F(TargetSizesTest, DefaultLimitsAreTheCTypeLimits) {
    const target_sizes* t = target_sizes_init();
    struct Case {
        const num_value* limit;
        const char* expected;
    } cases[] = {
        {&t->short_max, "32767"},      {&t->int_max, "2147483647"},
        {&t->long_max, "2147483647"},  {&t->long_long_max, "9223372036854775807"},
        {&t->short_min, "-32768"},     {&t->int_min, "-2147483648"},
        {&t->long_min, "-2147483648"}, {&t->long_long_min, "-9223372036854775808"},
        {&t->ushort_max, "65535"},     {&t->uint_max, "4294967295"},
        {&t->ulong_max, "4294967295"}, {&t->ulong_long_max, "18446744073709551615"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.limit), c.expected);
}

TEST_F(TargetSizesTest, AlignmentRowsAreInterleavedWithPointersAndEightByteTypesOnEight) {
    const target_sizes* t = target_sizes_init();
    // Positions: char, short, int, long, long long, pointer, float, double, structure and
    // union minimum, three enumeration sizes, size rounding (row 1: the largest).
    const int row0[TARGET_ALIGNMENT_POSITIONS] = {1, 2, 4, 4, 8, 8, 4, 8, 1, 1, 4, 4, 4, 1};
    const int row1[TARGET_ALIGNMENT_POSITIONS] = {1, 2, 4, 4, 8, 8, 4, 8, 1, 1, 4, 4, 4, 8};
    for (int p = 0; p < TARGET_ALIGNMENT_POSITIONS; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(t->alignment[2 * p], row0[p]);
        EXPECT_EQ(t->alignment[2 * p + 1], row1[p]);
        EXPECT_EQ(target_alignment(t, p, 0), row0[p]);
        EXPECT_EQ(target_alignment(t, p, 1), row1[p]);
    }
    EXPECT_EQ(target_alignment(t, ALIGN_POINTER, 0), 8);
    EXPECT_EQ(target_alignment(t, 14, 0), 0);
    EXPECT_EQ(target_alignment(t, -1, 0), 0);
    EXPECT_EQ(target_alignment(t, 0, 2), 0);
    EXPECT_EQ(target_alignment(nullptr, 0, 0), 0);
}

TEST_F(TargetSizesTest, HelperNamesClearTheHelperNamesDefault) {
    set_flag(flag::helperNames, true);
    EXPECT_EQ(target_sizes_init()->helper_names_default, 0);
}

TEST_F(TargetSizesTest, RepresentationFlagsOfTheTargetLoseValueBitsUnderCompatFlags) {
    // 3183625 has VALUE (bit 20, 1048576) and DEFAULTVALUE (bit 21, 2097152).
    struct Case {
        bool nodefaultvalues;
        bool novalues;
        uint32_t expected;
    } cases[] = {
        {false, false, 3183625},
        {true, false, 3183625 - 2097152},
        {false, true, 3183625 - 1048576},
        {true, true, 3183625 - 2097152 - 1048576},
    };
    for (const Case& c : cases) {
        options = {};
        if (c.nodefaultvalues) set_compat(compat::nodefaultvalues);
        if (c.novalues) set_compat(compat::novalues);
        EXPECT_EQ(target_sizes_init()->representation_flags, c.expected);
        EXPECT_EQ(default_representation_flags, 3183625u); // the global word itself is kept
    }
}

TEST_F(TargetSizesTest, RepresentationDefaultsFollowTheOptions) {
    struct Case {
        bool emulate;
        bool lean;
        uint32_t expected;
    } cases[] = {
        {false, false, 3150889},
        {false, true, 3150857},
        {true, false, 3183625},
        {true, true, 3183625},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        options = {};
        set_flag(flag::zemulatecompiler, c.emulate);
        set_flag(flag::lean, c.lean);
        default_representation_flags = 0;
        representation_defaults_init();
        EXPECT_EQ(default_representation_flags, c.expected);
        EXPECT_EQ(target_sizes_init()->representation_flags, c.expected);
    }
}

TEST_F(TargetSizesTest, SettersRecordTheirDirectiveBits) {
    EXPECT_FALSE(target_set_size(TARGET_INT_SIZE, 2)); // no target yet
    target_sizes* t = target_sizes_init();
    struct Case {
        target_size_field field;
        uint16_t target_sizes::*member;
        uint32_t bit;
    } cases[] = {
        {TARGET_DOUBLE_SIZE, &target_sizes::double_size, 1},
        {TARGET_FLOAT_SIZE, &target_sizes::float_size, 2},
        {TARGET_INT_SIZE, &target_sizes::int_size, 8},
        {TARGET_LONG_SIZE, &target_sizes::long_size, 16},
        {TARGET_SHORT_SIZE, &target_sizes::short_size, 32},
        {TARGET_POINTER_SIZE, &target_sizes::pointer_size, 64},
        {TARGET_CHAR_SIZE, &target_sizes::char_size, 128},
        {TARGET_LONG_LONG_SIZE, &target_sizes::long_long_size, 524288},
        {TARGET_CHAR_ENUM_SIZE, &target_sizes::char_enum_size, 1u << 20},
        {TARGET_UCHAR_ENUM_SIZE, &target_sizes::uchar_enum_size, 1u << 21},
        {TARGET_SHORT_ENUM_SIZE, &target_sizes::short_enum_size, 1u << 22},
        {TARGET_USHORT_ENUM_SIZE, &target_sizes::ushort_enum_size, 1u << 23},
        {TARGET_LONG_ENUM_SIZE, &target_sizes::long_enum_size, 1u << 24},
        {TARGET_GENERIC_ENUM_SIZE, &target_sizes::generic_enum_size, 1u << 29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bit);
        t->directives_given = 0;
        EXPECT_TRUE(target_set_size(c.field, 3));
        EXPECT_EQ(t->*c.member, 3);
        EXPECT_EQ(t->directives_given, c.bit);
    }
    EXPECT_FALSE(target_set_size(TARGET_SIZE_FIELD_COUNT, 3));
    EXPECT_FALSE(target_set_size(target_size_field(-1), 3));

    struct LimitCase {
        target_limit_field field;
        num_value target_sizes::*member;
        uint32_t bit;
    } limits[] = {
        {TARGET_SHORT_MAX, &target_sizes::short_max, 1024},
        {TARGET_INT_MAX, &target_sizes::int_max, 2048},
        {TARGET_LONG_MAX, &target_sizes::long_max, 4096},
        {TARGET_LONG_LONG_MAX, &target_sizes::long_long_max, 8192},
        {TARGET_SHORT_MIN, &target_sizes::short_min, 32768},
        {TARGET_INT_MIN, &target_sizes::int_min, 65536},
        {TARGET_LONG_MIN, &target_sizes::long_min, 131072},
        {TARGET_LONG_LONG_MIN, &target_sizes::long_long_min, 262144},
        {TARGET_USHORT_MAX, &target_sizes::ushort_max, 1u << 25},
        {TARGET_UINT_MAX, &target_sizes::uint_max, 1u << 26},
        {TARGET_ULONG_MAX, &target_sizes::ulong_max, 1u << 27},
        {TARGET_ULONG_LONG_MAX, &target_sizes::ulong_long_max, 1u << 28},
    };
    for (const LimitCase& c : limits) {
        SCOPED_TRACE(c.bit);
        t->directives_given = 0;
        EXPECT_TRUE(target_set_limit(c.field, number("-77")));
        EXPECT_EQ(text(&(t->*c.member)), "-77");
        EXPECT_EQ(t->directives_given, c.bit);
    }
    EXPECT_FALSE(target_set_limit(TARGET_INT_MAX, nullptr));
    EXPECT_FALSE(target_set_limit(TARGET_LIMIT_FIELD_COUNT, number("1")));

    t->directives_given = 0;
    const uint8_t row0[TARGET_ALIGNMENT_POSITIONS] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    const uint8_t row1[TARGET_ALIGNMENT_POSITIONS] = {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34};
    EXPECT_TRUE(target_set_alignment(row0, row1));
    EXPECT_EQ(t->alignment[0], 1);
    EXPECT_EQ(t->alignment[1], 21);
    EXPECT_EQ(t->alignment[26], 14);
    EXPECT_EQ(t->alignment[27], 34);
    EXPECT_EQ(t->directives_given, 256u);

    struct OtherCase {
        const char* label;
        bool (*set)();
        uint32_t bit;
    } others[] = {
        {"MAXSIZET", [] { return target_set_max_size_t(65535); }, 512},
        {"CODESEG", [] { return target_set_codeseg(3, 10); }, 4},
        {"UALIGN", [] { return target_set_unaligned(2); }, 1u << 30},
        {"LLONGSUFFIX", [] { return target_set_long_long_suffix(false, "LL"); }, 16384},
        {"ULLONGSUFFIX", [] { return target_set_long_long_suffix(true, "ULL"); }, 16384},
        {"TARGET", [] { return target_set_text(TARGET_NAME, "LINUX"); }, 1u << 31},
        {"MACHINETYPE", [] { return target_set_text(TARGET_MACHINE_TYPE, "x86-64"); }, 1u << 31},
        {"OPERATINGSYSTEM", [] { return target_set_text(TARGET_OPERATING_SYSTEM, "Debian"); }, 1u << 31},
        {"MANDATORYOPTIONS", [] { return target_set_text(TARGET_MANDATORY_OPTIONS, "-per"); }, 1u << 31},
        {"RUNTIMEVERSION", [] { return target_set_text(TARGET_RUNTIME_VERSION, "11.0"); }, 1u << 31},
        {"LENGTHSIZE", [] { return target_set_length_size(0x1000); }, 0},
        {"PRAGMA", [] { return target_add_pragma("pack(8)"); }, 0},
    };
    for (const OtherCase& c : others) {
        SCOPED_TRACE(c.label);
        t->directives_given = 0;
        EXPECT_TRUE(c.set());
        EXPECT_EQ(t->directives_given, c.bit);
    }
    EXPECT_EQ(t->max_size_t, 65535);
    EXPECT_EQ(t->codeseg_segment, 3);
    EXPECT_EQ(t->codeseg_value, 10);
    EXPECT_EQ(t->unaligned, 2);
    EXPECT_STREQ(t->llong_suffix, "LL");
    EXPECT_STREQ(t->ullong_suffix, "ULL");
    EXPECT_STREQ(t->target_name, "LINUX");
    EXPECT_STREQ(t->machine_type, "x86-64");
    EXPECT_STREQ(t->operating_system, "Debian");
    EXPECT_STREQ(t->mandatory_options, "-per");
    EXPECT_STREQ(t->runtime_version, "11.0");
    EXPECT_EQ(t->length_size, 0x1000);
    EXPECT_FALSE(target_set_text(TARGET_TEXT_FIELD_COUNT, "x"));
    EXPECT_FALSE(target_set_text(TARGET_NAME, nullptr));
    EXPECT_FALSE(target_set_long_long_suffix(false, nullptr));
    EXPECT_FALSE(target_add_pragma(nullptr));
}

TEST_F(TargetSizesTest, TextsArePooledCopiesAndPragmasKeepTheirOrder) {
    target_sizes* t = target_sizes_init();
    char name[] = "VMS";
    target_set_text(TARGET_NAME, name);
    name[0] = 'X';
    EXPECT_STREQ(t->target_name, "VMS");
    for (const char* pragma : {"first", "second", "third"})
        target_add_pragma(pragma);
    std::string order;
    for (const pragma_cell* p = t->pragmas; p; p = p->next)
        order += std::string(p->text) + ";";
    EXPECT_EQ(order, "first;second;third;");
}

TEST_F(TargetSizesTest, SuppressedMessagesStartAsTheCommandLineList) {
    ASSERT_TRUE(add_user_message_cell("0255", false));
    const target_sizes* t = target_sizes_init();
    ASSERT_NE(t->suppressed, nullptr);
    EXPECT_EQ(t->suppressed, user_message_list());
    EXPECT_TRUE(target_set_suppressed(nullptr));
    EXPECT_EQ(t->suppressed, nullptr);
}

TEST_F(TargetSizesTest, ModuleDefaultsCopyTheFirstSecondFourthAndFifthWords) {
    EXPECT_EQ(module_defaults_new()->representation_flags, 0u); // no target: all zero
    target_sizes* t = target_sizes_init();
    t->later_flags[0] = 11;
    t->later_flags[1] = 22;
    t->later_words[0] = 33;
    t->later_words[1] = 44;
    t->later_words[2] = 55;
    const module_attributes* m = module_defaults_new();
    EXPECT_EQ(m->representation_flags, 3183625u);
    EXPECT_EQ(m->later_flags[0], 11u);
    EXPECT_EQ(m->later_flags[1], 0u);
    EXPECT_EQ(m->later_words[0], 33u);
    EXPECT_EQ(m->later_words[1], 44u);
    EXPECT_EQ(m->later_words[2], 0u);
}

TEST_F(TargetSizesTest, TargetLimitsReplaceTheLimitTablesOfTheirSizes) {
    target_sizes_init();
    // Spoil the tables first, so that the push has something to put right.
    for (int size : {2, 4, 8})
        num_set_size_limits(size, &num_zero, &num_zero, &num_zero);
    num_set_limit_words(0, 0, 0, 0);
    num_longlong_size = 0;
    num_set_target_limits();
    EXPECT_EQ(text(num_signed_min(2)), "-32768");
    EXPECT_EQ(text(num_signed_max(2)), "32767");
    EXPECT_EQ(text(num_unsigned_max(2)), "65535");
    EXPECT_EQ(text(num_signed_min(4)), "-2147483648");
    EXPECT_EQ(text(num_signed_max(4)), "2147483647");
    EXPECT_EQ(text(num_unsigned_max(4)), "4294967295");
    EXPECT_EQ(text(num_signed_min(8)), "-9223372036854775808");
    EXPECT_EQ(text(num_signed_max(8)), "9223372036854775807");
    EXPECT_EQ(text(num_unsigned_max(8)), "18446744073709551615");
    EXPECT_EQ(num_int_min32, INT32_MIN);
    EXPECT_EQ(num_int_max32, INT32_MAX);
    EXPECT_EQ(num_long_min32, INT32_MIN);
    EXPECT_EQ(num_long_max32, INT32_MAX);
    EXPECT_EQ(num_longlong_size, 8);
}

TEST_F(TargetSizesTest, WithoutDirectivesNineDigitsFitInAnIntAndTwoToThe31DoesNot) {
    target_sizes_init();
    apply_target_to_predefined();
    num_value* nine_digits = number("999999999");
    EXPECT_EQ(num_fit(nine_digits, current_target->int_size, 0, 1, false), nine_digits);
    num_value* two_31 = number("2147483648");
    const num_value* fitted = num_fit(two_31, current_target->int_size, 0, 1, false);
    EXPECT_EQ(text(fitted), "2147483647");
    EXPECT_THAT(messages(), HasSubstr("C0255W: Number (2147483648) is too large to fit in 4 bytes."));
}

TEST_F(TargetSizesTest, AnIntOfTwoBytesWithItsLimitsTakesTheTwoByteEntries) {
    target_sizes* t = target_sizes_init();
    target_set_size(TARGET_INT_SIZE, 2);
    target_set_limit(TARGET_INT_MAX, number("32000"));
    target_set_limit(TARGET_INT_MIN, number("-32000"));
    EXPECT_EQ(t->directives_given, 8u | 2048u | 65536u);
    num_set_target_limits();
    // short and int both have 2 bytes; int comes later and wins.
    EXPECT_EQ(text(num_signed_max(2)), "32000");
    EXPECT_EQ(text(num_signed_min(2)), "-32000");
    EXPECT_EQ(text(num_unsigned_max(2)), "4294967295"); // UINTMAX was not changed
    EXPECT_EQ(text(num_signed_max(4)), "2147483647");   // long keeps 4 bytes
    EXPECT_EQ(num_int_min32, -32000);
    EXPECT_EQ(num_int_max32, 32000);
    EXPECT_EQ(num_long_min32, INT32_MIN);
    EXPECT_EQ(num_long_max32, INT32_MAX);
}

TEST_F(TargetSizesTest, ALongWiderThanFourBytesTakesTheIntLimitWords) {
    target_sizes_init();
    target_set_size(TARGET_LONG_SIZE, 8);
    target_set_limit(TARGET_LONG_MAX, number("4611686018427387904"));
    target_set_limit(TARGET_INT_MIN, number("-1000"));
    target_set_limit(TARGET_INT_MAX, number("1000"));
    num_set_target_limits();
    EXPECT_EQ(num_long_min32, -1000);
    EXPECT_EQ(num_long_max32, 1000);
    // long and long long share 8 bytes: long long comes later and wins.
    EXPECT_EQ(text(num_signed_max(8)), "9223372036854775807");
}

TEST_F(TargetSizesTest, ALongLongOfFourBytesMakes64BitConversionsUseTheLow32Bits) {
    target_sizes_init();
    target_set_size(TARGET_LONG_LONG_SIZE, 4);
    num_set_target_limits();
    EXPECT_EQ(num_longlong_size, 4);
    EXPECT_EQ(num_to_int64(number("4294967301"), 0, 1), 5); // 2^32 + 5
}

TEST_F(TargetSizesTest, ApplyToPredefinedMergesTheTargetFlagsByKind) {
    representation_defaults_init(); // 3150889: PDU, DEFINITE, MIXED, UNBOUNDED, INT, VALUE, DEFAULTVALUE
    target_sizes_init();
    predefined_types_init();
    type_node* ia5 = string_type_by_name("IA5String");
    ASSERT_NE(ia5, nullptr);
    ia5->info->directives[0] = ia5->info->explicit_directives[0] = 0x200; // NULLTERM written
    num_set_size_limits(4, &num_zero, &num_zero, &num_zero);
    apply_target_to_predefined();

    // Strings keep the general bits and UNBOUNDED; the integer and floating bits go.
    EXPECT_EQ(string_type_by_name("PrintableString")->info->directives[0], 0x300409u);
    EXPECT_EQ(predefined_octet_string->info->directives[0], 0x300409u);
    EXPECT_EQ(predefined_sequence_of->info->directives[0], 0x300409u);
    // OBJECT IDENTIFIER keeps INT for its arcs.
    EXPECT_EQ(predefined_object_identifier->payload[1].type->info->directives[0], 0x301409u);
    EXPECT_EQ(predefined_relative_oid->payload[1].type->info->directives[0], 0x301409u);
    // An explicit representation is never overridden by the target's.
    EXPECT_EQ(ia5->info->directives[0], 0x300209u);
    // TIME types are NULLTERM strings by POINTER.
    for (const char* name : {"TIME", "DATE", "TIME-OF-DAY", "DATE-TIME", "DURATION"})
        EXPECT_EQ(string_type_by_name(name)->info->directives[0], 0x300249u) << name;
    // The limits were pushed too.
    EXPECT_EQ(text(num_signed_max(4)), "2147483647");
}

} // namespace
