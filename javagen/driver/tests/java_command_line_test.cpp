// The Java compiler's command line: exit status and messages of command lines, the
// values its own options set, the brief usage and the sorted option help.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compiler/basic/option_state.h"
#include "compiler/driver/option_table.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/java_usage.h"
#include "javagen/driver/tests/jalvern_runner.h"

namespace {

struct command_case {
    const char* label;
    std::vector<std::string> words; // "@" stands for the simple-types fixture
    int status;
    std::vector<std::string> expected; // message ids that must appear
    std::vector<std::string> absent;   // message ids that must not appear
};

std::vector<std::string> with_fixture(std::vector<std::string> words) {
    for (std::string& word : words)
        if (word == "@") word = java_fixture("simple-types.asn");
    return words;
}

class JavaCommandLine : public JalvernTest {};

TEST_F(JavaCommandLine, StatusAndMessagesOfCommandLines) {
    const command_case cases[] = {
        {"no input file", {"-verbose"}, 1, {"C1096E"}, {}},
        {"an output name that is a hyphen", {"-output", "-", "@"}, 1, {"C0550E"}, {}},
        {"an option of another program", {"-helperAPI", "@"}, 1, {"L0236S"}, {}},
        {"an unknown word", {"-frobnicate", "@"}, 1, {"L0236S"}, {}},
        {"method size below 100 under -toed", {"-syntaxonly", "-limitmethodsize", "50", "-toed", "@"}, 0, {"L1321W"}, {}},
        {"method size without -toed", {"-syntaxonly", "-warningmessages", "-limitmethodsize", "500", "@"}, 0, {"L0974W"}, {"L1321W"}},
        {"a number followed by letters", {"-limitcons", "12abc", "@"}, 1, {"L0749E"}, {}},
        {"a number beyond 32 bits", {"-splittypeinfo", "99999999999", "@"}, 1, {"L0750E"}, {}},
        {"a number option at the end", {"@", "-splittypeinfo"}, 1, {"L0751E"}, {}},
        {"-limitbigenums with a word", {"-limitbigenums", "many", "@"}, 1, {"L1325E"}, {}},
        {"-splitsamplecode at the end keeps its flag only", {"-syntaxonly", "@", "-splitsamplecode"}, 0, {}, {"L0751E", "L1295E"}},
        {"-json without -toed", {"-syntaxonly", "-warningmessages", "-json", "@"}, 0, {"L1250W"}, {}},
        {"-cer under -toed", {"-syntaxonly", "-warningmessages", "-toed", "-cer", "@"}, 0, {"L1250W"}, {}},
        {"-encodeonly and -decodeonly", {"-syntaxonly", "-warningmessages", "-toed", "-decodeonly", "-encodeonly", "@"}, 0, {"L0254W"}, {}},
        {"-microedition without -toed", {"-syntaxonly", "-warningmessages", "-microedition", "@"}, 0, {"L1323W"}, {}},
        {"-toed -per -encodeonly keeps -encodeonly", {"-syntaxonly", "-warningmessages", "-toed", "-per", "-encodeonly", "@"}, 0, {}, {"L0254W"}},
    };
    for (const command_case& c : cases) {
        SCOPED_TRACE(c.label);
        jalvern_result result = run_jalvern(with_fixture(c.words));
        EXPECT_EQ(result.status, c.status) << result.messages;
        for (const std::string& id : c.expected)
            EXPECT_TRUE(result.has(id.c_str())) << id << " missing in\n" << result.messages;
        for (const std::string& id : c.absent)
            EXPECT_FALSE(result.has(id.c_str())) << id << " unexpected in\n" << result.messages;
    }
}

TEST_F(JavaCommandLine, OptionValuesAfterTheCommandLine) {
    struct value_case {
        const char* label;
        std::vector<std::string> words;
        bool (*holds)();
    } cases[] = {
        {"-limitmethodsize 50 -toed becomes 100", {"-limitmethodsize", "50", "-toed"},
         [] { return java_options.method_size_limit == 100; }},
        {"-limitmethodsize 500 without -toed is dropped", {"-limitmethodsize", "500"},
         [] { return java_options.method_size_limit == 0 && !flag_on(flag::limitmethodsize); }},
        {"-limitcons takes its number", {"-limitcons", "12"}, [] { return java_options.constructor_limit == 12; }},
        {"the default constructor limit", {}, [] { return java_options.constructor_limit == 200; }},
        {"-toed -per -encodeonly keeps -encodeonly", {"-toed", "-per", "-encodeonly"},
         [] { return flag_on(flag::encodeonly) && flag_on(flag::per) && flag_on(flag::uper); }},
        {"-uper alone turns aligned PER on", {"-uper"},
         [] { return flag_on(flag::per) && flag_on(flag::uper) && !flag_explicit(flag::per); }},
        {"-debug 0 turns debugging off", {"-debug", "0"}, [] { return !flag_on(flag::debug); }},
        {"-debug 2 turns the coder trace on", {"-debug", "2"}, [] { return flag_on(flag::debug) && java_options.debug_level2; }},
        {"-microedition turns debugging off", {"-microedition"}, [] { return !flag_on(flag::debug); }},
        {"... unless -debug is given", {"-debug", "-microedition"}, [] { return flag_on(flag::debug); }},
        {"-sampleCode values", {"-sampleCode", "values"}, [] { return java_options.sample_code_mode == SAMPLE_CODE_VALUES; }},
        {"-sampleCode without keyword", {"-sampleCode"}, [] { return java_options.sample_code_mode == SAMPLE_CODE_DEFAULT; }},
        {"-pedantic makes a checking run", {"-pedantic"}, [] { return flag_on(flag::syntaxonly); }},
        {"-test implies -valuerefs and leaves the flag word", {"-test"},
         [] { return java_options.test_given && !flag_on(flag::test) && flag_on(flag::valuerefs); }},
        {"relaxed mode turns on the lenient checks", {},
         [] { return flag_on(flag::ignoreIncompleteItems) && flag_on(flag::allowbadvalues); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> words = {"-syntaxonly"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        words.push_back(java_fixture("simple-types.asn"));
        jalvern_result result = run_jalvern(words);
        EXPECT_EQ(result.status, 0) << result.messages;
        EXPECT_TRUE(c.holds());
    }
}

TEST_F(JavaCommandLine, HyphensOfTheOutputNameBecomeUnderscoresOfThePackage) {
    jalvern_result result = run_jalvern({"-output", "my-proj", java_fixture("simple-types.asn")});
    EXPECT_TRUE(std::filesystem::is_directory("my_proj")) << result.messages;
    EXPECT_TRUE(std::filesystem::exists("my_proj/My_proj.java"));
    EXPECT_TRUE(std::filesystem::is_directory("my_proj/simple_types"));
}

TEST_F(JavaCommandLine, NoArgumentsGiveTheBriefUsage) {
    jalvern_result result = run_jalvern({});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.messages.find("\njalvern <infile(s)> [-suppress msg#]"), std::string::npos) << result.messages;
    EXPECT_NE(result.messages.find("enter \"jalvern -help\" for more information"), std::string::npos);
    EXPECT_EQ(result.ids(), std::vector<std::string>{"C0043I"}) << "only the closing summary";
}

TEST_F(JavaCommandLine, HelpListsTheJavaOptionsSortedByteWise) {
    jalvern_result result = run_jalvern({"-help"});
    EXPECT_EQ(result.status, 0);
    const std::string& text = result.messages;
    size_t error = text.find("  -ignoreError");
    size_t incomplete = text.find("  -ignoreIncompleteItems");
    size_t suppress = text.find("  -ignoresuppress");
    ASSERT_NE(error, std::string::npos) << text;
    ASSERT_NE(incomplete, std::string::npos);
    ASSERT_NE(suppress, std::string::npos);
    EXPECT_LT(error, incomplete);
    EXPECT_LT(incomplete, suppress);
    EXPECT_NE(text.find("  -toed            ... generate Java code compatible with TOED runtime"), std::string::npos);
    EXPECT_EQ(text.find("-helperAPI"), std::string::npos) << "a row of another program";
    EXPECT_NE(text.find("\n.. Feb 26 2016 ..\n"), std::string::npos);
}

TEST_F(JavaCommandLine, HelpRowsAreInByteOrderWithoutDelimiters) {
    this_program = &java_compiler_options;
    int rows[JAVA_COMPILER_OPTION_ROWS];
    int count = java_help_rows(rows, JAVA_COMPILER_OPTION_ROWS);
    ASSERT_GT(count, 100);
    for (int i = 0; i + 1 < count; ++i) {
        const char* a = java_compiler_options.rows[rows[i]].name;
        const char* b = java_compiler_options.rows[rows[i + 1]].name;
        EXPECT_LE(std::string(a), std::string(b)) << "position " << i;
        EXPECT_STRNE(a, OPTION_DELIMITER_NAME);
        EXPECT_NE(java_compiler_options.rows[rows[i]].program_mask & PROGRAM_JAVA_COMPILER, 0u) << a;
    }
    // Digits sort first, then upper case, then lower case.
    EXPECT_STREQ(java_compiler_options.rows[rows[0]].name, "1990");
}

TEST_F(JavaCommandLine, HelpPausesEvery18LinesOnTheMessageStream) {
    this_program = &java_compiler_options;
    FILE* out = std::tmpfile();
    FILE* keys = std::tmpfile();
    std::fputs(std::string(100, '\n').c_str(), keys);
    std::rewind(keys);
    java_print_option_help(out, JAVA_HELP_PAGE_LINES, keys);
    long keys_read = std::ftell(keys);
    std::string text = stream_text(out);
    std::fclose(out);
    std::fclose(keys);
    const std::string prompt = "\npress enter for more ...\n";
    std::vector<size_t> prompts;
    for (size_t at = text.find(prompt); at != std::string::npos; at = text.find(prompt, at + 1))
        prompts.push_back(at);
    ASSERT_GT(prompts.size(), 3u);
    EXPECT_EQ(long(prompts.size()), keys_read) << "one key is read after every page";
    // A page holds whole rows: at least 18 lines of help, fewer than 18 plus one row more.
    for (size_t i = 1; i < prompts.size(); ++i) {
        size_t begin = prompts[i - 1] + prompt.size();
        long lines = std::count(text.begin() + long(begin), text.begin() + long(prompts[i]), '\n');
        EXPECT_GE(lines, 18) << "page " << i;
        EXPECT_LT(lines, 18 + 8) << "page " << i;
    }
}

TEST_F(JavaCommandLine, TheOptionsCommentListsGivenOptionsAndInputs) {
    struct comment_case {
        std::vector<std::string> words;
        std::string expected;
    } cases[] = {
        {{}, "/* ASN.1 compiler options and file names specified:\n * @\n */\n\n"},
        {{"-toed", "-limitmethodsize", "300"}, " -toed -limitmethodsize 300"},
        {{"-debug", "2"}, " -debug 2"},
        {{"-test"}, " -test"},
    };
    for (const comment_case& c : cases) {
        std::vector<std::string> words = c.words;
        words.push_back(java_fixture("simple-types.asn"));
        run_jalvern(words);
        std::string expected = c.expected;
        size_t at = expected.find('@');
        if (at != std::string::npos) expected.replace(at, 1, java_fixture("simple-types.asn"));
        std::string header = temp_directory::read_file("simple_types/Simple_types.java");
        EXPECT_NE(header.find(expected), std::string::npos) << header.substr(0, 1200);
    }
}

} // namespace
