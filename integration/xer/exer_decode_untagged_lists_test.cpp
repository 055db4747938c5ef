// E-XER decoding of UNTAGGED lists whose items stand as their own markup, through the shared
// codec row runner (every document also read in blocks of one octet).
//
// A SEQUENCE OF BOOLEAN, ENUMERATED or CHOICE defined without MODIFIED-ENCODINGS is a value list
// (X.693): a BOOLEAN or ENUMERATED item is its empty element ("<true/>", "<red/>"), a CHOICE
// item the element of its alternative. Used as an UNTAGGED component, the list has no element
// of its own: its items stand among the enclosing SEQUENCE's elements, the list takes those
// that are its items and leaves the first other element to the SEQUENCE, and a bound of 2
// ends it after two items. Message rows: 162 (0157E, an element no component takes), 117
// (0049E, a mandatory component missing).
#include <gtest/gtest.h>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/xer/exer_encoder.h"

namespace {

constexpr const char* M = "values/exer_untagged_value_lists.asn";
constexpr const char* OPTIONS = "-exer -debug";
constexpr codec E = codec::exer;
constexpr codec_expect DO = codec_expect::decode_only;
constexpr codec_expect DE = codec_expect::decode_error;

const codec_row rows[] = {
    {"BOOLEAN items, then the next component", M, "FlagRun", "{ flags { TRUE, FALSE, TRUE }, tail 4 }", E,
     "<FlagRun><true/><false/><true/><tail>4</tail></FlagRun>", DO},
    {"no BOOLEAN item", M, "FlagRun", "{ flags { }, tail 4 }", E, "<FlagRun><tail>4</tail></FlagRun>", DO},
    {"ENUMERATED items laid out", M, "HueRun", "{ hues { blue, red } }", E,
     "<HueRun>\n  <blue/>\n  <red/>\n</HueRun>", DO},
    // The bound of 2 ends the list: a third item is no component of the SEQUENCE.
    {"ENUMERATED items past the bound", M, "HueRun", "{ hues { blue, red } }", E,
     "<HueRun><blue/><red/><green/></HueRun>", DE, 162},
    {"CHOICE items between two components", M, "AltRun", "{ head 1, alts { i : 2, s : \"x\" }, tail 3 }", E,
     "<AltRun><head>1</head><i>2</i><s>x</s><tail>3</tail></AltRun>", DO},
    {"CHOICE items, the next component missing", M, "AltRun", "{ head 1, alts { i : 2 }, tail 3 }", E,
     "<AltRun><head>1</head><i>2</i></AltRun>", DE, 117},
};

TEST(ExerDecodeUntaggedLists, ValueListItemsAmongTheComponents) {
    exer_codec_register();
    EXPECT_EQ(run_codec_rows(rows, OPTIONS), 0);
    codec_rows_one_octet_blocks blocks;
    EXPECT_EQ(run_codec_rows(rows, OPTIONS), 0);
}

} // namespace
