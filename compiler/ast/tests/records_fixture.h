// A fresh compilation state for the tests of the core records: an empty name table and
// scope chain, the keyword atoms, no current token, all options off, and the compiler
// messages captured in a temporary file.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "compiler/basic/heap.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/option_queries.h"
#include "compiler/driver/driver.h"
#include "compiler/basic/message_print.h"
#include "compiler/basic/messages.h"
#include "compiler/driver/option_arguments.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/printed_messages.h"
#include "compiler/lex/token_state.h"

class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_stream = message_stream;
        captured = std::tmpfile();
        ASSERT_NE(captured, nullptr);
        message_stream = captured;
        messages_reset();
        message_print_reset();
        printed_messages_reset();
        options = {};
        current_token = {};
        name_table_init();
        scope_init();
        keyword_atoms_init();
    }
    void TearDown() override {
        message_stream = saved_stream;
        std::fclose(captured);
        free_all_memory();
    }

    // Everything written to the message stream so far.
    std::string messages() {
        std::fflush(captured);
        std::string text;
        std::rewind(captured);
        int c;
        while ((c = std::fgetc(captured)) != EOF)
            text += char(c);
        return text;
    }

    FILE* captured = nullptr;
    FILE* saved_stream = nullptr;
};
