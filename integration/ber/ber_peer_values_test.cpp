// BER and DER rows of the peer vectors (an independent implementation's encodings) compared as
// values: each row whose source this compiler compiles is decoded, the row's value notation is
// read through the value-notation loader for the same type, and the two values must compare
// equal with VyrCmpValue. Rows that cannot take part are listed in the output with the reason;
// the test skips, saying so, when the vectors are absent.
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "integration/ber/ber_decode_fixture.h"
#include "integration/ber/peer_vectors_reader.h"
#include "integration/common/peer_row_compiler.h"
#include "integration/common/peer_row_values.h"
#include "runtime/api/value_api.h"
#include "runtime/core/value_compare.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/whole_values.h"

namespace {

// Rows left out, read from the list that every peer-vector test shares (testdata/
// peer_rows_left_out.txt, the rows marked "all"): the row disagrees with the standard, or its
// value notation is beyond what the value-notation loader takes.
std::map<std::string, std::string> disagreeing_rows() {
    std::map<std::string, std::string> rows;
    std::ifstream in(std::string(TESTDATA_DIR) + "/peer_rows_left_out.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        size_t tab = line.find('\t');
        size_t tab2 = tab == std::string::npos ? std::string::npos : line.find('\t', tab + 1);
        if (tab2 != std::string::npos && line.compare(tab + 1, tab2 - tab - 1, "all") == 0)
            rows[line.substr(0, tab)] = line.substr(tab2 + 1);
    }
    return rows;
}

const char* disagreement(const std::string& hex) {
    static const std::map<std::string, std::string> rows = disagreeing_rows();
    auto k = rows.find(hex);
    return k != rows.end() ? k->second.c_str() : nullptr;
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
