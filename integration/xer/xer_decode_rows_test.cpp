// XER and CXER decoding through the shared codec row runner: documents decoded to the value of
// their row, or refused with the row's message, each also read from input in blocks of one
// octet. The module is testdata/values/xer_decode.asn.
//
// Working (X.693 and XML 1.0):
//   - tag names are XML names of letters, digits, "-" and "_" that begin with a letter; XER
//     takes no attributes and no namespace prefixes; basic XER allows whitespace before ">" and
//     between elements, comments, processing instructions, a DOCTYPE and CDATA sections, CXER
//     (X.693 clause 9) none of them and no XML declaration;
//   - character references "&#65;" and "&#x41;" stand for "A"; XML forbids references to 0,
//     to the surrogates D800-DFFF and to FFFE/FFFF, and allows those up to 10FFFF; only "&amp;",
//     "&lt;" and "&gt;" are entity references of XER (X.693 8.2.6), and CXER uses no character
//     references;
//   - INTEGER in decimal without "+", BOOLEAN as <true/> or <false/>, ENUMERATED as its
//     identifier's empty element, OCTET STRING as pairs of hexadecimal digits (upper case under
//     CXER), a BIT STRING with named bits whose trailing 0 bits may be dropped (X.693 11.9);
//   - REAL in the XER form of X.693 12; CXER's form of REAL (X.693 9.2.2 with X.680 NR3): one
//     non-zero digit before the point, a fraction without trailing zeros, "E" and an exponent
//     without "+", the single digit "0" for zero;
//   - SEQUENCE components in their order, SET components in any order (CXER: in the order of
//     the canonical encoding), DEFAULT components written under CXER, lists as delimited items
//     or (BOOLEAN, ENUMERATED, NULL, CHOICE) as value lists (X.693 8.4.3).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/xer/xer_decoder.h"
#include "runtime/codecs/xer/xer_encoder.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/value_representation.h"

namespace {

constexpr const char* M = "values/xer_decode.asn";
constexpr const char* OPTIONS = "-xer -cxer -debug";
// The list forms take their representation directives under -zemulatecompiler.
constexpr const char* LIST_OPTIONS = "-xer -cxer -debug -zemulatecompiler";
constexpr codec X = codec::xer;
constexpr codec C = codec::cxer;
constexpr codec_expect READ = codec_expect::decode_only;
constexpr codec_expect REFUSED = codec_expect::decode_error;

// Row numbers of the messages refused documents give.
enum : int32_t {
    R_END_OF_INPUT = 45, R_TOO_LONG = 11, R_TOO_LONG_SIGNED = 10, R_SIZE = 27, R_MISENCODED = 106,
    R_REPEATED = 116, R_OMITTED = 117, R_REAL_TOO_LARGE = 128, R_BAD_UTF8 = 135, R_START_TAG = 154,
    R_PDU_NAME = 156, R_END_TAG_NAME = 158, R_END_TAG = 159, R_VALUE = 160, R_TRUE_FALSE = 161,
    R_COMPONENT = 162, R_NAMED_VALUE = 163, R_NAME_EXPECTED = 166, R_TAG_SYNTAX = 167, R_TAG_NAME = 168,
    R_NAME_TOO_LONG = 169, R_ESCAPE = 171, R_CANONICAL = 173, R_ILLEGAL_CHARACTER = 174, R_ITEM_NAME = 175,
};

// Runs the rows from one buffer and again from input in blocks of one octet.
template <size_t N>
void run_both_ways(const codec_row (&rows)[N], const char* options = OPTIONS) {
    xer_codec_register();
    run_codec_rows(rows, options);
    codec_rows_one_octet_blocks blocks;
    run_codec_rows(rows, options);
}

std::string letters(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += char('a' + i % 26);
    return s;
}

const std::string NAME_257 = "<ExtAb><a>1</a><" + letters(257) + "/></ExtAb>";

const codec_row TAG_ROWS[] = {
        {"name of 257 characters", M, "ExtAb", "{ a 1 }", X, NAME_257.c_str(), REFUSED, R_NAME_TOO_LONG},
    {"name ending in -", M, "ExtAb", "{ a 1 }", X, "<ExtAb><a>1</a><x-/></ExtAb>", REFUSED, R_TAG_NAME},
    {"name beginning with _", M, "T", "{ a 5, b TRUE }", X, "<_T><a>5</a></_T>", REFUSED, R_NAME_EXPECTED},
    {"name beginning with a digit", M, "T", "{ a 5, b TRUE }", X, "<T><1a>5</1a></T>", REFUSED, R_NAME_EXPECTED},
    {"namespace prefix", M, "T", "{ a 5, b TRUE }", X, "<x:T><a>5</a></x:T>", REFUSED, R_TAG_SYNTAX},
    {"attribute", M, "T", "{ a 5, b TRUE }", X, "<T id=\"1\"><a>5</a><b><true/></b></T>", REFUSED, R_TAG_SYNTAX},
    {"end tag closed by />", M, "T", "{ a 5, b TRUE }", X, "<T><a>5</a><b><true/></b></T/>", REFUSED, R_TAG_SYNTAX},
    {"whitespace before >", M, "T", "{ a 5, b TRUE }", X, "<T ><a >5</a\n><b><true /></b></T\t>", READ},
    {"whitespace before >, canonical", M, "T", "{ a 5, b TRUE }", C, "<T><a >5</a><b><true/></b></T>", REFUSED, R_TAG_SYNTAX},
    {"markup skipped", M, "T", "{ a 5, b TRUE }", X,
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE T [<!ELEMENT T ANY><!-- <in> -->]>\n<!-- one -->"
     "<T><?pi x?><a>5</a><![CDATA[<b>x</b>]]><!-- two --><b><true/></b></T>",
     READ},
    {"comment, canonical", M, "T", "{ a 5, b TRUE }", C, "<T><!-- c --><a>5</a><b><true/></b></T>", REFUSED, R_CANONICAL},
    {"declaration with spaces", M, "T", "{ a 5, b TRUE }", X,
     "<?xml  version=\"1.0\"\n encoding=\"UTF-8\" ?><T><a>5</a><b><true/></b></T>", READ},
    {"declaration without encoding", M, "T", "{ a 5, b TRUE }", X, "<?xml version=\"1.0\"?><T><a>5</a><b><true/></b></T>",
     REFUSED, R_START_TAG},
    {"declaration in single quotes", M, "T", "{ a 5, b TRUE }", X,
     "<?xml version='1.0' encoding='UTF-8'?><T><a>5</a><b><true/></b></T>", REFUSED, R_START_TAG},
    {"declaration, canonical", M, "T", "{ a 5, b TRUE }", C,
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><T><a>5</a><b><true/></b></T>", REFUSED, R_NAME_EXPECTED},
    {"comment before the element", M, "T", "{ a 5, b TRUE }", X, "<!-- c --><T><a>5</a><b><true/></b></T>", REFUSED,
     R_NAME_EXPECTED},
    {"byte-order mark", M, "T", "{ a 5, b TRUE }", X, "\xEF\xBB\xBF<T><a>5</a><b><true/></b></T>", REFUSED, R_START_TAG},
        {"another PDU's name", M, "T", "{ a 5, b TRUE }", X, "<Int>5</Int>", REFUSED, R_PDU_NAME},
    {"one PDU, another name", "Single DEFINITIONS ::= BEGIN S ::= INTEGER END", "S", "5", X, "<T>5</T>", REFUSED,
     R_PDU_NAME},
    {"end tag of another name", M, "T", "{ a 5, b TRUE }", X, "<T><a>5</b><b><true/></b></T>", REFUSED, R_END_TAG_NAME},
};

TEST(XerDecodeRows, TagsAndProlog) { run_both_ways(TAG_ROWS); }

// From one buffer the end of the input is the decoder's 0081S; input read from a file in blocks
// ends with the file's own message instead.
const codec_row END_OF_INPUT_ROWS[] = {
    {"input ends inside a tag", M, "T", "{ a 5, b TRUE }", X, "<T><a>5</a><b><tr", REFUSED, R_END_OF_INPUT},
    {"input ends inside content", M, "T", "{ a 5, b TRUE }", X, "<T><a>5", REFUSED, R_END_OF_INPUT},
};

TEST(XerDecodeRows, EndOfInput) {
    xer_codec_register();
    run_codec_rows(END_OF_INPUT_ROWS, OPTIONS);
}

const codec_row REFERENCE_ROWS[] = {
    {"decimal reference", M, "Ia5", "\"A\"", X, "<Ia5>&#65;</Ia5>", READ},
    {"hexadecimal reference", M, "Ia5", "\"A\"", X, "<Ia5>&#x0041;</Ia5>", READ},
    {"entities", M, "Ia5", "\"a<b&c>\"", C, "<Ia5>a&lt;b&amp;c&gt;</Ia5>", READ},
    {"no digits", M, "Ia5", "\"A\"", X, "<Ia5>&#;</Ia5>", REFUSED, R_ESCAPE},
    {"no semicolon", M, "Ia5", "\"A\"", X, "<Ia5>&#65 </Ia5>", REFUSED, R_ESCAPE},
    {"reference to 0", M, "Ia5", "\"A\"", X, "<Ia5>&#0;</Ia5>", REFUSED, R_ILLEGAL_CHARACTER},
    {"reference to a surrogate", M, "Utf8", "\"A\"", X, "<Utf8>&#xD800;</Utf8>", REFUSED, R_ILLEGAL_CHARACTER},
    {"reference to FFFE", M, "Utf8", "\"A\"", X, "<Utf8>&#xFFFE;</Utf8>", REFUSED, R_ILLEGAL_CHARACTER},
    {"reference to 10FFFF", M, "Utf8", "\"\xF4\x8F\xBF\xBF\"", X, "<Utf8>&#x10FFFF;</Utf8>", READ},
    {"reference past 32 bits", M, "Ia5", "\"A\"", X, "<Ia5>&#4294967296;</Ia5>", REFUSED, R_TOO_LONG_SIGNED},
    {"entity quot", M, "Ia5", "\"A\"", X, "<Ia5>&quot;</Ia5>", REFUSED, R_ESCAPE},
    {"character reference, canonical", M, "Ia5", "\"A\"", C, "<Ia5>&#65;</Ia5>", REFUSED, R_CANONICAL},
    {"continuation octet as lead", M, "Utf8", "\"A\"", X, "<Utf8>a\x80</Utf8>", REFUSED, R_BAD_UTF8},
    {"lead octet FE", M, "Utf8", "\"A\"", X, "<Utf8>a\xFE</Utf8>", REFUSED, R_BAD_UTF8},
    {"lead octet before a tag", M, "Utf8", "\"A\"", X, "<Utf8>a\xC3</Utf8>", REFUSED, R_BAD_UTF8},
    {"control character element", M, "Ia5", "{ \"a\", {0, 7}, \"b\" }", X, "<Ia5>a<bel/>b</Ia5>", READ},
    {"control character as itself", M, "Ia5", "\"A\"", X, "<Ia5>a\x07</Ia5>", REFUSED, R_ILLEGAL_CHARACTER},
};

TEST(XerDecodeRows, References) { run_both_ways(REFERENCE_ROWS); }

const codec_row SIMPLE_ROWS[] = {
    {"smallest 64-bit", M, "Int64", "-9223372036854775808", X, "<Int64>-9223372036854775808</Int64>", READ},
    {"past the largest 64-bit", M, "Int64", "0", X, "<Int64>9223372036854775808</Int64>", REFUSED, R_TOO_LONG},
    {"largest unsigned", M, "Unsigned64", "18446744073709551615", X,
     "<Unsigned64>18446744073709551615</Unsigned64>", READ},
    {"past 64 bits", M, "Unsigned64", "0", X, "<Unsigned64>18446744073709551616</Unsigned64>", REFUSED, R_TOO_LONG},
    {"whitespace around a number", M, "Int", "-12", X, "<Int> \n-12\t</Int>", READ},
    {"whitespace, canonical", M, "Int", "0", C, "<Int> 12</Int>", REFUSED, R_CANONICAL},
    {"plus sign", M, "Int", "0", X, "<Int>+5</Int>", REFUSED, R_VALUE},
    {"empty INTEGER", M, "Int", "0", X, "<Int/>", REFUSED, R_START_TAG},
    {"BOOLEAN as text", M, "Flag", "TRUE", X, "<Flag>true</Flag>", REFUSED, R_VALUE},
    {"BOOLEAN in capitals", M, "Flag", "TRUE", X, "<Flag><TRUE/></Flag>", REFUSED, R_TRUE_FALSE},
    {"NULL", M, "Nothing", "NULL", C, "<Nothing/>", READ},
    {"NULL with text", M, "Nothing", "NULL", X, "<Nothing>x</Nothing>", REFUSED, R_END_TAG},
        {"unknown identifier", M, "Colour", "red", X, "<Colour><purple/></Colour>", REFUSED, R_NAMED_VALUE},
    {"identifier", M, "Colour", "blue", C, "<Colour><blue/></Colour>", READ},
    {"three hexadecimal digits", M, "Octets", "''H", X, "<Octets>ABC</Octets>", REFUSED, R_MISENCODED},
    {"lower-case digits", M, "Octets", "'ABCD'H", X, "<Octets>ab cd</Octets>", READ},
    {"lower-case digits, canonical", M, "Octets", "''H", C, "<Octets>abcd</Octets>", REFUSED, R_CANONICAL},
    {"bits", M, "Bits", "'1011'B", X, "<Bits>10 11</Bits>", READ},
    {"named bits past the bound, zeros", M, "Named8", "{ a, h }", X, "<Named8>1000000100</Named8>", READ},
    {"named bits past the bound, a one", M, "Named8", "{ a }", X, "<Named8>100000011</Named8>", REFUSED, R_SIZE},
    {"named bits, trailing zero, canonical", M, "Named8", "{ a }", C, "<Named8>110</Named8>", REFUSED, R_CANONICAL},
};

TEST(XerDecodeRows, SimpleTypes) { run_both_ways(SIMPLE_ROWS); }

const codec_row REAL_ROWS[] = {
    {"1", M, "Measure", "1", X, "<Measure>1</Measure>", READ},
    {"1.5", M, "Measure", "1.5", X, "<Measure>1.5</Measure>", READ},
    {"-0.25E-3", M, "Measure", "-0.00025", X, "<Measure>-0.25E-3</Measure>", READ},
    {"12.50e+2", M, "Measure", "1250", X, "<Measure>12.50e+2</Measure>", READ},
    {"1.", M, "Measure", "1", X, "<Measure>1.</Measure>", READ},
    {"+1", M, "Measure", "0", X, "<Measure>+1</Measure>", REFUSED, R_VALUE},
    {".5", M, "Measure", "0", X, "<Measure>.5</Measure>", REFUSED, R_VALUE},
    {"1e", M, "Measure", "0", X, "<Measure>1e</Measure>", REFUSED, R_VALUE},
    {"1E+", M, "Measure", "0", X, "<Measure>1E+</Measure>", REFUSED, R_VALUE},
    {"1E400", M, "Measure", "0", X, "<Measure>1E400</Measure>", REFUSED, R_REAL_TOO_LARGE},
    {"canonical 1.5E0", M, "Measure", "1.5", C, "<Measure>1.5E0</Measure>", READ},
    {"canonical 0", M, "Measure", "0", C, "<Measure>0</Measure>", READ},
    {"canonical -0", M, "Measure", "-0.0", C, "<Measure>-0</Measure>", READ},
    {"canonical -1.5E-2", M, "Measure", "-0.015", C, "<Measure>-1.5E-2</Measure>", READ},
    {"NOT-A-NUMBER", M, "Measure", "NOT-A-NUMBER", X, "<Measure><NOT-A-NUMBER/></Measure>", READ},
    {"another special name", M, "Measure", "0", X, "<Measure><INFINITY/></Measure>", REFUSED, R_VALUE},
};

TEST(XerDecodeRows, Real) { run_both_ways(REAL_ROWS); }

const codec_row CONSTRUCTED_ROWS[] = {
    {"optional left out", M, "Abc", "{ a 1, c 3 }", X, "<Abc><a>1</a><c>3</c></Abc>", READ},
    {"out of order", M, "Abc", "{ a 1, c 3 }", X, "<Abc><c>3</c><a>1</a></Abc>", REFUSED, R_OMITTED},
    {"given twice", M, "Abc", "{ a 1, c 3 }", X, "<Abc><a>1</a><a>1</a><c>3</c></Abc>", REFUSED, R_COMPONENT},
    {"unknown, not extensible", M, "Abc", "{ a 1, c 3 }", X, "<Abc><a>1</a><x>1</x><c>3</c></Abc>", REFUSED, R_COMPONENT},
            {"unknown before b", M, "ExtAb", "{ a 1 }", X, "<ExtAb><a>1</a><x>1</x><b>2</b></ExtAb>", REFUSED, R_COMPONENT},
    {"unknown before a", M, "ExtAb", "{ a 1 }", X, "<ExtAb><x>1</x><a>1</a></ExtAb>", REFUSED, R_COMPONENT},
    {"repeated, extensible", M, "ExtAb", "{ a 1 }", X, "<ExtAb><a>1</a><b>2</b><a>1</a></ExtAb>", REFUSED, R_REPEATED},
    {"second root list", M, "SecondRoot", "{ a 1, b 2 }", X, "<SecondRoot><a>1</a><b>2</b></SecondRoot>", READ},
    {"unknown before the second root list", M, "SecondRoot", "{ a 1, b 2 }", X,
     "<SecondRoot><a>1</a><x>9</x><b>2</b></SecondRoot>", READ},
    {"unknown before the second root list, canonical", M, "SecondRoot", "{ a 1, b 2 }", C,
     "<SecondRoot><a>1</a><x>9</x><b>2</b></SecondRoot>", READ},
    {"unknown after the second root list", M, "SecondRoot", "{ a 1, b 2 }", X,
     "<SecondRoot><a>1</a><b>2</b><x>9</x></SecondRoot>", REFUSED, R_COMPONENT},
    {"second root list left out", M, "SecondRoot", "{ a 1, b 2 }", X, "<SecondRoot><a>1</a><x>9</x></SecondRoot>",
     REFUSED, R_OMITTED},
    {"SET in any order", M, "Pair", "{ x 1, y TRUE }", X, "<Pair><y><true/></y><x>1</x></Pair>", READ},
    {"SET component twice", M, "Pair", "{ x 1, y TRUE }", X, "<Pair><x>1</x><x>1</x><y><true/></y></Pair>", REFUSED, R_REPEATED},
    {"SET in order, canonical", M, "Pair", "{ x 1, y TRUE }", C, "<Pair><x>1</x><y><true/></y></Pair>", READ},
    {"SET in another order, canonical", M, "Pair", "{ x 1, y TRUE }", C, "<Pair><y><true/></y><x>1</x></Pair>", REFUSED,
     R_OMITTED},
    {"DEFAULT left out", M, "WithDefault", "{ a 7, b TRUE }", X, "<WithDefault><b><true/></b></WithDefault>", READ},
    {"DEFAULT left out, canonical", M, "WithDefault", "{ b TRUE }", C, "<WithDefault><b><true/></b></WithDefault>", REFUSED,
     R_CANONICAL},
    {"empty SEQUENCE", M, "Empty", "{ }", X, "<Empty></Empty>", READ},
    {"empty SEQUENCE, canonical", M, "Empty", "{ }", C, "<Empty></Empty>", REFUSED, R_CANONICAL},
    {"mandatory left out", M, "Abc", "{ a 1, c 3 }", X, "<Abc><a>1</a></Abc>", REFUSED, R_OMITTED},
    {"CHOICE of text", M, "Choice", "n : 1", X, "<Choice>5</Choice>", REFUSED, R_START_TAG},
    {"CHOICE end tag of another name", M, "Choice", "n : 1", X, "<Choice><n>5</f></Choice>", REFUSED, R_END_TAG_NAME},
    {"CHOICE empty alternative", M, "Choice", "z : NULL", X, "<Choice><z/></Choice>", READ},
    {"CHOICE unknown", M, "Choice", "n : 1", X, "<Choice><q>5</q></Choice>", REFUSED, R_COMPONENT},
    {"contents as XML", M, "Holding", "{ h CONTAINING { a 5, b TRUE } }", C,
     "<Holding><h><Inner><a>5</a><b><true/></b></Inner></h></Holding>"},
    // X.680's XMLTypedValue of the contained type: a defined type by its reference, a built-in
    // type by its XML type name.
    {"contents of a built-in type as XML", M, "Holding", "{ h CONTAINING { a 5, b TRUE }, k CONTAINING 7 }", C,
     "<Holding><h><Inner><a>5</a><b><true/></b></Inner></h><k><INTEGER>7</INTEGER></k></Holding>"},
    {"contents under basic XER", M, "Holding", "{ h CONTAINING { a 5, b TRUE }, k CONTAINING 7 }", X,
     "<Holding>\n  <h>\n    <Inner>\n      <a>5</a>\n      <b><true/></b>\n    </Inner>\n  </h>\n"
     "  <k>\n    <INTEGER>7</INTEGER>\n  </k>\n</Holding>"},
    {"list of CHOICE", M, "Choices", "{ n : 1, f : TRUE, z : NULL }", X,
     "<Choices><n>1</n><f><true/></f><z/></Choices>", READ},
};

TEST(XerDecodeRows, Constructed) { run_both_ways(CONSTRUCTED_ROWS); }

const codec_row LIST_ROWS[] = {
    {"value list", M, "Flags", "{ TRUE, FALSE }", X, "<Flags><true/><false/></Flags>", READ},
    {"value list of identifiers", M, "Colours", "{ red, blue }", X, "<Colours>\n  <red/> <blue/>\n</Colours>", READ},
    {"element identifier", M, "Ints", "{ 1, 2 }", X, "<Ints><number>1</number><number>2</number></Ints>", READ},
    {"space-separated", M, "PlainInts", "{ }", X, "<PlainInts>1 2</PlainInts>", REFUSED, R_START_TAG},
    {"foreign item", M, "PlainInts", "{ }", X, "<PlainInts><BOOLEAN>1</BOOLEAN></PlainInts>", REFUSED, R_ITEM_NAME},
    {"empty list", M, "PlainInts", "{ }", X, "<PlainInts></PlainInts>", READ},
    {"empty list, canonical", M, "PlainInts", "{ }", C, "<PlainInts></PlainInts>", REFUSED, R_CANONICAL},
    {"empty element list, canonical", M, "PlainInts", "{ }", C, "<PlainInts/>", READ},
    {"four of SIZE(1..3)", M, "UpTo3", "{ 1 }", X,
     "<UpTo3><INTEGER>1</INTEGER><INTEGER>2</INTEGER><INTEGER>3</INTEGER><INTEGER>4</INTEGER></UpTo3>", REFUSED,
     R_SIZE},
    {"four of SIZE(1..3), linked", M, "UpTo3Linked", "{ 1 }", X,
     "<UpTo3Linked><INTEGER>1</INTEGER><INTEGER>2</INTEGER><INTEGER>3</INTEGER><INTEGER>4</INTEGER></UpTo3Linked>",
     REFUSED, R_SIZE},
    {"four in place, unchecked", M, "UpTo3Inline", "{ 1 }", X,
     "<UpTo3Inline><INTEGER>1</INTEGER><INTEGER>2</INTEGER><INTEGER>3</INTEGER><INTEGER>4</INTEGER></UpTo3Inline>",
     REFUSED, R_SIZE, CONSTRAIN},
    {"three in place", M, "InBox", "{ list { 1, 2, 3 }, tail 9 }", X,
     "<InBox><list><INTEGER>1</INTEGER><INTEGER>2</INTEGER><INTEGER>3</INTEGER></list><tail>9</tail></InBox>",
     READ},
    {"fixed-size text without its padding", M, "Fixed5", "\"ab   \"", X, "<Fixed5>ab</Fixed5>"},
    {"fixed-size text, canonical", M, "Fixed5", "\"abcde\"", C, "<Fixed5>abcde</Fixed5>"},
    {"bounded text in place", M, "UpTo4", "\"a<b\"", X, "<UpTo4>a&lt;b</UpTo4>"},
    {"truncated to two", M, "Kept", "{ 1, 2 }", X,
     "<Kept><INTEGER>1</INTEGER><INTEGER>2</INTEGER><INTEGER>3</INTEGER><INTEGER>4</INTEGER><INTEGER>5</INTEGER>"
     "</Kept>",
     READ},
    {"truncated to none", M, "KeptNone", "{ }", X, "<KeptNone><INTEGER>1</INTEGER><INTEGER>2</INTEGER></KeptNone>", READ},
    };

TEST(XerDecodeRows, Lists) { run_both_ways(LIST_ROWS, LIST_OPTIONS); }

// ---- Decodings that value notation cannot state ------------------------------------------------

// One decode of `text` as PDU `pdu_name` of module `module` (compiled with `options`).
struct decode_result {
    codec_rows_module* m = nullptr;
    int32_t pdu = 0;
    int32_t rc = -1;
    std::string message;
    void* value = nullptr;
    int32_t consumed = 0;
    const ct_type_entry* type = nullptr;

    ~decode_result() {
        if (m && value)
            VyrFreePDU(&m->world, pdu, value);
    }
};

void decode_text(decode_result& r, const char* module, const char* options, const char* pdu_name, codec rules,
                 const std::string& text, uint32_t flags = 0) {
    xer_codec_register();
    codec_rows_module& m = codec_module_for(module, options);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    r.m = &m;
    r.type = m.compilation.type_named(pdu_name);
    r.pdu = m.pdu_of(pdu_name);
    ASSERT_NE(r.pdu, 0) << pdu_name;
    ASSERT_EQ(vyrSetEncodingRules(&m.world, rules == codec::cxer ? VYR_CXER : VYR_XER), 0);
    vyrSetDecodingFlags(&m.world, flags);
    std::vector<unsigned char> input(text.begin(), text.end());
    VyrBuf in{int32_t(input.size()), input.data()};
    r.rc = vyrDecode(&m.world, &r.pdu, &in, &r.value);
    const char* message = vyrGetErrorMsg(&m.world);
    r.message = r.rc != 0 && message ? message : "";
    r.consumed = vyrGetDecodedByteCount(&m.world);
    vyrSetDecodingFlags(&m.world, 0);
}

// The texts that the holder of unknown extensions of an ExtAb value keeps.
std::vector<std::string> kept_texts(const decode_result& r) {
    VyrGlobal* world = &r.m->world;
    std::vector<std::string> texts;
    uint32_t h = relay_extension_container(world, r.type);
    if (h == 0) {
        ADD_FAILURE() << "ExtAb has no holder of unknown extensions";
        return texts;
    }
    const ct_field_entry* field = table_component(world, r.type, h);
    const ct_type_entry* holder = table_field_type(world, field);
    const unsigned char* at = static_cast<const unsigned char*>(r.value) + field->offset;
    if (holder->type_flags & TF_POINTER)
        at = static_cast<const unsigned char*>(load_pointer(at));
    if (!at)
        return texts;
    visit_kept_extensions(
        world, holder, at,
        [](void* context, const unsigned char* data, uint64_t length) {
            static_cast<std::vector<std::string>*>(context)->emplace_back(reinterpret_cast<const char*>(data),
                                                                          size_t(length));
        },
        &texts);
    return texts;
}

// X.693 8.3 lets a relay keep the elements of extensions it does not know: the holder receives
// each element's text, its start tag rebuilt from the name.
TEST(XerDecodeRows, UnknownExtensionsKeptInTheHolder) {
    const std::string name256 = letters(256);
    struct {
        const char* text;
        std::vector<std::string> kept;
    } cases[] = {
        {"<ExtAb><a>1</a><b>2</b><x ><y>1</y> <z/></x></ExtAb>", {"<x><y>1</y> <z/></x>"}},
        {"<ExtAb><a>1</a><x>1</x><w/></ExtAb>", {"<x>1</x>", "<w/>"}},
        {"<ExtAb><a>1</a><x>text<e/></x></ExtAb>", {"<x>text<e/></x>"}},
    };
    for (const auto& c : cases) {
        decode_result r;
        decode_text(r, M, OPTIONS, "ExtAb", X, c.text);
        ASSERT_EQ(r.rc, 0) << c.text << ": " << r.message;
        EXPECT_EQ(kept_texts(r), c.kept) << c.text;
        EXPECT_EQ(r.consumed, int32_t(std::strlen(c.text)));
    }
    decode_result r;
    decode_text(r, M, OPTIONS, "ExtAb", X, "<ExtAb><a>1</a><" + name256 + "/></ExtAb>");
    ASSERT_EQ(r.rc, 0) << r.message;
    EXPECT_EQ(kept_texts(r), std::vector<std::string>{"<" + name256 + "/>"});
    // Text between the start tags of two children is no XER value.
    decode_result bad;
    decode_text(bad, M, OPTIONS, "ExtAb", X, "<ExtAb><a>1</a><x>text<e>1</e></x></ExtAb>");
    EXPECT_EQ(bad.rc, 5);
    EXPECT_NE(bad.message.find("0167E"), std::string::npos) << bad.message;
    EXPECT_EQ(bad.value, nullptr);
}

// An identifier that an extensible ENUMERATED does not know takes the value of the extension
// list's last entry, the one that stands for every unknown identifier.
TEST(XerDecodeRows, UnknownIdentifierTakesTheLastExtensionEntry) {
    decode_result known;
    decode_text(known, M, OPTIONS, "ExtColour", X, "<ExtColour><magenta/></ExtColour>");
    ASSERT_EQ(known.rc, 0) << known.message;
    decode_result unknown;
    decode_text(unknown, M, OPTIONS, "ExtColour", X, "<ExtColour><purple/></ExtColour>");
    ASSERT_EQ(unknown.rc, 0) << unknown.message;
    VyrGlobal* world = &unknown.m->world;
    const int32_t* last = xer_enum_lookup(world, unknown.type, "purple");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(get_int_sized(known.value, known.type->c_size), 11);
    EXPECT_EQ(get_int_sized(unknown.value, unknown.type->c_size), *last);
    EXPECT_NE(*last, 11);
    EXPECT_EQ(xer_enum_lookup(world, known.type, "magenta") != nullptr ? *xer_enum_lookup(world, known.type, "magenta")
                                                                        : 0,
              11);
}

// Of two documents one after the other, a decode reads the first one only and says how far.
TEST(XerDecodeRows, TwoDocumentsOneAfterTheOther) {
    const std::string both = "<Int>1</Int>\n<Int>22</Int>";
    decode_result first;
    decode_text(first, M, OPTIONS, "Int", X, both);
    ASSERT_EQ(first.rc, 0) << first.message;
    EXPECT_EQ(get_int_sized(first.value, first.type->c_size), 1);
    EXPECT_EQ(first.consumed, 12);
    decode_result second;
    decode_text(second, M, OPTIONS, "Int", X, both.substr(size_t(first.consumed)));
    ASSERT_EQ(second.rc, 0) << second.message;
    EXPECT_EQ(get_int_sized(second.value, second.type->c_size), 22);
}

std::string items(const char* list, int n) {
    std::string s = std::string("<") + list + ">";
    for (int i = 1; i <= n; ++i)
        s += "<INTEGER>" + std::to_string(i) + "</INTEGER>";
    return s + "</" + list + ">";
}

// An extensible SIZE(1..3) list in an inline array may hold more than three elements: the
// block made for it has room for all of them (decoded under the sanitizers, no write passes it).
TEST(XerDecodeRows, ExtensibleInlineListHoldsEveryElement) {
    decode_result r;
    decode_text(r, M, LIST_OPTIONS, "UpTo3Ext", X, items("UpTo3Ext", 70));
    ASSERT_EQ(r.rc, 0) << r.message;
    ASSERT_EQ(r.type->kind, uint32_t(K_SEQUENCE_OF_INLINE));
    const unsigned char* v = static_cast<const unsigned char*>(r.value);
    if (r.type->type_flags & TF_POINTER)
        v = static_cast<const unsigned char*>(load_pointer(v));
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(list_element_count(r.type, v), 70u);
    // The elements stand in the array after the count, past the three that the bound names.
    for (uint64_t i = 0; i < 70; ++i)
        EXPECT_EQ(get_int_sized(v + r.type->optional_count + i * r.type->count, 4), int64_t(i + 1));
}

// An unchecked list whose count has one octet (SIZE(1..3) held behind a pointer, with the
// target's short integers of one octet) holds at most 255 elements: a 256th raises 0027S with
// the count.
const char* const ONE_OCTET_COUNT = R"(--<SHORTSIZE 1>--
OneOctetCount DEFINITIONS AUTOMATIC TAGS ::= BEGIN
Few ::= SEQUENCE --<UNBOUNDED>-- SIZE(1..3) OF INTEGER
END)";
TEST(XerDecodeRows, CountBeyondItsOctet) {
    decode_result fits;
    decode_text(fits, ONE_OCTET_COUNT, LIST_OPTIONS, "Few", X, items("Few", 255), CONSTRAIN);
    ASSERT_EQ(fits.rc, 0) << fits.message;
    ASSERT_EQ(fits.type->aux_word, 1u);
    EXPECT_EQ(list_element_count(fits.type, fits.value), 255u);
    decode_result r;
    decode_text(r, ONE_OCTET_COUNT, LIST_OPTIONS, "Few", X, items("Few", 256), CONSTRAIN);
    EXPECT_NE(r.rc, 0);
    EXPECT_NE(r.message.find("0027S: Size too long: 256"), std::string::npos) << r.message;
}

// NOCONSTRAIN reads a fourth element of a SIZE(1..3) list held behind a pointer or linked; an
// inline array of three still refuses it (its storage has room for three).
TEST(XerDecodeRows, UncheckedListsTakeMoreThanTheirBound) {
    for (const char* pdu : {"UpTo3", "UpTo3Linked"}) {
        decode_result r;
        decode_text(r, M, LIST_OPTIONS, pdu, X, items(pdu, 4), CONSTRAIN);
        ASSERT_EQ(r.rc, 0) << pdu << ": " << r.message;
        EXPECT_EQ(list_element_count(r.type, r.value), 4u) << pdu;
    }
    decode_result r;
    decode_text(r, M, LIST_OPTIONS, "UpTo3Inline", X, items("UpTo3Inline", 4), CONSTRAIN);
    EXPECT_EQ(r.rc, 17);
    EXPECT_NE(r.message.find("0063S"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("3"), std::string::npos) << r.message;
}

// The special REAL values: the infinities are stored as the infinities, the largest double as
// itself.
TEST(XerDecodeRows, RealSpecialValues) {
    struct {
        const char* text;
        double value;
    } cases[] = {
        {"<Measure><PLUS-INFINITY/></Measure>", HUGE_VAL},
        {"<Measure><MINUS-INFINITY/></Measure>", -HUGE_VAL},
        {"<Measure>1.7976931348623157E308</Measure>", DBL_MAX},
        {"<Measure>-0</Measure>", -0.0},
    };
    for (const auto& c : cases) {
        decode_result r;
        decode_text(r, M, OPTIONS, "Measure", X, c.text);
        ASSERT_EQ(r.rc, 0) << c.text << ": " << r.message;
        double d;
        std::memcpy(&d, r.value, sizeof d);
        EXPECT_EQ(d, c.value) << c.text;
        EXPECT_EQ(std::signbit(d), std::signbit(c.value)) << c.text;
    }
}

// Huge INTEGER: the big-endian two's-complement octets, a sign octet only for a signed type.
TEST(XerDecodeRows, HugeIntegers) {
    const std::string many(10000, '9');
    struct {
        const char* pdu;
        std::string text;
        const char* octets;     // hexadecimal, or null when refused
        int32_t code;
    } cases[] = {
        {"Huge", "<Huge>255</Huge>", "00 FF", 0},
        {"HugeUnsigned", "<HugeUnsigned>255</HugeUnsigned>", "FF", 0},
        {"Huge", "<Huge>-1</Huge>", "FF", 0},
        {"Huge", "<Huge>-128</Huge>", "FF 80", 0},
        {"Huge", "<Huge>-0</Huge>", "00", 0},
        {"Huge", "<Huge>007</Huge>", "07", 0},
        {"Huge", "<Huge> 123456789012345678901234567890 </Huge>", "01 8E E9 0F F6 C3 73 E0 EE 4E 3F 0A D2", 0},
        {"HugeUnsigned", "<HugeUnsigned>-0</HugeUnsigned>", nullptr, 2},
        {"Huge", "<Huge>+5</Huge>", nullptr, 5},
        {"Huge", "<Huge/>", nullptr, 5},
        {"Huge", "<Huge>" + many + "</Huge>", nullptr, 10},
    };
    for (const auto& c : cases) {
        decode_result r;
        decode_text(r, M, OPTIONS, c.pdu, X, c.text);
        if (!c.octets) {
            EXPECT_EQ(r.rc, c.code) << c.pdu << " " << c.text.substr(0, 40) << ": " << r.message;
            continue;
        }
        ASSERT_EQ(r.rc, 0) << c.text << ": " << r.message;
        const auto* v = static_cast<const unsigned char*>(r.value);
        uint64_t length = get_uint_sized(v, r.type->aux_word);
        const auto* data = static_cast<const unsigned char*>(load_pointer(v + r.type->optional_count));
        EXPECT_EQ(codec_hex_text(data, size_t(length)), c.octets) << c.text;
    }
}

// REAL held as text keeps the number as read; the mixed form keeps only "0" as the binary 0.0.
TEST(XerDecodeRows, RealTextForms) {
    struct {
        const char* pdu;
        const char* text;
        int form;               // mixed form: 0 binary, 1 text; -1 for REAL as text
        const char* kept;
    } cases[] = {
        {"Decimal", "<Decimal>-2.5E-3</Decimal>", -1, "-2.5E-3"},
        {"Decimal", "<Decimal><PLUS-INFINITY/></Decimal>", -1, "PLUS_INFINITY"},
        {"Mixed", "<Mixed>0</Mixed>", 0, nullptr},
        {"Mixed", "<Mixed>0.0</Mixed>", 1, "0.0"},
        {"Mixed", "<Mixed>1.5</Mixed>", 1, "1.5"},
        {"Mixed", "<Mixed><PLUS-INFINITY/></Mixed>", 1, "PLUS_INFINITY"},
    };
    for (const auto& c : cases) {
        decode_result r;
        decode_text(r, M, OPTIONS, c.pdu, X, c.text);
        ASSERT_EQ(r.rc, 0) << c.text << ": " << r.message;
        const auto* v = static_cast<const unsigned char*>(r.value);
        if (r.type->type_flags & TF_POINTER)
            v = static_cast<const unsigned char*>(load_pointer(v));
        if (c.form < 0) {
            EXPECT_STREQ(reinterpret_cast<const char*>(v), c.kept) << c.text;
            continue;
        }
        EXPECT_EQ(get_uint_sized(v, r.type->aux_word), uint64_t(c.form)) << c.text;
        if (c.form == 0) {
            double d = 1;
            std::memcpy(&d, v + r.type->optional_count, sizeof d);
            EXPECT_EQ(d, 0.0);
            EXPECT_FALSE(std::signbit(d));
        } else {
            EXPECT_STREQ(static_cast<const char*>(load_pointer(v + r.type->optional_count)), c.kept) << c.text;
        }
    }
}

// Object identifiers in number, name and name-and-number form (X.693 11.17, X.660's names of the
// top arcs), kept as their contents octets (X.690 8.19: the first two arcs make one
// subidentifier, 40 * first + second; 1.2.840.113549 is 2A 86 48 86 F7 0D).
TEST(XerDecodeRows, ObjectIdentifiers) {
    struct {
        const char* pdu;
        codec rules;
        const char* content;
        const char* octets;     // the contents, or null when refused
        const char* message;
    } cases[] = {
        {"Oid", X, "1.2.840.113549", "2A 86 48 86 F7 0D", nullptr},
        {"Oid", X, "iso.member-body(2).840.113549", "2A 86 48 86 F7 0D", nullptr},
        {"Oid", X, "iso.member-body.840.113549", "2A 86 48 86 F7 0D", nullptr},
        {"Oid", X, " 1.2.840.113549\n", "2A 86 48 86 F7 0D", nullptr},
        {"Oid", X, "itu-t.recommendation.x", "00 18", nullptr},
        {"Oid", X, "itu-t.recommendation.27", nullptr, "0010S: Bad OBJECT IDENTIFIER: 2"},
        {"Oid", X, "3.1", nullptr, "0010S: Bad OBJECT IDENTIFIER: 0"},
        {"Oid", X, "1.40", nullptr, "0010S: Bad OBJECT IDENTIFIER: 1"},
        {"Oid", X, "2.999", "88 37", nullptr},
        {"Oid", X, "5", nullptr, "0010S: Bad OBJECT IDENTIFIER: 0"},
        {"Oid", X, "1", nullptr, "0010S: Bad OBJECT IDENTIFIER: 1"},
        {"Rel", X, "5", "05", nullptr},
        {"Rel", X, "5.300", "05 82 2C", nullptr},
        {"Oid", X, "iso.foo(5).1", "2D 01", nullptr},
        {"Oid", X, "1.2.foo", nullptr, "0155E"},
        {"Oid", C, "iso.2.840", nullptr, "0174E"},
        {"Oid", C, " 1.2.840", nullptr, "whitespace not allowed"},
        {"Oid", C, "1.2.840", "2A 86 48", nullptr},
    };
    for (const auto& c : cases) {
        std::string text = std::string("<") + c.pdu + ">" + c.content + "</" + c.pdu + ">";
        decode_result r;
        decode_text(r, M, OPTIONS, c.pdu, c.rules, text);
        if (!c.octets) {
            EXPECT_NE(r.rc, 0) << text;
            EXPECT_NE(r.message.find(c.message), std::string::npos) << text << ": " << r.message;
            continue;
        }
        ASSERT_EQ(r.rc, 0) << text << ": " << r.message;
        const auto* v = static_cast<const unsigned char*>(r.value);
        uint64_t length = get_uint_sized(v, r.type->aux_word);
        const auto* data = static_cast<const unsigned char*>(load_pointer(v + r.type->optional_count));
        EXPECT_EQ(codec_hex_text(data, size_t(length)), c.octets) << text;
    }
    // Arcs kept in 16 bits: one that does not fit is refused with its value.
    decode_result r;
    decode_text(r, M, LIST_OPTIONS, "OidArcs", X, "<OidArcs>1.2.70000</OidArcs>");
    ASSERT_EQ(r.type->kind, uint32_t(K_OID_ARCS));
    EXPECT_NE(r.message.find("0025E: Sub-identifier too long: 70000"), std::string::npos) << r.message;
    decode_result arcs;
    decode_text(arcs, M, LIST_OPTIONS, "OidArcs", X, "<OidArcs>1.2.840</OidArcs>");
    ASSERT_EQ(arcs.rc, 0) << arcs.message;
    const auto* v = static_cast<const unsigned char*>(arcs.value);
    ASSERT_EQ(get_uint_sized(v, 2), 3u);
    EXPECT_EQ(get_uint_sized(v + arcs.type->optional_count + 2 * arcs.type->count, arcs.type->aux_word), 840u);
}

// Arcs stored in one octet. No directive of this compiler selects that arc width (SHORTSIZE 1
// would also narrow the arc count, which the run-time keeps in two octets), so the test narrows
// the width of the compiled entries: an arc up to 255 is kept, a larger one is refused with its
// value, in every arc form.
const char* const ONE_OCTET_ARCS =
    "OneOctetArcs DEFINITIONS ::= BEGIN\n"
    "Arcs ::= OBJECT IDENTIFIER --<ARRAY | SHORT | OBJECTID 10>--\n"
    "Chain ::= OBJECT IDENTIFIER --<LINKED | SHORT>--\n"
    "Unbounded ::= OBJECT IDENTIFIER --<UNBOUNDED | SHORT>--\n"
    "END\n";

// The arcs of a decoded value of the arc forms (kinds 26, 27 and 28).
std::vector<uint64_t> stored_arcs(const decode_result& r) {
    std::vector<uint64_t> arcs;
    const ct_type_entry* t = r.type;
    const auto* v = static_cast<const unsigned char*>(r.value);
    if (t->type_flags & TF_POINTER)
        v = static_cast<const unsigned char*>(load_pointer(v));
    const uint32_t stride = t->count != 0 ? t->count : t->aux_word;
    switch (t->kind) {
    case K_OID_ARCS:
        for (uint64_t i = 0, n = get_uint_sized(v, 2); i < n; ++i)
            arcs.push_back(get_uint_sized(v + t->optional_count + i * stride, t->aux_word));
        break;
    case K_OID_ARCS_POINTER: {
        const auto* array = static_cast<const unsigned char*>(load_pointer(v + t->optional_count));
        for (uint64_t i = 0, n = get_uint_sized(v, 2); i < n; ++i)
            arcs.push_back(get_uint_sized(array + i * stride, t->aux_word));
        break;
    }
    case K_OID_LINKED:
        for (const auto* node = static_cast<const unsigned char*>(load_pointer(v)); node;
             node = static_cast<const unsigned char*>(load_pointer(node)))
            arcs.push_back(get_uint_sized(node + t->optional_count, t->aux_word));
        break;
    default:
        ADD_FAILURE() << "kind " << t->kind << " is no arc form";
    }
    return arcs;
}

TEST(XerDecodeRows, OneOctetArcs) {
    struct {
        const char* pdu;
        uint32_t kind;
        const char* content;
        std::vector<uint64_t> arcs;     // empty when refused
        const char* message;
    } cases[] = {
        {"Arcs", K_OID_ARCS, "1.2.255", {1, 2, 255}, nullptr},
        {"Arcs", K_OID_ARCS, "1.2.300", {}, "0025E: Sub-identifier too long: 300"},
        {"Arcs", K_OID_ARCS, "1.2.256", {}, "0025E: Sub-identifier too long: 256"},
        {"Chain", K_OID_LINKED, "2.100.255", {2, 100, 255}, nullptr},
        {"Chain", K_OID_LINKED, "1.2.300", {}, "0025E: Sub-identifier too long: 300"},
        {"Unbounded", K_OID_ARCS_POINTER, "0.9.2342.19200300", {}, "0025E: Sub-identifier too long: 2342"},
        {"Unbounded", K_OID_ARCS_POINTER, "0.9.234", {0, 9, 234}, nullptr},
    };
    xer_codec_register();
    codec_rows_module& m = codec_module_for(ONE_OCTET_ARCS, LIST_OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    for (const char* name : {"Arcs", "Chain", "Unbounded"})
        const_cast<ct_type_entry*>(m.compilation.type_named(name))->aux_word = 1;
    for (const auto& c : cases) {
        std::string text = std::string("<") + c.pdu + ">" + c.content + "</" + c.pdu + ">";
        decode_result r;
        decode_text(r, ONE_OCTET_ARCS, LIST_OPTIONS, c.pdu, X, text);
        ASSERT_EQ(r.type->kind, c.kind) << c.pdu;
        ASSERT_EQ(r.type->aux_word, 1u) << c.pdu;
        if (c.arcs.empty()) {
            EXPECT_NE(r.rc, 0) << text;
            EXPECT_NE(r.message.find(c.message), std::string::npos) << text << ": " << r.message;
            continue;
        }
        ASSERT_EQ(r.rc, 0) << text << ": " << r.message;
        EXPECT_EQ(stored_arcs(r), c.arcs) << text;
    }
}

// An empty-element tag gives no value to an OBJECT IDENTIFIER, a RELATIVE-OID (at least one
// arc, X.680 32) or a time (X.693 gives each a non-empty character content): refused with 0155E
// rather than a value read from what follows the tag, or a time record left all zero.
const codec_row EMPTY_ELEMENT_ROWS[] = {
    {"empty OBJECT IDENTIFIER", M, "Oid", "{ 1 2 }", X, "<Oid/>", REFUSED, R_VALUE},
    {"empty RELATIVE-OID", M, "Rel", "{ 5 }", X, "<Rel/>", REFUSED, R_VALUE},
    {"empty RELATIVE-OID, canonical", M, "Rel", "{ 5 }", C, "<Rel/>", REFUSED, R_VALUE},
    {"empty RELATIVE-OID with a number after it", M, "Rel", "{ 5 }", X, "<Rel/>5</Rel>", REFUSED, R_VALUE},
    {"empty arc array", M, "OidArcs", "{ 1 2 }", X, "<OidArcs/>", REFUSED, R_VALUE},
    {"empty UTCTime", M, "Utc", "\"991231235959Z\"", X, "<Utc/>", REFUSED, R_VALUE},
    {"empty UTCTime, canonical", M, "Utc", "\"991231235959Z\"", C, "<Utc/>", REFUSED, R_VALUE},
    {"empty GeneralizedTime", M, "Gen", "\"19991231235959Z\"", X, "<Gen/>", REFUSED, R_VALUE},
    {"RELATIVE-OID of one arc", M, "Rel", "{ 5 }", C, "<Rel>5</Rel>"},
};

TEST(XerDecodeRows, EmptyElements) { run_both_ways(EMPTY_ELEMENT_ROWS, LIST_OPTIONS); }

// UTCTime and GeneralizedTime into time records, with the canonical rules of X.693 clause 9
// (X.690 11.7 and 11.8: seconds present, "Z", no midnight as 24, a full stop before a fraction
// without trailing zeros).
TEST(XerDecodeRows, Times) {
    struct {
        const char* pdu;
        codec rules;
        const char* content;
        uint32_t flags;
        int16_t month;          // the month decoded, or 0 when refused
        const char* message;
    } cases[] = {
        {"Utc", X, "991231235959Z", 0, 12, nullptr},
        {"Utc", C, "991231235959Z", 0, 12, nullptr},
        {"Utc", X, " 991231235959Z\n", 0, 12, nullptr},
        {"Utc", C, " 991231235959Z", 0, 0, "whitespace not allowed"},
        {"Utc", C, "9912312359Z", 0, 0, "seconds should have been present"},
        {"Utc", C, "991231240000Z", 0, 0, "invalid representation for midnight"},
        {"Gen", C, "19991231235959,5Z", 0, 0, "decimal point should have been used to separate fractional portions of seconds"},
        {"Gen", C, "19991231235959.50Z", 0, 0, "seconds fraction should not contain trailing zeroes"},
        {"Gen", X, "19991231235959.5Z", 0, 12, nullptr},
        {"Utc", X, "991331235959Z", 0, 0, "0012S: Out-of-range value in time type. Month = 13"},
        {"Utc", X, "991331235959Z", CONSTRAIN, 13, nullptr},
        {"Utc", X, "", 0, 0, "0155E"},
    };
    for (const auto& c : cases) {
        std::string text = std::string("<") + c.pdu + ">" + c.content + "</" + c.pdu + ">";
        decode_result r;
        decode_text(r, M, OPTIONS, c.pdu, c.rules, text, c.flags);
        if (c.month == 0) {
            EXPECT_NE(r.rc, 0) << text;
            EXPECT_NE(r.message.find(c.message), std::string::npos) << text << ": " << r.message;
            continue;
        }
        ASSERT_EQ(r.rc, 0) << text << ": " << r.message;
        VyrTimeRecord record{};
        std::memcpy(&record, r.value, sizeof record);
        EXPECT_EQ(record.month, c.month) << text;
        EXPECT_EQ(record.second, 59) << text;
    }
    decode_result empty;
    decode_text(empty, M, OPTIONS, "Utc", X, "<Utc/>");
    EXPECT_NE(empty.message.find("0155E"), std::string::npos) << empty.message;
}

// Character strings in their storage forms: a fixed size filled up with spaces, a bounded text
// in place, a NUL-terminated text (which cannot hold <nul/>), and the bounds.
TEST(XerDecodeRows, StringForms) {
    struct {
        const char* pdu;
        codec rules;
        const char* text;
        uint32_t kind;
        const char* kept;       // the characters, or null when refused
        size_t kept_length;
        const char* message;
    } cases[] = {
        {"Fixed5", X, "<Fixed5>ab</Fixed5>", K_CHAR_STRING_PADDED, "ab   ", 5, nullptr},
        {"Fixed5", X, "<Fixed5/>", K_CHAR_STRING_PADDED, "     ", 5, nullptr},
        {"UpTo4", X, "<UpTo4>a<nul/>b</UpTo4>", K_CHAR_STRING_INLINE, "a\0b", 3, nullptr},
        {"UpTo4", X, "<UpTo4>hello</UpTo4>", K_CHAR_STRING_INLINE, nullptr, 0,
         "0063S: Size constraint violated, length of value = 5"},
        {"UpTo4Ext", X, "<UpTo4Ext>hello</UpTo4Ext>", K_CHAR_STRING_POINTER, "hello", 5, nullptr},
        {"NulTerm", X, "<NulTerm>a<nul/></NulTerm>", K_CHAR_STRING_NULLTERM, nullptr, 0, "0046E"},
        {"NulTerm", X, "<NulTerm>a&amp;b</NulTerm>", K_CHAR_STRING_NULLTERM, "a&b", 3, nullptr},
        {"NulTerm", C, "<NulTerm></NulTerm>", K_CHAR_STRING_NULLTERM, nullptr, 0, "empty-element tag expected"},
    };
    for (const auto& c : cases) {
        decode_result r;
        decode_text(r, M, LIST_OPTIONS, c.pdu, c.rules, c.text);
        ASSERT_EQ(r.type->kind, c.kind) << c.pdu;
        if (!c.kept) {
            EXPECT_NE(r.rc, 0) << c.text;
            EXPECT_NE(r.message.find(c.message), std::string::npos) << c.text << ": " << r.message;
            continue;
        }
        ASSERT_EQ(r.rc, 0) << c.text << ": " << r.message;
        const void* form = value_form(r.type, r.value);
        value_contents contents{};
        ASSERT_TRUE(read_value_contents(r.type, form, &contents)) << c.text;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(contents.data), size_t(contents.length)),
                  std::string(c.kept, c.kept_length))
            << c.text;
    }
}

// A contents constraint (X.693 8.x: the contained value's XER encoding as the element's content,
// or, under basic XER, the octets in hexadecimal): XML content is decoded as the contained
// type; hexadecimal digits are the container's octets; CXER wants the XML form.
TEST(XerDecodeRows, ContentsConstraints) {
    // The contents-constrained component h of a decoded Holding value, and its type.
    auto component_h = [](decode_result& r, const ct_type_entry** type) {
        VyrGlobal* world = &r.m->world;
        const ct_field_entry* h = table_component(world, r.type, 1);
        *type = table_field_type(world, h);
        return static_cast<const unsigned char*>(r.value) + h->offset;
    };
    decode_result r;
    decode_text(r, M, OPTIONS, "Holding", X, "<Holding><h><Inner><a>5</a><b><true/></b></Inner></h></Holding>");
    ASSERT_EQ(r.rc, 0) << r.message;
    VyrGlobal* world = &r.m->world;
    const control_table* table = world->controlTable;
    const ct_type_entry* ht = nullptr;
    const unsigned char* h = component_h(r, &ht);
    ASSERT_EQ(ht->kind, uint32_t(K_CONTENTS_CONSTRAINED));
    const ct_field_entry* value_field = contained_decoded_field(table, ht);
    ASSERT_NE(value_field, nullptr);
    const ct_type_entry* inner = table_field_type(world, value_field);
    const auto* v = static_cast<const unsigned char*>(load_pointer(h + value_field->offset));
    ASSERT_NE(v, nullptr);
    if (inner->type_flags & TF_POINTER)
        v = static_cast<const unsigned char*>(load_pointer(v));
    const ct_field_entry* a = table_component(world, inner, 1);
    EXPECT_EQ(get_int_sized(v + a->offset, table_field_type(world, a)->c_size), 5);

    decode_result hex;
    decode_text(hex, M, OPTIONS, "Holding", X, "<Holding><h>3006020105 0101FF</h></Holding>");
    ASSERT_EQ(hex.rc, 0) << hex.message;
    h = component_h(hex, &ht);
    const ct_field_entry* string_field = contained_encoded_field(table, ht);
    value_contents octets{};
    ASSERT_TRUE(read_value_contents(table_field_type(world, string_field), h + string_field->offset, &octets));
    EXPECT_EQ(codec_hex_text(octets.data, size_t(octets.length)), "30 06 02 01 05 01 01 FF");

    decode_result canonical;
    decode_text(canonical, M, OPTIONS, "Holding", C, "<Holding><h>3006020105</h></Holding>");
    EXPECT_NE(canonical.message.find("XML encoding for contained type should have been used"), std::string::npos)
        << canonical.message;
    decode_result other;
    decode_text(other, M, OPTIONS, "Holding", X, "<Holding><h><Int>5</Int></h></Holding>");
    EXPECT_NE(other.message.find("0151E"), std::string::npos) << other.message;
    decode_result bits;
    decode_text(bits, M, OPTIONS, "Holding", C,
                "<Holding><h><Inner><a>5</a><b><true/></b></Inner></h><k><INTEGER>7</INTEGER></k></Holding>");
    EXPECT_EQ(bits.rc, 0) << bits.message;
}

// Under AUTOMATIC_ENCDEC an open type that a component relation ties to a key before it is
// decoded as the PDU that the key's object names; without the flag its element is kept as text.
constexpr const char* RELATIONS = "values/per_relations.asn";
constexpr const char* RELATION_OPTIONS = "-xer -cxer -debug -autoencdec";

const codec_row RELATION_ROWS[] = {
    {"decoded by its relation", RELATIONS, "Invoke", "{ id 1, argument Count : 7 }", X,
     "<Invoke>\n  <id>1</id>\n  <argument><Count>7</Count></argument>\n</Invoke>", codec_expect::round_trip, 0,
     AUTOMATIC_ENCDEC},
    {"decoded by its relation, canonical", RELATIONS, "Invoke", "{ id 2, argument IA5String : \"a<b\" }", C,
     "<Invoke><id>2</id><argument><IA5String>a&lt;b</IA5String></argument></Invoke>", codec_expect::round_trip, 0,
     AUTOMATIC_ENCDEC},
    {"element of another PDU", RELATIONS, "Invoke", "{ id 1, argument Count : 7 }", X,
     "<Invoke><id>1</id><argument><Bulk>7</Bulk></argument></Invoke>", REFUSED, R_PDU_NAME, AUTOMATIC_ENCDEC},
    {"empty open type", RELATIONS, "Invoke", "{ id 1, argument Count : 7 }", X,
     "<Invoke><id>1</id><argument/></Invoke>", REFUSED, 82, AUTOMATIC_ENCDEC},
};

TEST(XerDecodeRows, OpenTypesDecodedByTheirRelations) { run_both_ways(RELATION_ROWS, RELATION_OPTIONS); }

// An encode that the constraint check refuses in a module with component relations: the
// check's relation frames are released with the call (once, before its blocks).
TEST(XerDecodeRows, RefusedEncodeReleasesTheRelationFrames) {
    xer_codec_register();
    codec_rows_module& m = codec_module_for(RELATIONS, RELATION_OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    const ct_type_entry* type = m.compilation.type_named("Invoke");
    int32_t pdu = m.pdu_of("Invoke");
    void* value = codec_load_value(m, type, "{ id 20, argument Count : 7 }", "Invoke", "value");
    ASSERT_NE(value, nullptr);
    for (int32_t rules : {VYR_XER, VYR_CXER}) {
        ASSERT_EQ(vyrSetEncodingRules(&m.world, rules), 0);
        VyrBuf out{0, nullptr};
        int32_t rc = vyrEncode(&m.world, pdu, value, &out);
        EXPECT_NE(rc, 0) << "an id of 20 is outside 0..15";
        EXPECT_EQ(out.length, 0);
        // The world goes on: a good value encodes after the refused one.
        void* good = codec_load_value(m, type, "{ id 1, argument Count : 7 }", "Invoke", "value");
        ASSERT_NE(good, nullptr);
        out = VyrBuf{0, nullptr};
        EXPECT_EQ(vyrEncode(&m.world, pdu, good, &out), 0) << vyrGetErrorMsg(&m.world);
        if (out.value)
            vyrFreeBuf(&m.world, out.value);
        vyrIaFreeValue(&m.world, type, good);
    }
    vyrIaFreeValue(&m.world, type, value);
}

// Deep nesting is bounded: a recursive CHOICE nested far past the limit is refused with 0185E
// (and never runs the stack out), one a few levels deep decodes.
TEST(XerDecodeRows, DeepNestingIsRefused) {
    // X.693: a CHOICE alternative holding a CHOICE is the inner alternative's element inside it.
    auto nested = [](int depth) {
        std::string text = "<Nest>";
        for (int i = 0; i < depth; ++i)
            text += "<inner>";
        text += "<leaf>1</leaf>";
        for (int i = 0; i < depth; ++i)
            text += "</inner>";
        return text + "</Nest>";
    };
    decode_result deep;
    decode_text(deep, "values/nested_lists.asn", OPTIONS, "Nest", X, nested(100000));
    EXPECT_NE(deep.message.find("0185E"), std::string::npos) << deep.message.substr(0, 200);
    EXPECT_EQ(deep.value, nullptr);
    decode_result shallow;
    decode_text(shallow, "values/nested_lists.asn", OPTIONS, "Nest", X, nested(3));
    EXPECT_EQ(shallow.rc, 0) << shallow.message;
}

// Refused documents whose message names what is wrong.
TEST(XerDecodeRows, MessagesNameWhatIsWrong) {
    const std::string name257 = "<ExtAb><a>1</a><" + letters(257) + "/></ExtAb>";
    struct {
        const char* pdu;
        codec rules;
        std::string text;
        const char* message;
    } cases[] = {
        {"ExtAb", X, name257, "0169E: XML tag name too long, length of name = 256"},
        {"ExtAb", X, "<ExtAb><a>1</a><x-/></ExtAb>", "0168E: Invalid XML tag name 'x-'"},
        {"Int64", X, "<Int64>9223372036854775808</Int64>", "9223372036854775808"},
        {"Unsigned64", X, "<Unsigned64>18446744073709551616</Unsigned64>", "1844674407370955161"},
        {"Int", X, "<Int>+5</Int>", "0155E: Expecting XML value of type 'Int'"},
        {"Measure", C, "<Measure>15.0E0</Measure>", "integer part of REAL must consist of a single non-zero digit"},
        {"Measure", C, "<Measure>-15.0E0</Measure>", "integer part of REAL must consist of a single non-zero digit"},
        {"Measure", C, "<Measure>1.50E0</Measure>", "REAL value may not contain trailing zeroes in fractional part"},
        {"Measure", C, "<Measure>1.5</Measure>", "REAL value must contain uppercase E followed by exponent"},
        {"Measure", C, "<Measure>1.5e0</Measure>", "REAL value must contain uppercase E followed by exponent"},
        {"Measure", C, "<Measure>00</Measure>", "REAL zero must consist of the single digit 0"},
        {"Measure", C, "<Measure>1.5E+1</Measure>", "REAL value may not contain plus sign(s)"},
        {"Measure", C, "<Measure>+1.5E1</Measure>", "REAL value may not contain plus sign(s)"},
        {"Measure", C, "<Measure>1E1</Measure>", "REAL value must contain fractional part"},
        {"Measure", X, "<Measure>" + std::string(254, '1') + ".5</Measure>", "0155E"},
        {"Int", C, "<Int> 5</Int>", "whitespace not allowed"},
        {"T", C, "<T><!-- c --><a>5</a><b><true/></b></T>", "XML prolog not allowed"},
        {"Ia5", C, "<Ia5>&#65;</Ia5>", "invalid escape sequence"},
        {"Octets", C, "<Octets>ab</Octets>", "uppercase hexadecimal digits should have been used"},
        {"Named8", C, "<Named8>110</Named8>", "no trailing zeroes allowed for this BIT STRING type"},
        {"WithDefault", C, "<WithDefault><b><true/></b></WithDefault>", "default value encoding should have been present"},
        {"Empty", C, "<Empty></Empty>", "empty-element tag expected"},
        {"PlainInts", C, "<PlainInts></PlainInts>", "empty-element tag expected"},
        {"Abc", X, "<Abc><c>3</c><a>1</a></Abc>", "0049E: Field omitted: \"a\""},
        {"Abc", X, "<Abc><a>1</a><a>1</a><c>3</c></Abc>", "0157E"},
        {"Pair", X, "<Pair><x>1</x><x>2</x><y><true/></y></Pair>", "0048E: Field repeated: \"x\""},
        {"Choice", X, "<Choice><n>5</f></Choice>", "0153E: XML end-tag name does not match XML start-tag name: 'f'"},
        {"PlainInts", X, "<PlainInts><BOOLEAN>1</BOOLEAN></PlainInts>", "'BOOLEAN'"},
        {"Ia5", X, "<Ia5>&#xD800;</Ia5>", "0175E"},
    };
    for (const auto& c : cases) {
        decode_result r;
        decode_text(r, M, OPTIONS, c.pdu, c.rules, c.text);
        EXPECT_NE(r.rc, 0) << c.text;
        EXPECT_NE(r.message.find(c.message), std::string::npos) << c.text << ": " << r.message;
        EXPECT_EQ(r.value, nullptr) << c.text;
    }
}

// An alternative that an extensible CHOICE does not know: no alternative is chosen (or, with
// a holder, the holder keeps the element's text).
TEST(XerDecodeRows, UnknownAlternativeOfAnExtensibleChoice) {
    decode_result r;
    decode_text(r, M, OPTIONS, "ExtChoice", X, "<ExtChoice><later><x>1</x></later></ExtChoice>");
    ASSERT_EQ(r.rc, 0) << r.message;
    VyrGlobal* world = &r.m->world;
    uint64_t selector = get_uint_sized(r.value, r.type->aux_word);
    if (structure_extensible(r.type) && relay_safe_table(world) && selector == r.type->count) {
        const ct_type_entry* holder = table_field_type(world, table_component(world, r.type, r.type->count));
        const unsigned char* at = static_cast<const unsigned char*>(r.value) + r.type->optional_count;
        if (holder->type_flags & TF_POINTER)
            at = static_cast<const unsigned char*>(load_pointer(at));
        const ct_field_entry* data_field = table_component(world, holder, 2);
        const ct_type_entry* data_type = table_field_type(world, data_field);
        uint64_t length = get_uint_sized(at + data_field->offset, data_type->aux_word);
        auto* text = static_cast<const char*>(load_pointer(at + data_field->offset + data_type->optional_count));
        EXPECT_EQ(std::string(text, size_t(length)), "<later><x>1</x></later>");
    } else {
        EXPECT_EQ(selector, 0u);
    }
}

// Characters of the 8-bit strings outside ASCII: a reference or the UTF-8 form of a character
// up to FF gives its octet; UTF8String keeps the UTF-8 form of any character.
TEST(XerDecodeRows, CharactersOutsideAscii) {
    struct {
        const char* pdu;
        codec rules;
        const char* text;
        const char* octets;     // the value's octets, or null when refused
        const char* message;
    } cases[] = {
        {"Ia5", X, "<Ia5>&#233;</Ia5>", "\xE9", nullptr},
        {"Ia5", C, "<Ia5>\xC3\xA9</Ia5>", "\xE9", nullptr},
        {"Ia5", X, "<Ia5>&#8364;</Ia5>", nullptr, "0175E"},
        {"Utf8", X, "<Utf8>&#8364;</Utf8>", "\xE2\x82\xAC", nullptr},
        {"Printable", X, "<Printable>\xC3\xA9</Printable>", "\xE9", nullptr},
        {"Printable", X, "<Printable>\xE2\x82\xAC</Printable>", nullptr, "0120S"},
        {"Ia5", X, "<Ia5>a&lt;b</Ia5>", "a<b", nullptr},
    };
    for (const auto& c : cases) {
        decode_result r;
        decode_text(r, M, OPTIONS, c.pdu, c.rules, c.text, CONSTRAIN);
        if (!c.octets) {
            EXPECT_NE(r.message.find(c.message), std::string::npos) << c.text << ": " << r.message;
            continue;
        }
        ASSERT_EQ(r.rc, 0) << c.text << ": " << r.message;
        value_contents contents{};
        ASSERT_TRUE(read_value_contents(r.type, r.value, &contents)) << c.text;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(contents.data), size_t(contents.length)), c.octets)
            << c.text;
    }
}

// Without a component relation an open type keeps its element's text.
TEST(XerDecodeRows, OpenTypeKeptAsText) {
    decode_result r;
    decode_text(r, "values/xer_rows.asn", OPTIONS, "Wrapper", X,
                "<Wrapper>\n  <id>1</id>\n  <body><Int>5</Int></body>\n</Wrapper>");
    ASSERT_EQ(r.rc, 0) << r.message;
    VyrGlobal* world = &r.m->world;
    const ct_field_entry* body = table_component(world, r.type, 2);
    const auto* record = reinterpret_cast<const VyrOpenType*>(static_cast<const unsigned char*>(r.value) + body->offset);
    ASSERT_EQ(record->encoded.length, 12);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record->encoded.value), 12), "<Int>5</Int>");

    // Basic XER may give the encoding as hexadecimal digits; CXER may not.
    decode_result hex;
    decode_text(hex, "values/xer_rows.asn", OPTIONS, "Wrapper", X, "<Wrapper><id>1</id><body>0A0B 0C</body></Wrapper>");
    ASSERT_EQ(hex.rc, 0) << hex.message;
    record = reinterpret_cast<const VyrOpenType*>(static_cast<const unsigned char*>(hex.value) + body->offset);
    ASSERT_EQ(record->encoded.length, 3);
    EXPECT_EQ(codec_hex_text(record->encoded.value, 3), "0A 0B 0C");
    struct {
        codec rules;
        const char* text;
        uint32_t flags;
        const char* message;
    } refused[] = {
        {C, "<Wrapper><id>1</id><body>0A0B0C</body></Wrapper>", 0, "OpenTypes in HEX are not allowed"},
        {X, "<Wrapper><id>1</id><body/></Wrapper>", STRICT_ENCODING_DECODING_RULES, "0090E"},
        {X, "<Wrapper><id>1</id><body></body></Wrapper>", STRICT_ENCODING_DECODING_RULES, "0090E"},
        {X, "<Wrapper><id>1</id><body>0G</body></Wrapper>", 0, "'OCTET STRING'"},
    };
    for (const auto& c : refused) {
        decode_result r2;
        decode_text(r2, "values/xer_rows.asn", OPTIONS, "Wrapper", c.rules, c.text, c.flags);
        EXPECT_NE(r2.message.find(c.message), std::string::npos) << c.text << ": " << r2.message;
    }
    // Without the strict rules an empty open type is no encoding at all.
    decode_result empty;
    decode_text(empty, "values/xer_rows.asn", OPTIONS, "Wrapper", X, "<Wrapper><id>1</id><body/></Wrapper>");
    ASSERT_EQ(empty.rc, 0) << empty.message;
    record = reinterpret_cast<const VyrOpenType*>(static_cast<const unsigned char*>(empty.value) + body->offset);
    EXPECT_EQ(record->encoded.length, 0);
}

} // namespace

namespace {

// Under DEBUGPDU the decode prints a line per value: a SEQUENCE, CHOICE or list before its
// parts, which stand one level deeper; any other value with the length of its text and the
// text (numbers, TRUE, NULL, octets in hexadecimal, characters in quotes, arcs in braces).
TEST(XerDecodeRows, TraceLines) {
    struct {
        const char* pdu;
        codec rules;
        const char* text;
        const char* lines;
    } cases[] = {
        {"Abc", X, "<Abc><a>1</a><b>-22</b><c>3</c></Abc>",
         "Abc SEQUENCE\n  a INTEGER [length = 1]\n    1\n  b INTEGER [length = 3]\n    -22\n"
         "  c INTEGER [length = 1]\n    3\n"},
        {"Choices", C, "<Choices><n>1</n><f><true/></f><z/></Choices>",
         "Choices SEQUENCE OF\n  #1 CHOICE\n    n INTEGER [length = 1]\n      1\n  #2 CHOICE\n"
         "    f BOOLEAN [length = 4]\n      TRUE\n  #3 CHOICE\n    z NULL [length = 4]\n      NULL\n"},
        {"Oid", X, "<Oid>1.2.840</Oid>", "Oid OBJECT IDENTIFIER [length = 3]\n  { 1 2 840 }\n"},
        {"Octets", X, "<Octets>0A0B</Octets>", "Octets OCTET STRING [length = 2]\n  0x0a0b\n"},
        {"Ia5", X, "<Ia5>a&lt;b</Ia5>", "Ia5 IA5String [length = 3]\n  \"a<b\"\n"},
        {"Measure", X, "<Measure>-0.25E-3</Measure>", "Measure REAL [length = 8]\n  -0.00025\n"},
        {"Measure", C, "<Measure>-0</Measure>", "Measure REAL [length = 2]\n  -0\n"},
        {"Colour", X, "<Colour><blue/></Colour>", "Colour ENUMERATED [length = 1]\n  3\n"},
    };
    for (const auto& c : cases) {
        codec_rows_module::printed().clear();
        decode_result r;
        decode_text(r, M, LIST_OPTIONS, c.pdu, c.rules, c.text, DEBUGPDU);
        ASSERT_EQ(r.rc, 0) << c.text << ": " << r.message;
        const std::string& trace = codec_rows_module::printed();
        // The PDU's line starts with its number.
        std::string expected = "#" + std::to_string(r.pdu) + " " + c.lines;
        EXPECT_NE(trace.find(expected), std::string::npos) << c.text << "\n" << trace;
        EXPECT_EQ(r.m->world.internalFlags & IF_TRACING, 0u) << c.text;
    }
    // A failed decode ends its trace too; a decode without DEBUGPDU prints nothing.
    decode_result bad;
    decode_text(bad, M, LIST_OPTIONS, "Abc", X, "<Abc><a>1</a><c>x</c></Abc>", DEBUGPDU);
    EXPECT_NE(bad.rc, 0);
    EXPECT_EQ(bad.m->world.internalFlags & IF_TRACING, 0u);
    codec_rows_module::printed().clear();
    decode_result quiet;
    decode_text(quiet, M, LIST_OPTIONS, "Abc", X, "<Abc><a>1</a><c>3</c></Abc>");
    ASSERT_EQ(quiet.rc, 0) << quiet.message;
    EXPECT_EQ(codec_rows_module::printed(), "");
}

} // namespace
