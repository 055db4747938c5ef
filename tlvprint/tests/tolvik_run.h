// Runs the tolvik program as a process: arguments, standard input, working directory; returns
// its standard output and exit status, and the usage text that many runs end with. Temporary
// folders come from the shared test helper temp_directory.
#pragma once

#include <string>
#include <vector>

#include "compiler/testing/temp_directory.h"

struct tolvik_result {
    std::string output;     // standard output, the three banner lines removed
    std::string banner;     // the first line of standard output
    int status;
};

// Runs build/bin/tolvik in `directory` with `arguments` (passed as they are, no shell
// expansion) and `input` on its standard input.
tolvik_result run_tolvik(const std::vector<std::string>& arguments, const std::string& input = "",
                         const std::string& directory = TESTDATA_DIR "/tlvprint");

// The usage text of the program (without the line breaks that follow it).
std::string tolvik_usage();

// A test name made of the letters and digits of `text`, every other character an underscore.
std::string test_case_name(const char* text);
