// X.696 Annex A: the personnel record's type (A.1, testdata/values/oer_personnel.asn) and value
// (A.2) encode to the octets of A.3 under basic and canonical OER, and those octets decode back
// to the value, from one buffer and from input in blocks of one octet.
//
// The octets, part by part (X.696 clauses 20-22, 27): the SET's preamble 80 (its one DEFAULT
// component, children, is present; canonical OER keeps it too, as it differs from its default
// {}); then the components in the canonical order of their tags (name [APPLICATION 1], number
// [APPLICATION 2], title [0], dateOfHire [1], nameOfSpouse [2], children [3]); each
// VisibleString as a length and its characters; the INTEGER as a length and the fewest
// octets (01 33); the SEQUENCE OF as its quantity field 01 02 and the two children.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "integration/common/x691_personnel.h"
#include "runtime/codecs/oer/oer_codec.h"

namespace {

const char* const ANNEX_A3 =
    "80"                                          // preamble: children present
    "04 4A 6F 68 6E 01 50 05 53 6D 69 74 68"      // name: "John" "P" "Smith"
    "01 33"                                       // number 51
    "08 44 69 72 65 63 74 6F 72"                  // title "Director"
    "08 31 39 37 31 30 39 31 37"                  // dateOfHire "19710917"
    "04 4D 61 72 79 01 54 05 53 6D 69 74 68"      // nameOfSpouse: "Mary" "T" "Smith"
    "01 02"                                       // children: two
    "05 52 61 6C 70 68 01 54 05 53 6D 69 74 68"   // "Ralph" "T" "Smith"
    "08 31 39 35 37 31 31 31 31"                  // "19571111"
    "05 53 75 73 61 6E 01 42 05 4A 6F 6E 65 73"   // "Susan" "B" "Jones"
    "08 31 39 35 39 30 37 31 37";                 // "19590717"

std::vector<codec_row> annex_rows() {
    static const std::string value = x691_personnel_value();
    std::vector<codec_row> rows;
    for (codec rules : {codec::oer, codec::coer})
        rows.push_back({"X.696 A.3", "values/oer_personnel.asn", "PersonnelRecord", value.c_str(), rules, ANNEX_A3});
    return rows;
}

TEST(OerAnnexA, PersonnelRecordEncodesToTheOctetsOfA3AndDecodesBack) {
    oer_codec_register();
    if (run_codec_rows(annex_rows(), "-oer -coer -debug") != 0)
        ADD_FAILURE() << "the OER encoder is registered, yet the annex found none";
}

TEST(OerAnnexA, PersonnelRecordDecodesFromInputInBlocksOfOneOctet) {
    oer_codec_register();
    codec_rows_one_octet_blocks blocks;
    run_codec_rows(annex_rows(), "-oer -coer -debug");
}

} // namespace
