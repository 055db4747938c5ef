// A fixture for the tests of the command line and the option arguments: a fresh
// temporary directory as the working directory, the state of a new compilation (options,
// messages, files, command line), no pending banner, and the message and output streams
// captured in a temporary file. `run` hands a word list to process_command_line with the
// program-name slot in front.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "compiler/core/heap.h"
#include "compiler/driver/command_line.h"
#include "compiler/driver/command_line_state.h"
#include "compiler/driver/driver.h"
#include "compiler/driver/files.h"
#include "compiler/driver/message_print.h"
#include "compiler/driver/messages.h"
#include "compiler/driver/option_arguments.h"
#include "compiler/driver/option_state.h"
#include "compiler/driver/option_table.h"
#include "compiler/driver/recovery.h"
#include "compiler/lex/lexer_view.h"
#include "compiler/lex/printed_messages.h"

class CommandLineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/command_line_test_XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        ASSERT_NE(mkdtemp(buffer.data()), nullptr);
        directory_ = buffer.data();
        previous_directory_ = std::filesystem::current_path();
        std::filesystem::current_path(directory_);
        clear_state();
        captured_ = std::tmpfile();
        ASSERT_NE(captured_, nullptr);
        message_stream = captured_;
        output_stream = captured_;
    }

    void TearDown() override {
        close_all_files();
        clear_state();
        message_stream = stdout;
        output_stream = stdout;
        if (captured_ != nullptr) std::fclose(captured_);
        free_all_memory();
        std::filesystem::current_path(previous_directory_);
        std::filesystem::remove_all(directory_);
    }

    // Runs process_command_line on the words (the program slot is added in front).
    void run(std::initializer_list<std::string> words) { run(std::vector<std::string>(words)); }
    void run(const std::vector<std::string>& words) {
        words_.assign(1, std::string());
        words_.insert(words_.end(), words.begin(), words.end());
        pointers_.clear();
        for (const std::string& word : words_)
            pointers_.push_back(word.c_str());
        process_command_line(int(pointers_.size()), pointers_.data());
    }

    // Runs the words, which must end the compilation through the fatal exit; returns the
    // exit value (0 when there was none, which fails the test).
    int run_fatal(std::initializer_list<std::string> words) {
        return run_fatal(std::vector<std::string>(words));
    }
    int run_fatal(const std::vector<std::string>& words) {
        try {
            run(words);
        } catch (const fatal_exit_jump& jump) {
            return jump.value;
        }
        ADD_FAILURE() << "no fatal exit";
        return 0;
    }

    // Everything written to the captured stream (the standard output) so far.
    std::string messages() {
        std::fflush(captured_);
        std::rewind(captured_);
        std::string text;
        for (int c; (c = std::fgetc(captured_)) != EOF;)
            text += char(c);
        return text;
    }

    bool messages_contain(const std::string& text) { return messages().find(text) != std::string::npos; }

    static void write_file(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string read_file(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The names of the ASN.1 input list, in order.
    static std::vector<std::string> input_names() {
        std::vector<std::string> names;
        for (const input_file_record* input = asn1_inputs; input != nullptr; input = input->next)
            names.push_back(input->name);
        return names;
    }

    // The numbers of the user's message list with their marks ("0284" to suppress,
    // "!0811" to downgrade, first digit unshifted), newest first.
    static std::vector<std::string> user_numbers() {
        std::vector<std::string> numbers;
        for (const message_number_cell* cell = user_message_list(); cell != nullptr; cell = cell->next) {
            std::string number(cell->number, 4);
            if (cell->mark == MESSAGE_MARK_DOWNGRADE) {
                number[0] = char(number[0] - 'A');
                number = "!" + number;
            }
            numbers.push_back(number);
        }
        return numbers;
    }

    std::string directory_;

private:
    static void clear_state() {
        options = option_state{};
        this_program = &compiler_library_options;
        messages_reset();
        message_print_reset();
        printed_messages_reset();
        set_warnings_enabled(true);
        files_reset();
        command_line_reset();
        banner_text[0] = '\0';
        current_context = nullptr;
    }

    std::filesystem::path previous_directory_;
    FILE* captured_ = nullptr;
    std::vector<std::string> words_;
    std::vector<const char*> pointers_;
};
