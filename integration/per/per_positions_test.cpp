// Decodes and encodes with positions under PER: the record of a simple PDU (its start, extent,
// the bit counts of its length determinant, padding and leading bits, its fragments), the
// extended flag that leaves the pieces out, the records that constructed codecs open, and the
// tree of a failed decode. Expected layouts are worked out from X.691 by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "integration/per/per_fixture.h"
#include "integration/per/per_position_layout.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/codecs/per/per_positions.h"
#include "runtime/core/positions.h"
#include "runtime/core/world_options.h"
#include "runtime/values/position_index.h"

namespace {

constexpr int32_t A = VYR_PER_ALIGNED;
constexpr int32_t U = VYR_PER_UNALIGNED;

using layout = per_pos_layout;

// 16385 octets of `fill` as OCTET STRING: the header C1 (one block of 16K octets, X.691
// 11.9.3.8), 16384 octets, the final length 01 and the last octet.
std::vector<unsigned char> fragmented_blob(unsigned char fill) {
    std::vector<unsigned char> octets(16387, fill);
    octets[0] = 0xC1;
    octets[16385] = 0x01;
    return octets;
}

// The record's own flags without the root mark that every tree's root carries.
uint32_t own_flags(const VyrPositionRecord* r) { return r->flags & ~POS_SECOND_BRANCH; }

class PerPositions : public ::testing::Test {
protected:
    per_world w{"per_positions.asn"};

    void TearDown() override {
        if (tree) vyrFreePositionTree(w.world(), tree);
        if (value) VyrFreePDU(w.world(), pdu, value);
        vyrSetExtendedFlags(w.world(), 0);
    }

    // Decodes `octets` as `type` with positions; the return code.
    int32_t decode(const char* type, const std::vector<unsigned char>& octets, int32_t rules) {
        input = octets;
        pdu = w.pdu_of(type);
        vyrSetEncodingRules(w.world(), rules);
        vyrSetDecodingFlags(w.world(), 0);
        VyrBuf in{int32_t(input.size()), input.data()};
        return vyrDecodeWithPositions(w.world(), &pdu, &in, &value, &tree);
    }

    // The root record's layout as text.
    std::string root_layout() const {
        layout got{tree->start, tree->startBit, tree->length, tree->sizes[0], own_flags(tree),
                   tree->sizes[1], tree->sizes[2], tree->sizes[3]};
        return describe(got);
    }
    // Frees the tree and value of the last decode.
    void release() {
        vyrFreePositionTree(w.world(), tree);
        tree = nullptr;
        VyrFreePDU(w.world(), pdu, value);
        value = nullptr;
    }

    std::vector<unsigned char> input;
    int32_t pdu = 0;
    void* value = nullptr;
    VyrPositionRecord* tree = nullptr;
};

struct simple_case {
    const char* type;
    const char* hex;
    int32_t rules;
    layout expected;
};

// Flags: 0x01 leading bits, 0x02 length determinant, 0x04 the same after padding, 0x20 one
// contiguous field, 0x40 padding before the contents.
const simple_case simple_cases[] = {
    // INTEGER (0..7) 5: three bits 101 (X.691 12.2.2, 11.5.7.1), both variants.
    {"Small", "A0", A, {0, 0, 0, 3, 0x20, 0, 0, 0}},
    {"Small", "A0", U, {0, 0, 0, 3, 0x20, 0, 0, 0}},
    // INTEGER (0..255) 200: ALIGNED one aligned octet (range 256), UNALIGNED eight bits.
    {"Byte", "C8", A, {0, 0, 1, 0, 0x20, 0, 0, 0}},
    {"Byte", "C8", U, {0, 0, 1, 0, 0x20, 0, 0, 0}},
    // INTEGER (0..7, ...) 5: extension bit 0 (leading), then 101: 0101 0000.
    {"ExtSmall", "50", A, {0, 0, 0, 4, 0x21, 0, 0, 1}},
    // BOOLEAN TRUE: one bit.
    {"Flag", "80", U, {0, 0, 0, 1, 0x20, 0, 0, 0}},
    // ENUMERATED {red, green, ..., cyan} cyan: extension bit 1, normally small index 0 as
    // 0 000000 (X.691 14.3, 11.6.1): two leading bits, eight bits in all.
    {"Colour", "80", A, {0, 0, 1, 0, 0x21, 0, 0, 2}},
    {"Colour", "80", U, {0, 0, 1, 0, 0x21, 0, 0, 2}},
    // OCTET STRING '0102'H: length determinant 02 (8 bits), then the two octets.
    {"Blob", "020102", A, {0, 0, 3, 0, 0x22, 8, 0, 0}},
    {"Blob", "020102", U, {0, 0, 3, 0, 0x22, 8, 0, 0}},
    // OCTET STRING (SIZE (1..10)) '0102'H: the length 2 - 1 in 4 bits (range 10). ALIGNED pads
    // the contents to the octet: 0001 0000 01 02. UNALIGNED: 0001 00000001 00000010 = 2 octets
    // and 4 bits.
    {"Sized", "100102", A, {0, 0, 3, 0, 0x42, 4, 4, 0}},
    {"Sized", "101020", U, {0, 0, 2, 4, 0x22, 4, 0, 0}},
    // OCTET STRING (SIZE (1..MAX, ...)) '0102'H: extension bit 0, then an unconstrained length.
    // ALIGNED: 0, seven padding bits, 02, 01 02. UNALIGNED: 0 00000010 00000001 00000010 =
    // 3 octets and 1 bit (01 00 81 00 with the final padding).
    {"Growing", "00020102", A, {0, 0, 4, 0, 0x25, 8, 7, 1}},
    {"Growing", "01008100", U, {0, 0, 3, 1, 0x23, 8, 0, 1}},
    // IA5String "AB": length 02, then 8-bit characters in the ALIGNED variant (X.691 30.5.3),
    // 7-bit ones in the UNALIGNED: 1000001 1000010 = 14 bits (2 octets and 6 bits in all).
    {"Name", "024142", A, {0, 0, 3, 0, 0x22, 8, 0, 0}},
    {"Name", "028308", U, {0, 0, 2, 6, 0x22, 8, 0, 0}},
    // OBJECT IDENTIFIER 2.5.4.3: length 03, contents 55 04 03 (X.690 8.19: 2 * 40 + 5 = 85).
    {"Oid", "03550403", A, {0, 0, 4, 0, 0x22, 8, 0, 0}},
    {"Oid", "03550403", U, {0, 0, 4, 0, 0x22, 8, 0, 0}},
};

TEST_F(PerPositions, SimplePduFillsTheRootRecord) {
    for (const simple_case& c : simple_cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.hex + (c.rules == A ? " aligned" : " unaligned"));
        ASSERT_EQ(decode(c.type, codec_hex_octets(c.hex), c.rules), 0) << vyrGetErrorMsg(w.world());
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->family, uint32_t(POS_FAMILY_PER));
        EXPECT_EQ(tree->type, w.type_named(c.type));
        EXPECT_EQ(tree->number, uint32_t(pdu));
        EXPECT_EQ(tree->firstChild, nullptr);
        EXPECT_EQ(tree->parts, nullptr);
        EXPECT_EQ(root_layout(), describe(c.expected));
        release();
    }
}

// A fragmented OCTET STRING: the record holds the first header; one entry per fragment follows:
// the first one's contents, then the second's length and contents.
TEST_F(PerPositions, FragmentedOctetStringRecordsOneEntryPerFragment) {
    for (int32_t rules : {A, U}) {
        SCOPED_TRACE(rules == A ? "aligned" : "unaligned");
        ASSERT_EQ(decode("Blob", fragmented_blob(0xAA), rules), 0) << vyrGetErrorMsg(w.world());
        EXPECT_EQ(tree->start, 0u);
        EXPECT_EQ(tree->length, 16387u);
        EXPECT_EQ(tree->sizes[0], 0);
        EXPECT_EQ(own_flags(tree), 0x08u);     // a fragment header, no single contiguous field
        EXPECT_EQ(tree->sizes[1], 8);
        const VyrPositionPart* first = tree->parts;
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->flags, 0x20u);
        EXPECT_EQ(first->length, 16384u);
        EXPECT_EQ(first->sizes[0], 0);
        const VyrPositionPart* second = first->next;
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->flags, 0x22u);
        EXPECT_EQ(second->sizes[1], 8);
        EXPECT_EQ(second->length, 1u);
        EXPECT_EQ(second->next, nullptr);

        // The position readers find the pieces where the encoding has them.
        uint32_t byte = 16385, bit = 3, end_byte = 0, end_bit = 0;
        EXPECT_NE(vyrPositionPartKind(w.world(), tree, &byte, &bit, &end_byte, &end_bit), 0u);
        EXPECT_EQ(byte, 16385u);
        EXPECT_EQ(bit, 0u);
        EXPECT_EQ(end_byte, 16386u);    // the second length determinant is one octet
        release();
    }
}

// The readers classify the pieces of Sized (ALIGNED 10 01 02) in encoding order: 4 bits of
// length, 4 padding bits, then the two octets.
TEST_F(PerPositions, PieceBoundsFollowTheRecord) {
    ASSERT_EQ(decode("Sized", codec_hex_octets("100102"), A), 0) << vyrGetErrorMsg(w.world());
    struct probe {
        uint32_t byte, bit;
        uint32_t from_byte, from_bit, to_byte, to_bit;
    };
    const probe probes[] = {
        {0, 2, 0, 0, 0, 4},   // the length determinant
        {0, 6, 0, 4, 1, 0},   // the padding
        {2, 5, 1, 0, 3, 0},   // the contents
    };
    uint32_t kinds[3] = {};
    int i = 0;
    for (const probe& p : probes) {
        uint32_t byte = p.byte, bit = p.bit, end_byte = 0, end_bit = 0;
        kinds[i++] = vyrPositionPartKind(w.world(), tree, &byte, &bit, &end_byte, &end_bit);
        EXPECT_EQ(byte, p.from_byte);
        EXPECT_EQ(bit, p.from_bit);
        EXPECT_EQ(end_byte, p.to_byte);
        EXPECT_EQ(end_bit, p.to_bit);
    }
    EXPECT_NE(kinds[0], 0u);
    EXPECT_NE(kinds[0], kinds[1]);
    EXPECT_NE(kinds[1], kinds[2]);
}

// Extended flag 0x80: the record keeps its start and extent, but no piece is recorded.
TEST_F(PerPositions, ExtendedFlag80LeavesThePiecesOut) {
    const simple_case cases[] = {
        {"Growing", "00020102", A, {0, 0, 4, 0, 0x20, 0, 0, 0}},
        {"Colour", "80", U, {0, 0, 1, 0, 0x20, 0, 0, 0}},
        {"Sized", "100102", A, {0, 0, 3, 0, 0x20, 0, 0, 0}},
    };
    for (const simple_case& c : cases) {
        SCOPED_TRACE(c.type);
        vyrSetExtendedFlags(w.world(), 0x80);
        ASSERT_EQ(decode(c.type, codec_hex_octets(c.hex), c.rules), 0) << vyrGetErrorMsg(w.world());
        EXPECT_EQ(root_layout(), describe(c.expected));
        release();
    }
    // A fragmented content keeps no entries either.
    ASSERT_EQ(decode("Blob", fragmented_blob(0x55), U), 0) << vyrGetErrorMsg(w.world());
    EXPECT_EQ(tree->parts, nullptr);
    EXPECT_EQ(own_flags(tree), 0x20u);
    EXPECT_EQ(tree->length, 16387u);
}

// An encode with positions gives the encoding and the tree of decoding it.
TEST_F(PerPositions, EncodeWithPositionsBuildsTheTree) {
    const struct {
        const char* type;
        const char* notation;
        int32_t rules;
        const char* hex;
        layout expected;
    } cases[] = {
        {"Sized", "'0102'H", A, "10 01 02", {0, 0, 3, 0, 0x42, 4, 4, 0}},
        {"Growing", "'0102'H", U, "01 00 81 00", {0, 0, 3, 1, 0x23, 8, 0, 1}},
        {"Oid", "{ 2 5 4 3 }", A, "03 55 04 03", {0, 0, 4, 0, 0x22, 8, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        void* encoded_value = w.load(c.type, c.notation);
        ASSERT_NE(encoded_value, nullptr);
        vyrSetEncodingRules(w.world(), c.rules);
        vyrSetEncodingFlags(w.world(), 0);
        VyrBuf out{0, nullptr};
        VyrPositionRecord* built = nullptr;
        ASSERT_EQ(vyrEncodeWithPositions(w.world(), w.pdu_of(c.type), encoded_value, &out, &built), 0)
            << vyrGetErrorMsg(w.world());
        EXPECT_EQ(codec_hex_text(out.value, size_t(out.length)), c.hex);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->type, w.type_named(c.type));
        layout got{built->start, built->startBit, built->length, built->sizes[0], own_flags(built),
                   built->sizes[1], built->sizes[2], built->sizes[3]};
        EXPECT_EQ(describe(got), describe(c.expected));
        vyrFreePositionTree(w.world(), built);
        vyrFreeBuf(w.world(), out.value);
        w.release(c.type, encoded_value);
    }
}

// A decode that fails part-way leaves a tree marked failed that can be freed; the world
// decodes normally afterwards.
TEST_F(PerPositions, FailedDecodeKeepsAFreeableTree) {
    EXPECT_NE(decode("Blob", codec_hex_octets("0501"), A), 0);
    EXPECT_EQ(value, nullptr);
    ASSERT_NE(tree, nullptr);
    EXPECT_NE(tree->flags & POS_DECODE_FAILED, 0u);
    vyrFreePositionTree(w.world(), tree);
    tree = nullptr;
    EXPECT_EQ(w.decode("Blob", "020102", A).value, "'0102'H");
}

// The records that the constructed codecs open: children of the current record, numbered in
// order, each made current; nothing without positions.
TEST_F(PerPositions, NewItemsAreChildrenOfTheCurrentRecord) {
    VyrGlobal* world = w.world();
    EXPECT_EQ(per_pos_new_item(world), nullptr);

    VyrPositionRecord root{};
    VyrPositionRecord* current = nullptr;
    VyrPositionContext context{};
    context.root = &root;
    context.lastRecordHolder = &current;
    VyrPositionContext* saved = world->inner->positionContext;
    world->inner->positionContext = &context;

    VyrPositionRecord* first = per_pos_new_item(world);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(current, first);
    current = &root;    // as when the first component's value has ended
    VyrPositionRecord* second = per_pos_new_item(world);
    ASSERT_NE(second, nullptr);
    VyrPositionRecord* inner = per_pos_new_item(world);     // a component of the second
    ASSERT_NE(inner, nullptr);

    world->inner->positionContext = saved;
    EXPECT_EQ(root.firstChild, first);
    EXPECT_EQ(first->back, &root);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(second->back, first);
    EXPECT_EQ(second->firstChild, inner);
    EXPECT_EQ(inner->back, second);
    EXPECT_EQ(first->number, 1u);
    EXPECT_EQ(second->number, 2u);
    EXPECT_EQ(inner->number, 1u);
    for (VyrPositionRecord* r : {first, second, inner})
        EXPECT_EQ(r->family, uint32_t(POS_FAMILY_PER));
    vyrFreePositionTree(world, root.firstChild);
}

} // namespace
