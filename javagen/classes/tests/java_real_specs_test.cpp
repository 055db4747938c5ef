// The trees of real specifications compile with javac 17 against javart.jar: the smallest
// inputs of the faults that the 3GPP application protocols and the 2009 PKIX modules showed
// (testdata/java, one javac run per option set, with the programs of tests/java that use
// their classes on a real JVM), a module whose object sets pass the JVM's limit on the
// code of one method, and the sets themselves (../shared/corpus/sets and the RRC
// specification of ../shared/bench), each compiled once per form: the default classes with
// the descriptors of every rule, and the time-optimized classes with the coders of every
// rule. Without a JDK, or without the shared folders, the tests say so and skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "javagen/driver/tests/jalvern_runner.h"

namespace {

const std::vector<std::string> every_rule = {"-ber", "-der", "-per", "-uper", "-oer", "-coer", "-xer", "-cxer", "-json"};

bool jdk_present() {
    return !std::string(JAVAC_PATH).empty() && !std::string(JAVA_PATH).empty() && std::filesystem::exists(JAVART_JAR);
}

// Compiles every .java file below the directory and the extra sources into "classes"; the
// compiler's messages (the first of them, at most 100) in `log`.
int javac(const std::string& directory, const std::vector<std::string>& extra, std::string& log) {
    std::filesystem::remove_all("classes");
    std::ofstream sources("sources.txt");
    for (const std::string& file : files_below(directory))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << directory << "/" << file << "\n";
    for (const std::string& file : extra)
        sources << file << "\n";
    sources.close();
    std::string command = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                          " @sources.txt > javac.log 2>&1";
    int status = std::system(command.c_str());
    log = temp_directory::read_file("javac.log");
    return status;
}

int java(const std::string& arguments, std::string& log) {
    std::string command = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes " + arguments + " > java.log 2>&1";
    int status = std::system(command.c_str());
    log = temp_directory::read_file("java.log");
    return status;
}

std::string java_program(const char* name) {
    return std::string(JAVA_TESTS_DIR) + "/" + name + ".java";
}

// The fixtures, each the smallest input of one fault (several modules given with -root).
const char* const fault_fixtures[] = {
    "unique-defined-keys",       // a UNIQUE field of a defined type: UNSIGNED given for PC
    "unique-key-other-module",   // PID's inline ENUMERATED named in the importing module's package
    "unused-object-set",         // OCTET STRING._type in the project class
    "unsigned-64-bounds",        // 18446744073709551615L in a Bounds
    "list-element-names",        // the list class I.B took the place of the type B
    "object-type-imported",      // p.objuser._type for a type imported by an earlier module
    "contained-open-type",       // TypeForValue's map of private descriptors; mEncodedValue
    "objects-through-parameter", // L and E lost their classes: t-x as a Java name
    "object-of-parameter-class", // new InfoObject(...) for an object of a class nothing else names
};

// The package of a fixture's tree: demo. and its name without hyphens.
std::string fixture_package(const std::string& fixture) {
    std::string package = "demo.";
    for (char c : fixture)
        if (c != '-') package += c;
    return package;
}

class SpecFaults : public JalvernTest {
protected:
    void SetUp() override {
        if (!jdk_present()) GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    }
};

// Each option set: every fixture's tree, one javac run with SpecFaultsApi (and, under
// -toed, SpecFaultsCoders), then the programs on the JVM. Some texts that no program can
// reach are checked in the generated files.
TEST_F(SpecFaults, TheFixturesCompileAndTheirClassesWork) {
    std::vector<std::string> toed = {"-toed"};
    toed.insert(toed.end(), every_rule.begin(), every_rule.end());
    const std::vector<std::vector<std::string>> option_sets = {{}, {"-per"}, toed};
    for (const std::vector<std::string>& options : option_sets) {
        bool time_optimized = !options.empty() && options[0] == "-toed";
        SCOPED_TRACE(testing::PrintToString(options));
        std::filesystem::remove_all("demo");
        for (const char* fixture : fault_fixtures) {
            std::vector<std::string> words = options;
            words.insert(words.end(), {"-root", "-output", fixture_package(fixture), "-path", "."});
            words.push_back(java_fixture((std::string(fixture) + ".asn").c_str()));
            jalvern_result result = run_jalvern(words);
            ASSERT_EQ(result.status, 0) << fixture << "\n" << result.messages;
        }
        if (options.size() == 1 && options[0] == "-per") {
            // 2^64 - 1 as the bound of the unsigned INTEGER: the long with the same bits.
            std::string a = temp_directory::read_file("demo/unsigned64bounds/unsigned64bounds/A.java");
            EXPECT_NE(a.find("java.lang.Long.valueOf(0),\n\t\t\t\tjava.lang.Long.valueOf(-1L)\n"), std::string::npos) << a;
        }
        if (time_optimized) {
            // The built-in types of the unused set's objects are PDUs decoded as the
            // run-time's classes.
            std::string project = temp_directory::read_file("demo/unusedobjectset/Unusedobjectset.java");
            for (const char* name : {"OctetString", "BitString", "Null", "Sequence"})
                EXPECT_NE(project.find(std::string("new com.vyr.asn1.ASN1Type(\"com.vyr.asn1\", \"") + name + "\")"),
                          std::string::npos)
                    << name << "\n" << project;
            // PID's ENUMERATED is PID's nested class, in the package of PID's module.
            std::string msg = temp_directory::read_file("demo/uniquekeyothermodule/procedures/Msg.java");
            EXPECT_NE(msg.find("public demo.uniquekeyothermodule.keys.PID id;"), std::string::npos) << msg;
            std::string pid = temp_directory::read_file("demo/uniquekeyothermodule/keys/PID.java");
            EXPECT_NE(pid.find("public demo.uniquekeyothermodule.keys.PID.Dd dd;"), std::string::npos) << pid;
        }
        std::vector<std::string> programs = {java_program("SpecFaultsApi")};
        if (time_optimized) programs.push_back(java_program("SpecFaultsCoders"));
        std::string log;
        ASSERT_EQ(javac("demo", programs, log), 0) << log.substr(0, 6000);
        EXPECT_EQ(java(std::string("SpecFaultsApi ") + (time_optimized ? "toed" : "default"), log), 0) << log;
        EXPECT_NE(log.find("SpecFaultsApi: passed"), std::string::npos) << log;
        if (!time_optimized) continue;
        EXPECT_EQ(java("SpecFaultsCoders", log), 0) << log;
        EXPECT_NE(log.find("SpecFaultsCoders: passed"), std::string::npos) << log;
    }
}

// 150 object sets of 20 objects each take more code than one JVM method may hold when the
// module class's static initialiser builds them all: each set is built by an init_ method
// of its own, and the tree compiles (javac refused it with "code too large"). A module of
// two small sets keeps them in place (ObjectSetsAreFieldsOfTheModuleClass).
TEST_F(SpecFaults, ManyObjectSetsAreBuiltByMethodsOfTheirOwn) {
    std::string module = "ManySets DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                         "C ::= CLASS { &id INTEGER UNIQUE, &name IA5String }\n";
    int id = 0;
    for (int set = 1; set <= 150; ++set) {
        module += "S" + std::to_string(set) + " C ::= {";
        for (int object = 0; object < 20; ++object) {
            ++id;
            module += std::string(object > 0 ? " |" : "") + " { &id " + std::to_string(id) + ", &name \"n" +
                      std::to_string(id) + "\" }";
        }
        module += " }\n";
    }
    temp_directory::write_file("many.asn", module + "END\n");
    for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{{}, {"-toed", "-ber"}}) {
        SCOPED_TRACE(testing::PrintToString(options));
        std::filesystem::remove_all("demo");
        std::vector<std::string> words = options;
        words.insert(words.end(), {"-output", "demo.many", "-path", ".", "many.asn"});
        jalvern_result result = run_jalvern(words);
        ASSERT_EQ(result.status, 0) << result.messages;
        std::string text = temp_directory::read_file("demo/many/manysets/ManySets.java");
        EXPECT_NE(text.find("    public static C_OSET s1 = init_s1();\n    private static C_OSET init_s1() { return\n"
                            "\tnew C_OSET (\n"),
                  std::string::npos)
            << text.substr(0, 2000);
        EXPECT_NE(text.find("    public static C_OSET s150 = init_s150();\n"), std::string::npos);
        std::string log;
        EXPECT_EQ(javac("demo", {}, log), 0) << log.substr(0, 4000);
    }
}

// One real specification in one form: jalvern's run over its modules (-root), then javac
// over the tree, with 0 errors.
struct real_set {
    const char* name;   // the test's name
    const char* folder; // below corpus/sets, or "" for the RRC specification of bench/
};
const real_set real_sets[] = {
    {"RUA", "3gpp_rua_25468"},   {"M2AP", "3gpp_m2ap_36443"}, {"X2AP", "3gpp_x2ap_36423"},
    {"S1AP", "3gpp_s1ap_36413"}, {"NBAP", "3gpp_nbap_25433"}, {"PKIX2009", "ietf_pkix_2009_rfc5912"},
    {"RRC", ""},
};

struct real_form {
    const char* name;
    bool toed;
};
const real_form real_forms[] = {{"DefaultClasses", false}, {"TimeOptimized", true}};

// The names that the test list shows for the parameters.
void PrintTo(const real_set& set, std::ostream* os) {
    *os << set.name;
}
void PrintTo(const real_form& form, std::ostream* os) {
    *os << form.name;
}

class RealSets : public testing::TestWithParam<std::tuple<real_set, real_form>> {
protected:
    temp_directory directory{"real_sets"};
};

// The modules of a set: the .asn files of its folder, sorted.
std::vector<std::string> set_modules(const real_set& set) {
    std::filesystem::path shared = std::filesystem::path(CORPUS_DIR).parent_path();
    std::vector<std::string> modules;
    if (set.folder[0] == '\0') {
        std::filesystem::path rrc = shared / "bench" / "rrc_8_6_0.asn";
        if (std::filesystem::exists(rrc)) modules.push_back(rrc.string());
        return modules;
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(CORPUS_DIR) / "sets" / set.folder, error))
        if (entry.is_regular_file() && entry.path().extension() == ".asn") modules.push_back(entry.path().string());
    std::sort(modules.begin(), modules.end());
    return modules;
}

TEST_P(RealSets, JavacTakesTheTree) {
    const real_set& set = std::get<0>(GetParam());
    const real_form& form = std::get<1>(GetParam());
    if (!jdk_present()) GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    std::vector<std::string> modules = set_modules(set);
    if (modules.empty())
        GTEST_SKIP() << "no modules of " << set.name << " (" << CORPUS_DIR << "/sets/" << set.folder
                     << ", or ../shared/bench/rrc_8_6_0.asn)";
    std::vector<std::string> words;
    if (form.toed) words.push_back("-toed");
    words.insert(words.end(), every_rule.begin(), every_rule.end());
    words.insert(words.end(), {"-root", "-output", "spec", "-path", "."});
    words.insert(words.end(), modules.begin(), modules.end());
    jalvern_result result = run_jalvern(words);
    ASSERT_EQ(result.status, 0) << result.messages;
    std::string log;
    EXPECT_EQ(javac("spec", {}, log), 0) << log.substr(0, 6000);
}

std::string real_set_name(const testing::TestParamInfo<std::tuple<real_set, real_form>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Sets, RealSets, testing::Combine(testing::ValuesIn(real_sets), testing::ValuesIn(real_forms)),
                         real_set_name);

} // namespace
