// Fixture of the constraint parser's tests: a fresh compilation state (options off,
// name table with the keyword atoms, reset lexer with the reserved words, the
// predefined types, an empty definition path, the parser's state cleared), messages
// captured, syntax errors that return to the test instead of recovering, and helpers
// that open a text as the current input and list the message ids written.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "compiler/parse/constraint_parser.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/directives/directive_records.h"
#include "compiler/check/semantic_resets.h"
#include "compiler/ast/ast_reset.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_resolution.h"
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

class ConstraintParserTest : public ::testing::Test {
protected:
    void SetUp() override {
        options = option_state{};
        phase_number = 0;
        capture_ = std::make_unique<message_capture>();
        recovery_state.continue_on_error = true; // syntax errors return to the test
        start_names();
    }

    void TearDown() override {
        input.close();
        capture_.reset();
        lexer_reset();
        module_list_reset();
        type_resolution_reset();
        predefined_types_reset();
        constraint_parser_reset();
        options = option_state{};
        free_all_memory();
    }

    // Gives -1990 (or, with `later`, -2008) on the command line and starts the names
    // again for it.
    void give_syntax_option(bool later) {
        set_flag(flag::syntax2008, later);
        options.groups[flag::syntax2008 / 32].explicit_bits |= 1u << (flag::syntax2008 % 32);
        start_names();
    }

    // Opens the text as the current input held by module "M" and reads its first token.
    void open(const std::string& text) {
        input.open(text, "test.asn", "M");
        next_token();
    }

    // The message ids written so far ("A0120E" ...), in order.
    std::vector<std::string> message_ids() const { return message_ids_in(capture_->text()); }

    // Everything written to the message stream so far.
    std::string messages() const { return capture_->text(); }

    lexer_test_input input;

private:
    void start_names() {
        name_table_init();
        scope_init();
        keyword_atoms_init();
        lexer_reset();
        module_list_reset();
        register_reserved_words(nullptr);
        type_resolution_reset();
        predefined_types_reset();
        current_target = nullptr;
        predefined_types_init();
        definition_paths_reset();
        directive_records_reset();
        constraint_parser_reset();
    }

    std::unique_ptr<message_capture> capture_;
};
