// Tests of the short usage, the option help and the options summary.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiler/driver/option_flags.h"
#include "compiler/driver/option_keywords.h"
#include "compiler/driver/option_matching.h"
#include "compiler/driver/tests/option_test_fixture.h"
#include "compiler/driver/usage.h"

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

const char short_usage[] = "\nVyr Sornal Library <infile(s)>\n"
                           "    [-lean] [-1990  | -2008   ] [-unique     | -nounique    ]\n"
                           "    [-ber ] [-warn  | -nowarn ] [-inform     | -noinform    ]\n"
                           "    [-der ] [-root] [ -syntax ] [-verbose    | -noverbose   ]\n"
                           "    [-per ] [-autoencdec      ] [-constrain  | -noconstrain ]\n"
                           "    [-cer ] [-assignments     ] [-pedantic   | -nopedantic  ]\n"
                           "    [-uper] [-allowbadvalues  ] [-debug      | -nodebug     ]\n"
                           "    [-xer ] [-ignoresuppress  ] [-ignoreError  msg number   ]\n"
                           "    [-cxer] [-messageFormat   ] [-suppress     msg number   ]\n"
                           "    [-exer] [-pdusforopentypes] [-nopdusforopentypes        ]\n"
                           "    [-pdusforcontainingtypes  ] [-nopdusforcontainingtypes  ]\n"
                           "    [-xsl ] [-designerWarnings] [-errorfile    <errorfile>  ]\n"
                           "    [-dtd ] [-output <path>   ] [-commandfile  <commandfile>]\n"
                           "    [-ignoreIncompleteItems   ] [-restrictedConstraintCheck ]\n"
                           "    [-relaySafe |-norelaySafe ] [-ignoreRedefinedAssignments]\n"
                           "    [-allow <badcase argument>] [-relaxedMode|-norelaxedMode]\n"
                           "\n\nuse \"-help\" for more information\n\n";

const char help_head[] = "\nCompiler parameters: (.D. indicates default)\n"
                         "  <input> <...input> . one or more ASN.1 input files\n";
const char help_tail[] = "\n.. Jan 18 2016 ..\n\n";

void give(const char* option) {
    int row = find_option_row(option);
    ASSERT_GE(row, 0) << option;
    set_option_flag(this_program->rows[row], 1);
}

std::string read_file(FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
        text += char(c);
    return text;
}

size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

class UsageTest : public OptionFixture {};

TEST_F(UsageTest, ShortUsageFollowsTheBannerAndFails) {
    std::strcpy(banner_text, "BANNER LINE\n");
    std::string text = expect_fatal_exit([] { print_usage(false); }, -1);
    EXPECT_EQ(text, std::string("BANNER LINE\n") + short_usage);
    EXPECT_EQ(banner_text[0], '\0');
}

// The library has no console: -help goes to the message stream whole, without
// the 18-line prompt and without reading the standard input, and ends with success.
TEST_F(UsageTest, HelpIsPrintedWholeAndSucceeds) {
    std::strcpy(banner_text, "BANNER LINE\n");
    std::string text = expect_fatal_exit([] { print_usage(true); }, -2);
    EXPECT_THAT(text, StartsWith(std::string("BANNER LINE\n") + help_head));
    EXPECT_THAT(text, EndsWith(help_tail));
    EXPECT_THAT(text, Not(HasSubstr("press enter for more")));
    EXPECT_THAT(text, Not(HasSubstr(short_usage)));
    EXPECT_GT(count_of(text, "\n"), size_t(2 * HELP_PAGE_LINES));
}

TEST_F(UsageTest, HelpShowsTheVisibleOptionsOfThisProgramInTableOrder) {
    std::string text = expect_fatal_exit([] { print_usage(true); }, -2);
    EXPECT_THAT(text, Not(HasSubstr("$LANG")));
    EXPECT_THAT(text, HasSubstr("  -useXmlNames     ... name components after their E-XER names in C\n"));
    EXPECT_THAT(text, HasSubstr("  -nowarningmessages .D. suppress warning messages\n"));
    size_t last = 0;
    for (const char* option :
         {"-syntaxonly", "-output", "-errorfile", "-verbose", "-relaxedMode", "-1990", "-2008", "-per",
          "-json", "-commandfile", "-messageFormat", "-truncatePrintedStrings"}) {
        size_t at = text.find(std::string("  ") + option + " ");
        if (at == std::string::npos) at = text.find(std::string("  ") + option + "\n");
        ASSERT_NE(at, std::string::npos) << option;
        EXPECT_GT(at, last) << option;
        last = at;
    }
    for (const char* absent :
         {"-zdebug", "-zcompat", "-nozprune", "-controlfile", "-lean", "-jiaapi", "-sort"})
        EXPECT_THAT(text, Not(HasSubstr(std::string("  ") + absent + " "))) << absent;
}

TEST_F(UsageTest, HelpRowReplacesLangAndCountsLines) {
    option_row row{"x",
                   OPTION_NO_FLAG,
                   0,
                   1000,
                   PROGRAM_COMPILER_LIBRARY,
                   "  -x               ... $LANG names and $LANG\n                       types, $LAN\n"};
    EXPECT_EQ(print_option_help_row(message_stream, row), 2);
    row.help = "";
    EXPECT_EQ(print_option_help_row(message_stream, row), 0);
    row.help = "\n"; // a delimiter prints a blank line
    EXPECT_EQ(print_option_help_row(message_stream, row), 1);
    EXPECT_EQ(captured(), "  -x               ... C names and C\n                       types, $LAN\n\n");
}

TEST_F(UsageTest, PagedHelpPromptsAfterEachFullPageAndReadsAKey) {
    const std::string ten(10, '\n'), five(5, '\n'), twenty(20, '\n');
    const option_row rows[] = {
        {"a", OPTION_NO_FLAG, 0, 1000, PROGRAM_COMPILER_LIBRARY, ten.c_str()},
        {"b", OPTION_NO_FLAG, 0, 1000, PROGRAM_COMPILER_LIBRARY, ten.c_str()},
        {"c", OPTION_NO_FLAG, 0, 1000, PROGRAM_JAVA_COMPILER, twenty.c_str()}, // not this program's
        {"d", OPTION_NO_FLAG, 0, 1000, PROGRAM_COMPILER_LIBRARY, five.c_str()},
        {"e", OPTION_NO_FLAG, 0, 1000, PROGRAM_COMPILER_LIBRARY, twenty.c_str()},
        {"f", OPTION_NO_FLAG, 0, 1000, PROGRAM_COMPILER_LIBRARY, five.c_str()},
    };
    option_program program{rows, 6, PROGRAM_COMPILER_LIBRARY};
    this_program = &program;
    FILE* keys = std::tmpfile();
    ASSERT_NE(keys, nullptr);
    std::fputs("xyz", keys);
    std::rewind(keys);
    EXPECT_EQ(print_option_help(message_stream, 18, keys), 50);
    const std::string prompt = "\npress enter for more ...\n";
    EXPECT_EQ(captured(), help_head + ten + ten + prompt + five + twenty + prompt + five + help_tail);
    EXPECT_EQ(std::ftell(keys), 2L);
    std::fclose(keys);
}

TEST_F(UsageTest, SummaryWithoutAnythingSaysNone) {
    options_summary_sources none{nullptr, 0, nullptr, 0, nullptr, nullptr};
    set_default_option_flags(); // defaults are not given explicitly
    print_options_summary(message_stream, false, true, none);
    EXPECT_EQ(captured(), "/* ASN.1 compiler options and file names specified: None */\n\n");
    FILE* other = std::tmpfile();
    print_options_summary(other, true, false, none);
    EXPECT_EQ(read_file(other), "\tOptions and file names specified:\tNone \n");
    std::fclose(other);
}

TEST_F(UsageTest, SummaryListsTheInputFile) {
    const char* inputs[] = {"spec.asn"};
    options_summary_sources sources{inputs, 1, nullptr, 0, nullptr, nullptr};
    print_options_summary(message_stream, false, true, sources);
    EXPECT_EQ(captured(), "/* ASN.1 compiler options and file names specified:\n * spec.asn\n */\n\n");
    FILE* other = std::tmpfile();
    print_options_summary(other, true, false, sources);
    EXPECT_EQ(read_file(other), "\tOptions and file names specified:\n\tspec.asn\n");
    std::fclose(other);
}

TEST_F(UsageTest, SummaryListsOptionsGivenAndInEffectOnce) {
    set_default_option_flags();
    give("-verbose");
    give("-norelaxedMode");
    give("-inform"); // clears the informatory suppression that is on by default
    give("-2002");   // the 2008 row comes first with the same flag and code
    give("-1997");
    give("-zdebug");       // hidden
    give("-nozfullnames"); // hidden
    give("-debug");
    give("-nodebug"); // the later option wins: -debug is no longer in effect
    const char* inputs[] = {"spec.asn"};
    options_summary_sources sources{inputs, 1, nullptr, 0, nullptr, nullptr};
    print_options_summary(message_stream, false, true, sources);
    EXPECT_EQ(captured(), "/* ASN.1 compiler options and file names specified:\n"
                          " * -nodebug -verbose -norelaxedMode -informatorymessages -2008 spec.asn\n */\n\n");
}

TEST_F(UsageTest, SummaryShowsValuesCompatWordsAndAllowKeywords) {
    give("-errorfile");
    options.error_file_name = "errors.txt";
    give("-messageFormat");
    options.message_format = MESSAGE_FORMAT_EMACS;
    options.allow_bits = (1u << allow::BadValues) | (1u << allow::namedBitThatExceedsConstraint);
    const char* compat_words[] = {"v5.1.0"};
    options_summary_sources sources{nullptr, 0, compat_words, 1, nullptr, nullptr};
    print_options_summary(message_stream, true, false, sources);
    EXPECT_EQ(captured(), "\tOptions and file names specified:\n"
                          "\t-errorfile errors.txt -messageFormat emacs -compat v5.1.0 -allow BadValues\n"
                          "\t-allow namedBitThatExceedsConstraint \n");
}

TEST_F(UsageTest, SummaryLinesStayWithinEightyColumns) {
    std::vector<std::string> names;
    for (char c = 'a'; c <= 'd'; ++c)
        names.push_back(std::string(26, c) + ".asn");
    std::vector<const char*> inputs;
    for (const std::string& name : names)
        inputs.push_back(name.c_str());
    options_summary_sources sources{inputs.data(), 4, nullptr, 0, nullptr, nullptr};
    print_options_summary(message_stream, false, true, sources);
    EXPECT_EQ(captured(), "/* ASN.1 compiler options and file names specified:\n * " + names[0] + " " +
                              names[1] + "\n * " + names[2] + " " + names[3] + "\n */\n\n");
    FILE* other = std::tmpfile();
    print_options_summary(other, false, false, sources);
    EXPECT_EQ(read_file(other), "\tOptions and file names specified:\n * " + names[0] + " " + names[1] +
                                    "\n * " + names[2] + " " + names[3] + "\n");
    std::fclose(other);
}

TEST_F(UsageTest, OptionsUsedListsTheOptionsOfTheCompilation) {
    give("-verbose");
    give("-output");
    options.output_value = "out/";
    print_options_used(message_stream, false, true);
    EXPECT_EQ(captured(),
              "/* ASN.1 compiler options and file names specified:\n * -output out/ -verbose\n */\n\n");
}

TEST_F(UsageTest, ReservedWordsAreSplitAndPushedAtTheHead) {
    add_reserved_word_list(" alpha, beta;gamma\tdelta\r\n");
    add_reserved_word_list("");
    add_reserved_word_list(",,;");
    add_reserved_word_list("epsilon");
    std::vector<std::string> words;
    for (const reserved_word_cell* cell = options.reserved_words; cell != nullptr; cell = cell->next)
        words.push_back(cell->word);
    EXPECT_EQ(words, (std::vector<std::string>{"epsilon", "delta", "gamma", "beta", "alpha"}));
    // The cells belong to the pooled heap, which releases them as a whole: keep them
    // reachable after the fixture clears the option state.
    static reserved_word_cell* kept;
    kept = options.reserved_words;
    EXPECT_EQ(kept->next->next->next->next->next, nullptr);
}
