// BER and DER encodings of an independent implementation (../shared/vectors/peer_vectors.jsonl)
// decoded by this decoder: every row with an inline module whose type is an INTEGER,
// ENUMERATED, BOOLEAN or NULL is decoded and its printed value compared with the row's value
// notation. An INTEGER value beyond the C integer the compiler chose is refused with its
// message instead. The test skips, saying so, when the vectors are not there.
#include <charconv>

#include "integration/ber/ber_decode_fixture.h"
#include "integration/ber/peer_vectors_reader.h"

namespace {

// Blanks and line ends folded to one blank, none at either end.
std::string collapse_blanks(const std::string& text) {
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

bool simple_kind(uint32_t kind) {
    return kind == K_INTEGER || kind == K_NULL || kind == K_ENUMERATED || kind == K_BOOLEAN ||
           kind == K_INTEGER_UNSIGNED || kind == K_ENUMERATED_UNSIGNED;
}

// True when the INTEGER text fits a C integer of `size` octets of the kind's signedness.
bool fits(const std::string& text, uint32_t size, bool is_unsigned) {
    if (is_unsigned) {
        uint64_t v = 0;
        auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        if (r.ec != std::errc() || r.ptr != text.data() + text.size())
            return false;
        return size >= 8 || v < (uint64_t(1) << (8 * size));
    }
    int64_t v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size())
        return false;
    if (size >= 8)
        return true;
    int64_t limit = int64_t(1) << (8 * size - 1);
    return v >= -limit && v < limit;
}

TEST(BerPeerVectors, SimpleTypesDecodeToTheirValues) {
    std::string path = peer_vectors_file();
    std::vector<peer_row> rows;
    if (!read_peer_rows({"ber", "der"}, rows))
        GTEST_SKIP() << "the peer vectors are not present (" << path << ")";
    ber_codec_register();
    link_value_api();
    static std::string printed;
    int checked = 0;
    for (const peer_row& row : rows) {
        const std::string &rules = row.rules, &module = row.asn1, &type_name = row.type;
        const std::string &value_text = row.value, &hex = row.hex;
        if (module.empty() || type_name.empty() || value_text.empty() || hex.empty())
            continue;
        ctable_compilation compilation(module, "-ber -der -debug");
        if (!compilation.table)
            continue;   // a module this compiler refuses is the compiler's tests' concern
        int index = compilation.type_index_named(type_name.c_str());
        const ct_type_entry* type = compilation.type_named(type_name.c_str());
        if (!type || !simple_kind(type->kind))
            continue;
        int32_t pdu = 0;
        for (int n = 1; n <= compilation.table->pdu_count; ++n)
            if (compilation.pdu_type(n) == index)
                pdu = n;
        if (pdu == 0)
            continue;
        VyrGlobal world{};
        ASSERT_EQ(vyrinit(&world, compilation.table), 0);
        world.inner->userPrintFunction = [](VyrGlobal*, const char* text) { printed += text; };
        ASSERT_EQ(vyrSetEncodingRules(&world, rules == "der" ? VYR_DER : VYR_BER), 0);
        world.decodingFlags = TRAPPING;
        std::vector<unsigned char> octets = hex_octets(hex);
        VyrBuf input{int32_t(octets.size()), octets.data()};
        void* value = nullptr;
        int32_t rc = vyrDecode(&world, &pdu, &input, &value);
        std::string expected = collapse_blanks(value_text);
        bool integer = type->kind == K_INTEGER || type->kind == K_INTEGER_UNSIGNED;
        if (integer && !fits(expected, type->c_size, type->kind == K_INTEGER_UNSIGNED)) {
            EXPECT_EQ(rc, 10) << type_name << " " << hex;
        } else {
            EXPECT_EQ(rc, 0) << type_name << " " << hex << ": " << vyrGetErrorMsg(&world);
            if (rc == 0) {
                printed.clear();
                EXPECT_EQ(VyrPrintPDU(&world, pdu, value), 0);
                size_t at = printed.find("::= ");
                std::string shown = collapse_blanks(at == std::string::npos ? printed : printed.substr(at + 4));
                EXPECT_EQ(shown, expected) << type_name << " " << hex;
                EXPECT_EQ(VyrFreePDU(&world, pdu, value), 0);
            }
        }
        ++checked;
        vyrterm(&world);
    }
    EXPECT_GT(checked, 0) << "no BER or DER row of a simple type in " << path;
}

} // namespace
