// The simple-kind value parsers over a compiled module (testdata/values/parsing.asn): each
// kind family parsed from value notation, checked by printing the value back with VyrPrintPDU
// and by reading its storage through the layout rules, and every error code with its report.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "integration/notation/parsing_world.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world_options.h"
#include "runtime/notation/value_printer.h"
#include "runtime/values/value_representation.h"

namespace {

using bytes = std::vector<unsigned char>;

// A text and the length and octets its value holds.
struct stored_contents {
    const char* type;
    const char* text;
    uint64_t length;
    bytes octets;
};

// A world over the module whose print output is captured.
class Parsed : public ParsingWorld {
protected:
    void SetUp() override {
        ParsingWorld::SetUp();
        if (HasFatalFailure())
            return;
        world.encodingFlags |= TRAPPING;   // the tests run with trapping off
        world.inner->userPrintFunction = [](VyrGlobal*, const char* text) { output += text; };
        output.clear();
    }

    // Parses and prints the value back; the printed value notation without "value T ::= ".
    std::string round_trip(const char* name, const char* text) {
        void* value = nullptr;
        int32_t rc = parse(name, text, &value);
        EXPECT_EQ(rc, 0) << name << " " << text;
        if (rc != 0)
            return "<" + std::to_string(rc) + ">";
        output.clear();
        // The printer takes the value as its type's slot, as the parser hands it out.
        EXPECT_EQ(VyrPrintPDU(&world, pdu(name), value), 0) << name;
        std::string prefix = std::string("value ") + name + " ::= ";
        std::string text_out = output;
        if (text_out.compare(0, prefix.size(), prefix) == 0)
            text_out.erase(0, prefix.size());
        if (!text_out.empty() && text_out.back() == '\n')
            text_out.pop_back();
        return text_out;
    }
    // The PDU number of a type.
    int pdu(const char* name) {
        int index = compilation->type_index_named(name);
        for (int n = 1; n <= compilation->table->pdu_count; ++n)
            if (compilation->pdu_type(n) == index)
                return n;
        ADD_FAILURE() << name << " is no PDU";
        return 0;
    }
    // The contents (length, octets) of a string-like form.
    std::pair<uint64_t, std::vector<unsigned char>> contents(const char* name, void* value) {
        value_contents c{};
        EXPECT_TRUE(read_value_contents(named(name), form(name, value), &c)) << name;
        uint64_t octets = c.length;
        uint32_t kind = named(name)->kind;
        if (kind >= 1 && kind <= 4)
            octets = (c.length + 7) / 8;
        return {c.length, std::vector<unsigned char>(c.data, c.data + octets)};
    }

    // Each text gives the length and octets of its case.
    template <size_t N>
    void expect_contents(const stored_contents (&cases)[N]) {
        for (const stored_contents& c : cases) {
            void* v = nullptr;
            ASSERT_EQ(parse(c.type, c.text, &v), 0) << c.text;
            auto [length, octets] = contents(c.type, v);
            EXPECT_EQ(length, c.length) << c.text;
            EXPECT_EQ(octets, c.octets) << c.text;
        }
    }

    inline static std::string output;
};

TEST_F(Parsed, ValuesPrintBackAsWritten) {
    struct Case {
        const char* type;
        const char* text;
        const char* printed;
    } cases[] = {
        {"Count", "5", "5"},
        {"Count", "  -17", "-17"},
        {"Named", "two", "two"},
        {"Named", "2", "two"},
        {"Colour", "green", "green"},
        {"Colour", "9", "blue"},
        {"Sign", "-1", "minus"},
        {"Sign", "zero", "zero"},
        {"Real", "\"2.5\"", "{ mantissa 5, base 2, exponent -1 }"},
        {"Bits", "{ a, c, }", "{ a, c }"},
        {"Unsigned", "4294967295", "4294967295"},
        {"Flag", "TRUE", "TRUE"},
        {"Flag", "FALSE", "FALSE"},
        {"Nothing", "NULL", "NULL"},
        {"Bits", "{ a, c }", "{ a, c }"},
        {"Octets", "'0A0B'H", "'0A0B'H"},
        {"Octets", "'00001010 00001011'B", "'0A0B'H"},
        {"Gen", "\"20240131235959.5Z\"", "\"20240131235959.500Z\""},
        {"Utc", "\"2401311200+0100\"", "\"2401311200+0100\""},
        {"Gen", "\"202401311200Z\"", "\"202401311200Z\""},
        {"Gen", "\"2024013112Z\"", "\"2024013112Z\""},
        {"Text", "\"a b\"", "\"a b\""},
        {"Real", "1.5", "{ mantissa 3, base 2, exponent -1 }"},
        {"Held", "42", "42"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(round_trip(c.type, c.text), c.printed) << c.type << " " << c.text;
}

TEST_F(Parsed, IntegersStoreOrRefuse) {
    void* v = nullptr;
    ASSERT_EQ(parse("Short", "32767", &v), 0);
    EXPECT_EQ(get_int_sized(form("Short", v), 2), 32767);
    ASSERT_EQ(parse("Short", "-32768", &v), 0);
    EXPECT_EQ(get_int_sized(form("Short", v), 2), -32768);
    ASSERT_EQ(parse("Count", "-2147483648", &v), 0);
    EXPECT_EQ(get_int_sized(form("Count", v), 4), INT32_MIN);
    void* by_name = nullptr;
    void* by_number = nullptr;
    ASSERT_EQ(parse("Named", "one", &by_name), 0);
    ASSERT_EQ(parse("Named", "1", &by_number), 0);
    EXPECT_EQ(get_int_sized(form("Named", by_name), 4), 1);
    EXPECT_EQ(get_int_sized(form("Named", by_number), 4), 1);
    ASSERT_EQ(parse("Held", "7", &v), 0);
    EXPECT_NE(form("Held", v), v);   // behind its pointer holder
    EXPECT_EQ(get_int_sized(form("Held", v), 4), 7);
    const refused_text errors[] = {
        {"Named", "three", VN_BAD_NAME}, {"Count", "one", VN_BAD_NAME},  {"Colour", "3", VN_BAD_NUMBER},
        {"Colour", "purple", VN_BAD_NAME}, {"Sign", "1", VN_BAD_NUMBER}, {"Unsigned", "-1", VN_BAD_NUMBER}, {"Flag", "true", VN_BAD_BOOLEAN},
        {"Nothing", "nil", VN_BAD_NULL},   {"Count", "", VN_BAD_NAME},
        {"Count", "-", VN_BAD_NAME},       {"Count", "5x", VN_BAD_NAME},
    };
    expect_refused(errors);
    // A number that its C width cannot hold is refused, never stored as the width's limit
    // (which would encode 02 04 7F FF FF FF for 43554344223).
    static const std::string two_to_2048 =   // 2^2048
        "32317006071311007300714876688669951960444102669715484032130345427524655138867890893197201411522913463688717960"
        "92189801949411955915049092109508815238644828312063087736730099609175019775038965210679605763838406756827679221"
        "86426197561618380943384761704705816458520363050428875758915410658086075523991239303855219143333896683424206849"
        "74786564569494856176035326322058077805659331026192708460314150258592864177116725943603718461857357598351152301"
        "64590440369761323328723122712568471082020972515710172693132346967854258065669793504599726835299863821552516638"
        "9437335543602135433229604645318478604952148193555853611059596230656";
    const refused_text out_of_range[] = {
        {"Count", "43554344223", VN_OUT_OF_RANGE},
        {"Count", "2147483648", VN_OUT_OF_RANGE},
        {"Count", "-2147483649", VN_OUT_OF_RANGE},
        {"Count", "9223372036854775808", VN_OUT_OF_RANGE},
        {"Count", two_to_2048.c_str(), VN_OUT_OF_RANGE},
        {"Short", "70000", VN_OUT_OF_RANGE},
        {"Short", "-70000", VN_OUT_OF_RANGE},
        {"Unsigned", "4294967296", VN_OUT_OF_RANGE},
        {"Unsigned", "18446744073709551616", VN_OUT_OF_RANGE},
        {"Held", "43554344223", VN_OUT_OF_RANGE},
        {"OidUnbounded", "{1 2 18446744073709551616}", VN_OUT_OF_RANGE},
        {"OidLinked", "{1 2 99999999999999999999999}", VN_OUT_OF_RANGE},
    };
    expect_refused(out_of_range);
}

TEST_F(Parsed, FiniteRealsBeyondTheLargestDoubleAreRefused) {
    // The largest double, (2^53-1) x 2^971, is a number that loads and prints as itself; a
    // finite number beyond it is refused, never stored as an infinity. The special values
    // load as themselves. (Real keeps base-10 values as their decimal text, which stays exact.)
    const refused_text refused[] = {
        {"Real", "{ mantissa 9007199254740991, base 2, exponent 972 }", VN_INVALID_REAL},
        {"Real", "{ mantissa -9007199254740991, base 2, exponent 972 }", VN_INVALID_REAL},
        {"Real", "{ mantissa 1, base 2, exponent 1024 }", VN_INVALID_REAL},
    };
    expect_refused(refused);
    EXPECT_EQ(round_trip("Real", "{ mantissa 9007199254740991, base 2, exponent 971 }"),
              "{ mantissa 9007199254740991, base 2, exponent 971 }");
    EXPECT_EQ(round_trip("Real", "{ mantissa -9007199254740991, base 2, exponent 971 }"),
              "{ mantissa -9007199254740991, base 2, exponent 971 }");
    EXPECT_EQ(round_trip("Real", "PLUS-INFINITY"), "PLUS-INFINITY");
    EXPECT_EQ(round_trip("Real", "MINUS-INFINITY"), "MINUS-INFINITY");
}

TEST_F(Parsed, HugeIntegersGiveTwosComplementOctets) {
    struct Case {
        const char* text;
        bytes octets;
    } cases[] = {
        {"-1", {0xFF}},       {"128", {0x00, 0x80}},   {"-129", {0xFF, 0x7F}}, {"-128", {0x80}},
        {"0", {0x00}},        {"255", {0x00, 0xFF}},   {"32768", {0x00, 0x80, 0x00}},
        {"0x0102", {0x01, 0x02}}, {"'0102'H", {0x01, 0x02}}, {"'0000000111111111'B", {0x01, 0xFF}},
        {"18446744073709551616", {0x01, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        void* v = nullptr;
        ASSERT_EQ(parse("Huge", c.text, &v), 0) << c.text;
        auto [length, octets] = contents("Huge", v);
        EXPECT_EQ(octets, c.octets) << c.text;
    }
    std::string too_many(512, '9');
    for (const char* text : {"'0102'", "'0102'X", "0x", "x", too_many.c_str()})
        EXPECT_EQ(parse("Huge", text), VN_BAD_HUGE) << text;
    EXPECT_EQ(parse("Huge", std::string(511, '9').c_str()), 0);
}

TEST_F(Parsed, BitStringsInEveryForm) {
    const stored_contents cases[] = {
        {"Bits", "{a, c}", 3, {0xA0}},           {"Bits", "'101'B", 3, {0xA0}},
        {"Bits", "'A'H", 4, {0xA0}},             {"Bits", "{}", 0, {}},
        {"Bits", "'1 0 1'B", 3, {0xA0}},         {"BitsVar", "'1'B", 1, {0x80}},
        {"BitsVar", "'FFFF'H", 16, {0xFF, 0xFF}},
    };
    expect_contents(cases);
    // Kind 1: bit 0 is the integer's most significant bit.
    struct Fixed {
        const char* text;
        uint64_t bits;
    } fixed[] = {{"{a, c}", 0xA000}, {"{ p }", 0x0001}, {"{}", 0}, {"'1010'B", 0xA000}, {"'F0F'H", 0xF0F0}};
    for (const Fixed& f : fixed) {
        void* v = nullptr;
        ASSERT_EQ(parse("Bits16", f.text, &v), 0) << f.text;
        EXPECT_EQ(get_uint_sized(form("Bits16", v), 2), f.bits) << f.text;
    }
    const refused_text errors[] = {
        {"Bits16", "{a, x}", VN_BAD_NAMED_BITS}, {"Bits16", "{a,}", VN_BAD_NAMED_BITS},
        {"Bits16", "{a", VN_BAD_NAMED_BITS},     {"Bits16", "'12345'H", VN_TOO_LONG},
        {"Bits", "{a, zz}", VN_BAD_NAMED_BITS},  {"Bits", "'101'X", VN_BAD_BITS},
        {"Bits", "'101", VN_BAD_BITS},           {"BitsVar", "'1FFFF'H", VN_TOO_LONG},
        {"Octets", "{a}", VN_BAD_BITS},
    };
    expect_refused(errors);
}

TEST_F(Parsed, BareDigitsOnlyOutsideTheLoader) {
    void* v = nullptr;
    ASSERT_EQ(parse("Bits", "0101", &v), 0);
    auto [length, octets] = contents("Bits", v);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(octets, bytes{0x50});
    EXPECT_EQ(load("Bits", "0101"), VN_BAD_BITS);
    EXPECT_EQ(load("Bits", "'0101'B"), 0);
}

TEST_F(Parsed, OctetStringsSizesAndForms) {
    const stored_contents cases[] = {
        {"Octets", "'ABC'H", 2, {0xAB, 0xC0}},   {"Octets", "''H", 0, {}},
        {"OctetsVar", "'AABB'H", 2, {0xAA, 0xBB}}, {"OctetsPad", "'AABB'H", 4, {0xAA, 0xBB, 0, 0}},
        {"Octets2", "'AABB'H", 2, {0xAA, 0xBB}},
    };
    expect_contents(cases);
    EXPECT_EQ(parse("Octets2", "'AABBCC'H"), VN_TOO_LONG);
    EXPECT_EQ(parse("Octets2", "'101010101010101010101010'B"), VN_TOO_LONG);
    EXPECT_EQ(parse("Octets2", "'1010101010101010'B"), 0);
    // An extensible SIZE sets no limit here.
    EXPECT_EQ(parse("OctetsExt", "'AABBCC'H"), 0);
    EXPECT_EQ(parse("OctetsPad", "'AABBCCDDEE'H"), VN_TOO_LONG);
    world.valueApi.optionBits |= VN_IGNORE_SIZE;
    void* v = nullptr;
    ASSERT_EQ(parse("Octets2", "'AABBCC'H", &v), 0);
    // Beyond the type's inline room: the length field and the octets read directly.
    EXPECT_EQ(read_length_field(named("Octets2"), v), 3u);
    EXPECT_EQ(bytes(static_cast<unsigned char*>(v) + 2, static_cast<unsigned char*>(v) + 5), (bytes{0xAA, 0xBB, 0xCC}));
    // The padded form's storage stays its own size.
    EXPECT_EQ(parse("OctetsPad", "'AABBCCDDEE'H"), VN_TOO_LONG);
}

TEST_F(Parsed, AnyHoldsTheHexadecimalEncoding) {
    void* v = nullptr;
    ASSERT_EQ(parse("Any", "'0500'H", &v), 0);
    EXPECT_EQ(contents("Any", v), (std::pair<uint64_t, bytes>{2, {0x05, 0x00}}));
    for (const char* text : {"'0101'B", "'0500'", "'0500'X"})
        EXPECT_EQ(parse("Any", text), VN_BAD_ENCODED) << text;
    // Bare hexadecimal digits; an odd last digit fills a high half.
    ASSERT_EQ(parse("Any", "0A0B0", &v), 0);
    EXPECT_EQ(contents("Any", v), (std::pair<uint64_t, bytes>{3, {0x0A, 0x0B, 0x00}}));
}

TEST_F(Parsed, OpenTypesHoldTheirEncoding) {
    ASSERT_EQ(named("Open")->kind, uint32_t(K_OPEN_TYPE));
    void* v = nullptr;
    ASSERT_EQ(parse("Open", "'020105'H", &v), 0);
    open_type_parts parts{};
    ASSERT_TRUE(read_open_type(named("Open"), form("Open", v), &parts));
    EXPECT_EQ(parts.decoded, nullptr);
    ASSERT_EQ(parts.length, 3);
    EXPECT_EQ(bytes(parts.encoding, parts.encoding + 3), (bytes{0x02, 0x01, 0x05}));
    EXPECT_EQ(parse("Open", "'0101'B"), VN_BAD_ENCODED);
}

TEST_F(Parsed, ParsersRefuseKindsTheyDoNotBuild) {
    struct Case {
        int32_t (*parser)(VyrGlobal*, const ct_type_entry*, const char**, void**);
        const char* type;
        const char* text;
    } cases[] = {
        {vn_parse_open_hex, "Octets", "'00'H"},
        {vn_parse_string, "Bmp", "\"a\""},
        {vn_parse_wide_string, "Text", "\"a\""},
        {vn_parse_segmented_string, "Text", "\"a\""},
        {vn_parse_bits_octets, "Count", "'00'H"},
    };
    for (const Case& c : cases) {
        const char* cursor = c.text;
        void* value = reinterpret_cast<void*>(1);
        EXPECT_EQ(c.parser(&world, named(c.type), &cursor, &value), VN_WRONG_TYPE) << c.type;
        EXPECT_EQ(value, nullptr) << c.type;
    }
    vn_octets octets{7, nullptr};
    EXPECT_EQ(vn_hex_octets(&world, "'H", 0, &octets), VN_EMPTY_RUN);
    EXPECT_EQ(vn_bit_octets(&world, "'B", 0, &octets), VN_EMPTY_RUN);
    EXPECT_EQ(octets.data, nullptr);
    EXPECT_EQ(vn_literal_kind("0101'B", 1), 0);
    EXPECT_EQ(vn_literal_kind("0A'H", 0), 1);
    EXPECT_EQ(vn_literal_kind("0A'", 7), 7);
}

TEST_F(Parsed, ObjectIdentifierArcForms) {
    for (const char* name : {"OidArray", "OidUnbounded", "OidLinked"}) {
        for (const char* text : {"{1 2 840}", "{iso(1) member-body(2) 840}", "{ iso (1)  member-body(2)\n840 }"}) {
            void* v = nullptr;
            ASSERT_EQ(parse(name, text, &v), 0) << name << " " << text;
            const unsigned char* f = form(name, v);
            ASSERT_EQ(oid_arc_count(named(name), f), 3u) << name << " " << text;
            uint64_t arc = 0;
            const uint64_t expected[] = {1, 2, 840};
            for (uint64_t i = 0; i < 3; ++i) {
                ASSERT_TRUE(oid_arc(named(name), f, i, &arc));
                EXPECT_EQ(arc, expected[i]) << name << " " << text << " arc " << i;
            }
        }
    }
    const char* bad[] = {"{1 2 x}", "{}", "{1 2", "{iso 1}", "{iso(1 2}", "{Iso(1)}", "{a--b(1)}", "{a-(1)}"};
    for (const char* text : bad)
        EXPECT_EQ(parse("OidUnbounded", text), VN_BAD_OID) << text;
    // The array holds at most its bound of 10 arcs.
    EXPECT_EQ(parse("OidArray", "{1 2 3 4 5 6 7 8 9 10 11}"), VN_BAD_OID);
    EXPECT_EQ(parse("OidArray", "{1 2 3 4 5 6 7 8 9 10}"), 0);
}

TEST_F(Parsed, EncodedObjectIdentifiers) {
    const bytes rsa{0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D};   // 1.2.840.113549 (X.690 8.19)
    for (const char* text : {"{1 2 840 113549}", "1.2.840.113549"}) {
        void* v = nullptr;
        ASSERT_EQ(parse("Oid", text, &v), 0) << text;
        EXPECT_EQ(contents("Oid", v).second, rsa) << text;
    }
    void* v = nullptr;
    ASSERT_EQ(parse("Rel", "{5 200}", &v), 0);
    EXPECT_EQ(contents("Rel", v).second, (bytes{0x05, 0x81, 0x48}));
    EXPECT_EQ(parse("Oid", "x"), VN_BAD_ENCODED_OID);
    EXPECT_EQ(parse("Oid", "{1 2"), VN_BAD_ENCODED_OID);
    EXPECT_EQ(parse("Rel", "x"), VN_BAD_ENCODED_OID);
    EXPECT_EQ(parse("Rel", "{a b}"), VN_BAD_RELATIVE_OID);
}

TEST_F(Parsed, UsefulTimesFillTheTimeRecord) {
    struct Case {
        const char* type;
        const char* text;
        VyrTimeRecord expected;
    } cases[] = {
        {"Gen", "20240131235959.5Z", {2024, 1, 31, 23, 59, 59, 500, 0, 1}},
        {"Gen", "2024013112.5", {2024, 1, 31, 12, 30, 0, 0, 0, 0}},
        {"Gen", "202401311230.25-05", {2024, 1, 31, 12, 30, 15, 0, -300, 0}},
        {"Gen", "\" 20240131\"", {2024, 1, 31, 0, 0, 0, 0, 0, 0}},
        {"Utc", "2401311200+0100", {24, 1, 31, 12, 0, 0, 0, 60, 0}},
        {"Utc", "990101000000Z", {99, 1, 1, 0, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        void* v = nullptr;
        ASSERT_EQ(parse(c.type, c.text, &v), 0) << c.text;
        VyrTimeRecord t{};
        std::memcpy(&t, form(c.type, v), sizeof t);
        const VyrTimeRecord& e = c.expected;
        EXPECT_EQ(std::vector<int>({t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond, t.offset,
                                    t.utc}),
                  std::vector<int>({e.year, e.month, e.day, e.hour, e.minute, e.second, e.millisecond, e.offset,
                                    e.utc}))
            << c.text;
    }
    for (const char* text : {"202401", "20241331", "20240132", "2024013124", "20240131+2400", "\"20240131", ""})
        EXPECT_EQ(parse("Gen", text), VN_BAD_TIME) << text;
    for (const char* text : {"240131", "2401311200+01", "2401311"})
        EXPECT_EQ(parse("Utc", text), VN_BAD_TIME) << text;
}

TEST_F(Parsed, TimeTypesAreCheckedAgainstTheirForms) {
    struct Case {
        const char* type;
        const char* text;
        bool accepted;
    } cases[] = {
        {"Duration", "P1Y2M3DT4H", true},          {"Duration", "P2W", true},
        {"Duration", "PT1.5S", true},               {"Duration", "P1.5DT1H", false},
        {"Duration", "P1D2Y", false},               {"Duration", "1Y", false},
        {"DateTime", "2024-01-31T10:00:00Z", true}, {"DateTime", "2024-01-31", false},
        {"Date", "2024-01-31", true},               {"Date", "2024-W05-3", true},
        {"Date", "2024-031", true},                 {"Date", "10:00", false},
        {"TimeOfDay", "10:00:00", true},            {"TimeOfDay", "10:00:00.5+01:00", true},
        {"TimeOfDay", "2024-01-31", false},         {"Time", "R5/2024-01-31T10:00:00Z/P1D", true},
        {"Time", "P1D/P2D", false},                 {"Time", "20C", true},
        {"Time", "2024", true},                     {"Time", "\"2024-01-31T10:00\"", true},
        {"Date", "R2/2024-01-31", false},
    };
    for (const Case& c : cases) {
        void* v = nullptr;
        int32_t rc = parse(c.type, c.text, &v);
        EXPECT_EQ(rc, c.accepted ? 0 : VN_BAD_TIME) << c.type << " " << c.text;
        if (rc == 0 && c.text[0] != '"') {
            EXPECT_STREQ(reinterpret_cast<const char*>(form(c.type, v)), c.text);
        }
    }
    world.valueApi.optionBits |= VN_IGNORE_SIZE;
    EXPECT_EQ(parse("DateTime", "2024-01-31"), 0);
}

// What the error hook saw: the code, the text from the value's start and the characters read.
struct Report {
    int32_t code;
    std::string text;
    int32_t read;
};
std::vector<Report> reports;

TEST_F(Parsed, FailuresAreReportedOnceWithTheirText) {
    reports.clear();
    world.valueApi.errorCallback = [](VyrGlobal*, int32_t code, const void* detail, const void* number) {
        reports.push_back({code, detail ? static_cast<const char*>(detail) : "", api_number(number)});
        return code;
    };
    EXPECT_EQ(parse("Octets2", "  'AABBCC'H rest"), VN_TOO_LONG);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].code, VN_TOO_LONG);
    EXPECT_EQ(reports[0].text.substr(0, size_t(reports[0].read)), "'AABBCC'H");
    // Through the loader too the failure is reported once.
    reports.clear();
    EXPECT_EQ(load("Colour", "  -- note\n  purple"), VN_BAD_NAME);
    ASSERT_EQ(reports.size(), 1u);
    // The parser stopped at the name: no count, so the report shows the text from there.
    EXPECT_EQ(reports[0].read, 0);
    EXPECT_EQ(reports[0].text, "purple");
    reports.clear();
    world.valueApi.optionBits |= VN_QUIET;
    EXPECT_EQ(parse("Flag", "maybe"), VN_BAD_BOOLEAN);
    EXPECT_TRUE(reports.empty());
    void* v = reinterpret_cast<void*>(1);
    EXPECT_EQ(vn_text_to_value(&world, named("Flag"), nullptr, &v), VN_INVALID_NOTATION);
    EXPECT_EQ(v, nullptr);
}

} // namespace
