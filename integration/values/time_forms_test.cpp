// A UTCTime or GeneralizedTime decoded and encoded again keeps the elements it came with: BER
// and basic OER write a time back with its zero seconds when it had them and without when it
// had none (X.690 8.25, 8.26 leave both to the sender), while DER, CER and canonical OER always
// write the seconds (X.690 11.7.2, 11.8.2; X.696 applies them). The captured message of the
// samples decodes and encodes again to its own octets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/oer/oer_codec.h"

namespace {

const char* const MODULE = "Times DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                           "Gen ::= GeneralizedTime\n"
                           "Utc ::= UTCTime\n"
                           "END\n";
const std::string OPTIONS = "-ber -der -cer -oer -coer -debug";

// The octets of `hex`, decoded as `pdu` under `from` and encoded again under `to`, as
// hexadecimal (or the failure).
std::string reencoded(codec_rows_module& m, const char* pdu, const char* hex, codec from, codec to) {
    VyrGlobal* world = &m.world;
    std::vector<unsigned char> input = codec_hex_octets(hex);
    VyrBuf in{int32_t(input.size()), input.data()};
    int32_t number = m.pdu_of(pdu);
    void* value = nullptr;
    vyrSetEncodingRules(world, codec_rules_id(from));
    vyrSetDecodingFlags(world, 0);
    if (vyrDecode(world, &number, &in, &value) != 0) return std::string("decode failed: ") + vyrGetErrorMsg(world);
    vyrSetEncodingRules(world, codec_rules_id(to));
    vyrSetEncodingFlags(world, codec_length_flags(to));
    VyrBuf out{0, nullptr};
    int32_t rc = vyrEncode(world, number, value, &out);
    std::string result = rc != 0 ? std::string("encode failed: ") + vyrGetErrorMsg(world)
                                 : codec_hex_text(std::vector<unsigned char>(out.value, out.value + out.length));
    if (rc == 0) vyrFreeBuf(world, out.value);
    VyrFreePDU(world, number, value);
    return result;
}

TEST(TimeForms, DecodedTimesKeepTheirSecondsWhereTheRulesAllow) {
    oer_codec_register();
    codec_rows_module& m = codec_module_for(MODULE, OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    ASSERT_EQ(m.compilation.type_named("Gen")->kind, uint32_t(K_GENERALIZED_TIME)) << "held as a time record";
    // "20261217120000Z", "202612171200Z", "2026121712Z", "261217120000Z", "2612171200Z".
    const char* const gen_seconds = "18 0F 32 30 32 36 31 32 31 37 31 32 30 30 30 30 5A";
    const char* const gen_minutes = "18 0D 32 30 32 36 31 32 31 37 31 32 30 30 5A";
    const char* const gen_hour = "18 0B 32 30 32 36 31 32 31 37 31 32 5A";
    const char* const utc_seconds = "17 0D 32 36 31 32 31 37 31 32 30 30 30 30 5A";
    const char* const utc_minutes = "17 0B 32 36 31 32 31 37 31 32 30 30 5A";
    const struct {
        const char* label;
        const char* pdu;
        const char* input;
        codec from;
        codec to;
        const char* expected;
    } cases[] = {
        {"zero seconds kept by BER", "Gen", gen_seconds, codec::ber, codec::ber, gen_seconds},
        {"no seconds kept by BER", "Gen", gen_minutes, codec::ber, codec::ber, gen_minutes},
        {"no minutes kept by BER", "Gen", gen_hour, codec::ber, codec::ber, gen_hour},
        {"DER writes the seconds", "Gen", gen_minutes, codec::ber, codec::der, gen_seconds},
        {"CER writes the seconds", "Gen", gen_hour, codec::ber, codec::cer, gen_seconds},
        {"UTCTime zero seconds kept by BER", "Utc", utc_seconds, codec::ber, codec::ber, utc_seconds},
        {"UTCTime without seconds kept by BER", "Utc", utc_minutes, codec::ber, codec::ber, utc_minutes},
        {"UTCTime under DER", "Utc", utc_minutes, codec::ber, codec::der, utc_seconds},
        // OER carries the same text behind a length octet.
        {"zero seconds kept by OER", "Gen", gen_seconds, codec::ber, codec::oer,
         "0F 32 30 32 36 31 32 31 37 31 32 30 30 30 30 5A"},
        {"no seconds kept by OER", "Gen", gen_minutes, codec::ber, codec::oer,
         "0D 32 30 32 36 31 32 31 37 31 32 30 30 5A"},
        {"canonical OER writes the seconds", "Gen", gen_minutes, codec::ber, codec::coer,
         "0F 32 30 32 36 31 32 31 37 31 32 30 30 30 30 5A"},
        {"OER to BER", "Gen", "0F 32 30 32 36 31 32 31 37 31 32 30 30 30 30 5A", codec::oer, codec::ber,
         gen_seconds},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reencoded(m, c.pdu, c.input, c.from, c.to), codec_hex_text(codec_hex_octets(c.expected)))
            << c.label;
}

// The sample message (its header holds the GeneralizedTime "20261217120000Z") goes through a
// BER decode and encode unchanged, octet for octet.
TEST(TimeForms, TheSampleMessageEncodesToItsOwnOctets) {
    std::string message = testdata_text("samples/sample-message.ber");
    ASSERT_NE(message.find("20261217120000Z"), std::string::npos);
    codec_rows_module& m = codec_module_for("samples/sample.asn", "-ber -der -debug");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    std::string hex = codec_hex_text(std::vector<unsigned char>(message.begin(), message.end()));
    EXPECT_EQ(reencoded(m, "Message", hex.c_str(), codec::ber, codec::ber), hex);
}

} // namespace
