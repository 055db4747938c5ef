// Tests of the memory manager's files: the decoder input and encoder output files, decoding
// from a marked file, the initial buffer, encoding into a marked file (also through the spool
// file), deferred values in temporary files, and which files the manager deletes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/core/memory_internal.h"
#include "runtime/core/tests/test_world.h"

namespace {

// A temporary folder of the test, removed with its files at the end.
struct TempFolder {
    std::string path;
    TempFolder() {
        char pattern[] = "/tmp/vyr-mm-test-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string file(const std::string& name, const std::string& contents) const {
        std::string p = path + "/" + name;
        std::ofstream(p, std::ios::binary) << contents;
        return p;
    }
};

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DecoderInputFile, OpenCloseAndEmptyFile) {
    TempFolder dir;
    TestWorld world;
    std::string empty = dir.file("empty.ber", "");
    EXPECT_EQ(vyrOpenDecoderInputFile(world.get(), empty.c_str()), 54);
    EXPECT_EQ(world->mm.inputFile.stream, nullptr);
    EXPECT_EQ(vyrOpenDecoderInputFile(world.get(), (dir.path + "/missing").c_str()), 57);
    std::string data = dir.file("data.ber", "\x02\x01\x05");
    EXPECT_EQ(vyrOpenDecoderInputFile(world.get(), data.c_str()), 0);
    EXPECT_EQ(world->mm.inputFile.size, 3u);
    EXPECT_EQ(vyrOpenDecoderInputFile(world.get(), data.c_str()), 55);
    EXPECT_EQ(vyrCloseDecoderInputFile(world.get()), 0);
    EXPECT_EQ(vyrOpenDecoderInputFile(nullptr, data.c_str()), 6);
    // With fileStreamOption -1 the first file opened also becomes fileStream.
    world->fileStreamOption = -1;
    EXPECT_EQ(vyrOpenDecoderInputFile(world.get(), data.c_str()), 0);
    EXPECT_EQ(world->fileStream, world->mm.inputFile.stream);
    EXPECT_EQ(vyrCloseDecoderInputFile(world.get()), 0);
    EXPECT_EQ(world->fileStream, nullptr);
}

TEST(EncoderOutputFile, OpenTwiceAndUnopenable) {
    TempFolder dir;
    TestWorld world;
    std::string out = dir.path + "/out.ber";
    EXPECT_EQ(vyrOpenEncoderOutputFile(world.get(), out.c_str()), 0);
    EXPECT_EQ(vyrOpenEncoderOutputFile(world.get(), out.c_str()), 58);
    EXPECT_EQ(vyrCloseEncoderOutputFile(world.get()), 0);
    EXPECT_EQ(vyrOpenEncoderOutputFile(world.get(), (dir.path + "/no/such/dir/x").c_str()), 60);
}

TEST(MarkedFileInput, BlocksEndOfInputAndTrailingBuffer) {
    TempFolder dir;
    TestWorld world;
    std::string contents(5000, '\0');
    for (size_t i = 0; i < contents.size(); ++i)
        contents[i] = char(i % 251);
    std::string path = dir.file("big.ber", contents);
    VyrHandle h = vyrMarkObject(world.get(), MARK_FILE, path.data());
    const VyrMemoryManager& mm = world.mm();
    int32_t length = 0;
    unsigned char* block = mm.mm_begin_decode_input(world.get(), reinterpret_cast<unsigned char*>(h), &length);
    ASSERT_EQ(length, 4064);
    EXPECT_EQ(block[4063], uint8_t(4063 % 251));
    int32_t size = 0;
    block = mm.mm_next_input_block(world.get(), nullptr, &size);
    EXPECT_EQ(size, 936);
    EXPECT_EQ(block[0], uint8_t(4064 % 251));
    EXPECT_EQ(world->inputOffset, 4064u);
    EXPECT_EQ(world.call([&] { mm.mm_next_input_block(world.get(), nullptr, &size); }), 85);
    EXPECT_EQ(world.message(), "E0125I: End of input file detected; no PDU was decoded from: '" + path + "'.\n");
    // 900 octets of the last block were decoded: the 36 left become the initial buffer.
    unsigned char* data = block;
    EXPECT_EQ(mm.mm_end_decode_input(world.get(), &data, 900), 36);
    EXPECT_EQ(world->mm.inputStream, nullptr);
    VyrTrailingBuffer rest{};
    ASSERT_EQ(mm.mm_take_trailing_buffer(world.get(), &rest), 0);
    EXPECT_EQ(rest.length, 36);
    EXPECT_EQ(rest.pointer[0], uint8_t(4964 % 251));
    EXPECT_EQ(mm.mm_take_trailing_buffer(world.get(), &rest), 48);
    vyrFreeMemory(world.get(), rest.pointer);
    vyrUnmarkObject(world.get(), h);
    // A missing marked file cannot be opened.
    std::string missing = dir.path + "/gone.ber";
    VyrHandle g = vyrMarkObject(world.get(), MARK_FILE, missing.data());
    EXPECT_EQ(world.call([&] { mm.mm_begin_decode_input(world.get(), reinterpret_cast<unsigned char*>(g), &length); }), 86);
}

TEST(InitialBuffer, SetTwiceAndTake) {
    TestWorld world;
    const VyrMemoryManager& mm = world.mm();
    VyrTrailingBuffer none{};
    EXPECT_EQ(mm.mm_take_trailing_buffer(world.get(), &none), 48);
    auto* octets = static_cast<unsigned char*>(vyrGetMemory(world.get(), 4));
    VyrTrailingBuffer first{4, octets, 10};
    EXPECT_EQ(mm.mm_set_initial_buffer(world.get(), &first), 0);
    EXPECT_EQ(mm.mm_set_initial_buffer(world.get(), &first), 47);
    VyrTrailingBuffer null_pointer{4, nullptr, 0};
    EXPECT_EQ(mm.mm_set_initial_buffer(world.get(), &null_pointer), 47);
    VyrTrailingBuffer taken{};
    EXPECT_EQ(mm.mm_take_trailing_buffer(world.get(), &taken), 0);
    EXPECT_EQ(taken.pointer, octets);
    EXPECT_EQ(taken.position, 10u);
    vyrFreeMemory(world.get(), octets);
}

TEST(DecoderInputFile, DecodesContinueFromTheRest) {
    TempFolder dir;
    TestWorld world;
    std::string path = dir.file("two.ber", std::string("\x02\x01\x05\x02\x01\x07", 6));
    ASSERT_EQ(vyrOpenDecoderInputFile(world.get(), path.c_str()), 0);
    const VyrMemoryManager& mm = world.mm();
    int32_t length = 0;
    unsigned char* data = mm.mm_begin_decode_input(world.get(), nullptr, &length);
    ASSERT_EQ(length, 6);
    EXPECT_EQ(mm.mm_end_decode_input(world.get(), &data, 3), 3);
    data = mm.mm_begin_decode_input(world.get(), nullptr, &length);
    ASSERT_EQ(length, 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 3), std::string("\x02\x01\x07", 3));
    EXPECT_EQ(mm.mm_end_decode_input(world.get(), &data, 3), 0);
    EXPECT_EQ(world.call([&] { mm.mm_begin_decode_input(world.get(), nullptr, &length); }), 85);
    EXPECT_EQ(world.message(), "E0125I: End of input file detected; no PDU was decoded from: .\n");
}

TEST(MemoryInput, EndChecksTheConsumedCount) {
    TestWorld world;
    unsigned char octets[10] = {};
    unsigned char* data = octets;
    int32_t length = 10;
    const VyrMemoryManager& mm = world.mm();
    EXPECT_EQ(mm.mm_begin_decode_input(world.get(), data, &length), octets);
    EXPECT_EQ(mm.mm_end_decode_input(world.get(), &data, 4), 6);
    EXPECT_EQ(data, octets + 4);
    EXPECT_EQ(world.call([&] { mm.mm_end_decode_input(world.get(), &data, 11); }), 4);
    EXPECT_EQ(world.message(), "E0081S: End of input reached before message was fully decoded.\n");
}

// Encodes 0..n-1 into the output that begins at `block`, front to back or from the end.
void write_octets(TestWorld& world, unsigned char* block, uint32_t size, uint32_t n, bool forward, uint32_t* used) {
    *used = 0;
    for (uint32_t k = 0; k < n; ++k) {
        if (*used == size) {
            block = world.mm().mm_next_output_block(world.get(), nullptr, *used, &size);
            *used = 0;
        }
        uint32_t value = forward ? k : n - 1 - k;
        if (forward)
            block[*used] = uint8_t(value);
        else
            block[size - 1 - *used] = uint8_t(value);
        ++*used;
    }
}

TEST(MarkedFileOutput, ForwardAndSpooledBackward) {
    TempFolder dir;
    for (bool forward : {true, false}) {
        TestWorld world;
        world->vyrblock = 1000;
        std::string path = dir.path + (forward ? "/fwd.ber" : "/bwd.ber");
        VyrHandle h = vyrMarkObject(world.get(), MARK_FILE, path.data());
        unsigned char* buffer = reinterpret_cast<unsigned char*>(h);
        int32_t length = 0;
        unsigned char* block = world.mm().mm_begin_encode_output(world.get(), &buffer, &length, forward ? 1 : 0);
        ASSERT_NE(block, nullptr);
        std::string spool = world->mm.spoolName ? world->mm.spoolName : "";
        EXPECT_EQ(spool.empty(), forward);
        if (!forward) {
            struct stat st;
            ASSERT_EQ(stat(spool.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0600u);
        }
        uint32_t used = 0;
        write_octets(world, block, uint32_t(length), 3500, forward, &used);
        ASSERT_EQ(world.mm().mm_end_encode_output(world.get(), used, &buffer, &length, 0), 0);
        EXPECT_EQ(length, 3500);
        std::string written = read_file(path);
        ASSERT_EQ(written.size(), 3500u);
        for (int i = 0; i < 3500; ++i)
            ASSERT_EQ(uint8_t(written[i]), uint8_t(i)) << i;
        if (!forward) {
            EXPECT_FALSE(exists(spool));
        }
        EXPECT_EQ(world.mm().mm_marked_kind(world.get(), h), MARK_FILE);
        EXPECT_EQ(world.mm().mm_byte_at(world.get(), buffer, 1000), int32_t(1000 % 256));
        EXPECT_EQ(world.call([&] { world.mm().mm_byte_at(world.get(), buffer, 3500); }), 137);
    }
}

// Octets appended from memory and from a marked file land in encoding order next to what was
// written, front to back and from the end alike, across output blocks of 1000 octets: the
// encoding is 0..299, the 1500 octets of the file (i % 256 after 300), then the memory block's
// 700, then 200 more written by the encoder (written from the end, the same parts in reverse).
TEST(AppendedOutput, KeepsEncodingOrderInBothDirections) {
    TempFolder dir;
    std::string path = dir.path + "/part.bin";
    {
        std::ofstream out(path, std::ios::binary);
        for (int i = 300; i < 1800; ++i) out.put(char(i % 256));
    }
    std::vector<unsigned char> memory(700);
    for (int i = 0; i < 700; ++i) memory[i] = uint8_t((1800 + i) % 256);
    for (bool forward : {true, false}) {
        TestWorld world;
        world->vyrblock = 1000;
        VyrHandle file = vyrMarkObject(world.get(), MARK_FILE, path.data());
        unsigned char* buffer = nullptr;
        int32_t length = 0;
        unsigned char* block = world.mm().mm_begin_encode_output(world.get(), &buffer, &length, forward ? 1 : 0);
        ASSERT_NE(block, nullptr);
        uint32_t size = uint32_t(length);
        uint32_t used = 0;
        // the encoder's own octets: value v at the place that writing in its direction gives it
        auto write = [&](int from, int to) {
            for (int k = 0; k < to - from; ++k) {
                if (used == size) {
                    block = world.mm().mm_next_output_block(world.get(), nullptr, used, &size);
                    used = 0;
                }
                int v = forward ? from + k : to - 1 - k;
                (forward ? block[used] : block[size - 1 - used]) = uint8_t(v % 256);
                ++used;
            }
        };
        auto append = [&](const void* source, uint32_t n) {
            block = world.mm().mm_append_output(world.get(), source, nullptr, &used, n);
            size = world->mm.outputList->entries[world->mm.outputList->count - 1].size;
        };
        if (forward) {
            write(0, 300);
            append(reinterpret_cast<const void*>(file), 1500);
            append(memory.data(), 700);
            write(2500, 2700);
        } else {
            write(2500, 2700);
            append(memory.data(), 700);
            append(reinterpret_cast<const void*>(file), 1500);
            write(0, 300);
        }
        ASSERT_EQ(world.mm().mm_end_encode_output(world.get(), used, &buffer, &length, 0), 0);
        ASSERT_EQ(length, 2700) << forward;
        for (int i = 0; i < 2700; ++i)
            ASSERT_EQ(buffer[i], uint8_t(i % 256)) << forward << " at " << i;
        vyrFreeBuf(world.get(), buffer);
        vyrUnmarkObject(world.get(), file);
    }
}

TEST(DeferredValues, InMemoryAndInAnOwnTemporaryFile) {
    TestWorld world;
    const VyrMemoryManager& mm = world.mm();
    unsigned char input[300];
    for (int i = 0; i < 300; ++i)
        input[i] = uint8_t(i);
    unsigned char* data = input;
    int32_t length = 300;
    mm.mm_begin_decode_input(world.get(), data, &length);
    mm.mm_begin_decode_output(world.get(), nullptr, 0, 0);
    // Within the size limit: gathered in memory and moved into a value block.
    mm.mm_set_size_limit(world.get(), 100);
    uint32_t offset = 10, n = 50;
    EXPECT_NE(mm.mm_defer_value(world.get(), nullptr, &data, &offset, &n), nullptr);
    EXPECT_EQ(offset, 60u);
    void* value = nullptr;
    EXPECT_EQ(mm.mm_finish_deferred(world.get(), &value), 0);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(value)[0], 10);
    mm.mm_free_pointer(world.get(), value);
    // Beyond it: a temporary file of the manager, mode 0600, that freeing deletes.
    offset = 0;
    n = 80;
    mm.mm_defer_value(world.get(), nullptr, &data, &offset, &n);
    n = 80;
    EXPECT_EQ(mm.mm_defer_value(world.get(), nullptr, &data, &offset, &n), nullptr);
    EXPECT_EQ(mm.mm_finish_deferred(world.get(), &value), 1);
    VyrHandle h = reinterpret_cast<VyrHandle>(value);
    EXPECT_EQ(mm.mm_marked_kind(world.get(), h), MARK_FILE);
    std::string name = reinterpret_cast<const char*>(world->mm.marks[h].data);
    struct stat st;
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 160);
    EXPECT_EQ(mm.mm_byte_at(world.get(), value, 159), 159);
    mm.mm_free_pointer(world.get(), value);
    EXPECT_FALSE(exists(name));
    // Past the end of the current block: end of input.
    offset = 290;
    n = 20;
    EXPECT_EQ(world.call([&] { mm.mm_defer_value(world.get(), nullptr, &data, &offset, &n); }), 4);
    mm.mm_end_decode_output(world.get(), nullptr);
}

TEST(DeferredValues, PositionInMemoryInput) {
    TestWorld world;
    const VyrMemoryManager& mm = world.mm();
    unsigned char input[100] = {};
    unsigned char* data = input;
    int32_t length = 100;
    mm.mm_begin_decode_input(world.get(), data, &length);
    uintptr_t position = 0, file_position = 0;
    uint32_t offset = 20, n = 30;
    EXPECT_EQ(mm.mm_deferred_position(world.get(), input, &position, &offset, &n, &file_position), input);
    EXPECT_EQ(position, reinterpret_cast<uintptr_t>(input + 20));
    EXPECT_EQ(offset, 50u);
    EXPECT_EQ(n, 100u);
    offset = 90;
    n = 20;
    EXPECT_EQ(world.call([&] { mm.mm_deferred_position(world.get(), input, &position, &offset, &n, &file_position); }), 4);
    offset = 200;
    EXPECT_EQ(world.call([&] { mm.mm_deferred_position(world.get(), input, &position, &offset, &n, &file_position); }), 141);
    unsigned char extra[1];
    VyrTrailingBuffer initial{1, extra, 0};
    mm.mm_set_initial_buffer(world.get(), &initial);
    offset = 0;
    EXPECT_EQ(world.call([&] { mm.mm_deferred_position(world.get(), input, &position, &offset, &n, &file_position); }), 140);
    VyrTrailingBuffer back{};
    mm.mm_take_trailing_buffer(world.get(), &back);
}

TEST(TemporaryFiles, OnlyTheManagersOwnAreDeleted) {
    TempFolder dir;
    std::string caller;
    std::string own;
    {
        TestWorld world;
        // A caller's file whose name looks like one of the manager's is still the caller's.
        caller = dir.file("vyr" + std::to_string(getpid()) + "-AAAAAA", "keep");
        vyrMarkObject(world.get(), MARK_FILE, caller.data());
        // A temporary file of the manager, unmarked and marked again, is the manager's again.
        char* name = nullptr;
        FILE* f = mm_make_temp_file(world.get(), &name);
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        own = name;
        VyrHandle h = world.mm().mm_mark(world.get(), MARK_TEMP_FILE, name);
        EXPECT_EQ(world.mm().mm_marked_kind(world.get(), h), MARK_FILE);
        EXPECT_EQ(vyrUnmarkObject(world.get(), h), name);
        world->mm.rawFree(name);
        std::string again = own;
        VyrHandle h2 = vyrMarkObject(world.get(), MARK_FILE, mm_copy_name(world.get(), again.c_str()));
        EXPECT_EQ(world->mm.marks[h2].kind, uint32_t(MARK_TEMP_FILE));
    }
    EXPECT_TRUE(exists(caller));
    EXPECT_FALSE(exists(own));
}

TEST(TemporaryFiles, KeptWhenAskedAtTheEnd) {
    std::string own;
    {
        TestWorld world;
        char* name = nullptr;
        FILE* f = mm_make_temp_file(world.get(), &name);
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        own = name;
        world.mm().mm_mark(world.get(), MARK_TEMP_FILE, name);
        world->encodingFlags = BF_KEEP_TEMP_FILES;
    }
    EXPECT_TRUE(exists(own));
    std::remove(own.c_str());
}

} // namespace
