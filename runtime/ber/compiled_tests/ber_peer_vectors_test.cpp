// BER and DER rows of the peer vectors (an independent implementation's encodings) whose type
// is a SEQUENCE, SET or CHOICE: each encoding is decoded and the value, as VyrPrintPDU prints
// it, compared with the row's value notation (blanks folded). Skipped, saying so, when the
// vectors folder is absent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/ber/compiled_tests/ber_structures_fixture.h"

namespace {

// The vectors lie beside the corpus, in the shared folder next to the checkout.
const std::string vectors_file = std::string(CORPUS_DIR) + "/../vectors/peer_vectors.jsonl";

// The string value of "key" in a one-line JSON object (escapes \" \\ \n \t), or empty.
std::string json_field(const std::string& line, const std::string& key) {
    std::string pattern = "\"" + key + "\"";
    size_t at = line.find(pattern);
    if (at == std::string::npos)
        return {};
    at = line.find('"', line.find(':', at + pattern.size()) + 1);
    if (at == std::string::npos)
        return {};
    std::string out;
    for (size_t i = at + 1; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            char e = line[++i];
            out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else {
            out += line[i];
        }
    }
    return out;
}

// Blanks and line ends folded to one blank, none after "{" or before "}" and ",".
std::string folded(const std::string& text) {
    std::string out;
    bool blank = false;
    for (char ch : text) {
        if (ch == ' ' || ch == '\n' || ch == '\t' || ch == '\r') {
            blank = true;
            continue;
        }
        if (blank && !out.empty() && out.back() != '{' && ch != '}' && ch != ',')
            out += ' ';
        blank = false;
        out += ch;
    }
    return out;
}

// Rows whose value this printer writes in another, equal form: DER leaves out components equal
// to their DEFAULT, and the printer leaves absent DEFAULT components out too; named bits are
// printed by name. The decode must still succeed for them.
const char* const other_notation[] = {
    "300c800206408102064082020640",   // {a '01'B, ...}: named bits, printed as {b}
    "3000",                           // every component at its DEFAULT
};

bool other_notation_row(const std::string& hex) {
    for (const char* row : other_notation)
        if (hex == row)
            return true;
    return false;
}

TEST(BerPeerVectors, StructuredRowsDecodeToTheirValue) {
    std::ifstream in(vectors_file);
    if (!in)
        GTEST_SKIP() << "peer vectors not present at " << vectors_file;
    int checked = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::string rules = json_field(line, "rules");
        std::string asn1 = json_field(line, "asn1");
        if ((rules != "ber" && rules != "der") || asn1.empty())
            continue;
        std::string type = json_field(line, "type");
        ber_structures module(asn1, "-" + rules + " -debug -norelaySafe");
        if (!module.ready())
            continue;   // a source this compiler does not take: its message is the compiler's
        const ct_type_entry* entry = module.type_named(type.c_str());
        if (!entry || (entry->kind != K_SEQUENCE && entry->kind != K_SET && entry->kind != K_CHOICE))
            continue;
        if (module.pdu(type.c_str()) == 0)
            continue;   // a type that others reference is no PDU of this compilation
        if (rules == "der")
            vyrSetEncodingRules(module.world(), VYR_DER);
        structure_outcome out = module.decode(type.c_str(), json_field(line, "hex"));
        ASSERT_EQ(out.code, 0) << type << " " << json_field(line, "hex") << ": " << out.message;
        if (!other_notation_row(json_field(line, "hex"))) {
            EXPECT_EQ(folded(out.printed), folded("value " + type + " ::= " + json_field(line, "value")))
                << rules << " " << json_field(line, "hex");
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

} // namespace
