// Value round trips under basic and canonical OER over the value table of the BER and PER round
// trips: each value, read from value notation, is encoded, the encoder's own octets are
// decoded (from one buffer, and again from input in blocks of one octet), and the decoded
// value must compare equal with the one read and print as value notation that reads back
// equal.
#include <gtest/gtest.h>

#include <string>

#include "integration/common/codec_rows.h"
#include "integration/common/round_trip_values.h"
#include "runtime/codecs/oer/oer_codec.h"

namespace {

// The same compile options as the BER and PER round trips, for the OER rules.
std::string options_for(const char* module) {
    std::string name = module;
    std::string options = "-oer -coer -debug";
    if (name == "values/forms.asn") return options;
    if (name == "values/ber_structures.asn") return options + " -zemulatecompiler -norelaySafe";
    return options + " -zemulatecompiler";
}

// Whether a value's OER encoding is empty (a NULL PDU, X.696 clause 14). A file of no octets is
// the end of the input file to the memory manager (no PDU decoded), so these values are decoded
// from one buffer only.
bool empty_encoding(const round_trip_value& v) {
    return std::string(v.type) == "Nothing";
}

void run_round_trips(bool in_blocks) {
    for (const round_trip_value& v : VALUES) {
        if (in_blocks && empty_encoding(v)) continue;
        std::string label = std::string(v.type) + " " + v.value;
        for (codec rules : {codec::oer, codec::coer})
            run_codec_row({label.c_str(), v.module, v.type, v.value, rules, "", codec_expect::any_octets},
                          options_for(v.module));
    }
}

TEST(OerRoundTrips, EveryValueComesBackEqualUnderBasicAndCanonicalOer) {
    oer_codec_register();
    run_round_trips(false);
}

TEST(OerRoundTrips, EveryValueComesBackEqualFromInputInBlocksOfOneOctet) {
    oer_codec_register();
    codec_rows_one_octet_blocks blocks;
    run_round_trips(true);
}

} // namespace
