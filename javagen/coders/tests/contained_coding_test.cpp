// Types named in CONTAINING and open types at run time (testdata/java/contained-coding.asn):
// the named type keeps its class, which gets the PDU methods that contained values are coded
// with, and no class is written for the copy the checks register for it; a nested class
// named like the contained type does not hide it. On the JVM (tests/java/ContainedCodingTest)
// the project coders' settings code contained values and open types under the rule used,
// with the octets of X.690, X.691 and X.696; asncheck reads Java's XER documents back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class ContainedCoding : public JalvernTest {
protected:
    jalvern_result write_tree() {
        return run_jalvern({"-toed", "-ber", "-der", "-per", "-uper", "-oer", "-xer", "-json", "-output", "demo.cc",
                            "-path", ".", java_fixture("contained-coding.asn")});
    }
};

TEST_F(ContainedCoding, TheNamedTypeKeepsItsClassAndBecomesThePdu) {
    jalvern_result result = write_tree();
    ASSERT_EQ(result.status, 0) << result.messages;
    for (const std::string& file : files_below("demo"))
        EXPECT_EQ(file.find("TypeForValue"), std::string::npos) << file;
    std::string a = temp_directory::read_file("demo/cc/containedcoding/A.java");
    for (const char* method : {"public AbstractData decode(BerCoder coder, DecoderInput source, int tag)",
                               "public int encode(PerCoder coder, OutputBitStream sink)",
                               "public AbstractData decode(PerCoder coder, InputBitStream source)",
                               "public AbstractData decode(OerCoder coder, InputBitStream source)",
                               "public AbstractData decode(XerCoder coder, XerReader source, String startTag)"})
        EXPECT_NE(a.find(method), std::string::npos) << method;
    // C's component a makes a nested class A, so A is named with its package wherever the
    // carriers name it: B's carrier holds an A, decoded by A's own method.
    std::string b = temp_directory::read_file("demo/cc/containedcoding/B.java");
    EXPECT_NE(b.find("public O(demo.cc.containedcoding.A decoded)"), std::string::npos) << b;
    EXPECT_NE(b.find("demo.cc.containedcoding.A content2 = new demo.cc.containedcoding.A();"), std::string::npos) << b;
    std::string c = temp_directory::read_file("demo/cc/containedcoding/C.java");
    EXPECT_NE(c.find("public static class A extends ContainingOctetString"), std::string::npos) << c;
    EXPECT_NE(c.find("public A(demo.cc.containedcoding.A decoded)"), std::string::npos) << c;
    EXPECT_EQ(c.find("(A)this"), std::string::npos) << c;
}

TEST_F(ContainedCoding, TheProjectCodersCodeContainedValuesAndOpenTypesUnderTheirRule) {
    if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
        GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    jalvern_result result = write_tree();
    ASSERT_EQ(result.status, 0) << result.messages;
    std::ofstream sources("sources.txt");
    for (const std::string& file : files_below("demo"))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
    sources << JAVA_TESTS_DIR << "/ContainedCodingTest.java\n";
    sources.close();
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    ASSERT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
    std::string java = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes ContainedCodingTest a.xml b.xml > java.log 2>&1";
    int status = std::system(java.c_str());
    std::string log = temp_directory::read_file("java.log");
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("ContainedCodingTest: passed"), std::string::npos) << log;
    // asncheck reads Java's XER documents of the contained PDU and of its container.
    const struct {
        const char* pdu;
        const char* file;
        const char* value;
    } documents[] = {{"A", "a.xml", "value A ::= \n{\n  x 1\n}"}, {"B", "b.xml", "CONTAINING\n    {\n      x 1\n    }"}};
    for (const auto& d : documents) {
        std::string command = std::string(ASNCHECK_PATH) + " -xer --rules xer --pdu " + d.pdu + " --decode " + d.file +
                              " " + java_fixture("contained-coding.asn") + " > asncheck.log 2>&1";
        int read = std::system(command.c_str());
        std::string report = temp_directory::read_file("asncheck.log");
        EXPECT_EQ(read, 0) << d.file << "\n" << report;
        EXPECT_NE(report.find(d.value), std::string::npos) << d.file << "\n" << report;
    }
}

} // namespace
