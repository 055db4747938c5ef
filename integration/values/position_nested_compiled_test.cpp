// The records of values decoded from inside an encoding: a field of the value that an OCTET
// STRING (CONTAINING Inner) holds, and of the value of an open type whose type a component
// relation gives, has its octets (or bits) in the outer encoding like any other field, under
// BER, PER, OER, XER, E-XER and JSON. Each row decodes a hand-written encoding of
// testdata/values/nested_positions.asn with positions and lists the leaves (vyrPositionLeaves)
// with their display texts and extents; the extents are worked out from the standards:
//   BER  Wrap 30 10 | 80 01 05 | 81 08 {30 06 | 80 01 07 | 81 01 FF} | 82 01 00 (X.690 8.1,
//        8.3, 8.7, 8.2): x at octets 9..11, y at 12..14; Holder 30 10 | 80 01 01 | A1 08 {30 06
//        80 01 07 81 01 FF} | 82 01 00 (the open type under its explicit tag [1]): the same.
//        Wrap with c constructed, 30 16 | 80 01 05 | A1 80 {04 03 [30 06 80] 04 05 [01 07 81 01
//        FF] 00 00} | 82 01 00 (8.7.3.2): the contents start at 9 and the second segment's
//        header 04 05 at 12 lies inside x, which covers 80 | 04 05 | 01 07 at 11..15; y at
//        16..18, z at 21..23. With A1 0E {04 03 [30 06 80] 24 07 {04 05 [01 07 81 01 FF]}} the
//        two headers 24 07 04 05 at 12..15 lie inside x (11..17), y at 18..20.
//   PER  Wrap 05 | 02 | 07 80 | 00 (X.691 13.2.2 an 8-bit constrained a, 11.9 a length octet,
//        the contents octets with x in 8 bits and y in 1 bit, then z): x at octet 2, y at bit 0
//        of octet 3; Holder 01 01 | 02 | 07 80 | 00 (the unconstrained id with its length octet,
//        the open type's length and contents, 11.2): x at octet 3, y at bit 0 of octet 4, the
//        seven bits after y the open type's padding (a leaf of no value).
//        UNALIGNED Shifted 81 03 C0 00: f in bit 0, the length in bits 1-8, x in bits 9-16, y
//        in bit 17: x from bit 1 of octet 1, y at bit 1 of octet 2.
//   OER  Wrap 05 | 02 | 07 FF | 00 (X.696 10.3, 8.6, 9): x at octet 2, y at 3; Holder 01 01 |
//        02 | 07 FF | 00: x at 3, y at 4.
//   XER  the elements <x>7</x> and <y><true/></y> from their "<" to the ">" of their end tag,
//        counted in the texts below; E-XER the same texts, the same extents.
//   Late, whose key follows the open type, puts the open type first: BER 30 0D | A0 08 {30 06
//        80 01 07 81 01 FF} | 81 01 01 (x at 6..8), PER 02 | 07 80 | 01 01, OER 02 | 07 FF |
//        01 01 (x at octet 1).
//   JSON Wrap's c is the hexadecimal text of the contained JSON {"x":7,"y":true}, whose
//        member x covers its octets 1..5 and y 7..14: two digits an octet after the quote at
//        11, so x at 14..23 and y at 26..41. Holder's val is the object itself: x at 15..19,
//        y at 21..28 (a member's record starts after the comma or brace before it).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/codecs/xer/xer_encoder.h"
#include "runtime/core/positions.h"
#include "runtime/core/world.h"
#include "runtime/notation/display_text.h"
#include "runtime/values/position_index.h"

namespace {

const char* const MODULE = "values/nested_positions.asn";
const char* const OPTIONS = "-ber -per -uper -oer -json -xer -exer -debug";
// The list of LateItem held as an array behind a pointer (the emulated compiler's form of a list
// marked UNBOUNDED), which moves to a larger block while its elements are read.
const char* const ARRAY_MODULE =
    "NestedArray DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Inner ::= SEQUENCE { x INTEGER (0..255), y BOOLEAN }\n"
    "KIND ::= CLASS { &id INTEGER UNIQUE, &Type } WITH SYNTAX { ID &id TYPE &Type }\n"
    "Kinds KIND ::= { { ID 1 TYPE Inner } | { ID 2 TYPE BOOLEAN } }\n"
    "Lates ::= SEQUENCE --<UNBOUNDED>-- OF LateItem\n"
    "LateItem ::= SEQUENCE { val KIND.&Type ({Kinds}{@id}), id KIND.&id ({Kinds}) }\n"
    "END\n";
const std::string ARRAY_OPTIONS = std::string(OPTIONS) + " -zemulatecompiler";

struct leaf_row {
    const char* name;
    codec rules;
    const char* pdu;
    const char* encoding;   // hexadecimal, or the text itself for XER and JSON
    // The leaves: display text, then start and end as octet.bit.
    std::vector<std::string> leaves;
};

const char* const WRAP_XER = "<Wrap><a>5</a><c><Inner><x>7</x><y><true/></y></Inner></c><z><false/></z></Wrap>";
const char* const LATE_XER = "<Late><val><Inner><x>7</x><y><true/></y></Inner></val><id>1</id></Late>";
const char* const HOLDER_XER =
    "<Holder><id>1</id><val><Inner><x>7</x><y><true/></y></Inner></val><z><false/></z></Holder>";

const leaf_row ROWS[] = {
    {"BER contained", codec::ber, "Wrap", "30 10 80 01 05 81 08 30 06 80 01 07 81 01 FF 82 01 00",
     {"5 2.0-5.0", "7 9.0-12.0", "TRUE 12.0-15.0", "FALSE 15.0-18.0"}},
    {"BER contained in a constructed string", codec::ber, "Wrap",
     "30 16 80 01 05 A1 80 04 03 30 06 80 04 05 01 07 81 01 FF 00 00 82 01 00",
     {"5 2.0-5.0", "7 11.0-16.0", "TRUE 16.0-19.0", "FALSE 21.0-24.0"}},
    {"BER contained across a constructed segment", codec::ber, "Wrap",
     "30 16 80 01 05 A1 0E 04 03 30 06 80 24 07 04 05 01 07 81 01 FF 82 01 00",
     {"5 2.0-5.0", "7 11.0-18.0", "TRUE 18.0-21.0", "FALSE 21.0-24.0"}},
    {"BER open type", codec::ber, "Holder", "30 10 80 01 01 A1 08 30 06 80 01 07 81 01 FF 82 01 00",
     {"1 2.0-5.0", "7 9.0-12.0", "TRUE 12.0-15.0", "FALSE 15.0-18.0"}},
    {"BER open type after the PDU", codec::ber, "Late", "30 0D A0 08 30 06 80 01 07 81 01 FF 81 01 01",
     {"7 6.0-9.0", "TRUE 9.0-12.0", "1 12.0-15.0"}},
    {"PER contained", codec::per_aligned, "Wrap", "05 02 07 80 00",
     {"5 0.0-1.0", "7 2.0-3.0", "TRUE 3.0-3.1", "FALSE 4.0-4.1"}},
    {"PER open type", codec::per_aligned, "Holder", "01 01 02 07 80 00",
     {"1 0.0-2.0", "7 3.0-4.0", "TRUE 4.0-4.1", "- 4.1-5.0", "FALSE 5.0-5.1"}},
    {"PER open type after the PDU", codec::per_aligned, "Late", "02 07 80 01 01",
     {"7 1.0-2.0", "TRUE 2.0-2.1", "1 3.0-5.0"}},
    {"UPER contained inside an octet", codec::per_unaligned, "Shifted", "81 03 C0 00",
     {"TRUE 0.0-0.1", "7 1.1-2.1", "TRUE 2.1-2.2"}},
    {"OER contained", codec::oer, "Wrap", "05 02 07 FF 00",
     {"5 0.0-1.0", "7 2.0-3.0", "TRUE 3.0-4.0", "FALSE 4.0-5.0"}},
    {"OER open type", codec::oer, "Holder", "01 01 02 07 FF 00",
     {"1 0.0-2.0", "7 3.0-4.0", "TRUE 4.0-5.0", "FALSE 5.0-6.0"}},
    {"OER open type after the PDU", codec::oer, "Late", "02 07 FF 01 01",
     {"7 1.0-2.0", "TRUE 2.0-3.0", "1 3.0-5.0"}},
    {"XER contained", codec::xer, "Wrap", WRAP_XER,
     {"5 6.0-14.0", "7 24.0-32.0", "TRUE 32.0-46.0", "FALSE 58.0-73.0"}},
    {"XER open type", codec::xer, "Holder", HOLDER_XER,
     {"1 8.0-18.0", "7 30.0-38.0", "TRUE 38.0-52.0", "FALSE 66.0-81.0"}},
    {"XER open type after the PDU", codec::xer, "Late", LATE_XER, {"7 18.0-26.0", "TRUE 26.0-40.0", "1 54.0-64.0"}},
    {"E-XER contained", codec::exer, "Wrap", WRAP_XER,
     {"5 6.0-14.0", "7 24.0-32.0", "TRUE 32.0-46.0", "FALSE 58.0-73.0"}},
    {"E-XER open type", codec::exer, "Holder", HOLDER_XER,
     {"1 8.0-18.0", "7 30.0-38.0", "TRUE 38.0-52.0", "FALSE 66.0-81.0"}},
    {"E-XER open type after the PDU", codec::exer, "Late", LATE_XER,
     {"7 18.0-26.0", "TRUE 26.0-40.0", "1 54.0-64.0"}},
    {"JSON contained", codec::json, "Wrap", R"({"a":5,"c":"7B2278223A372C2279223A747275657D","z":false})",
     {"5 1.0-6.0", "7 14.0-24.0", "TRUE 26.0-42.0", "FALSE 46.0-55.0"}},
    {"JSON open type", codec::json, "Holder", R"({"id":1,"val":{"x":7,"y":true},"z":false})",
     {"1 1.0-7.0", "7 15.0-20.0", "TRUE 21.0-29.0", "FALSE 31.0-40.0"}},
    {"JSON open type after the PDU", codec::json, "Late", R"({"val":{"x":7,"y":true},"id":1})",
     {"7 8.0-13.0", "TRUE 14.0-22.0", "1 24.0-30.0"}},
};

struct leaf_list {
    std::vector<std::string> lines;
};

void collect_leaf(VyrGlobal* world, const VyrPositionLeaf* leaf, void* user) {
    auto* list = static_cast<leaf_list*>(user);
    char* text = leaf->type && leaf->value ? vyrIaValueToDisplay(world, leaf->type, leaf->value) : nullptr;
    uint32_t sb = 0, sbit = 0, eb = 0, ebit = 0;
    vyrPositionExtent(world, leaf->record, &sb, &sbit, &eb, &ebit);
    list->lines.push_back(std::string(text ? text : "-") + " " + std::to_string(sb) + "." + std::to_string(sbit) +
                          "-" + std::to_string(eb) + "." + std::to_string(ebit));
    if (text) vyrIaFreeText(world, text);
}

TEST(PositionNested, FieldsInsideContainedValuesAndOpenTypesHaveTheirOctets) {
    ber_codec_register();
    json_codec_register();
    per_codec_register();
    oer_codec_register();
    xer_codec_register();
    exer_codec_register();
    codec_rows_module& m = codec_module_for(MODULE, OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    VyrGlobal* world = &m.world;
    for (const leaf_row& row : ROWS) {
        SCOPED_TRACE(row.name);
        std::vector<unsigned char> octets;
        if (codec_is_text(row.rules))
            octets.assign(row.encoding, row.encoding + std::strlen(row.encoding));
        else
            octets = codec_hex_octets(row.encoding);
        ASSERT_EQ(vyrSetEncodingRules(world, codec_rules_id(row.rules)), 0);
        // Open types resolved through their component relations are decoded after the PDU.
        vyrSetDecodingFlags(world, AUTOMATIC_ENCDEC);
        int32_t pdu = m.pdu_of(row.pdu);
        ASSERT_NE(pdu, 0);
        VyrBuf input{int32_t(octets.size()), octets.data()};
        void* value = nullptr;
        VyrPositionRecord* tree = nullptr;
        int32_t rc = vyrDecodeWithPositions(world, &pdu, &input, &value, &tree);
        vyrSetDecodingFlags(world, 0);
        ASSERT_EQ(rc, 0) << vyrGetErrorMsg(world);
        ASSERT_NE(tree, nullptr);
        leaf_list leaves;
        EXPECT_EQ(vyrPositionLeaves(world, tree, m.compilation.type_named(row.pdu), value, collect_leaf, &leaves), 0);
        EXPECT_EQ(leaves.lines, row.leaves);
        vyrFreePositionTree(world, tree);
        VyrFreePDU(world, pdu, value);
    }
}

// What precedes the PDU's element in an XER text is the prolog record, the head of the root's
// second branch: the declaration (38 characters) and the line break after it, 0..38, marked
// 0xC0000 and 0x4 for the declaration; white space alone gives a prolog without the mark, and a
// text that starts with the element has none.
TEST(PositionNested, AnXerPrologIsARecordOfItsOwn) {
    xer_codec_register();
    exer_codec_register();
    codec_rows_module& m = codec_module_for(MODULE, OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    VyrGlobal* world = &m.world;
    const std::string element = "<Inner><x>7</x><y><true/></y></Inner>";
    const struct {
        std::string text;
        bool prolog;
        uint32_t length;
        uint32_t flags;
    } rows[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + element, true, 39, 0xC0004},
        {"  \n" + element, true, 3, 0xC0000},
        {element, false, 0, 0},
    };
    ASSERT_EQ(vyrSetEncodingRules(world, codec_rules_id(codec::xer)), 0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        std::vector<unsigned char> octets(row.text.begin(), row.text.end());
        int32_t pdu = m.pdu_of("Inner");
        VyrBuf input{int32_t(octets.size()), octets.data()};
        void* value = nullptr;
        VyrPositionRecord* tree = nullptr;
        ASSERT_EQ(vyrDecodeWithPositions(world, &pdu, &input, &value, &tree), 0) << vyrGetErrorMsg(world);
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->start, row.prolog ? row.length : 0u);
        VyrPositionRecord* prolog = (tree->flags & POS_SECOND_BRANCH) ? tree->next : nullptr;
        ASSERT_EQ(prolog != nullptr, row.prolog);
        if (prolog) {
            EXPECT_EQ(prolog->start, 0u);
            EXPECT_EQ(prolog->length, row.length);
            EXPECT_EQ(prolog->flags, row.flags);
        }
        vyrFreePositionTree(world, tree);
        VyrFreePDU(world, pdu, value);
    }
}

// The first record of type `type` in a walk of the tree below `r` (children before siblings).
const VyrPositionRecord* record_of_type(const VyrPositionRecord* r, const ct_type_entry* type) {
    for (; r; r = (r->flags & POS_SECOND_BRANCH) ? nullptr : r->next) {
        if (r->type == type)
            return r;
        if (const VyrPositionRecord* below = record_of_type(r->firstChild, type))
            return below;
    }
    return nullptr;
}

// The gap entries of an XER value decoded from an open type's kept text after the PDU lie at
// their place in the outer text, with the record that moved there: <Late> 0-5, <val> 6-10,
// <Inner> 11-17, " " 18, <x>7</x> 19-26, <y><true/></y> 27-40, "\n" 41, </Inner> 42.
TEST(PositionNested, XerGapsOfAnOpenTypeDecodedAfterThePdu) {
    xer_codec_register();
    exer_codec_register();
    codec_rows_module& m = codec_module_for(MODULE, OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    VyrGlobal* world = &m.world;
    const std::string text = "<Late><val><Inner> <x>7</x><y><true/></y>\n</Inner></val><id>1</id></Late>";
    std::vector<unsigned char> octets(text.begin(), text.end());
    ASSERT_EQ(vyrSetEncodingRules(world, codec_rules_id(codec::xer)), 0);
    vyrSetDecodingFlags(world, AUTOMATIC_ENCDEC);
    int32_t pdu = m.pdu_of("Late");
    VyrBuf input{int32_t(octets.size()), octets.data()};
    void* value = nullptr;
    VyrPositionRecord* tree = nullptr;
    int32_t rc = vyrDecodeWithPositions(world, &pdu, &input, &value, &tree);
    vyrSetDecodingFlags(world, 0);
    ASSERT_EQ(rc, 0) << vyrGetErrorMsg(world);
    ASSERT_NE(tree, nullptr);
    const VyrPositionRecord* inner = record_of_type(tree->firstChild, m.compilation.type_named("Inner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->start, 11u);
    std::vector<std::vector<uint64_t>> gaps;
    for (const VyrPositionPart* g = position_first_gap(inner); g; g = g->next)
        gaps.push_back({position_gap_start(inner, g), g->length, g->sizes[4]});
    const std::vector<std::vector<uint64_t>> expected = {{18, 1, POS_GAP_BEFORE_START_TAG},
                                                         {41, 1, POS_GAP_BEFORE_END_TAG}};
    EXPECT_EQ(gaps, expected);
    // The root holds none: nothing was skipped between its tags.
    EXPECT_EQ(position_first_gap(tree), nullptr);
    vyrFreePositionTree(world, tree);
    VyrFreePDU(world, pdu, value);
}

// The context's contained-value callback is told of each contained value once its records are
// in the outer encoding's coordinates, with the octet where the contents start: the octet after
// the length octets (BER 81 08 at 5..6; the first segment's contents of a constructed string,
// after A1 80 04 03 at 5..8; PER and OER the length octet at 1, UNALIGNED PER the
// octet that holds bit 9), the contained element's "<" in XER, the first hexadecimal digit after
// the quote at 11 in JSON.
struct told_contained {
    std::vector<std::string> calls;
};
told_contained* told = nullptr;
void note_contained(VyrGlobal*, VyrPositionRecord* record, uint32_t start) {
    if (told) told->calls.push_back(std::to_string(record->start) + "/" + std::to_string(start));
}

TEST(PositionNested, TheContainedValueCallbackIsToldWhereTheContentsStart) {
    ber_codec_register();
    json_codec_register();
    per_codec_register();
    oer_codec_register();
    xer_codec_register();
    exer_codec_register();
    codec_rows_module& m = codec_module_for(MODULE, OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    VyrGlobal* world = &m.world;
    const struct {
        codec rules;
        const char* pdu;
        const char* encoding;
        const char* expected;
    } rows[] = {
        {codec::ber, "Wrap", "30 10 80 01 05 81 08 30 06 80 01 07 81 01 FF 82 01 00", "7/7"},
        {codec::ber, "Wrap", "30 16 80 01 05 A1 80 04 03 30 06 80 04 05 01 07 81 01 FF 00 00 82 01 00", "9/9"},
        {codec::per_aligned, "Wrap", "05 02 07 80 00", "2/2"},
        {codec::per_unaligned, "Shifted", "81 03 C0 00", "1/1"},
        {codec::oer, "Wrap", "05 02 07 FF 00", "2/2"},
        {codec::xer, "Wrap", WRAP_XER, "17/17"},
        {codec::exer, "Wrap", WRAP_XER, "17/17"},
        {codec::json, "Wrap", R"({"a":5,"c":"7B2278223A372C2279223A747275657D","z":false})", "12/12"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(codec_name(row.rules));
        std::vector<unsigned char> octets;
        if (codec_is_text(row.rules))
            octets.assign(row.encoding, row.encoding + std::strlen(row.encoding));
        else
            octets = codec_hex_octets(row.encoding);
        ASSERT_EQ(vyrSetEncodingRules(world, codec_rules_id(row.rules)), 0);
        int32_t pdu = m.pdu_of(row.pdu);
        VyrBuf input{int32_t(octets.size()), octets.data()};
        void* value = nullptr;
        VyrPositionRecord* tree = nullptr;
        told_contained seen;
        told = &seen;
        VyrPositionContext context{};
        context.containedCallback = note_contained;
        world->inner->positionContext = &context;
        int32_t rc = vyrDecodeWithPositions(world, &pdu, &input, &value, &tree);
        world->inner->positionContext = nullptr;
        told = nullptr;
        ASSERT_EQ(rc, 0) << vyrGetErrorMsg(world);
        EXPECT_EQ(seen.calls, std::vector<std::string>{row.expected});
        vyrFreePositionTree(world, tree);
        VyrFreePDU(world, pdu, value);
    }
}

} // namespace

namespace {

// An E-XER open type whose kept text is not the document's own bytes (a namespace declaration in
// scope is written into its element's start tag) gets no records below its record when its value
// is decoded after the PDU, rather than records at wrong places, and that decode leaves the outer
// tree alone: ' xmlns:p="urn:p"' (16 characters) on the root puts <val> at 22..69 and <id>1</id>
// at 70..79, the root 0..86.
TEST(PositionNested, ExerOpenTypeWhoseKeptTextIsRewrittenHasNoInnerRecords) {
    exer_codec_register();
    codec_rows_module& m = codec_module_for(MODULE, OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    VyrGlobal* world = &m.world;
    const std::string text =
        "<Late xmlns:p=\"urn:p\"><val><Inner><x>7</x><y><true/></y></Inner></val><id>1</id></Late>";
    std::vector<unsigned char> octets(text.begin(), text.end());
    ASSERT_EQ(vyrSetEncodingRules(world, codec_rules_id(codec::exer)), 0);
    vyrSetDecodingFlags(world, AUTOMATIC_ENCDEC);
    int32_t pdu = m.pdu_of("Late");
    VyrBuf input{int32_t(octets.size()), octets.data()};
    void* value = nullptr;
    VyrPositionRecord* tree = nullptr;
    int32_t rc = vyrDecodeWithPositions(world, &pdu, &input, &value, &tree);
    vyrSetDecodingFlags(world, 0);
    ASSERT_EQ(rc, 0) << vyrGetErrorMsg(world);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->type, m.compilation.type_named("Late"));
    EXPECT_EQ(tree->start, 0u);
    EXPECT_EQ(tree->length, uint32_t(text.size()));
    leaf_list leaves;
    EXPECT_EQ(vyrPositionLeaves(world, tree, m.compilation.type_named("Late"), value, collect_leaf, &leaves), 0);
    EXPECT_EQ(leaves.lines, (std::vector<std::string>{"- 22.0-70.0", "1 70.0-80.0"}));
    EXPECT_EQ(record_of_type(tree->firstChild, m.compilation.type_named("Inner")), nullptr);
    vyrFreePositionTree(world, tree);
    VyrFreePDU(world, pdu, value);
}

// A contained value of 16K octets or more comes in fragments (X.691 11.9): ALIGNED PER
// BigWrap is C1 | 16384 octets | 14 | 20 octets, its contents Big n | C1 | 16384 octets of s |
// 10 | 16 octets | x (16404 octets). The contents start at 1; the determinant 14 at 16385 lies
// between them, so a field at contents octet k >= 16384 is at k + 2: n at 1, s (its own
// fragments included) from 2 across the 14 to 16404, x at 16405.
void collect_extent(VyrGlobal* world, const VyrPositionLeaf* leaf, void* user) {
    uint32_t sb = 0, sbit = 0, eb = 0, ebit = 0;
    vyrPositionExtent(world, leaf->record, &sb, &sbit, &eb, &ebit);
    static_cast<leaf_list*>(user)->lines.push_back(std::to_string(sb) + "." + std::to_string(sbit) + "-" +
                                                   std::to_string(eb) + "." + std::to_string(ebit));
}

TEST(PositionNested, PerContainedValueInFragmentsHasItsOctetsAcrossTheDeterminants) {
    per_codec_register();
    codec_rows_module& m = codec_module_for(MODULE, OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    VyrGlobal* world = &m.world;
    std::vector<unsigned char> contents{0x2A, 0xC1};
    contents.insert(contents.end(), 16384, 0x55);
    contents.push_back(0x10);
    contents.insert(contents.end(), 16, 0x66);
    contents.push_back(0x09);
    ASSERT_EQ(contents.size(), 16404u);
    std::vector<unsigned char> octets{0xC1};
    octets.insert(octets.end(), contents.begin(), contents.begin() + 16384);
    octets.push_back(0x14);
    octets.insert(octets.end(), contents.begin() + 16384, contents.end());
    ASSERT_EQ(vyrSetEncodingRules(world, codec_rules_id(codec::per_aligned)), 0);
    int32_t pdu = m.pdu_of("BigWrap");
    VyrBuf input{int32_t(octets.size()), octets.data()};
    void* value = nullptr;
    VyrPositionRecord* tree = nullptr;
    told_contained seen;
    told = &seen;
    VyrPositionContext context{};
    context.containedCallback = note_contained;
    world->inner->positionContext = &context;
    int32_t rc = vyrDecodeWithPositions(world, &pdu, &input, &value, &tree);
    world->inner->positionContext = nullptr;
    told = nullptr;
    ASSERT_EQ(rc, 0) << vyrGetErrorMsg(world);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(seen.calls, std::vector<std::string>{"1/1"});
    leaf_list leaves;
    EXPECT_EQ(vyrPositionLeaves(world, tree, m.compilation.type_named("BigWrap"), value, collect_extent, &leaves), 0);
    EXPECT_EQ(leaves.lines, (std::vector<std::string>{"1.0-2.0", "2.0-16405.0", "16405.0-16406.0"}));
    vyrFreePositionTree(world, tree);
    VyrFreePDU(world, pdu, value);
}

// The same Big value as an open type (id 3), decoded while the PDU is read (Holder: 01 03 | C1 |
// 16384 octets | 14 | 20 octets | z, contents octet k at k + 3 below 16384, k + 4 from there) and
// after it (Late: C1 | 16384 | 14 | 20 | 01 03, k + 1 and k + 2).
TEST(PositionNested, PerOpenTypeInFragmentsHasItsOctetsAcrossTheDeterminants) {
    per_codec_register();
    codec_rows_module& m = codec_module_for(MODULE, OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    VyrGlobal* world = &m.world;
    std::vector<unsigned char> contents{0x2A, 0xC1};
    contents.insert(contents.end(), 16384, 0x55);
    contents.push_back(0x10);
    contents.insert(contents.end(), 16, 0x66);
    contents.push_back(0x09);
    std::vector<unsigned char> fragments{0xC1};
    fragments.insert(fragments.end(), contents.begin(), contents.begin() + 16384);
    fragments.push_back(0x14);
    fragments.insert(fragments.end(), contents.begin() + 16384, contents.end());
    const struct {
        const char* pdu;
        std::vector<unsigned char> before, after;
        std::vector<std::string> leaves;
    } rows[] = {
        {"Holder", {0x01, 0x03}, {0x00},
         {"0.0-2.0", "3.0-4.0", "4.0-16407.0", "16407.0-16408.0", "16408.0-16408.1"}},
        {"Late", {}, {0x01, 0x03}, {"1.0-2.0", "2.0-16405.0", "16405.0-16406.0", "16406.0-16408.0"}},
    };
    ASSERT_EQ(vyrSetEncodingRules(world, codec_rules_id(codec::per_aligned)), 0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pdu);
        std::vector<unsigned char> octets = row.before;
        octets.insert(octets.end(), fragments.begin(), fragments.end());
        octets.insert(octets.end(), row.after.begin(), row.after.end());
        vyrSetDecodingFlags(world, AUTOMATIC_ENCDEC);
        int32_t pdu = m.pdu_of(row.pdu);
        VyrBuf input{int32_t(octets.size()), octets.data()};
        void* value = nullptr;
        VyrPositionRecord* tree = nullptr;
        int32_t rc = vyrDecodeWithPositions(world, &pdu, &input, &value, &tree);
        vyrSetDecodingFlags(world, 0);
        ASSERT_EQ(rc, 0) << vyrGetErrorMsg(world);
        ASSERT_NE(tree, nullptr);
        leaf_list leaves;
        EXPECT_EQ(vyrPositionLeaves(world, tree, m.compilation.type_named(row.pdu), value, collect_extent, &leaves), 0);
        EXPECT_EQ(leaves.lines, row.leaves);
        vyrFreePositionTree(world, tree);
        VyrFreePDU(world, pdu, value);
    }
}

// Open types decoded after the PDU inside the elements of a list, 20 elements of LateItem (the
// encodings of Late above), each with its records below its own element's: ALIGNED PER the count 14, element i at 1 + 5i; OER the count 01 14, element i at
// 2 + 5i; BER 30 82 01 2C, element i (15 octets) at 4 + 15i. Each leaf is at its place in the
// element (x, y, id), in bits from the element's start.
TEST(PositionNested, OpenTypesDecodedAfterThePduInAListHaveTheirOctets) {
    ber_codec_register();
    per_codec_register();
    oer_codec_register();
    constexpr int ELEMENTS = 20;
    const struct {
        codec rules;
        const char* count;
        const char* element;
        uint32_t first;
        std::vector<std::pair<uint32_t, uint32_t>> leaves;   // bits from the element's start
    } rows[] = {
        {codec::per_aligned, "14", "02 07 80 01 01", 1, {{8, 16}, {16, 17}, {24, 40}}},
        {codec::oer, "01 14", "02 07 FF 01 01", 2, {{8, 16}, {16, 24}, {24, 40}}},
        {codec::ber, "30 82 01 2C", "30 0D A0 08 30 06 80 01 07 81 01 FF 81 01 01", 4, {{48, 72}, {72, 96}, {96, 120}}},
    };
    auto spot = [](uint64_t bits) { return std::to_string(bits / 8) + "." + std::to_string(bits % 8); };
    // The list as the fixture's linked list, then as an array that moves while it is read.
    for (bool array : {false, true}) {
        SCOPED_TRACE(array ? "array" : "linked list");
        codec_rows_module& m =
            array ? codec_module_for(ARRAY_MODULE, ARRAY_OPTIONS) : codec_module_for(MODULE, OPTIONS);
        ASSERT_TRUE(m.alive) << m.compilation.messages;
        VyrGlobal* world = &m.world;
        for (const auto& row : rows) {
            SCOPED_TRACE(codec_name(row.rules));
            std::vector<unsigned char> octets = codec_hex_octets(row.count);
            std::vector<unsigned char> element = codec_hex_octets(row.element);
            std::vector<std::string> expected;
            for (int i = 0; i < ELEMENTS; ++i) {
                octets.insert(octets.end(), element.begin(), element.end());
                uint64_t at = (row.first + uint64_t(element.size()) * uint64_t(i)) * 8;
                for (const auto& leaf : row.leaves)
                    expected.push_back(spot(at + leaf.first) + "-" + spot(at + leaf.second));
            }
            ASSERT_EQ(vyrSetEncodingRules(world, codec_rules_id(row.rules)), 0);
            vyrSetDecodingFlags(world, AUTOMATIC_ENCDEC);
            int32_t pdu = m.pdu_of("Lates");
            VyrBuf input{int32_t(octets.size()), octets.data()};
            void* value = nullptr;
            VyrPositionRecord* tree = nullptr;
            int32_t rc = vyrDecodeWithPositions(world, &pdu, &input, &value, &tree);
            vyrSetDecodingFlags(world, 0);
            ASSERT_EQ(rc, 0) << vyrGetErrorMsg(world);
            ASSERT_NE(tree, nullptr);
            leaf_list leaves;
            EXPECT_EQ(
                vyrPositionLeaves(world, tree, m.compilation.type_named("Lates"), value, collect_extent, &leaves), 0);
            EXPECT_EQ(leaves.lines, expected);
            vyrFreePositionTree(world, tree);
            VyrFreePDU(world, pdu, value);
        }
    }
}

// The same list held as an array behind a pointer (the emulated compiler's form of a list marked
// UNBOUNDED), which moves to a larger block while its elements are read: the open types whose
// keys come later in each element are decoded after the PDU into the array that the value
// keeps. A plain decode (no positions) succeeds, every element holds Inner { x 7, y TRUE } and
// the value encodes to the octets it came from (the element encodings worked out above).
TEST(PositionNested, OpenTypesDecodedAfterThePduInAMovingArrayLandInTheArray) {
    ber_codec_register();
    per_codec_register();
    oer_codec_register();
    xer_codec_register();
    exer_codec_register();
    json_codec_register();
    codec_rows_module& m = codec_module_for(ARRAY_MODULE, ARRAY_OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    VyrGlobal* world = &m.world;
    ASSERT_EQ(m.compilation.type_named("Lates")->kind, K_SEQUENCE_OF_POINTER);
    // An element in the layout that the XER encoders write (two blanks a level).
    const char* const LATE_ITEM_XER = "\n  <LateItem>\n    <val>\n      <Inner>\n        <x>7</x>\n"
                                      "        <y><true/></y>\n      </Inner>\n    </val>\n    <id>1</id>\n"
                                      "  </LateItem>";
    // The encoding: `head`, the element 20 times with `between` between them, then `tail`
    // (hexadecimal for the binary rules, the text itself for XER and JSON).
    const struct {
        codec rules;
        const char* head;
        const char* element;
        const char* between;
        const char* tail;
    } rows[] = {
        {codec::per_aligned, "14", "02 07 80 01 01", "", ""},
        {codec::per_unaligned, "14", "02 07 80 01 01", "", ""},
        {codec::oer, "01 14", "02 07 FF 01 01", "", ""},
        {codec::ber, "30 82 01 2C", "30 0D A0 08 30 06 80 01 07 81 01 FF 81 01 01", "", ""},
        {codec::xer, "<Lates>", LATE_ITEM_XER, "", "\n</Lates>"},
        {codec::exer, "<Lates>", LATE_ITEM_XER, "", "\n</Lates>"},
        {codec::json_compact, "[", R"({"val":{"x":7,"y":true},"id":1})", ",", "]"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(codec_name(row.rules));
        bool text = codec_is_text(row.rules);
        auto octets_of = [&](const char* part) {
            return text ? std::vector<unsigned char>(part, part + std::strlen(part)) : codec_hex_octets(part);
        };
        std::vector<unsigned char> octets = octets_of(row.head);
        std::vector<unsigned char> element = octets_of(row.element), between = octets_of(row.between),
                                   tail = octets_of(row.tail);
        for (int i = 0; i < 20; ++i) {
            if (i) octets.insert(octets.end(), between.begin(), between.end());
            octets.insert(octets.end(), element.begin(), element.end());
        }
        octets.insert(octets.end(), tail.begin(), tail.end());
        ASSERT_EQ(vyrSetEncodingRules(world, codec_rules_id(row.rules)), 0);
        vyrSetDecodingFlags(world, AUTOMATIC_ENCDEC);
        int32_t pdu = m.pdu_of("Lates");
        VyrBuf input{int32_t(octets.size()), octets.data()};
        void* value = nullptr;
        int32_t rc = vyrDecode(world, &pdu, &input, &value);
        vyrSetDecodingFlags(world, 0);
        ASSERT_EQ(rc, 0) << vyrGetErrorMsg(world);
        std::string expected = "{";
        for (int i = 0; i < 20; ++i) expected += std::string(i ? "," : "") + " { val Inner : { x 7, y TRUE }, id 1 }";
        EXPECT_EQ(codec_folded_print(codec_print(m, pdu, value)), expected + " }");
        vyrSetEncodingFlags(world, AUTOMATIC_ENCDEC | codec_length_flags(row.rules) |
                                       (codec_is_xml(row.rules) ? uint32_t(_XML_DECLARATION) : 0u));
        if (codec_is_json(row.rules)) json_set_options(world, -1, 0);
        VyrBuf out{0, nullptr};
        EXPECT_EQ(vyrEncode(world, pdu, value, &out), 0) << vyrGetErrorMsg(world);
        vyrSetEncodingFlags(world, 0);
        if (text)
            EXPECT_EQ(std::string(out.value, out.value + out.length), std::string(octets.begin(), octets.end()));
        else
            EXPECT_EQ(codec_hex_text(out.value, size_t(out.length)), codec_hex_text(octets));
        vyrFreeBuf(world, out.value);
        VyrFreePDU(world, pdu, value);
    }
}

} // namespace
