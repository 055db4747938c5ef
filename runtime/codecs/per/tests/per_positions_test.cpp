// Position recording of the PER readers below the value codecs: the fragment headers of an
// open fragmented content go into the content's own record, not into the record of the value
// being read inside it, and the padding before a later header is that header's.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/codecs/per/per_positions.h"
#include "runtime/codecs/per/tests/per_test_world.h"
#include "runtime/core/positions.h"

namespace {

// A position context on a test world, with `root` as its root record.
struct Recording {
    VyrPositionRecord root{};
    VyrPositionRecord* current = nullptr;
    VyrPositionContext context{};
    VyrGlobal* world;

    explicit Recording(VyrGlobal* w) : world(w) {
        context.root = &root;
        context.lastRecordHolder = &current;
        world->inner->positionContext = &context;
    }
    ~Recording() {
        world->inner->positionContext = nullptr;
        vyrFreePositionTree(world, root.firstChild);
        for (VyrPositionPart* part = root.parts; part;) {
            VyrPositionPart* next = part->next;
            world_free(world, part);
            part = next;
        }
    }
};

TEST(PerPositionPieces, FragmentHeadersGoToTheContentRecord) {
    // 70000 octets: header C4 (4 x 16K), 65536 octets, 91 70 (a two-octet length 4464), 4464
    // octets (X.691 11.9.3.8).
    std::vector<unsigned char> encoding(1 + 65536 + 2 + 4464, 0x5A);
    encoding[0] = 0xC4;
    encoding[65537] = 0x91;
    encoding[65538] = 0x70;
    for (bool aligned : {true, false}) {
        SCOPED_TRACE(aligned ? "aligned" : "unaligned");
        PerWorld world(aligned);
        world.begin_input(encoding);
        Recording recording(world.get());
        std::vector<unsigned char> out(70000);
        frag_reader reader{};
        VyrPositionRecord* inner = nullptr;
        ASSERT_EQ(world.call([&] {
            per_pos_value content = per_pos_value_begin(world.get(), nullptr);
            uint32_t count = 0;
            uint16_t kind = 0;
            per_dec_length(world.get(), &count, 1, 0, &kind);
            per_frag_push(world.get(), &reader, count, kind);
            EXPECT_EQ(reader.position, content.item);
            // The value inside the content has its own record.
            inner = per_pos_new_item(world.get());
            per_pos_value value = per_pos_value_begin(world.get(), nullptr);
            per_dec_octets(world.get(), out.data(), out.size(), 1);
            per_pos_value_end(world.get(), value);
            per_frag_pop(world.get());
            per_pos_value_end(world.get(), content);
        }), 0) << world.message();

        VyrPositionRecord& root = recording.root;
        EXPECT_EQ(root.length, 70003u);
        EXPECT_EQ(root.flags, uint32_t(PER_POS_FRAGMENT));
        EXPECT_EQ(root.sizes[1], 8);
        const VyrPositionPart* first = root.parts;
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->flags, uint32_t(PER_POS_CONTIGUOUS));
        EXPECT_EQ(first->length, 65536u);
        const VyrPositionPart* second = first->next;
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->flags, uint32_t(PER_POS_LENGTH | PER_POS_CONTIGUOUS));
        EXPECT_EQ(second->sizes[1], 16);
        EXPECT_EQ(second->length, 4464u);
        EXPECT_EQ(second->next, nullptr);

        // The inner value keeps no length of its own; it spans the content after the first
        // header.
        ASSERT_EQ(root.firstChild, inner);
        EXPECT_EQ(inner->parts, nullptr);
        EXPECT_EQ(inner->flags, uint32_t(PER_POS_CONTIGUOUS));
        EXPECT_EQ(inner->start, 1u);
        EXPECT_EQ(inner->length, 70002u);
        EXPECT_EQ(recording.current, &root);
    }
}

// ALIGNED: a 3-bit field, then an unconstrained length determinant: the 5 padding bits before
// it are the determinant's (flag 0x04), and they come after the leading field.
TEST(PerPositionPieces, PaddingBeforeALengthBelongsToIt) {
    PerWorld world(true);
    world.begin_input(octets_of("A0 02 01 02"));
    Recording recording(world.get());
    unsigned char out[2] = {};
    ASSERT_EQ(world.call([&] {
        per_pos_value value = per_pos_value_begin(world.get(), nullptr);
        per_dec_bits(world.get(), 3);
        per_pos_leading(world.get(), 3);
        uint32_t count = 0;
        uint16_t kind = 0;
        per_dec_length(world.get(), &count, 0, 0xFFFFFFFFu, &kind);
        per_dec_octets(world.get(), out, count, 1);
        per_pos_value_end(world.get(), value);
    }), 0) << world.message();
    VyrPositionRecord& root = recording.root;
    EXPECT_EQ(root.flags, uint32_t(PER_POS_LEADING | PER_POS_LENGTH_PADDED | PER_POS_CONTIGUOUS));
    EXPECT_EQ(root.sizes[3], 3);
    EXPECT_EQ(root.sizes[2], 5);
    EXPECT_EQ(root.sizes[1], 8);
    EXPECT_EQ(root.length, 4u);
    EXPECT_EQ(root.sizes[0], 0);
}

// A value decoded inside a record without a record of its own (a component whose codec's
// caller opened none) leaves the record's pieces alone; the record's own fields after it count.
TEST(PerPositionPieces, ValueWithoutItsOwnRecordRecordsNothing) {
    PerWorld world(false);
    world.begin_input(octets_of("02 01 02 01 07"));
    Recording recording(world.get());
    unsigned char out[2] = {};
    ASSERT_EQ(world.call([&] {
        per_pos_value outer = per_pos_value_begin(world.get(), nullptr);
        per_pos_value component = per_pos_value_begin(world.get(), nullptr);
        uint32_t count = 0;
        uint16_t kind = 0;
        per_dec_length(world.get(), &count, 0, 0xFFFFFFFFu, &kind);
        per_dec_octets(world.get(), out, count, 1);
        per_pos_value_end(world.get(), component);
        EXPECT_EQ(recording.root.flags & (PER_POS_LENGTH | PER_POS_FRAGMENT), 0u);
        per_dec_length(world.get(), &count, 0, 0xFFFFFFFFu, &kind);
        per_dec_octets(world.get(), out, count, 1);
        per_pos_value_end(world.get(), outer);
    }), 0) << world.message();
    VyrPositionRecord& root = recording.root;
    EXPECT_EQ(root.flags, uint32_t(PER_POS_LENGTH | PER_POS_CONTIGUOUS));
    EXPECT_EQ(root.sizes[1], 8);
    EXPECT_EQ(root.parts, nullptr);
    EXPECT_EQ(root.length, 5u);
    EXPECT_EQ(root.sizes[5], 0);
}

} // namespace
