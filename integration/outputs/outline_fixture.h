// Test fixture for the syntax outline: compiles ASN.1 input files written into a fresh
// temporary directory with the compiler library and the outline options, and reads back
// the outline files and the message output.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "compiler/basic/compile_state.h"
#include "compiler/basic/option_state.h"
#include "compiler/driver/compiler_library.h"
#include "compiler/testing/temp_directory.h"

class OutlineOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        temp_ = std::make_unique<temp_directory>("outline_test");
        context_ = compiler_new_context(nullptr, nullptr, nullptr);
        ASSERT_NE(context_, nullptr);
    }

    void TearDown() override {
        if (context_ != nullptr) {
            compiler_release_result(context_, nullptr);
            compiler_free_context(context_);
        }
        options = option_state{};
        message_stream = stdout;
        output_stream = stdout;
        temp_.reset();
    }

    // Compiles the command line with messages (and the outline without a prefix) going
    // to the file "messages.txt"; returns the status.
    int compile(const std::string& command_line) {
        void* result = nullptr;
        int status = compiler_compile(context_, command_line.c_str(), "messages.txt", &result);
        if (result != nullptr) compiler_release_result(context_, result);
        return status;
    }

    static void write(const std::string& name, const std::string& text) { temp_directory::write_file(name, text); }
    static std::string read(const std::string& name) { return temp_directory::read_file(name); }
    static bool exists(const std::string& name) { return std::filesystem::exists(name); }

private:
    std::unique_ptr<temp_directory> temp_;
    compiler_context* context_ = nullptr;
};
