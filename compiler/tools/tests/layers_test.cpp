// The compiler's folders are tiers: a source file may include its own tier and the tiers
// below it, never one above. Tests and the testing helpers are exempt. These tests read
// every source file of compiler/ and check each include of another compiler folder, and
// check that the run-time includes nothing of the compiler. The run-time's folders are tiers
// too, with the codec families side by side: a family includes the shared codec folder and
// the tiers below, never another family.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/testing/temp_directory.h"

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

// How the tiers of one library are checked: the include lines that name its own folders
// (group 1: the path after the library's folder), the folder of one of its files (empty: the
// file is not checked), the folder that an include names, and whether a folder may include
// another.
struct tier_rules {
    std::regex include_line;
    std::string (*file_folder)(const fs::path& relative);
    std::string (*included_folder)(const fs::path& included);
    bool (*allowed)(const std::string& from, const std::string& to);
};

// Every include below `root` (tests/ folders left out) that the rules refuse, sorted:
// "file:line: include line". `files_read` receives the number of files checked.
std::vector<std::string> tier_offences(const fs::path& root, const tier_rules& rules, int* files_read) {
    std::vector<std::string> offences;
    *files_read = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp" && extension != ".def")) continue;
        fs::path relative = fs::relative(entry.path(), root);
        if (std::find(relative.begin(), relative.end(), fs::path("tests")) != relative.end()) continue;
        std::string folder = rules.file_folder(relative);
        if (folder.empty()) continue;
        ++*files_read;
        std::ifstream in(entry.path());
        std::string line;
        int line_number = 0;
        while (std::getline(in, line)) {
            ++line_number;
            std::smatch match;
            if (std::regex_search(line, match, rules.include_line) &&
                !rules.allowed(folder, rules.included_folder(fs::path(match[1].str()))))
                offences.push_back(relative.string() + ":" + std::to_string(line_number) + ": " + line);
        }
    }
    std::sort(offences.begin(), offences.end());
    return offences;
}

// The compiler's rules: a folder with a tier includes its own tier and those below; the
// testing helpers and folders without a tier are not checked, includes of them not refused.
const tier_rules compiler_rules{
    std::regex(R"re(^\s*#\s*include\s*"compiler/([^"]+)")re"),
    [](const fs::path& relative) {
        std::string folder = relative.begin()->string();
        return folder == "testing" || folder_tier.count(folder) == 0 ? std::string() : folder;
    },
    [](const fs::path& included) { return included.begin()->string(); },
    [](const std::string& from, const std::string& to) {
        auto included = folder_tier.find(to);
        return included == folder_tier.end() || included->second <= folder_tier.at(from);
    },
};

TEST(LayersTest, NoFileIncludesAHigherTier) {
    int files_read = 0;
    for (const std::string& offence : tier_offences(compiler_root(), compiler_rules, &files_read))
        ADD_FAILURE() << offence;
    EXPECT_GT(files_read, 100);
}

// Tier of each run-time folder, bottom up; codecs/<family> for a codec family. The text forms
// and the constraint checker share a tier; every codec family sits above the folder they
// share (codecs/common) and beside each other.
const std::map<std::string, int> runtime_tier = {
    {"core", 1},          {"values", 2},        {"notation", 3},     {"tlv", 3},
    {"csv", 3},           {"constraints", 3},   {"codecs/common", 4}, {"codecs/ber", 5},
    {"codecs/per", 5},    {"codecs/oer", 5},    {"codecs/xer", 5},   {"codecs/json", 5},
    {"api", 6},           {"tracer", 7},
};

// The run-time folder of a path relative to runtime/: its first part, or "codecs/<family>".
std::string runtime_folder(const fs::path& relative) {
    auto part = relative.begin();
    std::string folder = part->string();
    if (folder == "codecs" && ++part != relative.end())
        folder += "/" + part->string();
    return folder;
}

// Whether a file of `from` may include a header of `to`: its own folder, a lower tier, or the
// shared codec folder; never a higher tier or another codec family, never an unknown folder.
bool runtime_include_allowed(const std::string& from, const std::string& to) {
    if (from == to)
        return true;
    auto from_tier = runtime_tier.find(from);
    auto to_tier = runtime_tier.find(to);
    if (from_tier == runtime_tier.end() || to_tier == runtime_tier.end())
        return false;
    bool both_families = from.rfind("codecs/", 0) == 0 && to.rfind("codecs/", 0) == 0 && from != "codecs/common" &&
                         to != "codecs/common";
    return !both_families && to_tier->second <= from_tier->second;
}

// The run-time's rules: every file is checked, a file of a folder without a tier included.
const tier_rules runtime_rules{
    std::regex(R"re(^\s*#\s*include\s*"runtime/([^"]+)")re"),
    runtime_folder,
    runtime_folder,
    runtime_include_allowed,
};

TEST(LayersTest, EveryFolderOfTheRuntimeHasATier) {
    fs::path runtime_root = compiler_root().parent_path() / "runtime";
    if (!fs::exists(runtime_root)) GTEST_SKIP() << "no runtime folder";
    int folders = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(runtime_root)) {
        if (!entry.is_directory()) continue;
        std::string name = entry.path().filename().string();
        if (name != "codecs") {
            EXPECT_EQ(runtime_tier.count(name), 1u) << entry.path();
            ++folders;
            continue;
        }
        for (const fs::directory_entry& family : fs::directory_iterator(entry.path())) {
            if (!family.is_directory()) continue;
            EXPECT_EQ(runtime_tier.count("codecs/" + family.path().filename().string()), 1u) << family.path();
            ++folders;
        }
    }
    EXPECT_GT(folders, 8);
}

TEST(LayersTest, NoRuntimeFileIncludesAHigherTierOrAnotherCodecFamily) {
    fs::path runtime_root = compiler_root().parent_path() / "runtime";
    if (!fs::exists(runtime_root)) GTEST_SKIP() << "no runtime folder";
    int files_read = 0;
    for (const std::string& offence : tier_offences(runtime_root, runtime_rules, &files_read))
        ADD_FAILURE() << offence;
    EXPECT_GT(files_read, 200);
}

// The check itself over a small run-time written for the test: each file includes one header,
// and the offences found are exactly the upward and cross-family ones.
TEST(LayersTest, TheRuntimeCheckFindsUpwardAndCrossFamilyIncludes) {
    struct Case {
        const char* file;
        const char* include;
        bool offence;
    };
    const Case cases[] = {
        {"core/world.cpp", "runtime/core/world.h", false},
        {"core/frame.cpp", "runtime/values/value_representation.h", true},
        {"values/copy.cpp", "runtime/core/memory_manager.h", false},
        {"values/slots.cpp", "runtime/notation/value_printer.h", true},
        {"notation/parser.cpp", "runtime/csv/csv_options.h", false},
        {"csv/writer.cpp", "runtime/api/value_api.h", true},
        {"codecs/common/readers.cpp", "runtime/constraints/checker.h", false},
        {"codecs/common/frame.h", "runtime/codecs/ber/ber_decoder.h", true},
        {"codecs/ber/real.cpp", "runtime/codecs/common/readers.h", false},
        {"codecs/per/sequence.cpp", "runtime/codecs/ber/ber_decode_structured.h", true},
        {"codecs/oer/entry.cpp", "runtime/codecs/per/per_codec.h", true},
        {"codecs/per/walker.cpp", "runtime/tracer/string_walkers.h", true},
        {"api/text.cpp", "runtime/codecs/per/per_codec.h", false},
        {"tracer/walker.cpp", "runtime/codecs/per/per_strings.h", false},
        {"values/tests/fixture.h", "runtime/api/value_api.h", false},
        {"codecs/ber/tests/rows.h", "runtime/codecs/per/per_codec.h", false},
        {"newfolder/thing.cpp", "runtime/core/world.h", true},
    };
    temp_directory directory("layers_test");
    fs::path root = fs::path(directory.path()) / "runtime";
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        std::string text = std::string("// A file of the test's run-time.\n#include <cstdint>\n#include \"") +
                           c.include + "\"\n";
        temp_directory::write_file((root / c.file).string(), text);
        if (c.offence)
            expected.push_back(std::string(c.file) + ":3: #include \"" + c.include + "\"");
    }
    std::sort(expected.begin(), expected.end());
    int files_read = 0;
    std::vector<std::string> found = tier_offences(root, runtime_rules, &files_read);
    EXPECT_EQ(found, expected);
    EXPECT_EQ(files_read, 15);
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
