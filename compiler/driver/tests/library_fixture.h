// A fixture for the tests of the compiler library: a fresh temporary directory as the
// working directory (error files and inputs are made there), a context, and helpers to
// compile a command line and read back the error file.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "compiler/basic/heap.h"
#include "compiler/driver/compiler_library.h"
#include "compiler/driver/driver.h"
#include "compiler/basic/option_state.h"
#include "compiler/testing/temp_directory.h"
#include "platform/process_lock.h"

class LibraryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        temp_ = std::make_unique<temp_directory>("library_test");
        directory_ = temp_->path();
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
        temp_.reset();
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

    static std::string read_file(const std::string& path) { return temp_directory::read_file(path); }
    static void write_file(const std::string& path, const std::string& text) {
        temp_directory::write_file(path, text);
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
    std::unique_ptr<temp_directory> temp_;
};

// The summary line that ends every finished compilation with one error.
inline const char ONE_ERROR_SUMMARY[] =
    "C0043I: 1 error message, 0 warning messages and 0 informatory messages issued.";
