// The Java compiler's driver: inputs without modules, misplaced global directives, the
// -syntaxonly stop, the phase trace, the directives that the Java compiler reads and the
// phase number under which directives are applied.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "compiler/basic/compile_state.h"
#include "compiler/driver/compile_main.h"
#include "javagen/driver/java_pending.h"
#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class JavaDriver : public JalvernTest {};

TEST_F(JavaDriver, InputsWithOnlyDirectivesHaveNoModules) {
    const std::string only = java_fixture("directives-only.asn");
    struct row {
        std::vector<std::string> inputs;
        const char* expected;
    } rows[] = {
        {{only}, "C0336I: No modules found in the input file."},
        {{only, only}, "C0336I: No modules found in the input files."},
    };
    for (const row& r : rows) {
        std::vector<std::string> words = {"-informatorymessages"};
        words.insert(words.end(), r.inputs.begin(), r.inputs.end());
        jalvern_result result = run_jalvern(words);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.messages.find(r.expected), std::string::npos) << result.messages;
    }
}

TEST_F(JavaDriver, AGlobalDirectiveAfterTheFirstModuleIsAnErrorAndTheParseGoesOn) {
    temp_directory::write_file("late.asn", "A DEFINITIONS ::= BEGIN X ::= INTEGER END\n"
                                           "--<SUPPRESS A0123W>--\n"
                                           "B DEFINITIONS ::= BEGIN Y ::= BOOLEAN END\n");
    jalvern_result result = run_jalvern({"-syntaxonly", "late.asn"});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.has("C0317E")) << result.messages;
    EXPECT_EQ(result.ids().front(), "C0317E") << "module B after the comment parses without error";
}

TEST_F(JavaDriver, SyntaxOnlyStopsWithStatusZeroAndWritesNoJava) {
    jalvern_result result = run_jalvern({"-syntaxonly", "-output", "proj", java_fixture("simple-types.asn")});
    EXPECT_EQ(result.status, 0) << result.messages;
    EXPECT_TRUE(files_below(".").empty()) << "no directory, no file";
}

TEST_F(JavaDriver, ZdebugTracesThePhasesInOrder) {
    jalvern_result result = run_jalvern({"-zdebug", "-output", "proj", java_fixture("simple-types.asn")});
    const char* phases[] = {
        "new input file: ", "pass1    phase\n", "mpass2 on individual module\n", "fix working set phase\n",
        "checkfwd phase\n", "gathering encoding instructions\n", "parameter substitution phase\n",
        "applying directives to generated types phase\n", "mpass2   phase\n", "pass2    phase\n",
        "codegen phase\n", "sort phase\n", "align phase\n", "fix name phase\n", "printhdr phase\n",
        "printtbl phase\n", "phases complete\n",
    };
    size_t at = 0;
    for (const char* phase : phases) {
        size_t found = result.output.find(phase, at);
        ASSERT_NE(found, std::string::npos) << phase << " after position " << at << " in\n" << result.output;
        at = found + 1;
    }
}

TEST_F(JavaDriver, TheJavaColumnOfTheDirectiveTable) {
    struct row {
        const char* directive;
        bool reported; // C0541W
    } rows[] = {
        {"--<VYR.TYPENAME Mod.T \"Thing\">--", false},
        {"--<VARYING IA5String>--", false},
        {"--<VYR.PACKAGE Mod.T \"com.example.Thing\">--", false},
        {"--<VYR.HelperMacro Mod.T>--", true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.directive);
        temp_directory::write_file("d.asn", std::string(r.directive) + "\nMod DEFINITIONS ::= BEGIN T ::= INTEGER END\n");
        jalvern_result result = run_jalvern({"-syntaxonly", "-warningmessages", "d.asn"});
        EXPECT_EQ(result.has("C0541W"), r.reported) << result.messages;
        EXPECT_EQ(result.status, 0) << result.messages;
    }
    // TYPENAME names the class.
    temp_directory::write_file("d.asn", "--<VYR.TYPENAME Mod.T \"Thing\">--\nMod DEFINITIONS ::= BEGIN T ::= INTEGER END\n");
    run_jalvern({"-output", "proj", "d.asn"});
    EXPECT_TRUE(std::filesystem::exists("proj/mod/Thing.java"));
    EXPECT_FALSE(std::filesystem::exists("proj/mod/T.java"));
}

// The phase number while the directives are applied: the global-check phase, so that
// the checks that the tree walkers make only in that phase (C0532W, C0529E) run.
int phase_at_directive_stop = -1;

TEST_F(JavaDriver, DirectivesAreAppliedUnderTheGlobalCheckPhase) {
    compile_stop.after_directive_phase = true;
    compile_stop.inspect = [](module_list_cell*) { phase_at_directive_stop = phase_number; };
    jalvern_result result = run_jalvern({"-syntaxonly", java_fixture("simple-types.asn")});
    compile_stop = compile_stop_request{};
    EXPECT_EQ(result.status, 0) << result.messages;
    EXPECT_EQ(phase_at_directive_stop, PHASE_GLOBAL_CHECKS);
}

TEST_F(JavaDriver, TestWithoutTestableValues) {
    temp_directory::write_file("values.asn", "Mod DEFINITIONS ::= BEGIN\n"
                                             "Limit ::= INTEGER\n"
                                             "Top ::= SEQUENCE { a Limit }\n"
                                             "low Limit ::= 5\n"
                                             "END\n");
    struct row {
        std::vector<std::string> words;
        bool fatal;
    } rows[] = {
        {{"-test", "values.asn"}, true},                           // a value, but of no PDU type
        {{"-test", java_fixture("simple-types.asn")}, false},      // no value table at all
        {{"-test", "-ztest", "values.asn"}, false},                // -ztest tests without values
        {{"values.asn"}, false},
    };
    for (const row& r : rows) {
        std::vector<std::string> words = {"-output", "proj"};
        words.insert(words.end(), r.words.begin(), r.words.end());
        jalvern_result result = run_jalvern(words);
        EXPECT_EQ(result.has("C1261E"), r.fatal) << result.messages;
    }
}

TEST_F(JavaDriver, ShareableParameterizedTypesGetASuperclass) {
    temp_directory::write_file("p.asn", "Mod DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                        "Pair {INTEGER:low} ::= SEQUENCE { a INTEGER (low..100), b BOOLEAN }\n"
                                        "Wrap {T} ::= SEQUENCE { v T }\n"
                                        "Five ::= Pair {5}\nSix ::= Pair {6}\n"
                                        "Ints ::= Wrap {INTEGER}\nFlags ::= Wrap {BOOLEAN}\n"
                                        "END\n");
    struct row {
        std::vector<std::string> options;
        bool pair; // a class for the superclass of Pair
    } rows[] = {
        {{"-paramtypesuperclass"}, true},
        {{}, false},
        {{"-paramtypesuperclass", "-toed"}, false}, // cleared under -toed
    };
    for (const row& r : rows) {
        std::filesystem::remove_all("proj");
        std::vector<std::string> words = r.options;
        for (const char* word : {"-warningmessages", "-output", "proj", "p.asn"}) words.push_back(word);
        jalvern_result result = run_jalvern(words);
        EXPECT_EQ(std::filesystem::exists("proj/mod/Pair.java"), r.pair) << result.messages;
        EXPECT_FALSE(std::filesystem::exists("proj/mod/Wrap.java")) << "a type parameter has no governor";
        EXPECT_TRUE(std::filesystem::exists("proj/mod/Five.java"));
        EXPECT_EQ(result.has("L1250W"), r.options.size() == 2) << result.messages;
    }
    // The superclass is the right side without the constraints that depend on the parameter.
    run_jalvern({"-paramtypesuperclass", "-output", "proj", "p.asn"});
    std::string pair = temp_directory::read_file("proj/mod/Pair.java");
    EXPECT_NE(pair.find("public Pair(INTEGER a, BOOLEAN b)"), std::string::npos) << pair;
}

TEST_F(JavaDriver, AnOutputThatIsAnInputOrTheCommandFileIsRefused) {
    const std::string module = "Mod DEFINITIONS ::= BEGIN T ::= INTEGER END\n";
    temp_directory::write_file("m.asn", module);
    struct row {
        const char* file;     // the file that the project class would overwrite
        const char* contents; // its contents
        std::vector<std::string> words;
    } rows[] = {
        {"proj/Proj.java", module.c_str(), {"-output", "proj", "proj/Proj.java"}},
        {"proj/Proj.java", "-output proj\n", {"-commandfile", "proj/Proj.java", "m.asn"}},
        {"proj/Proj.java", module.c_str(), {"-output", "proj", "./proj/../proj/Proj.java"}},
    };
    for (const row& r : rows) {
        temp_directory::write_file(r.file, r.contents);
        jalvern_result result = run_jalvern(r.words);
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.has("L0230S")) << result.messages;
        EXPECT_EQ(temp_directory::read_file(r.file), r.contents);
    }
}

TEST(JavaPending, MissingWritersAreSaidOnceEachInTheOrderReached) {
    // Every writer of this build exists, so the record is fed directly: a writer reached
    // twice is named once, the report is one fatal C1330S, and a second report says nothing.
    java_pending_reset();
    EXPECT_FALSE(java_pending_reached());
    java_pending("first writer");
    java_pending("second writer");
    java_pending("first writer");
    EXPECT_TRUE(java_pending_reached());
    FILE* saved = message_stream;
    message_stream = std::tmpfile();
    // The message is fatal: it ends the run.
    EXPECT_ANY_THROW(java_report_pending());
    EXPECT_NO_THROW(java_report_pending());
    std::rewind(message_stream);
    std::string text;
    for (int c = std::fgetc(message_stream); c != EOF; c = std::fgetc(message_stream)) text += char(c);
    std::fclose(message_stream);
    message_stream = saved;
    size_t id = text.find("C1330S");
    EXPECT_NE(id, std::string::npos) << text;
    EXPECT_EQ(text.find("C1330S", id + 1), std::string::npos) << text;
    size_t first = text.find("first writer, second writer");
    EXPECT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find("first writer", first + 1), std::string::npos) << text;
    EXPECT_FALSE(java_pending_reached());
    java_pending_reset();
}

} // namespace

namespace {

// -zfilelist names a file that receives one produced path per line, the Java sources the
// compile wrote, and not the list itself; a failed compile writes no list.
TEST_F(JavaDriver, TheFileListNamesEveryProducedFileOncePerLine) {
    temp_directory::write_file("m.asn", "M DEFINITIONS ::= BEGIN\n"
                                        "T ::= SEQUENCE { a INTEGER, b BOOLEAN }\n"
                                        "U ::= INTEGER\n"
                                        "END\n");
    jalvern_result result = run_jalvern({"-zFileList", "l.txt", "-output", "proj", "m.asn"});
    ASSERT_EQ(result.status, 0) << result.messages;
    EXPECT_FALSE(result.has("L0271S")) << "the list name is not read as an input: " << result.messages;
    std::string list = temp_directory::read_file("l.txt");
    std::vector<std::string> lines;
    for (size_t start = 0; start < list.size();) {
        size_t end = list.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "every line ends with a line feed";
        lines.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::string> written;
    for (const std::string& file : files_below("."))
        if (file != "l.txt" && file != "m.asn") written.push_back(file);
    ASSERT_FALSE(written.empty());
    std::vector<std::string> listed;
    for (const std::string& line : lines) {
        EXPECT_NE(line, "l.txt");
        std::string relative = line.rfind("./", 0) == 0 ? line.substr(2) : line;
        listed.push_back(relative);
    }
    std::sort(listed.begin(), listed.end());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(listed, written);
    bool java_source = false;
    for (const std::string& file : listed)
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) java_source = true;
    EXPECT_TRUE(java_source);

    jalvern_result failed = run_jalvern({"-zFileList", "bad.txt", "-output", "proj2", "missing.asn"});
    EXPECT_NE(failed.status, 0);
    EXPECT_FALSE(std::filesystem::exists("bad.txt"));
}

} // namespace
