// TIME values decoded from BER (X.690: universal tag 14, the ISO 8601 text as contents) over
// types compiled by the real compiler, checked by the decode's own check and by
// VyrCheckConstraints: property settings of a date and of a UTC clock, and the digit count
// of the recurrence count of a recurring interval.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "integration/ber/ber_value_fixture.h"
#include "runtime/api/value_api.h"
#include "runtime/constraints/constraint_checker.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/entry_points.h"

namespace {

// The BER encoding of a TIME value: tag 14, a short length, the text.
std::vector<uint8_t> time_octets(const char* text) {
    std::string contents(text);
    std::vector<uint8_t> octets(contents.begin(), contents.end());
    octets.insert(octets.begin(), {uint8_t(0x0E), uint8_t(contents.size())});
    return octets;
}

// The PDU number of a type of the compiled module.
int32_t pdu_number(ber_values& v, const char* type) {
    const control_table* table = v.world().controlTable;
    int index = int(v.type_named(type) - table->type_table);
    for (int n = 1; n <= table->pdu_count; ++n)
        if (table->pdu_table[n - 1] == index)
            return n;
    return 0;
}

TEST(TimePropertiesCompiled, SettingsOfDatesAndClocksJudgeDecodedValues) {
    link_value_api();
    ber_values v("time_checks.asn");
    struct Row {
        const char* type;
        const char* text;
        const char* failure;
    };
    const Row rows[] = {
        {"DayStamp", "2000-12-31", ""},
        {"DayStamp", "2000-1-31",
         "error 17: D0326S: PropertySettings constraint violated: 'the month component shall have at least 2 "
         "digit(s)'; check PDU #1 'DayStamp'.\n"},
        {"DayStamp", "2000-12-31T10:00",
         "error 17: D0326S: PropertySettings constraint violated: 'extra characters at the end of time value: "
         "\"T10:00\"'; check PDU #1 'DayStamp'.\n"},
        {"ZuluClock", "23:59:59Z", ""},
        {"ZuluClock", "23:59:59",
         "error 17: D0326S: PropertySettings constraint violated: 'the value shall specify UTC time only'; check "
         "PDU #2 'ZuluClock'.\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        int32_t code = -1;
        std::string failure =
            v.with_value(row.type, time_octets(row.text), [&](void* value) {
                code = VyrCheckConstraints(&v.world(), pdu_number(v, row.type), value);
            });
        EXPECT_EQ(failure, row.failure);
        if (failure.empty()) {
            EXPECT_EQ(code, 0);
        }
    }
}

// The recurrence digit count of decoded recurring intervals against the bounds 1..3 and
// against 1 with no upper bound: the entry as the run-time reads it, over the compiled type.
TEST(TimePropertiesCompiled, RecurrenceDigitsOfDecodedIntervals) {
    link_value_api();
    ber_values v("time_checks.asn");
    const ct_type_entry* repeats = v.type_named("Repeats");
    ASSERT_NE(repeats, nullptr);
    ASSERT_EQ(repeats->kind, K_TIME);
    const uint32_t bounds[2][2] = {{1, 3}, {1, 0}};
    ct_constraint_entry entries[2]{};
    for (int i = 0; i < 2; ++i) {
        entries[i].ckind = 27;
        entries[i].value = reinterpret_cast<uintptr_t>(bounds[i]);
    }
    control_table table = *v.world().controlTable;
    table.constraint_table = entries;
    struct Row {
        const char* text;
        uint32_t entry;
        uint8_t result;
        int32_t row;
        int64_t digits;
    };
    const Row rows[] = {
        {"R12345/P1Y", 0, 0, 275, 5},
        {"R12/P1Y", 0, 1, 0, 0},
        {"R/P1Y", 0, 0, 282, 0},
        {"R/P1Y", 1, 1, 0, 0},
        {"R7/2000-01-01/P1D", 1, 1, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        std::string failure = v.with_value("Repeats", time_octets(row.text), [&](void* value) {
            error_frame frame{};
            frame.world = &v.world();
            v.world().values.violationRow = 0;
            uint8_t r = recurrence_digits_check(&table, repeats, row.entry, value, &frame);
            EXPECT_EQ(r, row.result);
            if (r == 0) {
                EXPECT_EQ(v.world().values.violationRow, row.row);
                if (row.row == 275) {
                    EXPECT_EQ(v.world().values.violationNumber, row.digits);
                }
            }
        });
        EXPECT_EQ(failure, "");
    }
}

} // namespace
