// BER and DER rows of the peer vectors (an independent implementation's encodings) compared as
// values: each row whose source this compiler compiles is decoded, the row's value notation is
// read through the value-notation loader for the same type, and the two values must compare
// equal with VyrCmpValue. Rows that cannot take part are listed in the output with the reason;
// the test skips, saying so, when the vectors are absent.
#include <map>
#include <memory>

#include "integration/ber/ber_decode_fixture.h"
#include "integration/ber/peer_vectors_reader.h"
#include "integration/common/peer_row_compiler.h"
#include "integration/common/peer_row_values.h"
#include "runtime/api/value_api.h"
#include "runtime/core/value_compare.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/whole_values.h"

namespace {

// Rows left out, each with its hex text and the reason: the row disagrees with the standard,
// or its value notation is beyond what the value-notation loader takes.
struct known_row {
    const char* hex;
    const char* reason;
};
const known_row disagreeing_rows[] = {
    {"090980cd08cccccccccccd",
     "encodes the binary REAL 2476979795053773 * 2^-51 but gives the decimal value 1.1E0; X.680 makes "
     "them different abstract values"},
    {"090a8103cb1fffffffffffff",
     "its value notation 1.7976931348623157e+308E0 carries two exponents, which X.680 realnumber does not allow"},
    {"09048103ff01", "its value notation is a decimal REAL of over 300 digits, beyond the loader's limit (71)"},
    {"090a8100e90292e32ac68559", "its value notation is a decimal REAL of 86 digits, beyond the loader's limit (71)"},
};

const char* disagreement(const std::string& hex) {
    for (const known_row& k : disagreeing_rows)
        if (k.hex && hex == k.hex)
            return k.reason;
    return nullptr;
}

TEST(BerPeerValues, DecodedValuesEqualTheRowsValueNotation) {
    std::vector<peer_row> rows;
    if (!read_peer_rows({"ber", "der"}, rows))
        GTEST_SKIP() << "the peer vectors are not present (" << peer_vectors_file() << ")";
    ber_codec_register();
    link_value_api();
    peer_row_compiler compiler("-ber -der -debug -root");
    int equal = 0;
    std::vector<std::string> left_out;
    for (const peer_row& row : rows) {
        std::string where = peer_row_where(row);
        const ct_type_entry* type = nullptr;
        int32_t pdu = 0;
        const char* known = disagreement(row.hex);
        std::string why = known ? known : compiler.target(row, &type, &pdu);
        if (!why.empty()) {
            left_out.push_back(where + ": " + why);
            continue;
        }
        peer_row_values values(type, pdu);
        ASSERT_EQ(values.init(compiler.table()), 0);
        ASSERT_EQ(vyrSetEncodingRules(&values.world, row.rules == "der" ? VYR_DER : VYR_BER), 0);
        values.run(row);
        std::string reason = values.left_out_reason();
        if (!reason.empty())
            left_out.push_back(where + ": " + reason);
        else
            equal += values.expect_equal(where, row);
    }
    std::printf("BER/DER peer rows decoded equal to their value notation: %d of %zu\n", equal, rows.size());
    for (const std::string& line : left_out)
        std::printf("  left out: %s\n", line.c_str());
    EXPECT_GT(equal, 0);
}

}  // namespace
