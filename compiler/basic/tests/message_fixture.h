// Test fixture for message reporting and printing: every test starts from zeroed
// options, counters and recovery state, a reset lexer without input, no pending banner,
// and a temporary file as the message stream whose whole text the test can read back.
// Inputs are real texts read by the lexer (lexer_test_input.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/driver/compiler_context.h"
#include "compiler/driver/driver.h"
#include "compiler/basic/message_print.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/lex/lexer.h"
#include "compiler/basic/printed_messages.h"
#include "compiler/lex/tests/lexer_test_input.h"
#include "compiler/testing/message_capture.h"

class message_test : public ::testing::Test {
protected:
    void SetUp() override {
        clear_state();
        capture_ = std::make_unique<message_capture>();
    }

    void TearDown() override {
        input_.close();
        capture_.reset();
        clear_state();
        free_all_memory();
    }

    // Everything written to the message stream so far.
    std::string output() { return capture_->text(); }

    // An input read to `line` of file `file` in module `module`: with a line text, that
    // text is line `line` (after empty lines) and the current token is the one at
    // `offset` in it; without one, the input is read to its end at line `line`.
    void open_input(const std::string& file, const std::string& module, int32_t line,
                    const char* line_text = nullptr, int32_t offset = 0) {
        std::string text(size_t(line > 1 ? line - 1 : 0), '\n');
        if (line_text != nullptr) text += line_text;
        open_text(file, module, text);
        if (line_text != nullptr)
            ASSERT_TRUE(input_.read_to_token(line, offset)) << "no token at offset " << offset;
        else
            input_.read_to_end();
    }

    // The whole text of an input read to the token at `offset` on `line`.
    void open_text_at(const std::string& file, const std::string& module, const std::string& text,
                      int32_t line, int32_t offset) {
        open_text(file, module, text);
        ASSERT_TRUE(input_.read_to_token(line, offset)) << "no token at offset " << offset;
    }

    void open_text(const std::string& file, const std::string& module, const std::string& text) {
        input_.open(text, file, module);
    }

    lexer_test_input input_;

private:
    static void clear_state() {
        options = option_state{};
        messages_reset();
        message_print_reset();
        printed_messages_reset();
        name_table_init();
        scope_init();
        lexer_reset();
        banner_text[0] = '\0';
        current_context = nullptr;
    }

    std::unique_ptr<message_capture> capture_;
};
