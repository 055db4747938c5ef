// What asncheck says when it cannot do what it was asked: the place of a value-notation error
// (file, line, column, component) beside the reader's own message, the hints after a decode
// that fails for a reason the user can mend, and the one stream that all of it goes to.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compiler/tools/tests/asncheck_process.h"

namespace {

// Each value file of testdata/asncheck/values states on its first line the API code of the
// reader's message (0: the reader accepts the value) and the line that asncheck adds:
// "-- expect CODE: line L, column C: TEXT". --encode refuses every one of them with status 1.
TEST_F(AsncheckTest, ValueNotationErrorsNameTheirPlace) {
    const std::filesystem::path folder = TESTDATA_DIR "/asncheck/values";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".val") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 10u);
    for (const std::filesystem::path& file : files) {
        std::ifstream in(file);
        std::string first;
        std::getline(in, first);
        const std::string mark = "-- expect ";
        ASSERT_EQ(first.rfind(mark, 0), 0u) << file;
        size_t colon = first.find(':', mark.size());
        ASSERT_NE(colon, std::string::npos) << file;
        int code = std::stoi(first.substr(mark.size(), colon - mark.size()));
        std::string expected = "asncheck: " + file.filename().string() + ", " + first.substr(colon + 2) + "\n";
        std::filesystem::copy_file(file, directory_ + "/" + file.filename().string());
        run_outcome out = run({"-ber", "--encode", file.filename().string(), (folder / "values.asn").string()});
        EXPECT_EQ(out.status, 1) << file << "\n" << out.output;
        EXPECT_TRUE(contains(out, expected)) << expected << out.output;
        std::string reader = "Reading the value of " + file.filename().string() + " failed (value/type API code " +
                             std::to_string(code) + "): ";
        EXPECT_EQ(contains(out, reader), code != 0) << reader << "\n" << out.output;
        EXPECT_FALSE(contains(out, "BER encoding")) << file << "\n" << out.output;
    }
}

} // namespace
