// A fixture for the tests of the compiler library: a fresh temporary directory as the
// working directory (error files and inputs are made there), a context, and helpers to
// compile a command line and read back the error file.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "compiler/core/heap.h"
#include "compiler/driver/compiler_library.h"
#include "compiler/driver/driver.h"
#include "compiler/driver/option_state.h"
#include "platform/process_lock.h"

class LibraryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/library_test_XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        ASSERT_NE(mkdtemp(buffer.data()), nullptr);
        directory_ = buffer.data();
        previous_directory_ = std::filesystem::current_path();
        std::filesystem::current_path(directory_);
        context = compiler_new_context(nullptr, nullptr, nullptr);
        ASSERT_NE(context, nullptr);
    }

    void TearDown() override {
        if (context != nullptr) {
            compiler_release_result(context, nullptr);
            compiler_free_context(context);
        }
        options = option_state{};
        message_stream = stdout;
        output_stream = stdout;
        current_context = nullptr;
        std::filesystem::current_path(previous_directory_);
        std::filesystem::remove_all(directory_);
    }

    struct outcome {
        int status;
        void* result;
        std::string messages; // the error file's text ("" when it was not written)
    };

    // Compiles `option_text` with messages going to `error_file`.
    outcome compile(const std::string& option_text, const std::string& error_file = "errors.err") {
        outcome out;
        out.result = &out; // compiler_compile must set it
        out.status = compiler_compile(context, option_text.c_str(), error_file.c_str(), &out.result);
        out.messages = read_file(error_file);
        return out;
    }

    static std::string read_file(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void write_file(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    static bool exists(const std::string& path) { return std::filesystem::exists(path); }

    // Whether another thread can take the process lock now.
    static bool lock_is_free() {
        bool taken = false;
        std::thread other([&] {
            taken = process_lock().try_lock();
            if (taken) process_lock().unlock();
        });
        other.join();
        return taken;
    }

    compiler_context* context = nullptr;
    std::string directory_;

private:
    std::filesystem::path previous_directory_;
};

// The summary line that ends every finished compilation with one error.
inline const char ONE_ERROR_SUMMARY[] =
    "C0043I: 1 error message, 0 warning messages and 0 informatory messages issued.";
