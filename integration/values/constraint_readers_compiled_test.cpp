// The constraint readers of the value/type API over control tables that the real compiler
// builds: SIZE and INTEGER bounds, fixed BIT STRING lengths, TIME settings, the search by
// kind, WITH COMPONENTS presence and fill characters. Expected numbers are the ones the
// ASN.1 module fixes (bounds, lengths, alphabets) or the bit values of the TIME properties.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "compiler/testing/compiled_world.h"
#include "runtime/api/initial_values.h"
#include "runtime/values/constraint_readers.h"

namespace {

struct constraints_module {
    static constexpr const char* file = "values/constraints.asn";
    static constexpr const char* options = "-per -constraints -zemulatecompiler";
};

class ConstraintReaders : public CompiledWorld<constraints_module> {
protected:
    // A set of one list: the named type's own constraint list.
    ia_list_set own_list(const char* name) {
        ia_list_set set;
        set.count = 1;
        set.lists[0] = named(name)->constraint_index;
        return set;
    }

    // The {lower, upper} INTEGER bounds that the list at `list` gives a plain INTEGER.
    std::pair<int64_t, int64_t> integer_range(uint32_t list) {
        ia_bound low, high;
        constraint_integer_bound(&world, named("I"), 0, &low, list);
        constraint_integer_bound(&world, named("I"), 1, &high, list);
        return {low.value, high.value};
    }
};

TEST_F(ConstraintReaders, FixedBitLengthIsTheOneSizeOfANonExtensibleConstraint) {
    struct row { const char* type; uint32_t length; };
    const row rows[] = {
        {"B16", 16},
        {"B8to16", IA_NO_SIZE_BOUND}, // a range is no fixed length
        {"BExt", IA_NO_SIZE_BOUND},   // extensible
        {"BVar", IA_NO_SIZE_BOUND},   // not a fixed-length representation
        {"OS", IA_NO_SIZE_BOUND},
    };
    for (const row& r : rows) {
        const ct_type_entry* t = named(r.type);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(fixed_bit_length(&world, t), r.length) << r.type;
    }
    // The three PADDED types are the fixed-length representations, so only their
    // constraints tell the cases apart.
    for (const char* name : {"B16", "B8to16", "BExt"})
        EXPECT_TRUE(named(name)->kind == K_BIT_STRING_WORD || named(name)->kind == K_BIT_STRING_ARRAY)
            << name;
    world.valueApi.optionBits = 0x8000;
    EXPECT_EQ(fixed_bit_length(&world, named("B16")), IA_NO_SIZE_BOUND);
}

TEST_F(ConstraintReaders, SizeBoundsAreTheWidestOfTheEffectiveBounds) {
    struct row { const char* type; uint32_t lower; uint32_t upper; };
    const row rows[] = {
        {"S", 1, 10},
        {"AS", 1, 3},
        {"B8to16", 8, 16},
        {"OS", 0, IA_NO_SIZE_BOUND},
    };
    for (const row& r : rows) {
        const ct_type_entry* t = named(r.type);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(type_size_bound(&world, t, 0), r.lower) << r.type;
        EXPECT_EQ(type_size_bound(&world, t, 1), r.upper) << r.type;
    }
    ia_list_set set = own_list("S");
    EXPECT_EQ(lists_size_bound(&world, named("S"), 1, &set), 10u);
    EXPECT_EQ(list_size_bound(&world, named("S"), 0, set.lists[0]), 1u);
    ia_list_set empty;
    EXPECT_EQ(lists_size_bound(&world, named("S"), 1, &empty), IA_NO_SIZE_BOUND);
    EXPECT_EQ(lists_size_bound(&world, named("S"), 0, &empty), 0u);
    EXPECT_EQ(constraint_size_bound(&world, named("S"), 1, IA_NO_LIST), IA_NO_SIZE_BOUND);
}

TEST_F(ConstraintReaders, IntegerBoundsComeFromTheListOrTheWidthDefaults) {
    const ct_type_entry* i = named("I");
    ASSERT_NE(i, nullptr);
    ASSERT_EQ(i->aux_word, 4);
    // Entries of other widths: copies of the unconstrained INTEGER (the defaults read only
    // the kind and the width).
    ct_type_entry i2 = *i;
    i2.aux_word = 2;
    ct_type_entry u1 = *i;
    u1.kind = K_INTEGER_UNSIGNED;
    u1.aux_word = 1;
    ct_type_entry i8 = *i;
    i8.aux_word = 8;
    struct row { const ct_type_entry* type; const char* name; ia_bound lower; ia_bound upper; };
    const row rows[] = {
        {i, "I", {0, -2147483648LL}, {0, 2147483647}},
        {&i2, "I width 2", {0, -32768}, {0, 32767}},
        {&u1, "U width 1", {1, 0}, {1, 255}},
        {&i8, "I width 8", {0, INT64_MIN}, {0, INT64_MAX}},
        {named("IR"), "IR", {0, -5}, {0, 1000}},
        {named("U"), "U", {1, 0}, {1, 200}},
    };
    for (const row& r : rows) {
        ia_bound low, high;
        type_integer_bound(&world, r.type, 0, &low);
        type_integer_bound(&world, r.type, 1, &high);
        EXPECT_EQ(low.is_unsigned, r.lower.is_unsigned) << r.name;
        EXPECT_EQ(low.value, r.lower.value) << r.name;
        EXPECT_EQ(high.is_unsigned, r.upper.is_unsigned) << r.name;
        EXPECT_EQ(high.value, r.upper.value) << r.name;
    }
}

TEST_F(ConstraintReaders, ListsIntegerBoundIsTrueOnlyForARealBound) {
    const ct_type_entry* ir = named("IR");
    ia_list_set set = own_list("IR");
    ia_bound b;
    EXPECT_TRUE(lists_integer_bound(&world, ir, 1, &b, &set));
    EXPECT_EQ(b.value, 1000);
    EXPECT_TRUE(lists_integer_bound(&world, ir, 0, &b, &set));
    EXPECT_EQ(b.value, -5);
    ia_list_set empty;
    EXPECT_FALSE(lists_integer_bound(&world, ir, 1, &b, &empty));
    EXPECT_EQ(b.value, 2147483647);
    EXPECT_EQ(b.is_unsigned, 0u);
}

TEST_F(ConstraintReaders, BoundValueReadsSignedNumbersOfTheTypesWidth) {
    ct_type_entry t = *named("I");
    const unsigned char pair[] = {0xFE, 0xFF, 0x34, 0x12, 0, 0, 0, 0};
    t.aux_word = 2;
    EXPECT_EQ(bound_value(&world, &t, pair, 0, true), -2);
    EXPECT_EQ(bound_value(&world, &t, pair, 1, true), 0x1234);
    EXPECT_EQ(bound_value(&world, &t, pair, 1, false), -2);
    t.aux_word = 1;
    EXPECT_EQ(bound_value(&world, &t, pair, 1, true), -1);
    t.aux_word = 3;
    EXPECT_EQ(bound_value(&world, &t, pair, 0, true), -2147483648LL);
    EXPECT_EQ(bound_value(&world, &t, pair, 1, true), 2147483647);
}

TEST_F(ConstraintReaders, DateSettingsCombineTheFormWithTheYearProperty) {
    struct row { const char* type; uint32_t bits; uint32_t digits; };
    const row rows[] = {
        {"TB", 22 | 0x20, 0},
        {"TP", 22 | 0x40, 0},
        {"TL", 22 | 0x100, 6},
    };
    for (const row& r : rows) {
        const ct_type_entry* t = named(r.type);
        ASSERT_NE(t, nullptr);
        uint32_t digits = 0;
        EXPECT_EQ(time_date_settings(&world, t, &digits), r.bits) << r.type;
        EXPECT_EQ(digits, r.digits) << r.type;
        EXPECT_EQ(time_time_settings(&world, t, &digits), 0u) << r.type;
        EXPECT_EQ(time_interval_settings(&world, t, &digits), 0u) << r.type;
    }
    // Without a settings table only the form is left.
    void* settings = world.inner->timeSettings;
    world.inner->timeSettings = nullptr;
    uint32_t digits = 0;
    EXPECT_EQ(time_date_settings(&world, named("TP"), &digits), 22u);
    world.inner->timeSettings = settings;
}

TEST_F(ConstraintReaders, TimeCodesGiveTheirPartBits) {
    // Copies of a TIME entry with other codes; the form bits read only the code, `first`
    // (the date and time codes of a combined type) and `bound`, and the constraint entry
    // that the copies do not carry gives no property bits.
    ct_type_entry t = *named("TB");
    t.type_flags = 0;
    t.upper_bound = 0xFFFFFFFF;
    struct row { uint32_t code; uint16_t first; uint32_t date; uint32_t time; uint32_t interval; };
    const row rows[] = {
        {1, 0, 1, 0, 0},             {4, 0, 2, 0, 0},         {5, 0, 6, 0, 0},
        {7, 0, 22, 0, 0},            {9, 0, 18, 0, 0},        {12, 0, 10, 0, 0},
        {13, 0, 26, 0, 0},           {15, 0, 0, 0x2400, 0},   {16, 0, 0, 0x4400, 0},
        {17, 0, 0, 0x8400, 0},       {20, 0, 0, 0x8C00, 0},   {23, 0, 0, 0x9C00, 0},
        {32, 0, 0, 0x9C00, 0},       {33, 0x0716, 22, 0x5C00, 0},
        {34, 0x0700, 22, 0, 0x60000}, {35, 0x0016, 0, 0x5C00, 0x60000},
        {37, 0, 0, 0, 0x10000},      {38, 0x0700, 22, 0, 0x30000},
        {41, 0x0700, 22, 0, 0x50000}, {44, 0x0700, 22, 0, 0xE0000},
        {47, 0, 0, 0, 0x90000},      {48, 0x0700, 22, 0, 0xB0000},
        {52, 0x0015, 0, 0x3C00, 0xD0000}, {54, 0, 0, 0, 0},
    };
    for (const row& r : rows) {
        t.count = r.code;
        t.first_index = r.first;
        uint32_t out = 0;
        EXPECT_EQ(time_date_settings(&world, &t, &out), r.date) << r.code;
        EXPECT_EQ(time_time_settings(&world, &t, &out), r.time) << r.code;
        EXPECT_EQ(time_interval_settings(&world, &t, &out), r.interval) << r.code;
    }
    t.kind = K_INTEGER;
    t.count = 7;
    uint32_t out = 0;
    EXPECT_EQ(time_date_settings(&world, &t, &out), 0u);
}

TEST_F(ConstraintReaders, SingleValuesAreFoundOneAfterTheOther) {
    const ct_type_entry* sv = named("SV");
    ASSERT_NE(sv, nullptr);
    uint32_t list = sv->constraint_index;
    std::vector<int64_t> found;
    uintptr_t value = 0;
    for (int n = 0; n < 10; ++n) {
        uint8_t kind = CK_SINGLE_VALUE;
        if (!constraint_find_kind(&world, sv, list, &kind, &value, nullptr, nullptr)) break;
        EXPECT_EQ(kind, CK_SINGLE_VALUE);
        found.push_back(bound_value(&world, sv, reinterpret_cast<const void*>(value), 0, false));
    }
    EXPECT_EQ(found, (std::vector<int64_t>{1, 3, 7}));
}

TEST_F(ConstraintReaders, TypeFindConstraintGivesTheRangeOfTheList) {
    const ct_type_entry* ir = named("IR");
    uintptr_t value = 0;
    ASSERT_TRUE(type_find_constraint(&world, ir, CK_VALUE_RANGE, &value));
    EXPECT_EQ(bound_value(&world, ir, reinterpret_cast<const void*>(value), 0, true), -5);
    EXPECT_EQ(bound_value(&world, ir, reinterpret_cast<const void*>(value), 1, true), 1000);
    EXPECT_FALSE(type_find_constraint(&world, named("I"), CK_VALUE_RANGE, &value));
    ia_list_set set = own_list("IR");
    EXPECT_EQ(lists_type_constraint(&world, ir, &set), 0u);
    EXPECT_FALSE(lists_find_constraint(&world, ir, CK_PATTERN, &value, &set));
}

TEST_F(ConstraintReaders, AFullSpecificationMakesALeftOutComponentAbsent) {
    const ct_type_entry* qw = named("QW");
    ASSERT_NE(qw, nullptr);
    ia_list_set set = own_list("QW");
    struct row { uint32_t component; uint8_t presence; uint32_t lists; };
    const row rows[] = {
        {0, IA_PRESENCE_NONE, 1},   // a (1..5): its inner list
        {1, IA_PRESENCE_NONE, 0},   // b: named without a constraint
        {2, IA_PRESENCE_ABSENT, 0}, // c: left out
    };
    for (const row& r : rows) {
        ia_list_set out;
        EXPECT_EQ(component_constraint_lists(&world, qw, r.component, CK_WITH_COMPONENTS_FULL, &set, &out), r.presence)
            << r.component;
        EXPECT_EQ(out.count, r.lists) << r.component;
    }
    ia_list_set out;
    component_constraint_lists(&world, qw, 0, CK_WITH_COMPONENTS_FULL, &set, &out);
    ASSERT_EQ(out.count, 1u);
    // The inner list of a holds the range 1..5.
    EXPECT_EQ(integer_range(out.lists[0]), (std::pair<int64_t, int64_t>{1, 5}));
}

TEST_F(ConstraintReaders, FillCharactersMoveIntoThePermittedAlphabet) {
    struct row { const char* type; uint32_t in; uint32_t out; };
    const row rows[] = {
        {"A", '0', 'A'},
        {"A", 'B', 'B'},
        {"SP", '0', 'x'}, // the first permitted character is a space
        {"SP", ' ', ' '},
    };
    for (const row& r : rows) {
        uint32_t ch = r.in;
        ia_list_set set = own_list(r.type);
        EXPECT_TRUE(permitted_fill_char(&world, named(r.type), &ch, &set)) << r.type;
        EXPECT_EQ(ch, r.out) << r.type << " " << char(r.in);
        // The same through the permitted-alphabet entry of the list alone.
        ct_type_entry no_block = *named(r.type);
        no_block.first_index = 0;
        ch = r.in;
        EXPECT_TRUE(permitted_fill_char(&world, &no_block, &ch, &set)) << r.type;
        EXPECT_EQ(ch, r.out) << r.type << " " << char(r.in) << " from the list";
    }
    uint32_t ch = '0';
    ia_list_set empty;
    EXPECT_FALSE(permitted_fill_char(&world, named("AS"), &ch, &empty));
    EXPECT_EQ(ch, uint32_t('0'));
}

TEST_F(ConstraintReaders, AlphabetFillCharOrZeroKeepsOnlyPermittedCharacters) {
    struct row { const char* type; uint32_t in; uint32_t out; };
    const row rows[] = {
        {"A", 'C', 'C'},
        {"A", 'D', '0'},
        {"SP", 'y', 'y'},
        {"AS", 'q', 'q'}, // no alphabet block
        {"CW", 'q', 'q'}, // not a character string: its `first` is no alphabet block
    };
    ASSERT_NE(named("CW")->first_index, 0);
    for (const row& r : rows) {
        uint32_t ch = r.in;
        alphabet_fill_char_or_zero(&world, named(r.type), &ch);
        EXPECT_EQ(ch, r.out) << r.type << " " << char(r.in);
    }
}

TEST_F(ConstraintReaders, AnIncludedTypeOfTheSameFormGivesItsSingleValuesAsTheyAre) {
    const ct_type_entry* sv2 = named("SV2");
    ASSERT_NE(sv2, nullptr);
    uint8_t kind = CK_SINGLE_VALUE;
    uintptr_t value = 0;
    ia_converted_value converted{included_value_text, nullptr};
    ASSERT_TRUE(constraint_find_kind(&world, sv2, sv2->constraint_index, &kind, &value, nullptr, &converted));
    EXPECT_EQ(converted.text, nullptr);
    EXPECT_EQ(bound_value(&world, sv2, reinterpret_cast<const void*>(value), 0, false), 1);
    ia_list_set set = own_list("SV2");
    uintptr_t first = 0;
    ASSERT_TRUE(lists_find_constraint(&world, sv2, CK_SINGLE_VALUE, &first, &set));
    EXPECT_EQ(first, value);
}

TEST_F(ConstraintReaders, TimeOfDaySettingsCarryTheFractionDigits) {
    const ct_type_entry* tt = named("TT");
    ASSERT_NE(tt, nullptr);
    uint32_t digits = 0;
    // Hour, minute and second in UTC, with three fraction digits.
    EXPECT_EQ(time_time_settings(&world, tt, &digits), 0x1C00u | 0x4000u | 0x200u);
    EXPECT_EQ(digits, 3u);
    EXPECT_EQ(time_date_settings(&world, tt, &digits), 0u);
}

TEST_F(ConstraintReaders, ChoicePresenceFollowsTheNamedAlternatives) {
    struct row { const char* type; uint8_t kind; uint32_t component; uint8_t presence; };
    const row rows[] = {
        {"CW", CK_WITH_COMPONENTS_FULL, 0, IA_PRESENCE_PRESENT},
        {"CW", CK_WITH_COMPONENTS_FULL, 1, IA_PRESENCE_ABSENT},
        // A full list that names only ABSENT alternatives leaves the others open.
        {"CB", CK_WITH_COMPONENTS_FULL, 0, IA_PRESENCE_NONE},
        {"CB", CK_WITH_COMPONENTS_FULL, 1, IA_PRESENCE_ABSENT},
        {"CP", CK_WITH_COMPONENTS_PARTIAL, 0, IA_PRESENCE_NONE},
        {"CP", CK_WITH_COMPONENTS_PARTIAL, 1, IA_PRESENCE_ABSENT},
    };
    for (const row& r : rows) {
        const ct_type_entry* t = named(r.type);
        ASSERT_NE(t, nullptr);
        ia_list_set set = own_list(r.type);
        ia_list_set out;
        EXPECT_EQ(component_constraint_lists(&world, t, r.component, r.kind, &set, &out), r.presence)
            << r.type << " " << r.component;
        EXPECT_EQ(out.count, 0u) << r.type;
    }
}

TEST_F(ConstraintReaders, WithComponentGivesTheElementList) {
    const ct_type_entry* lw = named("LW");
    ASSERT_NE(lw, nullptr);
    ia_list_set set = own_list("LW");
    ia_list_set out;
    EXPECT_EQ(component_constraint_lists(&world, lw, 0, CK_WITH_COMPONENT, &set, &out), IA_PRESENCE_NONE);
    ASSERT_EQ(out.count, 1u);
    EXPECT_EQ(integer_range(out.lists[0]), (std::pair<int64_t, int64_t>{1, 9}));
}

} // namespace
