// Every fixture of the test data compiled through the compiler library, all phases up to
// the control table: whatever a fixture holds (deserved errors included), the compilation
// ends with a status and its messages, never with a crash or an internal compiler error.
// The fixture tests check each fixture's messages in the phases it is written for; this
// one catches faults of the later phases that only a whole compilation reaches, and checks
// that every table built keeps its indexes inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "compiler/outputs/tests/ctable_table_checks.h"
#include "compiler/testing/ctable_fixture.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> fixture_files() {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(TESTDATA_DIR) / "fixtures", error))
        if (entry.is_regular_file() && entry.path().extension() == ".asn") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// The messages that say the compiler itself went wrong.
bool names_internal_error(const std::string& messages) {
    for (const char* id : {"C0331S", "C0336S", "C1071S", "C0013E", "A0273S"})
        if (messages.find(id) != std::string::npos) return true;
    return false;
}

TEST(CtableFixtures, EveryFixtureCompilesToAnEndWithoutInternalErrors) {
    std::vector<std::string> files = fixture_files();
    ASSERT_FALSE(files.empty()) << "no fixtures under " << TESTDATA_DIR;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        ctable_compilation compilation(ctable_compilation::command_text_tag{}, "\"" + file + "\"");
        EXPECT_FALSE(names_internal_error(compilation.messages)) << compilation.messages;
        if (compilation.status != 0) {
            EXPECT_EQ(compilation.table, nullptr);
            continue;
        }
        if (compilation.table != nullptr) expect_indexes_inside(compilation.table);
    }
}

} // namespace
