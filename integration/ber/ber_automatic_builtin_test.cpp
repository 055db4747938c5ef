// Components of type EXTERNAL, EMBEDDED PDV and CHARACTER STRING in a module of automatic tags
// (values/automatic_builtin.asn) take their automatic context tags, IMPLICIT over the built-in
// type, and EXTERNAL keeps the encoding form of X.690 8.18.
//
// Working (X.690 8.9, 8.18; the associated types as in per_embedded_pdv_rows_test.cpp):
//   flag [0] IMPLICIT BOOLEAN TRUE: 80 01 FF.
//   pdv [1] IMPLICIT EMBEDDED PDV {identification fixed : NULL, data-value 'AB'H}: the
//     associated SEQUENCE's contents A0 02 85 00 (identification [0] explicit around fixed [5])
//     and 82 01 AB (data-value [2]) under A1 07 (not 2B 07: the universal tag is replaced).
//   chars [2] IMPLICIT CHARACTER STRING {identification fixed : NULL, string-value '41'H}:
//     A2 07 A0 02 85 00 81 01 41.
//   Plain: 30 15 (3 + 9 + 9 octets).
//   ext [1] IMPLICIT EXTERNAL {direct-reference {1 2 3}, encoding octet-aligned : 'AB'H}:
//     06 02 2A 03 and octet-aligned [1] IMPLICIT OCTET STRING 81 01 AB -> A1 07 06 02 2A 03
//     81 01 AB (not 28 07: the universal tag 8 is replaced); Ext: 30 0C.
//   Alt pdv: the alternative's tag [1] -> A1 07 A0 02 85 00 82 01 AB.
#include <gtest/gtest.h>

#include "integration/common/codec_rows.h"

namespace {

constexpr const char* M = "values/automatic_builtin.asn";
constexpr const char* PDV = "{ identification fixed : NULL, data-value 'AB'H }";

TEST(BerAutomaticBuiltin, BuiltInComponentsTakeTheirAutomaticTags) {
    const std::string plain = std::string("{ flag TRUE, pdv ") + PDV +
                              ", chars { identification fixed : NULL, string-value '41'H } }";
    const std::string alt = std::string("pdv : ") + PDV;
    // The run-time value notation of EXTERNAL is its encoding form.
    const char* ext = "{ flag TRUE, ext { direct-reference { 1 2 3 }, encoding octet-aligned : 'AB'H } }";
    std::vector<codec_row> rows;
    for (codec rules : {codec::ber, codec::der}) {
        rows.push_back({"Plain", M, "Plain", plain.c_str(), rules,
                        "30 15 80 01 FF A1 07 A0 02 85 00 82 01 AB A2 07 A0 02 85 00 81 01 41"});
        rows.push_back({"Ext", M, "Ext", ext, rules, "30 0C 80 01 FF A1 07 06 02 2A 03 81 01 AB"});
        rows.push_back({"Alt", M, "Alt", alt.c_str(), rules, "A1 07 A0 02 85 00 82 01 AB"});
    }
    run_codec_rows(rows, "-ber -der -debug");
}

} // namespace
