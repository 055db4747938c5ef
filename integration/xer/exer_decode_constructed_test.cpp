// E-XER decoding of SET, SEQUENCE, CHOICE, SET OF and SEQUENCE OF through the shared codec row
// runner (decode_only and decode_error rows), each document also read in blocks of one octet.
// The texts follow X.693's extended rules:
//   - a SEQUENCE's component elements come in definition order, a SET's in any order; an
//     element that repeats a component is 0048E, one that names no component (or an earlier
//     one of a SEQUENCE) 0157E, a missing mandatory component 0049E; an extensible type skips
//     unknown elements, and the decoding flag 0x10000 skips them for any type;
//   - ATTRIBUTE components are attributes of the start tag (unknown ones 0229S unless
//     0x10000, repeated ones 0218S, xsi:nil without USE-NIL 0251S); under USE-NIL, xsi:nil
//     "true" or "1" (whitespace around it allowed) makes the USE-NIL component absent and leaves no content at all (0154E
//     otherwise), any other value is 0228S, and without it the element's content is the
//     component's value;
//   - under USE-ORDER the components come in any order, and the order list records it;
//   - UNTAGGED components have no element of their own: their components stand among the
//     enclosing element's; when two could take one element the first whose decoding succeeds
//     takes it, and when none does the last candidate's error is reported;
//   - a CHOICE is the element of its alternative (0157E for an unknown one, 0149E for none);
//     under USE-TYPE the xsi:type attribute names the alternative, the first one without it;
//     under USE-UNION the first alternative whose decoding takes the content is chosen;
//   - SEQUENCE OF items are elements named by the item identifier or the element type's
//     name (0176E for another name), under LIST blank-separated texts; a hard size bound is
//     0077S with the count reached; an UNTAGGED list ends at the first foreign element.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/xer/exer_decoder.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/core/positions.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/value_representation.h"

namespace {

constexpr const char* C = "values/exer_constructed.asn";
constexpr const char* OPTIONS = "-exer -debug";
// The options under which the storage directives give every list form.
constexpr const char* FORM_OPTIONS = "-exer -debug -zemulatecompiler";
constexpr codec E = codec::exer;
constexpr codec_expect DO = codec_expect::decode_only;
constexpr codec_expect DE = codec_expect::decode_error;
constexpr uint32_t SKIP = EXER_SKIP_UNKNOWN;

#define XSI " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""

const codec_row structure_rows[] = {
    // SEQUENCE
    {"sequence in order", C, "Rec", "{ a 1, b TRUE, c green }", E, "<Rec><a>1</a><b><true/></b><c><green/></c></Rec>", DO},
    {"sequence with layout", C, "Rec", "{ a 1, b FALSE }", E, "<Rec>\n  <a> 1 </a>\n  <b><false/></b>\n</Rec>", DO},
    {"optional and default absent", C, "Rec", "{ a 1 }", E, "<Rec><a>1</a></Rec>", DO},
    {"sequence out of order", C, "Rec", "{ a 1 }", E, "<Rec><b><true/></b><a>1</a></Rec>", DE, 162},
    {"sequence component repeated", C, "Rec", "{ a 1 }", E, "<Rec><a>1</a><a>2</a></Rec>", DE, 116},
    {"mandatory component missing", C, "Rec", "{ a 1 }", E, "<Rec><b><true/></b></Rec>", DE, 117},
    {"empty sequence missing its component", C, "Rec", "{ a 1 }", E, "<Rec/>", DE, 117},
    {"unknown element", C, "Rec", "{ a 1 }", E, "<Rec><a>1</a><z/></Rec>", DE, 162},
    {"unknown element skipped under 0x10000", C, "Rec", "{ a 1, b TRUE }", E,
     "<Rec><a>1</a><z><q>5</q></z><b><true/></b></Rec>", DO, 0, SKIP},
    {"characters between components", C, "Rec", "{ a 1 }", E, "<Rec>x<a>1</a></Rec>", DE, 211},
    {"component closed by another name", C, "Rec", "{ a 1 }", E, "<Rec><a>1</b></Rec>", DE, 158},
    {"closed sequence out of order", C, "Closed", "{ a 1 }", E, "<Closed><b>2</b><a>1</a></Closed>", DE, 162},
    // SET
    {"set in definition order", C, "St", "{ a 3, b FALSE }", E, "<St><a>3</a><b><false/></b></St>", DO},
    {"set in another order", C, "St", "{ a 3, b FALSE }", E, "<St><b><false/></b><a>3</a></St>", DO},
    {"set with the optional first", C, "St", "{ a 3, b TRUE, c NULL }", E, "<St><c/><b><true/></b><a>3</a></St>", DO},
    {"set component repeated", C, "St", "{ a 3, b TRUE }", E, "<St><a>1</a><b><true/></b><a>1</a></St>", DE, 116},
    {"set component missing", C, "St", "{ a 3, b TRUE }", E, "<St><b><true/></b></St>", DE, 117},
    {"empty-element set of optional components", C, "Opt", "{}", E, "<Opt/>", DO},
    {"empty set of optional components", C, "Opt", "{}", E, "<Opt></Opt>", DO},
    // Extensible types
    {"unknown attribute of an extensible type", C, "Closed2", "{ a 1 }", E, "<Closed2 z=\"1\"><a>1</a></Closed2>", DE, 225},
    {"extension addition present", C, "Ext", "{ a 1, c 4 }", E, "<Ext><a>1</a><c>4</c></Ext>", DO},
    {"absent trailing additions", C, "Ext", "{ a 1 }", E, "<Ext><a>1</a></Ext>", DO},
    // A mandatory extension addition may be absent only when no later addition is present:
    // an unknown element or attribute stands after every known addition.
    {"required addition absent, none after it", C, "ExtReq", "{ a 1 }", E, "<ExtReq><a>1</a></ExtReq>", DO},
    {"required addition present", C, "ExtReq", "{ a 1, e1 2, e2 TRUE }", E,
     "<ExtReq><a>1</a><e1>2</e1><e2><true/></e2></ExtReq>", DO},
    {"required addition absent before a present one", C, "ExtReq", "{ a 1 }", E,
     "<ExtReq><a>1</a><e2><true/></e2></ExtReq>", DE, 68},
    {"required addition absent before an unknown element", C, "ExtReq", "{ a 1 }", E,
     "<ExtReq><a>1</a><zz>3</zz></ExtReq>", DE, 68},
    {"required addition absent, unknown attribute", C, "ExtReq", "{ a 1 }", E,
     "<ExtReq zz=\"3\"><a>1</a></ExtReq>", DE, 68},
    {"unknown element skipped under 0x10000, required addition absent", C, "ExtReq", "{ a 1 }", E,
     "<ExtReq><a>1</a><zz>3</zz></ExtReq>", DO, 0, SKIP},
    {"unknown attribute ignored under 0x10000, required addition absent", C, "ExtReq", "{ a 1 }", E,
     "<ExtReq zz=\"3\"><a>1</a></ExtReq>", DO, 0, SKIP},
    {"group member absent before a later addition", C, "ExtGrp", "{ a 1 }", E,
     "<ExtGrp><a>1</a><e3>5</e3></ExtGrp>", DE, 86},
    {"group member absent beside a present one", C, "ExtGrp", "{ a 1 }", E,
     "<ExtGrp><a>1</a><g2><false/></g2></ExtGrp>", DE, 86},
    {"group absent, no later addition", C, "ExtGrp", "{ a 1 }", E, "<ExtGrp><a>1</a></ExtGrp>", DO},
    {"group and later addition present", C, "ExtGrp", "{ a 1, g1 4, e3 5 }", E,
     "<ExtGrp><a>1</a><g1>4</g1><e3>5</e3></ExtGrp>", DO},
    // Attributes
    {"attribute component", C, "Attr", "{ id 7, v 1 }", E, "<Attr id=\"7\"><v>1</v></Attr>", DO},
    {"two attributes, whitespace in the value", C, "Attr", "{ id 7, flag TRUE, v 1 }", E,
     "<Attr flag=\" true \" id='7'><v>1</v></Attr>", DO},
    {"unknown attribute", C, "Attr", "{ id 7, v 1 }", E, "<Attr id=\"7\" q=\"1\"><v>1</v></Attr>", DE, 225},
    {"unknown attribute ignored under 0x10000", C, "Attr", "{ id 7, v 1 }", E, "<Attr id=\"7\" q=\"1\"><v>1</v></Attr>", DO,
     0, SKIP},
    {"attribute repeated", C, "Attr", "{ id 7, v 1 }", E, "<Attr id=\"7\" id=\"8\"><v>1</v></Attr>", DE, 215},
    {"attribute repeated through two prefixes of one namespace", C, "Attr", "{ id 7, v 1 }", E,
     "<Attr xmlns:p=\"urn:p\" xmlns:q=\"urn:p\" p:x=\"1\" id=\"7\" q:x=\"2\"><v>1</v></Attr>", DE, 215, SKIP},
    {"attribute component missing", C, "Attr", "{ id 7, v 1 }", E, "<Attr><v>1</v></Attr>", DE, 117},
    {"attribute with a bad value", C, "Attr", "{ id 7, v 1 }", E, "<Attr id=\"7x\"><v>1</v></Attr>", DE, 248},
    {"xsi:nil on a type without USE-NIL", C, "Attr", "{ id 7, v 1 }", E,
     "<Attr" XSI " xsi:nil=\"true\" id=\"7\"><v>1</v></Attr>", DE, 249},
    {"xsi:nil on a component without USE-NIL", C, "Attr", "{ id 7, v 1 }", E,
     "<Attr id=\"7\"><v" XSI " xsi:nil=\"true\">1</v></Attr>", DE, 249},
    {"other control attributes pass", C, "Attr", "{ id 7, v 1 }", E,
     "<Attr id=\"7\"><v" XSI " xsi:type=\"x\">1</v></Attr>", DO},
    {"attribute on a simple component", C, "Attr", "{ id 7, v 1 }", E, "<Attr id=\"7\"><v q=\"1\">1</v></Attr>", DE, 225},
    {"attribute on a simple component under 0x10000", C, "Attr", "{ id 7, v 1 }", E,
     "<Attr id=\"7\"><v q=\"1\">1</v></Attr>", DO, 0, SKIP},
    {"control attribute repeated", C, "Attr", "{ id 7, v 1 }", E,
     "<Attr id=\"7\"><v" XSI " xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"x\" i:type=\"y\">1</v></Attr>",
     DE, 215},
    {"any-attributes without attributes", C, "AnyAttrs", "{ attrs {}, v 1 }", E, "<AnyAttrs><v>1</v></AnyAttrs>", DO},
    // USE-NIL
    {"nil", C, "Nil", "{}", E, "<Nil" XSI " xsi:nil=\"true\"/>", DO},
    {"nil with an attribute", C, "Nil", "{ a 3 }", E, "<Nil" XSI " a=\"3\" xsi:nil=\"1\"></Nil>", DO},
    {"nil with whitespace around true", C, "Nil", "{}", E, "<Nil" XSI " xsi:nil=\" true \"/>", DO},
    {"nil in capitals", C, "Nil", "{}", E, "<Nil" XSI " xsi:nil=\"TRUE\"/>", DE, 224},
    {"nil with one space of content", C, "Nil", "{}", E, "<Nil" XSI " xsi:nil=\"true\"> </Nil>", DE, 159},
    {"nil with content", C, "Nil", "{}", E, "<Nil" XSI " xsi:nil=\"true\">5</Nil>", DE, 159},
    {"content without the nil attribute", C, "Nil", "{ a 3, v 5 }", E, "<Nil a=\"3\">5</Nil>", DO},
    {"content with nil false", C, "Nil", "{ v 5 }", E, "<Nil" XSI " xsi:nil=\"false\"> 5 </Nil>", DO},
    // USE-ORDER
    {"use-order in definition order", C, "Ordered", "{ order { a, b }, a 1, b TRUE }", E,
     "<Ordered><a>1</a><b>true</b></Ordered>", DO},
    {"use-order in another order", C, "Ordered", "{ order { c, b, a }, a 1, b FALSE, c 3 }", E,
     "<Ordered><c>3</c><b>0</b><a>1</a></Ordered>", DO},
    {"use-order with a component repeated", C, "Ordered", "{ order { a, b }, a 1, b TRUE }", E,
     "<Ordered><a>1</a><b>true</b><a>1</a></Ordered>", DE, 116},
    {"use-order with a component missing", C, "Ordered", "{ order { a, b }, a 1, b TRUE }", E,
     "<Ordered><b>true</b></Ordered>", DE, 117},
    {"use-order naming the order list", C, "Ordered", "{ order { a, b }, a 1, b TRUE }", E,
     "<Ordered><order/><a>1</a><b>true</b></Ordered>", DE, 162},
    // UNTAGGED components
    {"untagged sequence", C, "Wrap", "{ inner { x 1, y 2 }, tail 3 }", E, "<Wrap><x>1</x><y>2</y><tail>3</tail></Wrap>", DO},
    {"untagged sequence missing a component", C, "Wrap", "{ inner { x 1, y 2 }, tail 3 }", E,
     "<Wrap><x>1</x><tail>3</tail></Wrap>", DE, 117},
};

TEST(ExerDecodeConstructed, SetAndSequence) {
    exer_codec_register();
    EXPECT_EQ(run_codec_rows(structure_rows, OPTIONS), 0);
}

TEST(ExerDecodeConstructed, SetAndSequenceInOneOctetBlocks) {
    exer_codec_register();
    codec_rows_one_octet_blocks blocks;
    EXPECT_EQ(run_codec_rows(structure_rows, OPTIONS), 0);
}

const codec_row choice_rows[] = {
    {"first alternative", C, "Ch", "i : 5", E, "<Ch><i>5</i></Ch>", DO},
    {"second alternative", C, "Ch", "b : TRUE", E, "<Ch>\n <b><true/></b>\n</Ch>", DO},
    {"null alternative", C, "Ch", "n : NULL", E, "<Ch><n/></Ch>", DO},
    {"unknown alternative", C, "Ch", "i : 5", E, "<Ch><z/></Ch>", DE, 162},
    {"no alternative", C, "Ch", "i : 5", E, "<Ch/>", DE, 154},
    {"no alternative before the end tag", C, "Ch", "i : 5", E, "<Ch> </Ch>", DE, 154},
    {"alternative closed by another name", C, "Ch", "i : 5", E, "<Ch><i>5</b></Ch>", DE, 158},
    {"two alternatives", C, "Ch", "i : 5", E, "<Ch><i>5</i><i>6</i></Ch>", DE, 159},
    {"empty choice: the untagged alternative", C, "ChEmpty", "opts : {}", E, "<ChEmpty/>", DO},
    {"empty choice with an end tag", C, "ChEmpty", "opts : {}", E, "<ChEmpty></ChEmpty>", DO},
    {"choice with an untagged alternative", C, "ChEmpty", "opts : { p 4 }", E, "<ChEmpty><p>4</p></ChEmpty>", DO},
    {"choice with the tagged alternative", C, "ChEmpty", "i : 4", E, "<ChEmpty><i>4</i></ChEmpty>", DO},
    {"known alternative of an extensible choice", C, "ChExt", "b : FALSE", E, "<ChExt><b><false/></b></ChExt>", DO},
    // USE-TYPE
    {"use-type without xsi:type", C, "Typed", "i : 5", E, "<Typed>5</Typed>", DO},
    {"use-type naming the second", C, "Typed", "b : TRUE", E, "<Typed" XSI " xsi:type=\"b\">true</Typed>", DO},
    {"xsi:type with whitespace", C, "Typed", "b : TRUE", E, "<Typed" XSI " xsi:type=\" b \">true</Typed>", DO},
    {"xsi:type of two tokens", C, "Typed", "b : TRUE", E, "<Typed" XSI " xsi:type=\"b x\">true</Typed>", DE, 222},
    {"xsi:type of no alternative", C, "Typed", "b : TRUE", E, "<Typed" XSI " xsi:type=\"q\">true</Typed>", DE, 250},
    {"xsi:type with an undeclared prefix", C, "Typed", "b : TRUE", E, "<Typed" XSI " xsi:type=\"p:b\">true</Typed>", DE,
     190},
    // USE-UNION
    {"union: the integer", C, "Union", "i : 12", E, "<Union>12</Union>", DO},
    {"union: the boolean", C, "Union", "b : TRUE", E, "<Union>true</Union>", DO},
    {"union: refused by both, the last one's error", C, "Union", "i : 12", E, "<Union>12 x</Union>", DE, 214},
    {"union named by xsi:type", C, "Union", "b : FALSE", E, "<Union" XSI " xsi:type=\"b\">false</Union>", DO},
    {"union: xsi:type of no alternative", C, "Union", "i : 1", E, "<Union" XSI " xsi:type=\"T\">1</Union>", DE, 250},
};

TEST(ExerDecodeConstructed, Choice) {
    exer_codec_register();
    EXPECT_EQ(run_codec_rows(choice_rows, OPTIONS), 0);
}

TEST(ExerDecodeConstructed, ChoiceInOneOctetBlocks) {
    exer_codec_register();
    codec_rows_one_octet_blocks blocks;
    EXPECT_EQ(run_codec_rows(choice_rows, OPTIONS), 0);
}

const codec_row list_rows[] = {
    {"items named by the element type", C, "Ints", "{ 1, 2 }", E, "<Ints><INTEGER>1</INTEGER><INTEGER>2</INTEGER></Ints>", DO},
    {"items with layout", C, "Ints", "{ 1, 2 }", E, "<Ints>\n  <INTEGER>1</INTEGER>\n  <INTEGER> 2 </INTEGER>\n</Ints>", DO},
    {"no items", C, "Ints", "{}", E, "<Ints/>", DO},
    {"no items before the end tag", C, "Ints", "{}", E, "<Ints> </Ints>", DO},
    {"items named by the identifier", C, "Items", "{ 1, 2 }", E, "<Items><item>1</item><item>2</item></Items>", DO},
    {"item of another name", C, "Items", "{ 1 }", E, "<Items><x>1</x></Items>", DE, 175},
    {"item closed by another name", C, "Items", "{ 1 }", E, "<Items><item>1</x></Items>", DE, 158},
    {"characters between items", C, "Items", "{ 1 }", E, "<Items><item>1</item>2</Items>", DE, 211},
    {"list of three", C, "Nums", "{ 1, 2, 3 }", E, "<Nums>1  2 3</Nums>", DO},
    {"list with whitespace around", C, "Nums", "{ 1, 2, 3 }", E, "<Nums>\n 1\t2\n3 </Nums>", DO},
    {"empty list", C, "Nums", "{}", E, "<Nums/>", DO},
    {"list of blanks", C, "Nums", "{}", E, "<Nums>  </Nums>", DO},
    {"list with a bad item", C, "Nums", "{}", E, "<Nums>1 x</Nums>", DE, 248},
    {"array held by pointer", C, "IntArray", "{ 1, 2, 3 }", E,
     "<IntArray><INTEGER>1</INTEGER><INTEGER>2</INTEGER><INTEGER>3</INTEGER></IntArray>", DO},
    {"doubly linked", C, "IntDLinked", "{ 1, 2, 3 }", E,
     "<IntDLinked><INTEGER>1</INTEGER><INTEGER>2</INTEGER><INTEGER>3</INTEGER></IntDLinked>", DO},
    {"linked with a head", C, "IntHeaded", "{ 1, 2, 3 }", E,
     "<IntHeaded><INTEGER>1</INTEGER><INTEGER>2</INTEGER><INTEGER>3</INTEGER></IntHeaded>", DO},
    {"hard bound passed", C, "Two", "{ 1, 2 }", E, "<Two><INTEGER>1</INTEGER><INTEGER>2</INTEGER><INTEGER>3</INTEGER></Two>",
     DE, 28},
    {"hard bound reached", C, "Two", "{ 1, 2 }", E, "<Two><INTEGER>1</INTEGER><INTEGER>2</INTEGER></Two>", DO},
    {"bound of an array in place passed", C, "Boxed", "{ pair { 1, 2 }, tail 3 }", E,
     "<Boxed><pair><INTEGER>1</INTEGER><INTEGER>2</INTEGER><INTEGER>3</INTEGER></pair><tail>3</tail></Boxed>", DE, 28},
    {"array in place", C, "Boxed", "{ pair { 1, 2 }, tail 3 }", E,
     "<Boxed><pair><INTEGER>1</INTEGER><INTEGER>2</INTEGER></pair><tail>3</tail></Boxed>", DO},
    {"untagged list before a component", C, "Bag", "{ nums { 1, 2 }, tail 3 }", E, "<Bag><n>1</n><n>2</n><tail>3</tail></Bag>", DO},
    {"untagged list without items", C, "Bag", "{ nums {}, tail 3 }", E, "<Bag><tail>3</tail></Bag>", DO},
    {"untagged list past its bound", C, "Bag", "{ nums {}, tail 3 }", E,
     "<Bag><n>1</n><n>2</n><n>3</n><n>4</n><tail>3</tail></Bag>", DE, 162},
    {"list of sequences", C, "Recs", "{ { a 1 }, { a 2, b FALSE } }", E,
     "<Recs><RecItem><a>1</a></RecItem><RecItem><a>2</a><b><false/></b></RecItem></Recs>", DO},
};

TEST(ExerDecodeConstructed, Lists) {
    exer_codec_register();
    EXPECT_EQ(run_codec_rows(list_rows, OPTIONS), 0);
}

TEST(ExerDecodeConstructed, ListsInOneOctetBlocks) {
    exer_codec_register();
    codec_rows_one_octet_blocks blocks;
    EXPECT_EQ(run_codec_rows(list_rows, OPTIONS), 0);
}

TEST(ExerDecodeConstructed, ListsInEveryStorageForm) {
    exer_codec_register();
    EXPECT_EQ(run_codec_rows(list_rows, FORM_OPTIONS), 0);
}

// Value lists: BOOLEAN and ENUMERATED items stand as their own empty elements and CHOICE items as
// their alternative's element, without an element of the item's type (X.693 value lists); TEXT,
// USE-NUMBER and MODIFIED-ENCODINGS items and NULL items keep the element of their type. Row 214
// is 0217S (a name that is no BOOLEAN value), 317 is 0366S (no enumerator of that name), 160 is
// 0155E (content where the value's own empty element was due), 162 is 0157E (no alternative of
// that name), 158 is 0153E (an end tag of another name).
constexpr const char* ITEMS = "values/exer_items.asn";
constexpr const char* ITEMS_MOD = "values/exer_items_modified.asn";

const codec_row value_list_rows[] = {
    {"ENUMERATED items", ITEMS, "Colors", "{ red, blue }", E, "<Colors>\n  <red/>\n  <blue/>\n</Colors>", DO},
    {"ENUMERATED items compact", ITEMS, "Colors", "{ red, blue }", E, "<Colors><red/><blue/></Colors>", DO},
    {"ENUMERATED item as start and end tag", ITEMS, "Colors", "{ green }", E, "<Colors><green></green></Colors>", DO},
    {"BOOLEAN items", ITEMS, "Flags", "{ TRUE, FALSE, TRUE }", E, "<Flags><true/><false/> <true/></Flags>", DO},
    {"no BOOLEAN items", ITEMS, "Flags", "{}", E, "<Flags/>", DO},
    {"CHOICE items", ITEMS, "Alts", "{ i : 4, s : \"x\" }", E, "<Alts>\n  <i>4</i>\n  <s>x</s>\n</Alts>", DO},
    {"CHOICE items compact", ITEMS, "Alts", "{ s : \"\", i : -1 }", E, "<Alts><s/><i>-1</i></Alts>", DO},
    {"NULL items keep their element", ITEMS, "Nulls", "{ NULL, NULL }", E, "<Nulls><NULL/><NULL/></Nulls>", DO},
    {"TEXT items keep their element", ITEMS, "TextColors", "{ green }", E,
     "<TextColors><ColorText>green</ColorText></TextColors>", DO},
    {"USE-NUMBER items keep their element", ITEMS, "NumColors", "{ blue }", E,
     "<NumColors><ENUMERATED>2</ENUMERATED></NumColors>", DO},
    {"MODIFIED-ENCODINGS ENUMERATED items", ITEMS_MOD, "Colors", "{ red, blue }", E,
     "<Colors><Color>red</Color><Color>blue</Color></Colors>", DO},
    {"MODIFIED-ENCODINGS BOOLEAN items", ITEMS_MOD, "Flags", "{ TRUE }", E, "<Flags><BOOLEAN>true</BOOLEAN></Flags>", DO},
    {"MODIFIED-ENCODINGS CHOICE items", ITEMS_MOD, "Alts", "{ i : 4 }", E, "<Alts><Alt><i>4</i></Alt></Alts>", DO},
    {"BOOLEAN item of another name", ITEMS, "Flags", "{}", E, "<Flags><true/><yes/></Flags>", DE, 214},
    {"BOOLEAN item in the element of its type", ITEMS, "Flags", "{}", E, "<Flags><BOOLEAN><true/></BOOLEAN></Flags>",
     DE, 160},
    {"ENUMERATED item of no enumerator", ITEMS, "Colors", "{}", E, "<Colors><red/><pink/></Colors>", DE, 317},
    {"ENUMERATED item with content", ITEMS, "Colors", "{}", E, "<Colors><red>x</red></Colors>", DE, 160},
    {"ENUMERATED item closed by another name", ITEMS, "Colors", "{}", E, "<Colors><red></blue></Colors>", DE, 158},
    {"CHOICE item of no alternative", ITEMS, "Alts", "{}", E, "<Alts><i>4</i><b>1</b></Alts>", DE, 162},
};

TEST(ExerDecodeConstructed, ValueListItems) {
    exer_codec_register();
    EXPECT_EQ(run_codec_rows(value_list_rows, OPTIONS), 0);
    codec_rows_one_octet_blocks blocks;
    EXPECT_EQ(run_codec_rows(value_list_rows, OPTIONS), 0);
}

// ATTRIBUTE components of an UNTAGGED SET or SEQUENCE stand in the start tag of the enclosing
// element, where the encoder moves them (the UNTAGGED value's components become the enclosing
// value's), also two levels down; the enclosing value's own attributes stay its own. The
// compiler refuses UNTAGGED over a type with ATTRIBUTE components, so the test sets the
// instruction on the compiled records of the components' types. Row 225 is an unknown attribute, 117 a
// missing mandatory component (0049E), 215 a repeated attribute.
const char* const MOVED =
    "ExerMoved DEFINITIONS XER INSTRUCTIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Inner ::= SEQUENCE { id [ATTRIBUTE] INTEGER, x INTEGER }\n"
    "Outer ::= SEQUENCE { head Inner, tail INTEGER }\n"
    "Both ::= SEQUENCE { own [ATTRIBUTE] INTEGER, head Inner, tail INTEGER }\n"
    "Mid ::= SEQUENCE { inner Inner, y INTEGER }\n"
    "Deep ::= SEQUENCE { mid Mid, z INTEGER }\n"
    "END\n";

const codec_row moved_attribute_rows[] = {
    {"attribute of an UNTAGGED component", MOVED, "Outer", "{ head { id 7, x 1 }, tail 2 }", E,
     "<Outer id=\"7\"><x>1</x><tail>2</tail></Outer>", DO},
    {"own attribute beside a moved one", MOVED, "Both", "{ own 9, head { id -1, x 1 }, tail 2 }", E,
     "<Both id=\"-1\" own=\"9\"><x>1</x><tail>2</tail></Both>", DO},
    {"attribute two levels down", MOVED, "Deep", "{ mid { inner { id 3, x 4 }, y 5 }, z 6 }", E,
     "<Deep id='3'>\n  <x>4</x>\n  <y>5</y>\n  <z>6</z>\n</Deep>", DO},
    {"moved attribute missing", MOVED, "Outer", "{ head { id 7, x 1 }, tail 2 }", E,
     "<Outer><x>1</x><tail>2</tail></Outer>", DE, 117},
    {"unknown attribute beside a moved one", MOVED, "Outer", "{ head { id 7, x 1 }, tail 2 }", E,
     "<Outer id=\"7\" idx=\"1\"><x>1</x><tail>2</tail></Outer>", DE, 225},
    {"moved attribute repeated", MOVED, "Outer", "{ head { id 7, x 1 }, tail 2 }", E,
     "<Outer id=\"7\" id=\"8\"><x>1</x><tail>2</tail></Outer>", DE, 215},
    {"round trip", MOVED, "Both", "{ own 0, head { id 12, x -3 }, tail 0 }", E, "", codec_expect::any_octets},
    {"round trip two levels down", MOVED, "Deep", "{ mid { inner { id 3, x 4 }, y 5 }, z 6 }", E, "",
     codec_expect::any_octets},
};

TEST(ExerDecodeConstructed, AttributesOfUntaggedComponents) {
    exer_codec_register();
    codec_rows_module& m = codec_module_for(MOVED, OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    const auto* set = static_cast<const exer_instruction_record*>(m.world.inner->exerTables);
    ASSERT_NE(set, nullptr);
    auto* records = const_cast<exer_enc_record*>(static_cast<const exer_enc_record*>(set->types));
    // The types of the components Outer.head, Both.head, Mid.inner and Deep.mid.
    std::vector<uint32_t> marked;
    const struct {
        const char* type;
        uint32_t component;
    } untagged[] = {{"Outer", 1}, {"Both", 2}, {"Mid", 1}, {"Deep", 1}};
    for (const auto& u : untagged) {
        const ct_type_entry* t = m.compilation.type_named(u.type);
        ASSERT_NE(t, nullptr);
        uint32_t index = table_component(&m.world, t, u.component)->type_index;
        ASSERT_LT(index, set->type_count);
        if (!(records[index].instructions & EXER_UNTAGGED))
            marked.push_back(index);
        records[index].instructions |= EXER_UNTAGGED;
    }
    EXPECT_EQ(run_codec_rows(moved_attribute_rows, OPTIONS), 0);
    {
        codec_rows_one_octet_blocks blocks;
        EXPECT_EQ(run_codec_rows(moved_attribute_rows, OPTIONS), 0);
    }
    for (uint32_t index : marked)
        records[index].instructions &= ~uint32_t(EXER_UNTAGGED);
}

// Lists of many items, around the size of the decoder's gathering chunks, in every storage
// form: the items keep their document order.
TEST(ExerDecodeConstructed, ManyItemsKeepTheirOrder) {
    exer_codec_register();
    std::vector<std::string> texts, values;
    std::vector<codec_row> rows;
    const char* types[] = {"Ints", "IntArray", "IntDLinked", "IntHeaded", "Nums"};
    for (const char* type : types) {
        for (int n : {1, 63, 64, 65, 129}) {
            std::string text = std::string("<") + type + ">", value = "{ ";
            for (int i = 0; i < n; ++i) {
                std::string number = std::to_string(i * 7 - 100);
                text += std::strcmp(type, "Nums") == 0 ? (i ? " " : "") + number : "<INTEGER>" + number + "</INTEGER>";
                value += (i ? ", " : "") + number;
            }
            texts.push_back(text + "</" + type + ">");
            values.push_back(value + " }");
        }
    }
    size_t k = 0;
    for (const char* type : types)
        for (int n = 0; n < 5; ++n, ++k)
            rows.push_back({type, C, type, values[k].c_str(), E, texts[k].c_str(), DO});
    EXPECT_EQ(run_codec_rows(rows, OPTIONS), 0);
    EXPECT_EQ(run_codec_rows(rows, FORM_OPTIONS), 0);
}

// The instructions whose components are character strings: USE-QNAME, EMBED-VALUES and
// ANY-ATTRIBUTES with attributes. They run where the character strings decode.
const codec_row string_rows[] = {
    {"qualified name with a prefix", C, "QN", "{ uri \"urn:x\", name \"item\" }", E,
     "<QN xmlns:p=\"urn:x\">p:item</QN>", DO},
    {"qualified name with whitespace around", C, "QN", "{ uri \"urn:x\", name \"item\" }", E,
     "<QN xmlns:p=\"urn:x\">\n  p:item </QN>", DO},
    {"name without prefix or default namespace", C, "QN", "{ name \"item\" }", E, "<QN>item</QN>", DO},
    {"qualified name with a second token", C, "QN", "{ name \"item\" }", E, "<QN>item x</QN>", DE, 248},
    {"qualified name with an undeclared prefix", C, "QN", "{ name \"item\" }", E, "<QN>q:item</QN>", DE, 190},
    {"empty qualified name", C, "QN", "{ name \"item\" }", E, "<QN/>", DE, 117},
    {"embedded texts", C, "Embed", "{ texts { \"x\", \" y \", \"\" }, a 1, b 2 }", E, "<Embed>x<a>1</a> y <b>2</b></Embed>", DO},
    {"no embedded texts", C, "Embed", "{ texts { \"\", \"\", \"\" }, a 1, b 2 }", E, "<Embed><a>1</a><b>2</b></Embed>", DO},
    {"embedded text with a reference", C, "Embed", "{ texts { \"a&b\", \"\", \"z\" }, a 1, b 2 }", E,
     "<Embed>a&amp;b<a>1</a><b>2</b>z</Embed>", DO},
};

TEST(ExerDecodeConstructed, InstructionsOfCharacterStrings) {
    exer_codec_register();
    codec_rows_module& m = codec_module_for(C, OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    EXPECT_EQ(run_codec_rows(string_rows, OPTIONS), 0);
    {
        codec_rows_one_octet_blocks blocks;
        EXPECT_EQ(run_codec_rows(string_rows, OPTIONS), 0);
    }
    // ANY-ATTRIBUTES keeps each other attribute as "URI name=\"value\"", the value as written
    // in XML; its items are read here, as value notation has no form for their quotes.
    const std::string document = "<AnyAttrs a=\"1\" xmlns:p=\"urn:p\" p:b=\"x&amp;y\"><v>1</v></AnyAttrs>";
    std::string input = document;
    int32_t number = m.pdu_of("AnyAttrs");
    ASSERT_EQ(vyrSetEncodingRules(&m.world, VYR_EXER), 0);
    VyrBuf in{int32_t(input.size()), reinterpret_cast<unsigned char*>(input.data())};
    void* value = nullptr;
    ASSERT_EQ(vyrDecode(&m.world, &number, &in, &value), 0) << vyrGetErrorMsg(&m.world);
    const ct_type_entry* type = m.compilation.type_named("AnyAttrs");
    const ct_field_entry* field = table_component(&m.world, type, 1);
    const ct_type_entry* list = table_field_type(&m.world, field);
    const unsigned char* at = static_cast<unsigned char*>(value) + field->offset;
    const void* form = (list->type_flags & TF_POINTER) ? load_pointer(at) : at;
    const ct_type_entry* item = &m.world.controlTable->type_table[list->first_index];
    std::vector<std::string> items;
    for (uint64_t i = 0; i < list_element_count(list, form); ++i) {
        const auto* cell = static_cast<const unsigned char*>(list_element(list, form, i));
        if (item->kind == K_CHAR_STRING_NULLTERM) {
            items.emplace_back(static_cast<const char*>(load_pointer(cell)));
        } else {
            ASSERT_EQ(item->kind, uint32_t(K_CHAR_STRING_POINTER));
            items.emplace_back(static_cast<const char*>(load_pointer(cell + item->optional_count)),
                               size_t(get_uint_sized(cell, item->aux_word)));
        }
    }
    EXPECT_EQ(items, (std::vector<std::string>{"a=\"1\"", "urn:p b=\"x&amp;y\""}));
    EXPECT_EQ(VyrFreePDU(&m.world, number, value), 0);
}

// Each item's first attempt (the untagged alternative s1) fails inside a SEQUENCE; the
// attempts leave the value nesting depth as it was, so that a list of more items than the
// nesting limit (64) decodes, and no block of a failed attempt stays allocated.
TEST(ExerDecodeConstructed, FailedAttemptsLeaveNoDepthOrBlocks) {
    exer_codec_register();
    std::string text = "<Picks>", value = "{ ";
    for (int i = 0; i < 100; ++i) {
        text += "<Pick><q>" + std::to_string(i) + "</q></Pick>";
        value += (i ? ", s2 : { q " : "s2 : { q ") + std::to_string(i) + " }";
    }
    text += "<Pick><p>7</p></Pick></Picks>";
    value += ", s1 : { p 7 } }";
    const std::vector<codec_row> rows = {{"picks", C, "Picks", value.c_str(), E, text.c_str(), DO}};
    EXPECT_EQ(run_codec_rows(rows, OPTIONS), 0);
}

class ExerDecodeValues : public ::testing::Test {
protected:
    void SetUp() override { open(OPTIONS); }
    void open(const char* options) {
        exer_codec_register();
        m = &codec_module_for(C, options);
        ASSERT_TRUE(m->alive) << m->compilation.messages;
        world = &m->world;
        ASSERT_EQ(vyrSetEncodingRules(world, VYR_EXER), 0);
    }
    void TearDown() override { vyrSetDecodingFlags(world, 0); }
    int32_t decode(const char* type, const std::string& text, void** value, uint32_t flags = 0) {
        number = m->pdu_of(type);
        input = text;
        VyrBuf in{int32_t(input.size()), reinterpret_cast<unsigned char*>(input.data())};
        *value = nullptr;
        vyrSetDecodingFlags(world, flags);
        return vyrDecode(world, &number, &in, value);
    }
    codec_rows_module* m = nullptr;
    VyrGlobal* world = nullptr;
    int32_t number = 0;
    std::string input;
};

// An alternative that the CHOICE does not know: skipped with selector 0 by an extensible
// CHOICE, and under the decoding flag 0x10000 by any CHOICE, nested content included.
TEST_F(ExerDecodeValues, UnknownAlternativeIsSkippedWithSelectorZero) {
    struct row {
        const char* type;
        const char* text;
        uint32_t flags;
    } rows[] = {
        {"ChExt", "<ChExt><zz><q>1</q><r><s/></r></zz></ChExt>", 0},
        {"ChExt", "<ChExt><zz/></ChExt>", 0},
        {"Ch", "<Ch><zz>text<i>1</i></zz></Ch>", SKIP},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.text);
        void* value = nullptr;
        ASSERT_EQ(decode(c.type, c.text, &value, c.flags), 0) << vyrGetErrorMsg(world);
        const ct_type_entry* type = m->compilation.type_named(c.type);
        EXPECT_EQ(get_uint_sized(static_cast<unsigned char*>(value), type->aux_word), 0u);
        EXPECT_EQ(vyrGetDecodedByteCount(world), int32_t(std::strlen(c.text)));
        EXPECT_EQ(VyrFreePDU(world, number, value), 0);
    }
    void* value = nullptr;
    EXPECT_NE(decode("ChExt", "<ChExt><zz><q>1</p></zz></ChExt>", &value), 0);
    EXPECT_NE(std::string(vyrGetErrorMsg(world)).find("0153E"), std::string::npos) << vyrGetErrorMsg(world);
}

// An extensible SEQUENCE keeps the elements it does not know in its holder of unknown
// extensions, as text, in document order.
TEST_F(ExerDecodeValues, UnknownExtensionsAreKeptInTheHolder) {
    const ct_type_entry* type = m->compilation.type_named("Ext");
    uint32_t h = relay_extension_container(world, type);
    if (h == 0)
        GTEST_SKIP() << "this table gives Ext no holder of unknown extensions";
    void* value = nullptr;
    ASSERT_EQ(decode("Ext", "<Ext><a>1</a><zz>5</zz><yy><q/></yy></Ext>", &value), 0) << vyrGetErrorMsg(world);
    const ct_field_entry* field = table_component(world, type, h);
    const ct_type_entry* holder = table_field_type(world, field);
    const unsigned char* at = static_cast<const unsigned char*>(value) + field->offset;
    if (holder->type_flags & TF_POINTER)
        at = static_cast<const unsigned char*>(load_pointer(at));
    std::vector<std::string> texts;
    ASSERT_NE(at, nullptr);
    visit_kept_extensions(
        world, holder, at,
        [](void* context, const unsigned char* data, uint64_t length) {
            static_cast<std::vector<std::string>*>(context)->emplace_back(reinterpret_cast<const char*>(data),
                                                                          size_t(length));
        },
        &texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"<zz>5</zz>", "<yy><q/></yy>"}));
    EXPECT_EQ(VyrFreePDU(world, number, value), 0);
    // An attribute of a later version is kept as written, before the elements.
    ASSERT_EQ(decode("Ext", "<Ext n=\"a&amp;&quot;\"><a>1</a><zz/></Ext>", &value), 0) << vyrGetErrorMsg(world);
    at = static_cast<const unsigned char*>(value) + field->offset;
    if (holder->type_flags & TF_POINTER)
        at = static_cast<const unsigned char*>(load_pointer(at));
    texts.clear();
    ASSERT_NE(at, nullptr);
    visit_kept_extensions(
        world, holder, at,
        [](void* context, const unsigned char* data, uint64_t length) {
            static_cast<std::vector<std::string>*>(context)->emplace_back(reinterpret_cast<const char*>(data),
                                                                          size_t(length));
        },
        &texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"n=\"a&amp;&quot;\"", "<zz/>"}));
    EXPECT_EQ(VyrFreePDU(world, number, value), 0);
}

// The bound of an array held by pointer is the constraint's: under NOCONSTRAIN the storage
// takes every item.
TEST_F(ExerDecodeValues, PointerHeldListTakesItemsPastTheBoundWithoutChecks) {
    const std::string text = "<TwoArray><INTEGER>1</INTEGER><INTEGER>2</INTEGER><INTEGER>3</INTEGER></TwoArray>";
    void* value = nullptr;
    EXPECT_NE(decode("TwoArray", text, &value), 0);
    EXPECT_NE(std::string(vyrGetErrorMsg(world)).find("0077S"), std::string::npos) << vyrGetErrorMsg(world);
    EXPECT_NE(std::string(vyrGetErrorMsg(world)).find("components = 3;"), std::string::npos) << vyrGetErrorMsg(world);
    ASSERT_EQ(decode("TwoArray", text, &value, CONSTRAIN), 0) << vyrGetErrorMsg(world);
    const ct_type_entry* type = m->compilation.type_named("TwoArray");
    const void* form = (type->type_flags & TF_POINTER) ? load_pointer(value) : value;
    ASSERT_EQ(list_element_count(type, form), 3u);
    const ct_type_entry* element = &world->controlTable->type_table[type->first_index];
    for (int i = 0; i < 3; ++i) {
        const void* item = list_element(type, form, uint64_t(i));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(get_int_sized(item, element->c_size), i + 1);
    }
    EXPECT_EQ(VyrFreePDU(world, number, value), 0);
    // An extensible size constraint is the checker's business, not the decoder's.
    ASSERT_EQ(decode("TwoOrMore", "<TwoOrMore><INTEGER>1</INTEGER><INTEGER>2</INTEGER><INTEGER>3</INTEGER></TwoOrMore>",
                     &value, CONSTRAIN),
              0)
        << vyrGetErrorMsg(world);
    const ct_type_entry* more = m->compilation.type_named("TwoOrMore");
    EXPECT_EQ(list_element_count(more, (more->type_flags & TF_POINTER) ? load_pointer(value) : value), 3u);
    EXPECT_EQ(VyrFreePDU(world, number, value), 0);
}

// Linked lists: every node's previous link names the node before, and the head of the
// headed form names the last node and the count.
TEST_F(ExerDecodeValues, LinkedListsHaveTheirPreviousLinksAndHead) {
    open(FORM_OPTIONS);
    for (const char* type_name : {"IntDLinked", "IntHeaded"}) {
        SCOPED_TRACE(type_name);
        std::string text = std::string("<") + type_name + "><INTEGER>1</INTEGER><INTEGER>2</INTEGER><INTEGER>3</INTEGER></" +
                           type_name + ">";
        void* value = nullptr;
        ASSERT_EQ(decode(type_name, text, &value), 0) << vyrGetErrorMsg(world);
        const ct_type_entry* type = m->compilation.type_named(type_name);
        const bool headed = std::strcmp(type_name, "IntHeaded") == 0;
        ASSERT_EQ(list_form_of(type->kind), headed ? list_form::linked_with_header : list_form::doubly_linked);
        // The previous link follows the next link in a headed list's node and the list's
        // slot in a doubly linked one.
        auto previous = [&](void* node) {
            return load_pointer(static_cast<unsigned char*>(node) + (headed ? offsetof(VyrDListNode, prev) : type->c_size));
        };
        std::vector<void*> nodes;
        for (void* node = list_first_node(type, value); node; node = list_node_next(node))
            nodes.push_back(node);
        ASSERT_EQ(nodes.size(), 3u);
        EXPECT_EQ(previous(nodes[0]), nullptr);
        EXPECT_EQ(previous(nodes[1]), nodes[0]);
        EXPECT_EQ(previous(nodes[2]), nodes[1]);
        if (headed) {
            const auto* head = static_cast<const VyrListHeader*>(value);
            EXPECT_EQ(head->last, nodes[2]);
            EXPECT_EQ(head->count, 3);
        }
        EXPECT_EQ(VyrFreePDU(world, number, value), 0);
    }
}

// A failed attempt of tentative decoding leaves the reader, the value's bytes and the world's
// message as they were before it: the same tokens with the same lines and columns follow.
TEST_F(ExerDecodeValues, FailedAttemptRestoresTheState) {
    static const char document[] = "<Ints>\n  <a>1</a>\n  <b>2</b>\n</Ints>";
    struct source {
        const char* text;
        bool given = false;
    } s{document};
    exer_reader r;
    exer_reader_init(&r, world,
                     exer_input_ops{&s, [](void* user, size_t* length) -> const char* {
                                        auto* src = static_cast<source*>(user);
                                        if (src->given)
                                            return nullptr;
                                        src->given = true;
                                        *length = std::strlen(src->text);
                                        return src->text;
                                    }});
    exer_read_prolog(&r);
    exer_next_token(&r);
    exer_frame frame;
    frame.world = world;
    frame.reader = &r;
    unsigned char place[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::string message_before = vyrGetErrorMsg(world) ? vyrGetErrorMsg(world) : "";
    struct state {
        uint32_t kind, line, column;
        std::string name;
    };
    auto now = [&] { return state{r.token.kind, r.token.line, r.token.column, r.tag.name.text}; };
    const state before = now();
    struct attempt_data {
        exer_reader* r;
        unsigned char* place;
    } data{&r, place};
    bool ok = exer_try_decode(&frame, place, sizeof place,
                              [](void* user) {
                                  auto* d = static_cast<attempt_data*>(user);
                                  std::memset(d->place, 0xEE, 8);
                                  for (int i = 0; i < 5; ++i)
                                      exer_next_token(d->r);
                                  exer_error(d->r, EXER_ROW_UNKNOWN_COMPONENT, "a");
                              },
                              &data);
    EXPECT_FALSE(ok);
    const state after = now();
    EXPECT_EQ(after.kind, before.kind);
    EXPECT_EQ(after.line, before.line);
    EXPECT_EQ(after.column, before.column);
    EXPECT_EQ(after.name, before.name);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(place[i], i + 1);
    EXPECT_EQ(std::string(vyrGetErrorMsg(world) ? vyrGetErrorMsg(world) : ""), message_before);
    // The tokens read after the restore are those of the document from the mark on.
    std::vector<std::string> names;
    while (exer_next_token(&r) != EXER_TOKEN_END)
        if (r.token.kind == EXER_TOKEN_TAG)
            names.push_back(std::string(r.tag.kind == EXER_TAG_END ? "/" : "") + r.tag.name.text);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "/a", "b", "/b", "/Ints"}));
    // A successful attempt keeps what it read.
    exer_reader r2;
    s.given = false;
    exer_reader_init(&r2, world, r.input);
    exer_read_prolog(&r2);
    frame.reader = &r2;
    data.r = &r2;
    EXPECT_TRUE(exer_try_decode(&frame, place, sizeof place,
                                [](void* user) {
                                    auto* d = static_cast<attempt_data*>(user);
                                    for (int i = 0; i < 4; ++i)
                                        exer_next_token(d->r);
                                },
                                &data));
    EXPECT_EQ(r2.tag.name.text, "a");
}

// Position records: each element from the '<' of its start tag to the '>' of its end tag,
// with its tag lengths; an element inside entity text at its reference; LIST items under a
// list node and the whitespace between them as sub-parts of the element; the prolog as the record after the
// PDU's, marked by what it holds; attributes, the attributes of ANY-ATTRIBUTES and the parts
// of a qualified name as records of their own. Offsets are worked out from the documents
// themselves.
TEST_F(ExerDecodeValues, PositionRecords) {
    struct expected {
        std::vector<uint32_t> path; // child numbers from the PDU's record
        uint32_t start, length;
        uint32_t start_tag, end_tag; // 0: not recorded
        uint32_t flags;              // flags that must be set
    };
    struct part {
        uint32_t flags;
        uint32_t space, content, end_tag; // leading whitespace, content and end-tag lengths
        uint32_t start_tag = 0;           // start-tag length (0 in the rows that leave it out)
        bool operator==(const part& o) const {
            return flags == o.flags && space == o.space && content == o.content && end_tag == o.end_tag &&
                   start_tag == o.start_tag;
        }
    };
    struct row {
        const char* type;
        std::string text;
        std::vector<expected> records;
        uint32_t prolog_length; // 0: no prolog record
        uint32_t prolog_marks;
        std::vector<part> parts; // of the PDU's record, in document order
    };
    const std::string bom_decl = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n";
    const std::string doctype = "<!DOCTYPE Rec [<!ENTITY e \"<a>7</a>\">]>";
    const std::string with_entity = doctype + "<Rec>&e;<b><true/></b></Rec>";
    const uint32_t root = uint32_t(doctype.size());
    const uint32_t ref = uint32_t(with_entity.find("&e;"));
    const row rows[] = {
        {"Rec", "<Rec><a>1</a><b><true/></b></Rec>",
         {{{}, 0, 33, 5, 6, EXER_POS_START_TAG | EXER_POS_END_TAG},
          {{1}, 5, 8, 3, 4, EXER_POS_START_TAG | EXER_POS_END_TAG},
          {{2}, 13, 14, 3, 4, EXER_POS_START_TAG | EXER_POS_END_TAG}},
         0, 0, {}},
        {"Rec", with_entity,
         {{{}, root, uint32_t(with_entity.size()) - root, 5, 6, EXER_POS_START_TAG | EXER_POS_END_TAG},
          {{1}, ref, 3, 0, 0, EXER_POS_IN_ENTITY},
          {{2}, ref + 3, 14, 3, 4, EXER_POS_START_TAG}},
         root, EXER_PROLOG_DOCTYPE, {}},
        // An empty element: its tag up to the '/' is the start tag, one sub-part holds the empty
        // content and the closing '>'.
        {"Opt", bom_decl + "<Opt/>", {{{}, uint32_t(bom_decl.size()), 6, 5, 0, EXER_POS_EMPTY_TAG}},
         uint32_t(bom_decl.size()), EXER_PROLOG_BOM | EXER_PROLOG_DECLARATION, {{0x220, 0, 0, 1}}},
        // A long empty-element tag: sub-parts of 65,535 and 4,470 octets up to the '/', the last
        // with the closing '>'.
        {"Opt", "<Opt" + std::string(70000, ' ') + "/>", {{{}, 0, 70006, 0, 0, 0}}, 0, 0,
         {{0x40, 0, 0, 0, 65535}, {0x260, 0, 0, 1, 4470}}},
        // Whitespace in front of the first markup: the prolog's first piece (flag 0x2).
        {"Opt", "  <Opt/>", {{{}, 2, 6, 5, 0, EXER_POS_EMPTY_TAG}}, 2, EXER_POS_SPACE, {{0x220, 0, 0, 1}}},
        // After a byte order mark the whitespace stays in the prolog's content: the first piece
        // would be read from the record's start, where the mark stands.
        {"Opt", "\xEF\xBB\xBF  <Opt/>", {{{}, 5, 6, 5, 0, EXER_POS_EMPTY_TAG}}, 5, EXER_PROLOG_BOM,
         {{0x220, 0, 0, 1}}},
        // A comment alone: the first piece is there, empty.
        {"Opt", "<!--x--><Opt/>", {{{}, 8, 6, 5, 0, EXER_POS_EMPTY_TAG}}, 8, EXER_POS_SPACE, {{0x220, 0, 0, 1}}},
        // A start tag of 70,005 octets: sub-parts of 65,535 and 4,470 start-tag octets (0x10,
        // their second 16-bit sizes), the last with the content <a>1</a> and the end tag.
        {"Rec", "<Rec" + std::string(70000, ' ') + "><a>1</a></Rec>",
         {{{}, 0, 70019, 0, 0, 0}, {{1}, 70005, 8, 3, 4, EXER_POS_START_TAG | EXER_POS_END_TAG}},
         0, 0, {{0x10, 0, 0, 0, 65535}, {0xB0, 0, 8, 6, 4470}}},
        // At the bound: a start tag of 65,535 octets fits the record's size; one of 65,536
        // takes two sub-parts of 65,535 and 1 octets.
        {"Rec", "<Rec" + std::string(65530, ' ') + "><a>1</a></Rec>",
         {{{}, 0, 65549, 65535, 6, EXER_POS_START_TAG | EXER_POS_END_TAG}}, 0, 0, {}},
        {"Rec", "<Rec" + std::string(65531, ' ') + "><a>1</a></Rec>",
         {{{}, 0, 65550, 0, 0, 0}}, 0, 0, {{0x10, 0, 0, 0, 65535}, {0xB0, 0, 8, 6, 1}}},
        // An end tag of 70,006 octets: the content as the first sub-part with the end tag's
        // first 65,535 octets, then a sub-part with its other 4,471.
        {"Rec", "<Rec><a>1</a></Rec" + std::string(70000, ' ') + ">",
         {{{}, 0, 70019, 5, 0, EXER_POS_START_TAG}, {{1}, 5, 8, 3, 4, EXER_POS_START_TAG | EXER_POS_END_TAG}},
         0, 0, {{0xA0, 0, 8, 65535}, {0x80, 0, 0, 4471}}},
        // LIST: the items under a list node (its length counts them); the element's content in
        // sub-parts: '1', then "  " and '2', then '\t', '3' and the end tag.
        {"Nums", "<Nums>1  2\t3</Nums>",
         {{{}, 0, 19, 6, 0, EXER_POS_START_TAG},
          {{1}, 6, 3, 0, 0, EXER_POS_LIST},
          {{1, 1}, 6, 1, 0, 0, EXER_POS_LIST_ITEM},
          {{1, 2}, 9, 1, 0, 0, EXER_POS_LIST_ITEM},
          {{1, 3}, 11, 1, 0, 0, EXER_POS_LIST_ITEM}},
         0, 0, {{0x20, 0, 1, 0}, {0x22, 2, 1, 0}, {0xA2, 1, 1, 7}}},
        // One item: the content up to the whitespace after it, then that whitespace with the
        // end tag.
        {"Nums", "<Nums> 42 </Nums>",
         {{{}, 0, 17, 6, 0, EXER_POS_START_TAG},
          {{1}, 7, 1, 0, 0, EXER_POS_LIST},
          {{1, 1}, 7, 2, 0, 0, EXER_POS_LIST_ITEM}},
         0, 0, {{0x20, 0, 3, 0}, {0x82, 1, 0, 7}}},
        // Indentation: each run in front of a component a sub-part (the component's element its
        // content), the run before the end tag one with the end tag.
        {"Rec", "<Rec>\n  <a>7</a>\n  <b><true/></b>\n</Rec>",
         {{{}, 0, 40, 5, 0, EXER_POS_START_TAG},
          {{1}, 8, 8, 3, 4, EXER_POS_START_TAG | EXER_POS_END_TAG},
          {{2}, 19, 14, 3, 4, EXER_POS_START_TAG | EXER_POS_END_TAG}},
         0, 0, {{0x22, 3, 8, 0}, {0x22, 3, 14, 0}, {0x82, 1, 0, 6}}},
        // The whitespace in front of each item element is a sub-part of the list's record, the
        // content after it (the item) its content; the last one holds the end tag.
        {"Ints", "<Ints> <INTEGER>1</INTEGER>\n<INTEGER>22</INTEGER></Ints>",
         {{{}, 0, 56, 6, 0, EXER_POS_START_TAG},
          {{1}, 7, 20, 9, 10, EXER_POS_START_TAG | EXER_POS_END_TAG},
          {{2}, 28, 21, 9, 10, EXER_POS_START_TAG | EXER_POS_END_TAG}},
         0, 0, {{0x22, 1, 20, 0}, {0xA2, 1, 21, 7}}},
        // Attributes from their name to their closing quote, numbered by their components.
        {"Attr", "<Attr id=\"5\" flag=\"true\"><v>1</v></Attr>",
         {{{}, 0, 40, 25, 7, EXER_POS_START_TAG | EXER_POS_END_TAG},
          {{1}, 6, 6, 0, 0, EXER_POS_ATTRIBUTE},
          {{2}, 13, 11, 0, 0, EXER_POS_ATTRIBUTE},
          {{3}, 25, 8, 3, 4, EXER_POS_START_TAG | EXER_POS_END_TAG}},
         0, 0, {}},
        // ANY-ATTRIBUTES: one record over the attributes it takes, one per attribute inside.
        {"AnyAttrs", "<AnyAttrs a=\"1\" b='2'><v>3</v></AnyAttrs>",
         {{{}, 0, 41, 22, 11, EXER_POS_START_TAG | EXER_POS_END_TAG},
          {{1}, 10, 11, 0, 0, EXER_POS_ANY_ATTRIBUTES},
          {{1, 1}, 10, 5, 0, 0, EXER_POS_ANY_ATTRIBUTE},
          {{1, 2}, 16, 5, 0, 0, EXER_POS_ANY_ATTRIBUTE},
          {{2}, 22, 8, 3, 4, EXER_POS_START_TAG | EXER_POS_END_TAG}},
         0, 0, {}},
        // An unknown attribute of an extensible type, kept for its holder of unknown extensions.
        {"Ext", "<Ext x=\"1\"><a>1</a></Ext>",
         {{{0}, 5, 5, 0, 0, EXER_POS_ATTRIBUTE_KEPT}, {{1}, 11, 8, 3, 4, EXER_POS_START_TAG | EXER_POS_END_TAG}},
         0, 0, {}},
        // USE-QNAME: the prefix with its colon, then the local part.
        {"QN", "<QN xmlns:p=\"urn:x\"> p:item</QN>",
         {{{}, 0, 32, 20, 5, EXER_POS_START_TAG | EXER_POS_END_TAG},
          {{1}, 21, 2, 0, 0, EXER_POS_QNAME_PART},
          {{2}, 23, 4, 0, 0, EXER_POS_QNAME_PART}},
         0, 0, {}},
        {"QN", "<QN>item </QN>", {{{2}, 4, 4, 0, 0, EXER_POS_QNAME_PART}}, 0, 0, {{0x20, 0, 4, 0}, {0x82, 1, 0, 5}}},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.text);
        number = m->pdu_of(c.type);
        input = c.text;
        VyrBuf in{int32_t(input.size()), reinterpret_cast<unsigned char*>(input.data())};
        void* value = nullptr;
        VyrPositionRecord* tree = nullptr;
        ASSERT_EQ(vyrDecodeWithPositions(world, &number, &in, &value, &tree), 0) << vyrGetErrorMsg(world);
        ASSERT_NE(tree, nullptr);
        for (const expected& e : c.records) {
            const VyrPositionRecord* record = tree;
            for (uint32_t n : e.path) {
                const VyrPositionRecord* child = record->firstChild;
                while (child && child->number != n)
                    child = child->next;
                ASSERT_NE(child, nullptr) << "no record " << n;
                record = child;
            }
            EXPECT_EQ(record->family, POS_FAMILY_EXER);
            EXPECT_EQ(record->start, e.start) << "path size " << e.path.size();
            EXPECT_EQ(record->length, e.length) << "path size " << e.path.size();
            EXPECT_EQ(exer_pos_size16(record, 1), e.start_tag) << "path size " << e.path.size();
            EXPECT_EQ(exer_pos_size16(record, 2), e.end_tag) << "path size " << e.path.size();
            EXPECT_EQ(record->flags & e.flags, e.flags) << std::hex << record->flags;
        }
        if (c.prolog_length) {
            ASSERT_TRUE(tree->flags & POS_SECOND_BRANCH);
            ASSERT_NE(tree->next, nullptr);
            EXPECT_EQ(tree->next->start, 0u);
            EXPECT_EQ(tree->next->length, c.prolog_length);
            EXPECT_EQ(tree->next->flags, EXER_POS_PROLOG | c.prolog_marks);
        } else {
            EXPECT_EQ(tree->next, nullptr);
        }
        std::vector<part> parts;
        for (const VyrPositionPart* p = tree->parts; p; p = p->next)
            parts.push_back({p->flags, uint32_t(p->sizes[0] | p->sizes[1] << 8), p->length,
                             uint32_t(p->sizes[4] | p->sizes[5] << 8), uint32_t(p->sizes[2] | p->sizes[3] << 8)});
        EXPECT_TRUE(parts == c.parts) << "sub-parts: " << parts.size();
        EXPECT_EQ(vyrFreePDUWithPositions(world, number, value, tree), 0);
    }
}

// An unknown attribute ignored under the decoding flag 0x10000 still gets its record, marked
// as passed over (0x21080400), unnumbered; the component element after it keeps number 1.
TEST_F(ExerDecodeValues, IgnoredAttributeRecord) {
    number = m->pdu_of("Closed");
    input = "<Closed zz='9'><a>1</a></Closed>";
    VyrBuf in{int32_t(input.size()), reinterpret_cast<unsigned char*>(input.data())};
    void* value = nullptr;
    VyrPositionRecord* tree = nullptr;
    vyrSetDecodingFlags(world, EXER_SKIP_UNKNOWN);
    ASSERT_EQ(vyrDecodeWithPositions(world, &number, &in, &value, &tree), 0) << vyrGetErrorMsg(world);
    ASSERT_NE(tree, nullptr);
    const VyrPositionRecord* attribute = tree->firstChild;
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(attribute->number, 0u);
    EXPECT_EQ(attribute->start, 8u);
    EXPECT_EQ(attribute->length, 6u);
    EXPECT_EQ(attribute->flags, EXER_POS_ATTRIBUTE_PASSED);
    const VyrPositionRecord* a = attribute->next;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->number, 1u);
    EXPECT_EQ(a->start, 15u);
    EXPECT_EQ(a->length, 8u);
    EXPECT_EQ(vyrFreePDUWithPositions(world, number, value, tree), 0);
}

} // namespace
