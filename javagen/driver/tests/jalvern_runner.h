// Test helper of the Java compiler's tests: runs jalvern in process on a command line and
// gives its exit status, its messages and the standard output (the -zdebug trace); the
// files it writes go to a fresh temporary directory that is the working directory while
// the helper lives. Fixtures live in testdata/java/.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "compiler/testing/message_capture.h"
#include "compiler/testing/temp_directory.h"
#include "javagen/driver/jalvern.h"

// The path of a fixture of testdata/java/.
inline std::string java_fixture(const char* name) {
    return std::string(TESTDATA_DIR) + "/java/" + name;
}

struct jalvern_result {
    int status = -1;
    std::string messages; // the message stream
    std::string output;   // the standard output (trace lines)
    std::vector<std::string> ids() const { return message_ids_in(messages); }
    bool has(const char* id) const {
        for (const std::string& found : ids())
            if (found == id) return true;
        return false;
    }
};

// Everything written to a temporary stream, read from its start.
inline std::string stream_text(FILE* stream) {
    std::fflush(stream);
    std::rewind(stream);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        text.append(buffer, n);
    return text;
}

// Runs jalvern with the words (the program name is added in front).
inline jalvern_result run_jalvern(const std::vector<std::string>& words) {
    std::vector<std::string> all = {"jalvern"};
    all.insert(all.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& word : all)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    FILE* messages = std::tmpfile();
    jalvern_result result;
    testing::internal::CaptureStdout();
    result.status = jalvern_run(int(all.size()), argv.data(), messages);
    result.output = testing::internal::GetCapturedStdout();
    result.messages = stream_text(messages);
    std::fclose(messages);
    return result;
}

// The files below a directory, relative to it, sorted.
inline std::vector<std::string> files_below(const std::string& directory) {
    std::vector<std::string> files;
    std::error_code error;
    for (auto& entry : std::filesystem::recursive_directory_iterator(directory, error))
        if (entry.is_regular_file()) files.push_back(std::filesystem::relative(entry.path(), directory).string());
    std::sort(files.begin(), files.end());
    return files;
}

// A test that works in a temporary directory.
class JalvernTest : public ::testing::Test {
protected:
    temp_directory directory{"jalvern_test"};
};
