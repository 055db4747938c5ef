// XER and CXER rows through the shared codec row runner: each value of
// testdata/values/xer_rows.asn is encoded and the text compared byte for byte with the text
// worked out from X.693 below, then decoded back to an equal value.
//
// Working (X.693; basic XER lays out two spaces a level, one element a line; CXER and the
// compact form write no white space between tags, CXER no declaration):
//   8.3/9: the PDU's element is named by its type, a component by its identifier, a list
//     element by the list's element identifier or its builtin type name ("INTEGER"); BOOLEAN,
//     ENUMERATED and NULL values are empty elements ("<true/>", "<blue/>"), and in lists the
//     BOOLEAN and ENUMERATED values stand without an enclosing element (value lists).
//   11.x (character strings): '<', '&' and '>' are escaped as "&lt;", "&amp;", "&gt;";
//     control characters are the empty elements of Table 3 ("<soh/>"); XER writes a character
//     outside ASCII as a character reference ("&#x03B1;"), CXER as its UTF-8 octets (CE B1).
//   OCTET STRING hexadecimal digits (upper case); BIT STRING '0'/'1', a type with named bits
//     without its trailing 0 bits (X.693 on NamedBitList); basic XER may put white space between
//     them: this encoder groups four octets (eight digits) and eight bits.
//   REAL: NR3 with the mantissa normalised to one leading digit, no trailing zeros, the
//     exponent in decimal ("1.5E0", "1E-1"); "-0"; the special values as the empty elements
//     <PLUS-INFINITY/>, <MINUS-INFINITY/>, <NOT-A-NUMBER/>.
//   OBJECT IDENTIFIER: the arcs in decimal joined with "."; GeneralizedTime as its text with the
//     fraction's trailing zeros removed ("19991231235900.5Z").
//   CXER (X.693 clause 9 canonical rules): a DEFAULT component is written even when absent (its
//     default value), SET OF elements in the order of their encodings' octets ("<INTEGER>10<"
//     sorts before "<INTEGER>9<" as '1' < '9').
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/xer/xer_encoder.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/value_representation.h"

namespace {

constexpr const char* M = "values/xer_rows.asn";
constexpr const char* OPTIONS = "-xer -cxer -debug";
constexpr codec X = codec::xer;
constexpr codec C = codec::cxer;
constexpr codec_expect ERROR = codec_expect::encode_error;
constexpr codec_expect ENCODE_ONLY = codec_expect::encode_only;
constexpr uint32_t KEEP = codec_rows_keep_declaration;

// The text of a character-string value, to be changed in place (the value notation cannot
// give octets that the string type does not allow).
unsigned char* string_text(const ct_type_entry* type, void* value) {
    value_contents contents{};
    if (!read_value_contents(type, value, &contents) || contents.data == nullptr) {
        ADD_FAILURE() << "no string contents";
        return nullptr;
    }
    return const_cast<unsigned char*>(contents.data);
}
// "aXb" becomes "a" E9 "b".
void put_e9(VyrGlobal*, const ct_type_entry* type, void* value) {
    if (unsigned char* text = string_text(type, value)) text[1] = 0xE9;
}
// "XYZ" becomes ED A0 80, the UTF-8 form of the surrogate D800.
void put_surrogate(VyrGlobal*, const ct_type_entry* type, void* value) {
    if (unsigned char* text = string_text(type, value)) {
        text[0] = 0xED;
        text[1] = 0xA0;
        text[2] = 0x80;
    }
}
// A CHOICE with no alternative chosen.
void select_none(VyrGlobal*, const ct_type_entry* type, void* value) {
    EXPECT_TRUE(write_choice_selector(type, value, 0));
}
void select_first(VyrGlobal*, const ct_type_entry* type, void* value) {
    write_choice_selector(type, value, 1);
}
// An ENUMERATED value outside the lists of the type (stored in the type's C size).
void enumerated_seven(VyrGlobal*, const ct_type_entry* type, void* value) {
    int64_t seven = 7;
    std::memcpy(value, &seven, type->c_size <= 8 ? type->c_size : 8);
}
void enumerated_twelve(VyrGlobal*, const ct_type_entry* type, void* value) {
    int64_t twelve = 12;
    std::memcpy(value, &twelve, type->c_size <= 8 ? type->c_size : 8);
}
void enumerated_eleven(VyrGlobal*, const ct_type_entry* type, void* value) {
    int64_t eleven = 11;
    std::memcpy(value, &eleven, type->c_size <= 8 ? type->c_size : 8);
}

// REAL values that value notation does not reach exactly.
void put_largest(VyrGlobal*, const ct_type_entry*, void* value) {
    double d = DBL_MAX;
    std::memcpy(value, &d, sizeof d);
}
void put_below_largest(VyrGlobal*, const ct_type_entry*, void* value) {
    double d = std::nextafter(DBL_MAX, 0.0);
    std::memcpy(value, &d, sizeof d);
}

// 0.1 + 0.2, which "%.15E" would write as 3E-1, a different double.
void put_sum(VyrGlobal*, const ct_type_entry*, void* value) {
    volatile double a = 0.1, b = 0.2;
    double d = a + b;
    std::memcpy(value, &d, sizeof d);
}

// The layout of one SEQUENCE under each form: declaration, indentation, compact, CXER.
const codec_row LAYOUT_ROWS[] = {
    {"declaration and layout", M, "T", "{ a 5, b TRUE }", X,
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<T>\n  <a>5</a>\n  <b><true/></b>\n</T>", {}, 0, KEEP},
    {"compact", M, "T", "{ a 5, b TRUE }", X,
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><T><a>5</a><b><true/></b></T>", {}, 0,
     KEEP | COMPACT_XER_ENCODING},
    {"canonical: no declaration", M, "T", "{ a 5, b TRUE }", C, "<T><a>5</a><b><true/></b></T>", {}, 0, KEEP},
    {"without declaration", M, "T", "{ a 5, b TRUE }", X, "<T>\n  <a>5</a>\n  <b><true/></b>\n</T>"},
    {"content past the line", M, "Long", "{ componentWithAVeryLongNameForTheLineTest 1234567890 }", X,
     "<Long>\n  <componentWithAVeryLongNameForTheLineTest>\n    1234567890\n"
     "  </componentWithAVeryLongNameForTheLineTest>\n</Long>"},
    {"content past the line, canonical", M, "Long", "{ componentWithAVeryLongNameForTheLineTest 1234567890 }", C,
     "<Long><componentWithAVeryLongNameForTheLineTest>1234567890</componentWithAVeryLongNameForTheLineTest></Long>"},
};

TEST(XerEncodeRows, Layout) {
    xer_codec_register();
    run_codec_rows(LAYOUT_ROWS, OPTIONS);
}

const codec_row STRING_ROWS[] = {
    {"entities", M, "Ia5", "\"a<b&c>d\"", X, "<Ia5>a&lt;b&amp;c&gt;d</Ia5>"},
    {"control character", M, "Ia5", "{ \"a\", {0, 1}, \"b\" }", X, "<Ia5>a<soh/>b</Ia5>"},
    {"tab and line feed stay", M, "Ia5", "{ \"a\", {0, 9}, {0, 10}, \"b\" }", X, "<Ia5>a\t\nb</Ia5>"},
    // Encode only: the octet E9 is outside IA5String, so the value's print does not read back;
    // xer_decode_rows_test decodes both texts and checks the octet.
    {"8-bit octet, reference", M, "Ia5", "\"aXb\"", X, "<Ia5>a&#xE9;b</Ia5>", codec_expect::encode_only, 0,
     CONSTRAIN, put_e9},
    {"8-bit octet, UTF-8", M, "Ia5", "\"aXb\"", C, "<Ia5>a\xC3\xA9"
                                                    "b</Ia5>", codec_expect::encode_only, 0, CONSTRAIN, put_e9},
    {"surrogate in UTF8String", M, "Utf8", "\"XYZ\"", X, "", ERROR, 174, CONSTRAIN, put_surrogate},
    {"UTF8String as it is", M, "Utf8", "\"caf\xC3\xA9\"", X, "<Utf8>caf\xC3\xA9</Utf8>"},
    {"BMPString reference", M, "Bmp", "{ {0, 0, 3, 177} }", X, "<Bmp>&#x03B1;</Bmp>"},
    {"BMPString UTF-8", M, "Bmp", "{ {0, 0, 3, 177} }", C, "<Bmp>\xCE\xB1</Bmp>"},
    {"BMPString ASCII", M, "Bmp", "\"a<\"", X, "<Bmp>a&lt;</Bmp>"},
    {"empty string", M, "Ia5", "\"\"", X, "<Ia5/>"},
    {"octets in groups", M, "Octets", "'0123456789ABCDEF'H", X, "<Octets>01234567 89ABCDEF</Octets>"},
    {"octets compact", M, "Octets", "'0123456789ABCDEF'H", C, "<Octets>0123456789ABCDEF</Octets>"},
    {"no octets", M, "Octets", "''H", X, "<Octets/>"},
    {"bits in groups", M, "Bits", "'101100111010'B", X, "<Bits>10110011 1010</Bits>"},
    {"bits compact", M, "Bits", "'101100111010'B", C, "<Bits>101100111010</Bits>"},
    {"named bits cut", M, "Named", "{ a, c }", X, "<Named>100001</Named>"},
    {"no named bit", M, "Named", "{ }", X, "<Named/>"},
};

TEST(XerEncodeRows, Strings) {
    xer_codec_register();
    run_codec_rows(STRING_ROWS, OPTIONS);
}

const codec_row NUMBER_ROWS[] = {
    {"negative", M, "Int", "-5", X, "<Int>-5</Int>"},
    {"unsigned 32 bits", M, "Unsigned", "4294967295", X, "<Unsigned>4294967295</Unsigned>"},
    {"TRUE", M, "Flag", "TRUE", X, "<Flag><true/></Flag>"},
    {"FALSE", M, "Flag", "FALSE", C, "<Flag><false/></Flag>"},
    {"NULL", M, "Nothing", "NULL", X, "<Nothing/>"},
    {"REAL 1.5", M, "Measure", "1.5", X, "<Measure>1.5E0</Measure>"},
    {"REAL 0.1", M, "Measure", "0.1", X, "<Measure>1.0E-1</Measure>"},
    {"REAL 0.1 + 0.2 keeps its digits", M, "Measure", "0", X, "<Measure>3.0000000000000004E-1</Measure>", {}, 0,
     0, put_sum},
    {"REAL largest double is a number", M, "Measure", "0", X, "<Measure>1.7976931348623157E308</Measure>", {}, 0, 0,
     put_largest},
    {"REAL PLUS-INFINITY", M, "Measure", "PLUS-INFINITY", X, "<Measure><PLUS-INFINITY/></Measure>"},
    {"REAL next below the largest", M, "Measure", "0", X, "<Measure>1.7976931348623155E308</Measure>", {}, 0, 0,
     put_below_largest},
    {"REAL zero", M, "Measure", "0", X, "<Measure>0</Measure>"},
    {"decimal text as it is", M, "Decimal", "1.50", X, "<Decimal>1.50</Decimal>"},
    {"decimal text canonical", M, "Decimal", "1.50", C, "<Decimal>1.5E0</Decimal>"},
    {"REAL minus zero", M, "Measure", "-0.0", X, "<Measure>-0</Measure>"},
    {"REAL NaN", M, "Measure", "NOT-A-NUMBER", X, "<Measure><NOT-A-NUMBER/></Measure>"},
    {"REAL +infinity", M, "Measure", "PLUS-INFINITY", X, "<Measure><PLUS-INFINITY/></Measure>"},
    {"REAL -infinity", M, "Measure", "MINUS-INFINITY", C, "<Measure><MINUS-INFINITY/></Measure>"},
    {"ENUMERATED", M, "Colour", "blue", X, "<Colour><blue/></Colour>"},
    {"ENUMERATED outside the list", M, "Colour", "blue", X, "", ERROR, 36, 0, enumerated_seven},
    {"extension identifier", M, "ExtColour", "magenta", X, "<ExtColour><magenta/></ExtColour>"},
    {"extension's last value", M, "ExtColour", "red", X, "<ExtColour><magenta/></ExtColour>", {}, 0, 0,
     enumerated_eleven},
    {"extensible, in neither list", M, "ExtColour", "red", X, "", ERROR, 36, 0, enumerated_twelve},
    {"OBJECT IDENTIFIER", M, "Oid", "{ 1 2 840 }", X, "<Oid>1.2.840</Oid>"},
    {"RELATIVE-OID", M, "Rel", "{ 5 300 }", X, "<Rel>5.300</Rel>"},
    {"GeneralizedTime", M, "General", "\"19991231235900.5Z\"", X, "<General>19991231235900.5Z</General>"},
    {"UTCTime", M, "Utc", "\"9912312359Z\"", X, "<Utc>991231235900Z</Utc>"},
};

TEST(XerEncodeRows, Numbers) {
    xer_codec_register();
    run_codec_rows(NUMBER_ROWS, OPTIONS);
}

const codec_row STRUCTURE_ROWS[] = {
    {"CHOICE", M, "Choice", "n : 3", X, "<Choice>\n  <n>3</n>\n</Choice>"},
    {"CHOICE canonical", M, "Choice", "f : TRUE", C, "<Choice><f><true/></f></Choice>"},
    {"CHOICE selector 0", M, "Choice", "n : 3", X, "", ERROR, 7, 0, select_none, nullptr, 0, select_first},
    {"absent DEFAULT left out", M, "WithDefault", "{ b TRUE }", X, "<WithDefault>\n  <b><true/></b>\n</WithDefault>"},
    {"absent DEFAULT written", M, "WithDefault", "{ b TRUE }", C, "<WithDefault><a>7</a><b><true/></b></WithDefault>"},
    {"SET OF in given order", M, "Numbers", "{ 10, 9 }", X,
     "<Numbers>\n  <INTEGER>10</INTEGER>\n  <INTEGER>9</INTEGER>\n</Numbers>"},
    {"SET OF canonical order", M, "Numbers", "{ 9, 10 }", C,
     "<Numbers><INTEGER>10</INTEGER><INTEGER>9</INTEGER></Numbers>"},
    {"SET OF canonical, ordered", M, "Numbers", "{ 10, 9 }", C,
     "<Numbers><INTEGER>10</INTEGER><INTEGER>9</INTEGER></Numbers>"},
    {"value list", M, "Flags", "{ TRUE, FALSE, TRUE }", X, "<Flags>\n  <true/><false/><true/>\n</Flags>"},
    {"value list canonical", M, "Flags", "{ TRUE, FALSE, TRUE }", C, "<Flags><true/><false/><true/></Flags>"},
    {"list of NULL", M, "Nulls", "{ NULL, NULL }", X, "<Nulls>\n  <NULL/><NULL/>\n</Nulls>"},
    {"element identifier", M, "Ints", "{ 1, 2 }", X, "<Ints>\n  <number>1</number>\n  <number>2</number>\n</Ints>"},
    {"builtin element name", M, "PlainInts", "{ 1 }", C, "<PlainInts><INTEGER>1</INTEGER></PlainInts>"},
    {"empty list", M, "PlainInts", "{ }", X, "<PlainInts/>"},
    {"empty SEQUENCE", M, "Empty", "{ }", X, "<Empty/>"},
    {"present optional", M, "Empty", "{ a 1 }", C, "<Empty><a>1</a></Empty>"},
    {"string components", M, "Names", "{ x \"A B\", y \"c&d\" }", X,
     "<Names>\n  <x>A B</x>\n  <y>c&amp;d</y>\n</Names>"},
    {"extension group", M, "Group", "{ a 1, b 2, c 3 }", C, "<Group><a>1</a><b>2</b><c>3</c></Group>"},
};

// Open types and extension additions: the open type's text is written as it is; one that has
// only a decoded value without a PDU number is refused (with AUTOMATIC_ENCDEC: the number was
// not set; without: the encoding is empty); an extension group present without a mandatory
// member and an absent mandatory addition before a present one are refused.
VyrOpenType saved_body{};
VyrOpenType* body_of(VyrGlobal* world, const ct_type_entry* type, void* value) {
    return reinterpret_cast<VyrOpenType*>(static_cast<unsigned char*>(value) + table_component(world, type, 2)->offset);
}
void decoded_without_pdu(VyrGlobal* world, const ct_type_entry* type, void* value) {
    static int decoded = 5;
    VyrOpenType* body = body_of(world, type, value);
    saved_body = *body;
    *body = VyrOpenType{0, VyrBuf{0, nullptr}, &decoded};
}
void put_body_back(VyrGlobal* world, const ct_type_entry* type, void* value) {
    *body_of(world, type, value) = saved_body;
}
// The body holds the BER encoding of INTEGER 5 (02 01 05) instead of an XML text.
void ber_body(VyrGlobal* world, const ct_type_entry* type, void* value) {
    static unsigned char ber[] = {0x02, 0x01, 0x05};
    VyrOpenType* body = body_of(world, type, value);
    saved_body = *body;
    *body = VyrOpenType{0, VyrBuf{3, ber}, nullptr};
}

const codec_row EXTENSION_ROWS[] = {
    // Encode only: decoded without a relation the open type keeps its element's text, which
    // xer_decode_rows_test checks.
    {"open type text", M, "Wrapper", "{ id 1, body Int : 5 }", X,
     "<Wrapper>\n  <id>1</id>\n  <body><Int>5</Int></body>\n</Wrapper>", codec_expect::encode_only},
    // The value read under XER with the declaration on: the open type holds its element alone
    // (a declaration inside the document would make it ill-formed).
    {"open type text, declaration on", M, "Wrapper", "{ id 1, body Int : 5 }", X,
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Wrapper>\n  <id>1</id>\n  <body><Int>5</Int></body>\n</Wrapper>",
     codec_expect::encode_only, 0, KEEP},
    {"open type, no PDU, automatic", M, "Wrapper", "{ id 1, body Int : 5 }", X, "", ERROR, 89, AUTOMATIC_ENCDEC,
     decoded_without_pdu, nullptr, 0, put_body_back},
    {"open type, no PDU", M, "Wrapper", "{ id 1, body Int : 5 }", X, "", ERROR, 82, 0, decoded_without_pdu, nullptr,
     0, put_body_back},
    // Octets that are no XML go out only in hexadecimal (basic XER with XER_HEX_FOR_ILL_FORMED,
    // the xmlhstring form of an open type's value); otherwise, and always under CXER, which
    // wants the contained value's XML, the encode is refused rather than made ill-formed.
    {"open type of BER octets in hexadecimal", M, "Wrapper", "{ id 1, body Int : 5 }", X,
     "<Wrapper>\n  <id>1</id>\n  <body>020105</body>\n</Wrapper>", {}, 0, XER_HEX_FOR_ILL_FORMED, ber_body, nullptr,
     0, put_body_back},
    {"open type of BER octets, no hexadecimal form", M, "Wrapper", "{ id 1, body Int : 5 }", X, "", ERROR, 106, 0,
     ber_body, nullptr, 0, put_body_back},
    {"open type of BER octets under CXER", M, "Wrapper", "{ id 1, body Int : 5 }", C, "", ERROR, 106,
     XER_HEX_FOR_ILL_FORMED, ber_body, nullptr, 0, put_body_back},
    {"group without a mandatory member", M, "Group", "{ a 1, b 2 }", X, "", ERROR, 86},
    {"absent mandatory addition", M, "Additions", "{ a 1, c 3 }", X, "", ERROR, 68},
    {"additions present", M, "Additions", "{ a 1, b 2 }", C, "<Additions><a>1</a><b>2</b></Additions>"},
};

TEST(XerEncodeRows, OpenTypesAndExtensions) {
    xer_codec_register();
    run_codec_rows(EXTENSION_ROWS, std::string(OPTIONS) + " -autoencdec");
}

// ANY holds the encoding of its value, in whatever rule it was made: an algorithm identifier's
// parameters decoded from a certificate hold BER octets such as 05 00 (NULL). An XML element is
// written as it stands inside the component's element; other octets only in hexadecimal (upper
// case, grouped by four octets as OCTET STRING), under basic XER with XER_HEX_FOR_ILL_FORMED,
// which the decoder reads back as the same octets. Without that form, and under CXER, where an
// open type's value must be the XML of its type, they are refused with 0037E: raw, they would
// make the document ill-formed.
constexpr const char* ALGORITHM_OID = "1.2.840.113549.1.1.11";
const std::string WITH_NULL = std::string("{ algorithm { 1 2 840 113549 1 1 11 }, parameters '0500'H }");
const std::string WITH_SEQUENCE =
    std::string("{ algorithm { 1 2 840 113549 1 1 11 }, parameters '300D06092A864886F70D0101010500'H }");
const std::string WITH_UNCLOSED = std::string("{ algorithm { 1 2 840 113549 1 1 11 }, parameters '3C613E'H }");
const std::string WITH_ELEMENT = std::string("{ algorithm { 1 2 840 113549 1 1 11 }, parameters '3C4E554C4C2F3E'H }");
const std::string XER_OID = std::string("<Algorithm>\n  <algorithm>") + ALGORITHM_OID + "</algorithm>\n";
const std::string CXER_OID = std::string("<Algorithm><algorithm>") + ALGORITHM_OID + "</algorithm>";
// " <NULL/>\n": an element with the white space that a basic XER text may keep around it.
const std::string WITH_SPACED_ELEMENT =
    std::string("{ algorithm { 1 2 840 113549 1 1 11 }, parameters '203C4E554C4C2F3E0A'H }");
// White space alone: no element at all.
const std::string WITH_SPACES_ONLY = std::string("{ algorithm { 1 2 840 113549 1 1 11 }, parameters '200A'H }");
const std::string ANY_NULL_XER = XER_OID + "  <parameters>0500</parameters>\n</Algorithm>";
const std::string ANY_NULL_COMPACT = CXER_OID + "<parameters>0500</parameters></Algorithm>";
const std::string ANY_SEQUENCE_XER = XER_OID + "  <parameters>300D0609 2A864886 F70D0101 010500</parameters>\n</Algorithm>";
const std::string ANY_UNCLOSED_XER = XER_OID + "  <parameters>3C613E</parameters>\n</Algorithm>";
const std::string ANY_ELEMENT_XER = XER_OID + "  <parameters><NULL/></parameters>\n</Algorithm>";
const std::string ANY_SPACED_XER = XER_OID + "  <parameters> <NULL/>\n</parameters>\n</Algorithm>";
const std::string ANY_ELEMENT_CXER = CXER_OID + "<parameters><NULL/></parameters></Algorithm>";
constexpr uint32_t HEX = XER_HEX_FOR_ILL_FORMED;

const codec_row ANY_ROWS[] = {
    {"BER octets in hexadecimal", M, "Algorithm", WITH_NULL.c_str(), X, ANY_NULL_XER.c_str(), {}, 0, HEX},
    {"BER octets in hexadecimal, compact", M, "Algorithm", WITH_NULL.c_str(), X, ANY_NULL_COMPACT.c_str(), {}, 0,
     HEX | COMPACT_XER_ENCODING},
    {"longer BER octets in groups", M, "Algorithm", WITH_SEQUENCE.c_str(), X, ANY_SEQUENCE_XER.c_str(), {}, 0, HEX},
    {"an unclosed tag is no element", M, "Algorithm", WITH_UNCLOSED.c_str(), X, ANY_UNCLOSED_XER.c_str(), {}, 0, HEX},
    {"BER octets, no hexadecimal form", M, "Algorithm", WITH_NULL.c_str(), X, "", ERROR, 106},
    {"unclosed tag, no hexadecimal form", M, "Algorithm", WITH_UNCLOSED.c_str(), X, "", ERROR, 106},
    {"BER octets under CXER", M, "Algorithm", WITH_NULL.c_str(), C, "", ERROR, 106, HEX},
    {"BER octets under CXER, no hexadecimal form", M, "Algorithm", WITH_NULL.c_str(), C, "", ERROR, 106},
    {"an XML element as it stands", M, "Algorithm", WITH_ELEMENT.c_str(), X, ANY_ELEMENT_XER.c_str()},
    {"an XML element with the hexadecimal form", M, "Algorithm", WITH_ELEMENT.c_str(), X, ANY_ELEMENT_XER.c_str(),
     {}, 0, HEX},
    {"an XML element under CXER", M, "Algorithm", WITH_ELEMENT.c_str(), C, ANY_ELEMENT_CXER.c_str()},
    // X.693 clause 9 puts no white space between the tags of a canonical encoding: what lies
    // around the element goes; basic XER writes the text as it stands.
    {"white space around the element under CXER", M, "Algorithm", WITH_SPACED_ELEMENT.c_str(), C,
     ANY_ELEMENT_CXER.c_str(), ENCODE_ONLY},
    {"white space around the element under XER", M, "Algorithm", WITH_SPACED_ELEMENT.c_str(), X,
     ANY_SPACED_XER.c_str(), ENCODE_ONLY},
    {"white space alone under CXER", M, "Algorithm", WITH_SPACES_ONLY.c_str(), C, "", ERROR, 106},
};

TEST(XerEncodeRows, AnyOctets) {
    xer_codec_register();
    run_codec_rows(ANY_ROWS, OPTIONS);
}

TEST(XerEncodeRows, AnyOctetsFromOneOctetBlocks) {
    xer_codec_register();
    codec_rows_one_octet_blocks blocks;
    run_codec_rows(ANY_ROWS, OPTIONS);
}

TEST(XerEncodeRows, Structures) {
    xer_codec_register();
    run_codec_rows(STRUCTURE_ROWS, OPTIONS);
}

// Contents constraints with ENCODED BY rules: a contained value held decoded is written as the
// octets of its encoding in those rules, in hexadecimal (X.693 on OCTET STRING), and read back
// decoded from them, so the value comes back as it went. The octets (X.690, automatic tags):
// Inner { a 5, b TRUE } is the SEQUENCE of [0] 80 01 05 and [1] 81 01 FF (8.9, 8.3, 8.2, TRUE
// as FF); the BER encoder writes a constructed value in the indefinite form, 30 80 ... 00 00
// (8.1.3.6), DER in the definite form, 30 06 ... (10.1, 11.1); INTEGER 5 is 02 01 05 and -1 is
// 02 01 FF. The BER reader also takes the definite form.
constexpr const char* CONTENTS = "values/xer_contents.asn";
constexpr const char* CONTENTS_OPTIONS = "-xer -cxer -ber -der -debug -autoencdec";
const codec_row CONTENTS_ROWS[] = {
    {"BER and DER contents", CONTENTS, "Carried",
     "{ ber CONTAINING { a 5, b TRUE }, der CONTAINING { a 5, b FALSE }, int CONTAINING -1 }", X,
     "<Carried>\n  <ber>30808001 058101FF 0000</ber>\n  <der>30068001 05810100</der>\n  <int>0201FF</int>\n"
     "</Carried>",
     codec_expect::round_trip},
    {"BER and DER contents, canonical", CONTENTS, "Carried",
     "{ ber CONTAINING { a 5, b TRUE }, der CONTAINING { a 5, b FALSE }, int CONTAINING 5 }", C,
     "<Carried><ber>30808001058101FF0000</ber><der>3006800105810100</der><int>020105</int></Carried>",
     codec_expect::round_trip},
    {"definite BER contents read back", CONTENTS, "Carried",
     "{ ber CONTAINING { a 5, b TRUE }, der CONTAINING { a 5, b FALSE } }", X,
     "<Carried><ber>30068001058101FF</ber><der>3006800105810100</der></Carried>", codec_expect::decode_only},
    {"a contents PDU", CONTENTS, "Lone", "CONTAINING { a 7, b TRUE }", X, "<Lone>30068001 078101FF</Lone>",
     codec_expect::round_trip},
    {"a contents PDU, canonical", CONTENTS, "Lone", "CONTAINING { a 7, b TRUE }", C, "<Lone>30068001078101FF</Lone>",
     codec_expect::round_trip},
    // The octets must hold one whole encoding of the contained type: BOOLEAN b lacks its octet
    // (the nested decoder's 0081S).
    {"contents cut short", CONTENTS, "Lone", "CONTAINING { a 7, b TRUE }", X, "<Lone>30068001078101</Lone>",
     codec_expect::decode_error, 45},
};

TEST(XerEncodeRows, ContentsInTheirEncodedByRules) {
    xer_codec_register();
    run_codec_rows(CONTENTS_ROWS, CONTENTS_OPTIONS);
}

} // namespace
