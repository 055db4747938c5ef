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
