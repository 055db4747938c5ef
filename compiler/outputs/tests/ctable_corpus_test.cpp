// End to end over the public ASN.1 corpus: every module file that compiles without error
// gives a control table through the compiler library, the run-time accepts it (vyrinit
// returns 0 and calls the table's init routine), and the world and the compile result are
// released again. Files with deserved errors are listed with the reason; without the corpus
// the test is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "compiler/parse/tests/test_input_files.h"
#include "compiler/outputs/tests/ctable_table_checks.h"
#include "compiler/testing/ctable_fixture.h"

namespace {

namespace fs = std::filesystem;

// The files that do not compile without error, and why (the corpus test of the parsers
// lists the messages): syntax a strict compiler rejects, names imported from modules the
// file does not hold, values naming undefined object identifiers.
const std::map<std::string, const char*> failing_files = {
    {"all_types.asn", "REAL (1...2) and [UNIVERSAL 0] are syntax errors"},
    {"rfc1157.asn", "imports from RFC1155-SMI, which the file does not hold"},
    {"rfc2986.asn", "imports from modules the file does not hold"},
    {"rfc3161.asn", "imports from modules the file does not hold"},
    {"rfc3281.asn", "imports from modules the file does not hold"},
    {"rfc3447.asn", "values name id-sha256 and others of NIST-SHA2, which the file does not hold"},
    {"rfc3852.asn", "imports from modules the file does not hold"},
    {"rfc4210.asn", "imports UTF8String as 1990 modules did"},
    {"rfc4211.asn", "imports from modules the file does not hold"},
    {"rfc5280.asn", "imports BMPString and UTF8String as 1990 modules did"},
    {"x680.asn", "C0 and C1 are used but never defined"},
};

std::vector<std::string> corpus_files() {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(corpus_directory(), error))
        if (entry.is_regular_file() && entry.path().extension() == ".asn")
            files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(CtableCorpus, EveryCleanModuleGivesATableTheRunTimeAccepts) {
    std::vector<std::string> files = corpus_files();
    if (files.empty()) GTEST_SKIP() << "the ASN.1 corpus is not present at " << corpus_directory().string();
    int tables = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::string path = (corpus_directory() / file).string();
        ctable_compilation compilation(ctable_compilation::command_text_tag{}, "-norelaxedMode \"" + path + "\"");
        auto failing = failing_files.find(file);
        if (failing != failing_files.end()) {
            EXPECT_NE(compilation.status, 0) << failing->second << " (the file now compiles: remove it from the list)";
            EXPECT_EQ(compilation.table, nullptr);
            continue;
        }
        EXPECT_EQ(compilation.status, 0) << compilation.messages;
        ASSERT_NE(compilation.table, nullptr) << compilation.messages;
        EXPECT_GT(compilation.table->pdu_count, 0);
        expect_table_the_run_time_takes(compilation.table);
        ++tables;
    }
    // Every clean file gives a table: a file of several modules has the PDUs of its last
    // module, the root.
    EXPECT_EQ(tables, int(files.size() - failing_files.size()));
}

} // namespace
