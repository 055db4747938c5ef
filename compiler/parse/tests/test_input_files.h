// Test helper: where the test inputs lie (the public ASN.1 corpus beside the checkout,
// or the folder ASN1_CORPUS_DIR names) and test names made from file names.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// The folder of the corpus's ASN.1 files: ASN1_CORPUS_DIR when set, else CORPUS_DIR/asn1.
inline std::filesystem::path corpus_directory() {
    const char* from_environment = std::getenv("ASN1_CORPUS_DIR");
    if (from_environment != nullptr && *from_environment != '\0') return std::filesystem::path(from_environment);
    return std::filesystem::path(CORPUS_DIR) / "asn1";
}

// The paths of the ".asn" files in the corpus folder, sorted; empty when the folder is absent.
inline std::vector<std::string> corpus_module_files() {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(corpus_directory(), error))
        if (entry.is_regular_file() && entry.path().extension() == ".asn") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// The text with every character that is not a letter or digit turned into '_', for a
// test name.
inline std::string test_name_of(std::string text) {
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return text;
}
