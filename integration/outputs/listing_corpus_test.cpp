// Every corpus file that compiles lists (per module) to a text that compiles again with
// no new message and lists to the same text.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "integration/outputs/listing_fixture.h"

namespace {

const std::string corpus_directory = TESTDATA_DIR "/../../shared/corpus/asn1";

TEST(listing_corpus, listings_compile_again_to_the_same_text) {
    std::error_code error;
    if (!std::filesystem::is_directory(corpus_directory, error))
        GTEST_SKIP() << "no corpus at " << corpus_directory;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(corpus_directory))
        if (entry.path().extension() == ".asn") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    int listed = 0;
    for (const auto& file : files) {
        std::string text = read_file_text(file.string());
        int plain_status;
        {
            listing_program_guard program;
            ctable_compilation plain(text, "-ber -warningMessages");
            plain_status = plain.status;
        }
        if (plain_status != 0) continue; // the file does not compile: nothing to list
        listing_run first(text, "-ber -warningMessages -modlistingfile", "input.lst");
        ASSERT_EQ(first.compilation.status, 0) << file << "\n" << first.compilation.messages;
        listing_run second(first.text, "-ber -warningMessages -modlistingfile", "input.lst");
        EXPECT_EQ(second.compilation.status, 0) << file << "\n" << second.compilation.messages << first.text;
        // No new message: each identifier at most as often as for the original.
        std::multiset<std::string> before = listing_message_ids(first.compilation.messages);
        std::multiset<std::string> after = listing_message_ids(second.compilation.messages);
        for (const std::string& id : std::set<std::string>(after.begin(), after.end()))
            EXPECT_LE(after.count(id), before.count(id)) << file << " " << id << "\n" << second.compilation.messages;
        EXPECT_EQ(second.text, first.text) << file;
        ++listed;
    }
    EXPECT_GT(listed, 0) << "no corpus file compiled";
}

} // namespace
