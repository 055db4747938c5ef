// The driver's test entry that stops after pass 1 and the imports check: it reaches no
// later phase, captures the messages and counts, and leaves the streams as it found them.
#include <gtest/gtest.h>

#include <string>

#include "compiler/driver/compile_through_imports.h"
#include "compiler/driver/driver.h"
#include "compiler/driver/tests/library_fixture.h"
#include "compiler/lex/lexer.h"

namespace {

using CompileThroughImportsTest = LibraryFixture;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(CompileThroughImportsTest, StopsAfterTheImportsCheckWithoutReachingALaterPhase) {
    write_file("two.asn", "A DEFINITIONS ::= BEGIN\nIMPORTS T FROM B;\nEND\nB DEFINITIONS ::= BEGIN\nEND\n");
    testing::internal::CaptureStdout();
    imports_check_result run = compile_through_imports({"-zdebug", "-norelaxedMode", "two.asn"});
    std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_EQ(run.status, 0) << run.messages;
    EXPECT_TRUE(contains(trace, "checkfwd phase")) << trace;
    EXPECT_FALSE(contains(trace, "fix working set phase")) << trace;
    EXPECT_FALSE(contains(trace, "mpass2")) << trace;
    EXPECT_FALSE(contains(run.messages, "not available in this build")) << run.messages;
    // B defines nothing and exports everything: T is not exported (A0257W).
    EXPECT_EQ(run.warnings, 1) << run.messages;
    EXPECT_TRUE(contains(run.messages, "A0257W")) << run.messages;
    EXPECT_TRUE(contains(run.messages, "C0043I: 0 error messages, 1 warning message")) << run.messages;
    EXPECT_EQ(message_stream, stdout);
    EXPECT_EQ(output_stream, stdout);
}

TEST_F(CompileThroughImportsTest, ErrorsFailTheCompilationAndAreCounted) {
    write_file("bad.asn", "m DEFINITIONS TAGS ::= BEGIN\nEND\n");
    imports_check_result run = compile_through_imports({"bad.asn"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, 2) << run.messages;
    EXPECT_TRUE(contains(run.messages, "A0228E")) << run.messages;
    EXPECT_TRUE(contains(run.messages, "A0082E")) << run.messages;
}

TEST_F(CompileThroughImportsTest, AnInputWithoutModulesFindsNone) {
    write_file("empty.asn", "-- nothing but a comment\n");
    imports_check_result run = compile_through_imports({"-norelaxedMode", "empty.asn"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.messages, "C0336I: No modules found in the input file.")) << run.messages;
}

// What the lexer held as its input when the stop was reached.
FILE* input_at_stop = nullptr;
bool stop_reached = false;
void note_input_at_stop(module_list_cell*) {
    stop_reached = true;
    input_at_stop = current_input_stream();
}

// Once pass 1 and the phases that open the last input again have closed it, the lexer
// holds no handle to it: the re-reads of saved text that come later (the parameterized
// references that the imports check links after a syntax error) open the file by name
// instead of reading from a closed stream. The re-read must not end in an internal error.
TEST_F(CompileThroughImportsTest, TheLexerKeepsNoHandleToAClosedInput) {
    const char* const three_modules = "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\nIMPORTS E FROM N;\nT ::= E {INTEGER}\nEND\n"
                                      "N DEFINITIONS AUTOMATIC TAGS ::= BEGIN\nIMPORTS B FROM O;\n"
                                      "E {A} ::= SEQUENCE { b B {A} }\nF {A} ::= B {A}\nEND\n"
                                      "O DEFINITIONS AUTOMATIC TAGS ::= BEGIN\nB {X} ::= SEQUENCE { x X }\nEND\n";
    struct stop_case {
        const char* name;
        std::string text;
        compile_stop_point stop;
        int status;
    } cases[] = {
        {"a syntax error in a directive, then the imports check", std::string("--<ASN1.Remove M.BEGIN>--\n") + three_modules,
         compile_stop_point::imports_check, 1},
        {"a correct specification through the global check", three_modules, compile_stop_point::global_check, 0},
    };
    for (const stop_case& c : cases) {
        write_file("reread.asn", c.text);
        stop_reached = false;
        input_at_stop = nullptr;
        imports_check_result run =
            compile_through(c.stop, {"-zemulatecompiler", "-norelaxedMode", "reread.asn"}, false, note_input_at_stop);
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.messages;
        EXPECT_TRUE(stop_reached) << c.name << "\n" << run.messages;
        EXPECT_EQ(input_at_stop, nullptr) << c.name;
        EXPECT_FALSE(contains(run.messages, "COMPILER ERROR")) << c.name << "\n" << run.messages;
        EXPECT_EQ(run.errors, c.status) << c.name << "\n" << run.messages;
    }
}

} // namespace
