// EMBEDDED PDV and CHARACTER STRING values through the shared codec row runner, under BER and
// PER ALIGNED (A) and UNALIGNED (U): general values, and values of types whose identification
// an inner subtype fixes (compiled from the module; nothing in the table is patched).
//
// Working, BER (X.690 8.9 over X.680's associated types, which are defined with automatic
// tags: identification [0] (a CHOICE, so explicit), its alternatives syntaxes [0] (abstract
// [0], transfer [1]), syntax [1], presentation-context-id [2], context-negotiation [3]
// (presentation-context-id [0], transfer-syntax [1]), transfer-syntax [4], fixed [5];
// EMBEDDED PDV: data-value-descriptor [1], data-value [2]; CHARACTER STRING: string-value
// [1]. EMBEDDED PDV is [UNIVERSAL 11] -> 2B, CHARACTER STRING [UNIVERSAL 29] -> 3D):
//   {1 2 3} -> 2A 03 (40 x 1 + 2, 3); {2 1 1} -> 51 01 (40 x 2 + 1, 1).
//   syntaxes: A0 08 | 80 02 2A 03 | 81 02 51 01, in identification A0 0A; data-value '0102'H
//     82 02 01 02 -> 2B 10 A0 0A A0 08 80 02 2A 03 81 02 51 01 82 02 01 02.
//   syntax {1 2 3}: A0 04 81 02 2A 03, data-value 82 02 01 02 -> 2B 0A ...
//   context-negotiation {3, {2 1 1}}: A3 07 80 01 03 81 02 51 01 in A0 09; data-value '01'H
//     82 01 01 -> 2B 0E ...
//   fixed: A0 02 85 00; data-value 'ABCD'H 82 02 AB CD -> 2B 08 ... BER has no predefined case:
//     a fixed identification is encoded as any other.
//   CHARACTER STRING fixed, string-value '41'H 81 01 41 -> 3D 07 A0 02 85 00 81 01 41.
//   Holder {flag TRUE, pdv ...} (flag [0], pdv [1] IMPLICIT): 80 01 FF | A1 07 A0 02 85 00
//     82 01 AB -> 30 0C ...
//
// Working, PER (X.691, bits most significant first, the last octet completed with zeros):
//   General case: the associated SEQUENCE without data-value-descriptor, so no preamble; the
//   identification's index among six alternatives in 3 bits (a bit field in both variants);
//   object identifiers and unconstrained INTEGER and OCTET STRING values as a length octet and
//   their contents (octet aligned in A).
//     syntax {1 2 3}, '0102'H: A 001 padded -> 20, 02 2A 03, 02 01 02. U 001 then the same
//       octets shifted by three bits -> 20 45 40 60 40 20 40.
//     syntaxes {1 2 3} {2 1 1}, '01'H: A 00 02 2A 03 02 51 01 01 01; U 000 ... -> 00 45 40 60
//       4A 20 20 20 20.
//     presentation-context-id 3, ''H: A 40 01 03 00; U 010 00000001 00000011 00000000 -> 40 20
//       60 00.
//     context-negotiation {3, {2 1 1}}, '01'H (no preamble: both components mandatory): A 60
//       01 03 02 51 01 01 01; U 011 ... -> 60 20 60 4A 20 20 20 20.
//     transfer-syntax {2 1 1}, '0102'H: A 80 02 51 01 02 01 02; U 100 ... -> 80 4A 20 20 40 20 40.
//     fixed, 'AB'H: A A0 01 AB; U 101 00000001 10101011 -> A0 35 60.
//     CHARACTER STRING fixed, '41'H: A A0 01 41; U A0 28 20. syntax {1 2 3}, '4142'H: A 20 02
//       2A 03 02 41 42; U 20 45 40 60 48 28 40.
//   Predefined case (identification constrained to fixed, or syntaxes to one value): the data
//   value alone, as an OCTET STRING, the same in both variants: 'ABCD'H -> 02 AB CD; '01'H ->
//   01 01; '41'H -> 01 41. A single value of syntax, or syntaxes without a value, is the general
//   case.
//   Holder {flag TRUE, pdv fixed 'AB'H}: U 1 00000001 10101011 -> 80 D5 80; A 1 padded, 01 AB
//     -> 80 01 AB.
#include <gtest/gtest.h>

#include "integration/common/codec_rows.h"
#include "integration/per/per_fixture.h"

namespace {

constexpr const char* M = "values/embedded_pdv.asn";
constexpr const char* OPTIONS = "-ber -der -per -uper -debug";
constexpr codec B = codec::ber;
constexpr codec D = codec::der;
constexpr codec A = codec::per_aligned;
constexpr codec U = codec::per_unaligned;

constexpr const char* SYNTAXES = "{ identification syntaxes : { abstract { 1 2 3 }, transfer { 2 1 1 } },"
                                 " data-value '01'H }";
constexpr const char* SYNTAXES_0102 = "{ identification syntaxes : { abstract { 1 2 3 }, transfer { 2 1 1 } },"
                                      " data-value '0102'H }";
constexpr const char* SYNTAX = "{ identification syntax : { 1 2 3 }, data-value '0102'H }";
constexpr const char* CONTEXT = "{ identification context-negotiation : { presentation-context-id 3,"
                                " transfer-syntax { 2 1 1 } }, data-value '01'H }";
constexpr const char* CONTEXT_ID = "{ identification presentation-context-id : 3, data-value ''H }";
constexpr const char* TRANSFER = "{ identification transfer-syntax : { 2 1 1 }, data-value '0102'H }";
constexpr const char* FIXED_AB = "{ identification fixed : NULL, data-value 'AB'H }";
constexpr const char* FIXED_ABCD = "{ identification fixed : NULL, data-value 'ABCD'H }";
constexpr const char* CHARS_FIXED = "{ identification fixed : NULL, string-value '41'H }";
constexpr const char* CHARS_SYNTAX = "{ identification syntax : { 1 2 3 }, string-value '4142'H }";
constexpr const char* HOLDER = "{ flag TRUE, pdv { identification fixed : NULL, data-value 'AB'H } }";

const codec_row BER_ROWS[] = {
    {"syntaxes", M, "Pdv", SYNTAXES_0102, B, "2B 10 A0 0A A0 08 80 02 2A 03 81 02 51 01 82 02 01 02"},
    {"syntax", M, "Pdv", SYNTAX, B, "2B 0A A0 04 81 02 2A 03 82 02 01 02"},
    {"context negotiation", M, "Pdv", CONTEXT, D, "2B 0E A0 09 A3 07 80 01 03 81 02 51 01 82 01 01"},
    {"fixed, general type", M, "Pdv", FIXED_ABCD, B, "2B 08 A0 02 85 00 82 02 AB CD"},
    {"fixed, fixing type", M, "FixedPdv", FIXED_ABCD, D, "2B 08 A0 02 85 00 82 02 AB CD"},
    {"one syntaxes value", M, "SyntaxesPdv", SYNTAXES_0102, B,
     "2B 10 A0 0A A0 08 80 02 2A 03 81 02 51 01 82 02 01 02"},
    {"character string", M, "Chars", CHARS_FIXED, B, "3D 07 A0 02 85 00 81 01 41"},
    {"fixed character string", M, "FixedChars", CHARS_FIXED, D, "3D 07 A0 02 85 00 81 01 41"},
    {"inside a SEQUENCE", M, "Holder", HOLDER, B, "30 0C 80 01 FF A1 07 A0 02 85 00 82 01 AB"},
};

TEST(EmbeddedPdvRows, BerEncodesTheAssociatedSequenceWhateverFixesTheIdentification) {
    EXPECT_EQ(run_codec_rows(BER_ROWS, OPTIONS), 0);
}

const codec_row GENERAL_ROWS[] = {
    // The decoded value prints in X.680 value notation: the text it was read from.
    {"syntax", M, "Pdv", SYNTAX, A, "20 02 2A 03 02 01 02", codec_expect::round_trip, 0, 0, nullptr, SYNTAX},
    {"syntax", M, "Pdv", SYNTAX, U, "20 45 40 60 40 20 40"},
    {"syntaxes", M, "Pdv", SYNTAXES, A, "00 02 2A 03 02 51 01 01 01"},
    {"syntaxes", M, "Pdv", SYNTAXES, U, "00 45 40 60 4A 20 20 20 20"},
    {"presentation context", M, "Pdv", CONTEXT_ID, A, "40 01 03 00"},
    {"presentation context", M, "Pdv", CONTEXT_ID, U, "40 20 60 00"},
    {"context negotiation", M, "Pdv", CONTEXT, A, "60 01 03 02 51 01 01 01"},
    {"context negotiation", M, "Pdv", CONTEXT, U, "60 20 60 4A 20 20 20 20"},
    {"transfer syntax", M, "Pdv", TRANSFER, A, "80 02 51 01 02 01 02"},
    {"transfer syntax", M, "Pdv", TRANSFER, U, "80 4A 20 20 40 20 40"},
    {"fixed", M, "Pdv", FIXED_AB, A, "A0 01 AB"},
    {"fixed", M, "Pdv", FIXED_AB, U, "A0 35 60"},
    {"character string fixed", M, "Chars", CHARS_FIXED, A, "A0 01 41", codec_expect::round_trip, 0, 0, nullptr,
     CHARS_FIXED},
    {"character string fixed", M, "Chars", CHARS_FIXED, U, "A0 28 20"},
    {"character string syntax", M, "Chars", CHARS_SYNTAX, A, "20 02 2A 03 02 41 42"},
    {"character string syntax", M, "Chars", CHARS_SYNTAX, U, "20 45 40 60 48 28 40"},
    // Inner subtypes that fix no syntaxes value and not the fixed alternative.
    {"one syntax value", M, "SyntaxPdv", SYNTAX, A, "20 02 2A 03 02 01 02"},
    {"one syntax value", M, "SyntaxPdv", SYNTAX, U, "20 45 40 60 40 20 40"},
    {"syntaxes, any value", M, "AnySyntaxesPdv", SYNTAXES, A, "00 02 2A 03 02 51 01 01 01"},
    {"syntaxes, any value", M, "AnySyntaxesPdv", SYNTAXES, U, "00 45 40 60 4A 20 20 20 20"},
};

TEST(EmbeddedPdvRows, PerGeneralCaseEncodesIdentificationAndDataValue) {
    per_codec_register();
    EXPECT_EQ(run_codec_rows(GENERAL_ROWS, OPTIONS), 0);
}

const codec_row PREDEFINED_ROWS[] = {
    {"fixed PRESENT", M, "FixedPdv", FIXED_ABCD, A, "02 AB CD"},
    {"fixed PRESENT", M, "FixedPdv", FIXED_ABCD, U, "02 AB CD"},
    // The identification taken from the table prints with the data value read.
    {"one syntaxes value", M, "SyntaxesPdv", SYNTAXES, A, "01 01", codec_expect::round_trip, 0, 0, nullptr,
     SYNTAXES},
    {"one syntaxes value", M, "SyntaxesPdv", SYNTAXES, U, "01 01"},
    {"identification (fixed : NULL)", M, "ChosenPdv", FIXED_ABCD, A, "02 AB CD"},
    {"identification (fixed : NULL)", M, "ChosenPdv", FIXED_ABCD, U, "02 AB CD"},
    {"character string", M, "FixedChars", CHARS_FIXED, A, "01 41"},
    {"character string", M, "FixedChars", CHARS_FIXED, U, "01 41"},
    {"inside a SEQUENCE", M, "Holder", HOLDER, A, "80 01 AB"},
    {"inside a SEQUENCE", M, "Holder", HOLDER, U, "80 D5 80"},
};

// The decoder reads the data value and fills in the identification that the type fixes: the
// decoded value equals the value read from the notation, identification included.
TEST(EmbeddedPdvRows, PerPredefinedCaseEncodesTheDataValueAlone) {
    per_codec_register();
    EXPECT_EQ(run_codec_rows(PREDEFINED_ROWS, OPTIONS), 0);
}

} // namespace
