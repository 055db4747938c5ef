// Fixture of the lexer tests: a fresh compilation state (options off, empty name table,
// reset lexer, no modules, phase 0), messages captured in a temporary file, syntax errors
// that return instead of recovering, and helpers that read a text as tokens.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_queries.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/driver/driver.h"
#include "compiler/basic/files.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/recovery.h"
#include "compiler/lex/lexer.h"
#include "compiler/basic/printed_messages.h"
#include "compiler/lex/reserved_words.h"
#include "compiler/lex/tests/lexer_test_input.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/ast/module_record.h"
#include "compiler/testing/message_capture.h"

// A token as the tests compare it: its code and its text (a name's atom, a number's
// digits, a real's text, a bit or hex string's characters, a cstring's pieces joined by
// "|"; empty otherwise).
using token_text = std::pair<int32_t, std::string>;

inline std::string text_of_current_token() {
    const token_state& t = current_token;
    switch (t.code) {
    case TK_NUMBER:
        return num_to_text(&t.number);
    case TK_REALNUMBER:
        return t.real_text != nullptr ? t.real_text : "";
    case TK_BSTRING:
    case TK_HSTRING:
        return t.bit_string != nullptr ? piece_bytes(t.bit_string) : "";
    case TK_CSTRING: {
        std::string text;
        for (const string_pieces* cell = t.cstring; cell != nullptr; cell = cell->next) {
            if (cell != t.cstring) text += '|';
            text += piece_bytes(cell->piece);
        }
        return text;
    }
    default:
        return t.atom != nullptr ? t.atom->text : "";
    }
}

class LexerTest : public ::testing::Test {
protected:
    void SetUp() override {
        capture_ = std::make_unique<message_capture>();
        options = option_state{};
        recovery_state.continue_on_error = true; // syntax errors return to the test
        phase_number = 0;
        name_table_init();
        scope_init();
        lexer_reset();
        module_list_reset();
    }

    void TearDown() override {
        input.close();
        capture_.reset();
        lexer_reset();
        module_list_reset();
        free_all_memory();
    }

    // Sets the syntax option: "-1990" (false) or "-2008" (true), given explicitly.
    static void give_syntax_option(bool later) {
        set_flag(flag::syntax2008, later);
        options.groups[flag::syntax2008 / 32].explicit_bits |= 1u << (flag::syntax2008 % 32);
    }

    // Every token of `text` up to the end of the file (not included).
    std::vector<token_text> tokens_of(const std::string& text) {
        input.open(text);
        std::vector<token_text> tokens;
        for (int guard = 0; guard < 10000; ++guard) {
            next_token();
            if (current_token.code == TK_EOF) break;
            tokens.emplace_back(current_token.code, text_of_current_token());
        }
        return tokens;
    }

    // Everything written to the message stream so far.
    std::string messages() { return capture_->text(); }

    // The message ids written so far ("A0191E" ...), in order: a letter A, C or L,
    // four digits, a severity letter and a colon.
    std::vector<std::string> message_ids() { return message_ids_in(messages()); }

    // Forgets the messages written so far.
    void clear_messages() {
        capture_.reset();
        capture_ = std::make_unique<message_capture>();
        recovery_state.continue_on_error = true;
    }

    lexer_test_input input;

private:
    std::unique_ptr<message_capture> capture_;
};
