// The compiler's folders are tiers: a source file may include its own tier and the tiers
// below it, never one above. Tests and the testing helpers are exempt. These tests read
// every source file of compiler/ and check each include of another compiler folder, and
// check that the run-time includes nothing of the compiler.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Tier of each folder, bottom up. The four folders of the front end share a tier: the
// parsers apply checks as they read and the checks read saved text again.
const std::map<std::string, int> folder_tier = {
    {"basic", 1},      {"ast", 2},     {"lex", 3},     {"parse", 4},   {"directives", 4},
    {"check", 4},      {"encoding", 4}, {"naming", 5}, {"codegen", 6}, {"outputs", 7},
    {"driver", 8},     {"tools", 9},   {"testing", 9},
};

fs::path compiler_root() {
    return fs::path(TESTDATA_DIR).parent_path() / "compiler";
}

TEST(LayersTest, EveryFolderOfTheCompilerHasATier) {
    for (const fs::directory_entry& entry : fs::directory_iterator(compiler_root())) {
        if (!entry.is_directory()) continue;
        EXPECT_EQ(folder_tier.count(entry.path().filename().string()), 1u) << entry.path();
    }
}

TEST(LayersTest, NoFileIncludesAHigherTier) {
    const std::regex include_line(R"(^\s*#\s*include\s*"compiler/([a-z_]+)/)");
    std::vector<std::string> offences;
    int files_read = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(compiler_root())) {
        if (!entry.is_regular_file()) continue;
        const fs::path& path = entry.path();
        std::string extension = path.extension().string();
        if (extension != ".h" && extension != ".cpp" && extension != ".def") continue;
        fs::path relative = fs::relative(path, compiler_root());
        std::string folder = relative.begin()->string();
        bool in_tests = false;
        for (const fs::path& part : relative)
            if (part == "tests") in_tests = true;
        if (in_tests || folder == "testing" || folder_tier.count(folder) == 0) continue;
        ++files_read;
        int tier = folder_tier.at(folder);
        std::ifstream in(path);
        std::string line;
        int line_number = 0;
        while (std::getline(in, line)) {
            ++line_number;
            std::smatch match;
            if (!std::regex_search(line, match, include_line)) continue;
            auto included = folder_tier.find(match[1].str());
            if (included == folder_tier.end() || included->second <= tier) continue;
            offences.push_back(relative.string() + ":" + std::to_string(line_number) + ": " + line);
        }
    }
    EXPECT_GT(files_read, 100);
    for (const std::string& offence : offences)
        ADD_FAILURE() << offence;
}

// The run-time is a library of its own: the TLV print utility builds it without the
// compiler, so nothing under runtime/ may include a header of the compiler (its tests over
// compiled tables live in integration/, above both libraries).
TEST(LayersTest, TheRuntimeIncludesNothingOfTheCompiler) {
    const std::regex include_line(R"(^\s*#\s*include\s*"compiler/)");
    fs::path runtime_root = compiler_root().parent_path() / "runtime";
    if (!fs::exists(runtime_root)) GTEST_SKIP() << "no runtime folder";
    int files_read = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(runtime_root)) {
        std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp" && extension != ".def")) continue;
        ++files_read;
        std::ifstream in(entry.path());
        std::string line;
        int line_number = 0;
        while (std::getline(in, line)) {
            ++line_number;
            if (std::regex_search(line, include_line))
                ADD_FAILURE() << fs::relative(entry.path(), runtime_root).string() << ":" << line_number << ": " << line;
        }
    }
    EXPECT_GT(files_read, 10);
}

} // namespace
