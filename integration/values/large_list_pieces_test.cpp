// A list long enough that the memory manager carves its elements from slabs: under each rule
// the value decodes, encodes back to the very octets it came from, and once it is freed its
// slabs are gone. A failed decode of such a list frees its slabs with its allocation lists.
// (The world's value slab, which serves its small decodes, stays with the world.)
//
// Working (the elements are 0 to 9 in turn, N of them):
//   BER (X.690 8.3, 8.10, 8.1.3.5): 30 83 (3N as three octets) then 02 01 d for each element,
//   also its DER form (the length in the fewest octets, X.690 10.1), which encodes it again;
//   OER (X.696 10.3, 20.6): the quantity field 02 (N as two octets), then 01 d for each;
//   JSON (X.697 compact): "[0,1,...,9,0,...]".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/json/json_family.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/core/memory_internal.h"

namespace {

const char* const MODULE = "Big DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                           "List ::= SEQUENCE OF INTEGER\n"
                           "END\n";
const std::string OPTIONS = "-ber -der -oer -coer -json";
constexpr uint32_t N = 40000;  // 40,000 nodes pass the octets after which pieces come from slabs

std::vector<unsigned char> ber_list(uint32_t n, bool cut) {
    uint32_t length = 3 * n;
    std::vector<unsigned char> out = {0x30, 0x83, uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length)};
    for (uint32_t i = 0; i < n; ++i)
        out.insert(out.end(), {0x02, 0x01, uint8_t(i % 10)});
    if (cut)
        out.resize(out.size() - 2);
    return out;
}

std::vector<unsigned char> oer_list(uint32_t n, bool cut) {
    std::vector<unsigned char> out = {0x02, uint8_t(n >> 8), uint8_t(n)};
    for (uint32_t i = 0; i < n; ++i)
        out.insert(out.end(), {0x01, uint8_t(i % 10)});
    if (cut)
        out.resize(out.size() - 1);
    return out;
}

std::vector<unsigned char> json_list(uint32_t n, bool cut) {
    std::string text = "[";
    for (uint32_t i = 0; i < n; ++i)
        text += (i ? "," : "") + std::to_string(i % 10);
    if (!cut)
        text += "]";
    return std::vector<unsigned char>(text.begin(), text.end());
}

struct rule_row {
    const char* name;
    int32_t rules;
    int32_t encode_rules;  // the rules that give the same octets back (DER for BER's definite form)
    std::vector<unsigned char> (*make)(uint32_t, bool);
};

const rule_row ROWS[] = {
    {"BER", VYR_BER, VYR_DER, ber_list},
    {"OER", VYR_OER, VYR_OER, oer_list},
    {"COER", VYR_COER, VYR_COER, oer_list},
    {"JSON", VYR_JSON, VYR_JSON, json_list},
};

// The address of the last node of a linked list value (its head pointer first, each node's
// first word the next node), or null when the value is not held so.
const void* last_node(const void* value) {
    const void* node = nullptr;
    std::memcpy(&node, value, sizeof node);
    for (const void* next = node; next;) {
        node = next;
        std::memcpy(&next, node, sizeof next);
    }
    return node;
}

TEST(LargeListPieces, ElementsFromSlabsEncodeBackTheSameAndTheirSlabsGoWithTheValue) {
    oer_codec_register();
    json_codec_register();
    codec_rows_module& module = codec_module_for(MODULE, OPTIONS);
    ASSERT_TRUE(module.alive);
    VyrGlobal* world = &module.world;
    json_set_options(world, -1, 0);
    for (const rule_row& row : ROWS) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(vyrSetEncodingRules(world, row.rules), 0);
        std::vector<unsigned char> octets = row.make(N, false);
        int32_t pdu = module.pdu_of("List");
        VyrBuf input{int32_t(octets.size()), octets.data()};
        void* value = nullptr;
        ASSERT_EQ(vyrDecode(world, &pdu, &input, &value), 0) << vyrGetErrorMsg(world);
        const void* last = last_node(value);
        ASSERT_NE(last, nullptr);
        EXPECT_TRUE(mm_is_slab_piece(last));
        VyrBuf out{0, nullptr};
        ASSERT_EQ(vyrSetEncodingRules(world, row.encode_rules), 0);
        ASSERT_EQ(vyrEncode(world, pdu, value, &out), 0) << vyrGetErrorMsg(world);
        EXPECT_EQ(std::vector<unsigned char>(out.value, out.value + out.length), octets);
        vyrFreeBuf(world, out.value);
        EXPECT_EQ(VyrFreePDU(world, pdu, value), 0);
        EXPECT_FALSE(mm_is_slab_piece(last));
    }
}

TEST(LargeListPieces, AListCutShortFreesItsSlabs) {
    oer_codec_register();
    json_codec_register();
    codec_rows_module& module = codec_module_for(MODULE, OPTIONS);
    ASSERT_TRUE(module.alive);
    VyrGlobal* world = &module.world;
    for (const rule_row& row : ROWS) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(vyrSetEncodingRules(world, row.rules), 0);
        // A short list first: the world's value slab, which its first decode makes and which
        // stays with the world, is counted before the long lists make theirs.
        std::vector<unsigned char> octets = row.make(3, false);
        int32_t pdu = module.pdu_of("List");
        VyrBuf input{int32_t(octets.size()), octets.data()};
        void* value = nullptr;
        ASSERT_EQ(vyrDecode(world, &pdu, &input, &value), 0) << vyrGetErrorMsg(world);
        EXPECT_EQ(VyrFreePDU(world, pdu, value), 0);
        value = nullptr;
        octets = row.make(N, true);
        input = VyrBuf{int32_t(octets.size()), octets.data()};
        uint64_t slabs = mm_live_slabs();
        EXPECT_NE(vyrDecode(world, &pdu, &input, &value), 0);
        EXPECT_EQ(value, nullptr);
        EXPECT_EQ(mm_live_slabs(), slabs);
        EXPECT_EQ(world->mm.slabs, nullptr);
        EXPECT_EQ(world->mm.slabCursor, nullptr);
        // The next decode of the whole list starts slabs of its own and frees them with it.
        octets = row.make(N, false);
        input = VyrBuf{int32_t(octets.size()), octets.data()};
        ASSERT_EQ(vyrDecode(world, &pdu, &input, &value), 0) << vyrGetErrorMsg(world);
        const void* last = last_node(value);
        EXPECT_TRUE(mm_is_slab_piece(last));
        EXPECT_GT(mm_live_slabs(), slabs);
        EXPECT_EQ(VyrFreePDU(world, pdu, value), 0);
        EXPECT_FALSE(mm_is_slab_piece(last));
        EXPECT_EQ(mm_live_slabs(), slabs);
    }
}

} // namespace
