// The compiler driver run directly: the empty command line, the help, the -zdebug trace,
// the command-line echo, IDE mode, the signal handlers it leaves alone, and the closing
// summary of finish_compile.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "compiler/basic/heap.h"
#include "compiler/directives/directive_keywords.h"
#include "compiler/driver/compile_main.h"
#include "compiler/driver/compiler_library.h"
#include "compiler/basic/files.h"
#include "compiler/basic/recovery.h"
#include "compiler/driver/tests/library_fixture.h"
#include "compiler/basic/tests/message_fixture.h"
#include "runtime/core/control_table.h"
#include "compiler/testing/code_generator_options.h"

namespace {

// Runs compile_main on the words (a program slot is put in front) and returns its result
// and what it wrote to the standard output.
struct run_outcome {
    int result;
    std::string output;
};

run_outcome run_driver(compiler_context* context, std::vector<std::string> words) {
    words.insert(words.begin(), "");
    std::vector<char*> pointers;
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    testing::internal::CaptureStdout();
    int result = compile_main(context, int(words.size()), pointers.data());
    std::fflush(stdout);
    return {result, testing::internal::GetCapturedStdout()};
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

const int crash_signals[] = {SIGFPE, SIGSEGV, SIGILL};

// The handlers of the three crash signals, as addresses.
std::vector<void*> crash_handlers() {
    std::vector<void*> handlers;
    for (int signal_number : crash_signals) {
        struct sigaction action {};
        sigaction(signal_number, nullptr, &action);
        handlers.push_back(reinterpret_cast<void*>(action.sa_handler));
    }
    return handlers;
}

} // namespace

using DriverTest = LibraryFixture;

TEST_F(DriverTest, AnEmptyWordListPrintsTheBannerAndTheShortUsageAndFails) {
    run_outcome run = run_driver(nullptr, {});
    EXPECT_EQ(run.result, 1);
    char banner[256];
    compiler_version_banner(banner, sizeof banner, false);
    EXPECT_EQ(run.output.rfind(banner, 0), 0u) << run.output;
    EXPECT_TRUE(contains(run.output, "\nVyr Sornal Library <infile(s)>\n")) << run.output;
    EXPECT_TRUE(contains(run.output, "use \"-help\" for more information")) << run.output;
}

TEST_F(DriverTest, HelpEndsWithSuccessAndWithoutWaiting) {
    run_outcome run = run_driver(nullptr, {"-help"});
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(contains(run.output, "Compiler parameters: (.D. indicates default)")) << run.output;
}

TEST_F(DriverTest, ZdebugTracesTheInputFilesOnTheStandardOutput) {
    write_file("x.asn", "");
    run_outcome run = run_driver(nullptr, {"-zdebug", "x.asn"});
    size_t input = run.output.find("new input file: x.asn\n");
    size_t working_set = run.output.find("fix working set phase\n");
    ASSERT_NE(input, std::string::npos) << run.output;
    ASSERT_NE(working_set, std::string::npos) << run.output;
    EXPECT_LT(input, working_set);
    run = run_driver(nullptr, {"x.asn"});
    EXPECT_FALSE(contains(run.output, "new input file")) << run.output;
    EXPECT_FALSE(contains(run.output, "phase\n")) << run.output;
}

TEST_F(DriverTest, NoCompilationInstallsSignalHandlers) {
    write_file("x.asn", "");
    std::vector<void*> before = crash_handlers();
    for (std::vector<std::string> words : {std::vector<std::string>{"x.asn"},
                                           {"-zdebug", "x.asn"},
                                           {"-nosignalhandlers", "x.asn"},
                                           {"-verbose"}}) {
        run_driver(nullptr, words);
        EXPECT_EQ(crash_handlers(), before) << words.front();
        EXPECT_FALSE(handlers_installed);
    }
}

TEST_F(DriverTest, TheContextsCommandTextIsEchoedFirst) {
    context->command_text = "asncheck -verbose";
    run_outcome run = run_driver(context, {"-verbose"});
    size_t echo = run.output.find("L1244I: Command line: asncheck -verbose");
    size_t error = run.output.find("C1096E");
    ASSERT_NE(echo, std::string::npos) << run.output;
    EXPECT_LT(echo, error) << run.output;
}

TEST_F(DriverTest, IdeModeFollowsTheContextsFlag) {
    context->flags |= CTX_IDE_MODE;
    run_outcome run = run_driver(context, {"-messageFormat", "msvc"});
    EXPECT_TRUE(contains(run.output, "ASN.1 syntax check result: C0043I")) << run.output;
    context->flags &= ~CTX_IDE_MODE;
    run = run_driver(context, {"-messageFormat", "msvc"});
    EXPECT_FALSE(contains(run.output, "ASN.1 syntax check result")) << run.output;
}

// Through a context a correct specification runs every phase up to the control table,
// which the printtbl phase leaves in the context's result slot.
TEST_F(DriverTest, ACorrectSpecificationEndsWithAControlTable) {
    write_file("x.asn", "M DEFINITIONS ::= BEGIN\nT ::= SEQUENCE { a INTEGER }\nEND\n");
    outcome run = compile("x.asn");
    EXPECT_EQ(run.status, 0) << run.messages;
    EXPECT_FALSE(contains(run.messages, "C1330S")) << run.messages;
    ASSERT_NE(run.result, nullptr) << run.messages;
    EXPECT_EQ(static_cast<const control_table*>(run.result)->format_version, 15);
}

// The code generators' -helperNames with a control table: the types the outputs keep are
// numbered afresh before the table is built, and the compilation ends with the table.
TEST_F(DriverTest, HelperNamesWithAControlTableRenumberTheTypesAndBuildIt) {
    code_generator_options code_generator;
    write_file("x.asn", "M DEFINITIONS ::= BEGIN\nT ::= SEQUENCE { a INTEGER, b BOOLEAN }\nEND\n");
    outcome run = compile("-helperNames x.asn");
    EXPECT_EQ(run.status, 0) << run.messages;
    EXPECT_FALSE(contains(run.messages, "C1330S")) << run.messages;
    ASSERT_NE(run.result, nullptr) << run.messages;
    const control_table* table = static_cast<const control_table*>(run.result);
    EXPECT_EQ(table->format_version, 15);
    EXPECT_GE(table->type_count, 3);
}

// Outside the library nobody takes a control table: the compilation goes through code
// generation, ordering, layout and naming (with the settling of the generated types) and
// succeeds.
TEST_F(DriverTest, WithoutAControlFileACorrectSpecificationCompiles) {
    write_file("x.asn", "M DEFINITIONS ::= BEGIN\nT ::= SEQUENCE { a INTEGER }\nEND\n");
    run_outcome run = run_driver(nullptr, {"x.asn"});
    EXPECT_EQ(run.result, 0) << run.output;
    EXPECT_FALSE(contains(run.output, "C1330S")) << run.output;
}

// A parameterized type whose body carries an encoding prefix: each instance gets its
// own copy of the instructions, and the specification goes through the whole global
// check to the phases after it (no service is missing on the way).
TEST_F(DriverTest, AnInstanceWithAnEncodingPrefixGoesThroughTheChecks) {
    write_file("x.asn", "M DEFINITIONS XER INSTRUCTIONS ::= BEGIN\n"
                        "P{T} ::= SEQUENCE { a [ATTRIBUTE] T }\n"
                        "X ::= P{INTEGER}\n"
                        "END\n");
    testing::internal::CaptureStderr();
    run_outcome run = run_driver(nullptr, {"x.asn"});
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(contains(run.output, "Internal error: ")) << run.output;
    EXPECT_FALSE(contains(said, " is not available in this build.")) << said;
    EXPECT_FALSE(contains(run.output, "E: ")) << run.output;
}

// Directive comments are read where they stand: after the module header a scoped
// directive without a target changes the global defaults, after a type an ASN.1-scoped
// directive needs its absolute reference. The one error is counted in the summary, and
// the directives that read well add nothing to it.
TEST_F(DriverTest, DirectiveCommentsAreReadWhereTheyStand) {
    write_file("x.asn", "M DEFINITIONS --<VYR.PDU>-- ::= BEGIN\n"
                        "T ::= INTEGER --<ASN1.PDU>--\n"
                        "--<ASN1.PDU M.T>--\n"
                        "END\n");
    run_outcome run = run_driver(nullptr, {"x.asn"});
    EXPECT_EQ(run.result, 1);
    EXPECT_TRUE(contains(run.output, "A0120E: Parsing error: expecting Absolute reference but found end of "
                                     "directives."))
        << run.output;
    EXPECT_TRUE(contains(run.output, "C0043I: 1 error message, ")) << run.output;
    EXPECT_FALSE(contains(run.output, "not available in this build")) << run.output;
}

// -zemulatecompiler makes the C compiler's directives this compiler's own: the copy is
// made once the directive table of the compilation is filled, so it lasts.
TEST_F(DriverTest, EmulatingTheCompilerMakesItsDirectivesOurs) {
    write_file("x.asn", "");
    constexpr int VARYING_ROW = 115; // a directive of the C compiler only
    for (bool emulate : {true, false}) {
        SCOPED_TRACE(emulate);
        std::vector<std::string> words{"x.asn"};
        if (emulate) words.insert(words.begin(), "-zemulatecompiler");
        run_driver(nullptr, words);
        EXPECT_STREQ(directive_keyword_text(VARYING_ROW), "VARYING");
        EXPECT_EQ((directive_table[VARYING_ROW].modes & DIR_OWN) != 0, emulate);
    }
}

// The closing summary, with the counters set as a compilation leaves them.
class FinishCompileTest : public message_test {};

TEST_F(FinishCompileTest, SummaryMessagesFollowTheCounters) {
    struct row {
        message_counters counters;
        int phase;
        bool relaxed;
        bool ide;
        std::vector<std::string> present; // in this order
        std::vector<std::string> absent;
    } rows[] = {
        {{0, 1, 0, 2, 0, 0, 0, false},
         1,
         false,
         false,
         {"C0043I: 1 error message, 0 warning messages and 2 informatory messages issued.\n",
          "C0330I: After editing, please recompile to ensure that there are no more errors.\n"},
         {"C0245I", "C1310I"}},
        {{0, 1, 1, 1, 0, 0, 0, false},
         0,
         false,
         false,
         {"C0043I: 1 error message, 1 warning message and 1 informatory message issued."},
         {"C0330I"}},
        {{0, 2, 0, 0, 0, 0, 0, false}, 5, false, true, {"C0043I: 2 error messages"}, {"C0330I"}},
        {{0, 0, 0, 0, 2, 1, 1, false},
         0,
         false,
         false,
         {"C0245I: 2 warning messages suppressed, 1 informatory message suppressed, 1 error message "
          "ignored.\nTo see the suppressed messages use the option -warningMessages.",
          "C0043I: 0 error messages, 0 warning messages and 0 informatory messages issued."},
         {}},
        {{0, 0, 0, 0, 0, 0, 3, false},
         0,
         false,
         false,
         {"C0245I: 0 warning messages suppressed, 0 informatory messages suppressed, 3 error messages "
          "ignored."},
         {"To see the suppressed"}},
        {{0, 0, 0, 0, 1, 0, 0, false},
         0,
         false,
         false,
         {"C0245I: 1 warning message suppressed, 0 informatory messages suppressed.\nTo see the suppressed "
          "messages use the option -warningMessages."},
         {"ignored"}},
        {{0, 0, 0, 0, 1, 0, 0, true},
         0,
         true,
         false,
         {"C1310I: No critical errors found, but message(s) were suppressed due to the compiler's default "
          "permissive mode.  Compile with -noRelaxedMode to see all messages.",
          "C0245I", "C0043I"},
         {}},
        {{0, 1, 0, 0, 0, 0, 0, true}, 1, true, false, {"C0043I"}, {"C1310I"}},
        {{0, 0, 0, 0, 0, 0, 0, true}, 0, false, false, {"C0043I"}, {"C1310I"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.present.front());
        std::rewind(message_stream);
        ftruncate(fileno(message_stream), 0);
        options = option_state{};
        set_flag(flag::relaxedMode, r.relaxed);
        if (r.ide) options.internal |= internal_flag::ide_mode;
        printed_messages_reset();
        counters = r.counters;
        phase_number = r.phase;
        finish_done = false;
        finish_compile();
        std::string text = output();
        size_t from = 0;
        for (const std::string& part : r.present) {
            size_t found = text.find(part, from);
            EXPECT_NE(found, std::string::npos) << part << " in:" << text;
            if (found != std::string::npos) from = found + part.size();
        }
        for (const std::string& part : r.absent)
            EXPECT_FALSE(contains(text, part)) << part << " in:" << text;
        EXPECT_TRUE(finish_done);
    }
    phase_number = 0;
    finish_done = false;
}

TEST_F(FinishCompileTest, AFinishedCompilationOnlyCleansUp) {
    std::string path =
        std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/finish_test.txt";
    ASSERT_NE(open_file(path.c_str(), "w"), nullptr);
    counters.errors_issued = 1;
    finish_done = true;
    finish_compile();
    EXPECT_EQ(output(), "");
    EXPECT_EQ(open_files, nullptr) << "files were left open";
    std::remove(path.c_str());
    finish_done = false;
}

TEST_F(FinishCompileTest, EndCompileWithoutFinishOnlyReleasesMemory) {
    getmem(200000);
    size_t with_block = heap_system_bytes();
    counters.errors_issued = 1;
    end_compile(false);
    EXPECT_EQ(output(), "");
    EXPECT_FALSE(finish_done);
    EXPECT_LE(heap_system_bytes() + 200000, with_block);
    end_compile(true);
    EXPECT_TRUE(contains(output(), "C0043I: 1 error message")) << output();
    finish_done = false;
}

TEST_F(FinishCompileTest, TheSignalHandlerRestoresTheDefaultsAndReportsC0243S) {
    struct sigaction saved[3];
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    for (int i = 0; i < 3; ++i)
        sigaction(crash_signals[i], &ignore, &saved[i]);
    EXPECT_THROW(compiler_signal_handler(SIGSEGV), fatal_exit_jump);
    std::vector<void*> now = crash_handlers();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(now[size_t(i)], reinterpret_cast<void*>(SIG_DFL)) << crash_signals[i];
        sigaction(crash_signals[i], &saved[i], nullptr);
    }
    EXPECT_TRUE(contains(output(), "C0243S: COMPILER ERROR #22.")) << output();
    message_print_reset();
}
