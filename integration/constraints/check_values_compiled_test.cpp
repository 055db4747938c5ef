// Single values, permitted alphabets and patterns checked end to end: a module of
// testdata/values/ compiled by the real compiler, values decoded from DER octets written out
// by hand (X.690); the decode's own check and VyrCheckConstraints judge them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/ber/ber_value_fixture.h"
#include "runtime/api/value_api.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/entry_points.h"

namespace {

// A decode checks the value's constraints at its end: a violation ends it with code 17 and
// the message; a value that passes decodes and VyrCheckConstraints finds nothing either.
const char* const PASSES = "";

struct CheckRow {
    const char* type;
    std::vector<uint8_t> der;
    const char* failure;
};

const CheckRow rows[] = {
    {"Small", {0x02, 0x01, 0x05}, PASSES},
    {"Small", {0x02, 0x01, 0x0A}, PASSES},
    {"Small", {0x02, 0x01, 0x07}, "error 17: D0061S: Single value constraint violated, value = 7; check PDU #1 'Small'.\n"},
    {"NotZero", {0x02, 0x01, 0x00},
     "error 17: D0061S: Single value constraint violated, value = 0; check PDU #2 'NotZero'.\n"},
    {"NotZero", {0x02, 0x01, 0xFF}, PASSES},
    {"Code", {0x13, 0x02, 'A', 'B'}, PASSES},
    {"Code", {0x13, 0x03, 'A', 'B', '@'},
     "error 17: D0064S: Permitted alphabet constraint violated, bad character: '@'; check PDU #3 'Code'.\n"},
    {"Hexa", {0x16, 0x04, 'C', 'A', 'F', 'E'}, PASSES},
    {"Hexa", {0x16, 0x04, 'C', 'A', 'F', 'X'},
     "error 17: D0064S: Permitted alphabet constraint violated, bad character: 'X'; check PDU #4 'Hexa'.\n"},
    {"Hexa", {0x16, 0x00}, PASSES},
    {"Name", {0x0C, 0x04, 'a', 'b', 'c', 'b'}, PASSES},
    {"Name", {0x0C, 0x03, 'a', 'b', 'd'},
     "error 17: D0162S: Pattern constraint violated, value = 'abd'; check PDU #5 'Name'.\n"},
    {"Wide", {0x1E, 0x02, 0x4E, 0x2D}, PASSES},
    {"Wide", {0x1E, 0x02, 0x4F, 0x2D},
     "error 17: D0064S: Permitted alphabet constraint violated, bad character: {0,0,79,45}; check PDU #6 'Wide'.\n"},
    {"Oid", {0x06, 0x02, 0x2A, 0x03}, PASSES},
    {"Oid", {0x06, 0x02, 0x2A, 0x04},
     "error 17: D0061S: Single value constraint violated, value = '1.2.4'; check PDU #7 'Oid'.\n"},
    // '101'B with named bits: DER keeps the three bits, 5 unused.
    {"Flags", {0x03, 0x02, 0x05, 0xA0}, PASSES},
    {"Flags", {0x03, 0x02, 0x06, 0xC0}, "error 17: D0061S: Single value constraint violated; check PDU #8 'Flags'.\n"},
    // SEQUENCE { a [0] INTEGER, b [1] BOOLEAN DEFAULT TRUE }: DER leaves out b = TRUE.
    {"Pair", {0x30, 0x03, 0x80, 0x01, 0x01}, PASSES},
    {"Pair", {0x30, 0x03, 0x80, 0x01, 0x02}, "error 17: D0061S: Single value constraint violated; check PDU #9 'Pair'.\n"},
    {"Pair", {0x30, 0x06, 0x80, 0x01, 0x01, 0x81, 0x01, 0x00},
     "error 17: D0061S: Single value constraint violated; check PDU #9 'Pair'.\n"},
};

// Alphabets over several rows and of UTF-8 strings, CHOICE and SEQUENCE OF single values,
// single values inside EXCEPT and through an included type.
const CheckRow more_rows[] = {
    {"Spread", {0x1E, 0x02, 0x4E, 0x2D}, PASSES},
    {"Spread", {0x1E, 0x04, 0x00, 0x41, 0x64, 0x00}, PASSES},
    {"Spread", {0x1E, 0x02, 0x4E, 0x2E},
     "error 17: D0064S: Permitted alphabet constraint violated, bad character: {0,0,78,46}; check PDU #10 'Spread'.\n"},
    {"Latin", {0x0C, 0x03, 'a', 'b', 'c'}, PASSES},
    {"Latin", {0x0C, 0x03, 'a', 'B', 'c'},
     "error 17: D0064S: Permitted alphabet constraint violated, bad character: 'B'; check PDU #11 'Latin'.\n"},
    {"Latin", {0x0C, 0x02, 0xC3, 0xA9},
     "error 17: D0064S: Permitted alphabet constraint violated, bad character: {0,0,0,233}; check PDU #11 'Latin'.\n"},
    {"Pick", {0x80, 0x01, 0x05}, PASSES},
    {"Pick", {0x81, 0x01, 'x'}, PASSES},
    {"Pick", {0x80, 0x01, 0x06}, "error 17: D0061S: Single value constraint violated; check PDU #12 'Pick'.\n"},
    {"Pick", {0x81, 0x01, 'y'}, "error 17: D0061S: Single value constraint violated; check PDU #12 'Pick'.\n"},
    {"Trio", {0x30, 0x09, 0x02, 0x01, 0x01, 0x02, 0x01, 0x02, 0x02, 0x01, 0x03}, PASSES},
    {"Trio", {0x30, 0x06, 0x02, 0x01, 0x01, 0x02, 0x01, 0x02},
     "error 17: D0061S: Single value constraint violated; check PDU #13 'Trio'.\n"},
    {"Trio", {0x30, 0x09, 0x02, 0x01, 0x01, 0x02, 0x01, 0x02, 0x02, 0x01, 0x04},
     "error 17: D0061S: Single value constraint violated; check PDU #13 'Trio'.\n"},
    {"NotTwoOrFour", {0x02, 0x01, 0x03}, PASSES},
    {"NotTwoOrFour", {0x02, 0x01, 0x04},
     "error 17: D0061S: Single value constraint violated, value = 4; check PDU #14 'NotTwoOrFour'.\n"},
    {"Short", {0x02, 0x01, 0x14}, PASSES},
    {"Short", {0x02, 0x01, 0x0A}, PASSES},
    {"Short", {0x02, 0x01, 0x07},
     "error 17: D0061S: Single value constraint violated, value = 7; check PDU #15 'Short'.\n"},
};

TEST(CheckValuesCompiled, MoreForms) {
    link_value_api();
    ber_values v("check_values.asn");
    for (const CheckRow& row : more_rows) {
        std::string failure = v.with_value(row.type, row.der, [&](void*) {});
        EXPECT_EQ(failure, row.failure) << row.type << " case " << (&row - more_rows);
    }
}

TEST(CheckValuesCompiled, ValuesPassAndFailWithTheirMessages) {
    link_value_api();   // the value layer registers the checker before the world links it
    ber_values v("check_values.asn");
    for (const CheckRow& row : rows) {
        int32_t code = -1;
        std::string failure = v.with_value(row.type, row.der, [&](void* value) {
            const control_table* table = v.world().controlTable;
            int index = int(v.type_named(row.type) - table->type_table);
            int32_t pdu = 0;
            for (int n = 1; n <= table->pdu_count; ++n)
                if (table->pdu_table[n - 1] == index)
                    pdu = n;
            code = VyrCheckConstraints(&v.world(), pdu, value);
        });
        EXPECT_EQ(failure, row.failure) << row.type << " case " << (&row - rows);
        if (failure.empty()) {
            EXPECT_EQ(code, 0) << row.type;
        }
    }
}

} // namespace
