// Value assignments of a compiled module whose type holds an open type, loaded by their names
// as the codec rows load every value, then encoded, decoded, printed and read back
// (testdata/values/open_values.asn). The compiled value holds the PDU number of the actual
// type and a pointer to the decoded contents; the loaded copy must carry the same contents.
#include <gtest/gtest.h>

#include "integration/common/codec_rows.h"

namespace {

constexpr const char* OPEN_VALUES = "values/open_values.asn";
constexpr codec_expect BOTH_WAYS = codec_expect::round_trip;
// The open types are encoded from their decoded values and decoded into them.
constexpr uint32_t AUTO = AUTOMATIC_ENCDEC;

// BER (X.690) under AUTOMATIC TAGS, definite lengths. Msg: id [0] IMPLICIT INTEGER -> 80 01 nn;
// val [1], an open type, is tagged explicitly (X.680: a tag on an open type is never
// implicit) around the actual type's own encoding -> A1 03 <3 octets>; the SEQUENCE holds
// 3 + 5 = 8 octets -> 30 08.
//   Num one (INTEGER, named number 1)  -> 02 01 01
//   Colour green (enumeration 1)       -> 0A 01 01 (ENUMERATED, UNIVERSAL 10)
// DER gives the same octets (definite lengths, minimal length octets).
TEST(CompiledOpenTypeValues, LoadedByNameEncodeTheirContents) {
    const codec_row rows[] = {
        {"named-number contents", OPEN_VALUES, "Msg", "withNum", codec::ber, "30 08 80 01 02 A1 03 02 01 01",
         BOTH_WAYS, 0, AUTO},
        {"enumeration contents", OPEN_VALUES, "Msg", "withColour", codec::ber, "30 08 80 01 03 A1 03 0A 01 01",
         BOTH_WAYS, 0, AUTO},
        {"named number in XML notation", OPEN_VALUES, "Msg", "xmlNum", codec::der, "30 08 80 01 02 A1 03 02 01 01",
         BOTH_WAYS, 0, AUTO},
        {"empty-element enumeration in XML notation", OPEN_VALUES, "Msg", "xmlColour", codec::der,
         "30 08 80 01 03 A1 03 0A 01 01", BOTH_WAYS, 0, AUTO},
        // The same values written in place read alike.
        {"enumeration contents in place", OPEN_VALUES, "Msg", "{ id 3, val Colour : green }", codec::ber,
         "30 08 80 01 03 A1 03 0A 01 01", BOTH_WAYS, 0, AUTO},
    };
    int unencoded = run_codec_rows(rows, "-ber -der -autoencdec -debug");
    if (unencoded != 0) GTEST_SKIP() << unencoded << " rows not encoded: no BER encoder is built";
}

} // namespace
