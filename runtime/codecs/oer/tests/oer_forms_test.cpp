// Tests of the OER octet forms that need no call: length determinants and tags written and
// read (basic and canonical), the shortest integer forms, ENUMERATED, binary and decimal REAL
// contents, UTCTime and GeneralizedTime texts both ways, subidentifiers and trimmed bit
// strings. Every expected octet is worked out from X.696 (8.6 length determinant, 8.7 tags,
// 10 INTEGER, 11 ENUMERATED, 12 REAL with the X.690 8.5 contents, 16 BIT STRING, 19 object
// identifiers with the X.690 8.19 contents, 25 and 26 the time types as their text).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/codecs/common/number_octets.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/oer/oer_forms.h"
#include "runtime/core/control_table.h"

namespace {

using Octets = std::vector<unsigned char>;

std::string hex(const unsigned char* p, size_t n) {
    std::string out;
    char two[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, i ? " %02X" : "%02X", p[i]);
        out += two;
    }
    return out;
}
std::string hex(const Octets& o) {
    return hex(o.data(), o.size());
}

// A source of octets for the readers; a read past the end is counted and answers 0.
struct Source {
    Octets octets;
    size_t at = 0;
    int overrun = 0;
    unsigned char operator()() {
        if (at >= octets.size()) {
            ++overrun;
            return 0;
        }
        return octets[at++];
    }
};

TEST(OerLengthDeterminant, WrittenShortAndLong) {
    struct row {
        uint32_t length;
        const char* octets;
    } rows[] = {
        {0, "00"},          {127, "7F"},          {128, "81 80"},          {255, "81 FF"},
        {256, "82 01 00"},  {65536, "83 01 00 00"}, {0xFFFFFFFFu, "84 FF FF FF FF"},
    };
    for (const row& r : rows) {
        unsigned char out[LENGTH_DETERMINANT_MAX];
        uint32_t n = length_determinant_form(r.length, out);
        EXPECT_EQ(hex(out, n), r.octets) << r.length;
    }
}

TEST(OerLengthDeterminant, ReadUnderBothRules) {
    // expected: the length, or the message row; under basic and under canonical OER.
    struct row {
        Octets input;
        int64_t basic;
        int64_t canonical;
    } rows[] = {
        {{0x05}, 5, 5},
        {{0x7F}, 127, 127},
        {{0x81, 0x05}, 5, -95},                 // long form of a short length
        {{0x82, 0x00, 0x05}, 5, -95},
        {{0x81, 0x80}, 128, 128},
        {{0x82, 0x01, 0x00}, 256, 256},
        {{0x80}, -106, -106},                   // no length octets
        {{0x84, 0x00, 0x00, 0x01, 0x00}, 256, -95},
        {{0x84, 0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {{0x85, 0x01, 0x00, 0x00, 0x00, 0x00}, -106, -106}, // beyond 32 bits
        {{0x86, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}, 128, -95},
    };
    for (const row& r : rows) {
        for (bool canonical : {false, true}) {
            Source source{r.input};
            uint32_t length = 0;
            int32_t rc = oer_read_length(source, canonical, &length);
            int64_t expected = canonical ? r.canonical : r.basic;
            if (expected < 0) {
                EXPECT_EQ(rc, -expected) << hex(r.input) << (canonical ? " canonical" : " basic");
            } else {
                EXPECT_EQ(rc, 0) << hex(r.input);
                EXPECT_EQ(length, uint64_t(expected)) << hex(r.input);
                EXPECT_EQ(source.at, r.input.size()) << hex(r.input) << ": every octet of the determinant read";
            }
            EXPECT_EQ(source.overrun, 0) << hex(r.input);
        }
    }
}

TEST(OerTags, WrittenForEveryClassAndSize) {
    struct row {
        uint16_t tag;
        const char* octets;
    } rows[] = {
        {tag_word(TAG_CONTEXT, 5), "85"},        {tag_word(TAG_APPLICATION, 1), "41"},
        {tag_word(TAG_PRIVATE, 0), "C0"},        {tag_word(TAG_UNIVERSAL, 62), "3E"},
        {tag_word(TAG_CONTEXT, 63), "BF 3F"},    {tag_word(TAG_CONTEXT, 127), "BF 7F"},
        {tag_word(TAG_CONTEXT, 128), "BF 81 00"}, {tag_word(TAG_CONTEXT, 200), "BF 81 48"},
        {tag_word(TAG_PRIVATE, 16383), "FF FF 7F"},
    };
    for (const row& r : rows) {
        unsigned char out[OER_TAG_MAX];
        EXPECT_EQ(hex(out, oer_tag_form(r.tag, out)), r.octets) << std::hex << r.tag;
    }
}

TEST(OerTags, ReadStrictAndRelaxed) {
    // expected: the tag word, or a negative message row.
    struct row {
        Octets input;
        int32_t strict;
        int32_t relaxed;
    } rows[] = {
        {{0x85}, tag_word(TAG_CONTEXT, 5), tag_word(TAG_CONTEXT, 5)},
        {{0xBF, 0x3F}, tag_word(TAG_CONTEXT, 63), tag_word(TAG_CONTEXT, 63)},
        {{0xBF, 0x3E}, -91, tag_word(TAG_CONTEXT, 62)},             // long form below 63
        {{0xBF, 0x80, 0x45}, -91, tag_word(TAG_CONTEXT, 69)},       // a 0x80 filler octet
        {{0x7F, 0x81, 0x00}, tag_word(TAG_APPLICATION, 128), tag_word(TAG_APPLICATION, 128)},
        {{0x7F, 0x81, 0x80, 0x00}, -92, -92},                       // a third number octet
    };
    for (const row& r : rows) {
        for (bool relaxed : {false, true}) {
            Source source{r.input};
            uint16_t tag = 0;
            uint32_t raw = 0;
            int32_t rc = oer_read_tag(source, relaxed, &tag, &raw);
            int32_t expected = relaxed ? r.relaxed : r.strict;
            if (expected < 0) {
                EXPECT_EQ(rc, -expected) << hex(r.input);
            } else {
                EXPECT_EQ(rc, 0) << hex(r.input);
                EXPECT_EQ(tag, expected) << hex(r.input);
                EXPECT_EQ(source.at, r.input.size()) << hex(r.input);
            }
        }
    }
    Source filler{{0xBF, 0x80, 0x45}};
    uint16_t tag = 0;
    uint32_t raw = 0;
    ASSERT_EQ(oer_read_tag(filler, true, &tag, &raw), 0);
    EXPECT_EQ(raw, 0xBF45u) << "a skipped filler octet is not among the raw octets";
}

TEST(OerIntegers, ShortestOctetCounts) {
    struct row {
        int64_t value;
        uint32_t count;
    } signed_rows[] = {
        {0, 1}, {127, 1}, {-128, 1}, {128, 2}, {-129, 2}, {32767, 2}, {32768, 3}, {-32769, 3},
        {INT64_MAX, 8}, {INT64_MIN, 8},
    };
    for (const row& r : signed_rows)
        EXPECT_EQ(signed_octets(r.value), r.count) << r.value;
    struct urow {
        uint64_t value;
        uint32_t count;
    } unsigned_rows[] = {{0, 1}, {255, 1}, {256, 2}, {65535, 2}, {65536, 3}, {UINT64_MAX, 8}};
    for (const urow& r : unsigned_rows)
        EXPECT_EQ(unsigned_octets(r.value), r.count) << r.value;
    const unsigned char minus[] = {0xFF, 0x7F};
    EXPECT_EQ(signed_from_octets(minus, 2), -129);
    EXPECT_EQ(unsigned_from_octets(minus, 2), 0xFF7Fu);
    EXPECT_EQ(signed_from_octets(minus, 0), 0);
}

TEST(OerEnumerated, ShortAndLongForms) {
    struct row {
        int64_t value;
        bool is_unsigned;
        const char* octets;
    } rows[] = {
        {5, true, "05"},          {127, true, "7F"},        {128, true, "82 00 80"},
        {255, true, "82 00 FF"},  {256, true, "82 01 00"},  {4294967295LL, true, "85 00 FF FF FF FF"},
        {0, false, "00"},         {-1, false, "81 FF"},     {300, false, "82 01 2C"},
        {-129, false, "82 FF 7F"}, {128, false, "82 00 80"},
    };
    for (const row& r : rows) {
        unsigned char out[OER_ENUMERATED_MAX];
        EXPECT_EQ(hex(out, oer_enumerated_form(r.value, r.is_unsigned, out)), r.octets) << r.value;
    }
}

TEST(OerReal, BinaryContentsRead) {
    struct row {
        const char* label;
        Octets contents; // the first octet and the rest
        bool relaxed;
        int32_t rc;
        double value;
    } rows[] = {
        {"one", {0x80, 0x00, 0x01}, false, 0, 1.0},
        {"half", {0x80, 0xFF, 0x01}, false, 0, 0.5},
        {"minus two", {0xC0, 0x01, 0x01}, false, 0, -2.0},
        {"three", {0x80, 0x00, 0x03}, false, 0, 3.0},
        {"even mantissa", {0x80, 0x00, 0x02}, false, 106, 0},
        {"even mantissa relaxed", {0x80, 0x00, 0x02}, true, 0, 2.0},
        {"base 8", {0x90, 0x00, 0x01}, false, 106, 0},
        {"scale factor", {0x84, 0x00, 0x01}, false, 106, 0},
        {"exponent needlessly long", {0x81, 0x00, 0x01, 0x01}, false, 93, 0},
        {"exponent needlessly long relaxed", {0x81, 0x00, 0x01, 0x01}, true, 0, 2.0},
        {"exponent length octet 0", {0x83, 0x00, 0x01}, false, 106, 0},
        {"exponent of five octets", {0x83, 0x05, 0, 0, 0, 0, 1, 1}, false, 94, 0},
        {"exponent fills the contents", {0x81, 0x00, 0x01}, false, 106, 0},
        {"exponent 1025", {0x81, 0x04, 0x01, 0x01}, false, 128, 0},
        {"exponent without mantissa", {0x80, 0x00}, false, 106, 0},
        {"empty mantissa", {0x83, 0x01, 0x00}, false, 112, 0},
        {"scaled below the smallest double", {0x81, 0xF0, 0x00, 0x01}, false, 112, 0},
        {"leading zero octet", {0x80, 0x00, 0x00, 0x01}, false, 106, 0},
    };
    for (const row& r : rows) {
        oer_real_binary out{};
        int32_t rc = oer_read_real_binary(r.contents[0], r.contents.data() + 1, uint32_t(r.contents.size() - 1),
                                          r.relaxed, &out);
        EXPECT_EQ(rc, r.rc) << r.label;
        if (rc == 0 && r.rc == 0) {
            EXPECT_EQ(out.value, r.value) << r.label;
        }
    }
}

TEST(OerReal, DecimalTextsInTheCLocale) {
    struct row {
        const char* text;
        int32_t rc;
        double value;
    } rows[] = {
        {"1.5", 0, 1.5}, {"1,5E0", 0, 1.5}, {"1.E1", 0, 10.0}, {"-25E-1", 0, -2.5},
        {"E5", 107, 0},  {"1E", 108, 0},    {"1.5x", 83, 0},
    };
    for (const row& r : rows) {
        double v = -99;
        EXPECT_EQ(oer_decimal_real_value(r.text, &v), r.rc) << r.text;
        if (r.rc == 0) {
            EXPECT_EQ(v, r.value) << r.text;
        }
    }
}

VyrTimeRecord record(int y, int mo, int d, int h, int mi, int s, int ms, int offset, bool utc,
                     uint8_t form = 0) {
    VyrTimeRecord r{};
    r.form = form;
    r.year = int16_t(y);
    r.month = int16_t(mo);
    r.day = int16_t(d);
    r.hour = int16_t(h);
    r.minute = int16_t(mi);
    r.second = int16_t(s);
    r.millisecond = int16_t(ms);
    r.offset = int16_t(offset);
    r.utc = utc ? 1 : 0;
    return r;
}

TEST(OerTimes, TextsOfRecords) {
    struct row {
        VyrTimeRecord r;
        bool generalized;
        bool canonical;
        const char* text; // null: `rc` expected
        int32_t rc;
    } rows[] = {
        // The basic rules write the time as it was read, with or without its zero seconds (and
        // minutes); canonical OER always writes the seconds.
        {record(2024, 1, 2, 3, 4, 0, 0, 0, true), true, false, "20240102030400Z", 0},
        {record(2024, 1, 2, 3, 4, 0, 0, 0, true, TIME_FORM_NO_SECONDS), true, false, "202401020304Z", 0},
        {record(2024, 1, 2, 3, 0, 0, 0, 0, true, TIME_FORM_NO_SECONDS | TIME_FORM_NO_MINUTES), true, false,
         "2024010203Z", 0},
        {record(2024, 1, 2, 3, 4, 0, 0, 0, true, TIME_FORM_NO_SECONDS), true, true, "20240102030400Z", 0},
        {record(2024, 1, 2, 3, 4, 0, 0, 0, true), true, true, "20240102030400Z", 0},
        {record(2024, 1, 2, 3, 4, 0, 120, 0, true), true, true, "20240102030400.12Z", 0},
        {record(2024, 1, 2, 3, 4, 0, 120, 0, true), true, false, "20240102030400.12Z", 0},
        {record(2024, 1, 2, 3, 4, 5, 0, 0, false), true, false, "20240102030405", 0}, // local time
        {record(1999, 12, 31, 23, 59, 59, 0, -330, false), false, false, "991231235959-0530", 0},
        {record(1999, 12, 31, 23, 59, 59, 0, -330, false), false, true, nullptr, 8},
        {record(2043, 1, 31, 23, 59, 59, 0, 0, true), false, true, "430131235959Z", 0},
        {record(2001, 2, 3, 4, 5, 0, 0, 0, false, TIME_FORM_NO_SECONDS), false, false, "0102030405Z", 0},
        {record(2001, 2, 3, 4, 5, 0, 0, 0, false), false, false, "010203040500Z", 0},
        {record(12345, 1, 1, 0, 0, 0, 0, 0, true), true, false, nullptr, 72},
        {record(2024, 100, 1, 0, 0, 0, 0, 0, true), true, false, nullptr, 72},
    };
    for (const row& r : rows) {
        char text[OER_TIME_TEXT_MAX];
        uint32_t length = 0;
        int32_t rc = oer_time_text(r.r, r.generalized, r.canonical, text, &length);
        if (r.text == nullptr) {
            EXPECT_EQ(rc, r.rc) << r.r.year;
        } else {
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(std::string(text, length), r.text);
        }
    }
}

TEST(OerTimes, FieldChecksOfRecords) {
    struct row {
        VyrTimeRecord r;
        bool generalized;
        int32_t rc;
        int64_t value;
    } rows[] = {
        {record(2024, 13, 1, 0, 0, 0, 0, 0, true), true, 73, 13},
        {record(2024, 1, 32, 0, 0, 0, 0, 0, true), true, 74, 32},
        {record(2024, 1, 1, 24, 0, 0, 0, 0, true), true, 75, 24},
        {record(2024, 1, 1, 0, 60, 0, 0, 0, true), true, 76, 60},
        {record(2024, 1, 1, 0, 0, 60, 0, 0, true), true, 77, 60},
        {record(2024, 1, 1, 0, 0, 0, 1000, 0, true), true, 78, 1000},
        {record(2024, 1, 1, 0, 0, 0, 5, 0, true), false, 78, 5},
        {record(2024, 0, 0, 0, 0, 0, 0, 0, true), true, 73, 0}, // the first failing field
        {record(2024, 12, 31, 23, 59, 59, 999, 0, true), true, 0, 0},
    };
    for (const row& r : rows) {
        int64_t value = -1;
        EXPECT_EQ(oer_time_record_check(r.r, r.generalized, &value), r.rc);
        if (r.rc != 0) {
            EXPECT_EQ(value, r.value);
        }
    }
}

TEST(OerTimes, TextsParsed) {
    struct row {
        const char* text;
        bool generalized;
        int32_t rc;
        VyrTimeRecord r;
    } rows[] = {
        {"20240229120000Z", true, 0, record(2024, 2, 29, 12, 0, 0, 0, 0, true)},
        {"2024022912.5Z", true, 0, record(2024, 2, 29, 12, 30, 0, 0, 0, true)},   // an hour fraction
        {"20240229120000.1234Z", true, 0, record(2024, 2, 29, 12, 0, 0, 123, 0, true)},
        {"20240229120000,5Z", true, 0, record(2024, 2, 29, 12, 0, 0, 500, 0, true)},
        {"202402291230.25Z", true, 0, record(2024, 2, 29, 12, 30, 15, 0, 0, true)},
        {"20240229.5Z", true, 0, record(2024, 2, 29, 12, 0, 0, 0, 0, true)},      // a day fraction
        {"20240229120000", true, 0, record(2024, 2, 29, 12, 0, 0, 0, 0, false)},  // local time
        {"20240229", true, 0, record(2024, 2, 29, 0, 0, 0, 0, 0, false, TIME_FORM_NO_SECONDS | TIME_FORM_NO_MINUTES)},
        {"2402291200+0130", false, 0, record(24, 2, 29, 12, 0, 0, 0, 90, false, TIME_FORM_NO_SECONDS)},
        {"2402291200-05", false, 0, record(24, 2, 29, 12, 0, 0, 0, -300, false, TIME_FORM_NO_SECONDS)},
        {"991231235959z", false, 0, record(99, 12, 31, 23, 59, 59, 0, 0, true)},
        {"2402291200", false, 1, {}},        // UTCTime needs its zone
        {"24022912Z", false, 1, {}},         // UTCTime needs the minute
        {"202402Z", true, 1, {}},            // GeneralizedTime needs the day
        {"20240229120000.Z", true, 1, {}},   // a mark without digits
        {"20240229120000Zx", true, 1, {}},
        {"2024022912+24", true, 1, {}},
        {"2024022912+0160", true, 1, {}},
        {"2024022912+01600", true, 1, {}},
        {"2024X229", true, 1, {}},
        {"2024022", true, 1, {}},            // half a field
    };
    for (const row& r : rows) {
        VyrTimeRecord got{};
        EXPECT_EQ(oer_parse_time_text(r.text, &got, r.generalized), r.rc) << r.text;
        if (r.rc == 0) {
            EXPECT_EQ(std::memcmp(&got, &r.r, sizeof got), 0)
                << r.text << ": " << got.year << "-" << got.month << "-" << got.day << " " << got.hour << ":"
                << got.minute << ":" << got.second << "." << got.millisecond << " " << got.offset << " "
                << int(got.utc);
        }
    }
}

TEST(OerObjectIdentifiers, SubidentifiersBothWays) {
    struct row {
        uint32_t value;
        const char* octets;
    } rows[] = {{0, "00"}, {127, "7F"}, {128, "81 00"}, {840, "86 48"}, {1079, "88 37"}, {0xFFFFFFFFu, "8F FF FF FF 7F"}};
    for (const row& r : rows) {
        unsigned char out[OID_SUBID_MAX];
        uint32_t n = oid_subid_form(r.value, out);
        EXPECT_EQ(hex(out, n), r.octets);
        const unsigned char* cursor = out;
        uint32_t left = n, value = 0;
        EXPECT_EQ(oid_get_subid(&cursor, &left, &value), 0);
        EXPECT_EQ(value, r.value);
        EXPECT_EQ(left, 0u);
    }
    const unsigned char cut[] = {0x2A, 0x83};
    const unsigned char* cursor = cut + 1;
    uint32_t left = 1, value = 0;
    EXPECT_EQ(oid_get_subid(&cursor, &left, &value), 106) << "a subidentifier cut by the end";
    const unsigned char wide[] = {0x90, 0x80, 0x80, 0x80, 0x00}; // 2^32
    cursor = wide;
    left = 5;
    EXPECT_EQ(oid_get_subid(&cursor, &left, &value), 97) << "above 32 bits is refused, not cut";
    EXPECT_EQ(left, 0u);

    const unsigned char arcs[] = {0x2A, 0x86, 0x48, 0x03};
    EXPECT_EQ(oid_arc_count(arcs, 4), 4u); // 1.2.840.3
    EXPECT_EQ(oid_arc_count(arcs, 1), 2u);
}

TEST(OerObjectIdentifiers, FirstArcsChecked) {
    struct row {
        std::vector<uint64_t> arcs;
        int32_t bad_index; // -1: all good
    } rows[] = {
        {{1, 2, 840}, -1}, {{2, 999}, -1}, {{3, 1}, 0}, {{0, 40}, 1}, {{1, 39}, -1},
        {{0, 0, 27}, 2},   {{0, 0, 0}, 2}, {{0, 0, 26}, -1}, {{0, 1, 0}, -1}, {{2, 40, 0}, -1},
    };
    for (const row& r : rows) {
        uint64_t state = 0;
        int32_t bad = -1;
        for (uint32_t i = 0; i < r.arcs.size() && bad < 0; ++i)
            if (oid_first_arcs_check(i, r.arcs[i], &state) == 180)
                bad = int32_t(i);
        EXPECT_EQ(bad, r.bad_index) << r.arcs.size();
    }
}

TEST(OerBitStrings, TrailingZeroBitsTrimmed) {
    const unsigned char bits[] = {0xA0, 0x00};
    EXPECT_EQ(bit_string_trimmed_length(bits, 16), 3u);
    EXPECT_EQ(bit_string_trimmed_length(bits, 2), 1u);
    const unsigned char none[] = {0x00};
    EXPECT_EQ(bit_string_trimmed_length(none, 8), 0u);
    const unsigned char last[] = {0x00, 0x01};
    EXPECT_EQ(bit_string_trimmed_length(last, 16), 16u);
}

} // namespace

// Every kind row of the OER encoder and decoder tables holds a function (a kind without its own
// holds the family's refusal), so no dispatch reads a null word.
TEST(OerTables, EveryKindRowHasAFunction) {
    EXPECT_TRUE(oer_tables_complete());
}
