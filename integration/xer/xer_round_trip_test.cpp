// Value round trips under XER and CXER over the value table of the BER round trips: each value,
// read from value notation, is encoded, the encoder's own text is decoded (also from input in
// blocks of one octet), and the decoded value must compare equal with the one read and print
// as value notation that reads back equal.
#include <gtest/gtest.h>

#include <string>

#include "integration/common/codec_rows.h"
#include "integration/common/round_trip_values.h"
#include "runtime/codecs/xer/xer_encoder.h"

namespace {

// The same compile options as the BER round trips, for the XML rules.
std::string options_for(const char* module) {
    std::string name = module;
    std::string options = "-xer -cxer -debug";
    if (name == "values/forms.asn") return options;
    if (name == "values/ber_structures.asn") return options + " -zemulatecompiler -norelaySafe";
    return options + " -zemulatecompiler";
}

void run_all() {
    for (const round_trip_value& v : VALUES) {
        std::string label = std::string(v.type) + " " + v.value;
        for (codec rules : {codec::xer, codec::cxer})
            run_codec_row({label.c_str(), v.module, v.type, v.value, rules, "", codec_expect::any_octets},
                          options_for(v.module));
    }
}

TEST(XerRoundTrips, EveryValueComesBackEqualUnderXerAndCxer) {
    xer_codec_register();
    run_all();
}

TEST(XerRoundTrips, EveryValueComesBackEqualFromOneOctetBlocks) {
    xer_codec_register();
    codec_rows_one_octet_blocks blocks;
    run_all();
}

} // namespace
