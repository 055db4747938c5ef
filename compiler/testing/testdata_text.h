// Test helper: the text of a file below the source tree's testdata/ folder (TESTDATA_DIR,
// defined for every test program), for tests that compile a module kept there:
//
//     ctable_compilation c(testdata_text("values/printer.asn"), "-ber -debug");
//
// A file that cannot be read gives an empty text, which the compilation then refuses.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#ifndef TESTDATA_DIR
#error "TESTDATA_DIR must name the testdata folder"
#endif

// The whole text of TESTDATA_DIR/<relative>, or "" when it cannot be read.
inline std::string testdata_text(const std::string& relative) {
    std::ifstream in(std::string(TESTDATA_DIR) + "/" + relative, std::ios::binary);
    if (!in) return std::string();
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
