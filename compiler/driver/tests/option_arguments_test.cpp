// Tests of the option arguments: message numbers of -suppress and -ignoreError, the
// mandatory arguments, -messageFormat, -errorfile, file-name arguments, number
// arguments, -zcompat and -allow words and the -zuseExtensibility mode.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/basic/file_paths.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/message_suppression.h"
#include "compiler/driver/option_keywords.h"
#include "compiler/driver/tests/command_line_fixture.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// The compatibility flags in effect.
std::vector<int> compat_flags_on() {
    std::vector<int> on;
    for (int value = 0; value < 128; ++value)
        if (compat_flag_on(value)) on.push_back(value);
    return on;
}

// The number of lines of the text that hold `part`.
int lines_count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace

class OptionArgumentsTest : public CommandLineFixture {
protected:
    // Adds one message number in the given mode; returns the exit value of a fatal
    // message, or 0.
    int add_number(const char* text, bool downgrade) {
        set_message_downgrade_mode(downgrade);
        try {
            add_message_number(text);
        } catch (const fatal_exit_jump& jump) {
            return jump.value;
        }
        return 0;
    }
};

TEST_F(OptionArgumentsTest, MessageNumbersToSuppress) {
    struct Case {
        const char* text;
        const char* cell; // null: the fatal L0251S
    };
    const Case cases[] = {
        {"284", "0284"},         {"C0284I", "0284"},  {"L0254W", "0254"},  {"A1000W", "1000"},
        {"00284", "0284"},       {"9999", "9999"},    {"C0120E", nullptr}, {"A0120S", nullptr},
        {"c0284I", nullptr},     {"X0284I", nullptr}, {"C284I", nullptr},  {"C0284IW", nullptr},
        {"C02a4I", nullptr},     {"", nullptr},       {"284x", nullptr},   {"10000", nullptr},
        {"4294967580", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        reset_message_suppression();
        int exit_value = add_number(c.text, false);
        if (c.cell == nullptr) {
            EXPECT_EQ(exit_value, -1);
            EXPECT_THAT(messages(),
                        HasSubstr(std::string("L0251S: Message number to be suppressed, ignored or "
                                              "allowed, ") +
                                  c.text + ", is invalid."));
            EXPECT_THAT(user_numbers(), IsEmpty());
        } else {
            EXPECT_EQ(exit_value, 0);
            EXPECT_THAT(user_numbers(), ElementsAre(c.cell));
        }
    }
}

TEST_F(OptionArgumentsTest, ErrorNumbersToDowngrade) {
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {"0811", true},  {"811", true},     {"A0811E", true},  {"C1211E", true}, {"1207", true},
        {"0120", false}, {"A0120E", false}, {"C0284I", false}, {"0811x", false}, {"A0811X", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        reset_message_suppression();
        EXPECT_EQ(add_number(c.text, true), c.accepted ? 0 : -1);
        if (c.accepted) {
            ASSERT_EQ(user_numbers().size(), 1u);
            EXPECT_EQ(user_numbers()[0][0], '!');
        } else {
            EXPECT_THAT(user_numbers(), IsEmpty());
        }
    }
}

TEST_F(OptionArgumentsTest, SuppressAndIgnoreErrorActOnMessages) {
    run({"-norelaxedMode", "-suppress", "284", "-suppress", "C0285I", "-ignoreError", "0811", "spec.asn"});
    EXPECT_TRUE(message_is_suppressed("A0284W: any letter, any severity."));
    EXPECT_TRUE(message_is_suppressed("C0285I: Global checking abstract syntax."));
    EXPECT_FALSE(message_is_suppressed("C0286I: another message."));
    EXPECT_TRUE(user_list_downgrades("A0811E: an error."));
    EXPECT_FALSE(user_list_downgrades("A0284E: an error."));
    EXPECT_THAT(user_numbers(), ElementsAre("!0811", "0285", "0284"));
}

// Every option word ends the downgrade mode of -ignoreError.
TEST_F(OptionArgumentsTest, DowngradeModeEndsWithTheNextOption) {
    EXPECT_EQ(run_fatal({"-norelaxedMode", "-ignoreError", "0811", "-suppress", "0811E", "spec.asn"}), -1);
    EXPECT_THAT(messages(), HasSubstr("L0251S: Message number to be suppressed, ignored or allowed, 0811E"));
}

TEST_F(OptionArgumentsTest, ErrorNumbersThatCannotBeDowngradedAreFatal) {
    EXPECT_EQ(run_fatal({"-ignoreError", "0120", "spec.asn"}), -1);
    EXPECT_THAT(messages(), HasSubstr("L0251S: Message number to be suppressed, ignored or allowed, 0120, is "
                                      "invalid."));
}

TEST_F(OptionArgumentsTest, MandatoryArguments) {
    struct Case {
        std::vector<std::string> words;
        const char* message;
    };
    const Case cases[] = {
        {{"spec.asn", "-suppress"},
         "C1005E: The -suppress option must have a mandatory argument <messageNumber>"},
        {{"-suppress", "-verbose", "spec.asn"},
         "C1005E: The -suppress option must have a mandatory argument <messageNumber>"},
        {{"-ignoreError", "/0811", "spec.asn"},
         "C1005E: The -ignoreError option must have a mandatory argument <errorNumber>"},
        {{"spec.asn", "-zcompat"},
         "C1005E: The -compat option must have a mandatory argument <VersionNumber or "
         "Option>"},
        {{"-zcompat", "-", "spec.asn"},
         "C1005E: The -compat option must have a mandatory argument <VersionNumber "
         "or Option>"},
        {{"spec.asn", "-allow"}, "C1005E: The -allow option must have a mandatory argument <BadCase>"},
        {{"spec.asn", "-errorfile"},
         "L0179S: An errorfile name must be specified whenever -errorfile is "
         "specified."},
        {{"-errorfile", "-verbose", "spec.asn"},
         "L0179S: An errorfile name must be specified whenever -errorfile "
         "is specified."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0] + " " + c.words[1]);
        EXPECT_EQ(run_fatal(c.words), -1);
        EXPECT_THAT(messages(), HasSubstr(c.message));
    }
}

TEST_F(OptionArgumentsTest, MessageFormatValues) {
    struct Case {
        const char* word;
        int format; // -1: the fatal C0712E
    };
    const Case cases[] = {
        {"vyr", MESSAGE_FORMAT_VYR},
        {"emacs", MESSAGE_FORMAT_EMACS},
        {"msvc", MESSAGE_FORMAT_MSVC},
        {"EMACS", -1},
        {"-emacs", -1},
        {"/x", -1},
        {"gcc", -1},
    };
    const char* c0712e =
        "C0712E: The -messageFormat option must have a mandatory argument:'vyr' or 'emacs' or 'msvc'.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        options = option_state{};
        if (c.format < 0) {
            EXPECT_EQ(run_fatal({"spec.asn", "-messageFormat", c.word}), -1);
            EXPECT_THAT(messages(), HasSubstr(c0712e));
        } else {
            run({"-messageFormat", c.word, "spec.asn"});
            EXPECT_EQ(options.message_format, c.format);
            EXPECT_THAT(input_names(), ElementsAre("spec.asn"));
        }
    }
    EXPECT_EQ(run_fatal({"spec.asn", "-messageFormat"}), -1);
}

TEST_F(OptionArgumentsTest, HelpAndUnknownWords) {
    int index = 1;
    const char* words[] = {"", "-bogus", "x"};
    EXPECT_FALSE(parse_option(3, words, index, 5));
    EXPECT_EQ(index, 1);
    const char* help[] = {"", "/Help"};
    try {
        parse_option(2, help, index, 4);
        ADD_FAILURE() << "no fatal exit";
    } catch (const fatal_exit_jump& jump) {
        EXPECT_EQ(jump.value, -2);
    }
}

// An existing ASN.1 input file after -output stays an input; any other word is taken.
TEST_F(OptionArgumentsTest, OutputLeavesAnExistingInputFileAlone) {
    write_file("spec.asn", "M DEFINITIONS ::= BEGIN END\n");
    run({"-output", "spec.asn"});
    EXPECT_EQ(options.output_value, nullptr);
    EXPECT_TRUE(flag_on(flag::output));
    EXPECT_THAT(input_names(), ElementsAre("spec.asn"));

    command_line_reset();
    options = option_state{};
    run({"-output", "gen/", "spec.asn"});
    EXPECT_STREQ(options.output_value, "gen/");
    EXPECT_TRUE(is_directory("gen"));
    EXPECT_STREQ(control_file_name, "gen/spec.c");
}

TEST_F(OptionArgumentsTest, IsAsn1InputFile) {
    write_file("a.asn", "");
    write_file("b.ASN", "");
    write_file("c.Asn", "");
    write_file("d.asn1", "");
    EXPECT_TRUE(is_asn1_input_file("a.asn"));
    EXPECT_TRUE(is_asn1_input_file("b.ASN"));
    EXPECT_FALSE(is_asn1_input_file("c.Asn"));
    EXPECT_FALSE(is_asn1_input_file("d.asn1"));
    EXPECT_FALSE(is_asn1_input_file("missing.asn"));
    EXPECT_FALSE(is_asn1_input_file("a"));
}

TEST_F(OptionArgumentsTest, TruncatePrintedStrings) {
    struct Case {
        std::vector<std::string> words;
        int32_t length;
        std::vector<std::string> inputs;
    };
    const Case cases[] = {
        {{"-truncatePrintedStrings", "spec.asn"}, 35, {"spec.asn"}},
        {{"-truncatePrintedStrings", "12", "spec.asn"}, 12, {"spec.asn"}},
        {{"-truncatePrintedStrings", "0", "spec.asn"}, 0, {"spec.asn"}},
        {{"-truncatePrintedStrings", "00", "spec.asn"}, 35, {"00", "spec.asn"}},
        {{"-truncatePrintedStrings", "2147483647", "spec.asn"}, 2147483647, {"spec.asn"}},
        {{"spec.asn", "-truncatePrintedStrings"}, 35, {"spec.asn"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[1]);
        command_line_reset();
        options = option_state{};
        run(c.words);
        EXPECT_EQ(options.truncate_length, c.length);
        EXPECT_EQ(input_names(), c.inputs);
    }
}

// A number that does not fit, or digits followed by other characters, is not a length.
TEST_F(OptionArgumentsTest, BadNumbersAreFatal) {
    for (const char* word : {"2147483648", "99999999999999999999", "12abc", "1spec.asn"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(run_fatal({"-truncatePrintedStrings", word, "spec.asn"}), -1);
        EXPECT_THAT(
            messages(),
            HasSubstr("L0751E: The -truncatePrintedStrings option must have a mandatory number argument."));
    }
    int32_t value = 0;
    EXPECT_TRUE(parse_number_argument("4096", value, msg::L0749E, nullptr));
    EXPECT_EQ(value, 4096);
    for (const char* text : {"", "-1", "+1", " 1", "1 ", "4294967296"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(parse_number_argument(text, value, msg::L0749E, nullptr), fatal_exit_jump);
        EXPECT_THAT(messages(),
                    HasSubstr(std::string("L0749E: The -limitcons parameter ") + text + " is invalid."));
    }
}

TEST_F(OptionArgumentsTest, ErrorFileReceivesTheMessages) {
    run({"-norelaxedMode", "-zrelease", "-errorfile", "errors", "a.xsl", "b.xsl", "spec.asn"});
    ASSERT_NE(message_stream, nullptr);
    std::fflush(message_stream);
    EXPECT_STREQ(options.error_file_name, "errors.err");
    EXPECT_STREQ(stream_name(message_stream), "errors.err");
    EXPECT_EQ(output_stream, message_stream);
    // Before -errorfile the message went to the standard output, after it to the file.
    const char* before = "C0483I: Internal release version number: 10.2";
    const char* after = "L1129W: Ignoring filename: b.xsl.";
    EXPECT_EQ(lines_count(messages(), before), 1);
    EXPECT_EQ(lines_count(messages(), after), 0);
    EXPECT_EQ(lines_count(read_file("errors.err"), before), 0);
    EXPECT_EQ(lines_count(read_file("errors.err"), after), 1);
}

TEST_F(OptionArgumentsTest, ErrorFileGivenTwiceWritesToTheSecond) {
    run({"-norelaxedMode", "-errorfile", "first.log", "-errorfile", "second.log", "spec.asn"});
    std::fflush(message_stream);
    EXPECT_STREQ(stream_name(message_stream), "second.log");
    EXPECT_THAT(
        read_file("second.log"),
        HasSubstr("L0199W: Ignoring filename: first.log.  Error file output will be written to second.log."));
    EXPECT_FALSE(std::filesystem::exists("first.log"));
}

TEST_F(OptionArgumentsTest, FatalMessagesAfterErrorFileGoToIt) {
    EXPECT_EQ(run_fatal({"-errorfile", "errors.txt", "-bogus", "spec.asn"}), -1);
    std::fflush(message_stream);
    EXPECT_THAT(read_file("errors.txt"), HasSubstr("L0236S: Unrecognized keyword, -bogus."));
    EXPECT_THAT(messages(), Not(HasSubstr("L0236S")));
}

// The library puts -errorfile first, before the inputs are known: an error file that
// names an input is refused once the inputs are known, and the input stays intact.
TEST_F(OptionArgumentsTest, ErrorFileNamingAnInputIsRefusedAndTheInputKept) {
    const std::string source = "M DEFINITIONS ::= BEGIN END\n";
    struct Case {
        const char* label;
        std::vector<std::string> words;
    };
    write_file("cmd.txt", "spec.txt\n");
    const Case cases[] = {
        {"input after -errorfile", {"-errorfile", "spec.txt", "spec.txt"}},
        {"input in a command file", {"-errorfile", "spec.txt", "-commandfile", "cmd.txt"}},
        {"input spelled otherwise", {"-errorfile", "./spec.txt", "spec.txt"}},
        {"fatal message before the input is listed", {"-errorfile", "spec.txt", "-bogus", "spec.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        write_file("spec.txt", source);
        command_line_reset();
        options = option_state{};
        EXPECT_EQ(run_fatal(c.words), -1);
        EXPECT_EQ(read_file("spec.txt"), source);
        EXPECT_THAT(messages(),
                    HasSubstr("L0230S: Output filename, " + c.words[1] + ", same as input filename."));
    }
}

TEST_F(OptionArgumentsTest, ErrorFileNamedLikeAnAsnInputGetsItsOwnExtension) {
    const std::string source = "M DEFINITIONS ::= BEGIN END\n";
    write_file("spec.asn", source);
    run({"-errorfile", "spec.asn", "spec.asn"});
    EXPECT_STREQ(options.error_file_name, "spec.err");
    EXPECT_EQ(read_file("spec.asn"), source);
    EXPECT_TRUE(std::filesystem::exists("spec.err"));
}

TEST_F(OptionArgumentsTest, AllowWords) {
    struct Case {
        const char* word;
        int bit; // -1: fatal
        const char* message;
    };
    const Case cases[] = {
        {"namedBitThatExceedsConstraint", allow::namedBitThatExceedsConstraint, nullptr},
        {"badv", allow::BadValues, nullptr},
        {"UNIVERSALTAGS", allow::universaltags, nullptr},
        {"Bad6", allow::Bad6_0Extensions, nullptr},
        {"Bad", -1, "L0237S: The keyword 'Bad' is ambiguous"},
        {"nothing", -1, "L0236S: Unrecognized keyword, nothing."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        command_line_reset();
        options = option_state{};
        if (c.bit < 0) {
            EXPECT_EQ(run_fatal({"-allow", c.word, "spec.asn"}), -1);
            EXPECT_THAT(messages(), HasSubstr(c.message));
        } else {
            run({"-allow", c.word, "spec.asn"});
            EXPECT_EQ(options.allow_bits, 1u << c.bit);
            EXPECT_EQ(allow_words, nullptr);
        }
    }
}

TEST_F(OptionArgumentsTest, CompatWordsSetTheirFlags) {
    run({"-zcompat", "intenums", "-zcompat", "9", "-zcompat", "V4.1TYPESHARING", "-zcompat", "noasn.1",
         "spec.asn"});
    for (int value : {compat::intenums, compat::novalues, compat::v4_1typesharing, compat::noasn_1comments})
        EXPECT_TRUE(compat_flag_on(value)) << value;
    EXPECT_TRUE(options.compat_requested[compat::intenums / 32] & (1u << compat::intenums));
    std::vector<std::string> words;
    for (const option_word_cell* cell = compat_words; cell != nullptr; cell = cell->next)
        words.push_back(cell->word);
    EXPECT_THAT(words, ElementsAre("intenums", "9", "V4.1TYPESHARING", "noasn.1"));
}

TEST_F(OptionArgumentsTest, UnknownCompatWordsAreFatal) {
    EXPECT_EQ(run_fatal({"-zcompat", "bogus", "spec.asn"}), -1);
    EXPECT_THAT(messages(), HasSubstr("L0236S: Unrecognized keyword, bogus."));
}

// A release restores the behaviour of every change made after it: the older the
// release, the more flags.
TEST_F(OptionArgumentsTest, OlderReleasesSetMoreFlags) {
    std::vector<std::vector<int>> sets;
    for (const char* release : {"v2.0", "v4.2.3", "v5.2.0", "v8.7.0", "v10.2.0"}) {
        SCOPED_TRACE(release);
        command_line_reset();
        options = option_state{};
        run({"-zcompat", release, "spec.asn"});
        sets.push_back(compat_flags_on());
    }
    for (size_t i = 1; i < sets.size(); ++i) {
        EXPECT_TRUE(std::includes(sets[i - 1].begin(), sets[i - 1].end(), sets[i].begin(), sets[i].end()));
        EXPECT_GT(sets[i - 1].size(), sets[i].size()) << i;
    }
    EXPECT_THAT(sets[0], Contains(int(compat::v4_1typesharing)));
    EXPECT_THAT(sets[2], Contains(int(compat::v5_2typesharing)));
    EXPECT_THAT(sets[2], Not(Contains(int(compat::v5_1typesharing))));
}

TEST_F(OptionArgumentsTest, DerAndCerGiveWayToOldCompatibility) {
    run({"-norelaxedMode", "-der", "-cer", "-zcompat", "nodefaultvalues", "spec.asn"});
    EXPECT_FALSE(flag_on(flag::der));
    EXPECT_FALSE(flag_on(flag::cer));
    EXPECT_THAT(messages(), HasSubstr("L0254W: 'der' option overridden by 'compat nodefaultvalues' option."));
    EXPECT_THAT(messages(), HasSubstr("L0254W: 'cer' option overridden by 'compat nodefaultvalues' option."));

    command_line_reset();
    options = option_state{};
    run({"-norelaxedMode", "-der", "-zcompat", "v2.0", "spec.asn"});
    EXPECT_FALSE(flag_on(flag::der));
    EXPECT_THAT(messages(), HasSubstr("L0254W: 'der' option overridden by 'compat v2.0' option."));
}

TEST_F(OptionArgumentsTest, NoConstDeclarationsClearsNoValues) {
    run({"-zcompat", "novalues", "-zcompat", "noconstdeclarations", "spec.asn"});
    EXPECT_FALSE(compat_flag_on(compat::novalues));
    EXPECT_TRUE(compat_flag_on(compat::noconstdeclarations));
}

TEST_F(OptionArgumentsTest, ExtensibilityMode) {
    run({"-norelaxedMode", "spec.asn", "-zuseExtensibility"});
    EXPECT_EQ(options.extensibility_mode, EXTENSIBILITY_WILDCARD);
    EXPECT_THAT(messages(), HasSubstr("L1272W: The '-useExtensibility wildcard' mode is assumed."));
}

TEST_F(OptionArgumentsTest, ExtensibilityModeSwitches) {
    run({"-norelaxedMode", "-zuseExtensibility", "WildCard", "-zuseExtensibility", "vyrish", "spec.asn"});
    EXPECT_EQ(options.extensibility_mode, EXTENSIBILITY_VYR);
    EXPECT_THAT(messages(), HasSubstr("L0254W: '-useExtensibility wildcard' option overridden by "
                                      "'-useExtensibility vyr' option."));
    EXPECT_EQ(run_fatal({"-zuseExtensibility", "other", "spec.asn"}), -1);
    EXPECT_THAT(messages(), HasSubstr("L0236S: Unrecognized keyword, other."));
}

TEST_F(OptionArgumentsTest, MessageFlags) {
    run({"-warningmessages", "spec.asn"});
    EXPECT_FALSE(flag_on(flag::nowarningmessages));
    EXPECT_FALSE(flag_on(flag::noinformatorymessages));
    EXPECT_TRUE(flag_explicit(flag::nowarningmessages));

    command_line_reset();
    options = option_state{};
    run({"-norelaxedMode", "-nowarningmessages", "spec.asn"});
    EXPECT_TRUE(flag_on(flag::noinformatorymessages));
    EXPECT_FALSE(flag_explicit(flag::noinformatorymessages));

    command_line_reset();
    options = option_state{};
    run({"-warningmessages", "-relaxedMode", "spec.asn"});
    EXPECT_TRUE(flag_on(flag::nowarningmessages));
    EXPECT_FALSE(flag_explicit(flag::nowarningmessages));
    EXPECT_FALSE(relaxed_visible_list().empty());
}

TEST_F(OptionArgumentsTest, HiddenOptionsOfTheEncodingRulesAndOutline) {
    run({"-zoer", "-zjson", "-znoDefaultOER", "-zoutlinePrefix", "outline", "spec.asn"});
    EXPECT_TRUE(flag_on(flag::oer));
    EXPECT_TRUE(flag_on(flag::coer));
    EXPECT_TRUE(flag_on(flag::json));
    EXPECT_TRUE(options.internal & internal_flag::no_default_oer);
    EXPECT_TRUE(options.internal & internal_flag::outline_requested);
    EXPECT_STREQ(options.outline_prefix, "outline");
    EXPECT_THAT(input_names(), ElementsAre("spec.asn"));

    command_line_reset();
    options = option_state{};
    run({"spec.asn", "-zoutlinePrefix"});
    EXPECT_TRUE(options.internal & internal_flag::outline_requested);
    EXPECT_EQ(options.outline_prefix, nullptr);
}

TEST_F(OptionArgumentsTest, FileNameOptions) {
    write_file("spec.asn", "M DEFINITIONS ::= BEGIN END\n");
    run({"-norelaxedMode", "-gdmoin", "names.gdmo", "-gdmoout", "out.gdmo", "-zxsd", "a", "-zxsd", "b",
         "-zexsd", "spec.asn"});
    EXPECT_STREQ(options.gdmo_input_name, "names.gdmo");
    EXPECT_STREQ(options.gdmo_output_name, "out.gdmo");
    EXPECT_STREQ(options.xsd_file_name, "b");
    EXPECT_THAT(messages(), HasSubstr("L1004W: Ignoring filename: a. XML Schema will be written to b."));
    EXPECT_STREQ(exer_xsd_output_name, "spec.exsd");
}

TEST_F(OptionArgumentsTest, ZReleaseAndZFullNames) {
    run({"-norelaxedMode", "-zrelease", "-zfullnames", "spec.asn"});
    EXPECT_THAT(messages(), HasSubstr("C0483I: Internal release version number: 10.2"));
    EXPECT_TRUE(compat_flag_on(compat::nosharedtypes));
}

TEST_F(OptionArgumentsTest, UnsupportedRowsOfTheJavaCompiler) {
    this_program = &java_compiler_options;
    const char* words[] = {"", "-headerfile"};
    int index = 1;
    options.groups[0].value = 0;
    EXPECT_TRUE(parse_option(2, words, index, 10));
    EXPECT_THAT(messages(),
                HasSubstr("L0862I: The -headerfile option is not supported and will be ignored."));
}
