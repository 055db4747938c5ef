// The time text scanner: fixed-width digits and the fields of UTCTime and GeneralizedTime
// texts, fractions of a day, an hour, a minute or a second spread over the later fields, and
// the time differences.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/core/value_layout.h"
#include "runtime/tracer/time_text.h"

namespace {

ct_type_entry time_type(uint32_t kind) {
    ct_type_entry e{};
    e.kind = kind;
    e.c_size = sizeof(VyrTimeRecord);
    return e;
}

struct scanned {
    bool malformed;
    VyrTimeRecord t;
};

scanned scan(uint32_t kind, const char* text) {
    ct_type_entry type = time_type(kind);
    scanned s{};
    std::memset(static_cast<void*>(&s.t), 0x5A, sizeof s.t);  // every field must be written
    const char* cursor = text;
    s.malformed = per_trace_time_fields(&cursor, &s.t, &type);
    return s;
}

TEST(ScanFixedDigits, ReadsExactlyTheCountAndMovesPastThem) {
    const char* text = "20240";
    const char* cursor = text;
    EXPECT_EQ(scan_fixed_digits(&cursor, 4), 2024);
    EXPECT_EQ(cursor, text + 4);
    EXPECT_EQ(scan_fixed_digits(&cursor, 1), 0);
    EXPECT_EQ(cursor, text + 5);
}

TEST(ScanFixedDigits, NonDigitGivesAllOnesAndKeepsTheCursor) {
    const char* text = "1a";
    const char* cursor = text;
    EXPECT_EQ(scan_fixed_digits(&cursor, 2), 0xFFFF);
    EXPECT_EQ(cursor, text);
    const char* shorter = "7";
    cursor = shorter;
    EXPECT_EQ(scan_fixed_digits(&cursor, 2), 0xFFFF);  // the NUL is no digit
    EXPECT_EQ(cursor, shorter);
}

struct fields_row {
    const char* label;
    uint32_t kind;
    const char* text;
    bool malformed;
    int16_t year, month, day, hour, minute, second, millisecond, offset;
    uint8_t utc;
};

// Fractions: the fraction of the last given field, in milliseconds, then spread over the
// fields after it. 2024010112,25 is a quarter hour: 15 minutes. 20240101.5 is half a day.
// .1234567 of an hour (one digit beyond the six used) is 444444 ms = 7 min 24 s 444 ms.
const fields_row rows[] = {
    {"utc with zone", K_UTC_TIME, "9912312359Z", false, 99, 12, 31, 23, 59, 0, 0, 0, 1},
    {"utc with seconds", K_UTC_TIME, "991231235958Z", false, 99, 12, 31, 23, 59, 58, 0, 0, 1},
    {"utc without zone", K_UTC_TIME, "991231235959", true, 99, 12, 31, 23, 59, 59, 0, 0, 0},
    {"utc with fraction", K_UTC_TIME, "9912312359.5Z", true, 99, 12, 31, 23, 59, 0, 0, 0, 0},
    {"utc too few fields", K_UTC_TIME, "99123123Z", true, 99, 12, 31, 23, 0, 0, 0, 0, 0},
    {"generalized date only", K_GENERALIZED_TIME, "20240101", false, 2024, 1, 1, 0, 0, 0, 0, 0, 0},
    {"quarter hour with comma", K_GENERALIZED_TIME, "2024010112,25", false, 2024, 1, 1, 12, 15, 0, 0, 0, 0},
    {"half a day", K_GENERALIZED_TIME, "20240101.5", false, 2024, 1, 1, 12, 0, 0, 0, 0, 0},
    {"seconds fraction cut", K_GENERALIZED_TIME, "20240101123045.1234", false, 2024, 1, 1, 12, 30, 45, 123, 0, 0},
    {"seconds fraction rounded at most 999", K_GENERALIZED_TIME, "20240101123045.9996", false, 2024, 1, 1, 12, 30, 45,
     999, 0, 0},
    {"half second", K_GENERALIZED_TIME, "20240101123045.5", false, 2024, 1, 1, 12, 30, 45, 500, 0, 0},
    {"hour fraction beyond its digits", K_GENERALIZED_TIME, "2024010112.1234567", false, 2024, 1, 1, 12, 7, 24, 444,
     0, 0},
    {"minute fraction", K_GENERALIZED_TIME, "202401011230.5Z", false, 2024, 1, 1, 12, 30, 30, 0, 0, 1},
    {"no digit after the sign", K_GENERALIZED_TIME, "20240101123045.Z", true, 2024, 1, 1, 12, 30, 45, 0, 0, 0},
    {"negative offset", K_GENERALIZED_TIME, "20240101123045-0530", false, 2024, 1, 1, 12, 30, 45, 0, -330, 0},
    {"hours offset", K_GENERALIZED_TIME, "20240101123045+05", false, 2024, 1, 1, 12, 30, 45, 0, 300, 0},
    {"offset hour 24", K_GENERALIZED_TIME, "20240101123045+2400", true, 2024, 1, 1, 12, 30, 45, 0, 0, 0},
    {"offset minute 60", K_GENERALIZED_TIME, "20240101123045+0560", true, 2024, 1, 1, 12, 30, 45, 0, 0, 0},
    {"text after the offset", K_GENERALIZED_TIME, "20240101123045+0530x", true, 2024, 1, 1, 12, 30, 45, 0, 0, 0},
    {"lower-case zone", K_GENERALIZED_TIME, "20240101z", false, 2024, 1, 1, 0, 0, 0, 0, 0, 1},
    {"text after Z", K_GENERALIZED_TIME, "20240101120000Zx", true, 2024, 1, 1, 12, 0, 0, 0, 0, 1},
    {"odd digit", K_GENERALIZED_TIME, "202401011", true, 2024, 1, 1, 0, 0, 0, 0, 0, 0},
    {"short year", K_GENERALIZED_TIME, "202", true, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"year and month only", K_GENERALIZED_TIME, "202401", true, 2024, 1, 0, 0, 0, 0, 0, 0, 0},
};

TEST(TimeFields, EveryRow) {
    for (const fields_row& r : rows) {
        scanned s = scan(r.kind, r.text);
        SCOPED_TRACE(r.label);
        EXPECT_EQ(s.malformed, r.malformed) << r.text;
        EXPECT_EQ(s.t.year, r.year);
        EXPECT_EQ(s.t.month, r.month);
        EXPECT_EQ(s.t.day, r.day);
        EXPECT_EQ(s.t.hour, r.hour);
        EXPECT_EQ(s.t.minute, r.minute);
        EXPECT_EQ(s.t.second, r.second);
        EXPECT_EQ(s.t.millisecond, r.millisecond);
        EXPECT_EQ(s.t.offset, r.offset);
        EXPECT_EQ(s.t.utc, r.utc);
    }
}

} // namespace
