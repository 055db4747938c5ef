// The ".gen" directives file: its header, the captured directives (used and unused), the
// global settings one directive per comment, and the generated names given back to the
// compiler; directives of types in a listing.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>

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
                                   "--<ASN1.WorkingSet WS M>--\n"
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
