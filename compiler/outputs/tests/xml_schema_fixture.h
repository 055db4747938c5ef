// Test helper for the XML-schema writers: compiles a module with the given options in a
// fresh temporary directory and reads back the files the compilation wrote there.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <sys/wait.h>
#include <filesystem>
#include <string>
#include <vector>

#include "compiler/parse/tests/test_input_files.h"
#include "compiler/testing/ctable_fixture.h"
#include "compiler/testing/message_capture.h"

struct schema_compilation {
    schema_compilation(const std::string& asn1_text, const std::string& options)
        : compilation(asn1_text, options + " -noztimestamp -warningMessages") {}

    // The text of a file written by the compilation ("" when it was not written).
    std::string file(const std::string& name) const { return temp_directory::read_file(name); }
    bool exists(const std::string& name) const { return std::filesystem::exists(name); }

    // The files of the working directory with the extension, sorted.
    std::vector<std::string> files_with(const std::string& extension) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            if (entry.path().extension() == extension) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // How often the message id occurs in the messages.
    int count_of(const std::string& id) const {
        std::vector<std::string> ids = message_ids_in(compilation.messages);
        return int(std::count(ids.begin(), ids.end(), id));
    }

    ctable_compilation compilation;
};

// A module M with AUTOMATIC TAGS around the assignments.
inline std::string module(const std::string& body) {
    return "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n" + body + "END\n";
}

// A module whose PDU Outer holds, in c, an Inner value (CONTAINING without ENCODED BY)
// and, in e (of the string form `e_form`), a BER encoding of one (ENCODED BY).
inline std::string contained_type_module(const std::string& e_form) {
    return module("Outer ::= SEQUENCE { c OCTET STRING (CONTAINING Inner), e " + e_form +
                  " (CONTAINING Inner ENCODED BY {joint-iso-itu-t asn1(1) basic-encoding(1)}) }\n"
                  "Inner ::= SEQUENCE { x BOOLEAN }\n");
}

// How often `part` occurs in `text`.
inline int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// The text after the file header (the first line that ends a comment: "  -->").
inline std::string after_header(const std::string& text) {
    size_t end = text.find("  -->\n");
    return end == std::string::npos ? text : text.substr(end + 6);
}

// Whether a program can be run from the shell.
inline bool tool_present(const char* name) {
    std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Why the corpus modules `files` cannot be checked with xmllint (there are none, or xmllint is
// not installed), or "" when they can.
inline std::string corpus_xmllint_skip_reason(const std::vector<std::string>& files) {
    if (files.empty()) return "the ASN.1 corpus is not present at " + corpus_directory().string();
    if (!tool_present("xmllint")) return "xmllint is not installed";
    return "";
}

// Runs a shell command; its exit status (0 for success).
inline int run_command(const std::string& command) {
    int status = std::system(command.c_str());
    return status == -1 ? -1 : WEXITSTATUS(status);
}
