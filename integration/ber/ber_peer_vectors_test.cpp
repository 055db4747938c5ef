// BER and DER rows of the peer vectors (an independent implementation's encodings) whose type
// is a SEQUENCE, SET or CHOICE: each encoding is decoded and the value, as VyrPrintPDU prints
// it, compared with the row's value notation (blanks folded). Skipped, saying so, when the
// vectors folder is absent.
#include <gtest/gtest.h>

#include "integration/ber/ber_structures_fixture.h"
#include "integration/ber/peer_vectors_reader.h"

namespace {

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
    std::vector<peer_row> rows;
    if (!read_peer_rows({"ber", "der"}, rows))
        GTEST_SKIP() << "peer vectors not present at " << peer_vectors_file();
    int checked = 0;
    for (const peer_row& row : rows) {
        const std::string &rules = row.rules, &asn1 = row.asn1;
        if (asn1.empty())
            continue;
        const std::string& type = row.type;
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
        structure_outcome out = module.decode(type.c_str(), row.hex);
        ASSERT_EQ(out.code, 0) << type << " " << row.hex << ": " << out.message;
        if (!other_notation_row(row.hex)) {
            EXPECT_EQ(folded(out.printed), folded("value " + type + " ::= " + row.value))
                << rules << " " << row.hex;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

} // namespace
