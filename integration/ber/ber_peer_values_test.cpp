// BER and DER rows of the peer vectors (an independent implementation's encodings) compared as
// values: each row whose source this compiler compiles is decoded, the row's value notation is
// read through the value-notation loader for the same type, and the two values must compare
// equal with VyrCmpValue. Rows that cannot take part are listed in the output with the reason;
// the test skips, saying so, when the vectors are absent.
#include <map>
#include <memory>

#include "integration/ber/ber_decode_fixture.h"
#include "integration/ber/peer_vectors_reader.h"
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

// The PDU number of type index `index` in the compilation, or 0.
int32_t pdu_of(const ctable_compilation& c, int index) {
    for (int n = 1; n <= c.table->pdu_count; ++n)
        if (c.pdu_type(n) == index)
            return n;
    return 0;
}

TEST(BerPeerValues, DecodedValuesEqualTheRowsValueNotation) {
    std::vector<peer_row> rows;
    if (!read_peer_rows({"ber", "der"}, rows))
        GTEST_SKIP() << "the peer vectors are not present (" << peer_vectors_file() << ")";
    ber_codec_register();
    link_value_api();
    std::unique_ptr<ctable_compilation> compilation;
    std::string compiled_source;
    int equal = 0;
    std::vector<std::string> left_out;
    for (const peer_row& row : rows) {
        std::string where = "line " + std::to_string(row.line) + " (" + row.rules + " " + row.type + " " + row.hex + ")";
        if (const char* reason = disagreement(row.hex)) {
            left_out.push_back(where + ": " + reason);
            continue;
        }
        std::string source = peer_row_source(row);
        if (!compilation || source != compiled_source) {
            compilation.reset();
            compilation = std::make_unique<ctable_compilation>(source, "-ber -der -debug -root");
            compiled_source = source;
        }
        if (!compilation->table) {
            // The first message with a line number names the fault.
            const std::string& m = compilation->messages;
            size_t at = m.find("\", line ");
            size_t from = at == std::string::npos ? 0 : m.rfind('\n', at) + 1;
            left_out.push_back(where + ": the source does not compile: " + m.substr(from, m.find('\n', from) - from));
            continue;
        }
        int index = compilation->type_index_named(row.type.c_str());
        const ct_type_entry* type = compilation->type_named(row.type.c_str());
        if (type == nullptr) {
            left_out.push_back(where + ": the compilation has no type of that name");
            continue;
        }
        int32_t pdu = pdu_of(*compilation, index);
        if (pdu == 0) {
            left_out.push_back(where + ": the type is no PDU of its compilation (others reference it)");
            continue;
        }
        VyrGlobal world{};
        ASSERT_EQ(vyrinit(&world, compilation->table), 0);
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
