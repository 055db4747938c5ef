// OER rows of the peer vectors (an independent implementation's encodings): each row whose
// source this compiler compiles is decoded and compared with the row's value notation
// (VyrCmpValue), and the value read from the notation is encoded back to the row's octets.
// Rows that cannot take part are listed in the output with the reason; a source whose INTEGER
// types have bounds beyond 64 bits (which this compiler does not take) is compiled without
// them when the row names another type, and the output says so. The test skips, saying so,
// when the vectors are absent.
#include <cctype>
#include <cstdio>
#include <regex>

#include "integration/ber/ber_decode_fixture.h"
#include "integration/ber/peer_vectors_reader.h"
#include "integration/common/peer_row_compiler.h"
#include "integration/common/peer_row_values.h"
#include "runtime/api/value_api.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/core/memory_manager.h"

namespace {

// Rows left out, by line, with the reason where the row disagrees with X.696.
struct known_row {
    int line;
    const char* reason;
};
const known_row known_rows[] = {
    {270, "REAL: the notation 1.0E0 is a base-10 value; OER writes a REAL of no IEEE form as its CER/DER "
          "contents (X.696 12.4), for base 10 the decimal NR3 form (X.690 11.3.2): 06 03 31 2e 45 2b 30; the "
          "peer writes the base-2 value {1, 2, 0}"},
    {271, "the value 1.1754943508222875e-38E0 is no ASN.1 REAL value notation (X.680 21.6: a realnumber has "
          "one exponent)"},
    {272, "the value 1.7976931348623157e+308E0 is no ASN.1 REAL value notation (X.680 21.6: a realnumber has "
          "one exponent)"},
};

const char* known_reason(int line) {
    for (const known_row& k : known_rows)
        if (k.line == line)
            return k.reason;
    return nullptr;
}

// Whether the decimal number `digits` is above 2^64 - 1, the largest bound this compiler takes.
bool beyond_64_bits(const std::string& digits) {
    static const std::string largest = "18446744073709551615";
    return digits.size() > largest.size() || (digits.size() == largest.size() && digits > largest);
}

// The row with the INTEGER types of its source whose bounds this compiler does not take (beyond
// 64 bits) left out, when the row names another type; their names go to *dropped.
peer_row without_wide_bounds(const peer_row& row, std::string* dropped) {
    peer_row copy = row;
    static const std::regex assignment(R"(([A-Za-z][\w-]*) ::= INTEGER \(([^)]*)\))");
    static const std::regex number(R"(\d+)");
    std::string out;
    auto from = copy.asn1.cbegin();
    for (std::sregex_iterator it(copy.asn1.begin(), copy.asn1.end(), assignment), end; it != end; ++it) {
        const std::smatch& m = *it;
        std::string bounds = m[2].str();
        bool wide = false;
        for (std::sregex_iterator n(bounds.begin(), bounds.end(), number); n != std::sregex_iterator(); ++n)
            wide = wide || beyond_64_bits(n->str());
        if (!wide || m[1].str() == row.type)
            continue;
        out.append(from, m[0].first);
        from = m[0].second;
        *dropped += (dropped->empty() ? "" : ", ") + m[1].str();
    }
    out.append(from, copy.asn1.cend());
    copy.asn1 = out;
    return copy;
}

std::string lower_hex(const unsigned char* data, int32_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (int32_t i = 0; i < n; ++i) {
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }
    return text;
}

TEST(OerPeerValues, RowsEncodeToTheirOctetsAndDecodeEqual) {
    std::vector<peer_row> rows;
    if (!read_peer_rows({"oer"}, rows))
        GTEST_SKIP() << "the peer vectors are not present (" << peer_vectors_file() << ")";
    oer_codec_register();
    link_value_api();
    peer_row_compiler compiler("-oer -debug -root");
    int equal = 0;
    std::vector<std::string> left_out;
    std::vector<std::string> adapted;
    for (const peer_row& original : rows) {
        std::string dropped;
        const peer_row row = without_wide_bounds(original, &dropped);
        std::string where = peer_row_where(row);
        if (!dropped.empty())
            adapted.push_back(where + ": compiled without " + dropped +
                              " (a bound beyond 64 bits, which this compiler does not take)");
        const ct_type_entry* type = nullptr;
        int32_t pdu = 0;
        const char* known = known_reason(row.line);
        std::string why = known ? known : compiler.target(row, &type, &pdu);
        if (!why.empty()) {
            left_out.push_back(where + ": " + why);
            continue;
        }
        peer_row_values values(type, pdu);
        ASSERT_EQ(values.init(compiler.table()), 0);
        ASSERT_EQ(vyrSetEncodingRules(&values.world, VYR_OER), 0);
        values.run(row);
        std::string reason = values.left_out_reason();
        if (!reason.empty()) {
            left_out.push_back(where + ": " + reason);
            continue;
        }
        bool same = values.expect_equal(where, row);
        if (values.rc != 0 || values.load_rc != 0)
            continue;
        VyrGlobal& world = values.world;
        VyrBuf out{0, nullptr};
        int32_t erc = vyrEncode(&world, pdu, values.loaded, &out);
        EXPECT_EQ(erc, 0) << where << ": " << (erc ? vyrGetErrorMsg(&world) : "");
        std::string got = erc == 0 ? lower_hex(out.value, out.length) : "";
        std::string want = row.hex;
        for (char& c : want)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(got, want) << where << ": encoding of " << row.value;
        if (out.value)
            vyrFreeBuf(&world, out.value);
        equal += same && got == want;
    }
    std::printf("OER peer rows encoded to their octets and decoded equal: %d of %zu\n", equal, rows.size());
    for (const std::string& line : left_out)
        std::printf("  left out: %s\n", line.c_str());
    for (const std::string& line : adapted)
        std::printf("  %s\n", line.c_str());
    EXPECT_GT(equal, 0);
}

} // namespace
