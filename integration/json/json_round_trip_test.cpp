// Value round trips under JSON over the value table of the BER and PER round trips: each value,
// read from value notation, is encoded compact and indented, the encoder's own text is
// decoded (from one buffer and from input in blocks of one octet), and the decoded value must
// compare equal with the one read and print as value notation that reads back equal.
#include <gtest/gtest.h>

#include <string>

#include "integration/common/codec_rows.h"
#include "integration/common/round_trip_values.h"

namespace {

// The compile options of the BER and PER round trips, for the JSON rules.
std::string options_for(const char* module) {
    std::string name = module;
    std::string options = "-ber -json -debug";
    if (name == "values/forms.asn") return options;
    if (name == "values/ber_structures.asn") return options + " -zemulatecompiler -norelaySafe";
    return options + " -zemulatecompiler";
}

void run_all() {
    for (const round_trip_value& v : VALUES) {
        std::string label = std::string(v.type) + " " + v.value;
        for (codec rules : {codec::json, codec::json_compact})
            run_codec_row({label.c_str(), v.module, v.type, v.value, rules, "", codec_expect::any_octets},
                          options_for(v.module));
    }
}

TEST(JsonRoundTrips, EveryValueComesBackEqualCompactAndIndented) { run_all(); }

TEST(JsonRoundTrips, EveryValueComesBackEqualFromInputInBlocksOfOneOctet) {
    codec_rows_one_octet_blocks blocks;
    run_all();
}

} // namespace
