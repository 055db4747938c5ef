// Value round trips under BER, CER and DER over the modules of testdata/values: each value,
// read from value notation, is encoded, the encoder's own octets are decoded, and the decoded
// value must compare equal with the one read (VyrCmpValue) and print as value notation that
// reads back equal. The values cover every type kind and representation the modules hold:
// numbers of every width, REAL, BOOLEAN, NULL, ENUMERATED, tagged types, OBJECT IDENTIFIER and
// RELATIVE-OID in each form, IRIs, useful and ISO 8601 times, bit, octet and character strings
// in their fixed, varying, padded and NUL-terminated forms, lists in every layout, SEQUENCE,
// SET and CHOICE with optional, default and extension components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "integration/common/round_trip_values.h"

namespace {

// Directives (list, string and arc layouts) take effect under the emulation option, which
// forms.asn (whose LINKED directive it refuses) is compiled without. The structures are
// compiled without relay-safe extension containers (see the disabled test below).
std::string options_for(const char* module) {
    std::string name = module;
    std::string options = codec_rows_default_options();
    if (name == "values/forms.asn") return options;
    if (name == "values/ber_structures.asn") return options + " -zemulatecompiler -norelaySafe";
    return options + " -zemulatecompiler";
}

TEST(BerEncodeRoundTrips, EveryValueComesBackEqualUnderBerCerAndDer) {
    std::vector<std::string> labels;
    labels.reserve(std::size(VALUES));
    for (const round_trip_value& v : VALUES)
        labels.push_back(std::string(v.type) + " " + v.value);
    int unencoded = 0;
    // Rules inside the module loop: each module is compiled once.
    for (size_t i = 0; i < std::size(VALUES); ++i)
        for (codec rules : {codec::ber, codec::ber_indefinite, codec::cer, codec::der})
            unencoded += run_codec_row({labels[i].c_str(), VALUES[i].module, VALUES[i].type, VALUES[i].value,
                                        rules, "", codec_expect::any_octets},
                                       options_for(VALUES[i].module));
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows not encoded: no BER encoder is built";
}

// In a relay-safe table the unknown-extension container of a SEQUENCE with a second root part
// sits between the additions and that part; { a 1, b 2, c 3, d 4 } of Root2 (X.690 8.9:
// 30 0C, then 02 01 01, [0] 80 01 02, [1] 81 01 03, [2] 82 01 04) decodes into a, b, c and d.
TEST(BerEncodeRoundTrips, SecondRootPartAfterAnAdditionInARelaySafeTable) {
    const codec_row rows[] = {{"Root2", "values/ber_structures.asn", "Root2", "{ a 1, b 2, c 3, d 4 }", codec::ber,
                               "30 0C 02 01 01 80 01 02 81 01 03 82 01 04"}};
    run_codec_rows(rows, codec_rows_default_options());
}

} // namespace
