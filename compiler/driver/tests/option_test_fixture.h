// Shared set-up of the option tests: a clean option state, the compiler library's table,
// and the message stream captured in a temporary file.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "compiler/driver/driver.h"
#include "compiler/basic/command_line_state.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/driver/option_table.h"
#include "compiler/basic/recovery.h"

class OptionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        options = option_state{};
        counters = message_counters{};
        // A compilation that an earlier test ran left its input list behind, in a heap that
        // is gone; the options summary must not read it.
        asn1_inputs = nullptr;
        asn1_input_count = 0;
        this_program = &compiler_library_options;
        saved_stream_ = message_stream;
        capture_ = std::tmpfile();
        ASSERT_NE(capture_, nullptr);
        message_stream = capture_;
        banner_text[0] = '\0';
    }
    void TearDown() override {
        message_stream = saved_stream_;
        std::fclose(capture_);
        this_program = &compiler_library_options;
        options = option_state{};
    }

    // Everything written to the message stream so far.
    std::string captured() {
        std::fflush(capture_);
        long end = std::ftell(capture_);
        std::string text(size_t(end > 0 ? end : 0), '\0');
        std::rewind(capture_);
        size_t got = std::fread(text.data(), 1, text.size(), capture_);
        text.resize(got);
        std::fseek(capture_, 0, SEEK_END);
        return text;
    }

    // Runs `action`, which must leave through the fatal exit with `value`; returns the
    // text written to the message stream.
    std::string expect_fatal_exit(const std::function<void()>& action, int value = -1) {
        bool left = false;
        try {
            action();
        } catch (const fatal_exit_jump& jump) {
            left = true;
            EXPECT_EQ(jump.value, value);
        }
        EXPECT_TRUE(left) << "no fatal exit";
        return captured();
    }

    FILE* capture_ = nullptr;
    FILE* saved_stream_ = nullptr;
};
