// The codec row runner itself (integration/common/codec_rows.h): a row whose decoded value,
// print or octet count disagrees with the row is reported, a row that agrees is not, and a
// module that does not compile or a type that is no PDU is named in the failure.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "integration/common/codec_rows.h"

namespace {

constexpr const char* SIMPLE = "values/ber_simple.asn";
constexpr codec_expect DECODE_ONLY = codec_expect::decode_only;

const codec_row AGREEING[] = {
    {"five", SIMPLE, "Int", "5", codec::ber, "02 01 05", DECODE_ONLY, 0, 0, nullptr, "5"},
    {"header and comment", SIMPLE, "Int", "v Int ::= -- five\n 5", codec::der, "02 01 05", DECODE_ONLY},
    {"enumerator", SIMPLE, "Color", "green", codec::ber, "0A 01 01", DECODE_ONLY, 0, 0, nullptr, "green"},
};
const codec_row WRONG_VALUE[] = {{"six", SIMPLE, "Int", "6", codec::ber, "02 01 05", DECODE_ONLY}};
const codec_row WRONG_PRINT[] = {
    {"print", SIMPLE, "Color", "green", codec::ber, "0A 01 01", DECODE_ONLY, 0, 0, nullptr, "blue"}};
// The octets hold a second TLV that the decode leaves unread.
const codec_row TRAILING[] = {{"trailing", SIMPLE, "Int", "5", codec::ber, "02 01 05 02 01 06", DECODE_ONLY}};
const codec_row BAD_OCTETS[] = {{"cut", SIMPLE, "Int", "5", codec::ber, "02 02 05", DECODE_ONLY}};
const codec_row BAD_NOTATION[] = {{"notation", SIMPLE, "Int", "five!", codec::ber, "02 01 05", DECODE_ONLY}};
const codec_row NO_PDU[] = {{"no pdu", SIMPLE, "Missing", "5", codec::ber, "02 01 05", DECODE_ONLY}};
const codec_row NO_MODULE[] = {
    {"no module", "M DEFINITIONS ::= BEGIN T ::= INTEGER (", "T", "5", codec::ber, "02 01 05", DECODE_ONLY}};

TEST(CodecRows, AgreeingRowsPass) {
    EXPECT_EQ(run_codec_rows(AGREEING), 0);
}

TEST(CodecRows, DisagreementsAreReported) {
    EXPECT_NONFATAL_FAILURE(run_codec_rows(WRONG_VALUE), "decoded 5, expected 6");
    EXPECT_NONFATAL_FAILURE(run_codec_rows(WRONG_PRINT), "printed value");
    EXPECT_NONFATAL_FAILURE(run_codec_rows(TRAILING), "octets consumed");
    EXPECT_NONFATAL_FAILURE(run_codec_rows(BAD_OCTETS), "decoding 02 02 05 failed");
    EXPECT_NONFATAL_FAILURE(run_codec_rows(BAD_NOTATION), "value notation was not read");
    EXPECT_NONFATAL_FAILURE(run_codec_rows(NO_PDU), "no PDU of that name");
    EXPECT_NONFATAL_FAILURE(run_codec_rows(NO_MODULE), "did not compile");
}

TEST(CodecRows, HexTextBothWays) {
    EXPECT_EQ(codec_hex_octets("30 03\n02 01 ff"),
              (std::vector<unsigned char>{0x30, 0x03, 0x02, 0x01, 0xFF}));
    EXPECT_EQ(codec_hex_text(codec_hex_octets("0a0B")), "0A 0B");
    EXPECT_EQ(codec_hex_text(std::vector<unsigned char>{}), "");
    EXPECT_EQ(codec_folded_print("value T ::= {\n  a 1,\n  b \"x  y\"\n}\n"), "{ a 1, b \"x  y\" }");
}

} // namespace
