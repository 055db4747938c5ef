// The helpers of the PER string, OBJECT IDENTIFIER and time codecs that compute without an
// encoding: subidentifier sizes, the digits and the text of UTCTime and GeneralizedTime
// values, the scan of a received time text and its field checks, UTF-8 sequences of 16- and
// 32-bit characters, big-endian images of character units and the bits per character.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/codecs/common/value_forms.h"
#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_strings.h"
#include "runtime/core/tests/test_world.h"
#include "runtime/core/value_layout.h"

namespace {

// The decoders' octet buffer keeps what it holds when it grows out of its own 64 octets into a
// heap block and when it shrinks; octets it adds are the fill given.
TEST(PerOctetBuffer, KeepsItsOctetsAcrossGrowthAndFillsNewOnes) {
    per_octet_buffer buffer;
    EXPECT_EQ(buffer.size(), 0u);
    buffer.resize(3, 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data()), 3), std::string(3, '\0'));
    std::memcpy(buffer.data(), "abc", 3);
    buffer.resize(64, 'x');
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data()), 64), "abc" + std::string(61, 'x'));
    buffer[63] = 'z';
    buffer.resize(200, 'y');
    ASSERT_EQ(buffer.size(), 200u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data()), 200),
              "abc" + std::string(60, 'x') + "z" + std::string(136, 'y'));
    buffer.resize(2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data()), buffer.size()), "ab");
    buffer.resize(4, 'q');
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data()), buffer.size()), "abqq");
}

TEST(PerOidArcOctets, FirstArcIsRememberedSecondJoinsItLaterStandAlone) {
    uint64_t first = 0;
    EXPECT_EQ(per_oid_arc_octets(0, 2, &first), 0u);
    EXPECT_EQ(first, 2u);
    // 40 x 2 + 999 = 1079 = 0x437: two base-128 groups (0x88 0x37).
    EXPECT_EQ(per_oid_arc_octets(1, 999, &first), 2u);
    struct row {
        uint32_t arc;
        uint32_t octets;
    };
    const row rows[] = {{0, 1}, {127, 1}, {128, 2}, {16383, 2}, {16384, 3}, {0xFFFFFFFF, 5}};
    for (const row& r : rows) EXPECT_EQ(per_oid_arc_octets(2, r.arc, &first), r.octets) << r.arc;
}

TEST(PutDigitsChecked, WritesExactlyNDigitsAndRefusesWhatDoesNotFit) {
    TestWorld t;
    char text[8] = {};
    EXPECT_EQ(put_digits_checked(&t.w, text, 7, 4), text + 4);
    EXPECT_EQ(std::string(text, 4), "0007");
    // Row 72, "0012S: Out-of-range value in time type", return code 12.
    EXPECT_EQ(t.call([&] { put_digits_checked(&t.w, text, 123, 2); }), 12);
    EXPECT_NE(t.message().find("0012S"), std::string::npos);
    EXPECT_EQ(t.call([&] { put_digits_checked(&t.w, text, -1, 2); }), 12);
}

VyrTimeRecord record(int16_t year, int16_t month, int16_t day, int16_t hour, int16_t minute, int16_t second,
                     int16_t millisecond, int16_t offset, uint8_t utc) {
    return VyrTimeRecord{year, month, day, hour, minute, second, millisecond, offset, utc, 0};
}

TEST(PerTimeText, WritesTheTextOfBothTypes) {
    struct row {
        const char* label;
        VyrTimeRecord value;
        bool utc;
        uint32_t compat;
        const char* text;
    };
    const row rows[] = {
        {"fraction kept without trailing zeros", record(2024, 12, 31, 23, 59, 30, 500, 0, 1), false, 0,
         "20241231235930.5Z"},
        {"no fraction", record(2024, 12, 31, 23, 59, 30, 0, 0, 1), false, 0, "20241231235930Z"},
        {"zero seconds kept", record(2024, 12, 31, 23, 59, 0, 0, 0, 1), false, 0, "20241231235900Z"},
        {"zero seconds left out", record(2024, 12, 31, 23, 59, 0, 0, 0, 1), false, 0x02, "202412312359Z"},
        {"zero seconds stay before a fraction", record(2024, 12, 31, 23, 59, 0, 250, 0, 1), false, 0x02,
         "20241231235900.25Z"},
        {"local time has no zone", record(2024, 1, 2, 3, 4, 5, 0, 0, 0), false, 0, "20240102030405"},
        {"negative offset", record(2024, 1, 2, 3, 4, 5, 0, -90, 0), false, 0, "20240102030405-0130"},
        {"UTCTime keeps two year digits", record(1999, 12, 31, 23, 59, 59, 0, 0, 1), true, 0, "991231235959Z"},
        {"UTCTime without UTC flag or offset is Z", record(2005, 6, 7, 8, 9, 10, 0, 0, 0), true, 0, "050607080910Z"},
        {"UTCTime offset", record(99, 1, 1, 0, 0, 0, 0, 300, 0), true, 0, "990101000000+0500"},
        {"UTCTime zero seconds left out", record(99, 1, 1, 0, 0, 0, 0, 0, 1), true, 0x04, "9901010000Z"},
        {"GeneralizedTime switch leaves UTCTime alone", record(99, 1, 1, 0, 0, 0, 0, 0, 1), true, 0x02,
         "990101000000Z"},
    };
    for (const row& r : rows) {
        TestWorld t;
        char text[TIME_TEXT_SIZE];
        // The compatibility word's bits that leave zero seconds out: 0x02 GeneralizedTime, 0x04 UTCTime.
        bool drop = (r.compat & (r.utc ? 0x04u : 0x02u)) != 0;
        uint32_t n = time_record_to_text(&t.w, r.value, r.utc, drop ? TIME_TEXT_NO_ZERO_SECONDS : TIME_TEXT_ALL, text);
        EXPECT_EQ(std::string(text), r.text) << r.label;
        EXPECT_EQ(n, std::strlen(r.text)) << r.label;
    }
}

TEST(PerTimeText, AYearOfFiveDigitsIsRefused) {
    TestWorld t;
    char text[TIME_TEXT_SIZE];
    VyrTimeRecord year = record(12024, 1, 1, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(t.call([&] { time_record_to_text(&t.w, year, false, TIME_TEXT_ALL, text); }), 12);
}

// The record with the form byte of a text that left out its minutes and seconds.
constexpr uint8_t NO_TIME = TIME_FORM_NO_SECONDS | TIME_FORM_NO_MINUTES;
VyrTimeRecord with_form(VyrTimeRecord r, uint8_t form) {
    r.form = form;
    return r;
}

TEST(PerParseTimeText, ScansFieldsFractionsAndZones) {
    ct_type_entry utc{};
    utc.kind = K_UTC_TIME;
    utc.c_size = sizeof(VyrTimeRecord);
    ct_type_entry gen = utc;
    gen.kind = K_GENERALIZED_TIME;
    struct row {
        const char* label;
        const ct_type_entry* type;
        const char* text;
        bool malformed;
        VyrTimeRecord expected;
    };
    const row rows[] = {
        {"UTCTime year 99 and Z", &utc, "991231235959Z", false, record(99, 12, 31, 23, 59, 59, 0, 0, 1)},
        {"UTCTime without a zone", &utc, "9912312359", true, {}},
        {"date only, local", &gen, "20241231", false, with_form(record(2024, 12, 31, 0, 0, 0, 0, 0, 0), NO_TIME)},
        {"to the hour, local", &gen, "2024123112", false, with_form(record(2024, 12, 31, 12, 0, 0, 0, 0, 0), NO_TIME)},
        {"half an hour", &gen, "2024123112.5Z", false, record(2024, 12, 31, 12, 30, 0, 0, 0, 1)},
        {"four second digits round", &gen, "20241231235959.6789Z", false, record(2024, 12, 31, 23, 59, 59, 679, 0, 1)},
        {"rounding stops at 999", &gen, "20241231235959.9996Z", false, record(2024, 12, 31, 23, 59, 59, 999, 0, 1)},
        {"offset hours and minutes", &gen, "20241231235959+0130", false, record(2024, 12, 31, 23, 59, 59, 0, 90, 0)},
        {"character after Z", &gen, "20241231235959Zx", true, {}},
        {"month only", &gen, "202412", true, {}},
    };
    for (const row& r : rows) {
        VyrTimeRecord got{};
        std::memset(static_cast<void*>(&got), 0x5A, sizeof got);
        bool malformed = per_parse_time_text(r.text, &got, r.type);
        EXPECT_EQ(malformed, r.malformed) << r.label;
        if (r.malformed) continue;
        EXPECT_EQ(std::memcmp(&got, &r.expected, sizeof got), 0)
            << r.label << ": " << got.year << "-" << got.month << "-" << got.day << " " << got.hour << ":" << got.minute
            << ":" << got.second << "." << got.millisecond << " offset " << got.offset << " utc " << int(got.utc);
    }
}

TEST(PerCheckTimeFields, NamesTheFirstFieldOutOfRange) {
    struct row {
        VyrTimeRecord value;
        bool utc;
        const char* message;
    };
    const row rows[] = {
        {record(2024, 13, 1, 0, 0, 0, 0, 0, 1), false, "Month = 13"},
        {record(2024, 1, 32, 0, 0, 0, 0, 0, 1), false, "Day = 32"},
        {record(2024, 1, 1, 24, 0, 0, 0, 0, 1), false, "Hour = 24"},
        {record(2024, 1, 1, 0, 60, 0, 0, 0, 1), false, "Minute = 60"},
        {record(2024, 1, 1, 0, 0, 60, 0, 0, 1), false, "Second = 60"},
        {record(2024, 1, 1, 0, 0, 0, 1000, 0, 1), false, "Millisecond = 1000"},
        {record(24, 1, 1, 0, 0, 0, 5, 0, 1), true, "Millisecond = 5"},
    };
    for (const row& r : rows) {
        TestWorld t;
        EXPECT_EQ(t.call([&] { time_record_check(&t.w, r.value, r.utc); }), 12) << r.message;
        EXPECT_NE(t.message().find(r.message), std::string::npos) << t.message();
    }
    TestWorld t;
    EXPECT_EQ(t.call([&] { time_record_check(&t.w, record(2024, 12, 31, 23, 59, 59, 999, 0, 1), false); }), 0);
}

TEST(Utf8EncodeUnit, GivesTheSequenceOrNothingForNonCharacters) {
    struct row {
        uint32_t code;
        uint32_t unit;
        std::string octets;
    };
    const row rows[] = {
        {0x41, 2, "\x41"},
        {0xE9, 2, "\xC3\xA9"},
        {0x20AC, 2, "\xE2\x82\xAC"},
        {0xD800, 2, ""},
        {0xFFFE, 2, ""},
        {0xFFFF, 4, ""},
        {0x10FFFF, 4, "\xF4\x8F\xBF\xBF"},
        {0x3FFFFFF, 4, "\xFB\xBF\xBF\xBF\xBF"},
        {0x7FFFFFFF, 4, "\xFD\xBF\xBF\xBF\xBF\xBF"},
    };
    for (const row& r : rows) {
        unsigned char field[4] = {};
        if (r.unit == 2) {
            uint16_t v = uint16_t(r.code);
            std::memcpy(field, &v, 2);
        } else {
            std::memcpy(field, &r.code, 4);
        }
        unsigned char out[6] = {};
        uint32_t count = 99;
        uint32_t n = utf8_encode_unit(out, field, r.unit, &count);
        EXPECT_EQ(n, r.octets.size()) << std::hex << r.code;
        EXPECT_EQ(count, n);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), r.octets) << std::hex << r.code;
        EXPECT_EQ(utf8_encode_unit(nullptr, field, r.unit, nullptr), n);
    }
}

TEST(SizedIntToBe, WritesTwoAndFourOctetUnitsBigEndian) {
    unsigned char out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    uint16_t two = 0x1234;
    sized_int_to_be(out, &two, 2);
    EXPECT_EQ(out[0], 0x12);
    EXPECT_EQ(out[1], 0x34);
    EXPECT_EQ(out[2], 0xEE);
    uint32_t four = 0x0010FFFD;
    sized_int_to_be(out, &four, 4);
    EXPECT_EQ(std::memcmp(out, "\x00\x10\xFF\xFD", 4), 0);
    unsigned char one = 0x7F;
    out[0] = 0xEE;
    sized_int_to_be(out, &one, 1);
    EXPECT_EQ(out[0], 0xEE);
}

TEST(PerCharBits, AlignedWidthsArePowersOfTwoFromThreeOn) {
    const uint32_t expected[33] = {0, 1, 2, 4, 4, 8, 8, 8, 8, 16, 16, 16, 16, 16, 16, 16, 16,
                                   32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32};
    for (uint32_t b = 0; b <= 32; ++b) EXPECT_EQ(per_aligned_char_bits(b), expected[b]) << b;
}

TEST(PerCharBits, TheBuiltInAlphabetsGiveTheWidthsWhenTheTableHasNone) {
    struct row {
        uint32_t kind;
        uint32_t tag;
        uint32_t unaligned;
        uint32_t aligned;
    };
    // NumericString 11 characters, PrintableString 74, VisibleString 95, IA5String 128, the
    // wide types their unit; octet types and times as the Parts say.
    const row rows[] = {
        {K_CHAR_STRING_POINTER, 18, 4, 4}, {K_CHAR_STRING_POINTER, 19, 7, 8},
        {K_CHAR_STRING_POINTER, 26, 7, 8}, {K_CHAR_STRING_POINTER, 22, 7, 8},
        {K_BMP_STRING, 30, 16, 16},        {K_UNIVERSAL_STRING, 28, 32, 32},
        {K_CHAR_STRING_POINTER, 12, 8, 8}, {K_CHAR_STRING_NULLTERM, 23, 7, 8},
    };
    for (const row& r : rows) {
        TestWorld t;
        ct_type_entry type{};
        type.kind = r.kind;
        type.kind_datum = r.tag;
        EXPECT_EQ(per_string_char_bits(&t.w, &type), r.unaligned) << r.tag;
        t.w.internalFlags |= IF_PER_ALIGNED;
        EXPECT_EQ(per_string_char_bits(&t.w, &type), r.aligned) << r.tag;
    }
    // A count in the table wins.
    TestWorld t;
    ct_type_entry type{};
    type.kind = K_CHAR_STRING_POINTER;
    type.kind_datum = 22;
    type.count = 5;
    EXPECT_EQ(per_string_char_bits(&t.w, &type), 5u);
}

} // namespace
