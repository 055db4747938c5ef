// Tests of command-line processing: the short usage, input words and their suffixes,
// command files, the relaxed pre-scan, the echo of -commandLine, the defaults and
// combinations of the options and the names of the generated files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/basic/file_paths.h"
#include "compiler/basic/message_suppression.h"
#include "compiler/driver/option_keywords.h"
#include "compiler/driver/tests/command_line_fixture.h"
#include "compiler/driver/usage.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// The lines of a text that hold `id`, without their line feeds.
std::vector<std::string> lines_with(const std::string& text, const std::string& id) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(id) != std::string::npos) lines.push_back(line);
    return lines;
}

// The words echoed by the L1244I lines, in order.
std::vector<std::string> echoed_words(const std::string& text) {
    std::vector<std::string> words;
    for (const std::string& line : lines_with(text, "L1244I: Command line: ")) {
        std::istringstream in(line.substr(line.find("Command line: ") + 14));
        for (std::string word; in >> word;)
            words.push_back(word);
    }
    return words;
}

} // namespace

class CommandLineTest : public CommandLineFixture {};

TEST_F(CommandLineTest, OnlyTheProgramSlotPrintsTheShortUsageAndFails) {
    EXPECT_EQ(run_fatal({}), -1);
    std::string text = messages();
    EXPECT_THAT(text, HasSubstr("\nVyr Sornal Library <infile(s)>\n"));
    EXPECT_THAT(text, HasSubstr("use \"-help\" for more information"));
    EXPECT_THAT(text, Not(HasSubstr("C1096E")));
}

TEST_F(CommandLineTest, OptionsWithoutAnInputFileAreFatal) {
    EXPECT_EQ(run_fatal({"-verbose", "data.ber"}), -1);
    EXPECT_THAT(messages(), HasSubstr("C1096E: No input files specified."));
    EXPECT_THAT(messages(), Not(HasSubstr("Vyr Sornal Library")));
}

TEST_F(CommandLineTest, HelpPrintsTheOptionHelpAndSucceeds) {
    EXPECT_EQ(run_fatal({"spec.asn", "-HELP"}), -2);
    EXPECT_THAT(messages(), HasSubstr("Compiler parameters: (.D. indicates default)"));
}

TEST_F(CommandLineTest, UnknownOptionsAreFatal) {
    EXPECT_EQ(run_fatal({"-bogus", "spec.asn"}), -1);
    EXPECT_THAT(messages(), HasSubstr("L0236S: Unrecognized keyword, -bogus."));
}

// Words that are not options are sorted by their suffix, ignoring case; the suffix of a
// data file puts on its encoding rule, but not as an explicit choice.
TEST_F(CommandLineTest, InputWordsAreSortedBySuffix) {
    struct Case {
        const char* word;
        int32_t kind; // 0: an ASN.1 input
        int rule;     // the flag put on, or -1
    };
    const Case cases[] = {
        {"a.BER", DATA_FILE_BER, flag::ber},
        {"a.per", DATA_FILE_PER, flag::per},
        {"a.Uper", DATA_FILE_UPER, flag::uper},
        {"a.der", DATA_FILE_DER, flag::der},
        {"a.cer", DATA_FILE_CER, flag::cer},
        {"a.xer", DATA_FILE_XER, flag::xer},
        {"a.CXER", DATA_FILE_CXER, flag::cxer},
        {"a.exer", DATA_FILE_EXER, flag::exer},
        {"a.Xml", DATA_FILE_EXER, flag::exer},
        {"a.oer", DATA_FILE_OER, flag::oer},
        {"a.coer", DATA_FILE_COER, flag::coer},
        {"a.json", DATA_FILE_JSON, flag::json},
        {"a.csv", DATA_FILE_CSV, flag::csv},
        {"a.XSL", SCHEMA_FILE_XSL, -1},
        {"a.dtd", SCHEMA_FILE_DTD, -1},
        {"a.pdtd", SCHEMA_FILE_PUBLIC_DTD, -1},
        {".ber", 0, -1},
        {"a.ber.asn", 0, -1},
        {"spec", 0, -1},
        {"a.bers", 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        options = option_state{};
        command_line_reset();
        add_input_word(c.word);
        const data_file_record* record = c.kind > 0 ? data_inputs : c.kind < 0 ? schema_inputs : nullptr;
        if (c.kind == 0) {
            EXPECT_THAT(input_names(), ElementsAre(c.word));
            EXPECT_EQ(data_inputs, nullptr);
            EXPECT_EQ(schema_inputs, nullptr);
        } else {
            ASSERT_NE(record, nullptr);
            EXPECT_STREQ(record->name, c.word);
            EXPECT_EQ(record->kind, c.kind);
            EXPECT_EQ(asn1_inputs, nullptr);
        }
        for (int id : {flag::ber, flag::per, flag::uper, flag::der, flag::cer, flag::xer, flag::cxer,
                       flag::exer, flag::oer, flag::coer, flag::json, flag::csv}) {
            EXPECT_EQ(flag_on(id), id == c.rule) << "flag " << id;
            EXPECT_FALSE(flag_explicit(id));
        }
    }
}

// '/' leads options as '-' does, but it also begins every absolute path: a word that
// holds another '/' or names an existing file is an input, any other an option.
TEST_F(CommandLineTest, SlashWordsAreOptionsUnlessTheyArePaths) {
    std::string absolute = directory_ + "/spec.asn";
    write_file("spec.asn", "");
    run({"/verbose", absolute, "sub/other.asn"});
    EXPECT_TRUE(flag_on(flag::verbose));
    EXPECT_THAT(input_names(), ElementsAre(absolute, "sub/other.asn"));
    EXPECT_NE(run_fatal({"/nosuchoption", "spec.asn"}), 0);
    EXPECT_THAT(messages(), HasSubstr("L0236S: Unrecognized keyword, /nosuchoption."));
}

TEST_F(CommandLineTest, OnlyOneXslAndOneDtdFileIsKept) {
    run({"-norelaxedMode", "a.xsl", "spec.asn", "b.xsl", "c.dtd", "d.pdtd", "e.DTD"});
    std::vector<std::string> kept;
    for (const data_file_record* file = schema_inputs; file != nullptr; file = file->next)
        kept.push_back(file->name);
    EXPECT_THAT(kept, ElementsAre("a.xsl", "c.dtd"));
    std::string text = messages();
    EXPECT_THAT(text,
                HasSubstr("L1129W: Ignoring filename: b.xsl.  Only one XSL stylesheet file is permitted."));
    EXPECT_THAT(text, HasSubstr("L1129W: Ignoring filename: d.pdtd.  Only one DTD file is permitted."));
    EXPECT_THAT(text, HasSubstr("L1129W: Ignoring filename: e.DTD.  Only one DTD file is permitted."));
    EXPECT_THAT(input_names(), ElementsAre("spec.asn"));
}

// -norelaxedMode applies before every other word, wherever it stands: the warnings of
// words before it are shown although relaxed mode would hide them.
TEST_F(CommandLineTest, NoRelaxedModeTakesEffectBeforeTheOtherWords) {
    run({"a.xsl", "b.xsl", "spec.asn", "-norelaxedMode"});
    EXPECT_THAT(messages(), HasSubstr("L1129W: Ignoring filename: b.xsl."));
    EXPECT_TRUE(flag_explicit(flag::relaxedMode));
    EXPECT_FALSE(flag_on(flag::relaxedMode));
}

TEST_F(CommandLineTest, NoRelaxedModeInACommandFileTakesEffectFirst) {
    write_file("cmd.txt", "-- options that apply first --\n-norelaxedMode\n");
    run({"a.xsl", "b.xsl", "spec.asn", "-commandfile", "cmd.txt"});
    EXPECT_THAT(messages(), HasSubstr("L1129W: Ignoring filename: b.xsl."));
    EXPECT_FALSE(flag_on(flag::relaxedMode));
}

TEST_F(CommandLineTest, WithoutNoRelaxedModeTheWarningIsSuppressed) {
    run({"a.xsl", "b.xsl", "spec.asn"});
    EXPECT_THAT(messages(), Not(HasSubstr("L1129W")));
    EXPECT_EQ(counters.warnings_suppressed, 1);
}

TEST_F(CommandLineTest, ZNoRelaxedModeLeavesRelaxedModeOff) {
    run({"spec.asn", "-znorelaxedMode"});
    EXPECT_FALSE(flag_on(flag::relaxedMode));
    EXPECT_FALSE(flag_on(flag::nowarningmessages));
    EXPECT_FALSE(flag_on(flag::noinformatorymessages));
    EXPECT_FALSE(flag_on(flag::allowbadvalues));
    EXPECT_THAT(user_numbers(), IsEmpty());
}

// Relaxed mode (the default) accepts bad values, incomplete items and redefinitions, and
// downgrades the 14 downgradable errors as -ignoreError would.
TEST_F(CommandLineTest, RelaxedModeRegistersTheDowngradableErrors) {
    run({"spec.asn"});
    EXPECT_TRUE(flag_on(flag::allowbadvalues));
    EXPECT_TRUE(flag_on(flag::ignoreIncompleteItems));
    EXPECT_TRUE(flag_on(flag::ignoreRedefinedAssignments));
    std::vector<std::string> numbers = user_numbers();
    std::sort(numbers.begin(), numbers.end());
    EXPECT_THAT(numbers, ElementsAre("!0049", "!0076", "!0077", "!0305", "!0319", "!0760", "!0811", "!0832",
                                     "!1078", "!1130", "!1162", "!1191", "!1207", "!1211"));
    EXPECT_TRUE(user_list_downgrades("A1211E: some error"));
    EXPECT_FALSE(user_list_downgrades("A0120E: some error"));
}

TEST_F(CommandLineTest, CommandFileItemsAndComments) {
    struct Case {
        const char* line;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"-prefix A -- comment -- -verbose\n", {"-prefix", "A", "-verbose"}},
        {" \t-a\tb\r\n", {"-a", "b"}},
        {"\"a b\" c", {"a b", "c"}},
        {"\"open quote runs to the end", {"open quote runs to the end"}},
        {"x \"\" y", {"x", "y"}},
        {"-- a comment left open ends with the line", {}},
        {"--start x --y z", {"y", "z"}},
        {"a -- x\ty -- b", {"a", "b"}},
        {"\"--not a comment\" x", {"--not a comment", "x"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(command_file_items(c.line, 1, "cmd.txt"), c.items);
    }
}

TEST_F(CommandLineTest, ALineOfACommandFileHoldsAtMost99Items) {
    std::string line;
    for (int i = 0; i < 99; ++i)
        line += "w" + std::to_string(i) + " ";
    EXPECT_EQ(command_file_items(line + "-- more -- ", 7, "cmd.txt").size(), 99u);
    write_file("cmd.txt", "spec.asn\n-- comment --\n" + line + "w99\n");
    EXPECT_EQ(run_fatal({"-commandfile", "cmd.txt"}), -1);
    EXPECT_THAT(messages(), HasSubstr("C0443S: Too many items on line 3 of command file \"cmd.txt\""));
}

TEST_F(CommandLineTest, CommandFileLinesAreOptionsAndInputs) {
    write_file("cmd.txt", "-suppress 0284 -- the suppressed number -- first.asn\n"
                          "\n"
                          "-verbose \"second file.asn\"\r\n"
                          "data.per");
    run({"-commandfile", "cmd.txt", "last.asn"});
    EXPECT_THAT(input_names(), ElementsAre("first.asn", "second file.asn", "last.asn"));
    EXPECT_TRUE(flag_on(flag::verbose));
    ASSERT_NE(data_inputs, nullptr);
    EXPECT_STREQ(data_inputs->name, "data.per");
    EXPECT_THAT(user_numbers(), testing::Contains("0284"));
    EXPECT_STREQ(command_file_name, "cmd.txt");
    EXPECT_FALSE(in_command_file);
}

TEST_F(CommandLineTest, ACommandFileLineLongerThanOneReadIsKeptWhole) {
    std::string long_name(5000, 'n');
    write_file("cmd.txt", "a.asn " + long_name + ".asn b.asn\n");
    run({"-commandfile", "cmd.txt"});
    EXPECT_THAT(input_names(), ElementsAre("a.asn", long_name + ".asn", "b.asn"));
}

TEST_F(CommandLineTest, CommandFileErrors) {
    EXPECT_EQ(run_fatal({"spec.asn", "-commandfile", "missing.txt"}), -1);
    EXPECT_THAT(messages(),
                HasSubstr("C0444S: Error opening command file, missing.txt.  No such file or directory"));

    write_file("outer.txt", "spec.asn -commandfile inner.txt\n");
    write_file("inner.txt", "other.asn\n");
    EXPECT_EQ(run_fatal({"-commandfile", "outer.txt"}), -1);
    EXPECT_THAT(messages(), HasSubstr("C0442S: 'commandfile' option is not allowed within a command file."));
    EXPECT_FALSE(in_command_file);

    write_file("bad.txt", "spec.asn -bogus\n");
    EXPECT_EQ(run_fatal({"-commandfile", "bad.txt"}), -1);
    EXPECT_THAT(messages(), HasSubstr("L0236S: Unrecognized keyword, -bogus."));
}

TEST_F(CommandLineTest, CommandFileWithoutANameDoesNothing) {
    run({"spec.asn", "-commandfile"});
    EXPECT_EQ(command_file_name, nullptr);
    EXPECT_THAT(input_names(), ElementsAre("spec.asn"));
}

TEST_F(CommandLineTest, CommandLineEchoLeavesOutHiddenOptions) {
    run({"-commandLine", "-zoutlinePrefix", "outline", "spec.asn"});
    EXPECT_THAT(lines_with(messages(), "L1244I"),
                ElementsAre("L1244I: Command line:  -commandLine spec.asn"));
    EXPECT_STREQ(options.outline_prefix, "outline");
}

TEST_F(CommandLineTest, ZCommandLineEchoIncludesHiddenOptions) {
    run({"-zcommandLine", "-zoutlinePrefix", "outline", "spec.asn"});
    EXPECT_THAT(echoed_words(messages()),
                ElementsAre("-zcommandLine", "-zoutlinePrefix", "outline", "spec.asn"));
}

// The hidden marks cover every word of the command line, not only the first 256.
TEST_F(CommandLineTest, AHiddenOptionFarDownTheCommandLineIsNotEchoed) {
    std::vector<std::string> words{"-commandLine"};
    while (words.size() < 299)
        words.push_back("f" + std::to_string(words.size()) + ".asn");
    words.push_back("-zoutlinePrefix"); // word 300 (the program slot is word 0)
    words.push_back("hidden_prefix");
    words.push_back("last.asn");
    run(words);
    std::vector<std::string> expected(words.begin(), words.begin() + 299);
    expected.push_back("last.asn");
    EXPECT_EQ(echoed_words(messages()), expected);
    EXPECT_STREQ(options.outline_prefix, "hidden_prefix");
}

TEST_F(CommandLineTest, ALongEchoIsSplitIntoLinesOfAtMost1024Characters) {
    std::vector<std::string> words{"-commandLine"};
    for (int i = 0; i < 400; ++i)
        words.push_back("input_file_" + std::to_string(i) + ".asn");
    run(words);
    std::string text = messages();
    std::vector<std::string> lines = lines_with(text, "L1244I");
    EXPECT_GE(lines.size(), 8u); // about 7,500 characters of words
    for (const std::string& line : lines)
        EXPECT_LE(line.size(), 1024u);
    EXPECT_EQ(echoed_words(text), words);
}

TEST_F(CommandLineTest, AWordLongerThanAnEchoLineIsEchoedWholeOnItsOwn) {
    std::string huge = std::string(5000, 'x') + ".asn";
    run({"-commandLine", "a.asn", huge, "b.asn"});
    std::vector<std::string> lines = lines_with(messages(), "L1244I");
    EXPECT_THAT(lines, ElementsAre("L1244I: Command line:  -commandLine a.asn",
                                   "L1244I: Command line:  " + huge, "L1244I: Command line:  b.asn"));
}

TEST_F(CommandLineTest, EchoBufferRule) {
    // " word" is appended while length + 2 + the message text's length + the word's
    // length stays within 1,024.
    const size_t text_length = std::strlen("L1244I: Command line: %s");
    std::string buffer(1024 - 2 - text_length - 10, 'a');
    echo_command_word(buffer, "0123456789");
    EXPECT_EQ(buffer.size(), 1024 - 2 - text_length - 10 + 11);
    EXPECT_THAT(messages(), Not(HasSubstr("L1244I")));
    std::string full(1024 - 2 - text_length - 10, 'b');
    echo_command_word(full, "0123456789x");
    EXPECT_EQ(full, " 0123456789x");
    EXPECT_THAT(messages(), HasSubstr("L1244I: Command line: bbbb"));
}

TEST_F(CommandLineTest, EchoWithoutWordsSaysNone) {
    run({"-commandLine", "spec.asn"});
    EXPECT_THAT(echoed_words(messages()), ElementsAre("-commandLine", "spec.asn"));
    std::string buffer;
    echo_command_word(buffer, "'none'");
    EXPECT_EQ(buffer, " 'none'");
}

TEST_F(CommandLineTest, PedanticSetsSyntaxOnly) {
    run({"spec.asn"});
    EXPECT_FALSE(flag_on(flag::syntaxonly));
    command_line_reset();
    options = option_state{};
    run({"-pedantic", "spec.asn"});
    EXPECT_TRUE(flag_on(flag::syntaxonly));
    EXPECT_FALSE(flag_on(flag::controlfile));
}

TEST_F(CommandLineTest, DefaultsOfTheOptionState) {
    run({"spec.asn"});
    for (int id : {flag::controlfile, flag::headerfile, flag::sort, flag::debug, flag::uniquepdu,
                   flag::zprune, flag::nowarningmessages, flag::noinformatorymessages, flag::ztimestamp,
                   flag::ansi, flag::constraints, flag::valuerefs, flag::relaySafe,
                   flag::pdusforcontainingtypes, flag::relaxedMode})
        EXPECT_TRUE(flag_on(id)) << "flag " << id;
    for (int value : {compat::nosharedtypes, compat::noparamtypesharing, compat::v5_1parameterizedtypes,
                      compat::v5_2sharing})
        EXPECT_TRUE(compat_flag_on(value)) << "compat " << value;
    EXPECT_EQ(options.truncate_length, 35);
    EXPECT_EQ(options.set_of_nesting_limit, 64);
    EXPECT_EQ(options.string_nesting_limit, 10);
    EXPECT_EQ(options.qualified_names_depth, -1);
    EXPECT_EQ(asn1_input_count, 1);
}

TEST_F(CommandLineTest, DefaultEncodingRules) {
    struct Case {
        std::vector<std::string> words;
        std::vector<int> on;
        std::vector<int> off;
    };
    const Case cases[] = {
        {{"spec.asn"},
         {flag::ber, flag::per, flag::uper, flag::xer, flag::cxer, flag::exer, flag::der, flag::cer,
          flag::debug},
         {flag::oer, flag::coer, flag::json}},
        {{"spec.asn", "data.oer"},
         {flag::ber, flag::per, flag::uper, flag::xer, flag::cxer, flag::exer, flag::der, flag::cer,
          flag::oer},
         {flag::coer, flag::json}},
        {{"-per", "spec.asn"},
         {flag::per},
         {flag::ber, flag::uper, flag::xer, flag::der, flag::cer, flag::exer}},
        {{"-zcompat", "nodefaultvalues", "spec.asn"},
         {flag::ber, flag::per, flag::uper, flag::xer, flag::cxer, flag::exer},
         {flag::der, flag::cer}},
        {{"-ber", "-nodebug", "spec.asn"}, {flag::ber}, {flag::debug, flag::xer}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0]);
        command_line_reset();
        options = option_state{};
        run(c.words);
        for (int id : c.on)
            EXPECT_TRUE(flag_on(id)) << "flag " << id;
        for (int id : c.off)
            EXPECT_FALSE(flag_on(id)) << "flag " << id;
    }
}

TEST_F(CommandLineTest, NoDebugGivesWayToTheXmlAndJsonRules) {
    run({"-norelaxedMode", "-nodebug", "-json", "-xer", "spec.asn"});
    EXPECT_TRUE(flag_on(flag::debug));
    EXPECT_THAT(messages(), HasSubstr("L0254W: 'nodebug' option overridden by 'json' option."));
}

TEST_F(CommandLineTest, OptionCombinations) {
    run({"-norelaxedMode", "-nopdusforopentypes", "-restrictedConstraintChecking", "-noconstraints",
         "spec.asn"});
    EXPECT_TRUE(flag_on(flag::nopdusforopentypes)); // constraints are off
    EXPECT_FALSE(flag_on(flag::restrictedConstraintChecking));
    std::string text = messages();
    EXPECT_THAT(text, HasSubstr("L0974W: The -restrictedConstraintChecking option can be only used together "
                                "with the -constraints option and will be ignored."));
    EXPECT_THAT(text, Not(HasSubstr("-nopdusforopentypes")));

    command_line_reset();
    options = option_state{};
    run({"-norelaxedMode", "-nopdusforopentypes", "spec.asn"});
    EXPECT_FALSE(flag_on(flag::nopdusforopentypes));
    EXPECT_THAT(messages(), HasSubstr("L0974W: The -nopdusforopentypes option can be only used together with "
                                      "the -noconstraints option and will be ignored."));
}

TEST_F(CommandLineTest, OutputPrefixAndNamesComeFromTheLastInput) {
    run({"first.asn", "dir/My.Spec.asn"});
    EXPECT_STREQ(output_prefix, "My");
    EXPECT_STREQ(control_file_name, "My.Spec.c");
    EXPECT_STREQ(header_file_name, "My.Spec.h");
    EXPECT_STREQ(code_file_name, NOT_CREATED_NAME);
    EXPECT_STREQ(xsd_output_name, NOT_CREATED_NAME);
    EXPECT_STREQ(listing_file_name, NOT_CREATED_NAME);

    command_line_reset();
    options = option_state{};
    run({".asn", "-zxsd", "schema"});
    EXPECT_STREQ(output_prefix, "_");
    EXPECT_STREQ(xsd_output_name, "schema.xsd");
    EXPECT_STREQ(exer_xsd_output_name, NOT_CREATED_NAME);
}

TEST_F(CommandLineTest, OptionsSummaryListsTheCommandLine) {
    run({"-norelaxedMode", "-suppress", "0284", "-suppress", "C0285I", "-ignoreError", "0811", "-zcompat",
         "v5.2sharing", "-allow", "badvalues", "spec.asn", "more.asn"});
    FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    print_options_used(out, false, true);
    std::fflush(out);
    std::rewind(out);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;)
        text += char(c);
    std::fclose(out);
    EXPECT_THAT(text, HasSubstr("-ignoreError 0811"));
    EXPECT_THAT(text, HasSubstr("-compat v5.2sharing"));
    EXPECT_THAT(text, HasSubstr("-allow BadValues"));
    size_t first = text.find("spec.asn");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(text.find("more.asn", first), std::string::npos);
    EXPECT_THAT(text, HasSubstr("-norelaxedMode"));
}

TEST_F(CommandLineTest, ReplaceAll) {
    EXPECT_EQ(replace_all("$LANG and $LANG", "$LANG", "C"), "C and C");
    EXPECT_EQ(replace_all("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(replace_all("text", "", "x"), "text");
    EXPECT_EQ(replace_all("", "a", "b"), "");
    EXPECT_EQ(replace_all("abcabc", "bc", ""), "aa");
}
