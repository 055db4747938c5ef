// Classes written without -toed have no coder methods: the BER and DER project coders of
// javart code their values from the type descriptors. Under a real JVM the trees of three
// fixtures (a type of every kind, the personnel record of the X.690 annex, and relay-safe
// extensible types) compile with the program tests/java/DescriptorCodingTest.java, whose
// values encode to the octets worked out from X.690, decode back, and whose faulty inputs
// are refused with DecodeFailedException.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class DescriptorCodingRun : public JalvernTest {
protected:
    void SetUp() override {
        if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
            GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    }
};

TEST_F(DescriptorCodingRun, ClassesWithoutCoderMethodsAreCodedFromTheirDescriptors) {
    struct tree {
        const char* fixture;   // below testdata/
        const char* package;   // the -output name
        const char* directory; // a class file of the tree
        std::vector<std::string> options = {};
    };
    const tree trees[] = {
        {"java/ber-descriptors.asn", "demo.bd", "demo/bd/berdescriptors/Smith.java"},
        {"values/ber_personnel.asn", "demo.pr", "demo/pr/berpersonnel/PersonnelRecord.java"},
        {"java/ber-descriptors-relay.asn", "demo.rl", "demo/rl/berrelay/Versioned.java", {"-relaySafe"}},
        // written for PER alone: the BER coders do not code its values
        {"java/ber-descriptors.asn", "demo.pp", "demo/pp/berdescriptors/Smith.java", {"-per"}},
    };
    for (const tree& t : trees) {
        std::vector<std::string> words = {"-output", t.package, "-path", "."};
        if (t.options.empty() || t.options[0] != "-per") words.insert(words.end(), {"-ber", "-der"});
        words.insert(words.end(), t.options.begin(), t.options.end());
        words.push_back(std::string(TESTDATA_DIR) + "/" + t.fixture);
        jalvern_result run = run_jalvern(words);
        ASSERT_EQ(run.status, 0) << t.fixture << "\n" << run.messages;
        ASSERT_TRUE(std::filesystem::exists(t.directory)) << t.fixture << "\n" << run.messages;
        // Without -toed the classes carry no coder methods: the walk of the descriptors is
        // what the program runs.
        std::string text = temp_directory::read_file(t.directory);
        EXPECT_EQ(text.find("BEREncodable"), std::string::npos) << t.directory;
        EXPECT_NE(text.find("c_typeinfo"), std::string::npos) << t.directory;
    }
    {
        std::ofstream sources("sources.txt");
        for (const std::string& file : files_below("demo"))
            if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
        sources << JAVA_TESTS_DIR << "/DescriptorCodingTest.java\n";
    }
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    ASSERT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
    std::string java = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes DescriptorCodingTest > java.log 2>&1";
    int status = std::system(java.c_str());
    std::string log = temp_directory::read_file("java.log");
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("DescriptorCodingTest: passed"), std::string::npos) << log;
}

} // namespace
