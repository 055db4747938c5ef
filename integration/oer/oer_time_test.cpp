// OER and canonical OER of the TIME subtypes, byte for byte against X.696 clause 29 (years as
// two's-complement numbers after a length, months, days, hours, minutes and seconds in one
// octet each, time differences in two octets, fractions as an octet count and the digits'
// value, durations as a presence octet and counted numbers, every other subtype as its text in
// its standard form), with the decoder's checks of every field before its text is written.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/oer/oer_forms.h"

namespace {

const char* const OPTIONS = "-oer -coer -debug";
const char* const TIMES = "values/oer_time.asn";

void both(std::vector<codec_row>& rows, const char* label, const char* pdu, const char* value, const char* hex,
          codec_expect expect = codec_expect::round_trip, int32_t error = 0) {
    rows.push_back({label, TIMES, pdu, value, codec::oer, hex, expect, error});
    rows.push_back({label, TIMES, pdu, value, codec::coer, hex, expect, error});
}

// "0C" and the octets of `text`: the generic form of a text of fewer than 128 octets.
std::string generic_hex(const char* text) {
    char length[4];
    std::snprintf(length, sizeof length, "%02X", unsigned(std::strlen(text)));
    return length + (" " + codec_hex_text(reinterpret_cast<const unsigned char*>(text), std::strlen(text)));
}

// The edits of a value that value notation refuses to read: the text is overwritten in place
// (the texts below are not longer than the ones read).
template <const char* Text>
void overwrite_text(VyrGlobal*, const ct_type_entry* type, void* value) {
    char* text = (type->type_flags & TF_POINTER) ? *static_cast<char**>(value) : static_cast<char*>(value);
    std::strcpy(text, Text);
}
constexpr char THREE_DIGIT_YEAR[] = "201";
constexpr char SECOND_61[] = "23:59:61";
constexpr char DIFFERENCE_901[] = "13+15:01";

std::vector<codec_row> time_rows() {
    std::vector<codec_row> rows;
    // DATE: the year after a length of 2 (07 E3), the month, the day.
    both(rows, "date", "Day", "\"2019-03-15\"", "02 07 E3 03 0F");
    // A year before 1582 is outside the proleptic Gregorian calendar that the type's settings
    // ask for: the rows leave the constraint check out (CONSTRAIN).
    for (codec rules : {codec::oer, codec::coer})
        rows.push_back({"year 0001", TIMES, "Year", "\"0001\"", rules, "01 01", codec_expect::round_trip, 0,
                        CONSTRAIN});
    both(rows, "year and month", "Month", "\"2024-02\"", "02 07 E8 02");
    // TIME-OF-DAY: hours, minutes, seconds (a leap second is 60).
    both(rows, "time of day", "Clock", "\"23:59:60\"", "17 3B 3C");
    both(rows, "hours", "Hours", "\"07\"", "07");
    both(rows, "hours UTC", "HoursUtc", "\"24Z\"", "18");
    both(rows, "seconds UTC", "ClockUtc", "\"00:00:00Z\"", "00 00 00");
    // A difference of -05:30 is -330 minutes, FE B6; a whole-hour difference has no minutes.
    both(rows, "hours and difference", "HoursDiff", "\"13-05:30\"", "0D FE B6");
    both(rows, "minutes and difference", "MinutesDiff", "\"13:45+01\"", "0D 2D 00 3C");
    // Three fraction digits 500: one octet count 2 and 01 F4.
    both(rows, "fraction", "Fraction3", "\"12:00:00.500\"", "0C 00 00 02 01 F4");
    both(rows, "fraction and difference", "FractionDiff2", "\"12:00:00.05-10\"", "0C 00 00 01 05 FD A8");
    // DATE-TIME: the date part, then the time part.
    both(rows, "date and time", "Moment", "\"2024-12-31T23:59:59\"", "02 07 E8 0C 1F 17 3B 3B");
    // DURATION: presence bits years, months, days, hours, minutes (DC), then each as a count
    // octet and the number.
    both(rows, "duration", "Span", "\"P1Y2M10DT2H30M\"", "DC 01 01 01 02 01 0A 01 02 01 1E");
    both(rows, "duration of weeks", "Span", "\"P3W\"", "20 01 03");
    both(rows, "duration zero days", "Span", "\"P0D\"", "10 01 00");
    both(rows, "duration with fraction", "Span", "\"PT1.5S\"", "03 01 01 01 01 01 05");
    // The other subtypes: the length and the text in its standard form.
    static const std::string any = generic_hex("2024-12-31T23:59:59");
    both(rows, "generic", "AnyTime", "\"2024-12-31T23:59:59\"", any.c_str());
    static const std::string week = generic_hex("2024-W05");
    both(rows, "year and week", "Week", "\"2024-W05\"", week.c_str());
    static const std::string week_moment = generic_hex("2024-W05-3T10:30");
    both(rows, "date-time of a week, generic as a whole", "WeekMoment", "\"2024-W05-3T10:30\"", week_moment.c_str());
    // The decimal comma is written as a full stop.
    rows.push_back({"comma written as a full stop", TIMES, "Fraction3", "\"12:00:00,500\"", codec::oer,
                    "0C 00 00 02 01 F4", codec_expect::encode_only});

    // Texts that do not have the row's form.
    codec_row year{"three-digit year", TIMES, "Year", "\"2019\"", codec::oer, "", codec_expect::encode_error, 280,
                   CONSTRAIN};
    year.edit = overwrite_text<THREE_DIGIT_YEAR>;
    rows.push_back(year);
    // With the constraint check left out, the encoder's own checks refuse what it cannot write.
    codec_row second{"second 61", TIMES, "Clock", "\"23:59:59\"", codec::oer, "", codec_expect::encode_error, 77,
                     CONSTRAIN};
    second.edit = overwrite_text<SECOND_61>;
    rows.push_back(second);
    codec_row difference{"difference 901", TIMES, "HoursDiff", "\"13-05:30\"", codec::oer, "",
                         codec_expect::encode_error, 76, CONSTRAIN};
    difference.edit = overwrite_text<DIFFERENCE_901>;
    rows.push_back(difference);

    // Decoder checks.
    both(rows, "duration P0Y1M", "Span", "\"P1M\"", "C0 01 00 01 01", codec_expect::decode_error, 308);
    both(rows, "duration P1M0DT1H", "Span", "\"P1M\"", "58 01 01 01 00 01 01", codec_expect::decode_error, 308);
    both(rows, "duration of nothing", "Span", "\"P1M\"", "00", codec_expect::decode_error, 308);
    both(rows, "duration of weeks and days", "Span", "\"P1M\"", "30 01 01 01 01", codec_expect::decode_error, 308);
    both(rows, "year of five octets", "Year", "\"2019\"", "05 00 00 00 00 01", codec_expect::decode_error,
         OER_MSG_MISENCODED);
    both(rows, "year 10000", "Year", "\"2019\"", "02 27 10", codec_expect::decode_error, 280);
    both(rows, "month 13", "Day", "\"2019-03-15\"", "02 07 E3 0D 0F", codec_expect::decode_error, 73);
    both(rows, "day 0", "Day", "\"2019-03-15\"", "02 07 E3 03 00", codec_expect::decode_error, 74);
    both(rows, "minute 60", "Clock", "\"23:59:60\"", "17 3C 00", codec_expect::decode_error, 76);
    both(rows, "second 61", "Clock", "\"23:59:60\"", "17 3B 3D", codec_expect::decode_error, 77);
    // Checked before their text is written: an hour octet of 255, a difference of 901 minutes,
    // a fraction of four digits for a type of three.
    both(rows, "hour 255", "Hours", "\"07\"", "FF", codec_expect::decode_error, 75);
    both(rows, "difference 901", "HoursDiff", "\"13-05:30\"", "0D 03 85", codec_expect::decode_error, 76);
    both(rows, "difference -901", "HoursDiff", "\"13-05:30\"", "0D FC 7B", codec_expect::decode_error, 76);
    both(rows, "fraction 1000 of 3 digits", "Fraction3", "\"12:00:00.500\"", "0C 00 00 02 03 E8",
         codec_expect::decode_error, OER_MSG_MISENCODED);
    both(rows, "fraction of 5 octets", "Fraction3", "\"12:00:00.500\"", "0C 00 00 05 00 00 00 01 F4",
         codec_expect::decode_error, OER_MSG_MISENCODED);
    // The generic form is read in its canonical form under either rule.
    static const std::string comma = generic_hex("2024-12-31T23:59:59,5");
    both(rows, "generic with a decimal comma", "AnyTime", "\"2024-12-31T23:59:59\"", comma.c_str(),
         codec_expect::decode_error, 277);
    return rows;
}

TEST(OerTimeRows, OwnFormsAndTheGenericForm) {
    oer_codec_register();
    std::vector<codec_row> rows = time_rows();
    // From one buffer the end of the input is row 45 (from a file, the end of the file).
    both(rows, "generic cut short", "AnyTime", "\"2024-12-31T23:59:59\"", "13 32 30", codec_expect::decode_error,
         OER_MSG_END_OF_INPUT);
    both(rows, "date cut short", "Day", "\"2019-03-15\"", "02 07 E3 03", codec_expect::decode_error,
         OER_MSG_END_OF_INPUT);
    if (run_codec_rows(rows, OPTIONS) != 0)
        ADD_FAILURE() << "the OER encoder is registered, yet some rows found none";
}

TEST(OerTimeRows, InputInBlocksOfOneOctet) {
    oer_codec_register();
    codec_rows_one_octet_blocks blocks;
    run_codec_rows(time_rows(), OPTIONS);
}

TEST(OerTimeRows, InsideStructuresAndSkipped) {
    oer_codec_register();
    std::vector<codec_row> rows;
    static const std::string any = generic_hex("2024-01-01");
    static const std::string times = "60 02 07 E8 01 01 0C 00 00 20 01 03 " + any;
    both(rows, "sequence", "Times", "{ day \"2024-01-01\", clock \"12:00:00\", span \"P3W\" }",
         "40 02 07 E8 01 01 0C 00 00 20 01 03");
    both(rows, "sequence with the generic form", "Times",
         "{ day \"2024-01-01\", clock \"12:00:00\", span \"P3W\", any \"2024-01-01\" }", times.c_str());
    // An extension addition of its own form travels as an open type.
    both(rows, "addition", "Times", "{ day \"2024-01-01\", clock \"12:00:00\", later \"2024-01-02\" }",
         "80 02 07 E8 01 01 0C 00 00 02 07 80 05 02 07 E8 01 02");
    // A list that keeps one element reads the others by their own form and drops them.
    rows.push_back({"dates truncated", TIMES, "Days", "{ \"2024-01-01\" }", codec::oer,
                    "01 03 02 07 E8 01 01 02 07 E8 01 02 02 07 E8 01 03", codec_expect::decode_only});
    rows.push_back({"fractions truncated", TIMES, "Clocks", "{ \"12:00:00.500\" }", codec::oer,
                    "01 02 0C 00 00 02 01 F4 0D 00 00 01 07", codec_expect::decode_only});
    run_codec_rows(rows, OPTIONS);
    codec_rows_one_octet_blocks blocks;
    run_codec_rows(rows, OPTIONS);
}

} // namespace
