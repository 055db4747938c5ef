// The in-memory memory manager of tolvik, installed through vyrinit over the built-in table:
// its fixed answers, the decoded-value bounds, the block table's growth and the DER ordering.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/api/value_api.h"
#include "runtime/codecs/ber/ber_decoder.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/builtin_table.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_internal.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"
#include "tlvprint/tlv_memory.h"

namespace {

// A world over the built-in table with the tolvik manager; the run-time's own installer is
// put back afterwards for the other tests of the process.
class TlvMemory : public ::testing::Test {
protected:
    void SetUp() override {
        ber_codec_register();
        link_value_api();
        vyrSetMemoryManagerInstaller(tlv_install_memory_manager);
        ASSERT_EQ(vyrinit(&world, builtin_control_table()), 0);
        vyrSetMemoryManagerInstaller(nullptr);
        vyrSetUserPrintFunction(&world, nullptr, [](VyrGlobal*, const char*) {});
    }
    void TearDown() override { vyrterm(&world); }

    // Decodes `octets` as built-in PDU `pdu` (into a caller buffer when one is given).
    int32_t decode(int32_t pdu, std::vector<unsigned char> octets, void** value) {
        VyrBuf input{int32_t(octets.size()), octets.data()};
        return vyrDecode(&world, &pdu, &input, value);
    }

    VyrGlobal world{};
};

TEST_F(TlvMemory, IsInstalledThroughVyrinit) {
    EXPECT_EQ(world.memoryManager, &tlv_memory_manager);
    EXPECT_EQ(tlv_memory_manager.kind, 0u);
    EXPECT_EQ(tlv_memory_manager.mm_install, tlv_install_memory_manager);
    EXPECT_EQ(tlv_memory_manager.mm_install_52, tlv_install_memory_manager);
    EXPECT_EQ(tlv_memory_manager.mm_install_53, tlv_install_memory_manager);
}

// The file operations answer with their fixed codes and leave nothing open.
TEST_F(TlvMemory, FileOperationsAnswerFixedCodes) {
    std::string existing = TESTDATA_DIR "/tlvprint/integer.ber";
    EXPECT_EQ(vyrOpenDecoderInputFile(&world, existing.c_str()), 57);
    EXPECT_EQ(world.mm.inputFile.stream, nullptr);
    EXPECT_EQ(world.mm.inputFile.name, nullptr);
    EXPECT_EQ(vyrCloseDecoderInputFile(&world), 56);
    EXPECT_EQ(vyrOpenEncoderOutputFile(&world, "never-created.ber"), 60);
    EXPECT_EQ(world.mm.outputFile.stream, nullptr);
    EXPECT_EQ(vyrCloseEncoderOutputFile(&world), 59);
    VyrTrailingBuffer buffer{};
    EXPECT_EQ(tlv_memory_manager.mm_take_trailing_buffer(&world, &buffer), 48);
    EXPECT_EQ(tlv_memory_manager.mm_set_initial_buffer(&world, &buffer), 47);
    EXPECT_EQ(tlv_memory_manager.mm_set_size_limit(&world, 100), 0u);
    EXPECT_EQ(tlv_memory_manager.mm_get_size_limit(&world), 0u);
}

// No marked objects exist, and handles are addresses.
TEST_F(TlvMemory, HandlesAreAddresses) {
    char name[] = "file.ber";
    EXPECT_EQ(vyrMarkObject(&world, MARK_FILE, name), 0);
    EXPECT_EQ(vyrGetMarkedObject(&world, reinterpret_cast<VyrHandle>(name)), nullptr);
    EXPECT_EQ(vyrGetMarkedObjectKind(&world, reinterpret_cast<intptr_t>(name)), 0);
    int block = 0;
    EXPECT_EQ(tlv_memory_manager.mm_block_address(&world, &block), &block);
    EXPECT_EQ(tlv_memory_manager.mm_map_value(&world, &block, sizeof block), &block);
    EXPECT_EQ(tlv_memory_manager.mm_map_address(&world, 7, &block, sizeof block), &block);
}

// All input is in memory: asking for more is reading past its end.
TEST_F(TlvMemory, NextInputBlockIsTheEndOfInput) {
    int32_t size = 0;
    world.errorHandler = raise_error;
    world.currentMessage = world.message;
    try {
        tlv_memory_manager.mm_next_input_block(&world, nullptr, &size);
        FAIL() << "slot 3 returned";
    } catch (const VyrError&) {
        EXPECT_NE(std::string(vyrGetErrorMsg(&world)).find("0081S: End of input reached before message was fully decoded"),
                  std::string::npos)
            << vyrGetErrorMsg(&world);
    }
}

// With `vyrblock` 100 a 200-octet component of a decoded value, or a 200-octet temporary
// block, is refused with row 47 and the size.
TEST_F(TlvMemory, PieceAboveVyrblockIsRefused) {
    world.vyrblock = 100;
    world.errorHandler = raise_error;
    world.currentMessage = world.message;
    tlv_memory_manager.mm_begin_decode_output(&world, nullptr, 0, 0);
    const std::string row47 =
        "0084S: Attempt made to allocate a block of memory greater than 'vyrblock'; bytes requested = 200";
    EXPECT_NE(tlv_memory_manager.mm_alloc_value(&world, 100, 0), nullptr);
    try {
        tlv_memory_manager.mm_alloc_value(&world, 200, 0);
        ADD_FAILURE() << "a 200-octet piece was handed out";
    } catch (const VyrError&) {
        EXPECT_NE(std::string(vyrGetErrorMsg(&world)).find(row47), std::string::npos) << vyrGetErrorMsg(&world);
    }
    tlv_memory_manager.mm_free_value_lists(&world, 0, 0, 0);
    tlv_memory_manager.mm_end_decode_output(&world, nullptr);
    tlv_memory_manager.mm_init_blocks(&world);
    try {
        tlv_memory_manager.mm_alloc_tracked(&world, 200);
        ADD_FAILURE() << "a 200-octet temporary block was handed out";
    } catch (const VyrError&) {
        EXPECT_NE(std::string(vyrGetErrorMsg(&world)).find(row47), std::string::npos) << vyrGetErrorMsg(&world);
    }
    tlv_memory_manager.mm_free_all_blocks(&world);
}

// A caller's buffer of 16 octets is too small for an OCTET STRING value: its {length, pointer}
// record takes 16 octets and the 3 contents octets another 8 after rounding, 24 in all.
TEST_F(TlvMemory, CallerBufferTooSmall) {
    alignas(8) unsigned char buffer[64] = {};
    void* value = buffer;
    ASSERT_EQ(vyrSetDecodingLength(&world, 16), 0);
    EXPECT_NE(decode(BUILTIN_OCTET_STRING, {0x04, 0x03, 0x41, 0x42, 0x43}, &value), 0);
    EXPECT_NE(std::string(vyrGetErrorMsg(&world)).find("0001S: Output buffer too small; total buffer size: 16"),
              std::string::npos)
        << vyrGetErrorMsg(&world);
    // With 24 octets it fits.
    ASSERT_EQ(vyrSetDecodingLength(&world, 24), 0);
    value = buffer;
    EXPECT_EQ(decode(BUILTIN_OCTET_STRING, {0x04, 0x03, 0x41, 0x42, 0x43}, &value), 0) << vyrGetErrorMsg(&world);
}

// The block table of decoded memory doubles when it is full and keeps every block it recorded.
TEST_F(TlvMemory, BlockTableDoublesAndKeepsItsBlocks) {
    world.errorHandler = raise_error;
    world.currentMessage = world.message;
    tlv_memory_manager.mm_begin_decode_output(&world, nullptr, 0, 0);
    std::vector<unsigned char*> blocks;
    for (uint32_t n = 1; n <= 17; ++n) {
        auto* block = static_cast<unsigned char*>(tlv_memory_manager.mm_alloc_value(&world, 16, 0));
        ASSERT_NE(block, nullptr);
        std::memset(block, int(n), 16);
        blocks.push_back(block);
        const VyrMmAllocList* table = world.mm.allocList;
        ASSERT_EQ(table->count, n);
        // The capacity is the smallest power of two that holds the entries.
        uint32_t capacity = 1u << table->power;
        EXPECT_GE(capacity, n);
        EXPECT_LT(capacity / 2, n);
    }
    const VyrMmAllocList* table = world.mm.allocList;
    for (uint32_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(table->entries[i].block, blocks[i]);
        EXPECT_EQ(table->entries[i].size, 16u);
        EXPECT_EQ(blocks[i][15], i + 1);
    }
    EXPECT_EQ(world.mm.used, 17u * 16u);
    tlv_memory_manager.mm_free_value_lists(&world, 0, 0, 0);
    EXPECT_EQ(world.mm.used, 0u);
    uint32_t used = 1;
    tlv_memory_manager.mm_end_decode_output(&world, &used);
    EXPECT_EQ(used, 0u);
}

// SET OF ordering (X.690 11.6): the encodings in ascending octet order.
TEST_F(TlvMemory, SortsSetOfEncodings) {
    const std::vector<std::vector<unsigned char>> encodings{{0x31, 0x01, 0x00}, {0x04, 0x00}, {0x02, 0x01, 0x05}};
    VyrMmOutputList* list = mm_new_output_list(&world, 2, OL_FORWARD);
    std::vector<std::vector<unsigned char>> storage = encodings;
    for (auto& e : storage) {
        list->entries[list->count++] = VyrMmOutputEntry{e.data(), uint32_t(e.size()), uint32_t(e.size())};
    }
    tlv_memory_manager.mm_sort_triples(&world, list, 0);
    ASSERT_EQ(list->count, 3u);
    std::vector<std::vector<unsigned char>> sorted;
    for (uint32_t i = 0; i < list->count; ++i)
        sorted.emplace_back(list->entries[i].block, list->entries[i].block + list->entries[i].used);
    EXPECT_EQ(sorted, (std::vector<std::vector<unsigned char>>{{0x02, 0x01, 0x05}, {0x04, 0x00}, {0x31, 0x01, 0x00}}));
    mm_free_output_list(&world, list);
}

} // namespace
