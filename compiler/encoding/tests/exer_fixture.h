// Test fixture of the E-XER analysis' building blocks: zeroed options, a fresh analysis
// reset, compiler messages captured, and the pooled heap released at the end.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "compiler/ast/name_table.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/recovery.h"
#include "compiler/encoding/exer_analysis.h"
#include "compiler/testing/message_capture.h"

class exer_test : public ::testing::Test {
protected:
    void SetUp() override {
        options = option_state{};
        capture_ = std::make_unique<message_capture>();
        name_table_init();
        exer_reset();
    }
    void TearDown() override {
        capture_.reset();
        options = option_state{};
        free_all_memory();
    }

    // The message ids printed so far.
    std::vector<std::string> ids() { return message_ids_in(capture_->text()); }
    std::string output() { return capture_->text(); }

    std::unique_ptr<message_capture> capture_;
};

// Runs the statement and expects from it the fatal internal error whose text starts with
// `expected` (the message and the file code, and the line where a test knows it).
#define EXPECT_INTERNAL_ERROR_TEXT(statement, expected)                                       \
    do {                                                                                      \
        bool left_ = false;                                                                   \
        try {                                                                                 \
            statement;                                                                        \
        } catch (const fatal_exit_jump&) {                                                    \
            left_ = true;                                                                     \
        }                                                                                     \
        EXPECT_TRUE(left_) << #statement;                                                     \
        EXPECT_NE(output().find(expected), std::string::npos) << output();                    \
    } while (0)

// Runs the statement and expects the analysis' fatal internal error from it.
#define EXPECT_EXER_INTERNAL_ERROR(statement) \
    EXPECT_INTERNAL_ERROR_TEXT(statement, "C1071S: COMPILER ERROR #55 (0001:")
