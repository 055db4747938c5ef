// Tests of the OCTET STRING text conversions and print functions: BCD, TBCD, printable text,
// IPv4 and IPv6 addresses (RFC 5952 text), 9-octet time stamps, the GeneralizedTime reader and
// the date arithmetic over 64-bit seconds.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/octet_print.h"
#include "runtime/core/octet_text.h"
#include "runtime/core/oid_text.h"
#include "runtime/core/tests/print_capture.h"
#include "runtime/core/tests/test_world.h"

namespace {

using Octets = std::vector<unsigned char>;

// Runs a text-to-octets conversion into a new block; returns the code and the octets.
template <class F>
int32_t to_octets(TestWorld& world, F convert, const std::string& text, Octets* result) {
    unsigned char* out = nullptr;
    uint32_t length = 99;
    int32_t code = convert(world.get(), text.data(), uint32_t(text.size()), &out, &length);
    result->clear();
    if (code == 0 && out) {
        result->assign(out, out + length);
        world_free(world.get(), out);
    }
    if (code != 0) {
        EXPECT_EQ(out, nullptr) << "a failed conversion leaves the pointer as it was";
    }
    return code;
}

template <class F>
int32_t to_text(TestWorld& world, F convert, const Octets& octets, std::string* result) {
    char* out = nullptr;
    int32_t code = convert(world.get(), octets.data(), uint32_t(octets.size()), &out);
    result->clear();
    if (code == 0) {
        *result = out;
        world_free(world.get(), out);
    } else {
        EXPECT_EQ(out, nullptr);
    }
    return code;
}

TEST(OctetText, BcdAndTbcd) {
    TestWorld world;
    Octets o;
    EXPECT_EQ(to_octets(world, vyrDigitsToBCD, "12345", &o), 0);
    EXPECT_EQ(o, (Octets{0x12, 0x34, 0x5F}));
    EXPECT_EQ(to_octets(world, vyrDigitsToTBCD, "12345", &o), 0);
    EXPECT_EQ(o, (Octets{0x21, 0x43, 0xF5}));
    EXPECT_EQ(to_octets(world, vyrDigitsToTBCD, "*#abc0", &o), 0);
    EXPECT_EQ(o, (Octets{0xBA, 0xDC, 0x0E}));
    EXPECT_EQ(to_octets(world, vyrDigitsToBCD, "12a", &o), 5);
    EXPECT_EQ(to_octets(world, vyrDigitsToTBCD, "12A", &o), 5);
    EXPECT_EQ(to_octets(world, vyrDigitsToBCD, "", &o), 0);
    EXPECT_TRUE(o.empty());

    std::string t;
    EXPECT_EQ(to_text(world, vyrBCDToDigits, {0x12, 0x34, 0x5F}, &t), 0);
    EXPECT_EQ(t, "12345");
    EXPECT_EQ(to_text(world, vyrTBCDToDigits, {0x21, 0x43, 0xF5}, &t), 0);
    EXPECT_EQ(t, "12345");
    EXPECT_EQ(to_text(world, vyrTBCDToDigits, {0xBA}, &t), 0);
    EXPECT_EQ(t, "*#");
    EXPECT_EQ(to_text(world, vyrTBCDToDigits, {0xF1}, &t), 0);
    EXPECT_EQ(t, "1");
    EXPECT_EQ(to_text(world, vyrTBCDToDigits, {0xF1, 0x22}, &t), 5);   // a filler before the last octet
    EXPECT_EQ(to_text(world, vyrTBCDToDigits, {0x1F}, &t), 5);         // a low filler anywhere
    EXPECT_EQ(to_text(world, vyrBCDToDigits, {0x5F, 0x12}, &t), 5);
    EXPECT_EQ(to_text(world, vyrBCDToDigits, {0xA1}, &t), 5);
    EXPECT_EQ(to_text(world, vyrBCDToDigits, {0x1C}, &t), 5);
    EXPECT_EQ(to_text(world, vyrBCDToDigits, {}, &t), 0);
    EXPECT_EQ(t, "");
}

TEST(OctetText, PrintableTextAndCallerArea) {
    TestWorld world;
    Octets o;
    EXPECT_EQ(to_octets(world, vyrTextToOctets, "AB c", &o), 0);
    EXPECT_EQ(o, (Octets{'A', 'B', ' ', 'c'}));
    std::string t;
    EXPECT_EQ(to_text(world, vyrOctetsToText, {0x41, 0x00, 0x7F, 0x22}, &t), 0);
    EXPECT_EQ(t, "A??\"");
    // The caller's area is used when the pointer holds one.
    char area[16];
    char* out = area;
    const unsigned char bcd[] = {0x98, 0x76};
    EXPECT_EQ(vyrBCDToDigits(world.get(), bcd, 2, &out), 0);
    EXPECT_EQ(out, area);
    EXPECT_STREQ(area, "9876");
    EXPECT_EQ(vyrBCDToDigits(nullptr, bcd, 2, &out), 6);
    EXPECT_EQ(vyrBCDToDigits(world.get(), bcd, 2, nullptr), 6);
}

TEST(OctetText, IpAddresses) {
    TestWorld world;
    Octets o;
    EXPECT_EQ(to_octets(world, vyrIPAddressToOctets, "10.0.0.1", &o), 0);
    EXPECT_EQ(o, (Octets{10, 0, 0, 1}));
    for (const char* bad : {"10.0.0.256", "10..0.1", "10.0.0.", ".10.0.0", "10.0.x.1", "1.2.3.4.5.6.700"})
        EXPECT_EQ(to_octets(world, vyrIPAddressToOctets, bad, &o), 5) << bad;
    EXPECT_EQ(to_octets(world, vyrIPAddressToOctets, "", &o), 5);
    Octets loopback(16, 0);
    loopback[15] = 1;
    EXPECT_EQ(to_octets(world, vyrIPAddressToOctets, "::1", &o), 0);
    EXPECT_EQ(o, loopback);
    Octets doc{0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01};
    EXPECT_EQ(to_octets(world, vyrIPAddressToOctets, "2001:db8::1", &o), 0);
    EXPECT_EQ(o, doc);
    EXPECT_EQ(to_octets(world, vyrIPAddressToOctets, "2001:DB8:0:0:0:0:0:1", &o), 0);
    EXPECT_EQ(o, doc);
    EXPECT_EQ(to_octets(world, vyrIPAddressToOctets, "1:2", &o), 0);      // the rest stays zero
    EXPECT_EQ(o, (Octets{0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(to_octets(world, vyrIPAddressToOctets, "1:2:3:4:5::6:7:8", &o), 0);   // eight groups fit
    EXPECT_EQ(o[15], 8);
    EXPECT_EQ(to_octets(world, vyrIPAddressToOctets, "fe80::", &o), 0);
    EXPECT_EQ(o[0], 0xFE);
    EXPECT_EQ(o[1], 0x80);
    for (const char* bad : {"1:2:", "1::2::3", "1:::2", "::12345", "1:2:3:4:5:6:7:8:9", "::ffff:1.2.3.4",
                            "1:10000::", "g::1", "1:2:3:4:5:6::7:8:9"})
        EXPECT_EQ(to_octets(world, vyrIPAddressToOctets, bad, &o), 5) << bad;

    std::string t;
    EXPECT_EQ(to_text(world, vyrOctetsToIPAddress, doc, &t), 0);
    EXPECT_EQ(t, "2001:db8::1");
    EXPECT_EQ(to_octets(world, vyrIPAddressToOctets, t, &o), 0);
    EXPECT_EQ(o, doc);
    EXPECT_EQ(to_text(world, vyrOctetsToIPAddress, Octets(16, 0), &t), 0);
    EXPECT_EQ(t, "::");
    EXPECT_EQ(to_text(world, vyrOctetsToIPAddress, loopback, &t), 0);
    EXPECT_EQ(t, "::1");
    EXPECT_EQ(to_text(world, vyrOctetsToIPAddress, {0x20, 0x01, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6}, &t), 0);
    EXPECT_EQ(t, "2001:0:1:2:3:4:5:6");     // a single zero group is written as 0
    EXPECT_EQ(to_text(world, vyrOctetsToIPAddress, {0x20, 0x01, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}, &t), 0);
    EXPECT_EQ(t, "2001:0:0:1::1");          // the longer run wins
    EXPECT_EQ(to_text(world, vyrOctetsToIPAddress, {0x20, 0x01, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1}, &t), 0);
    EXPECT_EQ(t, "2001::1:0:0:1:1");        // of equal runs the first wins
    EXPECT_EQ(to_text(world, vyrOctetsToIPAddress, {10, 0, 105, 1}, &t), 0);
    EXPECT_EQ(t, "10.0.105.1");
    EXPECT_EQ(to_text(world, vyrOctetsToIPAddress, {255, 255}, &t), 0);
    EXPECT_EQ(t, "255.255");
    EXPECT_EQ(to_text(world, vyrOctetsToIPAddress, {}, &t), 5);
}

const Octets STAMP{0x24, 0x03, 0x15, 0x10, 0x20, 0x30, '+', 0x01, 0x00};

std::string stamp_text(TestWorld& world, const Octets& stamp, int32_t form, int32_t* code) {
    world->extendedFlags = (world->extendedFlags & ~XF_TIME_STAMP_MASK) | (uint32_t(form) << 13);
    char* out = nullptr;
    *code = vyrOctetsToTimeStamp(world.get(), stamp.data(), &out);
    std::string text = out ? out : "";
    world_free(world.get(), out);
    return text;
}

TEST(OctetText, TimeStampToText) {
    TestWorld world;
    int32_t code = -1;
    EXPECT_EQ(stamp_text(world, STAMP, TS_FORM_COMPACT, &code), "20240315102030+0100");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(stamp_text(world, STAMP, TS_FORM_DASHED, &code), "2024-03-15 09:20:30");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(stamp_text(world, STAMP, TS_FORM_SLASHED, &code), "03/15/24 09:20:30");
    EXPECT_EQ(code, 0);
    stamp_text(world, STAMP, 3, &code);
    EXPECT_EQ(code, 6);
    // A negative offset moves the UTC time forward, across the day's end.
    Octets late{0x99, 0x12, 0x31, 0x23, 0x30, 0x00, '-', 0x01, 0x00};
    EXPECT_EQ(stamp_text(world, late, TS_FORM_COMPACT, &code), "19991231233000-0100");
    EXPECT_EQ(stamp_text(world, late, TS_FORM_DASHED, &code), "2000-01-01 00:30:00");
    for (const Octets& bad : {Octets{0x24, 0x03, 0x15, 0x10, 0x20, 0x30, ' ', 0x01, 0x00},
                              Octets{0x24, 0x13, 0x15, 0x10, 0x20, 0x30, '+', 0x01, 0x00},
                              Octets{0x24, 0x03, 0x15, 0x10, 0x2A, 0x30, '+', 0x01, 0x00},
                              Octets{0x24, 0x03, 0x15, 0x10, 0x20, 0x30, '+', 0x24, 0x00}}) {
        stamp_text(world, bad, TS_FORM_COMPACT, &code);
        EXPECT_EQ(code, 12);
    }
}

TEST(OctetText, TextToTimeStamp) {
    TestWorld world;
    struct Case {
        const char* text;
        int32_t code;
        Octets stamp;
        int32_t form;
    } cases[] = {
        {"20240315102030Z", 0, {0x24, 0x03, 0x15, 0x10, 0x20, 0x30, '+', 0x00, 0x00}, TS_FORM_COMPACT},
        {"20240315102030+0100", 0, STAMP, TS_FORM_COMPACT},
        {"20240315102030-0530", 0, {0x24, 0x03, 0x15, 0x10, 0x20, 0x30, '-', 0x05, 0x30}, TS_FORM_COMPACT},
        {"2024-03-15 10:20:30", 0, {0x24, 0x03, 0x15, 0x10, 0x20, 0x30, '+', 0x00, 0x00}, TS_FORM_DASHED},
        {"2024-03-15T10:20:30", 0, {0x24, 0x03, 0x15, 0x10, 0x20, 0x30, '+', 0x00, 0x00}, TS_FORM_DASHED},
        {"03/15/24 10:20:30", 0, {0x24, 0x03, 0x15, 0x10, 0x20, 0x30, '+', 0x00, 0x00}, TS_FORM_SLASHED},
        {"2024-13-15 10:20:30", 12, {}, 0},
        {"03/15/24 24:20:30", 12, {}, 0},
        {"2024-03-15 10:20:30x", 12, {}, 0},
        {"20241315102030Z", 12, {}, 0},
        {"2024031510", 0, {0x24, 0x03, 0x15, 0x10, 0x00, 0x00, '+', 0x00, 0x00}, TS_FORM_COMPACT},
    };
    for (const Case& c : cases) {
        unsigned char* out = nullptr;
        int32_t code = vyrTimeStampToOctets(world.get(), c.text, uint32_t(std::strlen(c.text)), &out);
        EXPECT_EQ(code, c.code) << c.text;
        if (code == 0) {
            EXPECT_EQ(Octets(out, out + 9), c.stamp) << c.text;
            EXPECT_EQ(int32_t((world->extendedFlags & XF_TIME_STAMP_MASK) >> 13), c.form) << c.text;
        } else {
            EXPECT_EQ(out, nullptr);
        }
        world_free(world.get(), out);
    }
    unsigned char* out = nullptr;
    EXPECT_EQ(vyrTimeStampToOctets(world.get(), "", 0, &out), 6);
    EXPECT_EQ(vyrTimeStampToOctets(world.get(), std::string(64, '1').c_str(), 64, &out), 6);
    world->encodingRules = VYR_DER;
    EXPECT_EQ(vyrTimeStampToOctets(world.get(), "202403151020Z", 13, &out), 12);
    EXPECT_EQ(vyrTimeStampToOctets(world.get(), "20240315102030Z", 15, &out), 0);
    world_free(world.get(), out);
}

TEST(GeneralizedTimeText, FormsFractionsAndZones) {
    struct Case {
        const char* text;
        bool strict;
        int32_t code;
        int32_t minute, second;
        uint32_t fraction, precision;
        int32_t offset;
    } cases[] = {
        {"20240315102030Z", false, 0, 20, 30, 0, 0, 1},
        {"2024031510.5", false, 0, 30, 0, 0, 0, 0},         // half an hour
        {"202403151020.25", false, 0, 20, 15, 0, 0, 0},     // a quarter minute
        {"20240315102030.1230+0130", false, 0, 20, 30, 123, 3, 90},
        {"20240315102030,5Z", false, 0, 20, 30, 5, 1, 1},
        {"20240315102030,5Z", true, 12, 0, 0, 0, 0, 0},
        {"20240315102030.50Z", true, 12, 0, 0, 0, 0, 0},
        {"20240315102030.Z", false, 12, 0, 0, 0, 0, 0},
        {"202403151020Z", true, 12, 0, 0, 0, 0, 0},
        {"20240315102030", true, 12, 0, 0, 0, 0, 0},
        {"20240315102060Z", false, 12, 0, 0, 0, 0, 0},
        {"20240315102030+2400", false, 12, 0, 0, 0, 0, 0},
        {"20240315102030-05", false, 0, 20, 30, 0, 0, -300},
        {"20240315102030Zx", false, 12, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        gtime_fields g{};
        EXPECT_EQ(gtime_text_parse(c.text, 4, c.strict, &g), c.code) << c.text;
        if (c.code != 0)
            continue;
        EXPECT_EQ(g.minute, c.minute) << c.text;
        EXPECT_EQ(g.second, c.second) << c.text;
        EXPECT_EQ(g.fraction, c.fraction) << c.text;
        EXPECT_EQ(g.precision, c.precision) << c.text;
        EXPECT_EQ(g.offset, c.offset) << c.text;
    }
    VyrTimeRecord r{};
    EXPECT_EQ(useful_time_parse("240315102030Z", true, &r), 0);
    EXPECT_EQ(r.year, 24);
    EXPECT_EQ(r.utc, 1);
    EXPECT_EQ(useful_time_parse("20240315102030.25+0100", false, &r), 0);
    EXPECT_EQ(r.millisecond, 250);
    EXPECT_EQ(r.offset, 60);
    EXPECT_EQ(r.utc, 0);
}

// The time parser on a text with its length: the fields, the fraction of the last field read,
// the zone, and the number of the field that fails.
TEST(UsefulTimeParse, FieldsFractionsAndFailures) {
    struct parse_case {
        const char* text;
        bool utc_time;
        int32_t code;
        int16_t hour, minute, second, millisecond;
        uint8_t utc;
    };
    const parse_case cases[] = {
        {"19991231235900.3Z", false, 0, 23, 59, 0, 300, 1},    // a tenth of a second: 300 ms, UTC
        {"9912312359", true, 8, 23, 59, 0, 0, 0},               // a UTCTime without its zone
        {"199912", false, 3, 0, 0, 0, 0, 0},                    // year and month only: the day fails
        {"1999123112.5", false, 0, 12, 30, 0, 0, 0},            // half an hour, local time
        {"1999123112,25", false, 0, 12, 15, 0, 0, 0},           // a comma marks the fraction too
        {"19991231120000.1239", false, 0, 12, 0, 0, 124, 0},    // rounded half up to milliseconds
        {"19991231120000.9999", false, 0, 12, 0, 0, 999, 0},    // a quotient ending in 9 stays
        {"9912312359.5Z", true, 6, 23, 59, 0, 0, 0},            // no fraction in a UTCTime
        {"19991231120000+0130", false, 0, 12, 0, 0, 0, 0},
        {"19991231120000+01", false, 8, 12, 0, 0, 0, 0},        // an offset needs its minutes
        {"1999", false, 2, 0, 0, 0, 0, 0},
        {"19a9", false, 1, 0, 0, 0, 0, 0},
    };
    for (const parse_case& c : cases) {
        const char* text = c.text;
        auto remaining = uint32_t(std::strlen(text));
        VyrTimeRecord r{};
        EXPECT_EQ(useful_time_parse(&text, &remaining, &r, c.utc_time), c.code) << c.text;
        if (c.code != 0) continue;
        EXPECT_EQ(remaining, 0u) << c.text;
        EXPECT_EQ(r.hour, c.hour) << c.text;
        EXPECT_EQ(r.minute, c.minute) << c.text;
        EXPECT_EQ(r.second, c.second) << c.text;
        EXPECT_EQ(r.millisecond, c.millisecond) << c.text;
        EXPECT_EQ(r.utc, c.utc) << c.text;
    }
    VyrTimeRecord r{};
    const char* text = "19991231120000+0130";
    uint32_t remaining = 19;
    ASSERT_EQ(useful_time_parse(&text, &remaining, &r, false), 0);
    EXPECT_EQ(r.offset, 90);
    // Characters after the zone are left to the caller; the NUL-terminated form refuses them.
    text = "19991231120000Zx";
    remaining = 16;
    EXPECT_EQ(useful_time_parse(&text, &remaining, &r, false), 0);
    EXPECT_EQ(remaining, 1u);
    EXPECT_EQ(useful_time_parse("19991231120000Zx", false, &r), TIME_PARSE_TRAILING);
}

// The limits of the first three arcs: at most 2, below 40 under 0 and 1, 1 to 26 under 0.0;
// a broken limit raises row 180 (0010S) with the arc's position.
TEST(OidArcCheck, FirstThreeArcs) {
    struct arcs_case {
        uint64_t arcs[3];
        bool fails;
    };
    const arcs_case cases[] = {
        {{1, 2, 840}, false}, {{2, 999, 3}, false}, {{0, 0, 1}, false}, {{0, 0, 26}, false},
        {{3, 1, 1}, true},    {{1, 40, 1}, true},   {{0, 0, 0}, true},  {{0, 0, 27}, true},
    };
    for (const arcs_case& c : cases) {
        TestWorld t;
        int32_t code = t.call([&] {
            uint64_t first = 0;
            for (int32_t i = 0; i < 3; ++i)
                oid_arc_check(&t.w, i, c.arcs[i], &first);
        });
        EXPECT_EQ(code != 0, c.fails) << c.arcs[0] << "." << c.arcs[1] << "." << c.arcs[2];
        if (c.fails) {
            EXPECT_NE(t.message().find("0010S"), std::string::npos) << t.message();
        }
    }
}

TEST(DateArithmetic, SecondsAndDates) {
    int64_t s = -1;
    EXPECT_EQ(date_time_to_seconds(1970, 1, 1, 0, 0, 0, 0, &s), 0);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(date_time_to_seconds(2000, 2, 29, 12, 0, 0, 60, &s), 0);
    EXPECT_EQ(s, 951822000);                    // 2000-02-29T11:00:00Z
    EXPECT_EQ(date_time_to_seconds(2038, 1, 19, 3, 14, 8, 0, &s), 0);
    EXPECT_EQ(s, 2147483648LL);                 // one past the 32-bit limit, no wrap
    EXPECT_EQ(date_time_to_seconds(2100, 2, 29, 0, 0, 0, 0, &s), 12);
    EXPECT_EQ(date_time_to_seconds(1969, 12, 31, 0, 0, 0, 0, &s), 12);
    EXPECT_EQ(date_time_to_seconds(1970, 1, 1, 0, 0, 0, 60, &s), 12);   // before 1970 in UTC
    EXPECT_EQ(date_time_to_seconds(2024, 1, 1, 0, 0, 0, 1440, &s), 12);
    date_time t{};
    EXPECT_EQ(seconds_to_date_time(2147483648LL, 0, &t), 0);
    EXPECT_EQ(t.year, 2038);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 19);
    EXPECT_EQ(t.hour, 3);
    EXPECT_EQ(t.minute, 14);
    EXPECT_EQ(t.second, 8);
    EXPECT_EQ(seconds_to_date_time(4102444800LL, -60, &t), 0);   // 2100-01-01T00:00Z at -01:00
    EXPECT_EQ(t.year, 2099);
    EXPECT_EQ(t.month, 12);
    EXPECT_EQ(t.day, 31);
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(seconds_to_date_time(-1, 0, &t), 12);
    EXPECT_EQ(leap_days_before(2001) - leap_days_before(1970), 8);

    TestWorld world;
    VyrTimeRecord record{};
    VyrTimeRecord* out = &record;
    EXPECT_EQ(vyrSecondsToUTCTime(world.get(), 2147483648LL, 0, &out), 0);
    EXPECT_EQ(record.year, 38);
    EXPECT_EQ(record.utc, 1);
    VyrTimeRecord* made = nullptr;
    EXPECT_EQ(vyrSecondsToUTCTime(world.get(), 4102444800LL, 0, &made), 12);    // 2100: not a UTCTime
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(vyrSecondsToUTCTime(world.get(), 0, 90, &made), 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->hour, 1);
    EXPECT_EQ(made->minute, 30);
    EXPECT_EQ(made->offset, 90);
    world_free(world.get(), made);
    VyrTimeRecord full{2038, 1, 19, 4, 14, 8, 0, 60, 0};
    EXPECT_EQ(vyrUTCTimeToSeconds(world.get(), &full, &s), 0);
    EXPECT_EQ(s, 2147483648LL);
    full.utc = 1;
    EXPECT_EQ(vyrUTCTimeToSeconds(world.get(), &full, &s), 0);
    EXPECT_EQ(s, 2147483648LL + 3600);
    full.year = -1;
    EXPECT_EQ(vyrUTCTimeToSeconds(world.get(), &full, &s), 12);
}

std::string print_with(void (*function)(VyrGlobal*, const char*), const std::string& text) {
    TestWorld world;
    capture_prints(world.get());
    function(world.get(), text.c_str());
    return captured_print;
}

TEST(OctetPrint, AllForms) {
    EXPECT_EQ(print_with(vyrPrintOctetAsASCII, "'41007F22'H"), "\"A??\"\"");
    EXPECT_EQ(print_with(vyrPrintOctetAsASCII, "''H"), "\"\"");
    EXPECT_EQ(print_with(vyrPrintOctetAsBCDString, "'123F45'H"), "\"123\"");
    EXPECT_EQ(print_with(vyrPrintOctetAsBCDString, "'AB'H"), "\"??\"");
    EXPECT_EQ(print_with(vyrPrintOctetAsBCDString, "'12ab'H"), "\"12??\"");
    EXPECT_EQ(print_with(vyrPrintOctetAsTBCDString, "'21F354'H"), "\"12345\"");
    EXPECT_EQ(print_with(vyrPrintOctetAsTBCDString, "'213F54'H"), "\"1245\"");
    EXPECT_EQ(print_with(vyrPrintOctetAsTBCDString, "'BA'H"), "\"*#\"");
    EXPECT_EQ(print_with(vyrPrintOctetAsIPAddress, "'20010DB8000000000000000000000001'H"), "2001:DB8::1");
    EXPECT_EQ(print_with(vyrPrintOctetAsIPAddress, "'00000000000000000000000000000001'H"), "::1");
    EXPECT_EQ(print_with(vyrPrintOctetAsIPAddress, "'20010000000000010000000000000001'H"), "2001:0:0:1::1");
    EXPECT_EQ(print_with(vyrPrintOctetAsIPAddress, "'20010000000000010000000000010001'H"), "2001::1:0:0:1:1");
    EXPECT_EQ(print_with(vyrPrintOctetAsIPAddress, "'20010000000100020003000400050006'H"), "2001:0:1:2:3:4:5:6");
    EXPECT_EQ(print_with(vyrPrintOctetAsIPAddress, "'00000000000000000000000000000000'H"), "::");
    EXPECT_EQ(print_with(vyrPrintOctetAsIPAddress, "'20010DB8000000000000000000000000'H"), "2001:DB8::");
    EXPECT_EQ(print_with(vyrPrintOctetAsIPAddress, "'C0A80001'H"), "192.168.0.1");
    EXPECT_EQ(print_with(vyrPrintOctetAsIPAddress, "'0A0B'H"), "10.11");
    EXPECT_EQ(print_with(vyrPrintOctetAsIPAddress, "''H"), "");
    EXPECT_EQ(print_with(vyrPrintOctetAsTimeStamp, "'2301151230452B0100'H"), "20230115123045+0100");
    EXPECT_EQ(print_with(vyrPrintOctetAsTimeStamp, "'9901151230452B0100'H"), "19990115123045+0100");
    EXPECT_EQ(print_with(vyrPrintOctetAsTimeStamp, "'4013151230452D0100'H"), "19401315123045-0100");
    EXPECT_EQ(print_with(vyrPrintOctetAsTimeStamp, "'2301151230452001A0'H"), "20230115123045?01?0");
    EXPECT_EQ(print_with(vyrPrintOctetAsTimeStamp, "'A301151230452B0100'H"), "???30115123045+0100");
    EXPECT_EQ(print_with(vyrPrintOctetAsTimeStamp, "'2301151230452B01'H"), "'2301151230452B01'H");
    // A long value is printed whole, in pieces.
    std::string many = "'" + std::string(600, '4') + "'H";
    EXPECT_EQ(print_with(vyrPrintOctetAsASCII, many), "\"" + std::string(300, 'D') + "\"");
}

} // namespace
