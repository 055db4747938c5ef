// The asncheck program run as a process by the tests: its output (the standard output and
// error together, or apart), its exit status, and a fresh folder per test whose temporary
// folder must be empty afterwards (asncheck leaves no error file behind).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

struct run_outcome {
    int status;
    std::string output;   // the standard output, with the standard error unless taken apart
    std::string errors;   // the standard error when taken apart
};

// Runs asncheck with the arguments (each quoted for the shell) in `directory`, with TMPDIR set
// to `tmpdir`; the standard error goes with the standard output, or to `errors_file` (read
// into `errors`) when one is named.
inline run_outcome run_asncheck(const std::vector<std::string>& arguments, const std::string& directory,
                                const std::string& tmpdir, const std::string& errors_file = "") {
    std::string command = "cd '" + directory + "' && TMPDIR='" + tmpdir + "' '" ASNCHECK_PATH "'";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    command += errors_file.empty() ? " </dev/null 2>&1" : " </dev/null 2>'" + errors_file + "'";
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    run_outcome out{-1, "", ""};
    if (pipe == nullptr) return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.output.append(buffer, n);
    int status = pclose(pipe);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!errors_file.empty()) {
        std::ifstream file(errors_file, std::ios::binary);
        out.errors.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return out;
}

class AsncheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/asncheck_test_XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        ASSERT_NE(mkdtemp(buffer.data()), nullptr);
        directory_ = buffer.data();
        tmpdir_ = directory_ + "/tmp dir";
        std::filesystem::create_directory(tmpdir_);
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }

    run_outcome run(const std::vector<std::string>& arguments) {
        run_outcome out = run_asncheck(arguments, directory_, tmpdir_);
        EXPECT_TRUE(std::filesystem::is_empty(tmpdir_)) << "the temporary error file was left behind";
        return out;
    }
    // The same with the standard error apart from the standard output.
    run_outcome run_apart(const std::vector<std::string>& arguments) {
        run_outcome out = run_asncheck(arguments, directory_, tmpdir_, directory_ + "/stderr.txt");
        EXPECT_TRUE(std::filesystem::is_empty(tmpdir_)) << "the temporary error file was left behind";
        return out;
    }

    bool contains(const run_outcome& out, const std::string& text) {
        return out.output.find(text) != std::string::npos;
    }

    std::string directory_;
    std::string tmpdir_; // with a blank, so that the error file's name needs quotes
};
