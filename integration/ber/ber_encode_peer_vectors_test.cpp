// The BER and DER rows of the peer vectors (an independent implementation's encodings) as a
// check of the encoder: the row's value notation is read for the row's type, encoded, and the
// octets must be the row's: under DER exactly; under BER where the row is in the form this
// encoder chooses (definite lengths, every present component written). The rows left out are
// listed with the reason, and the counts are printed. The test skips, saying so, when the
// vectors are absent or no encoder is built.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "integration/ber/peer_vectors_reader.h"
#include "integration/common/peer_row_modules.h"

namespace {

// Rows left out, each with the reason: BER rows whose octets are a form the encoder does not
// choose, and rows whose value this compilation cannot hold.
struct other_form {
    const char* rules;
    const char* type;
    const char* hex;
    const char* reason;
};
const other_form OTHER_FORMS[] = {
    {"ber", "O", "3000",
     "the row leaves out a DEFAULT component equal to its default; under BER the encoder writes "
     "every present component (X.690 8.9.2 lets the sender choose)"},
    {"ber", "A", "090980cd08cccccccccccd",
     "the binary REAL 2476979795053773 * 2^-51 is not the decimal value 1.1E0 of the "
     "row's value notation"},
    {"ber", "A", "090a8103cb1fffffffffffff", "the value notation carries two exponents, which the loader refuses"},
    {"ber", "A", "09048103ff01",
     "the value notation is a decimal REAL of over 300 digits, beyond the loader's limit"},
    {"ber", "A", "090a8100e90292e32ac68559",
     "the value notation is a decimal REAL of 86 digits, beyond the loader's limit"},
    {"ber", "A", "028201010100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
     "2^2048 is beyond the compiled C integer; the value-notation loader stores 2147483647 instead of "
     "refusing it"},
    {"der", "A", "028201010100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
     "2^2048 is beyond the compiled C integer; the value-notation loader stores 2147483647 instead of "
     "refusing it"},
};

const char* other_form_reason(const peer_row& row) {
    for (const other_form& k : OTHER_FORMS)
        if (row.rules == k.rules && row.type == k.type && row.hex == k.hex) return k.reason;
    return nullptr;
}

TEST(BerEncodePeerVectors, EncodingsEqualTheRowsOctets) {
    std::vector<peer_row> rows;
    if (!read_peer_rows({"ber", "der"}, rows))
        GTEST_SKIP() << "the peer vectors are not present (" << peer_vectors_file() << ")";
    const std::string options = "-ber -der -cer -debug -root";
    int equal = 0;
    int unencoded = 0;
    std::vector<std::string> left_out;
    for (const peer_row& row : rows) {
        std::string where = peer_row_where(row);
        if (const char* reason = other_form_reason(row)) {
            left_out.push_back(where + ": " + reason);
            continue;
        }
        codec_rows_module* m = nullptr;
        const ct_type_entry* type = nullptr;
        int32_t pdu = 0;
        std::string why = peer_row_module(row, options, &m, &type, &pdu);
        if (!why.empty()) {
            left_out.push_back(where + ": " + why);
            continue;
        }
        codec rules = row.rules == "der" ? codec::der : codec::ber;
        ASSERT_EQ(vyrSetEncodingRules(&m->world, codec_rules_id(rules)), 0);
        vyrSetEncodingFlags(&m->world, codec_length_flags(rules));
        void* value = nullptr;
        vn_source text{0, reinterpret_cast<intptr_t>(row.value.c_str())};
        int32_t load_rc = vyrIaLoadValueNotation(&m->world, type, &text, &value);
        if (load_rc != 0) {
            left_out.push_back(where + ": the value notation is not read (value/type API code " +
                               std::to_string(load_rc) + ")");
            continue;
        }
        VyrBuf out{0, nullptr};
        int32_t rc = vyrEncode(&m->world, pdu, value, &out);
        if (codec_encoder_missing(&m->world, rc)) {
            ++unencoded;
        } else {
            const char* message = rc != 0 ? vyrGetErrorMsg(&m->world) : nullptr;
            EXPECT_EQ(rc, 0) << where << ": " << (message != nullptr ? message : "");
            if (rc == 0) {
                std::string got = codec_hex_text(out.value, size_t(out.length));
                std::string expected = codec_hex_text(codec_hex_octets(row.hex.c_str()));
                EXPECT_EQ(got, expected) << where << ": value " << row.value;
                equal += got == expected;
                vyrFreeBuf(&m->world, out.value);
            }
        }
        vyrIaFreeValue(&m->world, type, value);
    }
    std::printf("BER/DER peer rows encoded equal to their octets: %d of %zu\n", equal, rows.size());
    for (const std::string& line : left_out)
        std::printf("  left out: %s\n", line.c_str());
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows not encoded: no BER encoder is built";
    EXPECT_GT(equal, 0);
}

} // namespace
