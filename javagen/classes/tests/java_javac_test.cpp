// The generated tree compiles with javac 17 against javart.jar: the classes of the simple
// types, and a -toed tree whose files import every class of the coder import list,
// together with a file that names every run-time class that the class writers can write.
// Each option set is one javac run. Without a JDK the tests say so and skip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "javagen/classes/java_kinds.h"
#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class JavacTree : public JalvernTest {
protected:
    void SetUp() override {
        if (std::string(JAVAC_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
            GTEST_SKIP() << "no JDK 17 (javac) or no javart.jar in this build";
    }

    // Compiles every .java file below the directory; the compiler's messages in `log`.
    int javac(const std::string& directory, std::string& log) {
        std::ofstream sources("sources.txt");
        for (const std::string& file : files_below(directory))
            if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << directory << "/" << file << "\n";
        sources.close();
        std::string command = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                              " @sources.txt > javac.log 2>&1";
        int status = std::system(command.c_str());
        log = temp_directory::read_file("javac.log");
        return status;
    }
};

TEST_F(JavacTree, TheTreeOfSimpleTypesCompiles) {
    jalvern_result result = run_jalvern({"-output", "demo.simple", "-path", ".", java_fixture("simple-types.asn")});
    ASSERT_TRUE(std::filesystem::exists("demo/simple/Simple.java")) << result.messages;
    std::string log;
    EXPECT_EQ(javac("demo", log), 0) << log;
    EXPECT_TRUE(std::filesystem::exists("classes/demo/simple/simple_types/Age.class"));
}

// A Java file that names every run-time class of the kind table, the string classes and
// the forms that the base-class names take.
std::string every_runtime_class() {
    std::set<std::string> names = {"InstanceOf", "External", "ContainingBitString", "HugeContainingBitString",
                                   "ContainingOctetString", "RelaySafeSequence", "RelaySafeSet", "RelaySafeChoice",
                                   "RelaySafeEnumerated", "XRelaySafeEnumerated", "HugeRelaySafeSequence",
                                   "HugeRelaySafeSet", "HugeRelaySafeChoice", "ASN1Module", "XASN1Project",
                                   "ByteStorage", "CharStorage", "ObjectStorage", "StorageManager",
                                   "IndexedInfoObjectSet", "InfoObjectHashSet", "UniqueKey", "IndexProcedure",
                                   "EncodeFailedException", "DecodeFailedException", "EncodeNotSupportedException",
                                   "DecodeNotSupportedException"};
    for (const java_kind_row& row : java_kinds)
        if (row.base_class != nullptr && std::string(row.base_class) != "byte[]") names.insert(row.base_class);
    for (int code = 0; code < 40; ++code) {
        if (const char* name = java_string_class(code)) names.insert(name);
        if (const char* name = java_huge_string_class(code)) names.insert(name);
    }
    std::string text = "package check;\n\nimport com.vyr.asn1.*;\nimport com.vyr.metadata.*;\n\n"
                       "public class EveryClass {\n    Class<?>[] classes = {\n";
    for (const std::string& name : names)
        text += "        " + name + ".class,\n";
    return text + "    };\n}\n";
}

TEST_F(JavacTree, TimeOptimizedImportsAndEveryRuntimeClassCompile) {
    jalvern_result result = run_jalvern({"-toed", "-ber", "-der", "-per", "-oer", "-json", "-xer", "-constraints",
                                         "-debug", "2", "-output", "demo.fast", "-path", ".",
                                         java_fixture("simple-types.asn")});
    std::string flag = temp_directory::read_file("demo/fast/simple_types/Flag.java");
    for (const char* import : {"com.vyr.coders.ber.BerDebug", "com.vyr.util.GenericComparator",
                               "com.vyr.coders.json.JsonReader", "com.vyr.coders.der.DerCoder"})
        EXPECT_NE(flag.find(std::string("import ") + import + ";"), std::string::npos) << import << "\n" << flag;
    EXPECT_NE(flag.find("public class Flag extends BOOLEAN implements BEREncodable, BERDecodable, DEREncodable, "
                        "OEREncodable, OERDecodable, JSONEncodable, JSONDecodable, XEREncodable, XERDecodable, "
                        "PEREncodable, PERDecodable {"),
              std::string::npos)
        << flag;
    temp_directory::write_file("demo/check/EveryClass.java", every_runtime_class());
    std::string log;
    EXPECT_EQ(javac("demo", log), 0) << log << result.messages;
}

} // namespace
