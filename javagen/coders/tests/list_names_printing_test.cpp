// Time-optimized classes over xer-named-lists.asn and print-and-check.asn: XER lists that
// name their element ("SEQUENCE OF a INTEGER") write and read each element under that name;
// a CHOICE list element whose class has its own XER value decoder may be an empty
// alternative element; printValue and validate() leave out absent extension additions;
// validate() checks the lower bound of SIZE (lb..MAX); INTEGER and ENUMERATED contents must be minimal; every
// class serves as a decode prototype. The JVM part runs tests/java/ListNamesAndPrintingTest.java.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compiler/parse/tests/test_input_files.h"
#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class ListNamesText : public JalvernTest {};

// The text between the first line holding `start` and the end of its method.
std::string method_text(const std::string& text, const std::string& start) {
    size_t from = text.find(start);
    if (from == std::string::npos) return "";
    size_t to = text.find("\n    }\n", from);
    return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

TEST_F(ListNamesText, NamedElementsAndEmptyAlternatives) {
    jalvern_result result =
        run_jalvern({"-toed", "-xer", "-output", "t", "-path", ".", java_fixture("xer-named-lists.asn")});
    ASSERT_EQ(result.status, 0) << result.messages;
    for (const char* file : {"t/xer_named_lists/N.java", "t/xer_named_lists/S.java"}) {
        std::string text = temp_directory::read_file(file);
        EXPECT_NE(text.find("sink.startTag(\"a\");"), std::string::npos) << file;
        EXPECT_NE(text.find("if (!tag0.equals(\"a\"))"), std::string::npos) << file;
        EXPECT_EQ(text.find("\"INTEGER\");"), std::string::npos) << file << ": an element named INTEGER\n" << text;
    }
    // The CHOICE's own value decoder refuses an empty element only when it stands in an
    // element of its own (a tag is passed); a list passes null and the alternative's element.
    std::string decoder = method_text(temp_directory::read_file("t/xer_named_lists/C.java"),
                                      "public C decodeValue(XerCoder coder, XerReader source, String tag)");
    ASSERT_NE(decoder, "");
    EXPECT_NE(decoder.find("if (tag != null && coder.isEmptyElement())"), std::string::npos) << decoder;
    std::string list = temp_directory::read_file("t/xer_named_lists/M.java");
    EXPECT_NE(list.find("temp2.decodeValue(coder, source, null);"), std::string::npos) << list;
}

TEST_F(ListNamesText, AbsentAdditionsAndOpenSizes) {
    jalvern_result result = run_jalvern(
        {"-toed", "-constraints", "-ber", "-output", "t", "-path", ".", java_fixture("print-and-check.asn")});
    ASSERT_EQ(result.status, 0) << result.messages;
    std::string d = method_text(temp_directory::read_file("t/print_and_check/D.java"), "public void printValue(");
    EXPECT_NE(d.find("if (this.b != null) {"), std::string::npos) << d;
    EXPECT_EQ(d.find("if (this.a != null) {"), std::string::npos) << d;
    std::string g = method_text(temp_directory::read_file("t/print_and_check/G.java"), "public void printValue(");
    EXPECT_NE(g.find("if (this.b != null) {"), std::string::npos) << g;
    EXPECT_NE(g.find("if (this.c != null) {"), std::string::npos) << g;
    // Absent additions pass the validator; present ones are checked.
    std::string x = method_text(temp_directory::read_file("t/print_and_check/X.java"), "public boolean validate()");
    EXPECT_NE(x.find("if (this.b != null) {"), std::string::npos) << x;
    EXPECT_NE(x.find("_valueRange"), std::string::npos) << x;
    EXPECT_EQ(x.find("_presence_constraint"), std::string::npos) << x;
    struct row {
        const char* file;
        const char* test;
    } rows[] = {{"t/print_and_check/L.java", "this.getSize() >= 2 ? null : "},
                {"t/print_and_check/T.java", "this.getSize() >= 3 ? null : "},
                {"t/print_and_check/O.java", "this.getSize() >= 2 ? null : "}};
    for (const row& r : rows) {
        std::string v = method_text(temp_directory::read_file(r.file), "public boolean validate()");
        EXPECT_NE(v.find(r.test), std::string::npos) << r.file << "\n" << v;
        EXPECT_NE(v.find("_sizeConstraint"), std::string::npos) << r.file << "\n" << v;
    }
}

class ListNamesJvm : public JalvernTest {
protected:
    void SetUp() override {
        if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
            GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    }
};

TEST_F(ListNamesJvm, HandWorkedDocumentsAndOctets) {
    struct tree {
        const char* package;
        const char* fixture;
        std::vector<std::string> options;
    } trees[] = {
        {"named.lists", "xer-named-lists.asn", {"-toed", "-xer", "-cxer"}},
        {"named.checks", "print-and-check.asn", {"-toed", "-constraints", "-ber", "-der"}},
        {"named.plain", "print-and-check.asn", {"-ber"}}, // classes coded through their descriptors
    };
    for (const tree& t : trees) {
        std::vector<std::string> words = t.options;
        for (const char* word : {"-output", t.package, "-path", "."}) words.push_back(word);
        words.push_back(java_fixture(t.fixture));
        jalvern_result result = run_jalvern(words);
        ASSERT_EQ(result.status, 0) << t.package << "\n" << result.messages;
    }
    std::ofstream sources("sources.txt");
    for (const std::string& file : files_below("named"))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "named/" << file << "\n";
    sources << JAVA_TESTS_DIR << "/ListNamesAndPrintingTest.java\n";
    sources.close();
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    ASSERT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
    std::string java =
        std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes ListNamesAndPrintingTest > java.log 2>&1";
    EXPECT_EQ(std::system(java.c_str()), 0) << temp_directory::read_file("java.log");
}

// The RRC module of the benchmark inputs (beside the corpus): its UNALIGNED PER messages,
// from an independent implementation, decode, go through XER (the system information's list
// of CHOICE values holds the empty alternative element <sib4/>) and encode back unchanged.
// DL-DCCH-Message, which the module also names in a CONTAINING constraint, decodes through
// its own class like the others, and asncheck reads Java's XER of each such message back.
TEST_F(ListNamesJvm, RrcMessagesThroughXer) {
    const std::string bench = (std::filesystem::path(CORPUS_DIR).parent_path() / "bench").string();
    const std::string module = bench + "/rrc_8_6_0.asn", messages = bench + "/rrc_8_6_0.uper.msgs";
    if (!std::filesystem::exists(module) || !std::filesystem::exists(messages))
        GTEST_SKIP() << "no RRC benchmark inputs at " << bench;
    jalvern_result result =
        run_jalvern({"-toed", "-root", "-uper", "-xer", "-output", "rrc.x", "-path", ".", module});
    ASSERT_EQ(result.status, 0) << result.messages;
    std::ofstream sources("sources.txt");
    for (const std::string& file : files_below("rrc"))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "rrc/" << file << "\n";
    sources << JAVA_TESTS_DIR << "/RrcXerRoundTrip.java\n";
    sources.close();
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    ASSERT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
    std::filesystem::create_directories("xml");
    std::string java = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes RrcXerRoundTrip " + messages +
                       " xml > java.log 2>&1";
    EXPECT_EQ(std::system(java.c_str()), 0) << temp_directory::read_file("java.log");
    int dl_dcch = 0;
    for (const std::string& file : files_below("xml")) {
        if (file.find("-DL-DCCH-Message.xml") == std::string::npos) continue;
        ++dl_dcch;
        std::string command = std::string(ASNCHECK_PATH) + " -root -uper -xer --rules xer --pdu DL-DCCH-Message --decode xml/" +
                              file + " " + module + " > asncheck.log 2>&1";
        int status = std::system(command.c_str());
        std::string report = temp_directory::read_file("asncheck.log");
        EXPECT_EQ(status, 0) << file << "\n" << report;
        EXPECT_NE(report.find("value DL-DCCH-Message ::="), std::string::npos) << file << "\n" << report;
    }
    EXPECT_EQ(dl_dcch, 2) << "the DL-DCCH messages of " << messages;
}

} // namespace
