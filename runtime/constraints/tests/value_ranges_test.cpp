// Tests of the value-range checks over a small hand-built control table: native INTEGER
// ranges of either signedness (also through a contained type), huge INTEGERs, REAL doubles and
// texts, TIME points and durations with included and excluded ends, and missing values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/constraints/tests/finding_recorder.h"
#include "runtime/constraints/value_ranges.h"
#include "runtime/core/real_values.h"
#include "runtime/core/tests/test_world.h"

namespace {

// Type indexes of the table.
enum { T_SIGNED, T_UNSIGNED, T_HUGE_UNSIGNED, T_HUGE_SIGNED, T_TIME, T_DOUBLE, T_REAL_TEXT, T_COUNT };

// A huge INTEGER value: a 4-octet length, then the pointer to the octets.
struct huge_value {
    uint32_t length;
    const unsigned char* data;
};

struct range_table {
    ct_type_entry types[T_COUNT]{};
    std::vector<ct_constraint_entry> entries;
    control_table table{};

    range_table() {
        types[T_SIGNED] = integer(K_INTEGER);
        types[T_UNSIGNED] = integer(K_INTEGER_UNSIGNED);
        for (int i : {T_HUGE_UNSIGNED, T_HUGE_SIGNED}) {
            types[i].kind = K_HUGE_INTEGER;
            types[i].c_size = sizeof(huge_value);
            types[i].aux_word = 4;
            types[i].optional_count = offsetof(huge_value, data);
            types[i].upper_bound = i == T_HUGE_UNSIGNED ? 0 : 0xFFFFFFFF;
        }
        types[T_TIME].kind = K_TIME;
        types[T_TIME].type_flags = TF_POINTER;
        types[T_TIME].c_size = 8;
        types[T_DOUBLE].kind = K_REAL;
        types[T_DOUBLE].c_size = 8;
        types[T_REAL_TEXT].kind = K_REAL_DECIMAL;
        types[T_REAL_TEXT].type_flags = TF_POINTER;
        types[T_REAL_TEXT].c_size = 8;
        table.type_table = types;
        table.type_count = T_COUNT;
    }
    static ct_type_entry integer(uint32_t kind) {
        ct_type_entry t{};
        t.kind = kind;
        t.c_size = 4;
        t.aux_word = 4;
        return t;
    }
    // Adds a range entry over the bound data at `data`; returns its index.
    uint32_t add(uint8_t kind, const void* data) {
        ct_constraint_entry e{};
        e.ckind = kind;
        e.value = reinterpret_cast<uintptr_t>(data);
        entries.push_back(e);
        table.constraint_table = entries.data();
        return uint32_t(entries.size() - 1);
    }
};

struct RangeFixture : ::testing::Test {
    range_table t;
    TestWorld world{&t.table};
    error_frame frame{};
    RangeFixture() { frame.world = world.get(); }
    uint8_t check(int type, uint32_t entry, const void* value) {
        return value_range_check(&t.table, &t.types[type], entry, value, &frame);
    }
    std::string argument() const { return static_cast<const char*>(world.w.values.violationArgument); }
};

TEST_F(RangeFixture, NativeIntegers) {
    const int32_t one_to_ten[2] = {1, 10};
    const int32_t minus_five_to_three[2] = {-5, 3};
    const uint32_t two_to_nine[2] = {2, 9};
    uint32_t signed_range = t.add(RANGE_BOTH_IN, one_to_ten);
    uint32_t unsigned_range = t.add(RANGE_BOTH_IN, two_to_nine);
    uint32_t negative_range = t.add(RANGE_BOTH_IN, minus_five_to_three);
    int32_t v = 10;
    EXPECT_EQ(check(T_SIGNED, signed_range, &v), 1);
    v = 11;
    EXPECT_EQ(check(T_SIGNED, signed_range, &v), 0);
    EXPECT_EQ(world->values.violationRow, 22);
    EXPECT_EQ(*static_cast<const int64_t*>(world->values.violationArgument), 11);
    v = 0;
    EXPECT_EQ(check(T_SIGNED, signed_range, &v), 0);
    uint32_t u = 9;
    EXPECT_EQ(check(T_UNSIGNED, unsigned_range, &u), 1);
    u = 0xFFFFFFFF;
    EXPECT_EQ(check(T_UNSIGNED, unsigned_range, &u), 0);
    EXPECT_EQ(world->values.violationRow, 23);
    EXPECT_EQ(*static_cast<const int64_t*>(world->values.violationArgument), int64_t(0xFFFFFFFF));
    // Through a contained type the range is read in that type's form.
    world->values.containedMode = 2;
    world->values.containedType = T_SIGNED;
    u = 5;
    EXPECT_EQ(check(T_UNSIGNED, negative_range, &u), 0);
    u = 3;
    EXPECT_EQ(check(T_UNSIGNED, negative_range, &u), 1);
    world->values.containedType = T_UNSIGNED;
    v = -1;
    EXPECT_EQ(check(T_SIGNED, unsigned_range, &v), 0);
    v = 2;
    EXPECT_EQ(check(T_SIGNED, unsigned_range, &v), 1);
    // A native value against a huge range passes unchecked.
    world->values.containedType = T_HUGE_SIGNED;
    v = 1000;
    EXPECT_EQ(check(T_SIGNED, signed_range, &v), 1);
}

TEST_F(RangeFixture, HugeIntegers) {
    const unsigned char minus_ten[1] = {0xF6}, ten[1] = {0x0A}, eleven[1] = {0x0B}, big[3] = {0x00, 0x00, 0x0A};
    const huge_value lower{1, minus_ten}, upper{1, ten};
    const void* bounds[2] = {&lower, &upper};
    uint32_t range = t.add(RANGE_BOTH_IN, bounds);
    world->values.containedMode = 2;
    world->values.containedType = T_HUGE_SIGNED;
    huge_value v{1, ten};
    EXPECT_EQ(check(T_HUGE_UNSIGNED, range, &v), 1);
    v = {3, big};                    // 10 with redundant leading octets
    EXPECT_EQ(check(T_HUGE_UNSIGNED, range, &v), 1);
    v = {1, eleven};
    EXPECT_EQ(check(T_HUGE_UNSIGNED, range, &v), 0);
    EXPECT_EQ(world->values.violationRow, 25);
    EXPECT_EQ(argument(), "0x0B");
    const unsigned char minus_eleven[1] = {0xF5}, minus_one[2] = {0xFF, 0xFF};
    v = {1, minus_eleven};
    EXPECT_EQ(check(T_HUGE_SIGNED, range, &v), 0);
    v = {2, minus_one};
    EXPECT_EQ(check(T_HUGE_SIGNED, range, &v), 1);
    // An open upper end.
    const void* open_bounds[2] = {&lower, nullptr};
    uint32_t open = t.add(RANGE_BOTH_IN, open_bounds);
    v = {3, big};
    EXPECT_EQ(check(T_HUGE_SIGNED, open, &v), 1);
    // A value without contents.
    record_findings(world.get());
    v = {0, nullptr};
    EXPECT_EQ(check(T_HUGE_SIGNED, range, &v), 0);
    EXPECT_EQ(recorded_findings(), (std::vector<finding>{{106, "", 0}}));
}

TEST_F(RangeFixture, RealDoublesAndTexts) {
    world->inner->realBoundCheck = reinterpret_cast<void*>(&real_bound_check);
    const double zero_to_one[2] = {0.0, 1.0};
    uint32_t doubles = t.add(RANGE_BOTH_IN, zero_to_one);
    double d = 0.5;
    EXPECT_EQ(check(T_DOUBLE, doubles, &d), 1);
    d = 2.0;
    EXPECT_EQ(check(T_DOUBLE, doubles, &d), 0);
    EXPECT_EQ(world->values.violationRow, 24);
    const char* texts[2] = {"1", "2"};
    uint32_t decimal = t.add(RANGE_BOTH_IN, texts);
    const char* value = "1.5";
    EXPECT_EQ(check(T_REAL_TEXT, decimal, &value), 1);
    value = "2.5E0";
    EXPECT_EQ(check(T_REAL_TEXT, decimal, &value), 0);
    EXPECT_EQ(world->values.violationRow, 25);
    EXPECT_EQ(argument(), "2.5E0");
    value = "0.5";
    EXPECT_EQ(check(T_REAL_TEXT, decimal, &value), 0);
}

TEST_F(RangeFixture, TimePoints) {
    const char* year_2000[2] = {"2000-01-01", "2000-12-31"};
    uint32_t both_in = t.add(RANGE_BOTH_IN, year_2000);
    uint32_t upper_out = t.add(RANGE_UPPER_OUT, year_2000);
    uint32_t lower_out = t.add(RANGE_LOWER_OUT, year_2000);
    struct Case {
        uint32_t entry;
        const char* value;
        uint8_t result;
        int32_t row;
        const char* argument;
    };
    const Case cases[] = {
        {both_in, "2000-06-15", 1, 273, "2000-06-15"},
        {both_in, "2000-12-31", 1, 273, "2000-12-31"},
        {both_in, "2001-01-01", 0, 273, "2001-01-01"},
        {both_in, "1999-12-31", 0, 273, "1999-12-31"},
        {upper_out, "2000-12-31", 0, 273, "2000-12-31"},
        {upper_out, "2000-01-01", 1, 273, "2000-01-01"},
        {lower_out, "2000-01-01", 0, 273, "2000-01-01"},
        {both_in, "2000-06-15T12:00", 0, 274, "TimePoints must have the same property settings"},
        {both_in, "2000-06", 0, 274, "TimePoints must have the same property settings"},
        {both_in, "2000-13-45x", 0, 271, "extra characters at the end of time value: \"x\""},
    };
    for (const Case& c : cases) {
        record_findings(world.get());
        EXPECT_EQ(check(T_TIME, c.entry, &c.value), c.result) << c.value;
        EXPECT_EQ(world->values.violationRow, c.row) << c.value;
        EXPECT_EQ(argument(), c.argument) << c.value;
    }
    const char* tenths[2] = {"10:00:00.5", "11:00:00.5"};
    uint32_t accurate = t.add(RANGE_BOTH_IN, tenths);
    const char* value = "10:30:00.25";
    EXPECT_EQ(check(T_TIME, accurate, &value), 0);
    EXPECT_EQ(argument(), "TimePoints must have the same accuracy");
    value = "10:30:00.2";
    EXPECT_EQ(check(T_TIME, accurate, &value), 1);
}

TEST_F(RangeFixture, Durations) {
    const char* hours[2] = {"PT1H", "PT10H"};
    uint32_t both_in = t.add(RANGE_BOTH_IN, hours);
    uint32_t both_out = t.add(RANGE_BOTH_OUT, hours);
    struct Case {
        uint32_t entry;
        const char* value;
        uint8_t result;
    };
    const Case cases[] = {
        {both_in, "PT5H", 1},  {both_in, "PT1H", 1},   {both_in, "PT10H", 1}, {both_in, "PT11H", 0},
        {both_in, "P1D", 0},   {both_in, "PT1.5H", 0}, {both_in, "PT5M", 0},  {both_out, "PT1H", 0},
        {both_out, "PT2H", 1}, {both_out, "PT10H", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(check(T_TIME, c.entry, &c.value), c.result) << c.value;
        EXPECT_EQ(world->values.violationRow, 272) << c.value;
        EXPECT_EQ(argument(), c.value);
    }
    duration_fields day{}, hour{};
    day.flags = DU_DAYS;
    day.days = 1;
    hour.flags = DU_HOURS;
    hour.hours = 24;
    EXPECT_EQ(duration_order(&day, &hour), 2);
    EXPECT_EQ(duration_order(&hour, &day), 2);
}

TEST_F(RangeFixture, MissingValuesAndOtherKinds) {
    const char* year_2000[2] = {"2000-01-01", "2000-12-31"};
    uint32_t range = t.add(RANGE_BOTH_IN, year_2000);
    const char* none = nullptr;
    record_findings(world.get());
    EXPECT_EQ(check(T_TIME, range, &none), 0);
    EXPECT_EQ(recorded_findings(), (std::vector<finding>{{71, "", 0}}));
    world->inner->valueOptions |= IO_INCOMPLETE_VALUES;
    frame.result_if_null = 1;
    EXPECT_EQ(check(T_TIME, range, &none), 1);
    ct_type_entry boolean{};
    boolean.kind = K_BOOLEAN;
    uint8_t b = 1;
    EXPECT_EQ(value_range_check(&t.table, &boolean, range, &b, &frame), 1);
}

} // namespace
