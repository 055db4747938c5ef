// Constraints at run time (testdata/java/coder-constraints.asn): validate() is written only
// when -constraints is given explicitly, and the project coders run it around encode and
// decode once their constraints are enabled (tests/java/CoderConstraintsTest); the coder
// methods check what the rule needs (PER's range, a carrier's SIZE) in any case, unless the
// coder turns its checks off.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class CoderConstraints : public JalvernTest {};

TEST_F(CoderConstraints, ValidateIsWrittenOnlyWhenTheOptionIsGiven) {
    for (bool given : {true, false}) {
        std::filesystem::remove_all("demo");
        std::vector<std::string> words = {"-toed", "-ber", "-output", "demo.k", "-path", "."};
        if (given) words.push_back("-constraints");
        words.push_back(java_fixture("coder-constraints.asn"));
        jalvern_result result = run_jalvern(words);
        ASSERT_EQ(result.status, 0) << result.messages;
        std::string p = temp_directory::read_file("demo/k/coderconstraints/P.java");
        std::string project = temp_directory::read_file("demo/k/K.java");
        EXPECT_EQ(p.find("public boolean validate() throws ValidateFailedException") != std::string::npos, given) << p;
        EXPECT_EQ(project.find("public boolean supportsConstraints()") != std::string::npos, given) << project;
        // The carrier's SIZE is checked by its coder methods either way, unless the coder says not to.
        std::string sized = temp_directory::read_file("demo/k/coderconstraints/Sized.java");
        EXPECT_NE(sized.find("if (!coder.getOption(com.vyr.coders.Coder.cNOCONSTRAIN) && !(total_len0 == 3))"),
                  std::string::npos)
            << sized;
    }
}

TEST_F(CoderConstraints, TheProjectCodersCheckWhenTheirConstraintsAreEnabled) {
    if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
        GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    jalvern_result result = run_jalvern({"-toed", "-ber", "-per", "-uper", "-constraints", "-output", "demo.k", "-path", ".",
                                         java_fixture("coder-constraints.asn")});
    ASSERT_EQ(result.status, 0) << result.messages;
    std::ofstream sources("sources.txt");
    for (const std::string& file : files_below("demo"))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
    sources << JAVA_TESTS_DIR << "/CoderConstraintsTest.java\n";
    sources.close();
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    ASSERT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
    std::string java = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes CoderConstraintsTest > java.log 2>&1";
    int status = std::system(java.c_str());
    std::string log = temp_directory::read_file("java.log");
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("CoderConstraintsTest: passed"), std::string::npos) << log;
}

} // namespace
