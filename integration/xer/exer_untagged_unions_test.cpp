// UNTAGGED, USE-UNION, USE-TYPE, LIST and ATTRIBUTE around one another, in SEQUENCE, SET,
// SEQUENCE OF and CHOICE, under E-XER (and XER and CXER, which ignore the instructions): each
// value encodes to the text worked out below and decodes back equal, also from input read in
// blocks of one octet.
//
// Working (X.693, the UNTAGGED, USE-UNION, USE-TYPE, USE-NIL, LIST and ATTRIBUTE clauses):
//   - a character-encodable component with UNTAGGED, beside components that are all
//     attributes, is the character data of the SEQUENCE's element. A USE-UNION CHOICE is
//     character-encodable (all its alternatives are), and so is a LIST list: the element holds
//     the chosen alternative's text, or the items separated by one space, and nothing else.
//     An UNTAGGED (or ATTRIBUTE, or LIST item) USE-UNION CHOICE has no start tag of its own, so
//     it never carries a type attribute: the decoder takes the first alternative whose
//     decoding accepts the text ("5" is the INTEGER's, "ab" and "5 x" the string's);
//   - the present optional component of a USE-NIL SEQUENCE is the element's content: when it is
//     a USE-UNION CHOICE whose chosen alternative has texts that another could take (the
//     UTF8String, whose "5" is also the INTEGER's), the type attribute that names it stands on
//     the SEQUENCE's start tag;
//   - the alternative of a USE-TYPE CHOICE has the CHOICE's element: a SEQUENCE alternative's
//     attributes stand on that start tag. An element has one type attribute: a USE-NIL
//     alternative whose USE-UNION content must be named, under a USE-TYPE CHOICE that names
//     that alternative too, repeats the attribute (0218S); when the CHOICE names nothing (its
//     first alternative) the one attribute names the union's alternative, which must not be the
//     name of one of the CHOICE's own alternatives (0235S);
//   - an empty text is written as a start tag followed by its end tag (the element has a
//     character component); an empty-element tag decodes alike;
//   - DEFAULT-FOR-EMPTY: an element without content stands for the value, also under a type
//     attribute; an empty value that is not the DEFAULT-FOR-EMPTY value cannot be written (0236S);
//   - basic and canonical XER write every CHOICE and component as an element of its own.
#include <gtest/gtest.h>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/xer/exer_decoder.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/codecs/xer/xer_encoder.h"

namespace {

constexpr const char* U = "values/exer_untagged_unions.asn";
constexpr const char* OPTIONS = "-exer -debug";
constexpr codec E = codec::exer;
constexpr codec_expect DO = codec_expect::decode_only;
constexpr codec_expect DE = codec_expect::decode_error;
constexpr codec_expect EE = codec_expect::encode_error;
constexpr codec_expect ANY = codec_expect::any_octets;
#define XSI "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""

// Character data of a SEQUENCE: an UNTAGGED USE-UNION CHOICE or LIST list.
const codec_row content_rows[] = {
    {"union: integer", U, "Bare", "{ u i : 5 }", E, "<Bare>5</Bare>"},
    {"union: string", U, "Bare", "{ u s : \"ab\" }", E, "<Bare>ab</Bare>"},
    {"union: empty string", U, "Bare", "{ u s : \"\" }", E, "<Bare></Bare>"},
    {"union: empty-element tag", U, "Bare", "{ u s : \"\" }", E, "<Bare/>", DO},
    {"union: integer with whitespace", U, "Bare", "{ u i : 5 }", E, "<Bare>\n  5 </Bare>", DO},
    {"union: text after the digits", U, "Bare", "{ u s : \"5 x\" }", E, "<Bare>5 x</Bare>"},
    {"union: an element in the text", U, "Bare", "{ u i : 5 }", E, "<Bare><i>5</i></Bare>", DE, EXER_ROW_VALUE_EXPECTED},
    {"union beside an attribute", U, "Tagged", "{ a 1, u s : \"x y\" }", E, "<Tagged a=\"1\">x y</Tagged>"},
    {"union beside an attribute: empty", U, "Tagged", "{ a 1, u s : \"\" }", E, "<Tagged a=\"1\"/>", DO},
    {"union beside an unknown attribute", U, "Tagged", "{ a 1, u i : 5 }", E, "<Tagged a=\"1\" b=\"2\">5</Tagged>",
     DE, EXER_ROW_UNKNOWN_ATTRIBUTE},
    {"union of a BOOLEAN", U, "BareToken", "{ u b : TRUE }", E, "<BareToken>true</BareToken>"},
    {"union of an ENUMERATED", U, "BareToken", "{ u c : green }", E, "<BareToken>green</BareToken>"},
    {"union of an ENUMERATED, then INTEGER", U, "BareToken", "{ u i : 7 }", E, "<BareToken>7</BareToken>"},
    {"union attribute and content", U, "AttrBoth", "{ a s : \"k\", u i : 4 }", E, "<AttrBoth a=\"k\">4</AttrBoth>"},
    {"LIST", U, "BareList", "{ l { 1, 2, 3 } }", E, "<BareList>1 2 3</BareList>"},
    {"LIST: no items", U, "BareList", "{ l {} }", E, "<BareList></BareList>"},
    {"LIST: empty-element tag", U, "BareList", "{ l {} }", E, "<BareList/>", DO},
    {"LIST: items among whitespace", U, "BareList", "{ l { 1, 2 } }", E, "<BareList> 1\n 2 </BareList>", DO},
    {"LIST: a letter", U, "BareList", "{ l {} }", E, "<BareList>1 x</BareList>", DE, 248},
    {"union of a LIST", U, "BareNumOrList", "{ u l : { 1, 2 } }", E, "<BareNumOrList>1 2</BareNumOrList>"},
    {"union of a LIST: the string", U, "BareNumOrList", "{ u s : \"1 x\" }", E, "<BareNumOrList>1 x</BareNumOrList>"},
    {"LIST of unions", U, "UnionList", "{ l { i : 1, s : \"z\" } }", E, "<UnionList>1 z</UnionList>", DO},
    {"LIST of unions of BOOLEAN, ENUMERATED, INTEGER", U, "TokenList", "{ l { b : FALSE, c : red, i : 3 } }", E,
     "<TokenList>false red 3</TokenList>"},
};

// Type attributes where the value is the content of an element that is not its own.
const codec_row typed_rows[] = {
    {"USE-NIL union named", U, "Nillable", "{ a 1, u s : \"5\" }", E,
     "<Nillable " XSI " a=\"1\" xsi:type=\"s\">5</Nillable>"},
    {"USE-NIL union named whatever its text", U, "Nillable", "{ a 1, u s : \"k\" }", E,
     "<Nillable " XSI " a=\"1\" xsi:type=\"s\">k</Nillable>"},
    {"USE-NIL union, first alternative", U, "Nillable", "{ a 1, u i : 5 }", E, "<Nillable a=\"1\">5</Nillable>"},
    {"USE-NIL union absent", U, "Nillable", "{ a 1 }", E, "<Nillable " XSI " a=\"1\" xsi:nil=\"true\"/>"},
    {"USE-NIL union chosen by its text", U, "Nillable", "{ a 1, u s : \"k\" }", E, "<Nillable a=\"1\">k</Nillable>", DO},
    {"USE-TYPE alternative with an attribute", U, "Kinds", "p : { a 1, u s : \"k\" }", E, "<Kinds a=\"1\">k</Kinds>"},
    {"USE-TYPE alternative with an unknown attribute", U, "Kinds", "p : { a 1, u s : \"k\" }", E,
     "<Kinds a=\"1\" b=\"2\">k</Kinds>", DE, EXER_ROW_UNKNOWN_ATTRIBUTE},
    {"USE-TYPE second alternative", U, "Kinds", "q : 4", E, "<Kinds " XSI " xsi:type=\"q\">4</Kinds>"},
    {"USE-TYPE INTEGER alternative with an attribute", U, "Kinds", "q : 4", E,
     "<Kinds " XSI " xsi:type=\"q\" a=\"1\">4</Kinds>", DE, EXER_ROW_UNKNOWN_ATTRIBUTE},
    {"USE-TYPE names the USE-NIL alternative", U, "KindsNil", "n : { a 1, u i : 5 }", E,
     "<KindsNil " XSI " xsi:type=\"n\" a=\"1\">5</KindsNil>"},
    {"USE-TYPE and USE-NIL nil", U, "KindsNil", "n : { a 1 }", E,
     "<KindsNil " XSI " xsi:type=\"n\" a=\"1\" xsi:nil=\"true\"/>"},
    {"USE-TYPE and the union both to be named", U, "KindsNil", "n : { a 1, u s : \"5\" }", E, "", EE,
     EXER_ROW_ATTRIBUTE_REPEATED},
    {"union named under the first USE-TYPE alternative", U, "NilFirst", "n : { a 1, u s : \"5\" }", E,
     "<NilFirst " XSI " a=\"1\" xsi:type=\"s\">5</NilFirst>"},
    {"union name that the USE-TYPE CHOICE has", U, "NilClash", "n : { a 1, u s : \"5\" }", E, "", EE, 232},
};

// Basic and canonical XER: every value in an element of its own.
const codec_row xer_rows[] = {
    {"union", U, "Bare", "{ u i : 5 }", codec::xer, "<Bare>\n  <u>\n    <i>5</i>\n  </u>\n</Bare>"},
    {"union canonical", U, "Bare", "{ u s : \"ab\" }", codec::cxer, "<Bare><u><s>ab</s></u></Bare>"},
    {"union beside an attribute", U, "Tagged", "{ a 1, u s : \"x y\" }", codec::cxer,
     "<Tagged><a>1</a><u><s>x y</s></u></Tagged>"},
    {"LIST", U, "BareList", "{ l { 1, 2 } }", codec::cxer, "<BareList><l><INTEGER>1</INTEGER><INTEGER>2</INTEGER></l></BareList>"},
    {"USE-NIL union", U, "Nillable", "{ a 1, u s : \"5\" }", codec::cxer, "<Nillable><a>1</a><u><s>5</s></u></Nillable>"},
    {"USE-TYPE", U, "Kinds", "p : { a 1, u s : \"k\" }", codec::cxer, "<Kinds><p><a>1</a><u><s>k</s></u></p></Kinds>"},
};

// DEFAULT-FOR-EMPTY values of USE-UNION CHOICEs: an element without content stands for the value,
// so an empty value that is not it cannot be written.
constexpr const char* DFE = "values/exer_default_for_empty.asn";
const codec_row default_rows[] = {
    {"content union, the value", U, "DefaultText", "{ a 1, u s : \"dflt\" }", E,
     "<DefaultText a=\"1\">dflt</DefaultText>"},
    {"content union, empty", U, "DefaultText", "{ a 1, u s : \"dflt\" }", E, "<DefaultText a=\"1\"/>", DO},
    {"content union, start and end tag", U, "DefaultText", "{ u s : \"dflt\" }", E, "<DefaultText></DefaultText>",
     DO},
    {"content union, other", U, "DefaultText", "{ u i : 3 }", E, "<DefaultText>3</DefaultText>"},
    {"content union, an empty string", U, "DefaultText", "{ a 1, u s : \"\" }", E, "", EE,
     EXER_ROW_EMPTY_DEFAULT_FOR_EMPTY},
    {"content string, an empty string", DFE, "Label", "{ id 2, text \"\" }", E, "", EE,
     EXER_ROW_EMPTY_DEFAULT_FOR_EMPTY},
    {"union element, the value", U, "DefaultField", "{ n s : \"d\", x 1 }", E,
     "<DefaultField " XSI ">\n  <n xsi:type=\"s\"/>\n  <x>1</x>\n</DefaultField>"},
    {"union element, empty", U, "DefaultField", "{ n s : \"d\", x 1 }", E, "<DefaultField><n/><x>1</x></DefaultField>",
     DO},
    {"union element, start and end tag", U, "DefaultField", "{ n s : \"d\", x 1 }", E,
     "<DefaultField><n></n><x>1</x></DefaultField>", DO},
    {"union element, empty with an attribute", U, "DefaultField", "{ n s : \"d\", x 1 }", E,
     "<DefaultField><n b=\"1\"/><x>1</x></DefaultField>", DE, EXER_ROW_UNKNOWN_ATTRIBUTE},
    {"union element, other", U, "DefaultField", "{ n i : 2, x 1 }", E,
     "<DefaultField>\n  <n>2</n>\n  <x>1</x>\n</DefaultField>"},
    {"union element, an empty string", U, "DefaultField", "{ n s : \"\", x 1 }", E, "", EE,
     EXER_ROW_EMPTY_DEFAULT_FOR_EMPTY},
};

// Value round trips through the encoder's own text, of every combination the fixture has.
const codec_row sweep_rows[] = {
    {"attribute union", U, "AttrUnion", "{ a s : \"q\" }", E, "", ANY},
    {"attribute LIST", U, "AttrList", "{ l { 1, 2 } }", E, "", ANY},
    {"attribute union in a SET", U, "AttrSet", "{ a s : \"k\", b 2 }", E, "", ANY},
    {"attribute LIST of unions", U, "AttrUnionList", "{ a { i : 1, s : \"k\" } }", E, "", ANY},
    {"attributes in a SET", U, "AttrSetMixed", "{ l { 1, 2 }, u c : green, x 1 }", E, "", ANY},
    {"LIST of unions", U, "UnionList", "{ l { i : 1, s : \"z\" } }", E, "", ANY},
    {"untagged list of unions", U, "Items", "{ l { i : 1, s : \"5\" }, x 3 }", E, "", ANY},
    {"untagged list of unions, empty", U, "Items", "{ l {}, x 3 }", E, "", ANY},
    {"untagged list of unions in a SET", U, "SetItems", "{ l { i : 1, s : \"5\" }, x 3 }", E, "", ANY},
    {"untagged list of unions in a CHOICE", U, "ChoiceItems", "l : { i : 1, s : \"5\" }", E, "", ANY},
    {"untagged list of unions in a CHOICE, other", U, "ChoiceItems", "x : 2", E, "", ANY},
    {"untagged CHOICE of a union", U, "Pick", "{ c u : s : \"5\", x 3 }", E, "", ANY},
    {"untagged CHOICE of a USE-TYPE", U, "PickTyped", "{ c t : s : \"5\" }", E, "", ANY},
    {"untagged CHOICE of a union, second", U, "PickTyped", "{ c u : s : \"5\" }", E, "", ANY},
    {"SEQUENCE OF untagged CHOICE", U, "Alts", "{ u : s : \"5\", b : 2, u : i : 1 }", E, "", ANY},
    {"SEQUENCE OF content unions", U, "Records", "{ { a 1, u i : 2 }, { a 2, u s : \"v\" } }", E, "", ANY},
    {"untagged SEQUENCE OF content unions", U, "RecordRun", "{ l { { a 1, u i : 2 }, { a 2, u s : \"v\" } } }", E, "",
     ANY},
    {"LIST of unions as the PDU", U, "Flat", "{ i : 1, s : \"k\" }", E, "", ANY},
    {"SET OF unions", U, "Bag", "{ i : 1, s : \"5\" }", E, "", ANY},
    {"LIST SET OF unions", U, "FlatBag", "{ i : 1, s : \"k\" }", E, "", ANY},
    {"untagged list of LIST lists", U, "Lists", "{ l { { 1, 2 }, {} }, x 3 }", E, "", ANY},
    {"untagged CHOICE of a content union", U, "PickRecord", "{ c r : { a 1, u s : \"k\" } }", E, "", ANY},
    {"untagged CHOICE of a content union, other", U, "PickRecord", "{ c x : 2 }", E, "", ANY},
    {"attribute union of a LIST", U, "AttrNumOrList", "{ a l : { 1, 2 } }", E, "", ANY},
    {"attribute union of a LIST: the string", U, "AttrNumOrList", "{ a s : \"1 x\" }", E, "", ANY},
    {"USE-TYPE of a LIST", U, "TypedList", "l : { 1, 2 }", E, "", ANY},
    {"USE-TYPE of a LIST: the string", U, "TypedList", "s : \"1 2\"", E, "", ANY},
    {"USE-TYPE first alternative", U, "KindsNil", "q : 1", E, "", ANY},
    {"USE-TYPE alternative with LIST content", U, "KindsList", "p : { a 1, l { 1, 2 } }", E, "", ANY},
    {"USE-TYPE alternative with empty LIST content", U, "KindsList", "p : { a 1, l {} }", E, "", ANY},
    {"USE-TYPE of a LIST of unions", U, "TypedUnions", "l : { i : 1, s : \"k\" }", E, "", ANY},
    {"USE-TYPE of a LIST of unions: the string", U, "TypedUnions", "s : \"1 k\"", E, "", ANY},
    {"USE-NIL LIST", U, "NillableList", "{ a 1, l { 1, 2 } }", E, "", ANY},
    {"USE-NIL LIST nil", U, "NillableList", "{ a 1 }", E, "", ANY},
    {"USE-NIL LIST without items", U, "NillableList", "{ a 1, l {} }", E, "", ANY},
    {"USE-TYPE second of the first", U, "NilFirst", "q : 1", E, "", ANY},
};

void run_all() {
    exer_codec_register();
    xer_codec_register();
    run_codec_rows(content_rows, OPTIONS);
    run_codec_rows(typed_rows, OPTIONS);
    run_codec_rows(xer_rows, "-xer -cxer -debug");
    run_codec_rows(default_rows, OPTIONS);
    run_codec_rows(sweep_rows, OPTIONS);
}

TEST(ExerUntaggedUnions, ValuesEncodeAndDecodeBack) {
    run_all();
}

TEST(ExerUntaggedUnions, ValuesDecodeFromOneOctetBlocks) {
    codec_rows_one_octet_blocks blocks;
    run_all();
}

} // namespace
