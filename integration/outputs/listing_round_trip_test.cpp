// Listings compiled back: every fixture of testdata/outputs/listing_round_trip/ is listed
// per module, the listing must be exactly the fixture's sibling ".lst" file, and the
// listing compiled again must give no new message and list to the same text.
//
// A fixture's first lines may give more command-line words ("-- options: -exer"). Adding a
// case is adding a fixture and its expected listing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "integration/outputs/listing_fixture.h"

namespace {

const std::string fixture_directory = TESTDATA_DIR "/outputs/listing_round_trip";

// The words of the fixture's "-- options:" line, or none.
std::string fixture_options(const std::string& text) {
    static const std::regex line("^-- options:([^\n]*)");
    std::smatch match;
    return std::regex_search(text, match, line) ? match[1].str() : std::string();
}

std::vector<std::filesystem::path> fixtures() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(fixture_directory))
        if (entry.path().extension() == ".asn") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class listing_fixture_round_trip : public ::testing::TestWithParam<std::filesystem::path> {};

TEST_P(listing_fixture_round_trip, lists_as_expected_and_compiles_back_to_the_same_text) {
    const std::filesystem::path& file = GetParam();
    std::string source = read_file_text(file.string());
    std::filesystem::path expected_file = file;
    expected_file.replace_extension(".lst");
    ASSERT_TRUE(std::filesystem::exists(expected_file)) << expected_file;
    std::string options = "-ber -warningMessages" + fixture_options(source) + " -modlistingfile";

    listing_run first(source, options, "input.lst");
    ASSERT_EQ(first.compilation.status, 0) << first.compilation.messages;
    EXPECT_EQ(first.text, read_file_text(expected_file.string()));

    listing_run second(first.text, options, "input.lst");
    EXPECT_EQ(second.compilation.status, 0) << second.compilation.messages << first.text;
    std::multiset<std::string> before = listing_message_ids(first.compilation.messages);
    std::multiset<std::string> after = listing_message_ids(second.compilation.messages);
    for (const std::string& id : std::set<std::string>(after.begin(), after.end()))
        EXPECT_LE(after.count(id), before.count(id)) << id << "\n" << second.compilation.messages;
    EXPECT_EQ(second.text, first.text);
}

// The modules of a combined listing, without the root lines in front of them: the
// combined listing writes its ROOT line as a plain comment, so the listing compiled again
// has no root list and writes no root lines.
std::string without_root_lines(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == '\n' || text.compare(at, 2, "--") == 0)) {
        size_t end = text.find('\n', at);
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return text.substr(at);
}

// The combined listing (after the checks, with the instructions gathered) compiles back
// to the same combined listing as well.
TEST_P(listing_fixture_round_trip, combined_listing_compiles_back_to_the_same_text) {
    std::string source = read_file_text(GetParam().string());
    std::string options = "-ber -warningMessages" + fixture_options(source) + " -listingfile";
    listing_run first(source, options, "input.lst");
    ASSERT_EQ(first.compilation.status, 0) << first.compilation.messages;
    listing_run second(first.text, options, "input.lst");
    EXPECT_EQ(second.compilation.status, 0) << second.compilation.messages << first.text;
    EXPECT_EQ(without_root_lines(second.text), without_root_lines(first.text));
}

std::string fixture_name(const ::testing::TestParamInfo<std::filesystem::path>& info) {
    return info.param.stem().string();
}

INSTANTIATE_TEST_SUITE_P(fixtures, listing_fixture_round_trip, ::testing::ValuesIn(fixtures()), fixture_name);

} // namespace
