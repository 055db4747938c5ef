// The xer rows of the peer vectors (an independent implementation's texts) as a check of the
// XER encoder: the row's value is read for the row's type, encoded without the XML
// declaration, and the text compared with the row's as documents, then the row's document is
// decoded back to a value equal to the row's value notation (the vectors' README): white
// space standing alone between tags removed, "<a />", "<a/>" and "<a></a>" the same,
// character references replaced by their characters, and a REAL element's text compared by
// value. Rows left out are listed with the reason. The test skips, saying so, when the vectors
// are absent.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "integration/ber/peer_vectors_reader.h"
#include "integration/common/codec_rows.h"
#include "integration/common/peer_row_compiler.h"
#include "integration/common/peer_row_modules.h"
#include "runtime/codecs/xer/xer_encoder.h"

namespace {

// A document in the compared form (see the file's comment), as a list of pieces: tags, and the
// texts between them.
std::vector<std::string> document_pieces(const std::string& text) {
    std::vector<std::string> pieces;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '<') {
            size_t end = text.find('>', at);
            if (end == std::string::npos) end = text.size() - 1;
            std::string tag = text.substr(at, end - at + 1);
            // "<a />" is "<a/>".
            if (tag.size() >= 3 && tag[tag.size() - 2] == '/') {
                size_t cut = tag.size() - 2;
                while (cut > 1 && tag[cut - 1] == ' ') --cut;
                tag = tag.substr(0, cut) + "/>";
            }
            // "<a></a>" is "<a/>".
            if (tag.size() > 2 && tag[1] == '/' && !pieces.empty() && pieces.back() == "<" + tag.substr(2))
                pieces.back() = "<" + tag.substr(2, tag.size() - 3) + "/>";
            else
                pieces.push_back(tag);
            at = end + 1;
            continue;
        }
        size_t end = text.find('<', at);
        if (end == std::string::npos) end = text.size();
        std::string piece = text.substr(at, end - at);
        at = end;
        if (piece.find_first_not_of(" \t\r\n") == std::string::npos) continue;
        // Character references become their characters.
        std::string plain;
        for (size_t i = 0; i < piece.size(); ++i) {
            if (piece.compare(i, 2, "&#") == 0) {
                size_t semi = piece.find(';', i);
                if (semi != std::string::npos) {
                    bool hex = piece[i + 2] == 'x';
                    uint32_t code = uint32_t(std::strtoul(piece.c_str() + i + (hex ? 3 : 2), nullptr, hex ? 16 : 10));
                    peer_append_utf8(plain, code);
                    i = semi;
                    continue;
                }
            }
            plain += piece[i];
        }
        pieces.push_back(plain);
    }
    return pieces;
}

// Whether two texts read as the same number (REAL texts in different forms).
bool same_number(const std::string& a, const std::string& b) {
    char* end_a = nullptr;
    char* end_b = nullptr;
    double x = std::strtod(a.c_str(), &end_a);
    double y = std::strtod(b.c_str(), &end_b);
    return end_a != a.c_str() && *end_a == '\0' && end_b != b.c_str() && *end_b == '\0' && x == y;
}

bool same_document(const std::string& got, const std::string& expected) {
    std::vector<std::string> a = document_pieces(got);
    std::vector<std::string> b = document_pieces(expected);
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && (a[i][0] == '<' || !same_number(a[i], b[i]))) return false;
    return true;
}

// Rows whose text is another valid form of the same value than the one this encoder writes.
struct other_form {
    const char* type;
    const char* value;
    const char* reason;
};
const other_form OTHER_FORMS[] = {
    {"A", "\"9205210000Z\"",
     "the row leaves out the zero seconds of a UTCTime; the encoder writes them (920521000000Z), the form "
     "canonical XER requires, which basic XER allows as well: the same value"},
};
const char* other_form_reason(const peer_row& row) {
    for (const other_form& k : OTHER_FORMS)
        if (row.type == k.type && row.value == k.value) return k.reason;
    return nullptr;
}

// Decodes the row's document and compares the result with the row's value notation.
bool decodes_to_its_value(const peer_row& row, codec_rows_module* m, const ct_type_entry* type, int32_t pdu,
                          const std::string& where) {
    void* value = nullptr;
    vn_source text{0, reinterpret_cast<intptr_t>(row.value.c_str())};
    if (vyrIaLoadValueNotation(&m->world, type, &text, &value) != 0 || value == nullptr) {
        ADD_FAILURE() << where << ": the value notation is not read";
        return false;
    }
    std::vector<unsigned char> document = codec_hex_octets(row.hex.c_str());
    VyrBuf in{int32_t(document.size()), document.data()};
    int32_t number = pdu;
    void* decoded = nullptr;
    int32_t rc = vyrDecode(&m->world, &number, &in, &decoded);
    bool equal = rc == 0 && VyrCmpValue(&m->world, pdu, decoded, value) == 0;
    EXPECT_EQ(rc, 0) << where << ": " << (rc ? vyrGetErrorMsg(&m->world) : "");
    EXPECT_TRUE(rc != 0 || equal) << where << ": the document decodes to another value than " << row.value;
    if (decoded)
        VyrFreePDU(&m->world, pdu, decoded);
    vyrIaFreeValue(&m->world, type, value);
    return equal;
}

TEST(XerPeerVectors, DocumentsEqualTheRows) {
    xer_codec_register();
    std::vector<peer_row> rows;
    if (!read_peer_rows({"xer"}, rows))
        GTEST_SKIP() << "the peer vectors are not present (" << peer_vectors_file() << ")";
    const std::string options = "-xer -cxer -ber -debug";
    int equal = 0;
    int decoded_equal = 0;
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
        ASSERT_EQ(vyrSetEncodingRules(&m->world, VYR_XER), 0);
        vyrSetEncodingFlags(&m->world, _XML_DECLARATION);
        std::string got;
        bool encoded = false;
        why = peer_row_encode(row, m, type, pdu, where, &got, &encoded);
        if (!why.empty()) {
            left_out.push_back(where + ": " + why);
            continue;
        }
        if (encoded) {
            std::vector<unsigned char> octets = codec_hex_octets(row.hex.c_str());
            std::string expected(octets.begin(), octets.end());
            bool same = same_document(got, expected);
            EXPECT_TRUE(same) << where << ": value " << row.value << "\n got:      " << got
                              << "\n expected: " << expected;
            equal += same;
            decoded_equal += decodes_to_its_value(row, m, type, pdu, where) ? 1 : 0;
        }
    }
    std::printf("XER peer rows encoded equal to their documents: %d of %zu\n", equal, rows.size());
    std::printf("XER peer rows whose documents decode to their values: %d of %zu\n", decoded_equal, rows.size());
    for (const std::string& line : left_out)
        std::printf("  left out: %s\n", line.c_str());
    EXPECT_GT(equal, 0);
    EXPECT_EQ(decoded_equal, equal);
}

} // namespace
