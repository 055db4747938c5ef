// The ".gen" directives file: its header, the captured directives (used and unused), the
// global settings one directive per comment, and the generated names given back to the
// compiler; directives of types in a listing.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <set>
#include <string>
#include <vector>

#include "integration/outputs/listing_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const char* const directives_module = "--<VYR.COMMENT \"Directive test\">--\n"
                                      "--<VYR.HUGE>--\n"
                                      "--<VYR.NOPDU>--\n"
                                      "--<VYR.PDU M.T>--\n"
                                      "--<VYR.PDU M.Missing>--\n"
                                      "M DEFINITIONS ::= BEGIN\n"
                                      "T ::= INTEGER --<PDU | HUGE>--\n"
                                      "END\n";

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(gen_file, header_banner_and_version) {
    listing_run run(directives_module, "-ber -gendirectives", "input.gen");
    // The banner's dash runs are as long as the text (14, even) plus three on each side.
    EXPECT_THAT(run.text, ::testing::StartsWith("--------------------\n"
                                                "-- Directive test --\n"
                                                "--------------------\n"
                                                "--\n"
                                                "-- ASN.1 compiler version: 10.2 \n"
                                                "--\n"
                                                "\n"
                                                "-- Directives captured from the ASN.1 input:\n"));
}

TEST(gen_file, global_settings_get_one_comment_each) {
    listing_run run(directives_module, "-ber -gendirectives", "input.gen");
    EXPECT_THAT(run.text, HasSubstr("\n--<VYR.COMMENT \"Directive test\">--\n--<VYR.NOPDU>--\n--<VYR.HUGE>--\n"));
    EXPECT_THAT(run.text, Not(HasSubstr(" | ")));
}

TEST(gen_file, used_and_unused_captured_directives) {
    // -warningMessages: the default permissive mode would hold the informatory message back.
    listing_run run(directives_module, "-ber -warningMessages -gendirectives", "input.gen");
    EXPECT_THAT(run.text, HasSubstr("\n--<VYR.PDU M.T>--\n"));
    EXPECT_THAT(run.text,
                HasSubstr("\n-- <VYR.PDU M.Missing> -- -- WARNING: could not use the directive\n"));
    EXPECT_EQ(occurrences(run.compilation.messages, "C0064I: There are unused standard or VYR-specific directives."),
              1u)
        << run.compilation.messages;
}

TEST(gen_file, no_unused_directive_no_message) {
    listing_run run("--<VYR.PDU M.T>--\nM DEFINITIONS ::= BEGIN T ::= INTEGER END\n",
                    "-ber -warningMessages -gendirectives", "input.gen");
    EXPECT_THAT(run.text, HasSubstr("\n--<VYR.PDU M.T>--"));
    EXPECT_THAT(run.text, Not(HasSubstr("WARNING")));
    EXPECT_THAT(run.compilation.messages, Not(HasSubstr("C0064I")));
}

TEST(gen_file, no_directives_at_all_says_none) {
    listing_run run("M DEFINITIONS ::= BEGIN T ::= INTEGER END\n", "-ber -gendirectives", "input.gen");
    EXPECT_THAT(run.text, HasSubstr("-- Directives captured from the ASN.1 input:\n\n-- none \n"));
}

TEST(gen_file, generated_names_given_back_are_kept) {
    const std::string module = "M DEFINITIONS ::= BEGIN\n"
                               "T ::= SEQUENCE { list SEQUENCE OF SEQUENCE { y BOOLEAN } }\n"
                               "U ::= CHOICE { a SEQUENCE { z NULL } }\n"
                               "END\n";
    listing_run first(module, "-ber -gendirectives", "input.gen");
    ASSERT_EQ(first.compilation.status, 0) << first.compilation.messages;
    const std::string list_name = "--<ASN1.Nickname M.T.list _seqof1>--";
    const std::string choice_name = "--<ASN1.Nickname M.U.a _seq1>--";
    ASSERT_THAT(first.text, HasSubstr(list_name));
    ASSERT_THAT(first.text, HasSubstr(choice_name));
    // The directives file in front of the module: the compiler uses every directive (the
    // names it would have chosen anyway) and names nothing new.
    listing_run second(first.text + module, "-ber -warningMessages -gendirectives", "input.gen");
    ASSERT_EQ(second.compilation.status, 0) << second.compilation.messages;
    EXPECT_THAT(second.text, HasSubstr("\n" + list_name + "\n"));
    EXPECT_THAT(second.text, HasSubstr("\n" + choice_name + "\n"));
    EXPECT_THAT(second.text, Not(HasSubstr("WARNING")));
    EXPECT_THAT(second.compilation.messages, Not(HasSubstr("C0064I")));
}

TEST(type_directives, share_one_comment_in_a_listing) {
    listing_run run("M DEFINITIONS ::= BEGIN\nT ::= INTEGER --<PDU | HUGE>--\nEND\n", "-ber -listingfile",
                    "input.lst");
    ASSERT_EQ(run.compilation.status, 0) << run.compilation.messages;
    EXPECT_THAT(run.text, HasSubstr("    T ::= INTEGER --<PDU | HUGE>--\n"));
}

TEST(gen_file, captured_directive_arguments_compile_back) {
    // The argument of each directive is written where it is read: before the reference
    // the year of Version, the name of WorkingSet, the representation of
    // RealRepresentation, the kind of SampleCode; after it the number of Truncate and the
    // function name of PrintFunctionName. A reference to a module is its name. (The
    // directives are written by the items they aim at, in the order the items were first
    // named; the lines here are in that order.)
    const std::string directives = "--<ASN1.Version 2008 M>--\n"
                                   "--<ASN1.WorkingSet DefaultWSName M>--\n"
                                   "--<ASN1.RealRepresentation decimal M.R>--\n"
                                   "--<VYR.SampleCode pdus M.T>--\n"
                                   "--<VYR.PrintFunctionName M.T \"printT\">--\n"
                                   "--<VYR.SampleCode count:2 M.L>--\n"
                                   "--<VYR.Truncate M.L 10>--\n";
    const std::string module = "M DEFINITIONS ::= BEGIN\nT ::= INTEGER\nR ::= REAL\nL ::= SEQUENCE OF INTEGER\nEND\n";
    listing_run first(directives + module, "-ber -warningMessages -gendirectives", "input.gen");
    ASSERT_EQ(first.compilation.status, 0) << first.compilation.messages;
    EXPECT_THAT(first.text, HasSubstr("\n-- Directives captured from the ASN.1 input:\n\n" + directives));
    // The directives file in front of the module gives the same directives file.
    listing_run second(first.text + module, "-ber -warningMessages -gendirectives", "input.gen");
    ASSERT_EQ(second.compilation.status, 0) << second.compilation.messages;
    EXPECT_EQ(listing_message_ids(second.compilation.messages), listing_message_ids(first.compilation.messages))
        << second.compilation.messages;
    EXPECT_EQ(second.text, first.text);
}

} // namespace

namespace {

// The compiler library's table widened by -gendirectives: in its own mode with
// -zemulatecompiler the library reads the maker's directives that the Java compiler's mode
// leaves aside (TypeIndex, OBJECTID, HeaderName, XEREncodeFunction).
struct library_gen_run {
    explicit library_gen_run(const std::string& asn1_text)
        : program(&library_gen_run::widened()),
          compilation(asn1_text, "-zemulatecompiler -warningMessages -gendirectives"),
          text(temp_directory::read_file("input.gen")) {}
    static const option_program& widened() {
        static std::vector<option_row> rows;
        static const option_program program = widened_option_program(compiler_library_options, {"gendirectives"}, rows);
        return program;
    }
    struct program_guard {
        const option_program* saved = this_program;
        explicit program_guard(const option_program* program) { this_program = program; }
        ~program_guard() { this_program = saved; }
    } program;
    ctable_compilation compilation;
    std::string text;
};

const char* const argument_module = "M {1 2 3} DEFINITIONS ::= BEGIN\n"
                                    "T ::= INTEGER\n"
                                    "U ::= BOOLEAN\n"
                                    "R ::= REAL\n"
                                    "R2 ::= REAL\n"
                                    "L ::= SEQUENCE OF INTEGER\n"
                                    "O ::= OBJECT IDENTIFIER\n"
                                    "O2 ::= OBJECT IDENTIFIER\n"
                                    "O3 ::= OBJECT IDENTIFIER\n"
                                    "END\n";

// Each captured directive comes back with its arguments: a standard directive as "ASN1.",
// the name, a blank, the argument of Version, RealRepresentation and WorkingSet, the
// absolute reference and " {" the module's object identifier "}" when one was written; a
// maker's directive as "VYR.", the name, a blank, the SampleCode mode, the reference and
// the argument after it (the OBJECTID representation, the index, the quoted name), for
// XEREncodeFunction a blank and the parameter's reference. An ENCODED directive is written
// as "VYR.OBJECTID ", the reference and " ENCODED ". The .gen file in front of the module
// compiles again with no new message and captures the same directives.
TEST(gen_file, captured_directives_keep_their_arguments) {
    struct captured {
        const char* written;
        const char* listed;
        const char* relisted = nullptr; // from the .gen file compiled again, when it differs
    };
    const captured cases[] = {
        {"--<ASN1.RealRepresentation decimal M.R>--", "\n--<ASN1.RealRepresentation decimal M.R>--\n"},
        {"--<ASN1.RealRepresentation binary M.R2>--", "\n--<ASN1.RealRepresentation binary M.R2>--\n"},
        {"--<ASN1.Version 2008 M>--", "\n--<ASN1.Version 2008 M>--\n"},
        {"--<ASN1.WorkingSet DefaultWSName M>--", "\n--<ASN1.WorkingSet DefaultWSName M>--\n"},
        {"--<ASN1.PDU M.T {1 2 3}>--", "\n--<ASN1.PDU M.T {1 2 3}>--\n"},
        {"--<VYR.SampleCode values M.T>--", "\n--<VYR.SampleCode values M.T>--\n"},
        {"--<VYR.SampleCode count : 3 M.L>--", "\n--<VYR.SampleCode count:3 M.L>--\n"},
        {"--<VYR.OBJECTID M.O SHORT>--", "\n--<VYR.OBJECTID M.O SHORT>--\n"},
        {"--<VYR.OBJECTID M.O2 4>--", "\n--<VYR.OBJECTID M.O2 4>--\n"},
        // Read again, the OBJECTID form writes its representation after the reference.
        {"--<VYR.ENCODED M.O3>--", "\n--<VYR.OBJECTID M.O3 ENCODED >--\n", "\n--<VYR.OBJECTID M.O3 ENCODED>--\n"},
        {"--<VYR.TypeIndex M.U 5>--", "\n--<VYR.TypeIndex M.U 5>--\n"},
        {"--<VYR.XEREncodeFunction M.T encodeT M.U>--", "\n--<VYR.XEREncodeFunction M.T \"encodeT\" M.U>--\n"},
    };
    std::string directives;
    for (const captured& c : cases)
        directives += std::string(c.written) + "\n";
    library_gen_run first(directives + argument_module);
    ASSERT_EQ(first.compilation.status, 0) << first.compilation.messages;
    for (const captured& c : cases)
        EXPECT_THAT(first.text, HasSubstr(c.listed)) << c.written << "\n" << first.text;
    // The parameter record that XEREncodeFunction files is the compiler's own.
    EXPECT_THAT(first.text, Not(HasSubstr("_FunctionParameter_")));
    EXPECT_THAT(first.text, Not(HasSubstr("WARNING"))) << first.text;

    library_gen_run second(first.text + argument_module);
    ASSERT_EQ(second.compilation.status, 0) << second.compilation.messages << first.text;
    std::multiset<std::string> before = listing_message_ids(first.compilation.messages);
    std::multiset<std::string> after = listing_message_ids(second.compilation.messages);
    for (const std::string& id : std::set<std::string>(after.begin(), after.end()))
        EXPECT_LE(after.count(id), before.count(id)) << id << "\n" << second.compilation.messages;
    for (const captured& c : cases)
        EXPECT_THAT(second.text, HasSubstr(c.relisted != nullptr ? c.relisted : c.listed)) << c.written;
}

// A directive that was not used keeps its argument on the marked line: the HeaderName's
// file name after the reference, where it is read.
TEST(gen_file, unused_directives_keep_their_arguments) {
    library_gen_run run(std::string("--<VYR.HeaderName M.T \"t.h\">--\n") + argument_module);
    ASSERT_EQ(run.compilation.status, 0) << run.compilation.messages;
    EXPECT_THAT(run.text, HasSubstr("\n-- <VYR.HeaderName M.T \"t.h\"> -- -- WARNING: could not use the directive\n"));
}

} // namespace
