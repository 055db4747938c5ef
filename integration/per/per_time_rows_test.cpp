// PER rows of the TIME type, ALIGNED and UNALIGNED: the fixed forms of the time type (the
// type's property settings choose one) and the generic form of a TIME without settings.
//
// Working (X.691 TIME encodings, bits most significant first, the last octet completed with
// zeros; a constrained whole number of range up to 255 is a bit field in both variants, of
// range 256 an octet and of range 257-64K two octets, both octet-aligned in ALIGNED only):
//   Century (0..99, 7 bits): 20C -> 0010100 -> 28.
//   YEAR-ENCODING: CHOICE index (2 bits), then
//     2010 immediate (2005..2020, 4 bits): 00 0101 -> 14;
//     2021 near-future (2021..2276, range 256): 01, octet 00 -> A: 40 00, U: 01 00000000 -> 40 00;
//     2004 near-past (1749..2004): 10, 255 -> A: 80 FF, U: 10 11111111 -> BF C0;
//     2277 remainder, unconstrained (length 2, 08 E5) -> A: C0 02 08 E5, U: 11 00000010
//     00001000 11100101 -> C0 82 39 40.
//   ANY-YEAR (unconstrained): -0001 -> length 1, FF -> 01 FF in both.
//   DATE 2010-02-30: year 00 0101, month-1 = 1 in 4 bits 0001, day-1 = 29 in 5 bits 11101
//     -> 0001 0100 0111 1010 -> 14 7A.
//   YEAR-DAY 2010-366: year 00 0101, day-1 = 365 of 1..366 (range 366): U 9 bits 101101101
//     -> 16 DA; A two aligned octets 01 6D -> 14 01 6D.
//   TIME-OF-DAY: hours (0..24) 5 bits, minutes (0..59) 6 bits, seconds (0..60) 6 bits:
//     23:59:60 -> 10111 111011 111100 -> BF 7E 00; 24:00:00 -> 11000 ... -> C0 00 00.
//   MINUTES-AND-DIFF 10:30+05: 01010 011110, difference: minutes-present 0, sign 0, hours
//     0101 -> 53 C2 80 (10:30+05:00 the same: minutes 0 are not sent); 10:30-05:30: minutes
//     present 1, sign 1, 0101, minutes-1 = 29 in 6 bits 011101 -> 53 DA BA.
//   HOURS-AND-FRACTION, 3 digits, 12.500: 01100, extension bit 0, 500 of 0..999 (range 1000):
//     U 10 bits 0111110100 -> 61 F4; A two aligned octets 01 F4 -> 60 01 F4. With 4 digits
//     12.5000: extension bit 1 and 5000 unconstrained (length 2, 13 88): A 64 02 13 88, U 01100
//     1 00000010 00010011 10001000 -> 64 08 4E 20.
//   START-END-TIME (MINUTES-AND-DIFF parts) 10:00+01/11:00: the end takes +01:
//     01010 000000 00 0001 | 01011 000000 00 0001 -> 50 00 AC 00 40.
//   DURATION P1Y2M10DT2H30M: presence 11011100 (DC), then each component an extension bit 0
//     and its field: years 00001 (5 bits), months 0010 (4), days 01010 (5), hours 00010 (5),
//     minutes 011110 (6) -> DC 04 45 04 78. P5W: 00100000, 0 000101 -> 20 0A. P0Y1M is sent
//     as P1M: 01000000, 0 0001 -> 40 08.
//   REC-DURATION R/P1D: recurrence absent 0, presence 00010000, days 0 00001 -> 08 02.
//   DATE-TIME 2010-02-03T12:30:15 (DATE and TIME-OF-DAY): 00 0101 0001 00010 | 01100 011110
//     001111 -> 14 44 C7 80 F0... worked below in the generic rows for the indexes.
// Generic form (a CHOICE over the forms, 6-bit index = form - 1):
//   2010: index 2 (000010), year 00 0101 -> 08 50. 20C: index 0, 0010100 -> 00 A0.
//   12: index 14 (001110), 01100 -> 39 80. 12:30Z: index 18 (010010), 01100 011110 -> 49 8F 00.
//   12:30:15.25+01: index 31 (011111), digits 2 as INTEGER (1..MAX) (length 1, offset 1),
//     01100 011110 001111, fraction extension 0 and 25 of 0..999, difference 00 0001:
//     U 011111 00000001 00000001 01100 011110 001111 0 0000011001 00 0001 -> 7C 04 05 8F 1E 06 41;
//     A index, pad to the length octet 01, 01, the 18 bits, pad, 00 19, 00 0001
//     -> 7C 01 01 63 C7 80 00 19 04.
//   2010-02-03T12:30: index 32 (100000), date index 6 (0110) and its fields 00 0101 0001
//     00010, fraction bit 0, time index 3 (00011), 01100 011110 -> 81 85 11 06 C7 80.
//   R5/2010-01-01/P1D: index 47 (101111), recurrence present 1 and 5 unconstrained (length 1,
//     05), date index 6 (0110) 00 0101 0000 00000, duration 00010000 0 00001:
//     U -> BE 02 0A C2 80 04 01; A (the length octet aligned after 7 bits) -> BE 01 05 61 40 02 00 80.
//   10:00+01/11:00: index 34 (100010), each part fraction bit 0 and time index 5 (00101), then
//     the MINUTES-AND-DIFF fields, the end with the start's difference -> 88 55 00 08 AB 00 10.
#include <gtest/gtest.h>

#include "integration/common/codec_rows.h"
#include "integration/per/per_fixture.h"
#include "runtime/codecs/per/per_dispatch.h"

namespace {

constexpr const char* M = "values/per_time.asn";
constexpr const char* OPTIONS = "-per -uper -debug";
constexpr codec A = codec::per_aligned;
constexpr codec U = codec::per_unaligned;
constexpr codec_expect ENCODE_ERROR = codec_expect::encode_error;
constexpr codec_expect ENCODE_ONLY = codec_expect::encode_only;

const codec_row FIXED_ROWS[] = {
    {"century", M, "Century", "\"20C\"", A, "28"},
    {"century", M, "Century", "\"20C\"", U, "28"},
    {"year immediate", M, "Year", "\"2010\"", A, "14"},
    {"year immediate", M, "Year", "\"2010\"", U, "14"},
    {"year near future", M, "Year", "\"2021\"", A, "40 00"},
    {"year near future", M, "Year", "\"2021\"", U, "40 00"},
    {"year near past", M, "Year", "\"2004\"", A, "80 FF"},
    {"year near past", M, "Year", "\"2004\"", U, "BF C0"},
    {"year remainder", M, "Year", "\"2277\"", A, "C0 02 08 E5"},
    {"year remainder", M, "Year", "\"2277\"", U, "C0 82 39 40"},
    {"any year negative", M, "NegativeYear", "\"-0001\"", A, "01 FF"},
    {"any year negative", M, "NegativeYear", "\"-0001\"", U, "01 FF"},
    {"date", M, "Day", "\"2010-02-28\"", A, "14 76"},
    {"date", M, "Day", "\"2010-02-28\"", U, "14 76"},
    {"year day 366", M, "YearDay", "\"2010-366\"", A, "14 01 6D"},
    {"year day 366", M, "YearDay", "\"2010-366\"", U, "16 DA"},
    {"leap second", M, "Clock", "\"23:59:60\"", A, "BF 7E 00"},
    {"leap second", M, "Clock", "\"23:59:60\"", U, "BF 7E 00"},
    {"end of day", M, "Clock", "\"24:00:00\"", A, "C0 00 00"},
    {"end of day", M, "Clock", "\"24:00:00\"", U, "C0 00 00"},
    {"difference hours", M, "MinutesDiff", "\"10:30+05\"", A, "53 C2 80"},
    {"difference hours", M, "MinutesDiff", "\"10:30+05\"", U, "53 C2 80"},
    {"negative difference with minutes", M, "MinutesDiff", "\"10:30-05:30\"", A, "53 DA BA"},
    {"negative difference with minutes", M, "MinutesDiff", "\"10:30-05:30\"", U, "53 DA BA"},
    {"difference zero minutes", M, "MinutesDiff", "\"10:30+05:00\"", A, "53 C2 80", ENCODE_ONLY},
    {"difference zero minutes", M, "MinutesDiff", "\"10:30+05:00\"", U, "53 C2 80", ENCODE_ONLY},
    {"fraction in root", M, "HoursFraction3", "\"12.500\"", A, "60 01 F4"},
    {"fraction in root", M, "HoursFraction3", "\"12.500\"", U, "61 F4"},
    {"fraction above root", M, "HoursFraction4", "\"12.5000\"", A, "64 02 13 88"},
    {"fraction above root", M, "HoursFraction4", "\"12.5000\"", U, "64 08 4E 20"},
    {"interval end takes difference", M, "TimeSpan", "\"10:00+01/11:00\"", A, "50 00 AC 00 40", ENCODE_ONLY},
    {"interval end takes difference", M, "TimeSpan", "\"10:00+01/11:00\"", U, "50 00 AC 00 40", ENCODE_ONLY},
    {"duration", M, "Span", "\"P1Y2M10DT2H30M\"", A, "DC 04 45 04 78"},
    {"duration", M, "Span", "\"P1Y2M10DT2H30M\"", U, "DC 04 45 04 78"},
    {"duration weeks", M, "Span", "\"P5W\"", A, "20 0A"},
    {"duration weeks", M, "Span", "\"P5W\"", U, "20 0A"},
    {"duration zero left out", M, "Span", "\"P0Y1M\"", A, "40 08", ENCODE_ONLY},
    {"duration zero left out", M, "Span", "\"P0Y1M\"", U, "40 08", ENCODE_ONLY},
    {"recurrence absent", M, "RecurringDuration", "\"R/P1D\"", A, "08 02"},
    {"recurrence absent", M, "RecurringDuration", "\"R/P1D\"", U, "08 02"},
    {"date time", M, "Moment", "\"2010-02-03T12:30:15\"", A, "14 44 C7 8F"},
    {"date time", M, "Moment", "\"2010-02-03T12:30:15\"", U, "14 44 C7 8F"},
};

// Texts the forms refuse, with the message row.
const codec_row REFUSED_ROWS[] = {
    {"recurrence 0", M, "AnyTime", "\"R0/P1D\"", U, "", ENCODE_ERROR, 72},
    {"hours 25", M, "AnyTime", "\"25:00\"", U, "", ENCODE_ERROR, 75},
    {"difference hours 16", M, "AnyTime", "\"10:00+16\"", U, "", ENCODE_ERROR, 75},
};

const codec_row GENERIC_ROWS[] = {
    {"year", M, "AnyTime", "\"2010\"", A, "08 50"},
    {"year", M, "AnyTime", "\"2010\"", U, "08 50"},
    {"century", M, "AnyTime", "\"20C\"", U, "00 A0"},
    {"hour", M, "AnyTime", "\"12\"", U, "39 80"},
    {"minutes utc", M, "AnyTime", "\"12:30Z\"", A, "49 8F 00"},
    {"minutes utc", M, "AnyTime", "\"12:30Z\"", U, "49 8F 00"},
    {"fraction and difference", M, "AnyTime", "\"12:30:15.25+01\"", A, "7C 01 01 63 C7 80 00 19 04"},
    {"fraction and difference", M, "AnyTime", "\"12:30:15.25+01\"", U, "7C 04 05 8F 1E 06 41"},
    {"date time", M, "AnyTime", "\"2010-02-03T12:30\"", A, "81 85 11 06 C7 80"},
    {"date time", M, "AnyTime", "\"2010-02-03T12:30\"", U, "81 85 11 06 C7 80"},
    {"recurring start duration", M, "AnyTime", "\"R5/2010-01-01/P1D\"", A, "BE 01 05 61 40 02 00 80"},
    {"recurring start duration", M, "AnyTime", "\"R5/2010-01-01/P1D\"", U, "BE 02 0A C2 80 04 01"},
    {"interval end takes difference", M, "AnyTime", "\"10:00+01/11:00\"", U, "88 55 00 08 AB 00 10", ENCODE_ONLY},
    {"any year month", M, "AnyTime", "\"+12345-06\"", U, "", codec_expect::any_octets},
    {"duration", M, "AnyTime", "\"P1Y2M10DT2H30M\"", A, "", codec_expect::any_octets},
    {"week day", M, "AnyTime", "\"2010-W05-3\"", U, "", codec_expect::any_octets},
    {"start end dates", M, "AnyTime", "\"2010-01-01/2010-12-31\"", A, "", codec_expect::any_octets},
    {"duration end date time", M, "AnyTime", "\"P1D/2010-01-01T10:00Z\"", U, "", codec_expect::any_octets},
};

TEST(PerTimeRows, FixedForms) { EXPECT_EQ(run_codec_rows(FIXED_ROWS, OPTIONS), 0); }
TEST(PerTimeRows, Refused) { EXPECT_EQ(run_codec_rows(REFUSED_ROWS, OPTIONS), 0); }
TEST(PerTimeRows, GenericForm) { EXPECT_EQ(run_codec_rows(GENERIC_ROWS, OPTIONS), 0); }

// What the decoders write back: fixed forms of the text, and the refusals of encodings whose
// fields do not fit the text.
struct decode_case {
    const char* label;
    const char* type;
    const char* hex;
    const char* text;   // expected text, or null when the decode fails
    int32_t message;    // the message row of a failure
};

const decode_case DECODE_CASES[] = {
    {"difference without minutes", "MinutesDiff", "53 C2 80", "\"10:30+05\"", 0},
    {"interval end carries difference", "TimeSpan", "50 00 AC 00 40", "\"10:00+01/11:00+01\"", 0},
    {"zero component left out", "Span", "40 08", "\"P1M\"", 0},
    {"generic interval end", "AnyTime", "88 55 00 08 AB 00 10", "\"10:00+01/11:00+01\"", 0},
    // Damaged fields are refused before any text is written.
    {"century above 99", "Century", "C8", nullptr, 72},       // 1100100 = 100
    {"month 13", "Day", "17 00", nullptr, 72},                 // month-1 = 12: 00 0101 1100
    {"hours 25", "Clock", "C8 00 00", nullptr, 72},             // 11001
    {"minutes 60", "Clock", "07 80 00", nullptr, 72},           // 00000 111100
    {"fraction wider than its digits", "HoursFraction3", "64 02 13 88", nullptr, 72},
    {"weeks with days", "Span", "30 00 00", nullptr, 308},
    {"zero before another component", "Span", "C0 00 20", nullptr, 308},
    {"only a fraction", "Span", "01 00", nullptr, 308},
    {"generic index 53", "AnyTime", "D4", nullptr, 72},        // 110101
    {"generic date index 14", "AnyTime", "83 80", nullptr, 72}, // 100000 1110
};

TEST(PerTimeDecode, TextsAndRefusals) {
    per_world w("per_time.asn");
    for (int32_t rules : {VYR_PER_ALIGNED, VYR_PER_UNALIGNED}) {
        for (const decode_case& d : DECODE_CASES) {
            // The fraction above its root differs between the variants: use each one's octets.
            const char* hex = d.hex;
            if (std::string(d.label) == "fraction wider than its digits" && rules == VYR_PER_UNALIGNED)
                hex = "64 08 4E 20";
            per_result r = w.decode(d.type, hex, rules);
            if (d.text != nullptr) {
                EXPECT_EQ(r.rc, 0) << d.label << ": " << r.message;
                EXPECT_NE(r.value.find(d.text), std::string::npos) << d.label << ": " << r.value;
            } else {
                EXPECT_NE(r.rc, 0) << d.label;
                EXPECT_NE(r.message.find(message_number(d.message)), std::string::npos) << d.label << ": " << r.message;
            }
        }
    }
}

// Texts the value checks refuse reach the encoder when the checks are off: the encoder takes
// 2010-02-30 (a day 1..31 field) and refuses month 13 and day 367 of its own.
TEST(PerTimeEncode, UncheckedTexts) {
    per_world w("per_time.asn");
    for (int32_t rules : {VYR_PER_ALIGNED, VYR_PER_UNALIGNED}) {
        EXPECT_EQ(w.encode("Day", "\"2010-02-30\"", rules, CONSTRAIN).hex, "14 7A");
        per_result month = w.encode("Day", "\"2010-13-01\"", rules, CONSTRAIN);
        EXPECT_NE(month.message.find("Month = 13"), std::string::npos) << month.message;
        per_result day = w.encode("YearDay", "\"2010-367\"", rules, CONSTRAIN);
        EXPECT_NE(day.message.find("Day = 367"), std::string::npos) << day.message;
    }
    // A negative year in YEAR-ENCODING: the remainder choice 11 and -1 unconstrained (length 1,
    // FF): A 11 pad 00000001 11111111 -> C0 01 FF; U 11 00000001 11111111 -> C0 7F C0. The
    // decoder gives the "-" back.
    EXPECT_EQ(w.encode("Year", "\"-0001\"", VYR_PER_ALIGNED, CONSTRAIN).hex, "C0 01 FF");
    EXPECT_EQ(w.encode("Year", "\"-0001\"", VYR_PER_UNALIGNED, CONSTRAIN).hex, "C0 7F C0");
    EXPECT_NE(w.decode("Year", "C0 7F C0", VYR_PER_UNALIGNED, CONSTRAIN).value.find("\"-0001\""), std::string::npos);
    // Years that four digits cannot hold are refused by the decoder (10000 = 27 10).
    EXPECT_NE(w.decode("Year", "C0 02 27 10", VYR_PER_ALIGNED, CONSTRAIN).message.find("Year = 10000"),
              std::string::npos);
    per_result r = w.decode("Day", "14 7A", VYR_PER_UNALIGNED, CONSTRAIN);
    EXPECT_NE(r.value.find("\"2010-02-30\""), std::string::npos) << r.value << r.message;
}

// Under trace the value is reported once, as its text, and the fields write no lines of their
// own; tracing is on again for what follows.
TEST(PerTimeEncode, TraceShowsTheText) {
    per_world w("per_time.asn");
    per_result e = w.encode("AnyTime", "\"2010-02-03T12:30\"", VYR_PER_UNALIGNED, DEBUGPDU);
    ASSERT_EQ(e.rc, 0) << e.message;
    EXPECT_NE(e.trace.find("2010-02-03T12:30"), std::string::npos) << e.trace;
    per_result d = w.decode("AnyTime", "81 85 11 06 C7 80", VYR_PER_UNALIGNED, DEBUGPDU);
    ASSERT_EQ(d.rc, 0) << d.message;
    EXPECT_NE(d.trace.find("2010-02-03T12:30"), std::string::npos) << d.trace;
}

// The longest texts of the generic form (large years, 18 fraction digits, a recurrence, both
// parts with differences) stay within the decoder's working block and decode back.
TEST(PerTimeDecode, LongestTextsStayInTheBlock) {
    per_world w("per_time.asn");
    const char* text = "\"R123456789/+123456789-W05-3T12:30:15.123456789012345678+01:30/"
                       "+123456789-W05-3T12:30:15.123456789012345678\"";
    per_result e = w.encode("AnyTime", text, VYR_PER_UNALIGNED);
    ASSERT_EQ(e.rc, 0) << e.message;
    per_result r = w.decode("AnyTime", e.hex.c_str(), VYR_PER_UNALIGNED);
    EXPECT_EQ(r.rc, 0) << r.message;
    EXPECT_NE(r.value.find("+01:30/+123456789-W05-3T12:30:15.123456789012345678+01:30"), std::string::npos)
        << r.value;
}

} // namespace

namespace {

// Every generic index and the fixed forms over damaged field bits: each decode either gives a
// text within the working block or fails with a message, and none writes past its blocks (the
// sanitizer build checks that). A fixed form's text encodes back to the same text; the generic
// decoder also rebuilds combinations that value notation does not take (a century with a time
// of day), so its texts are only bounded.
TEST(PerTimeDecode, DamagedInputsDecodeOrFailCleanly) {
    per_world w("per_time.asn");
    const char* fills[] = {"00", "FF", "AA", "55", "7F"};
    const char* types[] = {"AnyTime", "Century", "Year", "NegativeYear", "Day", "YearDay", "MinutesDiff", "Clock",
                           "HoursFraction3", "TimeSpan", "Span", "RecurringDuration", "Moment"};
    int decoded = 0;
    for (int32_t rules : {VYR_PER_ALIGNED, VYR_PER_UNALIGNED}) {
        for (const char* type : types) {
            for (uint32_t index = 0; index < 64; ++index) {
                for (const char* fill : fills) {
                    char first[3];
                    std::snprintf(first, sizeof first, "%02X", index << 2);
                    std::string hex = first;
                    for (int i = 0; i < 24; ++i) hex += std::string(" ") + fill;
                    per_result r = w.decode(type, hex.c_str(), rules, CONSTRAIN);
                    if (r.rc != 0) {
                        EXPECT_FALSE(r.message.empty()) << type << " " << hex;
                        continue;
                    }
                    ++decoded;
                    size_t open = r.value.find('"');
                    size_t close = r.value.rfind('"');
                    ASSERT_NE(open, close) << r.value;
                    std::string text = r.value.substr(open, close - open + 1);
                    EXPECT_LE(text.size(), 258u) << text;
                    if (std::string(type) == "AnyTime") continue;
                    per_result again = w.encode(type, text.c_str(), rules, CONSTRAIN);
                    ASSERT_EQ(again.rc, 0) << type << " " << text << ": " << again.message;
                    per_result back = w.decode(type, again.hex.c_str(), rules, CONSTRAIN);
                    EXPECT_NE(back.value.find(text), std::string::npos) << type << " " << text << " -> " << back.value;
                }
            }
        }
    }
    EXPECT_GT(decoded, 100);
}

} // namespace
