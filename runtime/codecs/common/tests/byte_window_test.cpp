// Tests of the byte windows: reads inside a block, across the memory manager's blocks of a
// file input and past the end of a bounded content or of the whole input; writes front to back
// and back to front across output blocks, into a caller's buffer that runs full, and counting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/codecs/common/byte_window.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/tests/test_world.h"

namespace {

using Octets = std::vector<unsigned char>;

// An input file of `size` octets whose octet i is i mod 251, removed at the end.
struct InputFile {
    std::string path;
    explicit InputFile(size_t size) {
        char pattern[] = "/tmp/vyr-window-test-XXXXXX";
        int fd = mkstemp(pattern);
        EXPECT_GE(fd, 0);
        close(fd);
        path = pattern;
        std::ofstream out(path, std::ios::binary);
        for (size_t i = 0; i < size; ++i)
            out.put(char(i % 251));
    }
    ~InputFile() { std::remove(path.c_str()); }
};

TEST(ByteInput, ReadsInsideAContentAndRaisesPastItsEnd) {
    TestWorld world;
    Octets content = {0x30, 0x03, 0x02, 0x01, 0x05};
    byte_input in(world.get());
    in.over(content.data(), uint32_t(content.size()));
    EXPECT_TRUE(in.holds(5));
    EXPECT_FALSE(in.holds(6));
    EXPECT_EQ(in.peek(), 0x30);
    EXPECT_EQ(in.get(), 0x30);
    unsigned char two[2] = {};
    in.read(two, 2);
    EXPECT_EQ(two[0], 0x03);
    EXPECT_EQ(two[1], 0x02);
    in.read(nullptr, 1);                       // passed, not copied
    EXPECT_EQ(in.position(), 4u);
    EXPECT_EQ(in.get(), 0x05);
    EXPECT_EQ(in.available(), 0u);
    // The content is all there is: the next octet is past the end of the input.
    EXPECT_EQ(world.call([&] { in.get(); }), 4);
    EXPECT_EQ(world.message(), "E0081S: End of input reached before message was fully decoded.\n");
    // A read that starts inside and runs past the end is refused the same way.
    in.over(content.data(), uint32_t(content.size()));
    unsigned char six[6];
    EXPECT_EQ(world.call([&] { in.read(six, 6); }), 4);
}

TEST(ByteInput, CrossesTheBlocksOfAFileInput) {
    // A marked file is read in blocks of 4064 octets: 5000 octets are two blocks.
    InputFile file(5000);
    TestWorld world;
    world->decodingFlags |= SMART_POINTER;
    VyrHandle handle = vyrMarkObject(world.get(), MARK_FILE, file.path.data());
    unsigned char* data = reinterpret_cast<unsigned char*>(handle);
    int32_t length = 0;
    byte_input in(world.get());
    in.begin(&data, &length);
    EXPECT_EQ(length, 4064);
    EXPECT_EQ(in.available(), 4064u);
    // Octets 4060 to 4070 lie in both blocks.
    in.read(nullptr, 4060);
    unsigned char across[10];
    in.read(across, 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(across[i], uint8_t((4060 + i) % 251)) << i;
    EXPECT_EQ(in.position(), 4070u);
    EXPECT_EQ(in.index(), 6u);                 // in the second block
    EXPECT_EQ(in.get(), uint8_t(4070 % 251));
    // The rest, then the end of the file.
    in.read(nullptr, 5000 - 4071);
    EXPECT_EQ(in.position(), 5000u);
    EXPECT_EQ(world.call([&] { in.get(); }), 85);
    vyrUnmarkObject(world.get(), handle);
}

// Writes `runs` through a window started in `mode` over the memory manager's blocks of
// `block_size` octets and returns the whole encoding the manager hands back.
Octets write_runs(TestWorld& world, uint8_t mode, const std::vector<Octets>& runs, uint32_t block_size) {
    world->vyrblock = block_size;
    const VyrMemoryManager& mm = world.mm();
    unsigned char* buffer = nullptr;
    int32_t length = 0;
    unsigned char* block = mm.mm_begin_encode_output(world.get(), &buffer, &length, mode == WINDOW_FORWARD ? 1 : 0);
    byte_output out(world.get());
    out.start(block, uint32_t(length), mode);
    for (const Octets& run : runs) {
        if (run.size() == 1)
            out.put(run[0]);
        else
            out.put(run.data(), run.size());
    }
    unsigned char* encoding = nullptr;
    int32_t size = 0;
    mm.mm_end_encode_output(world.get(), out.used(), &encoding, &size, 0);
    Octets result(encoding, encoding + size);
    vyrFreeBuf(world.get(), encoding);
    return result;
}

TEST(ByteOutput, WritesEitherWayAcrossBlocks) {
    TestWorld world;
    // Runs longer than a block and single octets, around block ends of 64 octets.
    Octets long_run(150);
    for (size_t i = 0; i < long_run.size(); ++i)
        long_run[i] = uint8_t(i);
    std::vector<Octets> runs = {{0xA1}, long_run, {0xA2}, {0xB0, 0xB1, 0xB2}};
    Octets in_order = {0xA1};
    in_order.insert(in_order.end(), long_run.begin(), long_run.end());
    in_order.insert(in_order.end(), {0xA2, 0xB0, 0xB1, 0xB2});
    EXPECT_EQ(write_runs(world, WINDOW_FORWARD, runs, 64), in_order);
    // Back to front, every run lands in front of what was written, in its own order.
    Octets reversed = {0xB0, 0xB1, 0xB2, 0xA2};
    reversed.insert(reversed.end(), long_run.begin(), long_run.end());
    reversed.push_back(0xA1);
    EXPECT_EQ(write_runs(world, WINDOW_BACKWARD, runs, 64), reversed);
}

TEST(ByteOutput, ABoundedBufferRunsFullAndCountingWritesNothing) {
    TestWorld world;
    unsigned char buffer[4] = {};
    byte_output out(world.get());
    out.start(buffer, sizeof buffer, WINDOW_FORWARD, true);
    const unsigned char three[3] = {1, 2, 3};
    out.put(three, 3);
    out.put(4);
    EXPECT_EQ(out.used(), 4u);
    EXPECT_EQ(world.call([&] { out.put(5); }), 1);
    EXPECT_EQ(world.message(), "E0001S: Output buffer too small; total buffer size: 4.\n");
    // Back to front the buffer fills from its end.
    out.start(buffer, sizeof buffer, WINDOW_BACKWARD, true);
    out.put(three, 3);
    EXPECT_EQ(out.used(), 3u);
    EXPECT_EQ(buffer[1], 1);
    EXPECT_EQ(buffer[3], 3);
    EXPECT_EQ(world.call([&] { out.put(three, 2); }), 1);
    // Counting: nothing is written, whatever the runs.
    out.start(nullptr, 0, WINDOW_COUNT);
    out.put(9);
    Octets big(10000, 7);
    out.put(big.data(), big.size());
    EXPECT_EQ(out.counted(), 10001u);
}

} // namespace
