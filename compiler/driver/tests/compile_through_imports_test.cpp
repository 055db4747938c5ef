// The driver's test entry that stops after pass 1 and the imports check: it reaches no
// later phase, captures the messages and counts, and leaves the streams as it found them.
#include <gtest/gtest.h>

#include <string>

#include "compiler/driver/compile_through_imports.h"
#include "compiler/driver/driver.h"
#include "compiler/driver/tests/library_fixture.h"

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

} // namespace
