// Compiles ASN.1 with the listing options and reads back the files the compiler wrote.
#pragma once

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "compiler/testing/ctable_fixture.h"
#include "compiler/driver/option_table.h"
#include "compiler/testing/temp_directory.h"

// The text of a module under testdata/outputs.
inline std::string outputs_module(const char* file) {
    std::ifstream in(std::string(TESTDATA_DIR "/outputs/") + file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The listing options belong to the option table of the compilers that write listings
// (not to the library's own table): the guard selects that table while it lives.
struct listing_program_guard {
    const option_program* saved = this_program;
    listing_program_guard() { this_program = &java_compiler_options; }
    ~listing_program_guard() { this_program = saved; }
};

// A compilation of `asn1_text` with `options`; `file` is read back while the compilation's
// directory still exists.
struct listing_run {
    listing_run(const std::string& asn1_text, const std::string& options, const char* file)
        : program(), compilation(asn1_text, options), text(temp_directory::read_file(file)) {}
    listing_program_guard program;
    ctable_compilation compilation;
    std::string text;
};

// A file's bytes.
inline std::string read_file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The message identifiers of a compilation's messages, sorted (lines differ between a
// module and its listing).
inline std::multiset<std::string> listing_message_ids(const std::string& messages) {
    std::multiset<std::string> ids;
    static const std::regex id("[ACL][0-9]{4}[IWES]:");
    for (auto it = std::sregex_iterator(messages.begin(), messages.end(), id); it != std::sregex_iterator(); ++it)
        ids.insert(it->str());
    return ids;
}
