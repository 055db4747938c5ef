// A fixture for the tests of the compiler's files: a fresh temporary directory as the
// working directory, cleared option and file state, the message stream captured in a
// temporary file, and a list of ASN.1 inputs that a test can extend.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/basic/heap.h"
#include "compiler/basic/command_line_state.h"
#include "compiler/driver/driver.h"
#include "compiler/basic/files.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/recovery.h"
#include "compiler/testing/message_capture.h"
#include "compiler/testing/temp_directory.h"

class FilesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        temp_ = std::make_unique<temp_directory>("files_test");
        directory_ = temp_->path();
        previous_umask_ = umask(022);
        options = option_state{};
        asn1_inputs = nullptr;
        command_file_name = nullptr;
        output_prefix = nullptr;
        files_reset();
        capture_ = std::make_unique<message_capture>();
    }

    void TearDown() override {
        close_all_files();
        files_reset();
        capture_.reset();
        message_stream = stdout;
        output_stream = stdout;
        options = option_state{};
        asn1_inputs = nullptr;
        command_file_name = nullptr;
        output_prefix = nullptr;
        free_all_memory(); // every name and record of the "compilation" lives in the pooled heap
        umask(previous_umask_);
        temp_.reset();
    }

    // Everything written to the message stream so far.
    std::string messages() { return capture_->text(); }

    bool messages_contain(const std::string& text) { return messages().find(text) != std::string::npos; }

    // Appends an ASN.1 input file to the command line's input list.
    void add_input(const char* name) {
        inputs_.push_back(input_file_record{name, nullptr, 0, nullptr});
        if (inputs_.size() == 1)
            asn1_inputs = &inputs_.back();
        else
            inputs_[inputs_.size() - 2].next = &inputs_.back();
    }

    static void write_file(const std::string& path, const std::string& bytes) {
        temp_directory::write_file(path, bytes);
    }
    static std::string read_file(const std::string& path) { return temp_directory::read_file(path); }

    std::string directory_;

private:
    std::unique_ptr<temp_directory> temp_;
    std::unique_ptr<message_capture> capture_;
    mode_t previous_umask_ = 022;
    std::deque<input_file_record> inputs_;
};

// Expects the statement to end the compilation with a fatal message holding `text`.
#define EXPECT_FATAL(statement, text)                                                                        \
    do {                                                                                                     \
        EXPECT_THROW(statement, fatal_exit_jump);                                                            \
        EXPECT_TRUE(messages_contain(text)) << "expected " << (text) << " in:" << messages();                \
    } while (0)
