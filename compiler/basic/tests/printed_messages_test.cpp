// Tests of the held message lines and the ring of printed messages.
#include "compiler/basic/printed_messages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "compiler/driver/driver.h"

namespace {

class printed_messages : public ::testing::Test {
protected:
    void SetUp() override {
        printed_messages_reset();
        saved_ = message_stream;
        stream_ = std::tmpfile();
        ASSERT_NE(stream_, nullptr);
        message_stream = stream_;
    }
    void TearDown() override {
        message_stream = saved_;
        std::fclose(stream_);
        printed_messages_reset();
    }
    std::string output() {
        std::fflush(stream_);
        std::rewind(stream_);
        std::string text;
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, stream_)) > 0)
            text.append(buffer, n);
        std::fseek(stream_, 0, SEEK_END);
        return text;
    }

private:
    FILE* saved_ = nullptr;
    FILE* stream_ = nullptr;
};

int write_once(const std::string& message, const char* source = "", const char* caret = "",
               uint32_t flags = PRINT_ONCE_WRITE) {
    return print_message_once(flags, message.c_str(), source, caret);
}

TEST_F(printed_messages, RepeatOfTheSameTripleIsDropped) {
    EXPECT_EQ(write_once("m\n", "src\n", "^\n", PRINT_ONCE_WRITE | PRINT_ONCE_WITH_LINES), 1);
    EXPECT_EQ(write_once("m\n", "src\n", "^\n", PRINT_ONCE_WRITE | PRINT_ONCE_WITH_LINES), 0);
    // Another caret line makes another triple.
    EXPECT_EQ(write_once("m\n", "src\n", " ^\n", PRINT_ONCE_WRITE | PRINT_ONCE_WITH_LINES), 1);
    // Without lines the lines count as empty: "m\n" alone is new, and then a repeat
    // whatever lines are passed.
    EXPECT_EQ(write_once("m\n", "src\n", "^\n"), 1);
    EXPECT_EQ(write_once("m\n", "other\n", "x\n"), 0);
    EXPECT_EQ(output(), "m\nsrc\n^\n"
                        "m\nsrc\n ^\n"
                        "m\n");
}

TEST_F(printed_messages, RingRemembersTheLast150) {
    for (int i = 0; i < PRINTED_MESSAGE_RING_SIZE; ++i)
        EXPECT_EQ(write_once("m" + std::to_string(i)), 1);
    EXPECT_EQ(write_once("m0"), 0);   // still remembered
    EXPECT_EQ(write_once("m150"), 1); // the ring is full: m0 makes room
    EXPECT_EQ(write_once("m1"), 0);
    EXPECT_EQ(write_once("m0"), 1); // forgotten, printed again; m1 makes room
    EXPECT_EQ(write_once("m1"), 1);
    EXPECT_EQ(write_once("m3"), 0);
    std::string expected;
    for (int i = 0; i <= 150; ++i)
        expected += "m" + std::to_string(i);
    EXPECT_EQ(output(), expected + "m0m1");
}

TEST_F(printed_messages, RememberWithoutWritingMakesLaterCopiesRepeats) {
    EXPECT_EQ(write_once("held\n", "", "", 0), 1);
    EXPECT_EQ(write_once("held\n"), 0);
    EXPECT_EQ(output(), "");
}

TEST_F(printed_messages, ForgottenRingPrintsEverythingUntilReset) {
    EXPECT_EQ(write_once("a"), 1);
    forget_printed_messages();
    EXPECT_EQ(write_once("a"), 1);
    EXPECT_EQ(write_once("a"), 1);
    printed_messages_reset();
    EXPECT_EQ(write_once("a"), 1);
    EXPECT_EQ(write_once("a"), 0);
    EXPECT_EQ(output(), "aaaa");
}

TEST_F(printed_messages, HeldLinesAreWrittenInOrderOrDiscarded) {
    hold_message_line("first\n");
    hold_message_line("second\n");
    EXPECT_EQ(output(), "");
    flush_held_lines(false);
    flush_held_lines(false); // nothing is left to write
    EXPECT_EQ(output(), "first\nsecond\n");
    hold_message_line("dropped\n");
    flush_held_lines(true);
    flush_held_lines(false);
    hold_message_line("gone with the reset\n");
    printed_messages_reset();
    flush_held_lines(false);
    EXPECT_EQ(output(), "first\nsecond\n");
}

} // namespace
