// The compiler's folders are tiers: a source file may include its own tier and the tiers
// below it, never one above. Tests and the testing helpers are exempt. These tests read
// every source file of compiler/ and check each include of another compiler folder, and
// check that the run-time includes nothing of the compiler. The run-time's folders are tiers
// too, with the codec families side by side: a family includes the shared codec folder and
// the tiers below, never another family. The desktop environment's folders under ide/ are
// tiers as well, and only its bridge to the compiler includes the compiler, through the
// library's one entry header.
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

// Whether the rules let a file of `folder` have this line: true for a line that is no include
// of the library's folders.
bool include_allowed(const tier_rules& rules, const std::string& folder, const std::string& line) {
    std::smatch match;
    return !std::regex_search(line, match, rules.include_line) ||
           rules.allowed(folder, rules.included_folder(fs::path(match[1].str())));
}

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
            if (!include_allowed(rules, folder, line))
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

// The launcher shares no code with the programs: it includes its own folder and platform/
// only (its tests too, which run it as a program).
TEST(LayersTest, TheLauncherIncludesOnlyItselfAndThePlatform) {
    const std::regex include_line(R"(^\s*#\s*include\s*"([^"/]+)/)");
    fs::path launcher_root = compiler_root().parent_path() / "launcher";
    if (!fs::exists(launcher_root)) GTEST_SKIP() << "no launcher folder";
    int files_read = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(launcher_root)) {
        std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
        ++files_read;
        std::ifstream in(entry.path());
        std::string line;
        int line_number = 0;
        std::smatch match;
        while (std::getline(in, line)) {
            ++line_number;
            if (std::regex_search(line, match, include_line) && match[1] != "launcher" && match[1] != "platform")
                ADD_FAILURE() << fs::relative(entry.path(), launcher_root).string() << ":" << line_number << ": "
                              << line;
        }
    }
    EXPECT_GE(files_read, 3);
}

// Tier of each folder of the environment, bottom up, by its path below ide/. The window
// (app/window) sits on top although it lies under app/, and the export wizard and the update
// check sit above the tool-chain table although they lie under toolchains/. The shell and the
// tool-chain table call each other, and so do the six folders of tier 2.
const std::map<std::string, int> ide_tier = {
    {"app", 1},          {"toolchains", 1},        {"bridge", 2},            {"project", 2},
    {"settings", 2},     {"editors", 2},           {"valueeditor", 2},       {"wizards", 2},
    {"dialogs", 3},      {"toolchains/export", 3}, {"toolchains/update", 3}, {"app/window", 4},
};

// The one compiler header that the environment includes, and the one folder that may.
const std::string compiler_entry_header = "compiler/driver/compiler_library.h";
const std::string compiler_bridge_folder = "bridge";

// Test folders (tests/) and test support (testing/, such as app/testing) have no tier and are
// not checked.
bool ide_test_support(const fs::path& relative_folder) {
    for (const fs::path& part : relative_folder)
        if (part == "tests" || part == "testing")
            return true;
    return false;
}

// The folder of an environment file: its directory below ide/ ("." for a file directly in
// ide/, which has no tier); empty, so not checked, in test folders and test support.
std::string ide_file_folder(const fs::path& relative) {
    fs::path folder = relative.parent_path();
    if (ide_test_support(folder))
        return std::string();
    return folder.empty() ? std::string(".") : folder.generic_string();
}

// What an include names: for the environment's own headers the folder below ide/, for a
// compiler header the whole path (only one is allowed).
std::string ide_included_folder(const fs::path& included) {
    std::string path = included.generic_string();
    if (path.rfind("compiler/", 0) == 0)
        return path;
    return fs::path(path.substr(std::string("ide/").size())).parent_path().generic_string();
}

// A file of a folder with a tier may include its own tier and those below, never a folder
// without a tier (test support included); of the compiler it may include only the library's
// entry header, and only from the bridge.
bool ide_include_allowed(const std::string& from, const std::string& to) {
    auto from_tier = ide_tier.find(from);
    if (from_tier == ide_tier.end())
        return false;
    if (to.rfind("compiler/", 0) == 0)
        return from == compiler_bridge_folder && to == compiler_entry_header;
    auto to_tier = ide_tier.find(to);
    return to_tier != ide_tier.end() && to_tier->second <= from_tier->second;
}

const tier_rules ide_rules{
    std::regex(R"re(^\s*#\s*include\s*["<]((?:ide|compiler)/[^">]+)[">])re"),
    ide_file_folder,
    ide_included_folder,
    ide_include_allowed,
};

// Whether a folder holds source files itself (a folder of images or help pages is data).
bool holds_sources(const fs::path& folder) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp")) return true;
    }
    return false;
}

// Every folder below `root` that holds source files and is neither test support nor in the
// tier table, sorted.
std::vector<std::string> ide_folders_without_tier(const fs::path& root) {
    std::vector<std::string> missing;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_directory() || !holds_sources(entry.path())) continue;
        fs::path relative = fs::relative(entry.path(), root);
        if (!ide_test_support(relative) && ide_tier.count(relative.generic_string()) == 0)
            missing.push_back(relative.generic_string());
    }
    std::sort(missing.begin(), missing.end());
    return missing;
}

fs::path ide_root() {
    return compiler_root().parent_path() / "ide";
}

TEST(LayersTest, EveryFolderOfTheEnvironmentHasATier) {
    if (!fs::exists(ide_root())) GTEST_SKIP() << "no ide folder";
    for (const std::string& folder : ide_folders_without_tier(ide_root()))
        ADD_FAILURE() << "ide/" << folder << " has no tier";
}

TEST(LayersTest, NoEnvironmentFileIncludesAHigherTierOrTheCompiler) {
    if (!fs::exists(ide_root())) GTEST_SKIP() << "no ide folder";
    int files_read = 0;
    for (const std::string& offence : tier_offences(ide_root(), ide_rules, &files_read))
        ADD_FAILURE() << offence;
    EXPECT_GT(files_read, 5);
}

// Each offence, and what is allowed beside it, through the rule that the check above uses:
// (folder of the including file below ide/, include line, allowed).
TEST(LayersTest, TheEnvironmentRuleRefusesEachOffence) {
    struct Case {
        const char* folder;
        const char* line;
        bool allowed;
    };
    const Case cases[] = {
        // Own tier and lower tiers.
        {"app", "#include \"ide/app/exception.h\"", true},
        {"app", "#include \"ide/toolchains/product_type.h\"", true},
        {"toolchains", "#include \"ide/app/prompt_service.h\"", true},
        {"project", "#include \"ide/wizards/new_project_wizard.h\"", true},
        {"bridge", "#include \"ide/valueeditor/level_path.h\"", true},
        {"toolchains/export", "#include \"ide/project/asn1_project.h\"", true},
        {"toolchains/update", "#include \"ide/toolchains/export/export_wizard.h\"", true},
        {"dialogs", "#include \"ide/toolchains/update/update_check.h\"", true},
        {"app/window", "#include \"ide/dialogs/about_box.h\"", true},
        {"app/window", "#include \"ide/app/window/main_window.h\"", true},
        {"app/window", "#include \"ide/app/tree_model.h\"", true},
        {"app", "  #  include <ide/app/tree_item.h>", true},
        // Upward includes.
        {"app", "#include \"ide/project/asn1_project.h\"", false},
        {"app", "#include \"ide/app/window/main_window.h\"", false},  // tier 4 though under app/
        {"toolchains", "#include \"ide/toolchains/export/export_wizard.h\"", false},  // tier 3
        {"toolchains", "#include <ide/toolchains/update/update_check.h>", false},
        {"valueeditor", "#include \"ide/dialogs/find_dialog.h\"", false},
        {"toolchains/export", "#include \"ide/app/window/main_window.h\"", false},
        {"dialogs", "#include \"ide/app/window/main_window.h\"", false},
        // Folders without a tier, including from one and including test support.
        {"app/widgets", "#include \"ide/app/exception.h\"", false},
        {".", "#include \"ide/app/exception.h\"", false},
        {"project", "#include \"ide/images/icons.h\"", false},
        {"app", "#include \"ide/app/testing/test_support.h\"", false},
        // The compiler: its entry header from the bridge only.
        {"bridge", "#include \"compiler/driver/compiler_library.h\"", true},
        {"bridge", "#include <compiler/driver/compiler_library.h>", true},
        {"project", "#include \"compiler/driver/compiler_library.h\"", false},
        {"app/window", "#include \"compiler/driver/compiler_library.h\"", false},
        {"bridge", "#include \"compiler/basic/heap.h\"", false},
        {"bridge", "#include \"compiler/driver/compile_main.h\"", false},
        {"app", "#include \"compiler/basic/messages.h\"", false},
        // Lines that include nothing of the environment or the compiler.
        {"app", "#include <QString>", true},
        {"app", "#include \"runtime/api/initial_values.h\"", true},
        {"app", "#include \"platform/crash_handler.h\"", true},
        {"app", "// #include \"ide/project/asn1_project.h\" is not an include", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(include_allowed(ide_rules, c.folder, c.line), c.allowed) << c.folder << ": " << c.line;
}

// The folder check and the file walk over a small environment written for the test.
TEST(LayersTest, TheEnvironmentCheckFindsFoldersWithoutATierAndSkipsTestSupport) {
    temp_directory directory("layers_test");
    fs::path root = fs::path(directory.path()) / "ide";
    const char* files[][2] = {
        {"app/tree_model.cpp", "ide/app/tree_model.h"},
        {"app/window/main.cpp", "ide/dialogs/about_box.h"},
        {"app/testing/test_main.cpp", "ide/app/window/main_window.h"},
        {"app/tests/tree_view_test.cpp", "compiler/basic/heap.h"},
        {"app/images/icons.h", "ide/app/exception.h"},
        {"app/window/images/new_project.png", "ide/app/exception.h"},  // data: no tier needed
        {"toolchains/export/writer.cpp", "ide/app/window/main_window.h"},
        {"bridge/compiler_session.cpp", "compiler/driver/compiler_library.h"},
        {"project/tests/fixtures/sample.h", "ide/app/window/main_window.h"},
        {"stray.cpp", "ide/app/exception.h"},
    };
    for (const auto& file : files)
        temp_directory::write_file((root / file[0]).string(),
                                   std::string("// A file of the test's environment.\n#include \"") + file[1] + "\"\n");
    EXPECT_EQ(ide_folders_without_tier(root), (std::vector<std::string>{"app/images"}));
    int files_read = 0;
    EXPECT_EQ(tier_offences(root, ide_rules, &files_read),
              (std::vector<std::string>{"app/images/icons.h:2: #include \"ide/app/exception.h\"",
                                        "stray.cpp:2: #include \"ide/app/exception.h\"",
                                        "toolchains/export/writer.cpp:2: #include \"ide/app/window/main_window.h\""}));
    EXPECT_EQ(files_read, 6);
}

} // namespace
