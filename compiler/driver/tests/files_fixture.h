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
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/core/heap.h"
#include "compiler/driver/command_line_state.h"
#include "compiler/driver/driver.h"
#include "compiler/driver/files.h"
#include "compiler/driver/messages.h"
#include "compiler/driver/option_state.h"
#include "compiler/driver/recovery.h"

class FilesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/files_test_XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        ASSERT_NE(mkdtemp(buffer.data()), nullptr);
        directory_ = buffer.data();
        previous_directory_ = std::filesystem::current_path();
        std::filesystem::current_path(directory_);
        previous_umask_ = umask(022);
        options = option_state{};
        counters = message_counters{};
        asn1_inputs = nullptr;
        command_file_name = nullptr;
        output_prefix = nullptr;
        files_reset();
        captured_ = std::tmpfile();
        ASSERT_NE(captured_, nullptr);
        message_stream = captured_;
    }

    void TearDown() override {
        close_all_files();
        files_reset();
        message_stream = stdout;
        output_stream = stdout;
        if (captured_) std::fclose(captured_);
        options = option_state{};
        asn1_inputs = nullptr;
        command_file_name = nullptr;
        output_prefix = nullptr;
        free_all_memory(); // every name and record of the "compilation" lives in the pooled heap
        umask(previous_umask_);
        if (!directory_.empty()) {
            std::filesystem::current_path(previous_directory_);
            std::filesystem::remove_all(directory_);
        }
    }

    // Everything written to the message stream so far.
    std::string messages() {
        std::fflush(captured_);
        std::rewind(captured_);
        std::string text;
        for (int c; (c = std::fgetc(captured_)) != EOF;)
            text += char(c);
        return text;
    }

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
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string read_file(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string directory_;

private:
    std::filesystem::path previous_directory_;
    mode_t previous_umask_ = 022;
    FILE* captured_ = nullptr;
    std::deque<input_file_record> inputs_;
};

// Expects the statement to end the compilation with a fatal message holding `text`.
#define EXPECT_FATAL(statement, text)                                                                        \
    do {                                                                                                     \
        EXPECT_THROW(statement, fatal_exit_jump);                                                            \
        EXPECT_TRUE(messages_contain(text)) << "expected " << (text) << " in:" << messages();                \
    } while (0)
