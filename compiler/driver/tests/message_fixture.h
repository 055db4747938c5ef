// Test fixture for message reporting and printing: every test starts from zeroed
// options, counters and recovery state, no open input, no pending banner, and a
// temporary file as the message stream whose whole text the test can read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "compiler/driver/compiler_context.h"
#include "compiler/driver/driver.h"
#include "compiler/driver/message_print.h"
#include "compiler/driver/messages.h"
#include "compiler/driver/option_state.h"
#include "compiler/lex/lexer_view_placeholder.h"
#include "compiler/lex/printed_messages.h"

class message_test : public ::testing::Test {
protected:
    void SetUp() override {
        clear_state();
        saved_stream_ = message_stream;
        stream_ = std::tmpfile();
        ASSERT_NE(stream_, nullptr);
        message_stream = stream_;
    }

    void TearDown() override {
        message_stream = saved_stream_;
        std::fclose(stream_);
        clear_state();
    }

    // Everything written to the message stream so far.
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

    // An input at `line` of file `file` in module `module`; with a line text the
    // current token is at `offset` in it, without one the input is at its end.
    void open_input(const std::string& file, const std::string& module, int32_t line,
                    const char* line_text = nullptr, int32_t offset = 0) {
        placeholder_input input;
        input.file_name = file;
        input.module_name = module;
        input.current_line = line;
        if (line_text != nullptr) {
            input.has_line = true;
            input.line_text = line_text;
            input.token_offset = offset;
            input.at_end = false;
        }
        placeholder_set_input(input);
    }

private:
    static void clear_state() {
        options = option_state{};
        messages_reset();
        message_print_reset();
        printed_messages_reset();
        placeholder_reset_input();
        banner_text[0] = '\0';
        current_context = nullptr;
    }

    FILE* saved_stream_ = nullptr;
    FILE* stream_ = nullptr;
};
