// Every rule's carriers of contents of every rule, over containing-matrix.asn (a carrier per
// pair of rules, the contained types no PDUs): the text that jalvern -toed writes with every
// rule option (the PER methods that a carrier class gets, one pair for all its rules' calls;
// the element of XER contents that every rule's carrier writes and reads), and, with a real
// JVM, tests/java/ContainingMatrixTest.java, which encodes each carrier under its rule against
// octets worked out from X.690, X.691, X.693, X.696 and X.697 and decodes it back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "javagen/driver/tests/jalvern_runner.h"

namespace {

const char* const RULES[] = {"Ber", "Der", "Per", "Uper", "Oer", "Coer", "Xer", "Cxer", "Json"};

size_t count_of(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++n;
    return n;
}

class ContainingMatrix : public JalvernTest {
protected:
    jalvern_result generate() {
        return run_jalvern({"-toed", "-ber", "-der", "-per", "-uper", "-oer", "-coer", "-xer", "-cxer", "-json",
                            "-output", "demo.cm", "-path", ".", java_fixture("containing-matrix.asn")});
    }
    static std::string carrier(const std::string& name) {
        return temp_directory::read_file("demo/cm/containingmatrix/" + name + ".java");
    }
};

// A carrier class whose contents PER encodes gets one PER encoder and one PER decoder
// method, named after the class, and its BER, DER, PER, OER, XER and JSON coders all call
// those two.
TEST_F(ContainingMatrix, EveryRuleCallsTheOnePairOfPerMethodsOfTheCarrierClass) {
    jalvern_result result = generate();
    ASSERT_EQ(result.status, 0) << result.messages;
    for (int i = 0; i < 9; ++i)
        for (int j = 2; j <= 3; ++j) {
            // The INTEGER written in the constraint itself, (i + j) % 5 == 4, is a PDU of its
            // own, whose methods the carriers call.
            if ((i + j) % 5 == 4) continue;
            std::string name = std::string(RULES[i]) + "Of" + RULES[j];
            std::string text = carrier(name);
            EXPECT_EQ(count_of(text, "public static int encode_containing_per_" + name + "("), 1u) << name;
            EXPECT_EQ(count_of(text, "public static AbstractData decode_containing_per_" + name + "("), 1u) << name;
            // No method, nor call, without the qualifier of the class.
            EXPECT_EQ(text.find("encode_containing_per_("), std::string::npos) << name;
            EXPECT_EQ(text.find("decode_containing_per_("), std::string::npos) << name;
            // The BER and DER encoders and the BER decoder (which also serves DER) call them.
            EXPECT_GE(count_of(text, "encode_containing_per_" + name + "(childCoder"), 2u) << name << "\n" << text;
            EXPECT_GE(count_of(text, ")decode_containing_per_" + name + "(childCoder"), 1u) << name << "\n" << text;
        }
}

// XER contents carry the element of the contained type's reference name, or of the built-in
// name for a type written in the constraint itself, whichever rule's carrier writes or reads
// them; never the name of the class made for the constraint.
TEST_F(ContainingMatrix, XerContentsCarryTheReferenceOrBuiltInNameInEveryRule) {
    jalvern_result result = generate();
    ASSERT_EQ(result.status, 0) << result.messages;
    // The contained type of <carrier i>Of<contents j> is that of (i + j) % 5.
    const char* const elements[] = {"Pair", "Shade", "Level", "Pick", "INTEGER"};
    for (int i = 0; i < 9; ++i)
        for (int j = 6; j <= 7; ++j) {
            std::string name = std::string(RULES[i]) + "Of" + RULES[j];
            std::string text = carrier(name);
            std::string element = elements[(i + j) % 5];
            EXPECT_NE(text.find("startTag(\"" + element + "\")"), std::string::npos) << name << "\n" << text;
            EXPECT_NE(text.find("endTag(\"" + element + "\")"), std::string::npos) << name;
            EXPECT_NE(text.find(".equals(\"" + element + "\")"), std::string::npos) << name;
            EXPECT_EQ(text.find("Tag(\"TypeForValue"), std::string::npos) << name << "\n" << text;
            EXPECT_EQ(text.find("equals(\"TypeForValue"), std::string::npos) << name;
        }
}

class ContainingMatrixJvm : public ContainingMatrix {
protected:
    void SetUp() override {
        if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
            GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    }
};

TEST_F(ContainingMatrixJvm, EveryCarrierEncodesItsContentsByHandWorkedOctetsAndDecodesBack) {
    jalvern_result result = generate();
    ASSERT_EQ(result.status, 0) << result.messages;
    std::ofstream sources("sources.txt");
    for (const std::string& file : files_below("demo"))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
    sources << JAVA_TESTS_DIR << "/ContainingMatrixTest.java\n";
    sources.close();
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    ASSERT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
    std::string java = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes ContainingMatrixTest > java.log 2>&1";
    EXPECT_EQ(std::system(java.c_str()), 0) << temp_directory::read_file("java.log");
    EXPECT_NE(temp_directory::read_file("java.log").find("ContainingMatrixTest: passed"), std::string::npos);
}

} // namespace
