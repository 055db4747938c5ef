// The fixtures of testdata/fixtures/check/types/ hold the messages of the type checks
// with their "-- expect:" lines, those of check/values/ the messages of the value checks.
// The fixture runner skips them while the global check still stops at a service this
// build does not have, so they are also run here: the type fixtures through the type
// checks alone (type_check_fixture.h), the value fixtures through the type and value
// checks (value_check_fixture.h). Every message must be expected on its line, and every
// expectation met. Messages that only the parsers give are compared too, so a fixture
// holds exactly what the compiler says.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/check/tests/type_check_fixture.h"
#include "compiler/check/tests/value_check_fixture.h"

namespace {

namespace fs = std::filesystem;

fs::path pending_root(const char* folder) {
    return fs::path(TESTDATA_DIR) / "fixtures" / "check" / folder;
}

std::vector<std::string> pending_fixtures(const char* folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(pending_root(folder), error))
        if (entry.path().extension() == ".asn") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// "line id" strings, sorted.
std::vector<std::string> expectations(const std::string& text, std::vector<std::string>& options) {
    std::vector<std::string> expected;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        size_t at = line.find("-- options:");
        if (at != std::string::npos) {
            std::istringstream words(line.substr(at + 11));
            for (std::string w; words >> w;)
                options.push_back(w);
        }
        at = line.find("-- expect:");
        if (at == std::string::npos) continue;
        std::istringstream ids(line.substr(at + 10));
        for (std::string id; ids >> id;)
            expected.push_back(std::to_string(number) + " " + id);
    }
    std::sort(expected.begin(), expected.end());
    return expected;
}

// Runs the fixture of the folder through the checks and compares its messages with its
// expectations.
void expect_fixture_messages(const char* folder, const std::string& file,
                             type_check_testing::checked_module (*run)(const std::string&, std::vector<std::string>)) {
    std::ifstream in(pending_root(folder) / file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> options;
    std::vector<std::string> expected = expectations(text, options);
    type_check_testing::checked_module result = run(text, options);
    std::vector<std::string> given;
    static const std::regex placed("line ([0-9]+) [^:]*: ([ACL][0-9]{4}[IWES]):");
    std::istringstream lines(result.messages);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, placed)) given.push_back(m[1].str() + " " + m[2].str());
    }
    std::sort(given.begin(), given.end());
    EXPECT_EQ(given, expected) << result.messages;
    EXPECT_EQ(result.messages.find("not available in this build"), std::string::npos) << result.messages;
}

type_check_testing::checked_module through_type_checks(const std::string& text, std::vector<std::string> options) {
    return type_check_testing::check_module_text(text, std::move(options));
}
type_check_testing::checked_module through_value_checks(const std::string& text, std::vector<std::string> options) {
    return value_check_testing::check_values_text(text, std::move(options));
}

std::string test_name(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = fs::path(info.param).stem().string();
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
    return name;
}

class PendingCheckFixtures : public ::testing::TestWithParam<std::string> {};

TEST_P(PendingCheckFixtures, GiveTheirExpectedMessages) {
    expect_fixture_messages("types", GetParam(), through_type_checks);
}

INSTANTIATE_TEST_SUITE_P(Files, PendingCheckFixtures, ::testing::ValuesIn(pending_fixtures("types")), test_name);

class PendingValueFixtures : public ::testing::TestWithParam<std::string> {};

TEST_P(PendingValueFixtures, GiveTheirExpectedMessages) {
    expect_fixture_messages("values", GetParam(), through_value_checks);
}

INSTANTIATE_TEST_SUITE_P(Files, PendingValueFixtures, ::testing::ValuesIn(pending_fixtures("values")), test_name);

} // namespace
