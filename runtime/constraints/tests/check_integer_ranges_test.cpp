// The check of an INTEGER held in place whose constraint list is one value range, for each
// width of the value (1, 2, 4 and 8 octets, signed and unsigned): the ends of the range pass,
// the numbers next to them are reported with the value, and so is a value outside the range
// whose low octets alone would lie inside it (every octet of the value counts).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/constraints/constraint_checker.h"
#include "runtime/constraints/tests/finding_recorder.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/tests/test_world.h"

namespace {

// Rows of the range messages.
constexpr int32_t ROW_SIGNED = 22;
constexpr int32_t ROW_UNSIGNED = 23;

struct RangeRow {
    const char* label;
    bool is_signed;
    uint32_t width;
    int64_t lower, upper;   // the range (unsigned rows: as unsigned numbers)
    int64_t value;
    bool reported;
};

// The octets of `number` in `width` native octets.
std::vector<unsigned char> native(int64_t number, uint32_t width) {
    std::vector<unsigned char> octets(8);
    if (width == 1) {
        auto v = int8_t(number);
        std::memcpy(octets.data(), &v, 1);
    } else if (width == 2) {
        auto v = int16_t(number);
        std::memcpy(octets.data(), &v, 2);
    } else if (width == 4) {
        auto v = int32_t(number);
        std::memcpy(octets.data(), &v, 4);
    } else {
        std::memcpy(octets.data(), &number, 8);
    }
    octets.resize(width);
    return octets;
}

TEST(CheckIntegerRanges, EveryOctetOfTheValueCounts) {
    const RangeRow rows[] = {
        {"1 octet, lower end", true, 1, -100, 100, -100, false},
        {"1 octet, below", true, 1, -100, 100, -101, true},
        {"1 octet, above", true, 1, -100, 100, 101, true},
        {"2 octets, upper end", true, 2, -300, 300, 300, false},
        {"2 octets, above", true, 2, -300, 300, 301, true},
        // 556 is 0x022C: its low octet 0x2C (44) alone would lie inside.
        {"2 octets, low octet inside", true, 2, -300, 300, 556, true},
        {"2 octets, negative inside", true, 2, -300, 300, -299, false},
        // 65616 is 0x00010050: its low half 0x0050 (80) alone would lie inside.
        {"4 octets, low half inside", true, 4, -100, 100, 65616, true},
        {"4 octets, lower end", true, 4, -70000, 70000, -70000, false},
        // 2^32 + 5: its low half 5 alone would lie inside.
        {"8 octets, low half inside", true, 8, 0, 10, (int64_t(1) << 32) + 5, true},
        {"8 octets, inside", true, 8, 0, 10, 10, false},
        {"unsigned 1 octet, above", false, 1, 10, 200, 201, true},
        {"unsigned 1 octet, upper end", false, 1, 10, 200, 200, false},
        // 0x0105 (261): its low octet 5 alone would lie inside.
        {"unsigned 2 octets, low octet inside", false, 2, 0, 10, 0x0105, true},
        {"unsigned 2 octets, above the signed range", false, 2, 0, 60000, 50000, false},
        {"unsigned 4 octets, upper end", false, 4, 0, 4000000000LL, 4000000000LL, false},
        {"unsigned 4 octets, above", false, 4, 0, 4000000000LL, 4000000001LL, true},
    };
    for (const RangeRow& row : rows) {
        SCOPED_TRACE(row.label);
        std::vector<unsigned char> bounds = native(row.lower, row.width);
        std::vector<unsigned char> upper = native(row.upper, row.width);
        bounds.insert(bounds.end(), upper.begin(), upper.end());
        TableBuilder builder;
        uint16_t type = builder.add_constrained(
            row.is_signed ? K_INTEGER : K_INTEGER_UNSIGNED, row.width,
            {TableBuilder::constraint(0, CK_VALUE_RANGE, reinterpret_cast<uintptr_t>(bounds.data()))});
        builder.type(type).aux_word = uint16_t(row.width);
        int32_t pdu = builder.add_pdu(type);
        const control_table* table = builder.build();
        TestWorld world(table);
        record_findings(world.get());
        std::vector<unsigned char> value = native(row.value, row.width);
        EXPECT_EQ(constraint_check_pdu(world.get(), pdu, value.data(), table), 0);
        std::vector<finding> expected;
        if (row.reported)
            expected.push_back({row.is_signed ? ROW_SIGNED : ROW_UNSIGNED, "", row.value});
        EXPECT_EQ(recorded_findings(), expected);
    }
}

} // namespace
