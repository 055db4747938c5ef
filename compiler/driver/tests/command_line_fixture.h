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
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "compiler/basic/heap.h"
#include "compiler/driver/command_line.h"
#include "compiler/basic/command_line_state.h"
#include "compiler/driver/driver.h"
#include "compiler/basic/files.h"
#include "compiler/basic/message_print.h"
#include "compiler/basic/messages.h"
#include "compiler/driver/option_arguments.h"
#include "compiler/basic/option_state.h"
#include "compiler/driver/option_table.h"
#include "compiler/basic/recovery.h"
#include "compiler/lex/lexer_view.h"
#include "compiler/basic/printed_messages.h"
#include "compiler/testing/message_capture.h"
#include "compiler/testing/temp_directory.h"

class CommandLineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        temp_ = std::make_unique<temp_directory>("command_line_test");
        directory_ = temp_->path();
        clear_state();
        capture_ = std::make_unique<message_capture>();
        output_stream = message_stream;
    }

    void TearDown() override {
        close_all_files();
        clear_state();
        capture_.reset();
        message_stream = stdout;
        output_stream = stdout;
        free_all_memory();
        temp_.reset();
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
    std::string messages() { return capture_->text(); }

    bool messages_contain(const std::string& text) { return messages().find(text) != std::string::npos; }

    static void write_file(const std::string& path, const std::string& bytes) {
        temp_directory::write_file(path, bytes);
    }
    static std::string read_file(const std::string& path) { return temp_directory::read_file(path); }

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
        message_capture::reset_message_state();
        set_warnings_enabled(true);
        files_reset();
        command_line_reset();
        current_context = nullptr;
    }

    std::unique_ptr<temp_directory> temp_;
    std::unique_ptr<message_capture> capture_;
    std::vector<std::string> words_;
    std::vector<const char*> pointers_;
};
