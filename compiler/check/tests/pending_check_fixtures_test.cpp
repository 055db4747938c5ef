// The fixtures of testdata/fixtures/check/types/ and check/objects/ hold the messages of
// the type checks with their "-- expect:" lines, those of check/values/ the messages of
// the value checks, those of check/time/ the messages of the TIME settings, range and
// value checks. The fixture runner skips them while the global check still stops at a
// service this build does not have, so they are also run here: the type and object
// fixtures through the type checks alone (type_check_fixture.h), the value and time
// fixtures through the type and value checks (value_check_fixture.h). Every message must be
// expected on its line, and every expectation met. Messages that only the parsers give are
// compared too, so a fixture holds exactly what the compiler says.
//
// Those of check/types/ run with stand-ins for every neighbouring service; those of
// check/objects/ (information objects, table and relation constraints, WITH COMPONENTS,
// contents constraints) with the real neighbours and stand-ins only for the services this
// build does not have yet. An object fixture that still reaches a missing service is
// skipped, naming it; the type and value fixtures must reach none.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/check/tests/type_check_fixture.h"
#include "compiler/check/tests/value_check_fixture.h"

namespace {

namespace fs = std::filesystem;

// How a folder's fixtures are checked.
enum class fixture_run { type_checks, object_checks, value_checks };

struct fixture_file {
    const char* folder; // below testdata/fixtures/check
    std::string name;
    fixture_run run;
};

// How a test names its fixture in gtest's output.
void PrintTo(const fixture_file& file, std::ostream* out) {
    *out << file.folder << "/" << file.name;
}

std::vector<fixture_file> fixtures_in(const char* folder, fixture_run run) {
    std::vector<fixture_file> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::path(TESTDATA_DIR) / "fixtures" / "check" / folder, error))
        if (entry.path().extension() == ".asn") files.push_back({folder, entry.path().filename().string(), run});
    std::sort(files.begin(), files.end(), [](const fixture_file& a, const fixture_file& b) { return a.name < b.name; });
    return files;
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

class PendingCheckFixtures : public ::testing::TestWithParam<fixture_file> {};

TEST_P(PendingCheckFixtures, GiveTheirExpectedMessages) {
    const fixture_file& file = GetParam();
    std::ifstream in(fs::path(TESTDATA_DIR) / "fixtures" / "check" / file.folder / file.name);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> options;
    std::vector<std::string> expected = expectations(text, options);
    // The closing warnings of the global check (A0256W, a name referenced but never
    // defined) come after the type checks; the fixture runner compares them.
    if (file.run != fixture_run::value_checks)
        expected.erase(std::remove_if(expected.begin(), expected.end(),
                                  [](const std::string& e) { return e.size() > 7 && e.substr(e.size() - 7) == " A0256W"; }),
                   expected.end());
    type_check_testing::checked_module result =
        file.run == fixture_run::value_checks
            ? value_check_testing::check_values_text(text, options)
            : type_check_testing::check_module_text(text, options, nullptr,
                                                    file.run == fixture_run::object_checks
                                                        ? type_check_testing::stand_in_mode::pending_services
                                                        : type_check_testing::stand_in_mode::all_services);
    static const std::regex missing(R"((.*) is not available in this build)");
    std::smatch service;
    if (std::regex_search(result.messages, service, missing)) {
        if (file.run != fixture_run::object_checks) FAIL() << result.messages;
        GTEST_SKIP() << file.name << " needs " << service[1].str();
    }
    std::vector<std::string> given;
    static const std::regex placed("line ([0-9]+) [^:]*: ([ACL][0-9]{4}[IWES]):");
    std::istringstream lines(result.messages);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, placed)) given.push_back(m[1].str() + " " + m[2].str());
    }
    std::sort(given.begin(), given.end());
    EXPECT_EQ(given, expected) << result.messages;
}

std::string test_name(const ::testing::TestParamInfo<fixture_file>& info) {
    std::string name = std::string(info.param.folder) + "_" + fs::path(info.param.name).stem().string();
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Types, PendingCheckFixtures, ::testing::ValuesIn(fixtures_in("types", fixture_run::type_checks)),
                         test_name);
INSTANTIATE_TEST_SUITE_P(Objects, PendingCheckFixtures,
                         ::testing::ValuesIn(fixtures_in("objects", fixture_run::object_checks)), test_name);
INSTANTIATE_TEST_SUITE_P(Values, PendingCheckFixtures,
                         ::testing::ValuesIn(fixtures_in("values", fixture_run::value_checks)), test_name);
INSTANTIATE_TEST_SUITE_P(Time, PendingCheckFixtures, ::testing::ValuesIn(fixtures_in("time", fixture_run::value_checks)),
                         test_name);

// The corpus module of the useful time types goes through the type and value checks
// (TIME settings, encoding classes) without a message.
TEST(CorpusTimeTypes, CheckWithoutMessages) {
    fs::path file = fs::path(CORPUS_DIR) / "asn1" / "time_types.asn";
    std::ifstream in(file);
    if (!in) GTEST_SKIP() << "no corpus at " << file.string();
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    type_check_testing::checked_module result = value_check_testing::check_values_text(text, {});
    static const std::regex message("[ACL][0-9]{4}[WES]:");
    EXPECT_FALSE(std::regex_search(result.messages, message)) << result.messages;
    EXPECT_EQ(result.messages.find("not available in this build"), std::string::npos) << result.messages;
}

} // namespace
