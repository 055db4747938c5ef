// Position records of the XER and CXER decoder (vyrDecodeWithPositions): each value's record
// gives where its element lies in the document: the offset of the "<" of its start tag, the
// length through the ">" of its end tag, the start and end tag lengths; components and list
// elements hang under their value, numbered. Expected offsets are found in the document text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/xer/xer_decoder.h"
#include "runtime/codecs/xer/xer_encoder.h"
#include "runtime/core/positions.h"
#include "runtime/core/world_options.h"
#include "runtime/values/position_index.h"

namespace {

constexpr const char* M = "values/xer_decode.asn";
constexpr const char* OPTIONS = "-xer -cxer -debug -zemulatecompiler";

// One record as the test states it: the element's text (found in the document from `from` on),
// its number, and the lengths of its start and end tags (0: none).
struct expected_record {
    const char* element;
    uint32_t number;
    uint32_t first;
    uint32_t last;
};

uint32_t u16_at(const uint8_t* sizes) {
    return uint32_t(sizes[0]) | uint32_t(sizes[1]) << 8;
}

TEST(XerPositions, RecordsOfValues) {
    struct {
        const char* pdu;
        int32_t rules;
        std::string document;
        const char* root_element;       // the PDU's element in the document
        std::vector<expected_record> children;
    } cases[] = {
        {"Abc", VYR_XER, "<Abc><a>1</a><c>3</c></Abc>", "<Abc><a>1</a><c>3</c></Abc>",
         {{"<a>1</a>", 1, 3, 4}, {"<c>3</c>", 3, 3, 4}}},
        // A declaration and white space in front of the element, and between its components,
        // lie outside the records.
        {"Abc", VYR_XER, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Abc>\n  <a>1</a>\n  <c>3</c>\n</Abc>",
         "<Abc>\n  <a>1</a>\n  <c>3</c>\n</Abc>", {{"<a>1</a>", 1, 3, 4}, {"<c>3</c>", 3, 3, 4}}},
        // White space before ">" belongs to the tag.
        {"Abc", VYR_XER, "<Abc ><a>10</a ><c >3</c></Abc>", "<Abc ><a>10</a ><c >3</c></Abc>",
         {{"<a>10</a >", 1, 3, 5}, {"<c >3</c>", 3, 4, 4}}},
        // Value-list items are their own empty elements.
        {"Flags", VYR_CXER, "<Flags><true/><false/></Flags>", "<Flags><true/><false/></Flags>",
         {{"<true/>", 1, 7, 0}, {"<false/>", 2, 8, 0}}},
        {"Ints", VYR_CXER, "<Ints><number>1</number><number>22</number></Ints>",
         "<Ints><number>1</number><number>22</number></Ints>",
         {{"<number>1</number>", 1, 8, 9}, {"<number>22</number>", 2, 8, 9}}},
        {"Choices", VYR_CXER, "<Choices><n>1</n><z/></Choices>", "<Choices><n>1</n><z/></Choices>",
         {{"<n>1</n>", 1, 3, 4}, {"<z/>", 2, 4, 0}}},
        {"Nothing", VYR_CXER, "<Nothing/>", "<Nothing/>", {}},
    };
    xer_codec_register();
    codec_rows_module& m = codec_module_for(M, OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    VyrGlobal* world = &m.world;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        int32_t pdu = m.pdu_of(c.pdu);
        ASSERT_NE(pdu, 0);
        ASSERT_EQ(vyrSetEncodingRules(world, c.rules), 0);
        vyrSetDecodingFlags(world, 0);
        std::vector<unsigned char> input(c.document.begin(), c.document.end());
        VyrBuf in{int32_t(input.size()), input.data()};
        void* value = nullptr;
        VyrPositionRecord* tree = nullptr;
        ASSERT_EQ(vyrDecodeWithPositions(world, &pdu, &in, &value, &tree), 0) << vyrGetErrorMsg(world);
        ASSERT_NE(tree, nullptr);
        const std::string root(c.root_element);
        const size_t root_at = c.document.find(root);
        EXPECT_EQ(tree->family & 0x7F, POS_FAMILY_XER);
        EXPECT_EQ(tree->start, root_at);
        EXPECT_EQ(tree->length, root.size());
        EXPECT_EQ(tree->number, uint32_t(pdu));
        EXPECT_EQ(tree->type, m.compilation.type_named(c.pdu));
        size_t from = root_at + 1;
        size_t i = 0;
        for (const VyrPositionRecord* r = tree->firstChild; r; r = r->next, ++i) {
            ASSERT_LT(i, c.children.size()) << "more records than elements";
            const expected_record& e = c.children[i];
            const size_t at = c.document.find(e.element, from);
            ASSERT_NE(at, std::string::npos) << e.element;
            from = at + 1;
            EXPECT_EQ(r->start, at) << e.element;
            EXPECT_EQ(r->length, std::string(e.element).size()) << e.element;
            EXPECT_EQ(r->number, e.number) << e.element;
            EXPECT_EQ(u16_at(r->sizes), e.first) << e.element;
            EXPECT_EQ((r->flags & 0x80) ? u16_at(r->sizes + 4) : 0u, e.last) << e.element;
        }
        EXPECT_EQ(i, c.children.size());
        vyrFreePDUWithPositions(world, pdu, value, tree);
    }
}

// One gap entry as the test states it: where the skipped run starts in the document, its
// length and what follows it.
struct expected_gap {
    uint32_t start;
    uint32_t length;
    uint8_t before;
};

std::vector<expected_gap> gaps_of(const VyrPositionRecord* r) {
    std::vector<expected_gap> gaps;
    for (const VyrPositionPart* g = position_first_gap(r); g; g = g->next) {
        EXPECT_TRUE(position_part_is_gap(g));
        EXPECT_NE(g->flags & POS_PART_LIST_END, 0u);
        gaps.push_back({uint32_t(position_gap_start(r, g)), g->length, g->sizes[4]});
    }
    return gaps;
}

void expect_gaps(const VyrPositionRecord* r, const std::vector<expected_gap>& expected, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_NE(r, nullptr);
    std::vector<expected_gap> got = gaps_of(r);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].start, expected[i].start) << "gap " << i;
        EXPECT_EQ(got[i].length, expected[i].length) << "gap " << i;
        EXPECT_EQ(got[i].before, expected[i].before) << "gap " << i;
    }
}

constexpr uint8_t S = POS_GAP_BEFORE_START_TAG, E = POS_GAP_BEFORE_END_TAG;

// What the reader skips between the tags of a structured value (white space, comments) is a
// gap entry of that value's record: before each child's start tag and before the value's own
// end tag. Offsets counted by hand in each document.
TEST(XerPositions, GapEntriesOfSkippedCharacters) {
    struct {
        const char* pdu;
        int32_t rules;
        std::string document;
        std::vector<expected_gap> root;
        std::vector<expected_gap> first_child;
    } cases[] = {
        // <Abc> 0-4, "\n  " 5-7, <a>1</a> 8-15, the comment 16-25 and "\n  " 26-28, <c>3</c>
        // 29-36, "\n" 37, </Abc> 38.
        {"Abc", VYR_XER, "<Abc>\n  <a>1</a><!-- c -->\n  <c>3</c>\n</Abc>", {{5, 3, S}, {16, 13, S}, {37, 1, E}}, {}},
        // The declaration (0-37) and "\n" (38) are the prolog, not a gap; <Abc> starts at 39,
        // spaces at 44, 53 and 62.
        {"Abc", VYR_XER, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Abc> <a>1</a> <c>3</c> </Abc>",
         {{44, 1, S}, {53, 1, S}, {62, 1, E}}, {}},
        // A list inside a SEQUENCE: <InBox> 0-6, " " 7, <list> 8-13, " " 14, the element 15-34,
        // "\t" 35, </list> 36-42, " " 43, <tail>2</tail> 44-57, " " 58, </InBox> 59. The
        // INTEGER element's record has none: its content is its value.
        {"InBox", VYR_XER, "<InBox> <list> <INTEGER>1</INTEGER>\t</list> <tail>2</tail> </InBox>",
         {{7, 1, S}, {43, 1, S}, {58, 1, E}}, {{14, 1, S}, {35, 1, E}}},
        // Value-list items: <Flags> 0-6, " " 7, <true/> 8-14, "\n" 15, <false/> 16-23, "  " 24-25.
        {"Flags", VYR_XER, "<Flags> <true/>\n<false/>  </Flags>", {{7, 1, S}, {15, 1, S}, {24, 2, E}}, {}},
        // A structured value with nothing in it but white space: <Empty> 0-6, "   " 7-9.
        {"Empty", VYR_XER, "<Empty>   </Empty>", {{7, 3, E}}, {}},
        // Nothing skipped, nothing recorded; canonical XER skips nothing.
        {"Abc", VYR_XER, "<Abc><a>1</a><c>3</c></Abc>", {}, {}},
        {"Choices", VYR_CXER, "<Choices><n>1</n><z/></Choices>", {}, {}},
    };
    xer_codec_register();
    codec_rows_module& m = codec_module_for(M, OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    VyrGlobal* world = &m.world;
    const uint32_t saved_flags = vyrGetExtendedFlags(world);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        int32_t pdu = m.pdu_of(c.pdu);
        ASSERT_NE(pdu, 0);
        ASSERT_EQ(vyrSetEncodingRules(world, c.rules), 0);
        vyrSetDecodingFlags(world, 0);
        for (bool no_gaps : {false, true}) {
            SCOPED_TRACE(no_gaps ? "no gaps asked" : "gaps");
            vyrSetExtendedFlags(world, no_gaps ? (saved_flags | 0x80u) : (saved_flags & ~0x80u));
            std::vector<unsigned char> input(c.document.begin(), c.document.end());
            VyrBuf in{int32_t(input.size()), input.data()};
            void* value = nullptr;
            VyrPositionRecord* tree = nullptr;
            ASSERT_EQ(vyrDecodeWithPositions(world, &pdu, &in, &value, &tree), 0) << vyrGetErrorMsg(world);
            ASSERT_NE(tree, nullptr);
            expect_gaps(tree, no_gaps ? std::vector<expected_gap>{} : c.root, "root");
            if (tree->firstChild)
                expect_gaps(tree->firstChild, no_gaps ? std::vector<expected_gap>{} : c.first_child, "first child");
            // Gap entries only: no ordinary sub-part entries.
            EXPECT_FALSE(position_has_sub_parts(tree));
            vyrFreePDUWithPositions(world, pdu, value, tree);
        }
    }
    vyrSetExtendedFlags(world, saved_flags);
}

// The gap entries leave the classification of a record as it is: a skipped run inside the
// content is content (kind 27) from the end of the start tag (kind 23) to the start of the end
// tag (kind 28), as it is in a record without them; the run's offset relative to the record
// is kept in the entry.
TEST(XerPositions, GapEntriesLeaveClassificationAlone) {
    xer_codec_register();
    codec_rows_module& m = codec_module_for(M, OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    VyrGlobal* world = &m.world;
    ASSERT_EQ(vyrSetEncodingRules(world, VYR_XER), 0);
    vyrSetExtendedFlags(world, vyrGetExtendedFlags(world) & ~0x80u);
    // "\n" 0 (the prolog), <Abc> 1-5, " " 6, <a>1</a> 7-14, " " 15, <c>3</c> 16-23, " " 24,
    // </Abc> 25-30, "\n" 31.
    const std::string document = "\n<Abc> <a>1</a> <c>3</c> </Abc>\n";
    std::vector<unsigned char> input(document.begin(), document.end());
    VyrBuf in{int32_t(input.size()), input.data()};
    int32_t pdu = m.pdu_of("Abc");
    void* value = nullptr;
    VyrPositionRecord* tree = nullptr;
    ASSERT_EQ(vyrDecodeWithPositions(world, &pdu, &in, &value, &tree), 0) << vyrGetErrorMsg(world);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->start, 1u);
    expect_gaps(tree, {{6, 1, S}, {15, 1, S}, {24, 1, E}}, "root");
    const VyrPositionPart* first = position_first_gap(tree);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sizes[0], 5);  // offset 6, one past the record's start
    EXPECT_EQ(first->sizes[1] | first->sizes[2] | first->sizes[3], 0);
    struct {
        uint32_t offset, kind, piece_start, piece_end;
    } probes[] = {
        {1, 23, 1, 6}, {5, 23, 1, 6}, {6, 27, 6, 25}, {15, 27, 6, 25}, {24, 27, 6, 25}, {25, 28, 25, 31}, {30, 28, 25, 31},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(p.offset);
        uint32_t byte = p.offset, bit = 0, end_byte = 0, end_bit = 0;
        EXPECT_EQ(vyrPositionPartKind(world, tree, &byte, &bit, &end_byte, &end_bit) & 0xFFFF, p.kind);
        EXPECT_EQ(byte, p.piece_start);
        EXPECT_EQ(end_byte, p.piece_end);
    }
    vyrFreePDUWithPositions(world, pdu, value, tree);
}

// A decode that fails keeps the gap entries found up to the failure in input order: <Abc> 0-4,
// " " 5, <a>1</a> 6-13, "  " 14-15, then <c> whose content is no number.
TEST(XerPositions, FailedDecodeKeepsItsGapsInOrder) {
    xer_codec_register();
    codec_rows_module& m = codec_module_for(M, OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    VyrGlobal* world = &m.world;
    ASSERT_EQ(vyrSetEncodingRules(world, VYR_XER), 0);
    vyrSetExtendedFlags(world, vyrGetExtendedFlags(world) & ~0x80u);
    const std::string document = "<Abc> <a>1</a>  <c>x</c></Abc>";
    std::vector<unsigned char> input(document.begin(), document.end());
    VyrBuf in{int32_t(input.size()), input.data()};
    int32_t pdu = m.pdu_of("Abc");
    void* value = nullptr;
    VyrPositionRecord* tree = nullptr;
    EXPECT_NE(vyrDecodeWithPositions(world, &pdu, &in, &value, &tree), 0);
    ASSERT_NE(tree, nullptr);
    EXPECT_NE(tree->flags & POS_DECODE_FAILED, 0u);
    expect_gaps(tree, {{5, 1, S}, {14, 2, S}}, "root");
    vyrFreePDUWithPositions(world, pdu, value, tree);
}

// A decode that fails leaves its tree marked failed.
TEST(XerPositions, FailedDecodeIsMarked) {
    xer_codec_register();
    codec_rows_module& m = codec_module_for(M, OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    VyrGlobal* world = &m.world;
    ASSERT_EQ(vyrSetEncodingRules(world, VYR_XER), 0);
    std::string document = "<Abc><a>1</a><c>x</c></Abc>";
    std::vector<unsigned char> input(document.begin(), document.end());
    VyrBuf in{int32_t(input.size()), input.data()};
    int32_t pdu = m.pdu_of("Abc");
    void* value = nullptr;
    VyrPositionRecord* tree = nullptr;
    EXPECT_NE(vyrDecodeWithPositions(world, &pdu, &in, &value, &tree), 0);
    ASSERT_NE(tree, nullptr);
    EXPECT_NE(tree->flags & POS_DECODE_FAILED, 0u);
    vyrFreePDUWithPositions(world, pdu, value, tree);
}

} // namespace
