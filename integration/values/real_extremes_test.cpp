// The REAL values at the ends of the binary range under every rule: the largest finite double
// and float are numbers that each rule writes and reads back as themselves, apart from
// PLUS-INFINITY and MINUS-INFINITY; the special values of a type constrained to IEEE 754
// binary64 or binary32 take their IEEE 754 octets in OER (X.696 12.2, 12.3) and X.697's
// strings in JSON. Each table runs from one buffer and again from input in blocks of one octet.
#include <gtest/gtest.h>

#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/codecs/xer/xer_encoder.h"

namespace {

const char* const MODULE = "Extremes DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                           "Real ::= REAL --<DOUBLE>--\n"
                           "Ieee ::= REAL (WITH COMPONENTS { mantissa (-9007199254740991..9007199254740991),\n"
                           "    base (2), exponent (-1074..971) }) --<DOUBLE>--\n"
                           "Single ::= REAL (WITH COMPONENTS { mantissa (-16777215..16777215),\n"
                           "    base (2), exponent (-149..104) }) --<FLOAT>--\n"
                           "END\n";
const std::string OPTIONS = "-ber -der -per -uper -oer -coer -json -xer -cxer -exer -debug -zemulatecompiler";
constexpr codec_expect DERR = codec_expect::decode_error;
constexpr int32_t REAL_TOO_LARGE = 128;

// The largest double, (2^53 - 1) x 2^971, and the largest float, (2^24 - 1) x 2^104.
const char* const DBL_MAX_NOTATION = "{ mantissa 9007199254740991, base 2, exponent 971 }";
const char* const DBL_LOWEST_NOTATION = "{ mantissa -9007199254740991, base 2, exponent 971 }";
const char* const FLT_MAX_NOTATION = "{ mantissa 16777215, base 2, exponent 104 }";

void run_both(const std::vector<codec_row>& rows) {
    oer_codec_register();
    per_codec_register();
    xer_codec_register();
    exer_codec_register();
    EXPECT_EQ(run_codec_rows(rows, OPTIONS), 0);
    codec_rows_one_octet_blocks blocks;
    EXPECT_EQ(run_codec_rows(rows, OPTIONS), 0);
}

// X.696: a REAL constrained to binary64 or binary32 is the IEEE 754 value, eight or four octets
// without a length, sign first; the special values are IEEE 754's own.
TEST(RealExtremes, IeeeFormsInOer) {
    std::vector<codec_row> rows;
    const struct {
        const char* label;
        const char* pdu;
        const char* value;
        const char* hex;
    } cases[] = {
        {"largest double", "Ieee", DBL_MAX_NOTATION, "7F EF FF FF FF FF FF FF"},
        {"largest double as decimal text", "Ieee", "1.7976931348623157E308", "7F EF FF FF FF FF FF FF"},
        {"lowest double", "Ieee", DBL_LOWEST_NOTATION, "FF EF FF FF FF FF FF FF"},
        {"PLUS-INFINITY", "Ieee", "PLUS-INFINITY", "7F F0 00 00 00 00 00 00"},
        {"MINUS-INFINITY", "Ieee", "MINUS-INFINITY", "FF F0 00 00 00 00 00 00"},
        {"NOT-A-NUMBER", "Ieee", "NOT-A-NUMBER", "7F F8 00 00 00 00 00 00"},
        {"minus zero", "Ieee", "-0", "80 00 00 00 00 00 00 00"},
        {"smallest subnormal", "Ieee", "{ mantissa 1, base 2, exponent -1074 }", "00 00 00 00 00 00 00 01"},
        {"largest float", "Single", FLT_MAX_NOTATION, "7F 7F FF FF"},
        {"PLUS-INFINITY, binary32", "Single", "PLUS-INFINITY", "7F 80 00 00"},
        {"MINUS-INFINITY, binary32", "Single", "MINUS-INFINITY", "FF 80 00 00"},
        {"NOT-A-NUMBER, binary32", "Single", "NOT-A-NUMBER", "7F C0 00 00"},
        {"minus zero, binary32", "Single", "-0", "80 00 00 00"},
    };
    for (const auto& c : cases)
        for (codec rules : {codec::oer, codec::coer})
            rows.push_back({c.label, MODULE, c.pdu, c.value, rules, c.hex});
    // Any NaN of the input is NOT-A-NUMBER.
    rows.push_back({"a NaN with its sign set", MODULE, "Ieee", "NOT-A-NUMBER", codec::oer, "FF F8 00 00 00 00 00 01",
                    codec_expect::decode_only});
    run_both(rows);
}

// X.697: beside bare numbers (the binary64 type) the special values are the strings "INF",
// "-INF", "NaN" and "-0"; a REAL without that constraint writes its object forms. The largest
// double is written and read as the number it is.
TEST(RealExtremes, JsonNumbersAndSpecialValues) {
    const std::vector<codec_row> rows = {
        {"largest double", MODULE, "Ieee", DBL_MAX_NOTATION, codec::json_compact, "1.7976931348623157E308"},
        {"lowest double", MODULE, "Ieee", DBL_LOWEST_NOTATION, codec::json_compact, "-1.7976931348623157E308"},
        {"PLUS-INFINITY", MODULE, "Ieee", "PLUS-INFINITY", codec::json_compact, "\"INF\""},
        {"MINUS-INFINITY", MODULE, "Ieee", "MINUS-INFINITY", codec::json_compact, "\"-INF\""},
        {"NOT-A-NUMBER", MODULE, "Ieee", "NOT-A-NUMBER", codec::json_compact, "\"NaN\""},
        {"minus zero", MODULE, "Ieee", "-0", codec::json_compact, "\"-0\""},
        {"largest float", MODULE, "Single", FLT_MAX_NOTATION, codec::json_compact, "3.4028235E38"},
        {"PLUS-INFINITY, binary32", MODULE, "Single", "PLUS-INFINITY", codec::json_compact, "\"INF\""},
        {"largest double, object form", MODULE, "Real", DBL_MAX_NOTATION, codec::json_compact,
         "{\"base\":2,\"value\":1.7976931348623157E308}"},
        {"PLUS-INFINITY, object form", MODULE, "Real", "PLUS-INFINITY", codec::json_compact,
         "{\"specialValue\":\"INF\"}"},
        // A number beyond the largest double is no REAL of this run-time's: refused, never
        // read as an infinity.
        {"beyond the largest double", MODULE, "Ieee", "0", codec::json_compact, "1.7976931348623159E308", DERR,
         REAL_TOO_LARGE},
        {"beyond the largest float", MODULE, "Single", "0", codec::json_compact, "3.4028236E38", DERR,
         REAL_TOO_LARGE},
    };
    run_both(rows);
}

// X.690 8.5.7 and X.691: the largest double in the binary form, base 2, odd mantissa
// 1F FF FF FF FF FF FF, exponent 971 in two octets (03 CB); the infinities are the special
// octets 40 and 41. XER writes the number and the empty elements.
TEST(RealExtremes, BinaryFormAndXmlText) {
    const std::vector<codec_row> rows = {
        {"largest double", MODULE, "Real", DBL_MAX_NOTATION, codec::der, "09 0A 81 03 CB 1F FF FF FF FF FF FF"},
        {"lowest double", MODULE, "Real", DBL_LOWEST_NOTATION, codec::ber, "09 0A C1 03 CB 1F FF FF FF FF FF FF"},
        {"PLUS-INFINITY", MODULE, "Real", "PLUS-INFINITY", codec::der, "09 01 40"},
        {"MINUS-INFINITY", MODULE, "Real", "MINUS-INFINITY", codec::ber, "09 01 41"},
        {"largest double", MODULE, "Real", DBL_MAX_NOTATION, codec::per_unaligned, "0A 81 03 CB 1F FF FF FF FF FF FF"},
        {"largest double", MODULE, "Real", DBL_MAX_NOTATION, codec::oer, "0A 81 03 CB 1F FF FF FF FF FF FF"},
        {"twice the largest double", MODULE, "Real", "0", codec::ber, "09 0A 81 03 CC 1F FF FF FF FF FF FF", DERR,
         REAL_TOO_LARGE},
        {"largest double", MODULE, "Real", DBL_MAX_NOTATION, codec::xer, "<Real>1.7976931348623157E308</Real>"},
        {"PLUS-INFINITY", MODULE, "Real", "PLUS-INFINITY", codec::xer, "<Real><PLUS-INFINITY/></Real>"},
    };
    run_both(rows);
}

} // namespace
