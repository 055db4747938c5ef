// The TIME walker of vyrPrintPER: the description lines of each TIME value (its encoding as a
// value of X.691's encoding type of its row, as comment lines), the text of the value and the
// messages of encodings the descriptions refuse; under VYR_PRINT_TIME_ENCODING one plain field
// with one run over the whole encoding.
//
// Working (X.691 32 and its encoding types; bits most significant first, the last octet completed
// with zeros; a constrained whole number of range up to 255 is a bit field in both variants):
//   DATE 2018-05-17 (DATE-ENCODING): year CHOICE index 00 "immediate" 2018 - 2005 = 13 in 4 bits
//     1101, month 5 - 1 = 4 in 4 bits 0100, day 17 - 1 = 16 in 5 bits 10000 -> 35 20.
//   TIME-OF-DAY-UTC 12:30:15Z: hours 01100, minutes 011110, seconds 001111 -> 63 C7 80.
//   HOURS-AND-DIFF 10+05: local-hours 01010, TIME-DIFFERENCE minutes absent 0, sign positive 0,
//     hours 0101 -> 50 A0. MINUTES-AND-DIFF 10:30-05:30: 01010 011110, minutes present 1, sign
//     negative 1, hours 0101, minutes 30 - 1 = 29 in 6 bits 011101 -> 53 DA BA.
//   DURATION P1Y2M10DT2H30M: presence 11011100 (DC), each component an extension bit 0 and its
//     field: 00001, 0010, 01010, 00010, 011110 -> DC 04 45 04 78. Weeks with days: presence
//     00110000 -> 308.
//   CENTURY 20C: 0..99 in 7 bits 0010100 -> 28. YEAR-DAY 2010-366: year 00 0101, day 365 of
//     1..366 (range 366: two aligned octets in ALIGNED) -> 14 01 6D. HOURS-AND-FRACTION of 4 digits
//     12.5000: 01100, extension bit 1, 5000 unconstrained (length 2, 13 88) -> A 64 02 13 88.
//   START-END-TIME (MINUTES-AND-DIFF parts) 10:00+01/11:00+01: 01010 000000 00 0001 | 01011
//     000000 00 0001 -> 50 00 AC 00 40.
//   REC-DURATION R/P1D: recurrence absent 0, presence 00010000, days 0 00001 -> 08 02.
//   Generic TIME (MIXED-ENCODING, 6-bit index = row - 1):
//     12:30:15.25+01: index 31 (row 32 in a FRACTIONAL-TIME), number-of-digits 2 as INTEGER
//       (1..MAX) (length 1, offset 1), 01100 011110 001111, fraction extension 0 and 25 of
//       0..999 (10 bits), difference 0 0 0001: U 7C 04 05 8F 1E 06 41.
//     2010-02-03T12:30: index 32 (100000), DATE-TYPE index 6 (0110), 00 0101 0001 00010,
//       TIME-TYPE number-of-digits absent 0, index 3 (00011), 01100 011110 -> 81 85 11 06 C7 80.
//     R5/2010-01-01/P1D: index 47 (101111), recurrence present 1 and 5 (length 1, 05), DATE-TYPE
//       index 6 (0110) 00 0101 0000 00000, duration 00010000 0 00001 -> BE 02 0A C2 80 04 01.
//     40 fraction digits: index 31, number-of-digits 40 (length 1, offset 39 00100111) -> 72:
//       U 011111 00000001 00100111 ... -> 7C 04 9C 00 00 00 00 00.
#include <string>
#include <vector>

#include "integration/tracer/trace_fixture.h"

namespace {

const char* const TIMES = R"(TimeRows DEFINITIONS AUTOMATIC TAGS ::= BEGIN
Day ::= DATE
ClockZ ::= TIME (SETTINGS "Basic=Time Time=HMS Local-or-UTC=Z")
HoursDiff ::= TIME (SETTINGS "Basic=Time Time=H Local-or-UTC=LD")
MinutesDiff ::= TIME (SETTINGS "Basic=Time Time=HM Local-or-UTC=LD")
Span ::= DURATION
RecurringDuration ::= TIME (SETTINGS "Basic=Rec-Interval Interval-type=D Recurrence=Unlimited")
AnyTime ::= TIME
Century ::= TIME (SETTINGS "Basic=Date Date=C Year=Basic")
YearDay ::= TIME (SETTINGS "Basic=Date Date=YD Year=Basic")
HoursFraction4 ::= TIME (SETTINGS "Basic=Time Time=HF4 Local-or-UTC=L")
TimeSpan ::= TIME (SETTINGS "Basic=Interval Interval-type=SE SE-point=Time Time=HM Local-or-UTC=LD")
Stamp ::= SEQUENCE { day DATE, flag BOOLEAN }
END)";

constexpr int32_t A = VYR_PER_ALIGNED;
constexpr int32_t U = VYR_PER_UNALIGNED;

struct time_row {
    const char* what;
    const char* type;
    const char* hex;
    int32_t rules;
    int32_t message;                    // 0, or the row of the message the trace ends with
    const char* text;                   // the value's text (rc 0)
    std::vector<std::string> runs;      // the run lines, in order (checked when not empty)
    std::vector<std::string> listed;    // texts the listing holds (with VYR_PRINT_TYPE_INFO)
};

const time_row ROWS[] = {
    {"DATE", "Day", "35 20", U, 0, "\"2018-05-17\"",
     {"choice index: <.00>", "contents: <1101>", "contents: <01.00>", "contents: <10000>", "PDU padding: <0>"},
     {"\"DATE-ENCODING\" SEQUENCE", "\"YEAR-ENCODING\" CHOICE", "--immediate", "INTEGER (2005..2020)",
      "--month", "INTEGER (1..12)", "--day", "INTEGER (1..31)"}},
    {"TIME-OF-DAY-UTC", "ClockZ", "63 C7 80", A, 0, "\"12:30:15Z\"",
     {"contents: <.01100>", "contents: <011.110>", "contents: <00111.1>", "PDU padding: <0000000>"},
     {"\"TIME-OF-DAY-UTC-ENCODING\" SEQUENCE", "--hours", "--minutes", "--seconds"}},
    {"HOURS-AND-DIFF without minutes", "HoursDiff", "50 A0", U, 0, "\"10+05\"",
     {"contents: <.01010>", "preamble: <0>", "contents: <0>", "contents: <0.101>", "PDU padding: <00000>"},
     {"\"HOURS-AND-DIFF-ENCODING\" SEQUENCE", "--local-hours", "\"TIME-DIFFERENCE\" SEQUENCE",
      "--sign positive", "INTEGER (0..15)"}},
    {"MINUTES-AND-DIFF with minutes", "MinutesDiff", "53 DA BA", U, 0, "\"10:30-05:30\"", {},
     {"--sign negative", "INTEGER (1..59) OPTIONAL", "--local-time"}},
    {"DURATION", "Span", "DC 04 45 04 78", U, 0, "\"P1Y2M10DT2H30M\"", {},
     {"\"DURATION-INTERVAL-ENCODING\" SEQUENCE", "--years", "--months", "--days", "--hours", "--minutes",
      "INTEGER (0..63, ..., 64..MAX) OPTIONAL"}},
    {"DURATION of weeks and days", "Span", "30 00 00", U, 308, "0356S", {}, {}},
    {"REC-DURATION", "RecurringDuration", "08 02", U, 0, "\"R/P1D\"", {},
     {"\"REC-DURATION-INTERVAL-ENCODING\" SEQUENCE", "'recurrence' is absent", "--days"}},
    {"generic time with a fraction and a difference", "AnyTime", "7C 04 05 8F 1E 06 41", U, 0,
     "\"12:30:15.25+01\"", {},
     {"\"MIXED-ENCODING\" CHOICE", "--row-32", "\"FRACTIONAL-TIME\" SEQUENCE", "--number-of-digits",
      "--fraction", "INTEGER (0..999, ..., 1000..MAX)", "\"TIME-OF-DAY-AND-DIFF-AND-FRACTION-ENCODING\" SEQUENCE"}},
    {"generic date-time", "AnyTime", "81 85 11 06 C7 80", U, 0, "\"2010-02-03T12:30\"", {},
     {"--row-33", "\"DATE-TYPE\" CHOICE", "--row-7", "\"TIME-TYPE\" SEQUENCE", "--row-18"}},
    {"CENTURY", "Century", "28", U, 0, "\"20C\"", {"contents: <.0010100>", "PDU padding: <0>"},
     {"\"CENTURY-ENCODING\" INTEGER (0..99)"}},
    {"YEAR-DAY, day aligned in two octets", "YearDay", "14 01 6D", A, 0, "\"2010-366\"",
     {"choice index: <.00>", "contents: <0101>", "padding: <00>", "contents: <.00000001 .01101101>"},
     {"INTEGER (1..366)"}},
    {"HOURS-AND-FRACTION of 4 digits, fraction beyond 999", "HoursFraction4", "64 02 13 88", A, 0,
     "\"12.5000\"", {"contents: <.01100>", "extension range: <1>", "padding: <00>", "length: <.00000010> (decoded as 2)",
      "contents: <.00010011 .10001000>"}, {"--fraction 5000"}},
    {"START-END-TIME", "TimeSpan", "50 00 AC 00 40", U, 0, "\"10:00+01/11:00+01\"", {},
     {"\"START-END-TIME-INTERVAL-ENCODING\" SEQUENCE", "--start", "--end"}},
    {"generic recurring interval", "AnyTime", "BE 02 0A C2 80 04 01", U, 0, "\"R5/2010-01-01/P1D\"", {},
     {"--row-48", "--recurrence 5", "--start", "--duration"}},
    {"generic time of 40 fraction digits", "AnyTime", "7C 04 9C 00 00 00 00 00", U, 72, "0012S", {}, {}},
};

// The text lines of the listing that hold `text`.
bool holds(const std::string& listing, const std::string& text) { return listing.find(text) != std::string::npos; }

TEST(TraceTime, DescriptionsReadTheRowsBitsAndWriteTheText) {
    trace_world w(TIMES);
    for (const time_row& row : ROWS) {
        SCOPED_TRACE(row.what);
        trace_result r = w.trace(row.type, row.hex, row.rules, VYR_PRINT_TYPE_INFO | VYR_PRINT_COMMENTS);
        if (row.message != 0) {
            EXPECT_NE(r.rc, 0) << r.listing;
            EXPECT_NE(r.message.find(message_number(row.message)), std::string::npos) << r.message;
            EXPECT_NE(r.message.find(row.text), std::string::npos) << r.message;
            continue;
        }
        ASSERT_EQ(r.rc, 0) << r.message << "\n" << r.listing;
        // the value's text closes the listing of the value
        EXPECT_TRUE(holds(r.listing, std::string(" ") + row.text + "\n")) << r.listing;
        if (!row.runs.empty()) {
            EXPECT_EQ(run_lines(r.listing), row.runs) << r.listing;
        }
        for (const std::string& text : row.listed) EXPECT_TRUE(holds(r.listing, text)) << text << "\n" << r.listing;
        per_result plain = w.decode(row.type, row.hex, row.rules);
        ASSERT_EQ(plain.rc, 0) << plain.message;
        EXPECT_EQ(plain.value, r.value);
        EXPECT_TRUE(holds(r.value, row.text)) << r.value;
    }
}

TEST(TraceTime, UtcRowPrintsOnlyItsOwnTypeLine) {
    trace_world w(TIMES);
    trace_result r = w.trace("ClockZ", "63 C7 80", A, VYR_PRINT_TYPE_INFO);
    ASSERT_EQ(r.rc, 0) << r.message;
    EXPECT_TRUE(holds(r.listing, "\"TIME-OF-DAY-UTC-ENCODING\" SEQUENCE")) << r.listing;
    EXPECT_FALSE(holds(r.listing, "\"TIME-OF-DAY-ENCODING\"")) << r.listing;
}

TEST(TraceTime, TimeEncodingOptionListsOneFieldWithOneRun) {
    trace_world w(TIMES);
    trace_result r = w.trace("Stamp", "35 20", U, VYR_PRINT_TIME_ENCODING | VYR_PRINT_OFFSET, 0, recording_hook);
    ASSERT_EQ(r.rc, 0) << r.message;
    // the 15 bits of the date in one run, then the BOOLEAN
    EXPECT_EQ(run_lines(r.listing), (std::vector<std::string>{"contents: <.00110101 .0010000>", "contents: <0>"}))
        << r.listing;
    EXPECT_FALSE(holds(r.listing, "--{")) << r.listing;
    EXPECT_TRUE(holds(r.listing, "day \"2018-05-17\",")) << r.listing;
    EXPECT_TRUE(holds(r.listing, "LENGTH: 1,7")) << r.listing;
    // the hook saw the date as one field record of 15 bits
    bool seen = false;
    for (const seen_record& s : seen_records())
        if (s.identifier == "day" && s.kind == TR_FIELD) seen = s.bit_length == 15 && s.value_text == "\"2018-05-17\"";
    EXPECT_TRUE(seen);
    EXPECT_EQ(r.value, w.decode("Stamp", "35 20", U).value);
}

TEST(TraceTime, XmlListingOfADescribedValue) {
    trace_world w(TIMES);
    w.xml_listing = true;
    trace_result r = w.trace("Stamp", "35 20", U, 0);
    ASSERT_EQ(r.rc, 0) << r.message;
    EXPECT_TRUE(holds(r.listing, "<Field name=\"day\">")) << r.listing;
    EXPECT_TRUE(holds(r.listing, "<Value type=\"time\">")) << r.listing;
    EXPECT_TRUE(holds(r.listing, "<Field name=\"month\">")) << r.listing;
    EXPECT_NE(xml_well_formed(r.listing), 0) << r.listing;
    // a generic value, its choices and sequences nested in the description
    trace_result generic = w.trace("AnyTime", "81 85 11 06 C7 80", U, 0);
    ASSERT_EQ(generic.rc, 0) << generic.message;
    EXPECT_NE(xml_well_formed(generic.listing), 0) << generic.listing;
}

} // namespace
