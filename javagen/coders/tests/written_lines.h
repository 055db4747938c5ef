// Helpers of the tests that read the Java the writers produce and run it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "javagen/driver/tests/jalvern_runner.h"

// Expects the lines (each a whole line without its indentation) in this order in `text`.
inline void expect_in_order(const std::string& text, const std::vector<std::string>& wanted) {
    std::vector<std::string> found;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        size_t first = line.find_first_not_of("\t ");
        if (first != std::string::npos) found.push_back(line.substr(first));
    }
    size_t at = 0;
    for (const std::string& line : wanted) {
        while (at < found.size() && found[at] != line)
            ++at;
        ASSERT_LT(at, found.size()) << "missing or out of order: " << line << "\n" << text;
        ++at;
    }
}

// Runs a shell command with its output in the file `log_name`, read back into `log`.
inline int run_logged(const std::string& command, const char* log_name, std::string& log) {
    int status = std::system((command + " > " + log_name + " 2>&1").c_str());
    log = temp_directory::read_file(log_name);
    return status;
}
