// Tests of the position trees: freeing a tree (children, sub-part and inserted-octet lists, a
// second branch), freeing a PDU with its tree, decoding and encoding with positions through
// test codec entries, the recording of an encoder's segments with the SET OF reordering, the
// reordering callback, and the shift of a nested encoding's subtree.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/core/entry_points.h"
#include "runtime/core/memory_internal.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/positions.h"
#include "runtime/core/tests/codec_fixtures.h"
#include "runtime/core/tests/table_builder.h"

namespace {

// Codec entries that build a position tree while they decode and record segments while they
// encode, as the codecs do.
struct PositionCodec {
    static inline int32_t decodeResult = 0;
    static inline int decodes = 0;
    static inline uint32_t decodeFlags = 0;
    static inline bool cursorAtHead = false;
    static inline bool allocateOutput = true;
    static inline unsigned char encoding[4] = {0x02, 0x02, 0x01, 0x00};

    static int32_t encode(VyrGlobal* world, int32_t, void*, VyrBuf* output, uint32_t) {
        VyrPositionContext* context = world->inner->positionContext;
        if (context && context->recordCallback) {
            VyrSegment* segment = nullptr;
            context->recordCallback(world, &segment, nullptr, 0, POS_REC_NEW_SEGMENT);
            context->recordCallback(world, &segment, reinterpret_cast<void*>(uintptr_t(2)), 1, POS_REC_FILL_SEGMENT);
            context->recordCallback(world, nullptr, &context->segments[1], 77, POS_REC_MARK);
        }
        if (!output->value) {
            if (allocateOutput) {
                output->value = static_cast<unsigned char*>(world_alloc(world, sizeof encoding));
                std::memcpy(output->value, encoding, sizeof encoding);
            } else {
                output->value = encoding;
            }
        }
        output->length = sizeof encoding;
        return 0;
    }
    static int32_t decode(VyrGlobal* world, int32_t* pdu, VyrBuf* input, void** output, uint32_t flags) {
        ++decodes;
        decodeFlags = flags;
        VyrPositionContext* context = world->inner->positionContext;
        if (context && context->root) {
            cursorAtHead = context->segments[0].cursor == context->segments[0].head && context->segments[0].head;
            VyrPositionRecord* root = context->root;
            root->length = uint32_t(input->length);
            root->number = uint32_t(*pdu);
            auto* child = static_cast<VyrPositionRecord*>(world_alloc_zeroed(world, sizeof(VyrPositionRecord)));
            child->back = root;
            child->start = 2;
            child->length = 2;
            child->number = 1;
            root->firstChild = child;
        }
        if (decodeResult == 0 && !*output) {
            auto* value = static_cast<int32_t*>(world_alloc(world, sizeof(int32_t)));
            *value = 256;
            *output = value;
        }
        return decodeResult;
    }
    static inline const VyrCodecModule module{encode, decode, nullptr, nullptr, nullptr};
};

class Positions : public ::testing::Test {
protected:
    TableBuilder builder;
    VyrGlobal world{};
    int32_t value = 256;

    void SetUp() override {
        register_codec_module(CODEC_BER, &PositionCodec::module);
        PositionCodec::decodeResult = 0;
        PositionCodec::decodes = 0;
        PositionCodec::allocateOutput = true;
        MaskedInit::mask = 0x0001;
        builder.add_pdu(builder.add_type(TableBuilder::entry(K_INTEGER, 4, "Number")));
        ASSERT_EQ(vyrinit(&world, builder.build(CT_NAMES_PRESENT | CT_ALPHABET_MAPS, MaskedInit::init)), 0);
    }
    void TearDown() override {
        vyrterm(&world);
        register_codec_module(CODEC_BER, nullptr);
    }
    VyrPositionRecord* record() {
        return static_cast<VyrPositionRecord*>(world_alloc_zeroed(&world, sizeof(VyrPositionRecord)));
    }
    template <class T>
    T* entry() {
        return static_cast<T*>(world_alloc_zeroed(&world, sizeof(T)));
    }
};

TEST_F(Positions, FreeingATreeFreesEveryRecordAndList) {
    // root -> (a -> b), a -> (c), b has a second branch (d -> e); lists on a and c.
    VyrPositionRecord* root = record();
    VyrPositionRecord* a = record();
    VyrPositionRecord* b = record();
    VyrPositionRecord* c = record();
    VyrPositionRecord* d = record();
    VyrPositionRecord* e = record();
    root->firstChild = a;
    a->next = b;
    a->firstChild = c;
    b->flags = POS_SECOND_BRANCH;
    b->next = d;
    d->next = e;
    a->parts = entry<VyrPositionPart>();
    a->parts->next = entry<VyrPositionPart>();
    c->inserted = entry<VyrInsertedOctets>();
    c->inserted->next = entry<VyrInsertedOctets>();
    EXPECT_EQ(vyrFreePositionTree(&world, root), 0);
    EXPECT_EQ(vyrFreePositionTree(&world, nullptr), 0);
    EXPECT_EQ(vyrFreePositionTree(nullptr, nullptr), 6);
}

TEST_F(Positions, FreeingAPduWithItsTree) {
    EXPECT_EQ(vyrFreePDUWithPositions(nullptr, 1, nullptr, nullptr), 6);
    EXPECT_EQ(vyrFreePDUWithPositions(&world, 0, nullptr, nullptr), 6);
    auto* number = static_cast<int32_t*>(world_alloc(&world, sizeof(int32_t)));
    EXPECT_EQ(vyrFreePDUWithPositions(&world, 1, number, record()), 0);
    EXPECT_EQ(vyrFreePDUWithPositions(&world, 1, nullptr, record()), 0);

    // While a context holds a root, the tree is left to it.
    VyrPositionRecord* kept = record();
    VyrPositionContext context{};
    context.root = kept;
    world.inner->positionContext = &context;
    EXPECT_EQ(vyrFreePDUWithPositions(&world, 1, nullptr, kept), 0);
    world.inner->positionContext = nullptr;
    EXPECT_EQ(vyrFreePositionTree(&world, kept), 0);
}

TEST_F(Positions, DecodeWithPositions) {
    unsigned char octets[4] = {0x02, 0x02, 0x01, 0x00};
    VyrBuf input{4, octets};
    int32_t pdu = 1;
    EXPECT_EQ(vyrDecodeWithPositions(nullptr, &pdu, &input, nullptr, nullptr), 6);
    EXPECT_EQ(vyrDecodeWithPositions(&world, &pdu, nullptr, nullptr, nullptr), 6);
    EXPECT_EQ(vyrDecodeWithPositions(&world, &pdu, &input, nullptr, nullptr), 0);
    EXPECT_EQ(PositionCodec::decodes, 0);

    // The caller gets the value and the tree.
    void* decoded = nullptr;
    VyrPositionRecord* tree = nullptr;
    world.extendedFlags = 0x24;
    EXPECT_EQ(vyrDecodeWithPositions(&world, &pdu, &input, &decoded, &tree), 0);
    EXPECT_EQ(world.extendedFlags, 0x24u);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->length, 4u);
    ASSERT_NE(tree->firstChild, nullptr);
    EXPECT_EQ(tree->firstChild->start, 2u);
    EXPECT_FALSE(tree->flags & POS_DECODE_FAILED);
    EXPECT_EQ(world.inner->positionContext, nullptr);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(decoded), 256);
    EXPECT_EQ(vyrFreePDUWithPositions(&world, 1, decoded, tree), 0);

    // Without an output pointer the value is freed and the tree stays.
    tree = nullptr;
    EXPECT_EQ(vyrDecodeWithPositions(&world, &pdu, &input, nullptr, &tree), 0);
    ASSERT_NE(tree, nullptr);
    EXPECT_NE(tree->firstChild, nullptr);
    EXPECT_EQ(vyrFreePositionTree(&world, tree), 0);

    // A failed decode marks the root.
    PositionCodec::decodeResult = 5;
    tree = nullptr;
    decoded = nullptr;
    EXPECT_EQ(vyrDecodeWithPositions(&world, &pdu, &input, &decoded, &tree), 5);
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->flags & POS_DECODE_FAILED);
    EXPECT_EQ(vyrFreePositionTree(&world, tree), 0);
}

// A memory manager whose marked objects include buffer chains and blocks (kind word 4).
struct KindFourManager {
    static inline VyrMemoryManager table;
    static const VyrMemoryManager* make() {
        table = vyr_memory_manager;
        table.kind = 4;
        return &table;
    }
};

TEST_F(Positions, RefusedRequests) {
    unsigned char octets[4] = {0x02, 0x02, 0x01, 0x00};
    VyrBuf input{4, octets};
    int32_t pdu = 1;
    VyrPositionRecord* tree = nullptr;
    VyrBuf output{0, nullptr};

    EXPECT_EQ(vyrEncodeWithPositions(nullptr, 1, &value, &output, &tree), 6);
    EXPECT_EQ(vyrEncodeWithPositions(&world, 1, nullptr, &output, &tree), 6);
    EXPECT_EQ(vyrEncodeWithPositions(&world, 0, &value, &output, &tree), 6);
    EXPECT_EQ(vyrEncodeWithPositions(&world, 1, &value, nullptr, &tree), 6);

    world.decodingFlags |= COMPRESS;
    EXPECT_EQ(vyrDecodeWithPositions(&world, &pdu, &input, nullptr, &tree), 6);
    world.decodingFlags &= ~COMPRESS;
    world.encodingFlags |= COMPRESS;
    EXPECT_EQ(vyrEncodeWithPositions(&world, 1, &value, &output, &tree), 6);
    world.encodingFlags &= ~COMPRESS;

    // A marked file is no buffer to build positions over.
    char* name = static_cast<char*>(world.mm.rawAllocate(8));
    std::strcpy(name, "in.ber");
    VyrHandle handle = vyrMarkObject(&world, MARK_FILE, name);
    ASSERT_GT(handle, 0);
    VyrBuf marked{0, reinterpret_cast<unsigned char*>(handle)};
    EXPECT_EQ(vyrDecodeWithPositions(&world, &pdu, &marked, nullptr, &tree), 6);
    world.mm.rawFree(vyrUnmarkObject(&world, handle));

    const VyrMemoryManager* own = world.memoryManager;
    world.memoryManager = KindFourManager::make();
    EXPECT_EQ(vyrDecodeWithPositions(&world, &pdu, &input, nullptr, &tree), 6);
    EXPECT_EQ(vyrEncodeWithPositions(&world, 1, &value, &output, &tree), 6);
    world.memoryManager = own;
    EXPECT_EQ(tree, nullptr);
    EXPECT_EQ(PositionCodec::decodes, 0);
}

TEST_F(Positions, EncodeWithPositionsDecodesItsOutputAgain) {
    VyrPositionRecord* tree = nullptr;
    VyrBuf output{0, nullptr};
    world.encodingFlags = TRAPPING | STRICT_ENCODING_DECODING_RULES | DEBUGPDU | DEFINITE;
    world.decodingFlags = TRAPPING;
    EXPECT_EQ(vyrEncodeWithPositions(&world, 1, &value, &output, &tree), 0);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->length, 4u);
    EXPECT_EQ(tree->number, 1u);
    EXPECT_NE(tree->firstChild, nullptr);
    EXPECT_EQ(PositionCodec::decodes, 1);
    EXPECT_TRUE(PositionCodec::cursorAtHead);
    EXPECT_EQ(PositionCodec::decodeFlags, TRAPPING | DEFINITE | VYR_RELAXED | CONSTRAIN);
    EXPECT_EQ(world.decodingFlags, TRAPPING);
    EXPECT_EQ(world.inner->positionContext, nullptr);
    EXPECT_EQ(vyrFreePositionTree(&world, tree), 0);
    vyrFreeBuf(&world, output.value);

    // Without positions it is a plain encode.
    VyrBuf plain{0, nullptr};
    EXPECT_EQ(vyrEncodeWithPositions(&world, 1, &value, &plain, nullptr), 0);
    EXPECT_EQ(PositionCodec::decodes, 1);
    vyrFreeBuf(&world, plain.value);
}

TEST_F(Positions, AFailedDecodeOfTheRunTimesOwnOutputFreesIt) {
    PositionCodec::decodeResult = 5;
    VyrPositionRecord* tree = nullptr;
    VyrBuf output{0, nullptr};
    EXPECT_EQ(vyrEncodeWithPositions(&world, 1, &value, &output, &tree), 5);
    EXPECT_EQ(output.value, nullptr);
    EXPECT_EQ(tree, nullptr);

    // A caller's buffer stays, and so does the tree, marked as failed.
    unsigned char buffer[16];
    VyrBuf caller{16, buffer};
    EXPECT_EQ(vyrEncodeWithPositions(&world, 1, &value, &caller, &tree), 5);
    EXPECT_EQ(caller.value, buffer);
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->flags & POS_DECODE_FAILED);
    EXPECT_EQ(vyrFreePositionTree(&world, tree), 0);
}

// The positions of the segment records of list k, head first.
std::vector<uintptr_t> positions_of(const VyrPositionContext& context, int k) {
    std::vector<uintptr_t> out;
    for (auto* r = static_cast<VyrSegment*>(context.segments[k].head); r; r = r->next)
        out.push_back(r->position);
    return out;
}

// Records one segment at `position` in list 0.
void segment_at(VyrGlobal* world, uintptr_t position) {
    VyrSegment* segment = nullptr;
    position_record_segment(world, &segment, nullptr, 0, POS_REC_NEW_SEGMENT);
    position_record_segment(world, &segment, reinterpret_cast<void*>(uintptr_t(1)), position, POS_REC_FILL_SEGMENT);
}

class Recording : public Positions {
protected:
    VyrPositionContext context{};
    void SetUp() override {
        Positions::SetUp();
        world.inner->positionContext = &context;
    }
    void TearDown() override {
        for (auto& list : context.segments) {
            auto* r = static_cast<VyrSegment*>(list.head);
            while (r) {
                VyrSegment* next = r->next;
                world_free(&world, r);
                r = next;
            }
        }
        world.inner->positionContext = nullptr;
        Positions::TearDown();
    }
};

TEST_F(Recording, SegmentsGoToTheHeadOrTheTail) {
    segment_at(&world, 10);
    segment_at(&world, 20);
    EXPECT_EQ(positions_of(context, 0), (std::vector<uintptr_t>{20, 10}));     // back to front
    EXPECT_EQ(static_cast<VyrSegment*>(context.segments[0].cursor)->position, 10u);
    world.internalFlags |= IF_FRONT_TO_BACK;
    segment_at(&world, 30);
    EXPECT_EQ(positions_of(context, 0), (std::vector<uintptr_t>{20, 10, 30}));
    auto* first = static_cast<VyrSegment*>(context.segments[0].head);
    EXPECT_EQ(first->length, 1u);
    position_record_segment(&world, nullptr, &context.segments[2], 99, POS_REC_MARK);
    ASSERT_NE(context.segments[2].head, nullptr);
    EXPECT_EQ(static_cast<VyrSegmentMark*>(context.segments[2].head)->word, 99u);
    world.internalFlags &= ~IF_FRONT_TO_BACK;
}

TEST_F(Recording, SetOfElementsFollowTheNewOrderFrontToBack) {
    world.internalFlags |= IF_FRONT_TO_BACK;
    VyrSetOfFrame frames[3] = {};
    segment_at(&world, 1);                                  // before the SET OF
    const std::vector<std::vector<uintptr_t>> elements = {{10, 11}, {20}, {30, 31, 32}};
    for (uintptr_t e = 0; e < 3; ++e) {
        position_record_segment(&world, frames, nullptr, e, POS_REC_ELEMENT_START);
        for (uintptr_t p : elements[e])
            segment_at(&world, p);
        position_record_segment(&world, frames, nullptr, e, POS_REC_ELEMENT_END);
    }
    segment_at(&world, 99);                                 // after it
    uint32_t order[3] = {2, 0, 1};
    position_record_segment(&world, frames, order, 3, POS_REC_REORDER);
    EXPECT_EQ(positions_of(context, 0), (std::vector<uintptr_t>{1, 30, 31, 32, 10, 11, 20, 99}));
    EXPECT_EQ(static_cast<VyrSegment*>(context.segments[0].cursor)->position, 99u);
    world.internalFlags &= ~IF_FRONT_TO_BACK;
}

TEST_F(Recording, SetOfElementsFollowTheNewOrderBackToFront) {
    VyrSetOfFrame frames[3] = {};
    segment_at(&world, 99);                                 // written first: lies after the SET OF
    // Back to front the last element is written first, each segment in front of the others.
    const std::vector<std::vector<uintptr_t>> elements = {{11, 10}, {20}, {32, 31, 30}};
    for (uintptr_t e = 3; e-- > 0;) {
        position_record_segment(&world, frames, nullptr, e, POS_REC_ELEMENT_START);
        for (uintptr_t p : elements[e])
            segment_at(&world, p);
        position_record_segment(&world, frames, nullptr, e, POS_REC_ELEMENT_END);
    }
    segment_at(&world, 1);
    EXPECT_EQ(positions_of(context, 0), (std::vector<uintptr_t>{1, 10, 11, 20, 30, 31, 32, 99}));
    uint32_t order[3] = {1, 2, 0};
    position_record_segment(&world, frames, order, 3, POS_REC_REORDER);
    EXPECT_EQ(positions_of(context, 0), (std::vector<uintptr_t>{1, 20, 30, 31, 32, 10, 11, 99}));
}

TEST_F(Recording, ElementsWithoutSegmentsKeepTheirPlace) {
    world.internalFlags |= IF_FRONT_TO_BACK;
    VyrSetOfFrame frames[3] = {};
    const std::vector<std::vector<uintptr_t>> elements = {{10}, {}, {30}};
    for (uintptr_t e = 0; e < 3; ++e) {
        position_record_segment(&world, frames, nullptr, e, POS_REC_ELEMENT_START);
        for (uintptr_t p : elements[e])
            segment_at(&world, p);
        position_record_segment(&world, frames, nullptr, e, POS_REC_ELEMENT_END);
    }
    uint32_t order[3] = {1, 2, 0};
    position_record_segment(&world, frames, order, 3, POS_REC_REORDER);
    EXPECT_EQ(positions_of(context, 0), (std::vector<uintptr_t>{30, 10}));
    EXPECT_EQ(static_cast<VyrSegment*>(context.segments[0].cursor)->position, 10u);
    world.internalFlags &= ~IF_FRONT_TO_BACK;
}

TEST_F(Recording, NothingWithoutAContext) {
    world.inner->positionContext = nullptr;
    VyrSegment* segment = nullptr;
    position_record_segment(&world, &segment, nullptr, 0, POS_REC_NEW_SEGMENT);
    EXPECT_EQ(segment, nullptr);
    world.inner->positionContext = &context;
}

// An output list of the given encodings, front to back.
VyrMmOutputList* list_of(VyrGlobal* world, const std::vector<std::vector<unsigned char>>& encodings) {
    VyrMmOutputList* list = mm_new_output_list(world, 3, OL_FORWARD | OL_OWNS_BLOCKS);
    for (const auto& e : encodings) {
        auto* block = static_cast<unsigned char*>(world_alloc(world, e.size()));
        std::memcpy(block, e.data(), e.size());
        list->entries[list->count++] = VyrMmOutputEntry{block, uint32_t(e.size()), uint32_t(e.size())};
    }
    return list;
}

TEST_F(Positions, ReorderingCallbackSortsAndReportsTheOrder) {
    const std::vector<std::vector<unsigned char>> encodings = {{0x31, 0x02}, {0x30}, {0x31, 0x01}};
    const std::vector<std::vector<unsigned char>> masked = {{0x30, 0x05}, {0x31, 0x01}, {0x32}};
    struct Case {
        const std::vector<std::vector<unsigned char>>* encodings;
        bool forward;
        uint8_t mask;
        std::vector<uint32_t> order;
    };
    const Case cases[] = {
        {&encodings, true, 0, {1, 2, 0}},     // elements 0, 1, 2 were written in that order
        {&encodings, false, 0, {1, 0, 2}},    // written last to first: entry i is element 2 - i
        {&masked, true, 0, {0, 1, 2}},
        {&masked, true, 0x01, {1, 0, 2}},     // with bit 0x01 set in both first octets 0x30 is 0x31
    };
    for (const Case& c : cases) {
        VyrMmOutputList* list = list_of(&world, *c.encodings);
        world.internalFlags = c.forward ? (world.internalFlags | IF_FRONT_TO_BACK) : (world.internalFlags & ~IF_FRONT_TO_BACK);
        uint32_t order[4] = {9, 9, 9, 9};
        uint32_t capacity = 4;
        position_reorder_elements(&world, list, c.mask, order, &capacity);
        EXPECT_EQ(capacity, 3u);
        EXPECT_EQ(std::vector<uint32_t>(order, order + 3), c.order) << c.forward << " " << int(c.mask);
        mm_free_output_list(&world, list);
    }
    VyrMmOutputList* list = list_of(&world, encodings);
    uint32_t order[2] = {9, 9};
    uint32_t capacity = 2;
    position_reorder_elements(&world, list, 0, order, &capacity);
    EXPECT_EQ(capacity, 2u);
    EXPECT_EQ(order[0], 9u);
    EXPECT_EQ(list->entries[0].block[0], 0x31);         // not sorted
    mm_free_output_list(&world, list);
    world.internalFlags &= ~IF_FRONT_TO_BACK;
}

TEST(SubtreeShift, StartsAndLengthsMoveIntoTheOuterEncoding) {
    // The nested encoding starts at octet 10 of the outer one, which holds 2 inserted octets
    // at 12 and 3 at 20.
    VyrInsertedOctets second{nullptr, 20, 0, 3};
    VyrInsertedOctets first{&second, 12, 0, 2};
    VyrInsertedOctets inside{nullptr, 5, 0, 1};
    VyrPositionRecord r{}, child{}, sibling{};
    r.start = 0;
    r.length = 8;
    r.family = POS_FAMILY_BER;
    r.firstChild = &child;
    r.inserted = &inside;
    r.next = &sibling;
    child.start = 3;
    child.length = 4;
    child.family = POS_FAMILY_BER;
    sibling.start = 8;
    sibling.length = 4;
    sibling.family = POS_FAMILY_BER;
    position_shift_subtree(nullptr, &r, &first, 10, 0);

    EXPECT_EQ(r.start, 10u);
    EXPECT_EQ(r.length, 10u);               // the 2 octets at 12 lie inside
    EXPECT_TRUE(r.flags & POS_WIDENED);
    EXPECT_EQ(child.start, 15u);            // 13, after the 2 octets at 12
    EXPECT_EQ(child.length, 4u);
    EXPECT_FALSE(child.flags & POS_WIDENED);
    EXPECT_EQ(sibling.start, 20u);          // 18 + 2; the octets at 20 are its first
    EXPECT_EQ(sibling.length, 7u);
    EXPECT_TRUE(sibling.flags & POS_WIDENED);
    EXPECT_EQ(inside.octet, 17u);           // 15 + 2
    EXPECT_EQ(inside.count, 1u);
}

// A PER record at (2, 6) of its nested encoding: one octet and 3 bits long.
VyrPositionRecord per_record() {
    VyrPositionRecord r{};
    r.start = 2;
    r.startBit = 6;
    r.length = 1;
    r.sizes[0] = 3;
    r.family = POS_FAMILY_PER;
    return r;
}

TEST(SubtreeShift, BitPositionsCarryIntoOctets) {
    // Shifted by (10, 4) the record starts at (13, 2) and ends at (14, 5).
    struct Case {
        const char* what;
        VyrInsertedOctets segment;
        uint32_t start;
        uint32_t length;
        bool widened;
    };
    const Case cases[] = {
        {"an octet before the start moves it", {nullptr, 13, 0, 1}, 14, 1, false},
        {"an octet after the end changes nothing", {nullptr, 14, 5, 1}, 13, 1, false},
        {"an octet inside the record's bits widens it", {nullptr, 14, 4, 1}, 13, 2, true},
        {"an octet at the start widens the record", {nullptr, 13, 2, 2}, 13, 3, true},
    };
    for (const Case& c : cases) {
        VyrPositionRecord r = per_record();
        position_shift_subtree(nullptr, &r, &c.segment, 10, 4);
        EXPECT_EQ(r.start, c.start) << c.what;
        EXPECT_EQ(r.startBit, 2u) << c.what;
        EXPECT_EQ(r.length, c.length) << c.what;
        EXPECT_EQ((r.flags & POS_WIDENED) != 0, c.widened) << c.what;
    }
}

// ---- Sub-part entries that widen with their record, one table per rule family ---------------
// Each case is a record of a nested encoding that starts at octet 10 of the outer one, and one
// run of inserted octets of the outer encoding; the record always widens over them, and the
// case says which of its sub-part entries widen too (the lengths after the shift).

struct PartCase {
    const char* what;
    VyrInsertedOctets segment;
    uint32_t recordLength;                  // after the shift
    std::vector<uint32_t> partLengths;      // after the shift, in list order
};

// A record of `family` with `flags`, sizes and the entries {flags, length, sizes[0..2], sizes[4]}.
struct PartEntry {
    uint32_t flags;
    uint32_t length;
    uint8_t s0, s1, s2, s4;
};

struct PartRecord {
    VyrPositionRecord record{};
    std::vector<VyrPositionPart> parts;
    PartRecord(uint32_t family, uint32_t flags, uint32_t length, uint8_t s0, uint8_t s1,
               std::initializer_list<PartEntry> entries)
        : parts(entries.size()) {
        record.family = family;
        record.flags = flags;
        record.length = length;
        record.sizes[0] = s0;
        record.sizes[1] = s1;
        size_t i = 0;
        for (const PartEntry& p : entries) {
            parts[i].flags = p.flags;
            parts[i].length = p.length;
            parts[i].sizes[0] = p.s0;
            parts[i].sizes[1] = p.s1;
            parts[i].sizes[2] = p.s2;
            parts[i].sizes[4] = p.s4;
            ++i;
        }
        for (size_t k = 0; k + 1 < parts.size(); ++k)
            parts[k].next = &parts[k + 1];
        record.parts = parts.empty() ? nullptr : &parts[0];
    }
};

template <typename Make>
void expect_part_cases(const std::vector<PartCase>& cases, Make make) {
    for (const PartCase& c : cases) {
        PartRecord r = make();
        VyrInsertedOctets segment = c.segment;
        position_shift_subtree(nullptr, &r.record, &segment, 10, 0);
        EXPECT_EQ(r.record.length, c.recordLength) << c.what;
        EXPECT_TRUE(r.record.flags & POS_WIDENED) << c.what;
        std::vector<uint32_t> lengths;
        for (const VyrPositionPart* p = r.record.parts; p; p = p->next)
            lengths.push_back(p->length);
        EXPECT_EQ(lengths, c.partLengths) << c.what;
    }
}

// BER piece bits of an entry: 2 constructed, 4 primitive.
TEST(SubtreeShift, BerEntriesWidenWhereTheirContentsHoldTheOctets) {
    // A0 06 | 04 04 w x y z: an explicit tag's inner header and its 4 octets (outer 14-17).
    expect_part_cases({{"inside the inner contents", {nullptr, 15, 0, 2}, 10, {6}},
                       {"between the two headers", {nullptr, 12, 0, 1}, 9, {4}}},
                      [] { return PartRecord(POS_FAMILY_BER, 2, 8, 1, 1, {{4, 4, 1, 1, 0, 0}}); });
    // A1 08 | A0 06 | 04 04 w x y z: both layers hold outer octet 17.
    expect_part_cases({{"inside two layers", {nullptr, 17, 0, 1}, 11, {7, 5}}},
                      [] { return PartRecord(POS_FAMILY_BER, 2, 10, 1, 1, {{2, 6, 1, 1, 0, 0}, {4, 4, 1, 1, 0, 0}}); });
    // 24 08 | 04 02 a b | 04 02 c d: the segments' contents are outer 14-15 and 18-19.
    expect_part_cases({{"inside the second segment", {nullptr, 19, 0, 1}, 11, {2, 3}},
                       {"inside the first segment", {nullptr, 15, 0, 1}, 11, {3, 2}},
                       {"in the second segment's header", {nullptr, 17, 0, 1}, 11, {2, 2}}},
                      [] { return PartRecord(POS_FAMILY_BER, 2, 10, 1, 1, {{4, 2, 1, 1, 0, 0}, {4, 2, 1, 1, 0, 0}}); });
}

// PER entry bits: 0x08 a fragment's length determinant, 0x20 contiguous contents, 0x80 a bitmap.
TEST(SubtreeShift, PerFragmentsWidenWhereTheirContentsHoldTheOctets) {
    // 10 octets: the first fragment up to octet 6, then a fragment of an 8-bit length (outer
    // octet 16) and 3 octets of contents (outer 17-19).
    expect_part_cases({{"inside the last fragment", {nullptr, 18, 0, 1}, 11, {4}},
                       {"in the fragment's length determinant", {nullptr, 16, 0, 1}, 11, {3}},
                       {"inside the first fragment", {nullptr, 13, 0, 1}, 11, {3}}},
                      [] { return PartRecord(POS_FAMILY_PER, 0, 10, 0, 0, {{0x28, 3, 0, 8, 0, 0}}); });
    // A bitmap entry at the end is no fragment: it keeps its length.
    expect_part_cases({{"a bitmap", {nullptr, 18, 0, 1}, 11, {3}}},
                      [] { return PartRecord(POS_FAMILY_PER, 0, 10, 0, 0, {{0x80, 3, 0, 0, 0, 0}}); });
}

// OER detail items: 0x181 preamble, 0x20 root components, 0x8A extension bitmap, 0x22 an
// extension's open type.
TEST(SubtreeShift, OerContentsItemsWidenWhereTheyHoldTheOctets) {
    // Preamble at outer 10, root components 11-14, bitmap 15-17 (length, unused bits, 1 octet),
    // the open type's length at 18 and its contents at 19.
    expect_part_cases(
        {{"inside the root components", {nullptr, 12, 0, 1}, 11, {1, 5, 1, 1}},
         {"inside the bitmap", {nullptr, 16, 0, 1}, 11, {1, 4, 1, 1}},
         {"inside the open type's contents", {nullptr, 19, 0, 1}, 11, {1, 4, 1, 2}},
         {"at the record's start", {nullptr, 10, 0, 1}, 11, {1, 4, 1, 1}}},
        [] {
            return PartRecord(POS_FAMILY_OER, 0, 10, 0, 0,
                              {{0x181, 1, 0, 0, 6, 0}, {0x20, 4, 0, 0, 0, 0}, {0x8A, 1, 0, 1, 7, 0},
                               {0x22, 1, 0, 1, 0, 0}});
        });
    // A kept addition: its length determinant (outer 10), then 3 octets of contents.
    expect_part_cases({{"inside a kept addition", {nullptr, 12, 0, 2}, 6, {5}},
                       {"in its length determinant", {nullptr, 10, 0, 1}, 5, {3}}},
                      [] { return PartRecord(POS_FAMILY_OER, 0x20000002, 4, 0, 1, {{0x20, 3, 0, 0, 0, 0}}); });
}

// A family without a layout (JSON here) widens the record and none of its entries.
TEST(SubtreeShift, FamiliesWithoutALayoutWidenNoEntry) {
    expect_part_cases({{"json", {nullptr, 12, 0, 1}, 11, {4}}},
                      [] { return PartRecord(POS_FAMILY_JSON, 0x20, 10, 0, 0, {{0x20, 4, 0, 0, 0, 0}}); });
}

} // namespace
