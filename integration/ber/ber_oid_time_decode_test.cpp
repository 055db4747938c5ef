// The BER decoder's OBJECT IDENTIFIER, RELATIVE-OID and time types over a compiled module:
// contents worked out from X.690 8.19, 8.20, 8.25 and 8.26 in every storage form, the DER and
// CER restrictions of the useful time types (X.690 11.7, 11.8) and the canonical forms of TIME
// texts, and the messages of malformed subidentifiers and time texts.
#include <gtest/gtest.h>

#include "integration/ber/ber_value_fixture.h"
#include "integration/common/codec_rows.h"

namespace {

// The octets of a primitive encoding with the universal tag `tag` (low or high form) and a
// text as contents.
std::vector<uint8_t> text_encoding(uint32_t tag, const std::string& text) {
    std::vector<uint8_t> octets;
    octets.reserve(text.size() + 3);
    if (tag >= 31) octets.push_back(0x1F);
    octets.push_back(uint8_t(tag));
    octets.push_back(uint8_t(text.size()));
    for (char ch : text)
        octets.push_back(uint8_t(ch));
    return octets;
}

// The value rows run through the codec row runner; those in the encoder's form also encode to
// their octets.
constexpr const char* OID_TIME = "values/ber_oid_time.asn";
const std::string OID_TIME_OPTIONS = std::string(codec_rows_default_options()) + " -zemulatecompiler";
constexpr codec_expect DECODE_ONLY = codec_expect::decode_only;
constexpr codec_expect BOTH_WAYS = codec_expect::round_trip;

class BerOidTime : public ber_module_suite<BerOidTime> {
public:
    static ber_values* make() { return new ber_values("ber_oid_time.asn", true); }
};

// X.690 8.19: {1 2 840} is 2A 86 48 and {2 999} is 88 37 in every form that keeps arcs.
TEST_F(BerOidTime, ObjectIdentifierArcsInEveryForm) {
    int unencoded = 0;
    for (const char* type : {"Oid", "OidLinked", "OidCounted", "OidArcs"}) {
        const codec_row rows[] = {
            {type, OID_TIME, type, "{ 1 2 840 }", codec::ber, "06 03 2A 86 48", BOTH_WAYS, 0, 0, nullptr,
             "{ 1 2 840 }"},
            {type, OID_TIME, type, "{ 2 999 }", codec::der, "06 02 88 37", BOTH_WAYS, 0, 0, nullptr,
             "{ 2 999 }"},
        };
        unencoded += run_codec_rows(rows, OID_TIME_OPTIONS);
    }
    // X.690 8.19.4: the first subidentifier of {2 40} is 2 * 40 + 40 = 120; of {2 48}, 128.
    // X.690 8.20: RELATIVE-OID contents are subidentifiers only.
    const codec_row rows[] = {
        {"first subidentifier 120", OID_TIME, "OidLinked", "{ 2 40 }", codec::ber, "06 01 78", BOTH_WAYS, 0,
         0, nullptr, "{ 2 40 }"},
        {"first subidentifier 128 in two octets", OID_TIME, "OidLinked", "{ 2 48 }", codec::ber,
         "06 02 81 00", BOTH_WAYS, 0, 0, nullptr, "{ 2 48 }"},
        {"leading 0x80 group, relaxed", OID_TIME, "OidLinked", "{ 0 1 }", codec::ber, "06 02 80 01",
         DECODE_ONLY, 0, VYR_RELAXED, nullptr, "{ 0 1 }"},
        {"relative", OID_TIME, "Rel", "{ 128 5 }", codec::ber, "0D 03 81 00 05", BOTH_WAYS, 0, 0, nullptr,
         "{ 128 5 }"},
    };
    unencoded += run_codec_rows(rows, OID_TIME_OPTIONS);
    const decode_case cases[] = {
        {"leading 0x80 group", "OidLinked", {0x06, 0x02, 0x80, 0x01}, "error 5: 0024E"},
        {"33-bit subidentifier",
         "OidCounted",
         {0x06, 0x06, 0x2A, 0x9F, 0xFF, 0xFF, 0xFF, 0x7F},
         "error 10: 0025E: Sub-identifier too long: 33"},
        {"32-bit arc in 16-bit cells",
         "OidCounted",
         {0x06, 0x06, 0x2A, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F},
         "error 10: 0025E: Sub-identifier too long: 4294967295"},
        {"contents end inside a subidentifier", "OidLinked", {0x06, 0x02, 0x2A, 0x86}, "error 5: 0037E"},
        {"empty contents", "OidCounted", {0x06, 0x00}, "error 5: 0037E"},
        {"four arcs for three cells", "OidArcs", {0x06, 0x03, 0x2A, 0x03, 0x04}, "error 17: 0063S"},
        {"constructed arcs", "OidArcs", {0x26, 0x03, 0x06, 0x01, 0x2A}, "error 5: 0053S"},
        {"empty relative", "Rel", {0x0D, 0x00}, "error 5: 0037E"},
        {"empty encoded identifier", "Oid", {0x06, 0x00}, "error 5: 0037E"},
    };
    for (const decode_case& c : cases)
        check(*values, c);
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows decoded but not encoded: no BER encoder is built";
}

// OID-IRI and RELATIVE-OID-IRI texts (kept NUL-terminated here) are checked as they are read
// (X.680 34, 35).
TEST_F(BerOidTime, IriTexts) {
    EXPECT_EQ(values->decode_text("Iri", {0x1F, 0x23, 0x04, '/', 'I', 'S', 'O'}), "\"/ISO\"");
    EXPECT_EQ(values->decode_text("RelIri", {0x1F, 0x24, 0x03, '1', '/', '2'}), "\"1/2\"");
    const decode_case cases[] = {
        {"OID-IRI without its leading solidus", "Iri", {0x1F, 0x23, 0x03, 'I', 'S', 'O'}, "error 5: 0334E"},
        {"constructed OID-IRI", "Iri", {0x3F, 0x23, 0x06, 0x04, 0x04, '/', 'I', 'S', 'O'}, "error 5: 0053S"},
    };
    for (const decode_case& c : cases)
        check(*values, c);
}

// With DEBUGPDU the trace shows the arcs of every form and the time text as read.
TEST_F(BerOidTime, TraceLinesShowArcsAndTexts) {
    EXPECT_EQ(values->decode_trace("OidLinked", {0x06, 0x03, 0x2A, 0x86, 0x48}),
              "OidLinked OBJECT IDENTIFIER: tag = [UNIVERSAL 6] primitive; length = 3\n  { 1 2 840 }\n");
    EXPECT_EQ(values->decode_trace("Utc", text_encoding(23, "9912312359Z")),
              "Utc UTCTime: tag = [UNIVERSAL 23] primitive; length = 11\n  \"9912312359Z\"\n");
}

TEST_F(BerOidTime, UsefulTimeTexts) {
    const codec_row rows[] = {
        // A time without seconds is kept so, and written back so by BER.
        {"UTCTime without seconds", OID_TIME, "Utc", "\"9912312359Z\"", codec::ber,
         "17 0B 39 39 31 32 33 31 32 33 35 39 5A", BOTH_WAYS, 0, 0, nullptr, "\"9912312359Z\""},
        {"UTCTime under DER", OID_TIME, "Utc", "\"991231235959Z\"", codec::der,
         "17 0D 39 39 31 32 33 31 32 33 35 39 35 39 5A", BOTH_WAYS, 0, 0, nullptr, "\"991231235959Z\""},
        {"UTCTime with an offset", OID_TIME, "Utc", "\"9912312359-0130\"", codec::ber,
         "17 0F 39 39 31 32 33 31 32 33 35 39 2D 30 31 33 30", BOTH_WAYS, 0, 0, nullptr,
         "\"9912312359-0130\""},
        {"GeneralizedTime fraction", OID_TIME, "Gen", "\"20241231235959.500Z\"", codec::ber,
         "18 11 32 30 32 34 31 32 33 31 32 33 35 39 35 39 2E 35 5A", DECODE_ONLY, 0, 0, nullptr,
         "\"20241231235959.500Z\""},
        {"GeneralizedTime fraction with a trailing zero", OID_TIME, "Gen", "\"20241231235959.500Z\"",
         codec::ber, "18 12 32 30 32 34 31 32 33 31 32 33 35 39 35 39 2E 35 30 5A", DECODE_ONLY, 0, 0,
         nullptr, "\"20241231235959.500Z\""},
        {"fraction of an hour, local time", OID_TIME, "Gen", "\"20241231123000.000\"", codec::ber,
         "18 0C 32 30 32 34 31 32 33 31 31 32 2E 35", DECODE_ONLY, 0, 0, nullptr, "\"20241231123000.000\""},
    };
    int unencoded = run_codec_rows(rows, OID_TIME_OPTIONS);
    const decode_case cases[] = {
        // A month of 13 is kept when checks are off; value notation cannot give it.
        {"month 13 unchecked", "Utc", text_encoding(23, "991331235959Z"), "\"991331235959Z\"", VYR_BER,
         CONSTRAIN},
        {"UTCTime without seconds under DER", "Utc", text_encoding(23, "9912312359Z"), "error 12: 0013S",
         VYR_DER},
        {"UTCTime without a zone", "Utc", text_encoding(23, "9912312359"), "error 5: 0037E"},
        {"month 13", "Utc", text_encoding(23, "991331235959Z"), "error 12: Month = 13"},
        {"trailing zero under DER", "Gen", text_encoding(24, "20241231235959.50Z"), "error 12: 0013S",
         VYR_DER},
        {"comma under CER", "Gen", text_encoding(24, "20241231235959,5Z"), "error 12: 0013S", VYR_CER},
        {"local time under DER", "Gen", text_encoding(24, "2024123112.5"), "error 12: 0013S", VYR_DER},
        {"character after Z", "Gen", text_encoding(24, "20241231235959Zx"), "error 5: 0037E"},
        {"hour 24", "Gen", text_encoding(24, "20241231240000Z"), "error 12: Hour = 24"},
    };
    for (const decode_case& c : cases)
        check(*values, c);
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows decoded but not encoded: no BER encoder is built";
}

// X.690 8.23.5 and 8.21.5.4: under BER a useful time text may also arrive in the constructed
// form, as OCTET STRING segments; and a text may be of any length. The value is the same in
// every form, and a text that ends early or carries characters after its end gets the same
// message whether it is short (up to 63 characters) or long.
TEST_F(BerOidTime, TimeTextsInEveryFormAndLength) {
    const std::string fraction_63 = "20241231235959." + std::string("5") + std::string(46, '0') + "Z";
    const std::string fraction_64 = "20241231235959." + std::string("5") + std::string(47, '0') + "Z";
    const std::string tail_63 = "991231235959Z" + std::string(50, '0');
    const std::string tail_64 = "991231235959Z" + std::string(51, '0');
    const decode_case cases[] = {
        {"constructed UTCTime, indefinite length", "Utc",
         {0x37, 0x80, 0x04, 0x06, '9', '9', '1', '2', '3', '1', 0x04, 0x07, '2', '3', '5', '9', '5', '9', 'Z',
          0x00, 0x00},
         "\"991231235959Z\""},
        {"constructed UTCTime, definite length", "Utc",
         {0x37, 0x11, 0x04, 0x06, '9', '9', '1', '2', '3', '1', 0x04, 0x07, '2', '3', '5', '9', '5', '9', 'Z'},
         "\"991231235959Z\""},
        {"constructed GeneralizedTime", "Gen",
         {0x38, 0x80, 0x04, 0x08, '2', '0', '2', '4', '1', '2', '3', '1', 0x04, 0x09, '2', '3', '5', '9', '5',
          '9', '.', '5', 'Z', 0x00, 0x00},
         "\"20241231235959.500Z\""},
        {"fraction text of 63 characters", "Gen", text_encoding(24, fraction_63), "\"20241231235959.500Z\""},
        {"fraction text of 64 characters", "Gen", text_encoding(24, fraction_64), "\"20241231235959.500Z\""},
        {"text of 63 characters with a tail", "Utc", text_encoding(23, tail_63), "error 5: 0037E"},
        {"text of 64 characters with a tail", "Utc", text_encoding(23, tail_64), "error 5: 0037E"},
        {"input ends inside a short text", "Utc", {0x17, 0x0D, '9', '9', '1', '2', '3', '1'}, "error 4: 0081S"},
        {"input ends inside a segment", "Utc", {0x37, 0x80, 0x04, 0x06, '9', '9', '1'}, "error 4: 0081S"},
    };
    for (const decode_case& c : cases)
        check(*values, c);
}

// X.690 8.26: DATE, TIME-OF-DAY, DATE-TIME and DURATION travel in their basic forms and are
// kept as ISO 8601 text.
TEST_F(BerOidTime, TimeTypesGetTheirSeparatorsBack) {
    const codec_row rows[] = {
        {"DATE", OID_TIME, "Day", "\"2024-12-31\"", codec::ber, "1F 1F 08 32 30 32 34 31 32 33 31", BOTH_WAYS,
         0, 0, nullptr, "\"2024-12-31\""},
        {"DATE-TIME", OID_TIME, "Moment", "\"2024-12-31T23:59:59\"", codec::ber,
         "1F 21 0E 32 30 32 34 31 32 33 31 32 33 35 39 35 39", BOTH_WAYS, 0, 0, nullptr,
         "\"2024-12-31T23:59:59\""},
        {"TIME-OF-DAY", OID_TIME, "Clock", "\"23:59:58\"", codec::ber, "1F 20 06 32 33 35 39 35 38",
         BOTH_WAYS, 0, 0, nullptr, "\"23:59:58\""},
        {"DURATION", OID_TIME, "Span", "\"P1Y2M\"", codec::ber, "1F 22 04 31 59 32 4D", BOTH_WAYS, 0, 0,
         nullptr, "\"P1Y2M\""},
    };
    int unencoded = run_codec_rows(rows, OID_TIME_OPTIONS);
    const decode_case cases[] = {
        {"DATE of 7 characters", "Day", text_encoding(31, "2024123"), "error 12: 0012S"},
        {"TIME-OF-DAY of 5 digits", "Clock", text_encoding(32, "23595"), "error 12: 0012S"},
        {"constructed DATE", "Day", {0x3F, 0x1F, 0x80, 0x04, 0x02, '2', '0', 0x00, 0x00}, "error 5: 0053S"},
    };
    for (const decode_case& c : cases)
        check(*values, c);
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows decoded but not encoded: no BER encoder is built";
}

// X.690 11.7 and 11.8: the canonical rules refuse what BER accepts; TIME texts keep full stops as
// decimal signs, no minutes in whole-hour differences and no zero leading duration components.
TEST_F(BerOidTime, GeneralizedTimeUnderEachRule) {
    // X.690 11.7: 18 0F "19851106210627.3Z" is the DER encoding of that time.
    const std::vector<uint8_t> canonical = {0x18, 0x11, '1', '9', '8', '5', '1', '1', '0', '6', '2',
                                            '1', '0', '6', '2', '7', '.', '3', 'Z'};
    // The canonical text comes out of the encoder under every rule set (BER keeps nonzero
    // seconds and drops trailing zeros of the fraction, X.690 11.7.2 and 11.7.3).
    const codec_row rows[] = {
        {"canonical under BER", OID_TIME, "Gen", "\"19851106210627.300Z\"", codec::ber,
         "18 11 31 39 38 35 31 31 30 36 32 31 30 36 32 37 2E 33 5A", BOTH_WAYS, 0, 0, nullptr,
         "\"19851106210627.300Z\""},
        {"canonical under DER", OID_TIME, "Gen", "\"19851106210627.300Z\"", codec::der,
         "18 11 31 39 38 35 31 31 30 36 32 31 30 36 32 37 2E 33 5A", BOTH_WAYS, 0, 0, nullptr,
         "\"19851106210627.300Z\""},
        {"canonical under CER", OID_TIME, "Gen", "\"19851106210627.300Z\"", codec::cer,
         "18 11 31 39 38 35 31 31 30 36 32 31 30 36 32 37 2E 33 5A", BOTH_WAYS, 0, 0, nullptr,
         "\"19851106210627.300Z\""},
        {"trailing zero under BER", OID_TIME, "Gen", "\"19851106210627.300Z\"", codec::ber,
         "18 12 31 39 38 35 31 31 30 36 32 31 30 36 32 37 2E 33 30 5A", DECODE_ONLY, 0, 0, nullptr,
         "\"19851106210627.300Z\""},
        {"no seconds under BER", OID_TIME, "Gen", "\"198511062106Z\"", codec::ber,
         "18 0D 31 39 38 35 31 31 30 36 32 31 30 36 5A", BOTH_WAYS, 0, 0, nullptr, "\"198511062106Z\""},
        {"zero seconds under BER", OID_TIME, "Gen", "\"19851106210600Z\"", codec::ber,
         "18 0F 31 39 38 35 31 31 30 36 32 31 30 36 30 30 5A", BOTH_WAYS, 0, 0, nullptr,
         "\"19851106210600.000Z\""},
        {"UTCTime under DER", OID_TIME, "Utc", "\"851106210627Z\"", codec::der,
         "17 0D 38 35 31 31 30 36 32 31 30 36 32 37 5A", BOTH_WAYS, 0, 0, nullptr, "\"851106210627Z\""},
    };
    int unencoded = run_codec_rows(rows, OID_TIME_OPTIONS);
    EXPECT_EQ(canonical, codec_hex_octets(rows[1].hex));
    const decode_case cases[] = {
        {"trailing zero under DER", "Gen", text_encoding(24, "19851106210627.30Z"), "error 12: 0013S",
         VYR_DER},
        {"no seconds under DER", "Gen", text_encoding(24, "198511062106Z"), "error 12: 0013S", VYR_DER},
        {"no seconds under CER", "Gen", text_encoding(24, "198511062106Z"), "error 12: 0013S", VYR_CER},
        {"bare decimal point under DER", "Gen", text_encoding(24, "19851106210627.Z"), "error 5: 0037E",
         VYR_DER},
        {"UTCTime offset under DER", "Utc", text_encoding(23, "851106210627+0100"), "error 12: 0013S",
         VYR_DER},
    };
    for (const decode_case& c : cases)
        check(*values, c);
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows decoded but not encoded: no BER encoder is built";
}

TEST_F(BerOidTime, TimeTextsUnderEachRule) {
    const codec_row rows[] = {
        {"comma under BER", OID_TIME, "Stamp", "\"2020-01-01T10:00:00,5\"", codec::ber,
         "0E 15 32 30 32 30 2D 30 31 2D 30 31 54 31 30 3A 30 30 3A 30 30 2C 35", BOTH_WAYS, 0, 0, nullptr,
         "\"2020-01-01T10:00:00,5\""},
        {"full stop under DER", OID_TIME, "Stamp", "\"2020-01-01T10:00:00.5\"", codec::der,
         "0E 15 32 30 32 30 2D 30 31 2D 30 31 54 31 30 3A 30 30 3A 30 30 2E 35", BOTH_WAYS, 0, 0, nullptr,
         "\"2020-01-01T10:00:00.5\""},
        {"hour difference under CER", OID_TIME, "Stamp", "\"2020-01-01T10:00+05\"", codec::cer,
         "0E 13 32 30 32 30 2D 30 31 2D 30 31 54 31 30 3A 30 30 2B 30 35", BOTH_WAYS, 0, 0, nullptr,
         "\"2020-01-01T10:00+05\""},
        {"zero hours under BER", OID_TIME, "Stamp", "\"PT0H30M\"", codec::ber, "0E 07 50 54 30 48 33 30 4D",
         BOTH_WAYS, 0, 0, nullptr, "\"PT0H30M\""},
    };
    int unencoded = run_codec_rows(rows, OID_TIME_OPTIONS);
    const decode_case cases[] = {
        // BER takes any text; value notation takes time values only.
        {"no time value under BER", "Stamp", text_encoding(14, "soon"), "\"soon\""},
        {"comma under DER", "Stamp", text_encoding(14, "2020-01-01T10:00:00,5"),
         "error 5: 0330E: Invalid canonical form of time value: 'full stops should be used as decimal signs'",
         VYR_DER},
        {"whole-hour difference under CER", "Stamp", text_encoding(14, "2020-01-01T10:00+05:00"),
         "error 5: 0330E", VYR_CER},
        {"repeated difference under DER", "Stamp",
         text_encoding(14, "2020-01-01T10:00+01/2020-01-01T12:00+01"), "error 5: 0330E", VYR_DER},
        {"zero hours under DER", "Stamp", text_encoding(14, "PT0H30M"), "error 5: 0330E", VYR_DER},
        {"no time value under DER", "Stamp", text_encoding(14, "soon"), "error 12: 0012S", VYR_DER},
    };
    for (const decode_case& c : cases)
        check(*values, c);
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows decoded but not encoded: no BER encoder is built";
}

} // namespace
