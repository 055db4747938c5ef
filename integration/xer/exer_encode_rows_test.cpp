// E-XER rows through the shared codec row runner: each value of testdata/values/exer_rows.asn
// and exer_modified.asn (the types whose instructions need GLOBAL-DEFAULTS
// MODIFIED-ENCODINGS) is encoded and the text compared byte for byte with the text worked out
// from X.693 below. Encode only until the E-XER decoder is built.
//
// Working (X.693 clauses 17 to 38 and the E-XER parts of clauses 8 to 11; this encoder lays
// out components two spaces a level, one element a line, as XER does; LIST items, attribute
// values and compact rows carry no layout):
//   - the PDU's element is named by its type, components by their identifiers or their NAME
//     text; an ATTRIBUTE component is an attribute of the enclosing start tag; an UNTAGGED
//     component has no element of its own;
//   - INTEGER in decimal digits, a named number only under TEXT (its identifier as text);
//     ENUMERATED and BOOLEAN as empty elements ("<green/>", "<true/>"), as digits under
//     USE-NUMBER, as text under TEXT;
//   - OCTET STRING in hexadecimal, under BASE64 in base64 (RFC 4648: 0A 1B is "Chs=");
//   - BIT STRING as digits (this encoder separates groups of eight bits by a blank in element
//     content, none in attributes); named bits without trailing zero bits; under TEXT the
//     identifiers of the set bits separated by blanks;
//   - LIST: the items in one element separated by one blank; a blank inside an item is an
//     error (0238S);
//   - character text with "&lt;", "&amp;", "&gt;"; in attributes also "&quot;" and TAB, LF and
//     CR as character references (X.693 8.2: "&#x9;"); other control characters are the empty
//     elements of X.680's Table 3 ("<soh/>") in element content and cannot stand in attributes
//     (0175E); WHITESPACE COLLAPSE refuses leading, trailing and double blanks (0249S);
//   - USE-TYPE: the type attribute "xsi:type" names every alternative but the first;
//     USE-NIL: an absent nil component gives xsi:nil="true" and an empty element; the instance
//     namespace is declared on the root element;
//   - DEFAULT-FOR-EMPTY: a value equal to the instruction's value is an empty element; an empty
//     OCTET STRING that differs from it is written as one blank, so that it reads back empty;
//   - PI-OR-COMMENT: the text stands as it is before the start tag or after the end tag;
//   - OBJECT IDENTIFIER as dotted arcs; a second arc of 40 or more under 0 or 1 is no object
//     identifier (0010S);
//   - REAL: special values as empty elements (XER form) or INF, -INF, NaN (MODIFIED-ENCODINGS);
//     under DECIMAL a negative zero is refused (0243S).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/ber/ber_decoder.h"
#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/value_representation.h"

namespace {

constexpr const char* M = "values/exer_rows.asn";
constexpr const char* MOD = "values/exer_modified.asn";
constexpr const char* OPTIONS = "-exer -debug";
constexpr codec E = codec::exer;
constexpr codec_expect ERROR = codec_expect::encode_error;
constexpr uint32_t COMPACT = COMPACT_XER_ENCODING;
constexpr uint32_t KEEP = codec_rows_keep_declaration;
constexpr const char* XSI = "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";

// The text of a character-string value, to be changed in place (the value notation cannot
// give every octet).
unsigned char* string_text(const ct_type_entry* type, void* value) {
    value_contents contents{};
    if (!read_value_contents(type, value, &contents) || contents.data == nullptr) {
        ADD_FAILURE() << "no string contents";
        return nullptr;
    }
    return const_cast<unsigned char*>(contents.data);
}
// "aXb" becomes "a" 01 "b".
void put_soh(VyrGlobal*, const ct_type_entry* type, void* value) {
    if (unsigned char* text = string_text(type, value)) text[1] = 0x01;
}
// "aXb" becomes "a" 09 "b".
void put_tab(VyrGlobal*, const ct_type_entry* type, void* value) {
    if (unsigned char* text = string_text(type, value)) text[1] = 0x09;
}
// "aXYZb" becomes "a" ED A0 80 "b" (U+D800 in UTF-8 form, which is no character).
void put_surrogate(VyrGlobal*, const ct_type_entry* type, void* value) {
    if (unsigned char* text = string_text(type, value)) {
        text[1] = 0xED;
        text[2] = 0xA0;
        text[3] = 0x80;
    }
}

// Applies a text edit to the first component of a SEQUENCE value.
template <void (*Edit)(VyrGlobal*, const ct_type_entry*, void*)>
void in_first_component(VyrGlobal* world, const ct_type_entry* type, void* value) {
    const ct_field_entry* field = table_component(world, type, 1);
    Edit(world, table_field_type(world, field), static_cast<unsigned char*>(value) + field->offset);
}

// Sets the second arc of an OBJECT IDENTIFIER held as an arc array to 40 (the value notation
// refuses 1.40 itself).
void second_arc_40(VyrGlobal*, const ct_type_entry* type, void* value) {
    auto* v = static_cast<unsigned char*>(value);
    if (type->kind != K_OID_ARCS)
        GTEST_FAIL() << "the OBJECT IDENTIFIER is held as kind " << type->kind;
    unsigned char* arcs = v + type->optional_count;
    uint32_t width = type->aux_word;
    std::memset(arcs + width, 0, width);
    arcs[width] = 40; // the arc in the host's (little-endian) order
}

// An open type's value given as a decoded value (an Int of 5) with its PDU number instead of
// an encoding, and the edit that puts the read value back.
VyrOpenType saved_body{};
VyrOpenType* body_of(VyrGlobal* world, const ct_type_entry* type, void* value) {
    return reinterpret_cast<VyrOpenType*>(static_cast<unsigned char*>(value) + table_component(world, type, 2)->offset);
}
template <bool WithPdu>
void decoded_body(VyrGlobal* world, const ct_type_entry* type, void* value) {
    static int32_t decoded = 5;
    const control_table* table = world->controlTable;
    int32_t pdu = 0;
    for (int32_t n = 1; WithPdu && n <= table->pdu_count; ++n) {
        const char* name = table->type_table[table->pdu_table[n - 1]].name;
        if (name && std::strcmp(name_prefix_skip(name), "Int") == 0) pdu = n;
    }
    VyrOpenType* body = body_of(world, type, value);
    saved_body = *body;
    *body = VyrOpenType{pdu, VyrBuf{0, nullptr}, &decoded};
}
void put_body_back(VyrGlobal* world, const ct_type_entry* type, void* value) {
    *body_of(world, type, value) = saved_body;
}
// The open type's value given as the octets 05 00 (a BER NULL), which are no XML.
void raw_body(VyrGlobal* world, const ct_type_entry* type, void* value) {
    static unsigned char ber_null[] = {0x05, 0x00};
    VyrOpenType* body = body_of(world, type, value);
    saved_body = *body;
    *body = VyrOpenType{0, VyrBuf{2, ber_null}, nullptr};
}

void register_codecs() {
    exer_codec_register();
}

const std::string with_xsi(const char* element, const char* rest) {
    return std::string("<") + element + " " + XSI + rest;
}

// Simple types: one lexical form per row.
const codec_row simple_rows[] = {
    {"integer", M, "Int", "5", E, "<Int>5</Int>"},
    {"negative integer", M, "Int", "-123", E, "<Int>-123</Int>"},
    {"named number as digits", M, "Named", "1", E, "<Named>1</Named>"},
    {"named number under TEXT", M, "NamedText", "1", E, "<NamedText>one</NamedText>"},
    {"unnamed number under TEXT", M, "NamedText", "7", E, "<NamedText>7</NamedText>"},
    // INTEGER (0..255) is held in a four-octet C integer, which holds 300: its name is a name of
    // the type's values. INTEGER (0..4294967295) is held in a four-octet unsigned one, which
    // cannot hold 5000000000: saturated to the integer's limit that number would name
    // 4294967295, and its low four octets are 705032704; both are numbers like any other (also
    // in value notation), and the name reads back as no number.
    {"named number in the C integer", M, "Byte", "255", E, "<Byte>255</Byte>"},
    {"named number in the C integer under TEXT", M, "ByteText", "1", E, "<ByteText>small</ByteText>"},
    {"C integer's limit beside a named number past it", M, "Wide", "4294967295", E, "<Wide>4294967295</Wide>"},
    {"C integer's limit under TEXT", M, "WideText", "4294967295", E, "<WideText>4294967295</WideText>",
     codec_expect::round_trip, 0, 0, nullptr, "4294967295"},
    {"low octets of a named number past the C integer under TEXT", M, "WideText", "705032704", E,
     "<WideText>705032704</WideText>", codec_expect::round_trip, 0, 0, nullptr, "705032704"},
    {"named number within the C integer under TEXT", M, "WideText", "1", E, "<WideText>small</WideText>",
     codec_expect::round_trip, 0, 0, nullptr, "small"},
    {"name of a number past the C integer under TEXT", M, "WideText", "0", E, "<WideText>huge</WideText>",
     codec_expect::decode_error, 212},
    {"name of a number past the C integer as an element", M, "Wide", "0", E, "<Wide><huge/></Wide>",
     codec_expect::decode_error, 212},
    {"name within the C integer as an element", M, "Wide", "1", E, "<Wide><small/></Wide>", codec_expect::decode_only},
    {"boolean", M, "Bool", "TRUE", E, "<Bool><true/></Bool>"},
    {"boolean false", M, "Bool", "FALSE", E, "<Bool><false/></Bool>"},
    {"boolean under TEXT", M, "BoolText", "TRUE", E, "<BoolText>true</BoolText>"},
    {"enumerated", M, "Color", "green", E, "<Color><green/></Color>"},
    {"enumerated under USE-NUMBER", M, "ColorNum", "blue", E, "<ColorNum>2</ColorNum>"},
    {"octets", M, "Octets", "'0A1B'H", E, "<Octets>0A1B</Octets>"},
    {"empty octets", M, "Octets", "''H", E, "<Octets/>"},
    {"octets in BASE64, one padding", M, "Octets64", "'0A1B'H", E, "<Octets64>Chs=</Octets64>"},
    {"octets in BASE64, two paddings", M, "Octets64", "'FF'H", E, "<Octets64>/w==</Octets64>"},
    {"octets in BASE64, no padding", M, "Octets64", "'000000'H", E, "<Octets64>AAAA</Octets64>"},
    {"bits in groups of eight", M, "Bits", "'10110011101'B", E, "<Bits>10110011 101</Bits>"},
    {"20 bits in element content", M, "Bits", "'10110011100011110101'B", E,
     "<Bits>10110011 10001111 0101</Bits>"},
    {"bits compact", M, "Bits", "'10110011101'B", E, "<Bits>10110011101</Bits>", codec_expect::round_trip, 0,
     COMPACT},
    {"named bits as digits", M, "FlagsN", "{ a, c }", E, "<FlagsN>101</FlagsN>"},
    {"named bits all zero", M, "FlagsN", "{}", E, "<FlagsN/>"},
    {"named bits under TEXT", M, "FlagsText", "{ a, c }", E, "<FlagsText>a c</FlagsText>"},
    {"escaped text", M, "Text", "\"a<b&c>d\"", E, "<Text>a&lt;b&amp;c&gt;d</Text>"},
    {"control character as element", M, "Text", "\"aXb\"", E, "<Text>a<soh/>b</Text>", codec_expect::round_trip,
     0, 0, put_soh},
    {"surrogate code point", M, "Text", "\"aXYZb\"", E, "", ERROR, 174, 0, put_surrogate},
    {"text in BASE64", M, "Text64", "\"Man\"", E, "<Text64>TWFu</Text64>"},
    {"collapse allows single blanks", M, "Collapse", "\"a b\"", E, "<Collapse>a b</Collapse>"},
    {"collapse: leading blank", M, "Collapse", "\" ab\"", E, "", ERROR, 247},
    {"collapse: trailing blank", M, "Collapse", "\"ab \"", E, "", ERROR, 247},
    {"collapse: two blanks", M, "Collapse", "\"a  b\"", E, "", ERROR, 247},
    {"object identifier", M, "Oid", "{ 1 2 840 113549 }", E, "<Oid>1.2.840.113549</Oid>"},
    {"object identifier 0.0.26", M, "Oid", "{ 0 0 26 }", E, "<Oid>0.0.26</Oid>"},
    {"object identifier 2.40", M, "Oid", "{ 2 40 }", E, "<Oid>2.40</Oid>"},
    {"real infinity", M, "Real", "PLUS-INFINITY", E, "<Real><PLUS-INFINITY/></Real>"},
    {"real minus infinity", M, "Real", "MINUS-INFINITY", E, "<Real><MINUS-INFINITY/></Real>"},
};
TEST(ExerRows, SimpleTypes) {
    register_codecs();
    EXPECT_EQ(run_codec_rows(simple_rows, OPTIONS), 0) << "no E-XER encoder in this build";
}

// OBJECT IDENTIFIER values held as arcs and an INTEGER held as octets (the representation
// directives take effect with -zemulatecompiler).
const codec_row arc_rows[] = {
    {"huge integer", M, "Huge", "123456789012345678901234567890", E, "<Huge>123456789012345678901234567890</Huge>"},
    {"huge negative integer", M, "Huge", "-98765432109876543210", E, "<Huge>-98765432109876543210</Huge>"},
    {"huge integer zero", M, "Huge", "0", E, "<Huge>0</Huge>"},
    {"object identifier 1.40", M, "OidArcs", "{ 1 3 }", E, "", ERROR, 180, 0, second_arc_40},
    {"object identifier arcs", M, "OidArcs", "{ 1 3 6 1 }", E, "<OidArcs>1.3.6.1</OidArcs>"},
    {"object identifier linked arcs", M, "OidLinked", "{ 2 999 3 }", E, "<OidLinked>2.999.3</OidLinked>"},
};
TEST(ExerRows, ObjectIdentifierArcs) {
    register_codecs();
    EXPECT_EQ(run_codec_rows(arc_rows, std::string(OPTIONS) + " -zemulatecompiler"), 0);
}

// Parameterized types: an instance takes the instructions of the body (its prefixes, and the
// targets that the encoding control section names inside it) and of its actual
// parameters.
constexpr const char* PARAMETERIZED = "values/exer_parameterized.asn";
const codec_row parameterized_rows[] = {
    {"ATTRIBUTE in the body", PARAMETERIZED, "PairInt", "{ a 1, b 2 }", E, "<PairInt a=\"1\"><b>2</b></PairInt>",
     codec_expect::round_trip, 0, COMPACT},
    {"ATTRIBUTE on the actual parameter", PARAMETERIZED, "BoxAttr", "{ v 3 }", E, "<BoxAttr v=\"3\"/>",
     codec_expect::round_trip, 0, COMPACT},
    {"LIST type as the actual parameter", PARAMETERIZED, "BoxList", "{ v { 1, 2 } }", E, "<BoxList><v>1 2</v></BoxList>",
     codec_expect::round_trip, 0, COMPACT},
    {"control-section targets in the body", PARAMETERIZED, "TaggedInt", "{ v 1, w 2 }", E,
     "<TaggedInt w=\"2\"><value>1</value></TaggedInt>", codec_expect::round_trip, 0, COMPACT},
    {"control-section targets in the body of a component's type", PARAMETERIZED, "Holder", "{ t { v TRUE, w 2 } }", E,
     "<Holder><t w=\"2\"><value><true/></value></t></Holder>", codec_expect::round_trip, 0, COMPACT},
};
TEST(ExerRows, ParameterizedTypes) {
    register_codecs();
    EXPECT_EQ(run_codec_rows(parameterized_rows, OPTIONS), 0);
}

// USE-UNION choices: a type attribute names an alternative only where another alternative
// could take its text (the compiler lists those), unless it is the first. As the alternative of
// a USE-TYPE choice the outer element's one type attribute names the outer alternative, or the
// inner one when that is named; an inner name that an outer alternative has could not be told
// apart on decoding and is refused (0235S).
constexpr const char* NESTED = "values/exer_nested_unions.asn";
const std::string outer_u_first = with_xsi("Outer", " xsi:type=\"u\">5</Outer>");
const std::string outer_u_second = with_xsi("Outer", " xsi:type=\"u\">true</Outer>");
const std::string clash_u = with_xsi("Clash", " xsi:type=\"u\">true</Clash>");
const std::string texts_s = with_xsi("Texts", " xsi:type=\"s\">x</Texts>");
const std::string texts_n = with_xsi("Texts", " xsi:type=\"u\">5</Texts>");
const std::string mixed_s = with_xsi("Mixed", " xsi:type=\"s\">abcdef</Mixed>");
const std::string inside_b = with_xsi("MixedInside", " xsi:type=\"u\">true</MixedInside>");
const std::string inside_s = with_xsi("MixedInside", " xsi:type=\"s\">abcdef</MixedInside>");
const codec_row nested_union_rows[] = {
    {"outer first alternative", NESTED, "Outer", "i : 5", E, "<Outer>5</Outer>"},
    {"inner first alternative: the outer one named", NESTED, "Outer", "u : n : 5", E, outer_u_first.c_str()},
    {"inner alternative that no other could be: the outer one named", NESTED, "Outer", "u : b : TRUE", E,
     outer_u_second.c_str()},
    {"first outer alternative, inner one unnamed", NESTED, "UnionFirst", "u : b : TRUE", E,
     "<UnionFirst>true</UnionFirst>"},
    {"first outer and inner alternatives", NESTED, "UnionFirst", "u : n : 5", E, "<UnionFirst>5</UnionFirst>"},
    {"unnamed inner alternative beside a clashing name", NESTED, "Clash", "u : i : TRUE", E, clash_u.c_str()},
    {"inner alternative another could be: named", NESTED, "Texts", "u : s : \"x\"", E, texts_s.c_str()},
    {"inner first alternative of a clashing pair", NESTED, "Texts", "u : n : 5", E, texts_n.c_str()},
    {"named inner name that an outer alternative has", NESTED, "TextClash", "u : i : \"x\"", E, "", ERROR, 232},
    {"listed first alternative", NESTED, "Mixed", "n : 5", E, "<Mixed>5</Mixed>"},
    {"alternative outside the list", NESTED, "Mixed", "b : TRUE", E, "<Mixed>true</Mixed>"},
    {"listed alternative", NESTED, "Mixed", "s : \"abcdef\"", E, mixed_s.c_str()},
    {"inner alternative outside the list", NESTED, "MixedInside", "u : b : TRUE", E, inside_b.c_str()},
    {"inner listed alternative", NESTED, "MixedInside", "u : s : \"abcdef\"", E, inside_s.c_str()},
};
TEST(ExerRows, UnionInsideTypedChoice) {
    register_codecs();
    EXPECT_EQ(run_codec_rows(nested_union_rows, OPTIONS), 0);
}

// Lists, attributes and components.
const std::string nil_absent = with_xsi("Nil", " a=\"1\" xsi:nil=\"true\"/>");
const std::string nil_measure_absent = with_xsi("NilMeasure", " id=\"1\" xsi:nil=\"true\"/>");
const std::string typed_second = with_xsi("Typed", " xsi:type=\"s\">x</Typed>");
const codec_row structure_rows[] = {
    {"LIST of integers", M, "Nums", "{ 1, 2, 3 }", E, "<Nums>1 2 3</Nums>"},
    {"empty LIST", M, "Nums", "{}", E, "<Nums/>"},
    {"LIST of strings", M, "Words", "{ \"ab\", \"cd\" }", E, "<Words>ab cd</Words>"},
    {"blank in a LIST item", M, "Words", "{ \"a b\" }", E, "", ERROR, 235},
    {"named bits in a LIST item as digits", M, "FlagList", "{ { a, c }, { b } }", E, "<FlagList>101 01</FlagList>"},
    {"SEQUENCE OF elements", M, "Ints", "{ 1, 2 }", E, "<Ints>\n  <INTEGER>1</INTEGER>\n  <INTEGER>2</INTEGER>\n</Ints>"},
    {"attribute and element", M, "Rec", "{ id 7, name \"x\" }", E, "<Rec id=\"7\">\n  <name>x</name>\n</Rec>"},
    {"attribute compact", M, "Rec", "{ id 7, name \"x\", note \"y\" }", E, "<Rec id=\"7\"><name>x</name><note>y</note></Rec>",
     codec_expect::round_trip, 0, COMPACT},
    {"20 bits in an attribute", M, "BitsAttr", "{ b '10110011100011110101'B }", E,
     "<BitsAttr b=\"10110011100011110101\"/>"},
    {"TAB in an attribute", M, "TextAttr", "{ t \"aXb\" }", E, "<TextAttr t=\"a&#x9;b\"/>",
     codec_expect::round_trip, 0, 0, in_first_component<put_tab>},
    {"control character in an attribute", M, "TextAttr", "{ t \"aXb\" }", E, "", ERROR, 174, 0,
     in_first_component<put_soh>},
    {"quote and markup in an attribute", M, "TextAttr", "{ t \"a\"\"<b\" }", E, "<TextAttr t=\"a&quot;&lt;b\"/>"},
    {"open type text", M, "Wrapper", "{ id 1, body Int : 5 }", E, "<Wrapper><id>1</id><body><Int>5</Int></body></Wrapper>",
     codec_expect::encode_only, 0, COMPACT},
    {"open type text read back", M, "Wrapper", "{ id 1, body '3C496E743E353C2F496E743E'H }", E,
     "<Wrapper><id>1</id><body><Int>5</Int></body></Wrapper>", codec_expect::decode_only, 0, COMPACT},
    {"open type decoded value", M, "Wrapper", "{ id 1, body Int : 5 }", E,
     "<Wrapper><id>1</id><body><Int>5</Int></body></Wrapper>", codec_expect::encode_only, 0, COMPACT | AUTOMATIC_ENCDEC,
     decoded_body<true>, nullptr, 0, put_body_back},
    {"open type decoded value without AUTOMATIC_ENCDEC", M, "Wrapper", "{ id 1, body Int : 5 }", E, "", ERROR, 88, 0,
     decoded_body<true>, nullptr, 0, put_body_back},
    {"open type decoded value without PDU", M, "Wrapper", "{ id 1, body Int : 5 }", E, "", ERROR, 89, AUTOMATIC_ENCDEC,
     decoded_body<false>, nullptr, 0, put_body_back},
    {"CHOICE", M, "Alt", "s : \"x\"", E, "<Alt>\n  <s>x</s>\n</Alt>"},
    {"CHOICE compact", M, "Alt", "i : 4", E, "<Alt><i>4</i></Alt>", codec_expect::round_trip, 0, COMPACT},
    {"NAME AS", M, "Renamed", "{ a 1, b TRUE }", E, "<Renamed><Alpha>1</Alpha><B><true/></B></Renamed>",
     codec_expect::round_trip, 0, COMPACT},
    {"declaration kept", M, "Int", "5", E, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Int>5</Int>",
     codec_expect::round_trip, 0, KEEP},
    {"declaration compact", M, "Int", "5", E, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Int>5</Int>",
     codec_expect::round_trip, 0, KEEP | COMPACT},
    {"USE-TYPE first alternative", MOD, "Typed", "i : 5", E, "<Typed>5</Typed>"},
    {"USE-TYPE second alternative", MOD, "Typed", "s : \"x\"", E, typed_second.c_str()},
    {"USE-NIL absent", MOD, "Nil", "{ a 1 }", E, nil_absent.c_str()},
    {"USE-NIL present", MOD, "Nil", "{ a 1, v 5 }", E, "<Nil a=\"1\">5</Nil>"},
    // A nil SEQUENCE's own attributes stand on the element's start tag beside the outer ones;
    // its other components are the element's content. Nil, the element keeps the outer
    // attributes only.
    {"USE-NIL SEQUENCE with attributes present", MOD, "NilMeasure", "{ id 1, value { unit \"m\", amount 5 } }", E,
     "<NilMeasure id=\"1\" unit=\"m\"><amount>5</amount></NilMeasure>", codec_expect::round_trip, 0, COMPACT},
    {"USE-NIL SEQUENCE with attributes absent", MOD, "NilMeasure", "{ id 1 }", E,
     nil_measure_absent.c_str()},
    {"UNTAGGED", MOD, "Wrap", "{ inner { x 7, y 8 }, tail 2 }", E, "<Wrap><x>7</x><y>8</y><tail>2</tail></Wrap>",
     codec_expect::round_trip, 0, COMPACT},
    {"DEFAULT-FOR-EMPTY octets equal to the value", MOD, "Empty", "'0A'H", E, "<Empty/>"},
    {"DEFAULT-FOR-EMPTY empty octets", MOD, "Empty", "''H", E, "<Empty> </Empty>"},
    {"DEFAULT-FOR-EMPTY other octets", MOD, "Empty", "'0B'H", E, "<Empty>0B</Empty>"},
    {"DEFAULT-FOR-EMPTY text equal to the value", MOD, "EmptyText", "\"x\"", E, "<EmptyText/>"},
    {"DEFAULT-FOR-EMPTY empty text", MOD, "EmptyText", "\"\"", E, "", ERROR, 233},
    {"DEFAULT-FOR-EMPTY value", MOD, "EmptyInt", "5", E, "<EmptyInt/>"},
    {"DEFAULT-FOR-EMPTY other value", MOD, "EmptyInt", "6", E, "<EmptyInt>6</EmptyInt>"},
    {"PI-OR-COMMENT before and after tags", MOD, "Commented", "{ a 1 }", E,
     "<!-- c --><Commented>\n  <a>1</a><?p x?>\n</Commented>"},
    {"MODIFIED-ENCODINGS named number", MOD, "Named", "2", E, "<Named>two</Named>"},
    {"MODIFIED-ENCODINGS unnamed number", MOD, "Named", "3", E, "<Named>3</Named>"},
    {"MODIFIED-ENCODINGS named number in the C integer", MOD, "Byte", "1", E, "<Byte>small</Byte>"},
    {"MODIFIED-ENCODINGS C integer's limit", MOD, "Wide", "4294967295", E, "<Wide>4294967295</Wide>"},
    {"MODIFIED-ENCODINGS named number within the C integer", MOD, "Wide", "1", E, "<Wide>small</Wide>"},
    {"MODIFIED-ENCODINGS enumerated", MOD, "Color", "blue", E, "<Color>blue</Color>"},
    {"MODIFIED-ENCODINGS boolean", MOD, "Bool", "FALSE", E, "<Bool>false</Bool>"},
    {"MODIFIED-ENCODINGS REAL infinity", MOD, "Real", "PLUS-INFINITY", E, "<Real>INF</Real>"},
    {"DECIMAL", MOD, "Dec", "1.5", E, "<Dec>1.5</Dec>"},
    {"DECIMAL negative zero", MOD, "Dec", "-0.000", E, "", ERROR, 240, CONSTRAIN},
};
// EMBED-VALUES, USE-ORDER and ANY-ATTRIBUTES (X.693 clauses 25, 36 and 18).
//   EMBED-VALUES: the texts of the first component stand before, between and after the other
//     components, without layout (mixed content); there must be one text more than there are
//     components written (0234S with the number of texts).
//   USE-ORDER: the components after the order list are written in the order it names (the
//     enumeration's items are the components' identifiers); a component named twice (0246S),
//     one that is absent (0239S), or a present one that the list leaves out (0240S) is refused.
//   ANY-ATTRIBUTES: each string is an attribute "[URI ]name=quoted value" of the enclosing
//     start tag; a URI is declared with a generated prefix ("a0", "a1", ... after the first
//     letters with which no prefix of the table begins), once per element; equal names are
//     refused (0218S), a URI that is no URI reference (0231S), a value that is no attribute
//     text (0247S).
//   USE-QNAME: the value is the qualified name prefix ":" name, its URI declared on the
//     element with a generated prefix (X.693 clause 37); a name must be an NCName.
const std::string ten_attributes = [] {
    std::string v = "{ attrs { ";
    for (int i = 0; i < 10; ++i) v += std::string(i ? ", " : "") + "\"urn:n" + std::to_string(i % 3) + " x" + std::to_string(i) + "='" + std::to_string(i) + "'\"";
    return v + " }, v 1 }";
}();
const std::string ten_attributes_text = [] {
    std::string t = "<AnyAttrs";
    for (int i = 0; i < 10; ++i) {
        if (i < 3) t += " xmlns:a" + std::to_string(i) + "=\"urn:n" + std::to_string(i) + "\"";
        t += " a" + std::to_string(i % 3) + ":x" + std::to_string(i) + "='" + std::to_string(i) + "'";
    }
    return t + "><v>1</v></AnyAttrs>";
}();
const codec_row mixed_rows[] = {
    {"EMBED-VALUES", MOD, "Embed", "{ texts { \"A\", \"B\", \"C\" }, a 1, b 2 }", E, "<Embed>A<a>1</a>B<b>2</b>C</Embed>"},
    {"EMBED-VALUES texts escaped", MOD, "Embed", "{ texts { \"\", \"<\", \"&\" }, a 1, b 2 }", E,
     "<Embed><a>1</a>&lt;<b>2</b>&amp;</Embed>"},
    {"EMBED-VALUES short", MOD, "Embed", "{ texts { \"A\", \"B\" }, a 1, b 2 }", E, "", ERROR, 230},
    {"EMBED-VALUES four texts for two components", MOD, "Embed", "{ texts { \"A\", \"B\", \"C\", \"D\" }, a 1, b 2 }", E,
     "", ERROR, 230},
    {"USE-ORDER reversed", MOD, "Ordered", "{ order { b, a }, a 1, b 2 }", E, "<Ordered><b>2</b><a>1</a></Ordered>",
     codec_expect::round_trip, 0, COMPACT},
    {"USE-ORDER with the optional component", MOD, "Ordered", "{ order { c, a, b }, a 1, b 2, c 3 }", E,
     "<Ordered><c>3</c><a>1</a><b>2</b></Ordered>", codec_expect::round_trip, 0, COMPACT},
    {"USE-ORDER repeated", MOD, "Ordered", "{ order { b, b }, a 1, b 2 }", E, "", ERROR, 244},
    {"USE-ORDER names an absent component", MOD, "Ordered", "{ order { b, c }, a 1, b 2 }", E, "", ERROR, 236},
    {"USE-ORDER leaves one out", MOD, "Ordered", "{ order { b }, a 1, b 2 }", E, "", ERROR, 237},
    {"ANY-ATTRIBUTES", MOD, "AnyAttrs", "{ attrs { \"x=\"\"1\"\"\", \"urn:u y='2'\" }, v 1 }", E,
     "<AnyAttrs x=\"1\" xmlns:a0=\"urn:u\" a0:y='2'><v>1</v></AnyAttrs>", codec_expect::round_trip, 0, COMPACT},
    {"ANY-ATTRIBUTES prefixes reused", MOD, "AnyAttrs",
     "{ attrs { \"urn:u x='1'\", \"urn:v x='2'\", \"urn:u z='3'\" }, v 1 }", E,
     "<AnyAttrs xmlns:a0=\"urn:u\" a0:x='1' xmlns:a1=\"urn:v\" a1:x='2' a0:z='3'><v>1</v></AnyAttrs>",
     codec_expect::round_trip, 0, COMPACT},
    {"ANY-ATTRIBUTES prefixes dropped after the element", MOD, "AnyList",
     "{ { attrs { \"urn:u x='1'\" }, v 1 }, { attrs { \"urn:v x='2'\" }, v 2 } }", E,
     "<AnyList><SEQUENCE xmlns:a0=\"urn:u\" a0:x='1'><v>1</v></SEQUENCE>"
     "<SEQUENCE xmlns:a0=\"urn:v\" a0:x='2'><v>2</v></SEQUENCE></AnyList>",
     codec_expect::round_trip, 0, COMPACT},
    {"ANY-ATTRIBUTES ten attributes", MOD, "AnyAttrs", ten_attributes.c_str(), E, ten_attributes_text.c_str(),
     codec_expect::round_trip, 0, COMPACT},
    {"ANY-ATTRIBUTES equal names", MOD, "AnyAttrs", "{ attrs { \"x=\"\"1\"\"\", \"x='2'\" }, v 1 }", E, "", ERROR, 215},
    {"ANY-ATTRIBUTES URI with a quote", MOD, "AnyAttrs", "{ attrs { \"urn:a\"\"b x='2'\" }, v 1 }", E, "", ERROR, 227},
    {"ANY-ATTRIBUTES value with markup", MOD, "AnyAttrs", "{ attrs { \"x='<'\" }, v 1 }", E, "", ERROR, 245},
    {"ANY-ATTRIBUTES value with a bare ampersand", MOD, "AnyAttrs", "{ attrs { \"x='a&b'\" }, v 1 }", E, "", ERROR, 245},
    {"ANY-ATTRIBUTES value with a reference", MOD, "AnyAttrs", "{ attrs { \"x='a&amp;b'\" }, v 1 }", E,
     "<AnyAttrs x='a&amp;b'><v>1</v></AnyAttrs>", codec_expect::round_trip, 0, COMPACT},
    {"USE-QNAME with a URI", MOD, "QN", "{ uri \"urn:q\", name \"local\" }", E, "<QN xmlns:a0=\"urn:q\">a0:local</QN>"},
    {"USE-QNAME without a URI", MOD, "QN", "{ name \"local\" }", E, "<QN>local</QN>"},
    {"USE-QNAME name with a colon", MOD, "QN", "{ name \"a:b\" }", E, "", ERROR, 203},
    {"ANY-ATTRIBUTES not in the format", MOD, "AnyAttrs", "{ attrs { \"x\" }, v 1 }", E, "", ERROR, 245},
};
// List items and stored encodings (X.680 clause 25 and X.693 clause 8 for the items):
//   - an item of a list (not a LIST) whose value is an empty element or, for a CHOICE, the
//     element of its alternative (BOOLEAN, ENUMERATED and CHOICE values) stands without an
//     element of its own, as in the XML value list "<red/><blue/>"; other items, NULL among
//     them, are delimited by an element of their type's name; under TEXT, USE-NUMBER and
//     MODIFIED-ENCODINGS a BOOLEAN or ENUMERATED value is a text, so its item is delimited too,
//     and under MODIFIED-ENCODINGS no list is a value list, so a CHOICE item is delimited as well;
//   - a NAME instruction on the item type renames the delimiting element (X.693 clause 26);
//     UPPERCASED and CAPITALIZED leave "INTEGER" and "SEQUENCE" as they are;
//   - a contents constraint without ENCODED BY writes the contained value's element inside the
//     container's element (its length, 42 characters for the SEQUENCE, counts against the container's
//     size bound: 0016S); with ENCODED BY (BER: INTEGER 5 is 02 01 05, "AgEF" in BASE64) or
//     when octets are given, the container's octets in hexadecimal;
//   - ANY and open types hold the encoding of their value: an XML element is written as it
//     stands; other octets only in hexadecimal, under flag 0x10000000 (BER 05 00 is "0500"), and
//     without that flag the encode fails with row 106 (0037E), since the octets as they stand
//     would make the document ill-formed.
constexpr const char* ITEMS = "values/exer_items.asn";
constexpr const char* ITEMS_MOD = "values/exer_items_modified.asn";
constexpr uint32_t HEX = XER_HEX_FOR_ILL_FORMED;
const std::string ALGORITHM_OID = "1.2.840.113549.1.1.11";
const std::string WITH_NULL = "{ algorithm { 1 2 840 113549 1 1 11 }, parameters '0500'H }";
const std::string WITH_UNCLOSED = "{ algorithm { 1 2 840 113549 1 1 11 }, parameters '3C613E'H }";
const std::string WITH_ELEMENT = "{ algorithm { 1 2 840 113549 1 1 11 }, parameters '3C4E554C4C2F3E'H }";
const std::string ALGORITHM_HEAD = "<Algorithm>\n  <algorithm>" + ALGORITHM_OID + "</algorithm>\n";
const std::string ANY_NULL = ALGORITHM_HEAD + "  <parameters>0500</parameters>\n</Algorithm>";
const std::string ANY_UNCLOSED = ALGORITHM_HEAD + "  <parameters>3C613E</parameters>\n</Algorithm>";
const std::string ANY_ELEMENT = ALGORITHM_HEAD + "  <parameters><NULL/></parameters>\n</Algorithm>";
const codec_row item_rows[] = {
    {"ENUMERATED items", ITEMS, "Colors", "{ red, blue }", E, "<Colors>\n  <red/>\n  <blue/>\n</Colors>"},
    {"ENUMERATED items compact", ITEMS, "Colors", "{ red, blue }", E, "<Colors><red/><blue/></Colors>",
     codec_expect::round_trip, 0, COMPACT},
    {"BOOLEAN items", ITEMS, "Flags", "{ TRUE, FALSE }", E, "<Flags><true/><false/></Flags>", codec_expect::round_trip,
     0, COMPACT},
    {"CHOICE items", ITEMS, "Alts", "{ i : 4, s : \"x\" }", E, "<Alts>\n  <i>4</i>\n  <s>x</s>\n</Alts>"},
    {"CHOICE items compact", ITEMS, "Alts", "{ i : 4, s : \"x\" }", E, "<Alts><i>4</i><s>x</s></Alts>",
     codec_expect::round_trip, 0, COMPACT},
    {"NULL items keep their element", ITEMS, "Nulls", "{ NULL, NULL }", E, "<Nulls><NULL/><NULL/></Nulls>",
     codec_expect::round_trip, 0, COMPACT},
    {"TEXT items keep their element", ITEMS, "TextColors", "{ green }", E,
     "<TextColors><ColorText>green</ColorText></TextColors>", codec_expect::round_trip, 0, COMPACT},
    {"USE-NUMBER items keep their element", ITEMS, "NumColors", "{ blue }", E,
     "<NumColors><ENUMERATED>2</ENUMERATED></NumColors>", codec_expect::round_trip, 0, COMPACT},
    {"MODIFIED-ENCODINGS ENUMERATED items", ITEMS_MOD, "Colors", "{ red, blue }", E,
     "<Colors><Color>red</Color><Color>blue</Color></Colors>", codec_expect::round_trip, 0, COMPACT},
    {"MODIFIED-ENCODINGS BOOLEAN items", ITEMS_MOD, "Flags", "{ TRUE }", E, "<Flags><BOOLEAN>true</BOOLEAN></Flags>",
     codec_expect::round_trip, 0, COMPACT},
    {"MODIFIED-ENCODINGS CHOICE items", ITEMS_MOD, "Alts", "{ i : 4 }", E, "<Alts><Alt><i>4</i></Alt></Alts>",
     codec_expect::round_trip, 0, COMPACT},
    {"NAME AS on an item type", ITEMS, "Renamed", "{ 1, 2 }", E, "<Renamed><item>1</item><item>2</item></Renamed>",
     codec_expect::round_trip, 0, COMPACT},
    {"NAME AS UPPERCASED on an item type", ITEMS, "Upper", "{ 1 }", E, "<Upper><INTEGER>1</INTEGER></Upper>",
     codec_expect::round_trip, 0, COMPACT},
    {"NAME AS CAPITALIZED on an item type", ITEMS, "Capital", "{ { a 1 } }", E,
     "<Capital><SEQUENCE><a>1</a></SEQUENCE></Capital>", codec_expect::round_trip, 0, COMPACT},
    {"contents as the contained value's element", ITEMS, "Holding", "{ h CONTAINING { a 5, b TRUE } }", E,
     "<Holding><h><SEQUENCE><a>5</a><b><true/></b></SEQUENCE></h></Holding>", codec_expect::round_trip, 0, COMPACT},
    {"contents laid out", ITEMS, "Holding", "{ h CONTAINING { a 5, b TRUE } }", E,
     "<Holding>\n  <h>\n    <SEQUENCE>\n      <a>5</a>\n      <b><true/></b>\n    </SEQUENCE>\n  </h>\n</Holding>"},
    // A defined contained type names the contained value's element by its reference.
    {"contents of a defined type as its element", ITEMS, "HoldingInner", "{ h CONTAINING { a 5, b TRUE } }", E,
     "<HoldingInner><h><Inner><a>5</a><b><true/></b></Inner></h></HoldingInner>", codec_expect::round_trip, 0,
     COMPACT},
    // Octets held in place of the contained value are written in hexadecimal; without ENCODED BY
    // the decoder reads such octets as the contained value's E-XER document, which these are not.
    {"contents given as octets", ITEMS, "Holding", "{ h '3006020105 0101FF'H }", E,
     "<Holding><h>3006020105" "0101FF</h></Holding>", codec_expect::encode_only, 0, COMPACT},
    {"BIT STRING contents as the contained value's element", ITEMS, "HoldingBits", "{ h CONTAINING 5 }", E,
     "<HoldingBits><h><INTEGER>5</INTEGER></h></HoldingBits>", codec_expect::round_trip, 0, COMPACT},
    // With ENCODED BY rules the encoder writes the contained encoding (BER 02 01 05) as the
    // string's octets, and the decoder decodes the contained value from them.
    {"ENCODED BY BER: the contained value's octets", ITEMS, "HoldingBer", "{ h CONTAINING 5 }", E,
     "<HoldingBer><h>020105</h></HoldingBer>", codec_expect::encode_only, 0, COMPACT},
    {"ENCODED BY BER: the contained value's octets read back", ITEMS, "HoldingBer", "{ h CONTAINING 5 }", E,
     "<HoldingBer><h>020105</h></HoldingBer>", codec_expect::decode_only, 0, COMPACT},
    {"ENCODED BY BER given as octets", ITEMS, "HoldingBer", "{ h '020106'H }", E,
     "<HoldingBer><h>020106</h></HoldingBer>", codec_expect::encode_only, 0, COMPACT},
    {"ENCODED BY BER given as octets read back", ITEMS, "HoldingBer", "{ h CONTAINING 6 }", E,
     "<HoldingBer><h>020106</h></HoldingBer>", codec_expect::decode_only, 0, COMPACT},
    {"ENCODED BY BER in BASE64", ITEMS, "HoldingBer64", "{ h CONTAINING 5 }", E,
     "<HoldingBer64><h>AgEF</h></HoldingBer64>", codec_expect::encode_only, 0, COMPACT},
    {"ENCODED BY BER in BASE64 read back", ITEMS, "HoldingBer64", "{ h CONTAINING 5 }", E,
     "<HoldingBer64><h>AgEF</h></HoldingBer64>", codec_expect::decode_only, 0, COMPACT},
    {"ENCODED BY BER in BASE64, octets", ITEMS, "HoldingBer64", "{ h '0201FF'H }", E,
     "<HoldingBer64><h>AgH/</h></HoldingBer64>", codec_expect::encode_only, 0, COMPACT},
    {"ENCODED BY BER in BASE64, octets read back", ITEMS, "HoldingBer64", "{ h CONTAINING -1 }", E,
     "<HoldingBer64><h>AgH/</h></HoldingBer64>", codec_expect::decode_only, 0, COMPACT},
    {"contents longer than the container's bound", ITEMS, "Tight", "{ h CONTAINING { a 5, b TRUE } }", E, "", ERROR,
     79, COMPACT},
    {"ANY octets in hexadecimal", ITEMS, "Algorithm", WITH_NULL.c_str(), E, ANY_NULL.c_str(), codec_expect::round_trip,
     0, HEX},
    {"ANY unclosed tag in hexadecimal", ITEMS, "Algorithm", WITH_UNCLOSED.c_str(), E, ANY_UNCLOSED.c_str(),
     codec_expect::round_trip, 0, HEX},
    {"ANY octets, no hexadecimal form", ITEMS, "Algorithm", WITH_NULL.c_str(), E, "", ERROR, 106},
    {"ANY unclosed tag, no hexadecimal form", ITEMS, "Algorithm", WITH_UNCLOSED.c_str(), E, "", ERROR, 106},
    {"ANY element as it stands", ITEMS, "Algorithm", WITH_ELEMENT.c_str(), E, ANY_ELEMENT.c_str()},
    {"ANY element with the hexadecimal form", ITEMS, "Algorithm", WITH_ELEMENT.c_str(), E, ANY_ELEMENT.c_str(),
     codec_expect::round_trip, 0, HEX},
    {"open type octets in hexadecimal", ITEMS, "Wrapper", "{ id 1, body Int : 5 }", E,
     "<Wrapper><id>1</id><body>0500</body></Wrapper>", codec_expect::encode_only, 0, COMPACT | HEX, raw_body, nullptr,
     0, put_body_back},
    {"open type octets, no hexadecimal form", ITEMS, "Wrapper", "{ id 1, body Int : 5 }", E, "", ERROR, 106, COMPACT,
     raw_body, nullptr, 0, put_body_back},
    // Without AUTOMATIC_ENCDEC the decoder keeps the open type's element as its text
    // ("<Int>5</Int>", 3C 49 6E 74 3E 35 3C 2F 49 6E 74 3E); the value read back is that text.
    {"open type element as it stands", ITEMS, "Wrapper", "{ id 1, body Int : 5 }", E,
     "<Wrapper><id>1</id><body><Int>5</Int></body></Wrapper>", codec_expect::encode_only, 0, COMPACT | HEX},
    {"open type element read back as its text", ITEMS, "Wrapper", "{ id 1, body '3C496E743E353C2F496E743E'H }", E,
     "<Wrapper><id>1</id><body><Int>5</Int></body></Wrapper>", codec_expect::decode_only, 0, COMPACT | HEX},
};
TEST(ExerRows, ListItemsAndStoredEncodings) {
    register_codecs();
    ber_codec_register(); // the ENCODED BY rules of the contents rows
    EXPECT_EQ(run_codec_rows(item_rows, "-exer -ber -debug"), 0) << "no E-XER encoder in this build";
}

// Namespaces (X.693 clause 30 and the XML namespaces recommendation): when every element below
// the root has a namespace and no attribute is in one, the root declares the PDU's namespace as
// the default namespace and no element is prefixed; a control-character element, which is in
// no namespace, then undeclares it (xmlns=""). With an attribute in the namespace every name
// carries the prefix of the NAMESPACE instruction.
constexpr const char* NS = "values/exer_default_namespace.asn";
constexpr const char* NS_ATTRIBUTE = "values/exer_default_namespace_attribute.asn";
const codec_row namespace_rows[] = {
    {"default namespace", NS, "Msg", "{ c \"x\", a 1 }", E, "<Msg xmlns=\"urn:m\"><c>x</c><a>1</a></Msg>",
     codec_expect::round_trip, 0, COMPACT},
    {"default namespace laid out", NS, "Msg", "{ c \"x\", a 1 }", E,
     "<Msg xmlns=\"urn:m\">\n  <c>x</c>\n  <a>1</a>\n</Msg>"},
    {"control character under a default namespace", NS, "Msg", "{ c \"aXb\", a 1 }", E,
     "<Msg xmlns=\"urn:m\"><c>a<soh xmlns=\"\"/>b</c><a>1</a></Msg>", codec_expect::encode_only, 0, COMPACT,
     in_first_component<put_soh>},
    {"attribute in the namespace: prefixes", NS_ATTRIBUTE, "Msg", "{ c \"x\", a 1, b 2 }", E,
     "<m:Msg xmlns:m=\"urn:m\" m:b=\"2\"><m:c>x</m:c><m:a>1</m:a></m:Msg>", codec_expect::round_trip, 0, COMPACT},
    {"control character without a default namespace", NS_ATTRIBUTE, "Msg", "{ c \"aXb\", a 1, b 2 }", E,
     "<m:Msg xmlns:m=\"urn:m\" m:b=\"2\"><m:c>a<soh/>b</m:c><m:a>1</m:a></m:Msg>", codec_expect::encode_only, 0,
     COMPACT, in_first_component<put_soh>},
};
TEST(ExerRows, Namespaces) {
    register_codecs();
    EXPECT_EQ(run_codec_rows(namespace_rows, OPTIONS), 0) << "no E-XER encoder in this build";
}

// A relay keeps the elements of extensions and alternatives it does not know (X.693 8.3 and
// clause 11's extensibility rules) and writes them back as they were received: a value read by
// the XER decoder of a relay-safe table keeps them in the holder, and the E-XER encoder writes
// each kept element in place of the holder (laid out on a line of its own) or, for a CHOICE,
// as the alternative's element.
// USE-QNAME values as LIST items (X.693 clauses 37 and 29): each item is a qualified name
// "prefix:name" whose prefix the list's start tag declares, once per URI ("a0", "a1" ... as for
// a single value); an item without a URI is its name alone. A USE-QNAME type referenced by an
// ATTRIBUTE component is an attribute whose value is that qualified name, its prefix declared on
// the start tag that carries the attribute; a NAME on the reference renames the element and
// keeps the qualified-name content.
const codec_row qname_rows[] = {
    {"QName as an attribute", "values/exer_qnames.asn", "QAttr", "{ q { uri \"urn:q\", name \"n\" }, v 1 }", E,
     "<QAttr xmlns:a0=\"urn:q\" q=\"a0:n\"><v>1</v></QAttr>", codec_expect::round_trip, 0, COMPACT},
    {"QName attribute laid out", "values/exer_qnames.asn", "QAttr", "{ q { uri \"urn:q\", name \"n\" }, v 1 }", E,
     "<QAttr xmlns:a0=\"urn:q\" q=\"a0:n\">\n  <v>1</v>\n</QAttr>"},
    {"QName attribute without a URI", "values/exer_qnames.asn", "QAttr", "{ q { name \"n\" }, v 1 }", E,
     "<QAttr q=\"n\"><v>1</v></QAttr>", codec_expect::round_trip, 0, COMPACT},
    {"QName attribute with a colon in the name", "values/exer_qnames.asn", "QAttr", "{ q { name \"a:b\" }, v 1 }", E,
     "", ERROR, 203},
    {"QName element renamed by NAME", "values/exer_qnames.asn", "QNamed", "{ q { uri \"urn:q\", name \"n\" } }", E,
     "<QNamed><Q xmlns:a0=\"urn:q\">a0:n</Q></QNamed>", codec_expect::round_trip, 0, COMPACT},
    {"QName list items", "values/exer_qnames.asn", "QList",
     "{ { uri \"urn:q\", name \"n\" }, { uri \"urn:r\", name \"m\" }, { uri \"urn:q\", name \"k\" } }", E,
     "<QList xmlns:a0=\"urn:q\" xmlns:a1=\"urn:r\">a0:n a1:m a0:k</QList>", codec_expect::round_trip, 0, COMPACT},
    {"QName list item without a URI", "values/exer_qnames.asn", "QList", "{ { name \"n\" }, { uri \"urn:q\", name \"k\" } }",
     E, "<QList xmlns:a0=\"urn:q\">n a0:k</QList>", codec_expect::round_trip, 0, COMPACT},
    {"QName list item with a colon in the name", "values/exer_qnames.asn", "QList", "{ { name \"a:b\" } }", E, "",
     ERROR, 203},
};
// USE-TYPE and USE-UNION (X.693 clauses 38 and 39): the first alternative in the order of the
// definition has no type attribute; every other alternative of USE-TYPE names itself in
// xsi:type, and of USE-UNION every other one that another could be mistaken for. Under the rules
// that put CHOICE alternatives into canonical tag order (-per, -uper, -cxer) the table holds
// the alternatives tagged [0] first and [1] second, and the texts stay the same.
constexpr const char* CANONICAL = "values/exer_canonical_order.asn";
const std::string canonical_typed_s = with_xsi("Typed", " xsi:type=\"s\">x</Typed>");
const std::string canonical_typed_b = with_xsi("Typed", " xsi:type=\"b\">true</Typed>");
const std::string canonical_union_s = with_xsi("Union", " xsi:type=\"s\">abcdef</Union>");
const codec_row canonical_order_rows[] = {
    {"USE-TYPE first alternative", CANONICAL, "Typed", "i : 5", E, "<Typed>5</Typed>", codec_expect::round_trip, 0,
     COMPACT},
    {"USE-TYPE alternative first in tag order", CANONICAL, "Typed", "s : \"x\"", E, canonical_typed_s.c_str(),
     codec_expect::round_trip, 0, COMPACT},
    {"USE-TYPE third alternative", CANONICAL, "Typed", "b : TRUE", E, canonical_typed_b.c_str(),
     codec_expect::round_trip, 0, COMPACT},
    {"USE-UNION first alternative", CANONICAL, "Union", "i : 5", E, "<Union>5</Union>", codec_expect::round_trip, 0,
     COMPACT},
    {"USE-UNION alternative first in tag order, mistaken for none", CANONICAL, "Union", "b : TRUE", E,
     "<Union>true</Union>", codec_expect::round_trip, 0, COMPACT},
    {"USE-UNION alternative last in both orders, mistaken for the first", CANONICAL, "Union", "s : \"abcdef\"", E,
     canonical_union_s.c_str(), codec_expect::round_trip, 0, COMPACT},
    {"CHOICE without instructions", CANONICAL, "Plain", "i : 5", E, "<Plain><i>5</i></Plain>",
     codec_expect::round_trip, 0, COMPACT},
};
TEST(ExerRows, TypeAttributesFollowTheDefinitionOrderOfAlternatives) {
    register_codecs();
    for (const char* rules : {"", " -per", " -uper", " -cxer", " -der"})
        EXPECT_EQ(run_codec_rows(canonical_order_rows, std::string(OPTIONS) + rules), 0) << rules;
}

TEST(ExerRows, QNameListItems) {
    register_codecs();
    EXPECT_EQ(run_codec_rows(qname_rows, OPTIONS), 0) << "no E-XER encoder in this build";
}

TEST(ExerRows, KeptUnknownExtensionsAreWrittenBack) {
    xer_codec_register();
    register_codecs();
    codec_rows_module m(testdata_text(ITEMS), "-xer -exer -debug");
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    struct {
        const char* type;
        const char* xer;      // the document the XER decoder reads
        uint32_t flags;       // E-XER encoding flags
        const char* expected; // the E-XER text
    } cases[] = {
        {"ExtAb", "<ExtAb><a>1</a><x>1</x><w/></ExtAb>", COMPACT, "<ExtAb><a>1</a><x>1</x><w/></ExtAb>"},
        {"ExtAb", "<ExtAb><a>1</a><b>2</b><x><y>1</y></x></ExtAb>", 0,
         "<ExtAb>\n  <a>1</a>\n  <b>2</b>\n  <x><y>1</y></x>\n</ExtAb>"},
        {"ExtChoice", "<ExtChoice><later><x>1</x></later></ExtChoice>", COMPACT,
         "<ExtChoice><later><x>1</x></later></ExtChoice>"},
        {"ExtChoice", "<ExtChoice><later>2</later></ExtChoice>", 0, "<ExtChoice>\n  <later>2</later>\n</ExtChoice>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xer);
        ASSERT_EQ(vyrSetEncodingRules(&m.world, VYR_XER), 0);
        int32_t pdu = m.pdu_of(c.type);
        ASSERT_NE(pdu, 0);
        std::string text = c.xer;
        std::vector<unsigned char> input(text.begin(), text.end());
        VyrBuf in{int32_t(input.size()), input.data()};
        void* value = nullptr;
        ASSERT_EQ(vyrDecode(&m.world, &pdu, &in, &value), 0) << vyrGetErrorMsg(&m.world);
        ASSERT_EQ(vyrSetEncodingRules(&m.world, VYR_EXER), 0);
        vyrSetEncodingFlags(&m.world, NO_XML_DECLARATION | c.flags);
        VyrBuf out{0, nullptr};
        ASSERT_EQ(vyrEncode(&m.world, pdu, value, &out), 0) << vyrGetErrorMsg(&m.world);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out.value), size_t(out.length)), c.expected);
        vyrFreeBuf(&m.world, out.value);
        VyrFreePDU(&m.world, pdu, value);
        vyrSetEncodingFlags(&m.world, 0);
    }
}

TEST(ExerRows, MixedContentOrderAndAttributes) {
    register_codecs();
    EXPECT_EQ(run_codec_rows(mixed_rows, OPTIONS), 0) << "no E-XER encoder in this build";
}

TEST(ExerRows, Structures) {
    register_codecs();
    EXPECT_EQ(run_codec_rows(structure_rows, OPTIONS), 0) << "no E-XER encoder in this build";
}

} // namespace
