// Tests of what vyrIaPrintTlv lists: octets of a buffer from an offset, hexadecimal text with
// white space and bad characters, and marked input files in binary and text form with
// offsets, counts and the codes of files that cannot be read as asked.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "runtime/core/memory_manager.h"
#include "runtime/tlv/tests/tlv_listing_fixture.h"

namespace {

const std::string MSG_49 = "IA049E: Input text file with encoding contains non-hexadecimal characters.\n";

// A temporary file with the given content, removed at the end of the test.
struct TempFile {
    std::string name;
    explicit TempFile(const std::string& content) {
        const char* dir = std::getenv("TMPDIR");
        name = std::string(dir ? dir : "/tmp") + "/tlvlistXXXXXX";
        int fd = mkstemp(name.data());
        if (fd >= 0) {
            if (write(fd, content.data(), content.size()) != ssize_t(content.size()))
                ADD_FAILURE() << "cannot write " << name;
            close(fd);
        }
    }
    ~TempFile() { std::remove(name.c_str()); }
};

TEST_F(TlvListing, BufferWithOffset) {
    Octets octets{0xEE, 0xEE, 0x02, 0x01, 0x05};
    tlv_input input{3, octets.data(), 2};
    EXPECT_EQ(print_tlv(0, &input), "\n02 01 05");
    EXPECT_EQ(input.length, 3);
    EXPECT_TRUE(codes.empty());
    tlv_input empty{0, octets.data(), 0};
    EXPECT_EQ(print_tlv(0, &empty), "");
    EXPECT_EQ(codes, (std::vector<int32_t>{17}));
    // An offset before the buffer is refused rather than read.
    tlv_input before{3, octets.data() + 2, -2};
    EXPECT_EQ(print_tlv(0, &before), "");
    EXPECT_EQ(codes, (std::vector<int32_t>{17, 17}));
}

TEST_F(TlvListing, HexadecimalText) {
    EXPECT_EQ(text_listing("30 03\n\t02 01 05\r\n"), "\n30 03\n  02 01 05");
    EXPECT_EQ(text_listing("3003020105"), "\n30 03\n  02 01 05");
    // A lone last digit is the high half of an octet.
    EXPECT_EQ(text_listing("04 01 A"), "\n04 01 A0");
    // The octets before a bad character are printed after code 49, a pending half completed.
    EXPECT_EQ(text_listing("30 03 02 01 0G"), MSG_49 + "\n30 03\n  02 01 00");
    EXPECT_EQ(text_listing("G0"), MSG_49);
    EXPECT_EQ(text_listing("3G"), MSG_49);
}

TEST_F(TlvListing, BinaryInputFile) {
    TempFile file(std::string("\xEE\x02\x01\x05\x02\x01\x06", 7));
    VyrHandle handle = vyrMarkObject(world.get(), MARK_FILE, file.name.data());
    ASSERT_GT(handle, 0);
    tlv_input whole{0, reinterpret_cast<const void*>(handle), 1};
    EXPECT_EQ(print_tlv(0, &whole), "\n02 01 05\n\nConcatenated record #2 detected, printing ...\n\n02 01 06");
    EXPECT_EQ(whole.length, 6);
    tlv_input part{3, reinterpret_cast<const void*>(handle), 1};
    EXPECT_EQ(print_tlv(0, &part), "\n02 01 05");
    EXPECT_TRUE(codes.empty());
    tlv_input beyond{0, reinterpret_cast<const void*>(handle), 7};
    EXPECT_EQ(print_tlv(0, &beyond), "");
    EXPECT_EQ(codes, (std::vector<int32_t>{47}));
    vyrUnmarkObject(world.get(), handle);
}

TEST_F(TlvListing, TextInputFile) {
    TempFile file("FF FF\n02 01\n05\n");
    VyrHandle handle = vyrMarkObject(world.get(), MARK_FILE, file.name.data());
    ASSERT_GT(handle, 0);
    // The offset and the count are hexadecimal digits, white space not counted.
    tlv_input input{6, reinterpret_cast<const void*>(handle), 4};
    EXPECT_EQ(print_tlv(TLV_HEX_TEXT_INPUT, &input), "\n02 01 05");
    EXPECT_TRUE(codes.empty());
    tlv_input too_many{8, reinterpret_cast<const void*>(handle), 4};
    print_tlv(TLV_HEX_TEXT_INPUT, &too_many);
    EXPECT_EQ(codes, (std::vector<int32_t>{48}));
    codes.clear();
    tlv_input offset_beyond{0, reinterpret_cast<const void*>(handle), 11};
    print_tlv(TLV_HEX_TEXT_INPUT, &offset_beyond);
    EXPECT_EQ(codes, (std::vector<int32_t>{47}));
    vyrUnmarkObject(world.get(), handle);
}

TEST_F(TlvListing, FilesThatCannotBeRead) {
    char missing[] = "/nonexistent-dir/tlv-input";
    VyrHandle handle = vyrMarkObject(world.get(), MARK_FILE, missing);
    tlv_input input{0, reinterpret_cast<const void*>(handle), 0};
    print_tlv(0, &input);
    EXPECT_EQ(codes, (std::vector<int32_t>{45}));
    vyrUnmarkObject(world.get(), handle);
    codes.clear();
    TempFile empty("");
    handle = vyrMarkObject(world.get(), MARK_FILE, empty.name.data());
    tlv_input none{0, reinterpret_cast<const void*>(handle), 0};
    print_tlv(0, &none);
    EXPECT_EQ(codes, (std::vector<int32_t>{46}));
    vyrUnmarkObject(world.get(), handle);
}

} // namespace
