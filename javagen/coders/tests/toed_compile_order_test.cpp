// Trees that javac must take whatever the order of the input files and however a type is
// defined: a component whose type is imported from a module given later in the run keeps
// the imported type's class (the default classes and -toed, every rule), and a type
// defined through a parameterized type that is itself defined through another has value
// decoders that return its own class. The trees are compiled with javac 17 against
// javart.jar and their coders run over octets worked out by hand
// (tests/java/ImportOrderRoundTrip.java, ParamThroughParamRoundTrip.java).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class CompileOrder : public JalvernTest {
protected:
    void SetUp() override {
        if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
            GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    }

    // Compiles every .java file below the directory and the programs of tests/java into
    // `classes`; javac's messages in `log`.
    int javac(const std::string& directory, const std::vector<std::string>& programs, std::string& log) {
        std::filesystem::remove_all("classes");
        std::ofstream sources("sources.txt");
        for (const std::string& file : files_below(directory))
            if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << directory << "/" << file << "\n";
        for (const std::string& program : programs)
            sources << JAVA_TESTS_DIR << "/" << program << ".java\n";
        sources.close();
        std::string command = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                              " @sources.txt > javac.log 2>&1";
        int status = std::system(command.c_str());
        log = temp_directory::read_file("javac.log");
        return status;
    }

    int java(const std::string& arguments, std::string& log) {
        std::string command =
            std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes " + arguments + " > java.log 2>&1";
        int status = std::system(command.c_str());
        log = temp_directory::read_file("java.log");
        return status;
    }
};

// The Java files below a directory (the build script lists the packages in the order of
// the input) without the lines that name the run (the input
// files in the options comment, the abstract syntax taken from the first of them, the
// time of the run).
std::map<std::string, std::string> tree_without_run_lines(const std::string& directory) {
    std::map<std::string, std::string> tree;
    for (const std::string& file : files_below(directory)) {
        if (file.size() < 5 || file.compare(file.size() - 5, 5, ".java") != 0) continue;
        std::string text = temp_directory::read_file(directory + "/" + file);
        std::string kept;
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(at, end - at);
            if (line.find(".asn") == std::string::npos && line.find("Abstract syntax:") == std::string::npos &&
                line.find("Created:") == std::string::npos)
                kept += line + "\n";
            at = end + 1;
        }
        tree[file] = kept;
    }
    return tree;
}

// The importing module given first: the components of the imported SEQUENCE, CHOICE and
// INTEGER types are of the imported classes, as when the defining module comes first, and
// the tree is the same in both orders. The -toed tree compiles under every rule and its
// BER and PER UNALIGNED coders give the octets worked out by hand.
TEST_F(CompileOrder, AComponentImportedFromAModuleGivenLaterKeepsItsClass) {
    const std::string user = java_fixture("import-order-user.asn");
    const std::string types = java_fixture("import-order-types.asn");
    // -root: without it only the last module's types and what they use are generated.
    const std::vector<std::vector<std::string>> option_sets = {
        {"-root"},
        {"-toed", "-root", "-uper", "-ber"},
        {"-toed", "-root", "-per", "-der", "-oer", "-coer"},
        {"-toed", "-root", "-json", "-xer", "-cxer"},
    };
    for (const std::vector<std::string>& options : option_sets) {
        std::string label;
        for (const std::string& option : options)
            label += option + " ";
        std::map<std::string, std::string> trees[2];
        for (int order = 0; order < 2; ++order) {
            std::filesystem::remove_all("demo");
            std::vector<std::string> words = options;
            words.insert(words.end(), {"-output", "demo.order", "-path", "."});
            if (order == 0)
                words.insert(words.end(), {user, types});
            else
                words.insert(words.end(), {types, user});
            jalvern_result run = run_jalvern(words);
            ASSERT_EQ(run.status, 0) << label << order << "\n" << run.messages;
            trees[order] = tree_without_run_lines("demo");
            std::string track = temp_directory::read_file("demo/order/importorderuser/Track.java");
            for (const char* field : {"demo.order.importordertypes.Point p", "demo.order.importordertypes.Pick c",
                                      "demo.order.importordertypes.Octet n"})
                EXPECT_NE(track.find(field), std::string::npos) << label << order << ": " << field << "\n" << track;
            if (order == 1) continue;
            std::string log;
            bool runs = options.size() > 2 && options[2] == "-uper";
            ASSERT_EQ(javac("demo", runs ? std::vector<std::string>{"OerRows", "ImportOrderRoundTrip"}
                                         : std::vector<std::string>{},
                            log),
                      0)
                << label << "\n" << log;
            if (!runs) continue;
            EXPECT_EQ(java("ImportOrderRoundTrip", log), 0) << log;
            EXPECT_NE(log.find("ImportOrderRoundTrip: passed"), std::string::npos) << log;
        }
        std::string files[2];
        for (int order = 0; order < 2; ++order)
            for (const auto& entry : trees[order])
                files[order] += entry.first + "\n";
        ASSERT_EQ(files[0], files[1]) << label;
        for (const auto& [file, text] : trees[0])
            EXPECT_TRUE(text == trees[1][file]) << label << file << " differs with the defining module first";
    }
}

// ETSI's intersection-map message given before the modules it imports (DSRC, then the
// vehicle data module, then ITS-Container): every tree compiles.
TEST_F(CompileOrder, TheMapMessageBeforeTheModulesItImportsCompiles) {
    const std::string set = std::string(CORPUS_DIR) + "/sets/etsi_mapem_2_1_1/";
    if (!std::filesystem::exists(set + "mapem_2_1_1.asn")) GTEST_SKIP() << "no corpus set at " << set;
    for (const std::vector<std::string>& options :
         std::vector<std::vector<std::string>>{{}, {"-toed", "-root", "-uper", "-ber", "-oer", "-json", "-xer"}}) {
        std::filesystem::remove_all("demo");
        std::vector<std::string> words = options;
        words.insert(words.end(), {"-relaxedMode", "-output", "demo.map", "-path", ".", set + "mapem_2_1_1.asn",
                                   set + "dsrc.asn", set + "electronic_registration_identification_vehicle_data_module.asn",
                                   set + "its_container_1_2_1.asn"});
        jalvern_result run = run_jalvern(words);
        ASSERT_EQ(run.status, 0) << run.messages;
        std::string log;
        EXPECT_EQ(javac("demo", {}, log), 0) << options.size() << "\n" << log.substr(0, 4000);
    }
}

// R ::= Q { INTEGER } with Q { A } ::= P { A }: R's class extends P's, and its OER,
// canonical OER and JSON value decoders return R; the OER and JSON coders give the
// octets and the text worked out by hand.
TEST_F(CompileOrder, ATypeDefinedThroughTwoParameterizedTypesCompilesUnderEveryRule) {
    const std::string fixture = java_fixture("param-through-param.asn");
    for (const char* rule : {"-oer", "-coer", "-json"}) {
        std::filesystem::remove_all("demo");
        jalvern_result run = run_jalvern({"-toed", "-root", rule, "-output", "demo.param", "-path", ".", fixture});
        ASSERT_EQ(run.status, 0) << rule << "\n" << run.messages;
        std::string r = temp_directory::read_file("demo/param/paramthroughparam/R.java");
        EXPECT_NE(r.find("public R decodeValue("), std::string::npos) << rule << "\n" << r;
        std::string log;
        EXPECT_EQ(javac("demo", {}, log), 0) << rule << "\n" << log;
    }
    std::filesystem::remove_all("demo");
    jalvern_result run = run_jalvern({"-toed", "-root", "-oer", "-json", "-output", "demo.param", "-path", ".", fixture});
    ASSERT_EQ(run.status, 0) << run.messages;
    std::string log;
    ASSERT_EQ(javac("demo", {"OerRows", "ParamThroughParamRoundTrip"}, log), 0) << log;
    EXPECT_EQ(java("ParamThroughParamRoundTrip", log), 0) << log;
    EXPECT_NE(log.find("ParamThroughParamRoundTrip: passed"), std::string::npos) << log;
}

// A value assignment that names an enumerator of wide negative numbers: the compiler ends
// the value's reference chain at the enumerator (it took the enumerator's number for a
// further value and crashed), and the tree compiles.
TEST_F(CompileOrder, AValueNamingAWideNegativeEnumeratorCompiles) {
    std::filesystem::remove_all("demo");
    jalvern_result run =
        run_jalvern({"-toed", "-oer", "-output", "demo.wide", "-path", ".", java_fixture("enum-wide-negative.asn")});
    ASSERT_EQ(run.status, 0) << run.messages;
    EXPECT_FALSE(run.has("C0243S")) << run.messages;
    std::string log;
    EXPECT_EQ(javac("demo", {}, log), 0) << log;
}

} // namespace
