// INTEGER types whose range needs more than 32 bits: the compiled field is 8 octets wide, so
// the bounds and values at the ends of the range survive an encode and a decode.
#include <gtest/gtest.h>

#include "integration/common/codec_rows.h"

namespace {

constexpr const char* WIDE_MODULE = R"(Wide DEFINITIONS ::= BEGIN
Unsigned64 ::= INTEGER (0..18446744073709551615)
Signed64 ::= INTEGER (-9223372036854775808..9223372036854775807)
Past32 ::= INTEGER (0..4294967296)
Fits32 ::= INTEGER (-2147483648..2147483647)
END)";

TEST(BerWideIntegers, RangesBeyond32BitsGetEightOctetFields) {
    codec_rows_module& m = codec_module_for(WIDE_MODULE, codec_rows_default_options());
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    const struct {
        const char* name;
        uint32_t size;
    } cases[] = {{"Unsigned64", 8}, {"Signed64", 8}, {"Past32", 8}, {"Fits32", 4}};
    for (const auto& c : cases) {
        const ct_type_entry* t = m.compilation.type_named(c.name);
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_EQ(t->c_size, c.size) << c.name;
        EXPECT_EQ(t->aux_word, c.size) << c.name;
    }
}

// X.690 8.3: 2^64 - 1 needs a leading 0x00 (nine octets); -2^63 is 80 then seven 00 octets;
// 2^32 is 01 00 00 00 00.
const codec_row WIDE_ROWS[] = {
    {"unsigned max", WIDE_MODULE, "Unsigned64", "18446744073709551615", codec::der,
     "02 09 00 FF FF FF FF FF FF FF FF"},
    {"unsigned zero", WIDE_MODULE, "Unsigned64", "0", codec::ber, "02 01 00"},
    {"signed min", WIDE_MODULE, "Signed64", "-9223372036854775808", codec::der, "02 08 80 00 00 00 00 00 00 00"},
    {"signed max", WIDE_MODULE, "Signed64", "9223372036854775807", codec::ber, "02 08 7F FF FF FF FF FF FF FF"},
    {"2^32", WIDE_MODULE, "Past32", "4294967296", codec::cer, "02 05 01 00 00 00 00"},
};

TEST(BerWideIntegers, EndsOfTheRangeRoundTrip) {
    int unencoded = run_codec_rows(WIDE_ROWS, codec_rows_default_options());
    EXPECT_EQ(unencoded, 0);
}

} // namespace
