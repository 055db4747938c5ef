// Value round trips under PER ALIGNED and UNALIGNED over the value table of the BER round
// trips: each value, read from value notation, is encoded, the encoder's own octets are
// decoded, and the decoded value must compare equal with the one read and print as value
// notation that reads back equal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "integration/common/round_trip_values.h"
#include "runtime/codecs/per/per_dispatch.h"

namespace {

// The same compile options as the BER round trips, for the PER rules.
std::string options_for(const char* module) {
    std::string name = module;
    std::string options = "-per -uper -debug";
    if (name == "values/forms.asn") return options;
    if (name == "values/ber_structures.asn") return options + " -zemulatecompiler -norelaySafe";
    return options + " -zemulatecompiler";
}

TEST(PerRoundTrips, EveryValueComesBackEqualUnderAlignedAndUnaligned) {
    per_codec_register();
    for (const round_trip_value& v : VALUES) {
        std::string label = std::string(v.type) + " " + v.value;
        for (codec rules : {codec::per_aligned, codec::per_unaligned})
            run_codec_row({label.c_str(), v.module, v.type, v.value, rules, "", codec_expect::any_octets},
                          options_for(v.module));
    }
}

} // namespace
