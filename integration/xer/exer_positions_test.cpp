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
    // <Opt/> 33-38 is one empty-element tag.
    {"prolog", "Opt", "<?xml version=\"1.0\"?>\n<!-- c -->\n<Opt/>",
     {{0, "~", K_PROLOG, 0, 33},
      {25, "~", K_PROLOG, 0, 33},
      {32, "~", K_PROLOG, 0, 33},
      {33, "-", K_EMPTY_TAG, 33, 39},
      {38, "-", K_EMPTY_TAG, 33, 39}}},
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
