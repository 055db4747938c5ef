// The membership check of an ENUMERATED value without a constraint list: a number that its
// enumerators hold passes whether it stands at its own place in the list of roots (enumerators
// numbered 0, 1, 2, ...) or elsewhere; a number no enumerator holds is reported with the value,
// including numbers just past the list, below 0 and beyond 32 bits.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/constraints/constraint_checker.h"
#include "runtime/constraints/tests/finding_recorder.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/tests/test_world.h"

namespace {

// Row of the membership message.
constexpr int32_t ROW_ENUMERATED = 36;

struct EnumRow {
    const char* label;
    bool is_signed;
    uint32_t width;
    std::vector<int32_t> roots;   // the enumerators' numbers in list order
    int64_t value;
    bool reported;
};

// The octets of `number` in `width` native octets.
std::vector<unsigned char> native(int64_t number, uint32_t width) {
    std::vector<unsigned char> octets(8);
    if (width == 1) {
        auto v = int8_t(number);
        std::memcpy(octets.data(), &v, 1);
    } else if (width == 4) {
        auto v = int32_t(number);
        std::memcpy(octets.data(), &v, 4);
    } else {
        std::memcpy(octets.data(), &number, 8);
    }
    octets.resize(width);
    return octets;
}

TEST(CheckEnumerated, MembershipOfEveryNumber) {
    const EnumRow rows[] = {
        {"first of 0, 1, 2", true, 4, {0, 1, 2}, 0, false},
        {"last of 0, 1, 2", true, 4, {0, 1, 2}, 2, false},
        {"just past 0, 1, 2", true, 4, {0, 1, 2}, 3, true},
        {"below 0, 1, 2", true, 4, {0, 1, 2}, -1, true},
        // 2 stands at its own place; 5 does not, and 1 is not an enumerator though the
        // list has a place 1.
        {"at its own place among 0, 5, 2", true, 4, {0, 5, 2}, 2, false},
        {"elsewhere among 0, 5, 2", true, 4, {0, 5, 2}, 5, false},
        {"a place but no enumerator among 0, 5, 2", true, 4, {0, 5, 2}, 1, true},
        {"negative enumerator", true, 4, {-3, 0, 7}, -3, false},
        {"one octet, past the list", true, 1, {0, 1}, 2, true},
        {"one octet, in the list", true, 1, {0, 1}, 1, false},
        // 2^32 + 1: its low half 1 alone would be an enumerator.
        {"eight octets, low half an enumerator", true, 8, {0, 1, 2}, (int64_t(1) << 32) + 1, true},
        {"eight octets, beyond 31 bits", true, 8, {0, 1, 2}, int64_t(1) << 31, true},
        // The unsigned 0xFFFFFFFF is the enumerator whose number is -1 in 32 bits.
        {"unsigned, all ones of 32 bits", false, 4, {-1, 0}, 0xFFFFFFFFLL, false},
        {"unsigned, in the list", false, 4, {0, 1, 2}, 1, false},
        {"unsigned, past the list", false, 4, {0, 1, 2}, 3, true},
    };
    for (const EnumRow& row : rows) {
        SCOPED_TRACE(row.label);
        TableBuilder builder;
        uint16_t words = builder.add_aux({ct_aux_word(row.roots.size()),
                                          reinterpret_cast<ct_aux_word>(row.roots.data())});
        ct_type_entry entry = TableBuilder::entry(row.is_signed ? K_ENUMERATED : K_ENUMERATED_UNSIGNED, row.width);
        entry.aux_word = uint16_t(row.width);
        entry.first_index = words;
        int32_t pdu = builder.add_pdu(builder.add_type(entry));
        const control_table* table = builder.build(CT_ALWAYS_SET | CT_ALPHABET_MAPS);
        TestWorld world(table);
        record_findings(world.get());
        std::vector<unsigned char> value = native(row.value, row.width);
        EXPECT_EQ(constraint_check_pdu(world.get(), pdu, value.data(), table), 0);
        std::vector<finding> expected;
        if (row.reported)
            expected.push_back({ROW_ENUMERATED, "", row.value});
        EXPECT_EQ(recorded_findings(), expected);
    }
}

} // namespace
