// E-XER decoding of character strings, OCTET STRING and BIT STRING through the shared codec
// row runner (decode_only and decode_error rows, every document also read in blocks of one
// octet), and the storage of decoded strings, octets and bits checked octet by octet.
//
// The expected values follow X.693's extended rules for these types:
//   - a character string is its characters as XML text (references resolved, control
//     characters as the empty elements named after them) or, under BASE64, the BASE64 of the
//     characters' UTF-8; WHITESPACE COLLAPSE drops the whitespace at either end and makes each
//     inner run one space, REPLACE makes each whitespace character a space;
//   - UTCTime and GeneralizedTime are their time texts, with whitespace only around them;
//   - an OCTET STRING is its octets as hexadecimal digits (either case, whitespace anywhere
//     between them), or BASE64 under BASE64; under MODIFIED-ENCODINGS whitespace ends the
//     digits;
//   - a BIT STRING is its "0"/"1" digits (whitespace between them skipped) or, with named bits,
//     the names of its one bits as empty elements (as text under MODIFIED-ENCODINGS); the
//     length of named bits is the highest one bit plus one, at least the SIZE lower bound;
//   - DEFAULT-FOR-EMPTY applies to an element without any character.
// Message rows: 27 (0063S size constraint, with the length read), 106 (0037E odd digits),
// 135 (0120S bad UTF-8 in BASE64), 160 (0155E), 159 (0154E end tag expected), 174 (0175E
// character out of the string's range), 212 (0215S unknown named bit), 213 (0216S named bit
// of a type without names), 221 (0224S bad BASE64), 248 (0250S illegal character), 73 (the
// Month message of the time checks).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/xer/exer_decoder.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/codecs/common/codec_call.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/memory_manager.h"
#include "runtime/values/value_representation.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr const char* C = "values/exer_content.asn";
constexpr const char* MOD = "values/exer_content_modified.asn";
constexpr const char* OPEN = "values/exer_open.asn";
// Contents-constrained strings are kept with their contained value under -autoencdec.
constexpr const char* CONTENTS_OPTIONS = "-exer -debug -autoencdec";
constexpr const char* OPTIONS = "-exer -debug -zemulatecompiler";
constexpr codec E = codec::exer;
constexpr codec_expect DO = codec_expect::decode_only;
constexpr codec_expect DE = codec_expect::decode_error;

const codec_row string_rows[] = {
    // Fixed arrays are padded with spaces; more characters than the array are refused, or cut
    // when the size is extensible.
    {"fixed array padded", C, "Fixed4", "\"ab  \"", E, "<Fixed4>ab</Fixed4>", DO},
    {"fixed array full", C, "Fixed4", "\"abcd\"", E, "<Fixed4>abcd</Fixed4>", DO},
    {"fixed array overfull", C, "Fixed4", "\"abcd\"", E, "<Fixed4>abcdef</Fixed4>", DE, 27},
    {"fixed array overfull, extensible", C, "Fixed4Ext", "\"abcd\"", E, "<Fixed4Ext>abcdef</Fixed4Ext>", DO},
    {"inline string past its bound", C, "UpTo4", "\"a\"", E, "<UpTo4>abcde</UpTo4>", DE, 27},
    {"inline string at its bound", C, "UpTo4", "\"abcd\"", E, "<UpTo4>abcd</UpTo4>", DO},
    {"NUL-terminated string at its bound", C, "Nul5", "\"abcde\"", E, "<Nul5>abcde</Nul5>", DO},
    {"NUL-terminated string past its bound", C, "Nul5", "\"a\"", E, "<Nul5>abcdef</Nul5>", DE, 27},
    {"references", C, "Ia5", "\"a<b&c\"", E, "<Ia5>a&lt;b&#x26;c</Ia5>", DO},
    {"whitespace kept", C, "Ia5", "\" a b \"", E, "<Ia5> a b </Ia5>", DO},
    {"empty element is the empty string", C, "Ia5", "\"\"", E, "<Ia5/>", DO},
    {"character above 255 in IA5String", C, "Ia5", "\"\"", E, "<Ia5>a&#x100;</Ia5>", DE, 174},
    {"child element in a string", C, "Ia5", "\"\"", E, "<Ia5>a<b/></Ia5>", DE, 160},
    {"control character element", C, "Utf8", "{ \"a\", {0, 0, 0, 7}, \"b\" }", E, "<Utf8>a<bel/>b</Utf8>", DO},
    {"NUL in a NUL-terminated string", C, "Ia5", "\"\"", E, "<Ia5>a<nul/></Ia5>", DE, 114},
    {"UTF8String keeps its characters", C, "Utf8", "\"\xC3\xA9t\xC3\xA9\"", E, "<Utf8>\xC3\xA9t&#xE9;</Utf8>", DO},
    {"collapse", C, "Collapsed", "\"a b\"", E, "<Collapsed>  a   b\n</Collapsed>", DO},
    {"replace", C, "Replaced", "\" a  b \"", E, "<Replaced>\ta \nb\r\n</Replaced>", DO},
    // BASE64 forms
    {"BASE64 three octets", C, "Ia5B64", "\"ABC\"", E, "<Ia5B64>QUJD</Ia5B64>", DO},
    {"BASE64 with padding", C, "Ia5B64", "\"A\"", E, "<Ia5B64>QQ==</Ia5B64>", DO},
    {"BASE64 across lines", C, "Ia5B64", "\"ABCA\"", E, "<Ia5B64>QU\nJD\n  QQ==</Ia5B64>", DO},
    {"BASE64 with three padding characters", C, "Ia5B64", "\"\"", E, "<Ia5B64>Q===</Ia5B64>", DE, 221},
    {"BASE64 with a short group", C, "Ia5B64", "\"\"", E, "<Ia5B64>QUJ</Ia5B64>", DE, 221},
    {"BASE64 followed by a letter after padding", C, "Ia5B64", "\"\"", E, "<Ia5B64>QQ==QQ==</Ia5B64>", DE, 221},
    {"BASE64 followed by another character", C, "Ia5B64", "\"\"", E, "<Ia5B64>QUJD!</Ia5B64>", DE, 248},
    {"BASE64 of UTF-8 stays UTF-8 in a UTF8String", C, "Utf8B64", "\"\xC3\xA9\"", E, "<Utf8B64>w6k=</Utf8B64>", DO},
    {"BASE64 of a lone continuation octet", C, "Utf8B64", "\"\"", E, "<Utf8B64>gA==</Utf8B64>", DE, 135},
    {"BASE64 of a three-octet character in IA5String", C, "Ia5B64", "\"\"", E, "<Ia5B64>4oKs</Ia5B64>", DE, 135},
    {"BASE64 whitespace only", C, "Ia5B64", "\"\"", E, "<Ia5B64>  </Ia5B64>", DO},
    // Times
    {"GeneralizedTime in whitespace", C, "Gen", "\"20240229120000Z\"", E, "<Gen>\t20240229120000Z\n</Gen>", DO},
    {"GeneralizedTime whitespace only", C, "Gen", "\"20240229120000Z\"", E, "<Gen> \n</Gen>", DE, 160},
    {"GeneralizedTime month 13", C, "Gen", "\"20240229120000Z\"", E, "<Gen>20241329120000Z</Gen>", DE, 73},
    {"GeneralizedTime with text after whitespace", C, "Gen", "\"20240229120000Z\"", E,
     "<Gen>20240229120000Z x</Gen>", DE, 159},
    {"UTCTime", C, "Utc", "\"240229120000Z\"", E, "<Utc> 240229120000Z </Utc>", DO},
    // DEFAULT-FOR-EMPTY
    {"default for an empty element", MOD, "EmptyText", "\"dflt\"", E, "<EmptyText/>", DO},
    {"default for start and end tag", MOD, "EmptyText", "\"dflt\"", E, "<EmptyText></EmptyText>", DO},
    {"a blank is no empty element", MOD, "EmptyText", "\" \"", E, "<EmptyText> </EmptyText>", DO},
    {"default of a fixed array", MOD, "EmptyFixed", "\"xy\"", E, "<EmptyFixed/>", DO},
    {"default of a BMPString", MOD, "EmptyBmp", "\"xy\"", E, "<EmptyBmp></EmptyBmp>", DO},
    // BMPString and UniversalString
    {"BMPString", C, "Bmp", "\"ab\"", E, "<Bmp>ab</Bmp>", DO},
    {"BMPString control character element", C, "Bmp", "{ \"a\", {0, 0, 0, 7} }", E, "<Bmp>a<bel/></Bmp>", DO},
    {"BMPString character beyond the plane", C, "Bmp", "\"\"", E, "<Bmp>&#x1F600;</Bmp>", DE, 174},
    {"UniversalString character beyond the plane", C, "Univ", "{ {0, 1, 246, 0} }", E, "<Univ>&#x1F600;</Univ>", DO},
    {"BMPString BASE64 within the bound", C, "Bmp3", "\"\xC3\xA9\xC3\xA9\"", E, "<Bmp3>w6nDqQ==</Bmp3>", DO},
    {"BMPString BASE64 past the bound", C, "Bmp3", "\"\"", E, "<Bmp3>w6nDqcOpw6nDqQ==</Bmp3>", DE, 27},
};

const codec_row octet_rows[] = {
    {"hexadecimal in either case", C, "Octets", "'0A1B'H", E, "<Octets>0A1b</Octets>", DO},
    {"odd number of digits", C, "Octets", "''H", E, "<Octets>0A1</Octets>", DE, 106},
    {"whitespace between digits", C, "Octets", "'0A1B'H", E, "<Octets> 0A 1\nB </Octets>", DO},
    {"letter after the digits", C, "Octets", "''H", E, "<Octets>0AZZ</Octets>", DE, 248},
    {"empty element", C, "Octets", "''H", E, "<Octets/>", DO},
    {"fixed size of 2 given one octet", C, "Oct2", "'0000'H", E, "<Oct2>0A</Oct2>", DE, 27},
    {"fixed size of 2", C, "Oct2", "'0A1B'H", E, "<Oct2>0A1B</Oct2>", DO},
    {"inline past its bound", C, "Oct3", "'00'H", E, "<Oct3>00112233</Oct3>", DE, 27},
    {"past an extensible bound", C, "Oct3Ext", "'00112233'H", E, "<Oct3Ext>00112233</Oct3Ext>", DO},
    {"BASE64 across line feeds", C, "OctB64", "'0001020304'H", E, "<OctB64>AAEC\nAwQ=\n</OctB64>", DO},
    {"default for an empty element", MOD, "EmptyOctets", "'0A0B'H", E, "<EmptyOctets/>", DO},
    {"whitespace is no empty element", MOD, "EmptyOctets", "''H", E, "<EmptyOctets>  </EmptyOctets>", DO},
    {"MODIFIED-ENCODINGS: whitespace ends the digits", MOD, "Octets", "''H", E, "<Octets>0A 1B</Octets>", DE, 159},
    {"MODIFIED-ENCODINGS: digits", MOD, "Octets", "'0A1B'H", E, "<Octets>0A1B </Octets>", DO},
};

const codec_row bit_rows[] = {
    {"digits with whitespace between", C, "Bits", "'01011'B", E, "<Bits>0101 1</Bits>", DO},
    {"no digits", C, "Bits", "''B", E, "<Bits/>", DO},
    {"digit 2", C, "Bits", "''B", E, "<Bits>012</Bits>", DE, 248},
    {"past the bound", C, "Bits4", "'1'B", E, "<Bits4>10101</Bits4>", DE, 27},
    {"named bits as elements", C, "Named", "{ a, c }", E, "<Named><a/><c></c></Named>", DO},
    {"a named bit twice", C, "Named", "{ b }", E, "<Named>\n <b/>\n <b/>\n</Named>", DO},
    {"unknown named bit", C, "Named", "{ a }", E, "<Named><d/></Named>", DE, 212},
    {"element in a BIT STRING without names", C, "Bits", "''B", E, "<Bits><a/></Bits>", DE, 213},
    {"the lower bound of named bits", C, "Named8", "'10000000'B", E, "<Named8><a/></Named8>", DO},
    {"default for an empty element", MOD, "EmptyBits", "'101'B", E, "<EmptyBits/>", DO},
    {"MODIFIED-ENCODINGS: names as text", MOD, "Named", "{ a, c }", E, "<Named> a c </Named>", DO},
};

const codec_row number_rows[] = {
    // INTEGER with named numbers
    {"named number as an element", C, "NamedInt", "two", E, "<NamedInt><two/></NamedInt>", DO},
    {"negative named number as start and end tag", C, "NamedInt", "-3", E, "<NamedInt> <minus></minus> </NamedInt>", DO},
    {"number beside the named numbers", C, "NamedInt", "7", E, "<NamedInt>7</NamedInt>", DO},
    {"unknown named number element", C, "NamedInt", "1", E, "<NamedInt><three/></NamedInt>", DE, 212},
    {"named number as text under TEXT", C, "NamedIntText", "1", E, "<NamedIntText> one </NamedIntText>", DO},
    {"plus sign under TEXT", C, "NamedIntText", "5", E, "<NamedIntText>+5</NamedIntText>", DO},
    {"unknown name under TEXT", C, "NamedIntText", "1", E, "<NamedIntText>three</NamedIntText>", DE, 212},
    // Time records
    {"GeneralizedTime of 29 February of a leap year", C, "GenRec", "\"20240229120000Z\"", E, "<GenRec>20240229120000Z</GenRec>", DO},
    {"GeneralizedTime in whitespace", C, "GenRec", "\"20240229120000Z\"", E, "<GenRec>\t20240229120000Z\n</GenRec>", DO},
    {"GeneralizedTime month 13", C, "GenRec", "\"20240229120000Z\"", E, "<GenRec>20241329120000Z</GenRec>", DE, 73},
    {"GeneralizedTime with a letter after it", C, "GenRec", "\"20240229120000Z\"", E, "<GenRec>20240229120000Zx</GenRec>", DE, 160},
    {"GeneralizedTime followed by text", C, "GenRec", "\"20240229120000Z\"", E, "<GenRec>20240229120000Z x</GenRec>", DE, 248},
    {"GeneralizedTime of 65 characters", C, "GenRec", "\"20240229120000Z\"", E,
     "<GenRec>20240229120000.00000000000000000000000000000000000000000000000001Z</GenRec>", DE, 223},
    {"GeneralizedTime empty", C, "GenRec", "\"20240229120000Z\"", E, "<GenRec/>", DE, 160},
    {"UTCTime", C, "UtcRec", "\"240229120000Z\"", E, "<UtcRec>240229120000Z</UtcRec>", DO},
    // Huge INTEGER
    {"huge -1", C, "Huge", "-1", E, "<Huge>-1</Huge>", DO},
    {"huge 128", C, "Huge", "128", E, "<Huge> 128 </Huge>", DO},
    {"huge -128", C, "Huge", "-128", E, "<Huge>-128</Huge>", DO},
    {"huge 0", C, "Huge", "0", E, "<Huge>0</Huge>", DO},
    {"huge past 64 bits", C, "Huge", "36893488147419103232", E, "<Huge>36893488147419103232</Huge>", DO},
    {"huge plus sign", C, "Huge", "0", E, "<Huge>+5</Huge>", DE, 216},
    {"huge leading zeros", C, "Huge", "0", E, "<Huge>007</Huge>", DE, 218},
    {"huge minus zero", C, "Huge", "0", E, "<Huge>-0</Huge>", DE, 217},
    {"huge with a letter", C, "Huge", "0", E, "<Huge>12a</Huge>", DE, 248},
    {"huge empty", C, "Huge", "0", E, "<Huge></Huge>", DE, 160},
    {"huge unsigned 255", C, "HugeU", "255", E, "<HugeU>255</HugeU>", DO},
    {"huge unsigned -1", C, "HugeU", "0", E, "<HugeU>-1</HugeU>", DE, 40},
    {"huge plus sign under MODIFIED-ENCODINGS", MOD, "HugeM", "5", E, "<HugeM>+5</HugeM>", DO},
    {"huge leading zeros under MODIFIED-ENCODINGS", MOD, "HugeM", "7", E, "<HugeM>007</HugeM>", DO},
    // REAL as a double or a float
    {"REAL with exponent", C, "Real", "1.5E3", E, "<Real>1.5E3</Real>", DO},
    {"REAL negative", C, "Real", "-2.5", E, "<Real> -2.5 </Real>", DO},
    {"REAL float", C, "Float", "0.5", E, "<Float>0.5</Float>", DO},
    {"REAL without a digit before the point", C, "Real", "0", E, "<Real>.5</Real>", DE, 160},
    {"REAL plus sign", C, "Real", "1", E, "<Real>+1</Real>", DE, 216},
    {"REAL INF text", C, "Real", "0", E, "<Real>INF</Real>", DE, 242},
    {"REAL NaN text", C, "Real", "0", E, "<Real>NaN</Real>", DE, 242},
    {"REAL exponent with a leading zero", C, "Real", "0", E, "<Real>1E05</Real>", DE, 243},
    {"REAL blank inside the exponent", C, "Real", "0", E, "<Real>1e 1</Real>", DE, 160},
    {"REAL +INF", C, "Real", "0", E, "<Real>+INF</Real>", DE, 160},
    {"REAL PLUS-INFINITY element", C, "Real", "PLUS-INFINITY", E, "<Real><PLUS-INFINITY/></Real>", DO},
    {"REAL MINUS-INFINITY element", C, "Real", "MINUS-INFINITY", E, "<Real>\n<MINUS-INFINITY></MINUS-INFINITY>\n</Real>", DO},
    {"REAL empty", C, "Real", "0", E, "<Real/>", DE, 160},
    {"REAL INF under MODIFIED-ENCODINGS", MOD, "RealM", "PLUS-INFINITY", E, "<RealM>INF</RealM>", DO},
    {"REAL -INF under MODIFIED-ENCODINGS", MOD, "RealM", "MINUS-INFINITY", E, "<RealM>-INF</RealM>", DO},
    {"REAL plus sign under MODIFIED-ENCODINGS", MOD, "RealM", "1", E, "<RealM>+1</RealM>", DO},
    {"REAL exponent zero under MODIFIED-ENCODINGS", MOD, "RealM", "1.0E5", E, "<RealM>1E05</RealM>", DO},
    {"REAL element under MODIFIED-ENCODINGS", MOD, "RealM", "0", E, "<RealM><MINUS-INFINITY/></RealM>", DE, 238},
    // Mixed and decimal REAL: refusals
    {"mixed INF text", C, "Mixed", "0", E, "<Mixed>INF</Mixed>", DE, 242},
    {"mixed exponent with a leading zero", C, "Mixed", "0", E, "<Mixed>1.5E03</Mixed>", DE, 243},
    {"mixed without a digit before the point", C, "Mixed", "0", E, "<Mixed>.5</Mixed>", DE, 160},
    {"mixed element under MODIFIED-ENCODINGS", MOD, "MixedM", "0", E, "<MixedM><PLUS-INFINITY/></MixedM>", DE, 238},
    {"DECIMAL exponent", MOD, "DecD", "0", E, "<DecD>1E2</DecD>", DE, 239},
    {"DECIMAL NaN", MOD, "DecD", "0", E, "<DecD>NaN</DecD>", DE, 241},
    {"DECIMAL element", MOD, "DecD", "0", E, "<DecD><NOT-A-NUMBER/></DecD>", DE, 241},
    // OBJECT IDENTIFIER and RELATIVE-OID
    {"OID numbers", C, "Oid", "{ 2 999 3 }", E, "<Oid>2.999.3</Oid>", DO},
    {"OID names", C, "Oid", "{ 1 3 6 }", E, "<Oid>iso.3.6</Oid>", DO},
    {"OID letter arc", C, "Oid", "{ 0 0 8 }", E, "<Oid>itu-t.recommendation.h</Oid>", DO},
    {"OID name and number", C, "Oid", "{ 1 2 840 }", E, "<Oid> iso(1).member-body(2).840 </Oid>", DO},
    {"OID first arc 3", C, "Oid", "{ 1 2 }", E, "<Oid>3.iso</Oid>", DE, 180},
    {"OID name past the named arcs", C, "Oid", "{ 1 2 }", E, "<Oid>2.iso</Oid>", DE, 160},
    {"OID one arc, encoded form", C, "Oid", "{ 1 2 }", E, "<Oid>1</Oid>", DE, 70},
    {"OID empty", C, "Oid", "{ 1 2 }", E, "<Oid/>", DE, 160},
    {"OID letter after the arcs", C, "Oid", "{ 1 2 }", E, "<Oid>1.2x</Oid>", DE, 248},
    {"OID arcs in place", C, "OidArcs3", "{ 1 2 3 }", E, "<OidArcs3>1.2.3</OidArcs3>", DO},
    {"OID arcs past the array", C, "OidArcs3", "{ 1 2 3 }", E, "<OidArcs3>1.2.3.4</OidArcs3>", DE, 27},
    {"OID one arc, arc form", C, "OidArcs3", "{ 1 2 }", E, "<OidArcs3>1</OidArcs3>", DE, 70},
    {"OID linked", C, "OidLinked", "{ 1 2 3 4 }", E, "<OidLinked>1.2.3.4</OidLinked>", DO},
    {"OID counted", C, "OidCounted", "{ 2 5 4 3 }", E, "<OidCounted>2.5.4.3</OidCounted>", DO},
    {"RELATIVE-OID", C, "Rel", "{ 5 6 }", E, "<Rel>5.6</Rel>", DO},
    {"OID default for an empty element", MOD, "EmptyOid", "{ 1 2 3 }", E, "<EmptyOid/>", DO},
    {"OID blank is no empty element", MOD, "EmptyOid", "{ 1 2 3 }", E, "<EmptyOid> </EmptyOid>", DE, 160},
};

TEST(ExerDecodeContent, CharacterStrings) {
    exer_codec_register();
    EXPECT_EQ(run_codec_rows(string_rows, OPTIONS), 0);
    codec_rows_one_octet_blocks blocks;
    EXPECT_EQ(run_codec_rows(string_rows, OPTIONS), 0);
}

TEST(ExerDecodeContent, OctetStrings) {
    exer_codec_register();
    EXPECT_EQ(run_codec_rows(octet_rows, OPTIONS), 0);
    codec_rows_one_octet_blocks blocks;
    EXPECT_EQ(run_codec_rows(octet_rows, OPTIONS), 0);
}

TEST(ExerDecodeContent, BitStrings) {
    exer_codec_register();
    EXPECT_EQ(run_codec_rows(bit_rows, OPTIONS), 0);
    codec_rows_one_octet_blocks blocks;
    EXPECT_EQ(run_codec_rows(bit_rows, OPTIONS), 0);
}

TEST(ExerDecodeContent, NumbersTimesAndObjectIdentifiers) {
    exer_codec_register();
    EXPECT_EQ(run_codec_rows(number_rows, OPTIONS), 0);
    codec_rows_one_octet_blocks blocks;
    EXPECT_EQ(run_codec_rows(number_rows, OPTIONS), 0);
}

// Storage held in place (fixed and inline arrays of characters, octets and bits, NUL-terminated
// arrays, arc arrays) fed with far more than it holds: refused with 0063S, or cut to its room
// when the size is extensible, and never written past (the sanitizer build watches the writes).
TEST(ExerDecodeContent, InPlaceStorageFedTooMuch) {
    exer_codec_register();
    const std::string letters(1000, 'a');
    std::string digits, arcs = "1.2";
    for (int i = 0; i < 500; ++i) {
        digits += "0A";
        arcs += ".7";
    }
    const std::string t_fixed = "<Fixed4>" + letters + "</Fixed4>";
    const std::string t_fixed_ext = "<Fixed4Ext>" + letters + "</Fixed4Ext>";
    const std::string t_nul = "<Nul5>" + letters + "</Nul5>";
    const std::string t_inline = "<UpTo4>" + letters + "</UpTo4>";
    const std::string t_oct2 = "<Oct2>" + digits + "</Oct2>";
    const std::string t_oct3 = "<Oct3>" + digits + "</Oct3>";
    const std::string t_arcs = "<OidArcs3>" + arcs + "</OidArcs3>";
    const std::string t_bits = "<Bits4>" + std::string(1000, '1') + "</Bits4>";
    std::string base64;
    for (int i = 0; i < 100; ++i)
        base64 += "QUFB"; // "AAA"
    const std::string t_bmp = "<Bmp3>" + base64 + "</Bmp3>";
    const codec_row rows[] = {
        {"fixed characters", C, "Fixed4", "\"aaaa\"", E, t_fixed.c_str(), DE, 27},
        {"fixed characters, extensible", C, "Fixed4Ext", "\"aaaa\"", E, t_fixed_ext.c_str(), DO},
        {"NUL-terminated characters", C, "Nul5", "\"a\"", E, t_nul.c_str(), DE, 27},
        {"inline characters", C, "UpTo4", "\"a\"", E, t_inline.c_str(), DE, 27},
        {"fixed octets", C, "Oct2", "'0000'H", E, t_oct2.c_str(), DE, 27},
        {"inline octets", C, "Oct3", "'00'H", E, t_oct3.c_str(), DE, 27},
        {"arcs in place", C, "OidArcs3", "{ 1 2 }", E, t_arcs.c_str(), DE, 27},
        {"bits", C, "Bits4", "'1'B", E, t_bits.c_str(), DE, 27},
        {"BMPString units from BASE64", C, "Bmp3", "\"a\"", E, t_bmp.c_str(), DE, 27},
    };
    EXPECT_EQ(run_codec_rows(rows, OPTIONS), 0);
}

// A number whose magnitude needs 4097 octets: 10^9900 needs 32888 bits.
TEST(ExerDecodeContent, HugeIntegerPastItsLimit) {
    exer_codec_register();
    static const std::string text = "<Huge>1" + std::string(9900, '0') + "</Huge>";
    const codec_row rows[] = {{"huge past 4096 octets", C, "Huge", "0", E, text.c_str(), DE, 148}};
    EXPECT_EQ(run_codec_rows(rows, OPTIONS), 0);
}

// Octets past the 768 of one gathering block come out as one value of the exact length.
TEST(ExerDecodeContent, LongOctetsAndStrings) {
    exer_codec_register();
    std::string hex, chars;
    for (int i = 0; i < 1000; ++i) {
        static const char digits[] = "0123456789ABCDEF";
        hex += digits[(i >> 4) & 15];
        hex += digits[i & 15];
        chars += char('a' + i % 26);
    }
    const std::string octet_text = "<Octets>" + hex + "</Octets>";
    const std::string octet_value = "'" + hex + "'H";
    const std::string bmp_text = "<Bmp>" + chars.substr(0, 300) + "</Bmp>";
    const std::string bmp_value = "\"" + chars.substr(0, 300) + "\"";
    const codec_row rows[] = {
        {"1000 octets", C, "Octets", octet_value.c_str(), E, octet_text.c_str(), DO},
        {"300 BMPString characters", C, "Bmp", bmp_value.c_str(), E, bmp_text.c_str(), DO},
    };
    EXPECT_EQ(run_codec_rows(rows, OPTIONS), 0);
}

// The stored forms, octet by octet.
class ExerDecodeStorage : public ::testing::Test {
protected:
    // Decodes `text` as `pdu` of `module`; false with the message when it fails.
    bool decode(const char* module, const char* pdu, const std::string& text) {
        exer_codec_register();
        m = &codec_module_for(module, OPTIONS);
        if (!m->alive) {
            ADD_FAILURE() << m->compilation.messages;
            return false;
        }
        world = &m->world;
        EXPECT_EQ(vyrSetEncodingRules(world, VYR_EXER), 0);
        number = m->pdu_of(pdu);
        type = codec_pdu_type(world, number);
        input = text;
        VyrBuf in{int32_t(input.size()), reinterpret_cast<unsigned char*>(input.data())};
        value = nullptr;
        if (vyrDecode(world, &number, &in, &value) != 0) {
            ADD_FAILURE() << text << ": " << vyrGetErrorMsg(world);
            return false;
        }
        return true;
    }
    void TearDown() override {
        if (value) {
            EXPECT_EQ(VyrFreePDU(world, number, value), 0);
        }
    }
    // The value's own storage (through the pointer of a value held by pointer).
    const unsigned char* storage() const {
        auto* v = static_cast<const unsigned char*>(value);
        return (type->type_flags & TF_POINTER) ? static_cast<const unsigned char*>(load_pointer(v)) : v;
    }
    // {length, pointer} octets.
    std::vector<unsigned char> pointed_octets(uint32_t unit = 1) const {
        const unsigned char* r = storage();
        uint64_t n = get_uint_sized(r, type->aux_word);
        auto* data = static_cast<const unsigned char*>(load_pointer(r + type->optional_count));
        return data ? std::vector<unsigned char>(data, data + n * unit) : std::vector<unsigned char>();
    }
    std::string nul_text() const { return reinterpret_cast<const char*>(storage()); }
    codec_rows_module* m = nullptr;
    VyrGlobal* world = nullptr;
    const ct_type_entry* type = nullptr;
    int32_t number = 0;
    std::string input;
    void* value = nullptr;
};

using octets = std::vector<unsigned char>;

// The arguments the messages carry.
TEST_F(ExerDecodeStorage, MessageArguments) {
    struct row {
        const char* module;
        const char* pdu;
        const char* content;
        const char* message; // a part of the message
    } rows[] = {
        // Three characters stored, then the four octets of two more are left.
        {C, "Bmp3", "w6nDqcOpw6nDqQ==", "0063S: Size constraint violated, length of value = 7"},
        {C, "Fixed4", "abcdef", "0063S: Size constraint violated, length of value = 6"},
        {C, "Oct2", "0A", "0063S: Size constraint violated, length of value = 1"},
        {C, "Oct3", "0011223344", "0063S: Size constraint violated, length of value = 5"},
        {C, "Bits4", "10101", "0063S: Size constraint violated, length of value = 5"},
        {C, "OidArcs3", "1.2.3.4", "0063S: Size constraint violated, length of value = 4"},
        {C, "Oid", "1", "0010S: Bad OBJECT IDENTIFIER: 1"},
        {C, "OidArcs3", "1", "0010S: Bad OBJECT IDENTIFIER: 0"},
        {C, "GenRec", "20241329120000Z", "Month = 13"},
        {C, "GenRec", "20240229120000.00000000000000000000000000000000000000000000000001Z",
         "0227S: The length of time value is too long 64"},
        {C, "Named", "<d/>", "0215S: The named value is not recognized : 'd'"},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.content);
        exer_codec_register();
        m = &codec_module_for(c.module, OPTIONS);
        ASSERT_TRUE(m->alive) << m->compilation.messages;
        world = &m->world;
        ASSERT_EQ(vyrSetEncodingRules(world, VYR_EXER), 0);
        number = m->pdu_of(c.pdu);
        input = std::string("<") + c.pdu + ">" + c.content + "</" + c.pdu + ">";
        VyrBuf in{int32_t(input.size()), reinterpret_cast<unsigned char*>(input.data())};
        void* out = nullptr;
        EXPECT_NE(vyrDecode(world, &number, &in, &out), 0);
        EXPECT_EQ(out, nullptr);
        std::string message = vyrGetErrorMsg(world);
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

TEST_F(ExerDecodeStorage, HugeIntegerOctets) {
    struct row {
        const char* pdu;
        const char* number;
        octets expected; // big-endian two's complement, shortest form
    } rows[] = {
        {"Huge", "-1", {0xFF}},
        {"Huge", "128", {0x00, 0x80}},
        {"Huge", "-128", {0xFF, 0x80}},
        {"Huge", "-129", {0xFF, 0x7F}},
        {"Huge", "0", {0x00}},
        {"Huge", "65536", {0x01, 0x00, 0x00}},
        {"HugeU", "255", {0xFF}},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.number);
        std::string text = std::string("<") + c.pdu + ">" + c.number + "</" + c.pdu + ">";
        ASSERT_TRUE(decode(C, c.pdu, text));
        ASSERT_EQ(type->kind, uint32_t(K_HUGE_INTEGER));
        EXPECT_EQ(pointed_octets(), c.expected);
        TearDown();
        value = nullptr;
    }
}

// X.690 8.19: 1.2.840 is the subidentifiers 42 (40 * 1 + 2) and 840 in two base-128 octets.
TEST_F(ExerDecodeStorage, EncodedObjectIdentifier) {
    ASSERT_TRUE(decode(C, "Oid", "<Oid>1.2.840</Oid>"));
    ASSERT_EQ(type->kind, uint32_t(K_OID_ENCODED));
    EXPECT_EQ(pointed_octets(), (octets{0x2A, 0x86, 0x48}));
}

TEST_F(ExerDecodeStorage, Base64OfUtf8) {
    // C3 A9 is the UTF-8 of U+00E9: one octet E9 in an 8-bit string, two in a UTF8String.
    ASSERT_TRUE(decode(C, "Graphic64", "<Graphic64>w6k=</Graphic64>"));
    ASSERT_EQ(type->kind, uint32_t(K_CHAR_STRING_NULLTERM));
    EXPECT_EQ(nul_text(), "\xE9");
    TearDown();
    value = nullptr;
    ASSERT_TRUE(decode(C, "Utf8B64", "<Utf8B64>w6k=</Utf8B64>"));
    ASSERT_EQ(type->kind, uint32_t(K_CHAR_STRING_NULLTERM));
    EXPECT_EQ(nul_text(), "\xC3\xA9");
}

TEST_F(ExerDecodeStorage, WideUnits) {
    ASSERT_TRUE(decode(C, "Univ", "<Univ>&#x1F600;</Univ>"));
    octets units = pointed_octets(4);
    ASSERT_EQ(units.size(), 4u);
    uint32_t unit;
    std::memcpy(&unit, units.data(), 4);
    EXPECT_EQ(unit, 0x1F600u);
    TearDown();
    value = nullptr;
    ASSERT_TRUE(decode(C, "Bmp", "<Bmp><bel/>b</Bmp>"));
    units = pointed_octets(2);
    ASSERT_EQ(units.size(), 4u);
    uint16_t first, second;
    std::memcpy(&first, units.data(), 2);
    std::memcpy(&second, units.data() + 2, 2);
    EXPECT_EQ(first, 7u);
    EXPECT_EQ(second, uint16_t('b'));
}

TEST_F(ExerDecodeStorage, DecimalTexts) {
    struct row {
        const char* module;
        const char* pdu;
        const char* content;
        const char* stored;
    } rows[] = {
        {MOD, "DecD", "12.50", "12.50"},
        {MOD, "DecD", "-0", "0"},
        {MOD, "DecD", "-0.00", "0.00"},
        {MOD, "DecD", "-1.25", "-1.25"},
        {C, "DecText", "<PLUS-INFINITY/>", "PLUS_INFINITY"},
        {C, "DecText", "1.5E3", "1.5E3"},
        {MOD, "DecM", "INF", "PLUS_INFINITY"},
        {MOD, "DecM", "NaN", "NOT_A_NUMBER"},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.content);
        ASSERT_TRUE(decode(c.module, c.pdu, std::string("<") + c.pdu + ">" + c.content + "</" + c.pdu + ">"));
        ASSERT_EQ(type->kind, uint32_t(K_REAL_DECIMAL));
        const char* text = static_cast<const char*>(load_pointer(value));
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.stored);
        TearDown();
        value = nullptr;
    }
}

TEST_F(ExerDecodeStorage, MixedReal) {
    struct row {
        const char* module;
        const char* pdu;
        const char* content;
        const char* stored; // null: binary 0.0
    } rows[] = {
        {C, "Mixed", "0", nullptr},
        {C, "Mixed", "0.0", "0.0"},
        {C, "Mixed", "1.5E3", "1.5E3"},
        {C, "Mixed", "-0", "-0"},
        {C, "Mixed", "<PLUS-INFINITY/>", "PLUS_INFINITY"},
        {MOD, "MixedM", "INF", "PLUS_INFINITY"},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.content);
        ASSERT_TRUE(decode(c.module, c.pdu, std::string("<") + c.pdu + ">" + c.content + "</" + c.pdu + ">"));
        ASSERT_EQ(type->kind, uint32_t(K_REAL_MIXED));
        const unsigned char* record = storage();
        uint64_t selector = get_uint_sized(record, type->aux_word);
        if (!c.stored) {
            EXPECT_EQ(selector, 0u);
            double d = 1;
            std::memcpy(&d, record + type->optional_count, 8);
            EXPECT_EQ(d, 0.0);
        } else {
            EXPECT_EQ(selector, 1u);
            EXPECT_STREQ(static_cast<const char*>(load_pointer(record + type->optional_count)), c.stored);
        }
        TearDown();
        value = nullptr;
    }
}

// PLUS-INFINITY and MINUS-INFINITY are held as the infinities of the field's width; the largest
// finite value is a number.
TEST_F(ExerDecodeStorage, InfinitiesAreTheInfinitiesOfTheWidth) {
    ASSERT_TRUE(decode(C, "Real", "<Real><PLUS-INFINITY/></Real>"));
    double d = 0;
    std::memcpy(&d, storage(), 8);
    EXPECT_EQ(d, HUGE_VAL);
    TearDown();
    value = nullptr;
    ASSERT_TRUE(decode(C, "Float", "<Float><MINUS-INFINITY/></Float>"));
    float f = 0;
    std::memcpy(&f, storage(), 4);
    EXPECT_EQ(f, -HUGE_VALF);
    TearDown();
    value = nullptr;
    ASSERT_TRUE(decode(C, "Float", "<Float>3.4028234663852886E38</Float>"));
    std::memcpy(&f, storage(), 4);
    EXPECT_EQ(f, FLT_MAX);
}

// Storage held in place is filled to its size and no further: a fixed array is padded, and
// text beyond an extensible bound is cut at the array's room.
TEST_F(ExerDecodeStorage, InPlaceStorage) {
    ASSERT_TRUE(decode(C, "Fixed4", "<Fixed4>ab</Fixed4>"));
    ASSERT_EQ(type->kind, uint32_t(K_CHAR_STRING_PADDED));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(storage()), 4), "ab  ");
    TearDown();
    value = nullptr;
    ASSERT_TRUE(decode(C, "Fixed4Ext", "<Fixed4Ext>abcdef</Fixed4Ext>"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(storage()), 4), "abcd");
    TearDown();
    value = nullptr;
    ASSERT_TRUE(decode(C, "Nul5Ext", "<Nul5Ext>" + std::string(1000, 'x') + "</Nul5Ext>"));
    ASSERT_EQ(type->kind, uint32_t(K_CHAR_STRING_NULLTERM));
    if (!(type->type_flags & TF_POINTER)) {
        std::string text = nul_text();
        EXPECT_EQ(text.size(), type->c_size - 1);
        EXPECT_EQ(text, std::string(type->c_size - 1, 'x'));
    }
    TearDown();
    value = nullptr;
    ASSERT_TRUE(decode(C, "Oct2", "<Oct2>0a1B</Oct2>"));
    ASSERT_EQ(type->kind, uint32_t(K_OCTET_STRING_ARRAY));
    EXPECT_EQ(octets(storage(), storage() + 2), (octets{0x0A, 0x1B}));
}

// ANY and open types kept as the text of their element (with the namespace declarations in
// scope in its start tag) or as the octets of hexadecimal digits; encoding the value again
// writes the element as it was.
TEST_F(ExerDecodeStorage, AnyAndOpenTypesKept) {
    struct row {
        const char* pdu;
        const char* text;
        std::string kept;
    } rows[] = {
        {"Any", "<Any><Int>5</Int></Any>", "<Int>5</Int>"},
        {"Any", "<Any xmlns:p=\"urn:p\">\n  <p:e a='1'><x/></p:e>\n</Any>", "<p:e xmlns:p=\"urn:p\" a='1'><x/></p:e>"},
        {"Any", "<Any>0A 1b</Any>", "\x0A\x1B"},
        {"Open", "<Open><Int>7</Int></Open>", "<Int>7</Int>"},
        {"Open", "<Open>FF00</Open>", std::string("\xFF\x00", 2)},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(decode(OPEN, c.pdu, c.text));
        std::string kept;
        if (type->kind == K_OPEN_TYPE) {
            const auto* open = static_cast<const VyrOpenType*>(static_cast<const void*>(storage()));
            kept.assign(reinterpret_cast<const char*>(open->encoded.value), size_t(open->encoded.length));
        } else {
            ASSERT_EQ(type->kind, uint32_t(K_ANY_POINTER));
            octets o = pointed_octets();
            kept.assign(o.begin(), o.end());
        }
        EXPECT_EQ(kept, c.kept);
        if (c.kept[0] == '<') {
            VyrBuf out{0, nullptr};
            ASSERT_EQ(vyrEncode(world, number, value, &out), 0) << vyrGetErrorMsg(world);
            std::string written(reinterpret_cast<const char*>(out.value), size_t(out.length));
            EXPECT_NE(written.find(c.kept), std::string::npos) << written;
            vyrFreeBuf(world, out.value);
        }
        TearDown();
        value = nullptr;
    }
}

TEST(ExerDecodeContent, EmptyAnyAndOpenTypes) {
    exer_codec_register();
    const codec_row rows[] = {
        {"empty ANY under the strict rules", OPEN, "Any", "''H", E, "<Any/>", DE, 81, STRICT_ENCODING_DECODING_RULES},
        {"empty open type under the strict rules", OPEN, "Open", "''H", E, "<Open></Open>", DE, 82,
         STRICT_ENCODING_DECODING_RULES},
        {"open type with an odd digit count", OPEN, "Open", "''H", E, "<Open>ABC</Open>", DE, 106},
        {"ANY with text after its element", OPEN, "Any", "''H", E, "<Any><Int>5</Int>x</Any>", DE, 159},
    };
    EXPECT_EQ(run_codec_rows(rows, OPTIONS), 0);
}

// Under AUTOMATIC_ENCDEC an open type whose component relation names its PDU is decoded as that
// PDU's value: from its element when the key came before it, or once the whole value is read
// when the key comes after it (the element's text kept until then and read as a document of its
// own). Row 156 is 0151E (the element names another PDU), 82 is 0090E (an empty open type).
constexpr const char* RELATIONS = "values/per_relations.asn";
constexpr const char* RELATION_OPTIONS = "-exer -debug -autoencdec";

TEST(ExerDecodeContent, OpenTypesDecodedByTheirRelations) {
    exer_codec_register();
    const codec_row rows[] = {
        {"key before the open type", RELATIONS, "Invoke", "{ id 1, argument Count : 7 }", E,
         "<Invoke><id>1</id><argument><Count>7</Count></argument></Invoke>", DO, 0, AUTOMATIC_ENCDEC},
        {"indented", RELATIONS, "Invoke", "{ id 1, argument Count : 7 }", E,
         "<Invoke>\n  <id>1</id>\n  <argument>\n    <Count>7</Count>\n  </argument>\n</Invoke>", DO, 0,
         AUTOMATIC_ENCDEC},
        {"string argument with a reference", RELATIONS, "Invoke", "{ id 2, argument IA5String : \"a<b\" }", E,
         "<Invoke><id>2</id><argument><IA5String>a&lt;b</IA5String></argument></Invoke>", DO, 0, AUTOMATIC_ENCDEC},
        {"NULL argument as an empty element", RELATIONS, "Invoke", "{ id 8, argument NULL : NULL }", E,
         "<Invoke><id>8</id><argument><NULL/></argument></Invoke>", DO, 0, AUTOMATIC_ENCDEC},
        {"key after the open type", RELATIONS, "LateInvoke", "{ argument Count : 5, id 1 }", E,
         "<LateInvoke><argument><Count>5</Count></argument><id>1</id></LateInvoke>", DO, 0, AUTOMATIC_ENCDEC},
        {"late keys in list items", RELATIONS, "LateBatch",
         "{ { argument Count : 3, id 1 }, { argument IA5String : \"x\", id 2 } }", E,
         "<LateBatch><SEQUENCE><argument><Count>3</Count></argument><id>1</id></SEQUENCE>"
         "<SEQUENCE><argument><IA5String>x</IA5String></argument><id>2</id></SEQUENCE></LateBatch>",
         DO, 0, AUTOMATIC_ENCDEC},
        {"element of another PDU", RELATIONS, "Invoke", "{ id 1, argument Count : 7 }", E,
         "<Invoke><id>1</id><argument><Bulk>07</Bulk></argument></Invoke>", DE, 156, AUTOMATIC_ENCDEC},
        {"text after the argument's element", RELATIONS, "Invoke", "{ id 1, argument Count : 7 }", E,
         "<Invoke><id>1</id><argument><Count>7</Count>x</argument></Invoke>", DE, 159, AUTOMATIC_ENCDEC},
        {"empty open type", RELATIONS, "Invoke", "{ id 1, argument Count : 7 }", E,
         "<Invoke><id>1</id><argument/></Invoke>", DE, 82, AUTOMATIC_ENCDEC},
    };
    EXPECT_EQ(run_codec_rows(rows, RELATION_OPTIONS), 0);
    codec_rows_one_octet_blocks blocks;
    EXPECT_EQ(run_codec_rows(rows, RELATION_OPTIONS), 0);
}

// The open type decoded by its relation holds the PDU number and the decoded value, and no
// encoding, whether its key came before it or after it.
TEST(ExerDecodeContent, OpenTypeRecordAfterRelationDecoding) {
    exer_codec_register();
    codec_rows_module& m = codec_module_for(RELATIONS, RELATION_OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    VyrGlobal* world = &m.world;
    ASSERT_EQ(vyrSetEncodingRules(world, VYR_EXER), 0);
    vyrSetDecodingFlags(world, AUTOMATIC_ENCDEC);
    const control_table* table = world->controlTable;
    const ct_type_entry* count = m.compilation.type_named("Count");
    ASSERT_NE(count, nullptr);
    const struct {
        const char* pdu;
        uint32_t argument; // the open type's component number
        const char* doc;
    } cases[] = {
        {"Invoke", 1, "<Invoke><id>1</id><argument><Count>6</Count></argument></Invoke>"},
        {"LateInvoke", 0, "<LateInvoke><argument><Count>6</Count></argument><id>1</id></LateInvoke>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.doc);
        const ct_type_entry* outer = m.compilation.type_named(c.pdu);
        ASSERT_NE(outer, nullptr);
        const ct_field_entry& argument = table->field_table[outer->first_index + c.argument];
        int32_t pdu = m.pdu_of(c.pdu);
        std::string doc = c.doc;
        std::vector<unsigned char> in(doc.begin(), doc.end());
        VyrBuf buf{int32_t(in.size()), in.data()};
        void* value = nullptr;
        ASSERT_EQ(vyrDecode(world, &pdu, &buf, &value), 0) << vyrGetErrorMsg(world);
        const auto* open = reinterpret_cast<const VyrOpenType*>(static_cast<unsigned char*>(value) + argument.offset);
        EXPECT_EQ(open->pduNum, m.pdu_of("Count"));
        EXPECT_EQ(open->encoded.length, 0);
        EXPECT_EQ(open->encoded.value, nullptr);
        ASSERT_NE(open->decoded, nullptr);
        EXPECT_EQ(get_int_sized(static_cast<const unsigned char*>(open->decoded), count->c_size), 6);
        EXPECT_EQ(VyrFreePDU(world, pdu, value), 0);
    }
    vyrSetDecodingFlags(world, 0);
}

// A contents-constrained OCTET STRING or BIT STRING: the contained value as the element of its
// type, or the container's own encoded form as text. The decoder is run directly on a frame
// over the document, so that both fields of the value can be looked at.
class ExerDecodeContents : public ::testing::Test {
protected:
    struct whole {
        const std::string* doc;
        bool given = false;
    };
    static const char* next(void* user, size_t* length) {
        auto* s = static_cast<whole*>(user);
        if (s->given)
            return nullptr;
        s->given = true;
        *length = s->doc->size();
        return s->doc->data();
    }
    // Decodes `doc` as type `name`; 0 or the row raised (its message in `message`).
    int32_t decode(const char* name, const std::string& doc) {
        exer_codec_register();
        m = &codec_module_for(OPEN, CONTENTS_OPTIONS);
        if (!m->alive) {
            ADD_FAILURE() << m->compilation.messages;
            return -1;
        }
        world = &m->world;
        EXPECT_EQ(vyrSetEncodingRules(world, VYR_EXER), 0);
        type = &world->controlTable->type_table[m->compilation.type_index_named(name)];
        EXPECT_EQ(type->kind, uint32_t(K_CONTENTS_CONSTRAINED));
        text = doc;
        whole source{&text};
        exer_reader r;
        const VyrMemoryManager* mm = world->memoryManager;
        base = static_cast<unsigned char*>(mm->mm_block_address(world, mm->mm_alloc_value(world, type->c_size, 0)));
        std::memset(base, 0, type->c_size);
        try {
            exer_reader_init(&r, world, exer_input_ops{&source, next});
            exer_read_prolog(&r);
            exer_frame frame;
            frame.world = world;
            frame.reader = &r;
            frame.type = type;
            frame.record = exer_dec_record_of(world, type);
            frame.place = base;
            frame.empty = r.tag.kind == EXER_TAG_EMPTY;
            exer_decode_value(&frame);
            if (!frame.empty) {
                EXPECT_TRUE(r.token.kind == EXER_TOKEN_TAG && r.tag.kind == EXER_TAG_END && r.tag.name.text == name);
            }
        } catch (const VyrError&) {
            message = vyrGetErrorMsg(world);
            return 1;
        }
        return 0;
    }
    void TearDown() override {
        if (base) {
            // The blocks the decoder made: the container's octets, the contained value.
            const control_table* table = world->controlTable;
            const ct_field_entry* f = contained_encoded_field(table, type);
            const ct_type_entry* c = &table->type_table[f->type_index];
            if (void* data = load_pointer(base + f->offset + c->optional_count))
                world->memoryManager->mm_free_pointer(world, data);
            if (void* decoded = load_pointer(base + contained_decoded_field(table, type)->offset))
                world->memoryManager->mm_free_pointer(world, decoded);
            world->memoryManager->mm_free_pointer(world, base);
        }
    }
    // The container's octets and the contained INTEGER (null when not decoded).
    octets container() const {
        const control_table* table = world->controlTable;
        const ct_field_entry* f = contained_encoded_field(table, type);
        const ct_type_entry* c = &table->type_table[f->type_index];
        const unsigned char* rec = base + f->offset;
        uint64_t n = get_uint_sized(rec, c->aux_word);
        auto* data = static_cast<const unsigned char*>(load_pointer(rec + c->optional_count));
        return data ? octets(data, data + n) : octets();
    }
    const void* contained() const {
        const ct_field_entry* f = contained_decoded_field(world->controlTable, type);
        return load_pointer(base + f->offset);
    }
    codec_rows_module* m = nullptr;
    VyrGlobal* world = nullptr;
    const ct_type_entry* type = nullptr;
    std::string text, message;
    unsigned char* base = nullptr;
};

TEST_F(ExerDecodeContents, ContainedValueAsItsElement) {
    ASSERT_EQ(decode("Holder", "<Holder>\n <I>5</I>\n</Holder>"), 0) << message;
    EXPECT_TRUE(container().empty());
    ASSERT_NE(contained(), nullptr);
    int32_t v = 0; // the INTEGER's 4-octet field
    std::memcpy(&v, contained(), sizeof v);
    EXPECT_EQ(v, 5);
}

TEST_F(ExerDecodeContents, EncodedFormAsHexadecimal) {
    ASSERT_EQ(decode("Holder", "<Holder>3C493E353C2F493E</Holder>"), 0) << message;
    EXPECT_EQ(container(), (octets{0x3C, 0x49, 0x3E, 0x35, 0x3C, 0x2F, 0x49, 0x3E}));
}

TEST_F(ExerDecodeContents, Refusals) {
    struct row {
        const char* type;
        const char* doc;
        const char* message; // the message number and severity
    } rows[] = {
        {"Holder", "<Holder><I>5</I>x</Holder>", "0154E"},
        // 10 characters of element: past a bound of 4 octets, or 80 bits past 4 bits.
        {"Bounded", "<Bounded><I>123</I></Bounded>", "0016S: Size constraint exceeded, length of value = 10"},
        {"BitBounded", "<BitBounded><I>123</I></BitBounded>", "0016S: Size constraint exceeded, length of value = 80"},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.doc);
        EXPECT_EQ(decode(c.type, c.doc), 1);
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        TearDown();
        base = nullptr;
    }
}

} // namespace
