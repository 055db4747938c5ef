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

std::string printed_text;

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
        std::string where = "line " + std::to_string(row.line) + " (" + row.rules + " " + row.type + " " + row.hex + ")";
        if (const char* reason = disagreement(row.hex)) {
            left_out.push_back(where + ": " + reason);
            continue;
        }
        const ct_type_entry* type = nullptr;
        int32_t pdu = 0;
        std::string why = compiler.target(row, &type, &pdu);
        if (!why.empty()) {
            left_out.push_back(where + ": " + why);
            continue;
        }
        VyrGlobal world{};
        ASSERT_EQ(vyrinit(&world, compiler.table()), 0);
        world.inner->userPrintFunction = [](VyrGlobal*, const char* text) { printed_text += text; };
        ASSERT_EQ(vyrSetEncodingRules(&world, row.rules == "der" ? VYR_DER : VYR_BER), 0);
        world.decodingFlags = TRAPPING;
        std::vector<unsigned char> octets = hex_octets(row.hex);
        VyrBuf input{int32_t(octets.size()), octets.data()};
        void* decoded = nullptr;
        int32_t rc = vyrDecode(&world, &pdu, &input, &decoded);
        std::string decode_message = rc ? vyrGetErrorMsg(&world) : "";
        void* loaded = nullptr;
        vn_source text{0, reinterpret_cast<intptr_t>(row.value.c_str())};
        int32_t load_rc = vyrIaLoadValueNotation(&world, type, &text, &loaded);
        bool integer = type->kind == K_INTEGER || type->kind == K_INTEGER_UNSIGNED;
        if (rc == 10 && integer && decode_message.rfind("D0023E", 0) == 0) {
            // An INTEGER beyond the C integer the compiler chose is refused with its message.
            left_out.push_back(where + ": beyond the compiled C integer (" + decode_message.substr(0, 50) + ")");
        } else if (rc != 0 && load_rc != 0) {
            left_out.push_back(where + ": neither decoded nor loaded (" + decode_message + ")");
        } else {
            EXPECT_EQ(rc, 0) << where << ": " << decode_message;
            EXPECT_EQ(load_rc, 0) << where << ": value notation " << row.value;
            if (rc == 0 && load_rc == 0) {
                int32_t cmp = VyrCmpValue(&world, pdu, decoded, loaded);
                if (cmp != 0) {
                    printed_text.clear();
                    VyrPrintPDU(&world, pdu, decoded);
                }
                EXPECT_EQ(cmp, 0) << where << ": decoded " << printed_text << " expected " << row.value;
                equal += cmp == 0;
            }
        }
        if (decoded) {
            EXPECT_EQ(VyrFreePDU(&world, pdu, decoded), 0);
        }
        if (loaded) {
            EXPECT_EQ(vyrIaFreeValue(&world, type, loaded), 0);
        }
        vyrterm(&world);
    }
    std::printf("BER/DER peer rows decoded equal to their value notation: %d of %zu\n", equal, rows.size());
    for (const std::string& line : left_out)
        std::printf("  left out: %s\n", line.c_str());
    EXPECT_GT(equal, 0);
}

}  // namespace
