// Tests of the huge-integer routines (sums, differences, minimal forms, hexadecimal texts,
// the bounds of a huge INTEGER type), of storing signed values into sized fields, and of the
// marked-object accessor.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/huge_integer.h"
#include "runtime/core/table_access.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/tests/test_world.h"

namespace {

using Octets = std::vector<unsigned char>;

TEST(HugeInteger, Trim) {
    struct Case {
        Octets in;
        int is_unsigned;
        Octets out;
    };
    const Case cases[] = {
        {{0x00, 0x00, 0x7F}, 0, {0x7F}},
        {{0x00, 0x80}, 0, {0x00, 0x80}},
        {{0xFF, 0xFF, 0x80}, 0, {0x80}},
        {{0xFF, 0x7F}, 0, {0xFF, 0x7F}},
        {{0x00, 0x00}, 0, {0x00}},
        {{0xFF, 0xFF}, 0, {0xFF}},
        {{0x00, 0x00, 0x80}, 1, {0x80}},
        {{0x00, 0x00}, 1, {0x00}},
        {{0xFF, 0x00}, 1, {0xFF, 0x00}},
        {{0x05}, 0, {0x05}},
    };
    for (const Case& c : cases) {
        Octets data = c.in;
        uint32_t n = hugeint_trim(data.data(), uint32_t(data.size()), c.is_unsigned);
        EXPECT_EQ(Octets(data.begin(), data.begin() + n), c.out);
    }
    EXPECT_EQ(hugeint_trim(nullptr, 0, 0), 0u);
}

TEST(HugeInteger, Add) {
    struct Case {
        Octets a, b;
        int is_unsigned;
        Octets sum;
    };
    const Case cases[] = {
        {{0x01}, {0x02}, 0, {0x03}},
        {{0x7F}, {0x7F}, 0, {0x00, 0xFE}},          // 127 + 127 = 254
        {{0xFF}, {0xFF}, 0, {0xFE}},                // -1 + -1
        {{0x80}, {0x80}, 0, {0xFF, 0x00}},          // -128 + -128 = -256
        {{0x01}, {0xFF}, 0, {0x00}},                // 1 + -1
        {{0x01, 0x00}, {0xFF}, 0, {0x00, 0xFF}},    // 256 + -1 = 255
        {{0xFF}, {0x01}, 1, {0x01, 0x00}},          // unsigned 255 + 1
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0x01}, 1,
         {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {{0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0x01}, 0,
         {0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {{}, {0x05}, 0, {0x05}},
    };
    for (const Case& c : cases) {
        unsigned char buffer[16];
        std::memset(buffer, 0xEE, sizeof buffer);
        uint32_t length = sizeof buffer;
        unsigned char* start = hugeint_add(uint32_t(c.a.size()), c.a.data(), uint32_t(c.b.size()), c.b.data(),
                                           &length, buffer, c.is_unsigned);
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(Octets(start, start + length), c.sum);
        EXPECT_EQ(start + length, buffer + sizeof buffer);   // written at the buffer's end
    }
    // 255 (00 FF) in signed form: the sum keeps its leading 00.
    unsigned char buffer[4];
    uint32_t length = sizeof buffer;
    const Octets a = {0x7F}, b = {0x80};
    unsigned char* start = hugeint_add(1, a.data(), 1, b.data(), &length, buffer, 1);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(Octets(start, start + length), (Octets{0xFF}));
}

TEST(HugeInteger, AddIntoASmallBuffer) {
    const Octets a = {0xFF, 0xFF}, b = {0x01};
    unsigned char buffer[3];
    uint32_t length = 2;                            // the sum 01 00 00 needs 3
    EXPECT_EQ(hugeint_add(2, a.data(), 1, b.data(), &length, buffer, 1), nullptr);
    length = 3;
    unsigned char* start = hugeint_add(2, a.data(), 1, b.data(), &length, buffer, 1);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(Octets(start, start + length), (Octets{0x01, 0x00, 0x00}));
    EXPECT_EQ(hugeint_add(1, nullptr, 1, b.data(), &length, buffer, 0), nullptr);
}

TEST(HugeInteger, Subtract) {
    struct Case {
        Octets a, b;
        int is_unsigned;
        bool fits;
        Octets difference;
    };
    const Case cases[] = {
        {{0x05}, {0x03}, 0, true, {0x02}},
        {{0x03}, {0x05}, 0, true, {0xFE}},
        {{0x00}, {0x80}, 0, true, {0x00, 0x80}},                    // 0 - (-128) = 128
        {{0x7F}, {0x80}, 0, true, {0x00, 0xFF}},                    // 127 - (-128) = 255
        {{0x80}, {0x7F}, 0, true, {0xFF, 0x01}},                    // -128 - 127 = -255
        {{0x01, 0x00}, {0x01}, 1, true, {0xFF}},                    // unsigned 256 - 1
        {{0xFF}, {0xFF}, 1, true, {0x00}},
        {{0x01}, {0x02}, 1, false, {}},                             // negative unsigned difference
        {{0x12, 0x34, 0x56, 0x78, 0x9A}, {0x12, 0x34, 0x56, 0x78, 0x99}, 0, true, {0x01}},
    };
    for (const Case& c : cases) {
        unsigned char buffer[8];
        VyrHugeIntWork work{uint32_t(c.b.size()), c.b.data(), buffer, sizeof buffer, 0, c.is_unsigned};
        unsigned char* start = hugeint_sub(uint32_t(c.a.size()), c.a.data(), &work);
        EXPECT_EQ(start != nullptr, c.fits);
        if (start) {
            EXPECT_EQ(Octets(start, start + work.resultLength), c.difference);
        }
    }
    unsigned char small[1];
    const Octets a = {0x7F}, b = {0x80};
    VyrHugeIntWork work{1, b.data(), small, 1, 0, 0};
    EXPECT_EQ(hugeint_sub(1, a.data(), &work), nullptr);   // 255 needs 00 FF
}

TEST(HugeInteger, HexText) {
    TestWorld world;
    struct Case {
        Octets data;
        int is_unsigned;
        const char* text;
    };
    const Case cases[] = {
        {{0x01, 0xAB, 0xFF}, 0, "0x01ABFF"},
        {{0x80}, 1, "0x080"},
        {{0x80}, 0, "0x80"},
        {{0x7F}, 1, "0x7F"},
        {{}, 0, "0x"},
    };
    for (const Case& c : cases) {
        char* text = hugeint_to_hex_text(world.get(), uint32_t(c.data.size()), c.data.data(), c.is_unsigned);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.text);
    }
}

TEST(HugeInteger, BoundsOfAType) {
    // Two huge INTEGER values {u32 length; pointer} of 16 octets, as the table builder lays
    // out a value range: lower bound -129 (FF 7F), upper bound 2^64 (01 00 ... 00).
    const Octets low = {0xFF, 0x7F};
    const Octets high = {0x01, 0, 0, 0, 0, 0, 0, 0, 0};
    unsigned char pair[32] = {};
    uint32_t n = uint32_t(low.size());
    const unsigned char* p = low.data();
    std::memcpy(pair, &n, 4);
    std::memcpy(pair + 8, &p, 8);
    n = uint32_t(high.size());
    p = high.data();
    std::memcpy(pair + 16, &n, 4);
    std::memcpy(pair + 24, &p, 8);

    ct_constraint_entry constraints[2] = {};
    constraints[1].ckind = CK_BOUNDS_LOWER_UPPER;
    constraints[1].value = reinterpret_cast<uintptr_t>(pair);
    TableBuilder builder;
    ct_type_entry type = TableBuilder::entry(K_HUGE_INTEGER, 16, "Big");
    type.aux_word = 4;
    type.optional_count = 8;
    type.constraint_index = 1;
    uint16_t index = builder.add_type(type);
    control_table* table = const_cast<control_table*>(builder.build());
    table->constraint_table = constraints;
    TestWorld world(table);

    uint32_t low_length = 0, high_length = 0;
    const unsigned char *low_data = nullptr, *high_data = nullptr;
    ctl_integer_bounds(world.get(), &builder.type(index), &low_length, &low_data, &high_length, &high_data);
    EXPECT_EQ(Octets(low_data, low_data + low_length), low);
    EXPECT_EQ(Octets(high_data, high_data + high_length), high);

    constraints[1].ckind = CK_BOUND_LOWER;
    ctl_integer_bounds(world.get(), &builder.type(index), &low_length, &low_data, &high_length, &high_data);
    EXPECT_EQ(Octets(low_data, low_data + low_length), low);
    EXPECT_EQ(high_length, 0u);
    EXPECT_EQ(high_data, nullptr);

    constraints[1].ckind = CK_SIZE;
    ctl_integer_bounds(world.get(), &builder.type(index), &low_length, &low_data, &high_length, &high_data);
    EXPECT_EQ(low_length, 0u);
    EXPECT_EQ(low_data, nullptr);
}

TEST(StoreIntSized, WidthsAndRanges) {
    TestWorld world;
    static std::vector<std::pair<int32_t, int64_t>> raised;
    raised.clear();
    world->errorHandler = [](VyrGlobal*, int32_t message, const void* argument) {
        raised.push_back({message, *static_cast<const int64_t*>(argument)});
    };
    struct Case {
        uint32_t width;
        int64_t value;
        bool fits;
        int64_t stored;
    };
    const Case cases[] = {
        {1, 127, true, 127},       {1, -128, true, -128},           {1, 200, false, -56},
        {1, -129, false, 127},     {2, 32767, true, 32767},          {2, -32769, false, 32767},
        {4, INT32_MIN, true, INT32_MIN}, {4, int64_t(INT32_MAX) + 1, false, INT32_MIN},
        {8, INT64_MIN, true, INT64_MIN},
    };
    for (const Case& c : cases) {
        raised.clear();
        unsigned char field[8] = {};
        store_int_sized(world.get(), field, c.width, c.value, 10);
        EXPECT_EQ(raised.empty(), c.fits) << c.width << " " << c.value;
        if (!c.fits) {
            ASSERT_EQ(raised.size(), 1u);
            EXPECT_EQ(raised[0].first, 10);
            EXPECT_EQ(raised[0].second, c.value);
        }
        EXPECT_EQ(get_int_sized(field, c.width), c.stored);
    }
    raised.clear();
    unsigned char field[8] = {};
    store_int_sized(world.get(), field, 3, 1, 10);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].first, MSG_UNKNOWN_SIZE);
    EXPECT_EQ(raised[0].second, 3);
}

TEST(MarkedObject, DataOfAHandle) {
    TestWorld world;
    char name[] = "input.ber";
    VyrHandle handle = vyrMarkObject(world.get(), MARK_FILE, name);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(vyrGetMarkedObject(world.get(), handle), name);
    EXPECT_EQ(vyrGetMarkedObject(world.get(), handle + 1), nullptr);
    EXPECT_EQ(vyrGetMarkedObject(nullptr, handle), nullptr);
    vyrUnmarkObject(world.get(), handle);
}

} // namespace
