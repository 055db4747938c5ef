// The canonical forms of time values under DER and CER over a compiled module: GeneralizedTime
// and UTCTime as X.690 11.7 and 11.8 restrict them, and TIME texts (X.690 8.26 with the
// canonical rules' full stops, whole-hour differences and zero duration components), each
// accepted under BER and refused under DER and CER with the decoder's message.
#include <gtest/gtest.h>

#include "runtime/ber/compiled_tests/ber_value_fixture.h"

namespace {

// The octets of a primitive encoding with universal tag `tag` (below 31) and a text.
std::vector<uint8_t> text_encoding(uint8_t tag, const std::string& text) {
    std::vector<uint8_t> octets;
    octets.reserve(text.size() + 2);
    octets.push_back(tag);
    octets.push_back(uint8_t(text.size()));
    for (char ch : text)
        octets.push_back(uint8_t(ch));
    return octets;
}

class BerTimeCanonical : public ber_module_suite<BerTimeCanonical> {
public:
    static ber_values* make() { return new ber_values("ber_time_canonical.asn"); }
};

TEST_F(BerTimeCanonical, GeneralizedTimeUnderEachRule) {
    // X.690 11.7: 18 0F "19851106210627.3Z" is the DER encoding of that time.
    const std::vector<uint8_t> canonical = {0x18, 0x11, '1', '9', '8', '5', '1', '1', '0', '6', '2',
                                            '1', '0', '6', '2', '7', '.', '3', 'Z'};
    const decode_case cases[] = {
        {"canonical under BER", "Gen", canonical, "\"19851106210627.300Z\""},
        {"canonical under DER", "Gen", canonical, "\"19851106210627.300Z\"", VYR_DER},
        {"canonical under CER", "Gen", canonical, "\"19851106210627.300Z\"", VYR_CER},
        {"trailing zero under BER", "Gen", text_encoding(0x18, "19851106210627.30Z"), "\"19851106210627.300Z\""},
        {"trailing zero under DER", "Gen", text_encoding(0x18, "19851106210627.30Z"), "error 12: 0013S", VYR_DER},
        {"no seconds under BER", "Gen", text_encoding(0x18, "198511062106Z"), "\"19851106210600.000Z\""},
        {"no seconds under DER", "Gen", text_encoding(0x18, "198511062106Z"), "error 12: 0013S", VYR_DER},
        {"no seconds under CER", "Gen", text_encoding(0x18, "198511062106Z"), "error 12: 0013S", VYR_CER},
        {"bare decimal point under DER", "Gen", text_encoding(0x18, "19851106210627.Z"), "error 5: 0037E",
         VYR_DER},
        {"UTCTime under DER", "Utc", text_encoding(0x17, "851106210627Z"), "\"851106210627Z\"", VYR_DER},
        {"UTCTime offset under DER", "Utc", text_encoding(0x17, "851106210627+0100"), "error 12: 0013S",
         VYR_DER},
    };
    for (const decode_case& c : cases)
        check(*values, c);
}

TEST_F(BerTimeCanonical, TimeTextsUnderEachRule) {
    const decode_case cases[] = {
        {"comma under BER", "Stamp", text_encoding(0x0E, "2020-01-01T10:00:00,5"), "\"2020-01-01T10:00:00,5\""},
        {"comma under DER", "Stamp", text_encoding(0x0E, "2020-01-01T10:00:00,5"),
         "error 5: 0330E: Invalid canonical form of time value: 'full stops should be used as decimal signs'",
         VYR_DER},
        {"full stop under DER", "Stamp", text_encoding(0x0E, "2020-01-01T10:00:00.5"),
         "\"2020-01-01T10:00:00.5\"", VYR_DER},
        {"whole-hour difference under CER", "Stamp", text_encoding(0x0E, "2020-01-01T10:00+05:00"),
         "error 5: 0330E", VYR_CER},
        {"hour difference under CER", "Stamp", text_encoding(0x0E, "2020-01-01T10:00+05"),
         "\"2020-01-01T10:00+05\"", VYR_CER},
        {"repeated difference under DER", "Stamp", text_encoding(0x0E, "2020-01-01T10:00+01/2020-01-01T12:00+01"),
         "error 5: 0330E", VYR_DER},
        {"zero hours under DER", "Stamp", text_encoding(0x0E, "PT0H30M"), "error 5: 0330E", VYR_DER},
        {"zero hours under BER", "Stamp", text_encoding(0x0E, "PT0H30M"), "\"PT0H30M\""},
        {"no time value under DER", "Stamp", text_encoding(0x0E, "soon"), "error 12: 0012S", VYR_DER},
        {"no time value under BER", "Stamp", text_encoding(0x0E, "soon"), "\"soon\""},
    };
    for (const decode_case& c : cases)
        check(*values, c);
}

} // namespace
