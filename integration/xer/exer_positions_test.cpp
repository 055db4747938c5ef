// The pieces that the position readers find in the records of an E-XER decode with positions:
// for each probed offset of a small document the innermost record that holds it and the piece
// (start tag, whitespace, content, end tag, prolog) with its extent, from one buffer and from
// input in blocks of one octet. Documents with indentation between elements, whitespace before
// an end tag, LIST items, an empty element after a declaration and a comment, and a component
// written through an entity reference. The offsets are counted in the documents by hand.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/xer/exer_decoder.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/core/positions.h"
#include "runtime/core/world_options.h"
#include "runtime/values/position_index.h"

namespace {

constexpr const char* C = "values/exer_constructed.asn";
constexpr const char* OPTIONS = "-exer -debug";

// Piece kinds of XML records as the position readers report them.
enum : uint32_t { K_SPACE = 23, K_PROLOG = 24, K_START_TAG = 25, K_EMPTY_TAG = 26, K_CONTENT = 27, K_END_TAG = 28 };

// The dotted child numbers of `target` below `r` ("-" for r itself, "~" for r's second branch).
bool path_of(const VyrPositionRecord* r, const VyrPositionRecord* target, const std::string& here, std::string* out) {
    if (r == target) {
        *out = here.empty() ? "-" : here;
        return true;
    }
    for (const VyrPositionRecord* c = r->firstChild; c; c = c->next)
        if (path_of(c, target, (here.empty() ? "" : here + ".") + std::to_string(c->number), out))
            return true;
    return false;
}

VyrHandle& one_octet_handle() {
    static VyrHandle handle = 0;
    return handle;
}
unsigned char* begin_from_file(VyrGlobal* w, unsigned char*, int32_t* length) {
    return codec_rows_begin_one_octet(w, reinterpret_cast<unsigned char*>(one_octet_handle()), length);
}

struct decoded {
    VyrGlobal* world = nullptr;
    int32_t pdu = 0;
    int32_t rc = -1;
    void* value = nullptr;
    VyrPositionRecord* tree = nullptr;
    ~decoded() {
        if (world && (value || tree))
            vyrFreePDUWithPositions(world, pdu, value, tree);
    }
};

// Decodes `text` as `type` with positions, from one buffer or from blocks of one octet (the
// memory manager then reads the same octets from a file).
void decode(decoded& d, const char* type, const std::string& text, bool one_octet) {
    exer_codec_register();
    codec_rows_module& m = codec_module_for(C, OPTIONS);
    ASSERT_TRUE(m.alive) << m.compilation.messages;
    d.world = &m.world;
    ASSERT_EQ(vyrSetEncodingRules(d.world, VYR_EXER), 0);
    d.pdu = m.pdu_of(type);
    ASSERT_NE(d.pdu, 0) << type;
    std::string input = text;
    VyrBuf in{int32_t(input.size()), reinterpret_cast<unsigned char*>(input.data())};
    if (!one_octet) {
        d.rc = vyrDecodeWithPositions(d.world, &d.pdu, &in, &d.value, &d.tree);
        return;
    }
    const char* directory = std::getenv("TMPDIR");
    std::string path = std::string(directory && *directory ? directory : "/tmp") + "/exer_positions_XXXXXX";
    int fd = mkstemp(path.data());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, input.data(), input.size()), ssize_t(input.size()));
    close(fd);
    one_octet_handle() = vyrMarkObject(d.world, MARK_FILE, path.data());
    ASSERT_GT(one_octet_handle(), 0);
    const VyrMemoryManager* real = d.world->memoryManager;
    VyrMemoryManager blocks = *real;
    blocks.mm_begin_decode_input = begin_from_file;
    blocks.mm_next_input_block = codec_rows_next_one_octet;
    codec_rows_real_memory_manager() = real;
    d.world->memoryManager = &blocks;
    d.rc = vyrDecodeWithPositions(d.world, &d.pdu, &in, &d.value, &d.tree);
    d.world->memoryManager = real;
    if (d.world->mm.initial.ownBuffer)
        d.world->blockFree(d.world, d.world->mm.initial.ownBuffer);
    d.world->mm.initial = VyrInitialBuffer{};
    d.world->mm.initialSet = 0;
    vyrUnmarkObject(d.world, one_octet_handle());
    std::remove(path.c_str());
}

struct probe {
    uint32_t offset;
    const char* path; // of the innermost record at the offset
    uint32_t kind;
    uint32_t from, to; // the piece's extent
};

struct document {
    const char* name;
    const char* type;
    std::string text;
    std::vector<probe> probes;
};

const std::string DOCTYPE = "<!DOCTYPE Rec [<!ENTITY e \"<a>7</a>\">]>"; // 39 octets

const document documents[] = {
    // <Rec> 0-4, "\n  " 5-7, <a>7</a> 8-15, "\n  " 16-18, <b><true/></b> 19-32, "\n" 33,
    // </Rec> 34-39.
    {"indented", "Rec", "<Rec>\n  <a>7</a>\n  <b><true/></b>\n</Rec>",
     {{0, "-", K_START_TAG, 0, 5},
      {5, "-", K_SPACE, 5, 8},
      {7, "-", K_SPACE, 5, 8},
      {8, "1", K_START_TAG, 8, 11},
      {11, "1", K_CONTENT, 11, 12},
      {12, "1", K_END_TAG, 12, 16},
      {16, "-", K_SPACE, 16, 19},
      {19, "2", K_START_TAG, 19, 22},
      {22, "2", K_CONTENT, 22, 29},
      {29, "2", K_END_TAG, 29, 33},
      {33, "-", K_SPACE, 33, 34},
      {34, "-", K_END_TAG, 34, 40},
      {39, "-", K_END_TAG, 34, 40}}},
    // <Ints> 0-5, " " 6, <INTEGER>1</INTEGER> 7-26, "\n" 27, <INTEGER>22</INTEGER> 28-48,
    // </Ints> 49-55.
    {"items", "Ints", "<Ints> <INTEGER>1</INTEGER>\n<INTEGER>22</INTEGER></Ints>",
     {{5, "-", K_START_TAG, 0, 6},
      {6, "-", K_SPACE, 6, 7},
      {7, "1", K_START_TAG, 7, 16},
      {16, "1", K_CONTENT, 16, 17},
      {17, "1", K_END_TAG, 17, 27},
      {27, "-", K_SPACE, 27, 28},
      {37, "2", K_CONTENT, 37, 39},
      {48, "2", K_END_TAG, 39, 49},
      {49, "-", K_END_TAG, 49, 56}}},
    // <Nums> 0-5, '1' 6, "  " 7-8, '2' 9, '\t' 10, '3' 11, </Nums> 12-18: the items lie under
    // the list node (child 1), the runs between them are the element's.
    {"list", "Nums", "<Nums>1  2\t3</Nums>",
     {{0, "-", K_START_TAG, 0, 6},
      {6, "1.1", K_CONTENT, 6, 7},
      {7, "-", K_SPACE, 7, 9},
      {8, "-", K_SPACE, 7, 9},
      {9, "1.2", K_CONTENT, 9, 10},
      {10, "-", K_SPACE, 10, 11},
      {11, "1.3", K_CONTENT, 11, 12},
      {12, "-", K_END_TAG, 12, 19},
      {18, "-", K_END_TAG, 12, 19}}},
    // <Nums> 0-5, " " 6, "42" 7-8, " " 9, </Nums> 10-16: the content up to the last run
    // (the leading run with it), then the run and the end tag.
    {"list with spaces around", "Nums", "<Nums> 42 </Nums>",
     {{6, "-", K_CONTENT, 6, 9},
      {7, "1.1", K_CONTENT, 7, 9},
      {9, "-", K_SPACE, 9, 10},
      {10, "-", K_END_TAG, 10, 17}}},
    // The declaration (0-20), "\n" 21, the comment (22-31) and "\n" 32 are the prolog record;
    // <Opt/> 33-38 is an empty-element tag: "<Opt/" its start tag, the closing '>' its last
    // piece.
    {"prolog", "Opt", "<?xml version=\"1.0\"?>\n<!-- c -->\n<Opt/>",
     {{0, "~", K_PROLOG, 0, 33},
      {25, "~", K_PROLOG, 0, 33},
      {32, "~", K_PROLOG, 0, 33},
      {33, "-", K_EMPTY_TAG, 33, 38},
      {37, "-", K_EMPTY_TAG, 33, 38},
      {38, "-", K_END_TAG, 38, 39}}},
    // The DOCTYPE (0-38) is the prolog; <Rec> 39-43, "&e;" 44-46 gives component a, <b>...</b>
    // 47-60, </Rec> 61-66. The record of a, marked as lying in entity text, is hidden from the
    // offset search: the reference's octets read as the content of <Rec>.
    {"entity", "Rec", DOCTYPE + "<Rec>&e;<b><true/></b></Rec>",
     {{0, "~", K_PROLOG, 0, 39},
      {39, "-", K_START_TAG, 39, 44},
      {44, "-", K_CONTENT, 44, 61},
      {46, "-", K_CONTENT, 44, 61},
      {47, "2", K_START_TAG, 47, 50},
      {61, "-", K_END_TAG, 61, 67}}},
    // <Ch> 0-3, <n/> 4-7 (the NULL alternative as an empty element: "<n/" its start tag, '>'
    // its last piece), </Ch> 8-12.
    {"empty alternative", "Ch", "<Ch><n/></Ch>",
     {{0, "-", K_START_TAG, 0, 4},
      {4, "3", K_EMPTY_TAG, 4, 7},
      {6, "3", K_EMPTY_TAG, 4, 7},
      {7, "3", K_END_TAG, 7, 8},
      {8, "-", K_END_TAG, 8, 13},
      {12, "-", K_END_TAG, 8, 13}}},
    // Two spaces 0-1 in front of the first markup (the prolog's first piece), the comment 2-11
    // and "\n" 12 (the prolog's content), <Opt/> 13-18.
    {"prolog with leading whitespace", "Opt", "  <!-- c -->\n<Opt/>",
     {{0, "~", K_SPACE, 0, 2},
      {1, "~", K_SPACE, 0, 2},
      {2, "~", K_PROLOG, 2, 13},
      {12, "~", K_PROLOG, 2, 13},
      {13, "-", K_EMPTY_TAG, 13, 18},
      {18, "-", K_END_TAG, 18, 19}}},
    // A comment alone (0-7) before <Opt/> 8-13.
    {"comment prolog", "Opt", "<!--x--><Opt/>",
     {{0, "~", K_PROLOG, 0, 8},
      {7, "~", K_PROLOG, 0, 8},
      {8, "-", K_EMPTY_TAG, 8, 13},
      {13, "-", K_END_TAG, 13, 14}}},
    // <Rec> 0-4, "\n  " 5-7, a comment 8-17, "\n  " 18-20, <a>7</a> 21-28, "\n" 29,
    // </Rec> 30-35: the content in front of the run before <a> (whitespace and comment) is
    // the first sub-part's.
    {"comment between components", "Rec", "<Rec>\n  <!-- x -->\n  <a>7</a>\n</Rec>",
     {{5, "-", K_CONTENT, 5, 18},
      {17, "-", K_CONTENT, 5, 18},
      {18, "-", K_SPACE, 18, 21},
      {21, "1", K_START_TAG, 21, 24},
      {24, "1", K_CONTENT, 24, 25},
      {29, "-", K_SPACE, 29, 30},
      {30, "-", K_END_TAG, 30, 36}}},
    // <Rec> 0-4, <a> 5-7, the character reference "&#49;" 8-12 and '2' 13 (the content of a),
    // </a> 14-17, </Rec> 18-23.
    {"character reference", "Rec", "<Rec><a>&#49;2</a></Rec>",
     {{8, "1", K_CONTENT, 8, 14},
      {12, "1", K_CONTENT, 8, 14},
      {13, "1", K_CONTENT, 8, 14},
      {14, "1", K_END_TAG, 14, 18}}},
    // The DOCTYPE 0-31 declares n as "7"; <Rec> 32-36, <a> 37-39, "&n;" 40-42 (the content of
    // a), </a> 43-46, </Rec> 47-52.
    {"entity reference as content", "Rec", "<!DOCTYPE Rec [<!ENTITY n \"7\">]><Rec><a>&n;</a></Rec>",
     {{0, "~", K_PROLOG, 0, 32},
      {31, "~", K_PROLOG, 0, 32},
      {32, "-", K_START_TAG, 32, 37},
      {37, "1", K_START_TAG, 37, 40},
      {40, "1", K_CONTENT, 40, 43},
      {42, "1", K_CONTENT, 40, 43},
      {43, "1", K_END_TAG, 43, 47},
      {47, "-", K_END_TAG, 47, 53}}},
    // The DOCTYPE 0-32 declares n as "2"; <Nums> 33-38, '1' 39, ' ' 40, "&n;" 41-43 (the
    // second item), ' ' 44, '3' 45, </Nums> 46-52. The item inside the reference is hidden
    // from the search: the reference's octets read as the element's content between the two
    // whitespace pieces.
    {"list item from an entity", "Nums", "<!DOCTYPE Nums [<!ENTITY n \"2\">]><Nums>1 &n; 3</Nums>",
     {{39, "1.1", K_CONTENT, 39, 40},
      {40, "-", K_SPACE, 40, 41},
      {41, "-", K_CONTENT, 41, 44},
      {43, "-", K_CONTENT, 41, 44},
      {44, "-", K_SPACE, 44, 45},
      {45, "1.3", K_CONTENT, 45, 46},
      {46, "-", K_END_TAG, 46, 53}}},
    // The DOCTYPE 0-34 declares s as "2 3"; <Nums> 35-40, '1' 41, ' ' 42, "&s;" 43-45 (items 2
    // and 3 and the run between them), ' ' 46, '4' 47, </Nums> 48-54.
    {"list run inside an entity", "Nums", "<!DOCTYPE Nums [<!ENTITY s \"2 3\">]><Nums>1 &s; 4</Nums>",
     {{41, "1.1", K_CONTENT, 41, 42},
      {42, "-", K_SPACE, 42, 43},
      {43, "-", K_CONTENT, 43, 46},
      {45, "-", K_CONTENT, 43, 46},
      {46, "-", K_SPACE, 46, 47},
      {47, "1.4", K_CONTENT, 47, 48},
      {48, "-", K_END_TAG, 48, 55}}},
    // <Nums> 0-5, '1' 6, "&#32;" 7-11 (a space written by a character reference, between the
    // items), '2' 12, </Nums> 13-19.
    {"list run written by a reference", "Nums", "<Nums>1&#32;2</Nums>",
     {{6, "1.1", K_CONTENT, 6, 7},
      {7, "-", K_SPACE, 7, 12},
      {11, "-", K_SPACE, 7, 12},
      {12, "1.2", K_CONTENT, 12, 13},
      {13, "-", K_END_TAG, 13, 20}}},
    // <Wrap> 0-5, "\n" 6, <x>1</x> 7-14 and <y>2</y> 15-22 (the UNTAGGED component inner,
    // number 1, 7-22), "\n" 23, <tail>3</tail> 24-37, </Wrap> 38-44: the whitespace after the
    // untagged value is a whitespace piece of the enclosing element.
    {"untagged component", "Wrap", "<Wrap>\n<x>1</x><y>2</y>\n<tail>3</tail></Wrap>",
     {{0, "-", K_START_TAG, 0, 6},
      {6, "-", K_CONTENT, 6, 23},
      {8, "1.1", K_START_TAG, 7, 10},
      {22, "1.2", K_END_TAG, 19, 23},
      {23, "-", K_SPACE, 23, 24},
      {24, "2", K_START_TAG, 24, 30},
      {38, "-", K_END_TAG, 38, 45}}},
    // <Marked id="7"> 0-14, "true" 15-18 (the UNTAGGED USE-UNION component v, number 2, whose
    // alternative b, number 2, is the element's character data), </Marked> 19-27.
    {"untagged union beside an attribute", "Marked", "<Marked id=\"7\">true</Marked>",
     {{0, "-", K_START_TAG, 0, 15},
      {15, "2.2", K_CONTENT, 15, 19},
      {18, "2.2", K_CONTENT, 15, 19},
      {19, "-", K_END_TAG, 19, 28}}},
    // <Rec> 0-4, "&#10;" 5-9, <a>1</a> 10-17, "&#32;" 18-22, </Rec> 23-28: whitespace written
    // by character references is content, not a whitespace piece.
    {"whitespace from references", "Rec", "<Rec>&#10;<a>1</a>&#32;</Rec>",
     {{5, "-", K_CONTENT, 5, 23},
      {9, "-", K_CONTENT, 5, 23},
      {10, "1", K_START_TAG, 10, 13},
      {18, "-", K_CONTENT, 5, 23},
      {23, "-", K_END_TAG, 23, 29}}},
    // A start tag of 70,005 octets ("<Rec", 70000 spaces, '>'): two start-tag pieces of 65,535
    // and 4,470 octets, then the content <a>1</a> 70005-70012 and </Rec> 70013-70018.
    {"long start tag", "Rec", "<Rec" + std::string(70000, ' ') + "><a>1</a></Rec>",
     {{0, "-", K_START_TAG, 0, 65535},
      {65534, "-", K_START_TAG, 0, 65535},
      {65535, "-", K_START_TAG, 65535, 70005},
      {70004, "-", K_START_TAG, 65535, 70005},
      {70005, "1", K_START_TAG, 70005, 70008},
      {70008, "1", K_CONTENT, 70008, 70009},
      {70009, "1", K_END_TAG, 70009, 70013},
      {70013, "-", K_END_TAG, 70013, 70019},
      {70018, "-", K_END_TAG, 70013, 70019}}},
    // An empty-element tag of 70,006 octets: start-tag pieces of 65,535 and 4,470 octets up to
    // the '/', then the closing '>' at 70005.
    {"long empty-element tag", "Opt", "<Opt" + std::string(70000, ' ') + "/>",
     {{0, "-", K_EMPTY_TAG, 0, 65535},
      {65535, "-", K_EMPTY_TAG, 65535, 70005},
      {70004, "-", K_EMPTY_TAG, 65535, 70005},
      {70005, "-", K_END_TAG, 70005, 70006}}},
    // <Rec> 0-4, <a>1</a> 5-12, an end tag of 70,006 octets 13-70018 ("</Rec", 70000 spaces,
    // '>'): end-tag pieces of 65,535 and 4,471 octets after the content.
    {"long end tag", "Rec", "<Rec><a>1</a></Rec" + std::string(70000, ' ') + ">",
     {{0, "-", K_START_TAG, 0, 5},
      {5, "1", K_START_TAG, 5, 8},
      {12, "1", K_END_TAG, 9, 13},
      {13, "-", K_END_TAG, 13, 65548},
      {65547, "-", K_END_TAG, 13, 65548},
      {65548, "-", K_END_TAG, 65548, 70019},
      {70018, "-", K_END_TAG, 65548, 70019}}},
    // <Nums> 0-5, '1' 6, 70000 spaces 7-70006 between the items (whitespace pieces of 65,535
    // and 4,465 octets), '2' 70007, </Nums> 70008-70014.
    {"long run between list items", "Nums", "<Nums>1" + std::string(70000, ' ') + "2</Nums>",
     {{6, "1.1", K_CONTENT, 6, 7},
      {7, "-", K_SPACE, 7, 65542},
      {65541, "-", K_SPACE, 7, 65542},
      {65542, "-", K_SPACE, 65542, 70007},
      {70006, "-", K_SPACE, 65542, 70007},
      {70007, "1.2", K_CONTENT, 70007, 70008},
      {70008, "-", K_END_TAG, 70008, 70015}}},
    // <Ints> 0-5, 70000 spaces 6-70005 (a first whitespace piece of 65535 octets, then one of
    // 4465), <INTEGER>1</INTEGER> 70006-70025, </Ints> 70026-70032.
    {"long whitespace", "Ints", "<Ints>" + std::string(70000, ' ') + "<INTEGER>1</INTEGER></Ints>",
     {{6, "-", K_SPACE, 6, 65541},
      {65540, "-", K_SPACE, 6, 65541},
      {65541, "-", K_SPACE, 65541, 70006},
      {70006, "1", K_START_TAG, 70006, 70015},
      {70026, "-", K_END_TAG, 70026, 70033}}},
};

TEST(ExerPositions, PiecesAtOffsets) {
    for (const document& doc : documents) {
        for (bool one_octet : {false, true}) {
            SCOPED_TRACE(std::string(doc.name) + (one_octet ? " [one-octet blocks]" : ""));
            decoded d;
            decode(d, doc.type, doc.text, one_octet);
            ASSERT_EQ(d.rc, 0) << vyrGetErrorMsg(d.world);
            ASSERT_NE(d.tree, nullptr);
            for (const probe& p : doc.probes) {
                SCOPED_TRACE("offset " + std::to_string(p.offset));
                VyrPositionRecord* found = nullptr;
                uint32_t byte = p.offset, bit = 0, end_byte = 0, end_bit = 0;
                ASSERT_EQ(vyrPositionFindAtOffset(d.world, d.tree, &found, &byte, &bit, &end_byte, &end_bit, nullptr),
                          0);
                ASSERT_NE(found, nullptr);
                std::string path = "?";
                if (found == d.tree->next && (d.tree->flags & POS_SECOND_BRANCH))
                    path = "~";
                else
                    path_of(d.tree, found, "", &path);
                EXPECT_EQ(path, p.path);
                byte = p.offset;
                bit = 0;
                EXPECT_EQ(vyrPositionPartKind(d.world, found, &byte, &bit, &end_byte, &end_bit), p.kind);
                EXPECT_EQ(byte, p.from);
                EXPECT_EQ(end_byte, p.to);
            }
        }
    }
}

// Each octet of every document lies in exactly one piece of the innermost record that holds
// it: walking the pieces from offset 0 reaches the end of the document without a gap.
TEST(ExerPositions, PiecesCoverTheDocument) {
    for (const document& doc : documents) {
        SCOPED_TRACE(doc.name);
        decoded d;
        decode(d, doc.type, doc.text, false);
        ASSERT_EQ(d.rc, 0) << vyrGetErrorMsg(d.world);
        uint32_t at = 0;
        while (at < doc.text.size()) {
            SCOPED_TRACE("offset " + std::to_string(at));
            VyrPositionRecord* found = nullptr;
            uint32_t byte = at, bit = 0, end_byte = 0, end_bit = 0;
            ASSERT_EQ(vyrPositionFindAtOffset(d.world, d.tree, &found, &byte, &bit, &end_byte, &end_bit, nullptr), 0);
            ASSERT_NE(found, nullptr);
            byte = at;
            bit = 0;
            ASSERT_NE(vyrPositionPartKind(d.world, found, &byte, &bit, &end_byte, &end_bit), 0u);
            ASSERT_EQ(byte, at);
            ASSERT_GT(end_byte, at);
            at = end_byte;
        }
        EXPECT_EQ(at, doc.text.size());
    }
}

} // namespace

namespace {

// Every record of a tree and its second branch, depth first.
void all_records(const VyrPositionRecord* r, std::vector<const VyrPositionRecord*>* out) {
    for (; r; r = (r->flags & POS_SECOND_BRANCH) ? nullptr : r->next) {
        out->push_back(r);
        all_records(r->firstChild, out);
        if ((r->flags & POS_SECOND_BRANCH) && r->next)
            all_records(r->next, out);
    }
}

// With the second option word's bit 0x80 the records hold their extents alone: no record or
// prolog carries a whitespace, tag or sub-part piece, and each record reads as one content
// piece from its start to its end. The declaration 0-20 and "\n" 21 are the prolog; <Rec>
// 22-26, "\n  " 27-29, <a>7</a> 30-37, "\n  " 38-40, <b><true/></b> 41-54, "\n" 55,
// </Rec> 56-61; then <Opt/> alone.
TEST(ExerPositions, ExtentsOnly) {
    struct extent_probe {
        uint32_t offset;
        const char* path;
        uint32_t kind, from, to;
    };
    struct extent_document {
        const char* type;
        std::string text;
        std::vector<extent_probe> probes;
    };
    const extent_document documents_[] = {
        {"Rec", "<?xml version=\"1.0\"?>\n<Rec>\n  <a>7</a>\n  <b><true/></b>\n</Rec>",
         {{0, "~", K_PROLOG, 0, 22},
          {21, "~", K_PROLOG, 0, 22},
          {22, "-", K_CONTENT, 22, 62},
          {27, "-", K_CONTENT, 22, 62},
          {30, "1", K_CONTENT, 30, 38},
          {40, "-", K_CONTENT, 22, 62},
          {41, "2", K_CONTENT, 41, 55},
          {61, "-", K_CONTENT, 22, 62}}},
        {"Opt", "<Opt/>", {{0, "-", K_CONTENT, 0, 6}, {5, "-", K_CONTENT, 0, 6}}},
        {"Nums", "<Nums>1  2</Nums>", {{0, "-", K_CONTENT, 0, 17}, {7, "-", K_CONTENT, 0, 17},
                                       {9, "1.2", K_CONTENT, 9, 10}}},
    };
    for (const extent_document& doc : documents_) {
        for (bool one_octet : {false, true}) {
            SCOPED_TRACE(doc.text.substr(0, 40) + (one_octet ? " [one-octet blocks]" : ""));
            decoded d;
            codec_rows_module& m = codec_module_for(C, OPTIONS);
            ASSERT_TRUE(m.alive);
            uint32_t saved = vyrGetExtendedFlags(&m.world);
            ASSERT_EQ(vyrSetExtendedFlags(&m.world, saved | EXER_POS_EXTENTS_ONLY), 0);
            decode(d, doc.type, doc.text, one_octet);
            vyrSetExtendedFlags(&m.world, saved);
            ASSERT_EQ(d.rc, 0) << vyrGetErrorMsg(d.world);
            std::vector<const VyrPositionRecord*> records;
            all_records(d.tree, &records);
            for (const VyrPositionRecord* r : records) {
                EXPECT_EQ(r->parts, nullptr);
                EXPECT_EQ(r->flags & 0x2D2u, 0u) << std::hex << r->flags;
            }
            if (doc.text[1] == '?') {
                ASSERT_NE(d.tree->next, nullptr);
                EXPECT_EQ(d.tree->next->flags, EXER_POS_PROLOG);
                EXPECT_EQ(d.tree->next->family, POS_FAMILY_EXER);
            }
            for (const extent_probe& p : doc.probes) {
                SCOPED_TRACE("offset " + std::to_string(p.offset));
                VyrPositionRecord* found = nullptr;
                uint32_t byte = p.offset, bit = 0, end_byte = 0, end_bit = 0;
                ASSERT_EQ(vyrPositionFindAtOffset(d.world, d.tree, &found, &byte, &bit, &end_byte, &end_bit, nullptr),
                          0);
                ASSERT_NE(found, nullptr);
                std::string path = "?";
                if (found == d.tree->next && (d.tree->flags & POS_SECOND_BRANCH))
                    path = "~";
                else
                    path_of(d.tree, found, "", &path);
                EXPECT_EQ(path, p.path);
                byte = p.offset;
                bit = 0;
                EXPECT_EQ(vyrPositionPartKind(d.world, found, &byte, &bit, &end_byte, &end_bit), p.kind);
                EXPECT_EQ(byte, p.from);
                EXPECT_EQ(end_byte, p.to);
            }
        }
    }
}

} // namespace
