// Test fixture for code that reads tokens as a parser does: a fresh compilation state
// (options off, empty name table with the keyword atoms, reset lexer with the reserved
// words registered, no modules, phase 0), messages captured, and helpers that open a
// text as the current input, give the syntax options and list the messages written.
//
// The recovery state starts as a compilation's does: a syntax error outside any recovery
// context ends the compilation (the fatal exit, thrown as fatal_exit_jump).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "compiler/basic/heap.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/name_table.h"
#include "compiler/driver/driver.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/recovery.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/reserved_words.h"
#include "compiler/lex/tests/lexer_test_input.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/ast/module_record.h"
#include "compiler/testing/message_capture.h"

// The syntax options of a test.
enum class syntax_option { none, given_1990, given_2008 };

class ParseInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        options = option_state{};
        phase_number = 0;
        capture_ = std::make_unique<message_capture>();
        start_names();
    }

    void TearDown() override {
        input.close();
        capture_.reset();
        lexer_reset();
        module_list_reset();
        options = option_state{};
        free_all_memory();
    }

    // Gives the syntax option explicitly (as the command line would) and registers the
    // reserved words again for it.
    void use_syntax_option(syntax_option option) {
        if (option != syntax_option::none) {
            set_flag(flag::syntax2008, option == syntax_option::given_2008);
            options.groups[flag::syntax2008 / 32].explicit_bits |= 1u << (flag::syntax2008 % 32);
        }
        start_names();
    }

    // Opens the text as the current input; with a module name, one module holds it.
    void open(const std::string& text, const std::string& module = "") {
        input.open(text, "test.asn", module);
    }

    // Opens the text and reads its first token.
    void open_at_first_token(const std::string& text, const std::string& module = "") {
        open(text, module);
        next_token();
    }

    // The text of the current token: a name's or word's atom, else the code's text.
    static std::string current_text() {
        return current_token.atom != nullptr ? current_token.atom->text : token_name(current_token.code);
    }

    // Everything written to the message stream so far.
    std::string messages() const { return capture_->text(); }

    // The message ids written so far ("A0120E" ...), in order.
    std::vector<std::string> message_ids() const { return message_ids_in(messages()); }

    // Forgets the messages written so far and starts the message state again.
    void clear_messages() {
        capture_.reset();
        capture_ = std::make_unique<message_capture>();
    }

    lexer_test_input input;

private:
    void start_names() {
        name_table_init();
        scope_init();
        keyword_atoms_init();
        lexer_reset();
        module_list_reset();
        register_reserved_words(nullptr);
    }

    std::unique_ptr<message_capture> capture_;
};
