// The syntax outline of every file of the public ASN.1 corpus (CORPUS_DIR/asn1): each
// gives one outline file whose lines all have the six fields, an input-file line first and
// module lines after an empty line. Skipped when the corpus is absent.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "integration/outputs/outline_fixture.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> corpus_files() {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::path(CORPUS_DIR) / "asn1", error))
        if (entry.is_regular_file() && entry.path().extension() == ".asn") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(OutlineOutputTest, CorpusFilesGiveWellFormedOutlines) {
    std::vector<fs::path> files = corpus_files();
    if (files.empty()) GTEST_SKIP() << "the ASN.1 corpus is not present at " << CORPUS_DIR;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        fs::remove("C-1.outl");
        compile("-zoutlinePrefix C -zoutlineOnly \"" + file.string() + "\"");
        std::string outline = read("C-1.outl");
        ASSERT_EQ(outline.rfind("\n1|12|", 0), 0u) << outline.substr(0, 200);
        EXPECT_NE(outline.find("\n\n1.1|13|"), std::string::npos);
        std::istringstream lines(outline.substr(1));
        std::string line;
        int count = 0;
        while (std::getline(lines, line)) {
            if (line.empty()) continue; // the empty line before a module
            ++count;
            // Six fields; only a message text (code 19) may hold bars of its own.
            auto bars = std::count(line.begin(), line.end(), '|');
            bool message = line.find("|19|") != std::string::npos;
            if (message)
                EXPECT_GE(bars, 5) << line;
            else
                EXPECT_EQ(bars, 5) << line;
        }
        EXPECT_GT(count, 2);
    }
}

} // namespace
