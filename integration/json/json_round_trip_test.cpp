// Value round trips under JSON over the value table of the BER and PER round trips: each value,
// read from value notation, is encoded compact and indented, the encoder's own text is
// decoded (from one buffer and from input in blocks of one octet), and the decoded value must
// compare equal with the one read and print as value notation that reads back equal.
#include <gtest/gtest.h>

#include <string>

#include "integration/common/codec_rows.h"
#include "integration/common/round_trip_values.h"
#include "integration/json/json_round_trip_options.h"

namespace {

void run_all() {
    for (const round_trip_value& v : VALUES) {
        std::string label = std::string(v.type) + " " + v.value;
        for (codec rules : {codec::json, codec::json_compact})
            run_codec_row({label.c_str(), v.module, v.type, v.value, rules, "", codec_expect::any_octets},
                          json_round_trip_options(v.module));
    }
}

TEST(JsonRoundTrips, EveryValueComesBackEqualCompactAndIndented) { run_all(); }

TEST(JsonRoundTrips, EveryValueComesBackEqualFromInputInBlocksOfOneOctet) {
    codec_rows_one_octet_blocks blocks;
    run_all();
}

} // namespace
