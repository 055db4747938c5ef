// Tests of the position index over position trees built by hand the way the codecs record
// them: walking, path texts, the search by path and by offset, the start of a missing
// component, extents, inserted octets and the classification of pieces by rule family.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/core/memory_manager.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/tests/test_world.h"
#include "runtime/values/position_index.h"
#include "runtime/values/tests/position_tree.h"

namespace {

constexpr uint32_t BER = POS_FAMILY_BER, PER = POS_FAMILY_PER, XER = POS_FAMILY_XER, OER = POS_FAMILY_OER,
                   JSON = POS_FAMILY_JSON, BITS = POS_FAMILY_BITS;

// The path text of a record, as a string ("<error n>" when the call fails).
std::string path_text(VyrGlobal* world, VyrPositionRecord* r) {
    char* text = nullptr;
    int32_t code = vyrPositionPathText(world, r, &text);
    if (code != 0)
        return "<error " + std::to_string(code) + ">";
    std::string s = text;
    vyrFreeMemory(world, text);
    return s;
}

// The records met walking from `from` in `mode` until the walk ends.
std::vector<VyrPositionRecord*> walk(VyrGlobal* world, VyrPositionRecord* from, int32_t mode) {
    std::vector<VyrPositionRecord*> seen;
    VyrPositionRecord* r = from;
    while (seen.size() < 32) {
        VyrPositionRecord* next = nullptr;
        EXPECT_EQ(vyrPositionNext(world, r, &next, mode), 0);
        if (!next)
            break;
        seen.push_back(next);
        r = next;
    }
    return seen;
}

// SEQUENCE { a INTEGER, b SEQUENCE { c BOOLEAN }, d NULL } as a BER decode records it:
// 30 0A 02 01 05 30 03 01 01 FF 05 00.
struct BerTree : ::testing::Test {
    TestWorld world;
    PositionTree t;
    VyrPositionRecord* root = t.make(BER, 1, 0, 12, 2, {1, 1});
    VyrPositionRecord* a = t.add_child(root, t.make(BER, 1, 2, 3, 0, {1, 1}));
    VyrPositionRecord* b = t.add_child(root, t.make(BER, 2, 5, 5, 2, {1, 1}));
    VyrPositionRecord* c = t.add_child(b, t.make(BER, 1, 7, 3, 0, {1, 1}));
    VyrPositionRecord* d = t.add_child(root, t.make(BER, 3, 10, 2, 0, {1, 1}));
};

TEST_F(BerTree, WalkForwardBackwardAndUp) {
    EXPECT_EQ(walk(world.get(), root, POS_WALK_NEXT), (std::vector<VyrPositionRecord*>{a, b, c, d}));
    EXPECT_EQ(walk(world.get(), d, POS_WALK_PREVIOUS), (std::vector<VyrPositionRecord*>{c, b, a, root}));
    EXPECT_EQ(walk(world.get(), c, POS_WALK_PARENT), (std::vector<VyrPositionRecord*>{b, root}));
    VyrPositionRecord* out = a;
    EXPECT_EQ(vyrPositionNext(world.get(), root, &out, POS_WALK_PARENT), 0);
    EXPECT_EQ(out, nullptr);
}

TEST_F(BerTree, WalkPassesContinuationsAndSkipsPrefixedRecords) {
    // A continuation between b and d is passed over; d carries bit 29 and is skipped in mode 4.
    VyrPositionRecord* cont = t.make(BER, 0, 0, 0, POS_CONTINUATION);
    b->next = cont;
    cont->back = b;
    cont->next = d;
    d->back = cont;
    EXPECT_EQ(walk(world.get(), a, POS_WALK_NEXT), (std::vector<VyrPositionRecord*>{b, c, d}));
    d->flags |= POS_PREFIX_B;
    VyrPositionRecord* out = nullptr;
    EXPECT_EQ(vyrPositionNext(world.get(), c, &out, POS_WALK_NEXT_SKIPPING), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(vyrPositionNext(world.get(), cont, &out, POS_WALK_NEXT), 0);
    EXPECT_EQ(out, b);
    EXPECT_EQ(vyrPositionNext(world.get(), cont, &out, POS_WALK_PREVIOUS), 0);
    EXPECT_EQ(out, a);
}

TEST_F(BerTree, RefusedWalkArguments) {
    VyrPositionRecord* out = a;
    EXPECT_EQ(vyrPositionNext(world.get(), root, &out, 5), 6);
    EXPECT_EQ(out, nullptr);
    out = a;
    EXPECT_EQ(vyrPositionNext(nullptr, root, &out, 2), 6);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(vyrPositionNext(world.get(), nullptr, &out, 2), 6);
    EXPECT_EQ(vyrPositionNext(world.get(), root, nullptr, 2), 6);
}

TEST_F(BerTree, PathTextsWithPrefixesAndSecondBranch) {
    b->number = 4;
    b->flags |= POS_PREFIX_A;
    c->number = 2;
    EXPECT_EQ(path_text(world.get(), c), "1.^4.2");
    b->flags |= POS_PREFIX_B;
    EXPECT_EQ(path_text(world.get(), c), "1.-4.2");
    b->flags &= ~POS_PREFIX_A;
    EXPECT_EQ(path_text(world.get(), c), "1.+4.2");
    EXPECT_EQ(path_text(world.get(), root), "1");

    VyrPositionRecord* head = t.add_branch(root, t.make(BER, 3, 12, 2, POS_PREFIX_A));
    VyrPositionRecord* second = t.add_branch(root, t.make(BER, 5, 14, 2, POS_PREFIX_A));
    EXPECT_EQ(path_text(world.get(), head), "1.~3");
    EXPECT_EQ(path_text(world.get(), second), "1.~5");
    VyrPositionRecord* out = nullptr;
    EXPECT_EQ(vyrPositionNext(world.get(), head, &out, POS_WALK_PARENT), 0);
    EXPECT_EQ(out, nullptr);

    uint32_t byte = 0, bit = 0;
    EXPECT_EQ(vyrPositionFindByPath(world.get(), "1.~3", root, &out, &byte, &bit), 0);
    EXPECT_EQ(out, head);
    EXPECT_EQ(byte, 12u);
    EXPECT_EQ(vyrPositionFindByPath(world.get(), "1.~5", root, &out, nullptr, nullptr), 0);
    EXPECT_EQ(out, second);
}

TEST_F(BerTree, LongPathTextGrowsByBlocks) {
    // 40 levels of six-digit numbers: a text of more than two 128-octet blocks.
    VyrPositionRecord* r = root;
    std::string expected = "1";
    for (int i = 0; i < 40; ++i) {
        r = t.add_child(r, t.make(BER, 100000 + i, 0, 0));
        expected += "." + std::to_string(100000 + i);
    }
    EXPECT_EQ(path_text(world.get(), r), expected);
}

TEST_F(BerTree, PathTextsWithoutMemory) {
    VyrBlockAllocateFn allocate = nullptr;
    VyrBlockFreeFn free = nullptr;
    VyrBlockReallocateFn reallocate = nullptr;
    vyrGetMemoryFunctions(world.get(), &allocate, &free, &reallocate);
    vyrSetMemoryFunctions(world.get(), [](VyrGlobal*, size_t) -> void* { return nullptr; }, free, reallocate);
    char* text = reinterpret_cast<char*>(1);
    int32_t path_code = vyrPositionPathText(world.get(), c, &text);
    VyrPositionRecord* out = a;
    uint32_t byte = 8, bit = 0;
    char* path = reinterpret_cast<char*>(1);
    int32_t find_code = vyrPositionFindAtOffset(world.get(), root, &out, &byte, &bit, nullptr, nullptr, &path);
    vyrSetMemoryFunctions(world.get(), allocate, free, reallocate);
    EXPECT_EQ(path_code, 8);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(find_code, 8);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(path, nullptr);
    EXPECT_EQ(vyrPositionPathText(world.get(), nullptr, &text), 6);
    EXPECT_EQ(vyrPositionPathText(world.get(), c, nullptr), 6);
}

TEST_F(BerTree, FindByPathWholeAndRefused) {
    root->flags |= POS_SECOND_BRANCH;
    VyrPositionRecord* out = nullptr;
    uint32_t byte = 99, bit = 99;
    EXPECT_EQ(vyrPositionFindByPath(world.get(), "1.2.1", root, &out, &byte, &bit), 0);
    EXPECT_EQ(out, c);
    EXPECT_EQ(byte, 7u);
    EXPECT_EQ(bit, 0u);
    EXPECT_EQ(vyrPositionFindByPath(world.get(), "2.1", root, &out, &byte, &bit), 4);
    EXPECT_EQ(vyrPositionFindByPath(world.get(), "", root, &out, nullptr, nullptr), 6);
    EXPECT_EQ(vyrPositionFindByPath(world.get(), nullptr, root, &out, nullptr, nullptr), 6);
    EXPECT_EQ(vyrPositionFindByPath(world.get(), "1.1", root, &out, &byte, nullptr), 6);
    EXPECT_EQ(vyrPositionFindByPath(world.get(), "1.1", root, nullptr, nullptr, nullptr), 6);
    // A hidden record is not found; a prefixed element that fails leaves no record.
    a->flags |= POS_HIDDEN;
    EXPECT_EQ(vyrPositionFindByPath(world.get(), "1.^1", root, &out, nullptr, nullptr), 1);
    EXPECT_EQ(out, nullptr);
    root->flags &= ~POS_SECOND_BRANCH;
    EXPECT_EQ(vyrPositionFindByPath(world.get(), "1.2", root, &out, nullptr, nullptr), 6);
}

TEST_F(BerTree, FindAtOffsetGivesInnermostRecordAndPath) {
    struct Case {
        uint32_t byte;
        VyrPositionRecord* record;
        uint32_t start, end;
        const char* path;
    };
    const Case cases[] = {
        {0, root, 0, 12, "1"}, {1, root, 0, 12, "1"}, {2, a, 2, 5, "1.1"}, {4, a, 2, 5, "1.1"},
        {5, b, 5, 10, "1.2"},  {6, b, 5, 10, "1.2"},  {8, c, 7, 10, "1.2.1"}, {11, d, 10, 12, "1.3"},
    };
    for (const Case& k : cases) {
        VyrPositionRecord* out = nullptr;
        uint32_t byte = k.byte, bit = 3, end_byte = 0, end_bit = 9;
        char* path = nullptr;
        ASSERT_EQ(vyrPositionFindAtOffset(world.get(), root, &out, &byte, &bit, &end_byte, &end_bit, &path), 0);
        EXPECT_EQ(out, k.record) << k.byte;
        EXPECT_EQ(byte, k.start) << k.byte;
        EXPECT_EQ(bit, 0u);
        EXPECT_EQ(end_byte, k.end) << k.byte;
        EXPECT_EQ(end_bit, 0u);
        ASSERT_NE(path, nullptr);
        EXPECT_STREQ(path, k.path);
        vyrFreeMemory(world.get(), path);
    }
    VyrPositionRecord* out = a;
    uint32_t byte = 12, bit = 0;
    char* path = reinterpret_cast<char*>(1);
    EXPECT_EQ(vyrPositionFindAtOffset(world.get(), root, &out, &byte, &bit, nullptr, nullptr, &path), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(path, nullptr);
    EXPECT_EQ(byte, 12u);
    EXPECT_EQ(vyrPositionFindAtOffset(world.get(), root, &out, nullptr, &bit, nullptr, nullptr, nullptr), 6);
}

TEST_F(BerTree, FindAtOffsetHonoursHiddenInsertedAndContainers) {
    uint32_t byte = 8, bit = 0;
    VyrPositionRecord* out = nullptr;
    c->flags |= POS_HIDDEN;
    vyrPositionFindAtOffset(world.get(), root, &out, &byte, &bit, nullptr, nullptr, nullptr);
    EXPECT_EQ(out, b);
    c->flags &= ~POS_HIDDEN;
    // Octets inserted into b at 7-8 belong to b, not to c.
    t.add_inserted(b, 7, 0, 2);
    byte = 8;
    vyrPositionFindAtOffset(world.get(), root, &out, &byte, &bit, nullptr, nullptr, nullptr);
    EXPECT_EQ(out, b);
    byte = 9;
    vyrPositionFindAtOffset(world.get(), root, &out, &byte, &bit, nullptr, nullptr, nullptr);
    EXPECT_EQ(out, c);
    // A container's own span is not tested: its children carry the positions.
    b->flags |= POS_CONTAINER;
    b->number = 7;
    b->flags |= POS_PREFIX_A;
    byte = 5;
    char* path = nullptr;
    vyrPositionFindAtOffset(world.get(), root, &out, &byte, &bit, nullptr, nullptr, &path);
    EXPECT_EQ(out, root);
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path, "1");
    vyrFreeMemory(world.get(), path);
    byte = 9;
    vyrPositionFindAtOffset(world.get(), root, &out, &byte, &bit, nullptr, nullptr, &path);
    EXPECT_EQ(out, c);
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path, "1.7.1");
    vyrFreeMemory(world.get(), path);
}

TEST_F(BerTree, FindAtOffsetInSecondBranch) {
    VyrPositionRecord* head = t.add_branch(root, t.make(BER, 3, 12, 2));
    VyrPositionRecord* tail = t.add_branch(root, t.make(BER, 4, 14, 3));
    VyrPositionRecord* out = nullptr;
    uint32_t byte = 15, bit = 0, end_byte = 0;
    char* path = nullptr;
    vyrPositionFindAtOffset(world.get(), root, &out, &byte, &bit, &end_byte, nullptr, &path);
    EXPECT_EQ(out, tail);
    EXPECT_EQ(byte, 14u);
    EXPECT_EQ(end_byte, 17u);
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path, "1.~4");
    vyrFreeMemory(world.get(), path);
    byte = 12;
    vyrPositionFindAtOffset(world.get(), root, &out, &byte, &bit, nullptr, nullptr, nullptr);
    EXPECT_EQ(out, head);
}

// A world and a tree of hand-built records.
struct HandTree : ::testing::Test {
    TestWorld world;
    PositionTree t;
};

TEST_F(HandTree, ExerAttributesInEncodingOrder) {
    // An element whose attributes (records with a position of their own) are kept in the tree
    // in another order than they were encoded: the walk follows their starts, then goes on to
    // the first record without a position of its own.
    constexpr uint32_t EXER = POS_FAMILY_EXER;
    VyrPositionRecord* element = t.make(EXER, 1, 0, 30, 0);
    VyrPositionRecord* a1 = t.add_child(element, t.make(EXER, 1, 10, 3, POS_OWN_POSITION));
    VyrPositionRecord* a2 = t.add_child(element, t.make(EXER, 2, 4, 3, POS_OWN_POSITION));
    VyrPositionRecord* a3 = t.add_child(element, t.make(EXER, 3, 7, 3, POS_OWN_POSITION));
    VyrPositionRecord* content = t.add_child(element, t.make(EXER, 4, 14, 5, 0));
    VyrPositionRecord* out = nullptr;
    EXPECT_EQ(vyrPositionNext(world.get(), element, &out, POS_WALK_NEXT), 0);
    EXPECT_EQ(out, a2);
    EXPECT_EQ(walk(world.get(), a2, POS_WALK_NEXT), (std::vector<VyrPositionRecord*>{a3, a1, content}));
    EXPECT_EQ(walk(world.get(), a1, POS_WALK_PREVIOUS), (std::vector<VyrPositionRecord*>{a3, a2, element}));
    // A container passes the walk to its first child.
    VyrPositionRecord* box = t.make(EXER, 1, 0, 0, POS_CONTAINER);
    VyrPositionRecord* inner = t.add_child(box, t.make(EXER, 1, 3, 2, 0));
    EXPECT_EQ(vyrPositionNext(world.get(), box, &out, POS_WALK_NEXT), 0);
    EXPECT_EQ(out, inner);
}

// The classification of one offset: kind word, piece start and end.
struct Piece {
    uint32_t byte, bit;
    uint32_t kind;
    uint32_t start_byte, start_bit, end_byte, end_bit;
};
void expect_pieces(VyrGlobal* world, VyrPositionRecord* r, const std::vector<Piece>& pieces) {
    for (const Piece& p : pieces) {
        uint32_t byte = p.byte, bit = p.bit, end_byte = 0, end_bit = 0;
        uint32_t kind = vyrPositionPartKind(world, r, &byte, &bit, &end_byte, &end_bit);
        EXPECT_EQ(kind, p.kind) << p.byte << "." << p.bit;
        if (kind == 0)
            continue;
        EXPECT_EQ(byte, p.start_byte) << p.byte << "." << p.bit;
        EXPECT_EQ(bit, p.start_bit) << p.byte << "." << p.bit;
        EXPECT_EQ(end_byte, p.end_byte) << p.byte << "." << p.bit;
        EXPECT_EQ(end_bit, p.end_bit) << p.byte << "." << p.bit;
    }
}

TEST_F(BerTree, BerPrimitiveAndConstructedPieces) {
    expect_pieces(world.get(), a, {{2, 0, 17, 2, 0, 3, 0}, {3, 0, 18, 3, 0, 4, 0}, {4, 5, 19, 4, 0, 5, 0},
                                   {5, 0, 0, 0, 0, 0, 0}});
    // Constructed without sub-parts: tag, length, one contents piece.
    expect_pieces(world.get(), root, {{0, 0, 17, 0, 0, 1, 0}, {1, 0, 18, 1, 0, 2, 0}, {2, 0, 19, 2, 0, 12, 0},
                                      {11, 7, 19, 2, 0, 12, 0}, {12, 0, 0, 0, 0, 0, 0}});
    // Irregular marks: 0x10 the tag, 0x1000 the contents.
    a->flags |= 0x10 | 0x1000;
    expect_pieces(world.get(), a, {{2, 0, 17 | 0x10000, 2, 0, 3, 0}, {3, 0, 18, 3, 0, 4, 0},
                                   {4, 0, 19 | 0x10000, 4, 0, 5, 0}});
}

TEST_F(HandTree, BerBitStringWithPrefixOctet) {
    // BIT STRING '10100'B: 03 02 03 A0 - prefix octet 03, five bits used in the last octet.
    VyrPositionRecord* r = t.make(BER, 1, 0, 4, 4 | 8, {1, 1, 3, 1});
    expect_pieces(world.get(), r, {{0, 0, 17, 0, 0, 1, 0}, {1, 0, 18, 1, 0, 2, 0}, {2, 0, 21, 2, 0, 3, 0},
                                   {3, 0, 19, 3, 0, 3, 5}, {3, 4, 19, 3, 0, 3, 5}, {3, 5, 22, 3, 5, 4, 0},
                                   {3, 7, 22, 3, 5, 4, 0}, {4, 0, 0, 0, 0, 0, 0}});
}

TEST_F(HandTree, BerIndefiniteConstructedWithSegments) {
    // A CER constructed OCTET STRING: 24 80 | 04 02 01 02 | 04 01 03 | 00 00.
    VyrPositionRecord* r = t.make(BER, 1, 0, 11, 2 | 1, {1, 1, 0, 0, 2});
    t.add_part(r, 2, 4, {1, 1});
    t.add_part(r, 1, 4, {1, 1});
    expect_pieces(world.get(), r, {{0, 0, 17, 0, 0, 1, 0}, {1, 0, 18, 1, 0, 2, 0}, {2, 0, 17, 2, 0, 3, 0},
                                   {3, 0, 18, 3, 0, 4, 0}, {5, 0, 19, 4, 0, 6, 0}, {6, 0, 17, 6, 0, 7, 0},
                                   {7, 0, 18, 7, 0, 8, 0}, {8, 0, 19, 8, 0, 9, 0}, {9, 0, 20, 9, 0, 11, 0},
                                   {10, 0, 20, 9, 0, 11, 0}});
}

TEST_F(HandTree, BerNestedConstructedSegments) {
    // 24 80 | 24 80 04 01 0A 00 00 | 04 01 0B | 00 00: a constructed segment inside one.
    VyrPositionRecord* r = t.make(BER, 1, 0, 14, 2 | 1, {1, 1, 0, 0, 2});
    t.add_part(r, 3, 2 | 1, {1, 1, 0, 0, 2});
    t.add_part(r, 1, 4, {1, 1});
    t.add_part(r, 1, 4, {1, 1});
    t.add_part(r, 0, POS_PART_LIST_END, {});
    expect_pieces(world.get(), r, {{2, 0, 17, 2, 0, 3, 0}, {3, 0, 18, 3, 0, 4, 0}, {4, 0, 17, 4, 0, 5, 0},
                                   {6, 0, 19, 6, 0, 7, 0}, {7, 0, 20, 7, 0, 9, 0}, {9, 0, 17, 9, 0, 10, 0},
                                   {11, 0, 19, 11, 0, 12, 0}, {12, 0, 20, 12, 0, 14, 0}});
}

TEST_F(HandTree, ContainerGivesLaterChild) {
    VyrPositionRecord* r = t.make(BER, 1, 0, 0, POS_CONTAINER);
    t.add_child(r, t.make(BER, 1, 2, 3));
    t.add_child(r, t.make(BER, 2, 8, 4, 0x1000));
    expect_pieces(world.get(), r, {{2, 0, 32, 2, 0, 5, 0}, {5, 0, 32 | 0x10000, 8, 0, 12, 0},
                                   {8, 0, 32 | 0x10000, 8, 0, 12, 0}, {9, 0, 0, 0, 0, 0, 0}});
}

TEST_F(HandTree, PerPreambleCountLengthAndValue) {
    // A SEQUENCE: 2 preamble bits then its value, 1 octet and 3 bits from bit 1 of octet 4.
    VyrPositionRecord* seq = t.make(PER, 1, 4, 1, 1 | 0x80, {3, 0, 0, 2}, 1);
    expect_pieces(world.get(), seq, {{4, 0, 0, 0, 0, 0, 0}, {4, 1, 1, 4, 1, 4, 3}, {4, 2, 1, 4, 1, 4, 3},
                                     {4, 3, 13, 4, 3, 5, 4}, {5, 3, 13, 4, 3, 5, 4}, {5, 4, 0, 0, 0, 0, 0}});
    // An extension count (0x100 with 0x200) puts the record in the extension state.
    VyrPositionRecord* ext = t.make(PER, 1, 0, 2, 0x100 | 0x200 | 0x80 | 8 | 0x2000, {0, 8, 0, 0, 7});
    // Its value piece: 0x200 selects kind 12 ahead of 0x80.
    expect_pieces(world.get(), ext, {{0, 0, 7, 0, 0, 0, 7}, {0, 7, 3 | 0x10000, 0, 7, 1, 7},
                                     {1, 7, 12, 1, 7, 2, 0}});
    // A root count (0x100 without 0x200) with 0x80 is in the extension state too; without the
    // count the record is not.
    ext->flags &= ~0x200u;
    expect_pieces(world.get(), ext, {{0, 0, 2, 0, 0, 0, 7}, {0, 7, 3 | 0x10000, 0, 7, 1, 7},
                                     {1, 7, 4, 1, 7, 2, 0}});
    ext->flags &= ~0x100u;
    expect_pieces(world.get(), ext, {{0, 0, 10 | 0x10000, 0, 0, 1, 0}, {1, 0, 13, 1, 0, 2, 0}});
    // Sub-part entries: a length piece and a value piece per fragment.
    VyrPositionRecord* frag = t.make(PER, 1, 0, 0, 0);
    t.add_part(frag, 2, 8 | 0x80, {0, 8});
    t.add_part(frag, 1, 8 | 0x80, {4, 8});
    expect_pieces(world.get(), frag, {{0, 0, 10, 0, 0, 1, 0}, {1, 0, 13, 1, 0, 3, 0}, {3, 0, 10, 3, 0, 4, 0},
                                      {4, 0, 13, 4, 0, 5, 4}, {5, 4, 0, 0, 0, 0, 0}});
}

TEST_F(HandTree, XerOerJsonAndBitFieldPieces) {
    // <n>12</n>: start tag 3 octets, content 2, end tag 4.
    VyrPositionRecord* xer = t.make(XER, 1, 0, 9, 2 | 0x80, {3, 0, 0, 0, 4, 0});
    expect_pieces(world.get(), xer, {{0, 0, 23, 0, 0, 3, 0}, {3, 0, 27, 3, 0, 5, 0}, {5, 0, 28, 5, 0, 9, 0}});
    // OER: a length octet, then the contents.
    VyrPositionRecord* oer = t.make(OER, 1, 0, 4, 32 | 2, {0, 1});
    expect_pieces(world.get(), oer, {{0, 0, 18, 0, 0, 1, 0}, {1, 0, 19, 1, 0, 4, 0}, {4, 0, 0, 0, 0, 0, 0}});
    // OER bit map of one octet with 5 unused bits after its length octets.
    VyrPositionRecord* map = t.make(OER, 1, 0, 0, 0);
    t.add_part(map, 1, 0x80, {0, 0, 5});
    expect_pieces(world.get(), map, {{0, 0, 13, 0, 0, 0, 3}, {0, 3, 22, 0, 3, 1, 0}});
    // JSON "key": value - the second piece with flag 4 (kind 40, mark 0x200).
    VyrPositionRecord* json = t.make(JSON, 1, 0, 10, 2 | 4 | 32 | 0x200, {1, 0, 5, 0});
    expect_pieces(world.get(), json, {{0, 0, 38, 0, 0, 1, 0}, {1, 0, 40 | 0x10000, 1, 0, 6, 0},
                                      {6, 0, 37, 6, 0, 10, 0}});
    VyrPositionRecord* bits = t.make(BITS, 1, 2, 0, 0, {3}, 6);
    expect_pieces(world.get(), bits, {{2, 6, 14, 2, 6, 3, 1}, {3, 1, 0, 0, 0, 0, 0}});
}

TEST_F(HandTree, RulesFollowTheFamilyUnderOption) {
    struct Case {
        uint32_t family;
        int32_t rules;
    };
    const Case cases[] = {{BER, VYR_BER}, {PER, VYR_PER_ALIGNED}, {XER, VYR_XER}, {POS_FAMILY_EXER, VYR_EXER},
                          {OER, VYR_OER}, {JSON, VYR_JSON},       {BITS, -1}};
    for (const Case& c : cases) {
        VyrPositionRecord* r = t.make(c.family, 1, 0, 1);
        uint32_t byte = 0, bit = 0;
        world->encodingRules = VYR_DER;
        world->extendedFlags = 0;
        vyrPositionPartKind(world.get(), r, &byte, &bit, nullptr, nullptr);
        EXPECT_EQ(world->encodingRules, VYR_DER);
        world->extendedFlags = 0x800;
        vyrPositionPartKind(world.get(), r, &byte, &bit, nullptr, nullptr);
        EXPECT_EQ(world->encodingRules, c.rules) << c.family;
    }
    uint32_t byte = 0, bit = 0;
    EXPECT_EQ(vyrPositionPartKind(nullptr, t.make(BER, 1, 0, 1), &byte, &bit, nullptr, nullptr), 0u);
    EXPECT_EQ(vyrPositionPartKind(world.get(), t.make(BER, 1, 0, 1), nullptr, &bit, nullptr, nullptr), 0u);
}

TEST_F(HandTree, ByFamilyAndForContainers) {
    uint32_t sb = 0, sbit = 0, eb = 0, ebit = 0;
    VyrPositionRecord* per = t.make(PER, 1, 3, 2, 0, {7}, 5);
    EXPECT_EQ(vyrPositionExtent(world.get(), per, &sb, &sbit, &eb, &ebit), 0);
    EXPECT_EQ(sb, 3u);
    EXPECT_EQ(sbit, 5u);
    EXPECT_EQ(eb, 6u);   // 3 + 2 octets, 5 + 7 bits = one more octet and 4 bits
    EXPECT_EQ(ebit, 4u);
    VyrPositionRecord* ber = t.make(BER, 1, 3, 2, 0, {7}, 5);
    vyrPositionExtent(world.get(), ber, nullptr, nullptr, &eb, &ebit);
    EXPECT_EQ(eb, 5u);
    EXPECT_EQ(ebit, 5u);
    VyrPositionRecord* box = t.make(BER, 1, 0, 0, POS_CONTAINER, {}, 2);
    t.add_child(box, t.make(BER, 1, 4, 3));
    t.add_child(box, t.make(BER, 2, 9, 6));
    vyrPositionExtent(world.get(), box, nullptr, nullptr, &eb, &ebit);
    EXPECT_EQ(eb, 15u);
    EXPECT_EQ(ebit, 2u);
    EXPECT_EQ(vyrPositionExtent(world.get(), nullptr, &sb, nullptr, nullptr, nullptr), 6);
}

TEST_F(HandTree, InnermostEntryUpTheTree) {
    VyrPositionRecord* root = t.make(PER, 1, 0, 20, 0);
    VyrPositionRecord* child = t.add_child(root, t.make(PER, 1, 4, 8, 0));
    t.add_inserted(root, 2, 0, 1);
    t.add_inserted(root, 10, 4, 2);
    t.add_inserted(child, 6, 0, 1);
    struct Case {
        uint32_t byte, bit, limit_byte, limit_bit;
        uint32_t count, start_byte, start_bit;
    };
    const Case cases[] = {
        {0, 0, 20, 0, 1, 6, 0},     // the child's own entry first
        {7, 0, 20, 0, 2, 10, 4},    // past the child's entry: the root's first that ends later
        {12, 3, 20, 0, 2, 10, 4},   // inside the entry at 10.4 (it ends at 12.4)
        {12, 4, 20, 0, 0, 0, 0},    // at its end: nothing
        {0, 0, 2, 0, 0, 0, 0},      // the entry at 2.0 does not start before the limit 2.0
        {0, 0, 2, 1, 1, 2, 0},      // ... but before 2.1; the child's entry lies beyond the limit
    };
    for (const Case& c : cases) {
        uint32_t byte = c.byte, bit = c.bit;
        uint32_t count = vyrPositionInnermostAt(world.get(), child, &byte, &bit, c.limit_byte, c.limit_bit);
        EXPECT_EQ(count, c.count) << c.byte << "." << c.bit;
        if (count) {
            EXPECT_EQ(byte, c.start_byte);
            EXPECT_EQ(bit, c.start_bit);
        }
    }
    uint32_t byte = 0, bit = 0;
    EXPECT_EQ(vyrPositionInnermostAt(world.get(), nullptr, &byte, &bit, 20, 0), 0u);
}

// A table with SEQUENCE types for the missing-component searches: type 0 BOOLEAN, type 1 a
// SEQUENCE of 8 components, type 2 a SEQUENCE of 3 whose third is an extension addition.
struct MissingComponent : ::testing::Test {
    TableBuilder builder;
    const control_table* table = nullptr;
    std::unique_ptr<TestWorld> world;
    PositionTree t;

    void SetUp() override {
        builder.add_type(TableBuilder::entry(K_BOOLEAN, 1));
        std::vector<ct_field_entry> eight;
        for (uint32_t i = 0; i < 8; ++i)
            eight.push_back(TableBuilder::field(i, 0));
        ct_type_entry seq8 = TableBuilder::entry(K_SEQUENCE, 8);
        seq8.count = 8;
        seq8.first_index = builder.add_fields(eight);
        builder.add_type(seq8);
        ct_type_entry seq3 = TableBuilder::entry(K_SEQUENCE, 3);
        seq3.count = 3;
        seq3.first_index = builder.add_fields({TableBuilder::field(0, 0), TableBuilder::field(1, 0),
                                               TableBuilder::field(2, 0, -1, FF_EXTENSION)});
        builder.add_type(seq3);
        table = builder.build();
        world = std::make_unique<TestWorld>(table);
    }
};

TEST_F(MissingComponent, BerPlacementBeforeOrAfterChildren) {
    VyrPositionRecord* root = t.make(BER, 1, 0, 12, 2 | POS_SECOND_BRANCH, {1, 1});
    root->type = &table->type_table[1];
    t.add_child(root, t.make(BER, 2, 2, 3, 0, {1, 1}));
    t.add_child(root, t.make(BER, 5, 5, 3, 0, {1, 1}));
    struct Case {
        const char* path;
        int32_t code;
        bool record;
        uint32_t start;
    };
    const Case cases[] = {
        {"1.7", 1, true, 8},     // after child 5: its end
        {"1.3", 1, true, 5},     // before child 5: its start
        {"1.1", 1, true, 2},     // before child 2
        {"1.9", 1, false, 0},    // beyond the type's 8 components
        {"1.0", 1, false, 0},
        {"1.5", 0, true, 5},
    };
    for (const Case& c : cases) {
        VyrPositionRecord* out = nullptr;
        uint32_t byte = 77, bit = 77;
        EXPECT_EQ(vyrPositionFindByPath(world->get(), c.path, root, &out, &byte, &bit), c.code) << c.path;
        EXPECT_EQ(out != nullptr, c.record) << c.path;
        if (c.record && c.code == 1) {
            EXPECT_EQ(out, root) << c.path;
            EXPECT_EQ(byte, c.start) << c.path;
        }
    }
    // Under a record without children: inside it, after its tag and length.
    VyrPositionRecord* empty = t.make(BER, 1, 20, 2, 2 | POS_SECOND_BRANCH, {1, 1});
    empty->type = &table->type_table[1];
    VyrPositionRecord* out = nullptr;
    uint32_t byte = 0, bit = 0;
    EXPECT_EQ(vyrPositionFindByPath(world->get(), "1.4", empty, &out, &byte, &bit), 1);
    EXPECT_EQ(out, empty);
    EXPECT_EQ(byte, 22u);
}

TEST_F(MissingComponent, PerPlacements) {
    // A root without children: the component starts after the 2 preamble bits (kind 1), where
    // the value piece (kind 13) begins.
    VyrPositionRecord* root = t.make(PER, 1, 0, 1, 1 | 0x80 | POS_SECOND_BRANCH, {0, 0, 0, 2});
    root->type = &table->type_table[1];
    VyrPositionRecord* out = nullptr;
    uint32_t byte = 9, bit = 9;
    EXPECT_EQ(vyrPositionFindByPath(world->get(), "1.4", root, &out, &byte, &bit), 1);
    EXPECT_EQ(out, root);
    EXPECT_EQ(byte, 0u);
    EXPECT_EQ(bit, 2u);

    // SEQUENCE of 3 with children 1 (root component) and 3 (extension addition): the missing
    // root component 2 goes after child 1 (placement 3: its end).
    VyrPositionRecord* seq = t.make(PER, 1, 0, 3, POS_SECOND_BRANCH);
    seq->type = &table->type_table[2];
    t.add_child(seq, t.make(PER, 1, 0, 0, 0x80, {3}, 2));
    t.add_child(seq, t.make(PER, 3, 1, 2, 0x80));
    EXPECT_EQ(vyrPositionFindByPath(world->get(), "1.2", seq, &out, &byte, &bit), 1);
    EXPECT_EQ(out, seq);
    EXPECT_EQ(byte, 0u);
    EXPECT_EQ(bit, 5u);
}

} // namespace
