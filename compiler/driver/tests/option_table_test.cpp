// Tests of the option tables, the flag access of option rows and the matching of option
// words and -zcompat / -allow keywords.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "compiler/driver/option_flags.h"
#include "compiler/driver/option_keywords.h"
#include "compiler/driver/option_matching.h"
#include "compiler/driver/tests/option_test_fixture.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

constexpr uint32_t L = PROGRAM_COMPILER_LIBRARY;
constexpr uint32_t J = PROGRAM_JAVA_COMPILER;
constexpr uint32_t LJ = L | J;

// The options that each program accepts, in the order of its table: L the compiler
// library, J the Java compiler, LJ both.
struct accepted_option {
    const char* name;
    uint32_t programs;
};
// clang-format off
const accepted_option accepted_options[] = {
    {"controlfile", J}, {"nocontrolfile", J}, {"lean", J}, {"soed", J}, {"toed", J}, {"syntaxonly", LJ},
    {"headerfile", J}, {"noheaderfile", J}, {"output", LJ}, {"nooutput", J}, {"errorfile", LJ}, {"path", J},
    {"listingfile", J}, {"nolistingfile", J}, {"modlistingfile", J}, {"nomodlistingfile", J},
    {"gendirectives", J}, {"uniquepdu", LJ}, {"nouniquepdu", LJ}, {"useXmlNames", L}, {"prefix", J},
    {"externalname", J}, {"zprune", LJ}, {"nozprune", LJ}, {"constraints", LJ},
    {"restrictedConstraintChecking", L}, {"noconstraints", LJ}, {"userconstraints", J},
    {"nouserconstraints", J}, {"valuerefs", J}, {"novaluerefs", J}, {"encodeonly", J}, {"decodeonly", J},
    {"ztest", J}, {"noztest", J}, {"test", J}, {"wtest", J}, {"notest", J}, {"debug", LJ}, {"nodebug", LJ},
    {"zdebug", LJ}, {"nozdebug", LJ}, {"znospellchk", LJ}, {"warningmessages", LJ},
    {"nowarningmessages", LJ}, {"suppress", LJ}, {"ignoresuppress", LJ}, {"verbose", LJ}, {"noverbose", LJ},
    {"pedantic", LJ}, {"nopedantic", LJ}, {"relaxedMode", LJ}, {"norelaxedMode", LJ}, {"znorelaxedMode", LJ},
    {"informatorymessages", LJ}, {"noinformatorymessages", LJ}, {"ignoreError", LJ},
    {"designerWarnings", LJ}, {"ztimestamp", LJ}, {"noztimestamp", LJ}, {"zreport", LJ}, {"nozreport", LJ},
    {"zcompat", L}, {"compat", J}, {"allow", LJ}, {"1990", LJ}, {"2008", LJ}, {"2002", LJ}, {"1997", LJ},
    {"1993", LJ}, {"1994", LJ}, {"gdmoin", LJ}, {"gdmoout", LJ}, {"per", LJ}, {"uper", LJ}, {"ber", LJ},
    {"der", LJ}, {"xer", LJ}, {"cxer", LJ}, {"cer", LJ}, {"exer", LJ}, {"oer", LJ}, {"coer", LJ},
    {"zoer", L}, {"znoDefaultOER", LJ}, {"json", LJ}, {"zjson", L}, {"commandfile", LJ}, {"minimize", J},
    {"zfullnames", LJ}, {"nozfullnames", LJ}, {"zrelease", LJ}, {"root", LJ}, {"keepnames", J},
    {"pdusforopentypes", LJ}, {"nopdusforopentypes", LJ}, {"allowbadvalues", LJ}, {"sampleCode", J},
    {"noSampleCode", J}, {"relaySafe", LJ}, {"norelaySafe", LJ}, {"zloadable", J}, {"nozloadable", J},
    {"spartan", J}, {"makeinpath", J}, {"paramtypesuperclass", J}, {"noparamtypesuperclass", J},
    {"splitvalues", J}, {"jiaapi", J}, {"autoencdec", LJ}, {"noautoencdec", J}, {"messageFormat", LJ},
    {"limitcons", J}, {"splitbigenums", J}, {"limitbigenums", J}, {"xsl", LJ}, {"dtd", LJ}, {"zxsd", L},
    {"zexsd", L}, {"zemulatecompiler", L}, {"splittypeinfo", J}, {"limitmethodsize", J},
    {"splitsamplecode", J}, {"indexinfoobjectsets", J}, {"assignments", LJ},
    {"zreportCircularDefinitions", LJ}, {"pdusforcontainingtypes", L}, {"nopdusforcontainingtypes", L},
    {"ignoreIncompleteItems", LJ}, {"ignoreRedefinedAssignments", LJ}, {"zcommandLine", L},
    {"commandLine", L}, {"zgui", L}, {"reservedWords", J}, {"microedition", J}, {"zNotInUse", LJ},
    {"zuseExtensibility", L}, {"nosignalhandlers", L}, {"truncatePrintedStrings", L}, {"zoutlineOnly", L},
    {"zoutlinePrefix", L}, {"zfilelist", J},
};
// clang-format on

// The names of accepted_options that the program with `program_bit` accepts.
std::vector<std::string> listed_names(uint32_t program_bit) {
    std::vector<std::string> names;
    for (const accepted_option& option : accepted_options)
        if (option.programs & program_bit) names.push_back(option.name);
    return names;
}

// Names of the program's rows in table order, first occurrences, delimiters left out.
std::vector<std::string> accepted_names(const option_program& program) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (int i = 0; i < program.row_count; ++i) {
        const option_row& row = program.rows[i];
        if ((row.program_mask & program.program_bit) == 0 ||
            std::strcmp(row.name, OPTION_DELIMITER_NAME) == 0)
            continue;
        if (seen.insert(row.name).second) names.push_back(row.name);
    }
    return names;
}

const option_row& row_named(const char* name) {
    int index = find_row_by_name(name);
    EXPECT_GE(index, 0) << name;
    return this_program->rows[index < 0 ? 0 : index];
}

int group_value(int id) {
    return (options.groups[id / 32].value >> (id % 32)) & 1;
}
int group_explicit(int id) {
    return (options.groups[id / 32].explicit_bits >> (id % 32)) & 1;
}

} // namespace

class OptionTableTest : public OptionFixture {};

TEST_F(OptionTableTest, TablesHaveTheirSizesAndRowFormat) {
    EXPECT_EQ(compiler_library_options.row_count, 370);
    EXPECT_EQ(java_compiler_options.row_count, 375);
    EXPECT_EQ(compiler_library_options.program_bit, 0x800u);
    EXPECT_EQ(java_compiler_options.program_bit, 0x20u);
    for (const option_program* program : {&compiler_library_options, &java_compiler_options}) {
        uint32_t highest_code = program == &compiler_library_options ? 1156 : 1160;
        for (int i = 0; i < program->row_count; ++i) {
            const option_row& row = program->rows[i];
            SCOPED_TRACE(std::to_string(i) + " " + row.name);
            EXPECT_EQ(row.reserved, 0);
            EXPECT_TRUE(row.flag_id == OPTION_NO_FLAG || (row.flag_id >= -222 && row.flag_id <= 222));
            EXPECT_GE(row.handling_code, 1000u);
            EXPECT_LE(row.handling_code, highest_code);
            EXPECT_NE(row.program_mask, 0u);
            ASSERT_NE(row.help, nullptr);
        }
    }
}

TEST_F(OptionTableTest, EachProgramAcceptsItsOptionsInListedOrder) {
    for (const option_program* program : {&compiler_library_options, &java_compiler_options})
        EXPECT_EQ(accepted_names(*program), listed_names(program->program_bit)) << program->program_bit;
}

// Code and tests refer to rows by number, and help and matching go by table order: these
// rows stand at their numbers in each table (-1: the table has no row of that name), and
// the options of both programs show the same help unless the Java compiler has its own.
TEST_F(OptionTableTest, NamedRowsStandAtTheirNumbersInEachTable) {
    struct placed {
        const char* name;
        int library_row;
        int java_row;
        bool same_help;
    };
    const placed rows[] = {
        {"lean", 9, 9, false},
        {"syntaxonly", 12, 12, false},
        {"output", 16, 16, false},
        {"errorfile", 18, 18, true},
        {"useXmlNames", 54, 54, true},
        {"nodebug", 93, 93, false},
        {"pedantic", 105, 105, false},
        {"zcompat", 118, 119, true},
        {"compat", 119, 118, false},
        {"allow", 120, 120, true},
        {"autoencdec", 174, 174, false},
        {"limitcons", 177, 177, false},
        {"splitbigenums", -1, 178, false},
        {"limitbigenums", -1, 179, false},
        {"xsl", 178, 180, true},
        {"zemulatecompiler", 186, 188, true},
        {"truncatePrintedStrings", 201, 203, true},
        {"zfilelist", 204, 206, true},
        {"signAssembly", 358, 360, true},
        {"noNamesForVB", 369, 371, true},
        {"java", -1, 374, false},
    };
    auto row_number = [](const option_program& program, const char* name) {
        for (int i = 0; i < program.row_count; ++i)
            if (std::strcmp(program.rows[i].name, name) == 0) return i;
        return -1;
    };
    for (const placed& expected : rows) {
        EXPECT_EQ(row_number(compiler_library_options, expected.name), expected.library_row) << expected.name;
        EXPECT_EQ(row_number(java_compiler_options, expected.name), expected.java_row) << expected.name;
        if (expected.library_row < 0) continue;
        const char* library_help = compiler_library_options.rows[expected.library_row].help;
        const char* java_help = java_compiler_options.rows[expected.java_row].help;
        EXPECT_EQ(std::strcmp(library_help, java_help) == 0, expected.same_help) << expected.name;
    }
}

TEST_F(OptionTableTest, TellingRowsCarryTheirFlagAndCode) {
    struct telling {
        const char* name;
        int flag_id;
        uint32_t code;
    };
    const int none = OPTION_NO_FLAG;
    const telling rows[] = {
        {"syntaxonly", 0, 1000},
        {"errorfile", 42, 1013},
        {"warningmessages", -12, 1042},
        {"nowarningmessages", 12, 1034},
        {"informatorymessages", -13, 1000},
        {"noinformatorymessages", 13, 1031},
        {"ignoresuppress", 14, 1000},
        {"verbose", 18, 1000},
        {"noverbose", -18, 1000},
        {"pedantic", 21, 1037},
        {"nopedantic", -21, 1000},
        {"1990", -25, 1000},
        {"2008", 25, 1000},
        {"2002", 25, 1000},
        {"1997", 25, 1000},
        {"1993", 25, 1000},
        {"1994", 25, 1000},
        {"root", 39, 1000},
        {"relaxedMode", 113, 1063},
        {"norelaxedMode", -113, 1069},
        {"znorelaxedMode", none, 1070},
        {"suppress", none, 1040},
        {"ignoreError", 71, 1020},
        {"allow", none, 1007},
        {"zcompat", none, 1006},
        {"commandfile", none, 1004},
        {"messageFormat", 76, 1062},
        {"zdebug", 11, 1000},
        {"nosignalhandlers", 171, 1000},
        {"commandLine", 152, 1000},
        {"zcommandLine", 172, 1000},
        {"zgui", 154, 1000},
        {"zoutlineOnly", 176, 1000},
        {"zoutlinePrefix", none, 1134},
    };
    for (const telling& expected : rows) {
        const option_row& row = row_named(expected.name);
        EXPECT_EQ(row.flag_id, expected.flag_id) << expected.name;
        EXPECT_EQ(row.handling_code, expected.code) << expected.name;
    }
}

TEST_F(OptionTableTest, DefaultFlagsAreOnAndMessageFlagsNotExplicit) {
    options.groups[0].explicit_bits = ~0u;
    set_default_option_flags();
    const int defaults[] = {flag::controlfile,
                            flag::headerfile,
                            flag::sort,
                            flag::debug,
                            flag::uniquepdu,
                            flag::zprune,
                            flag::nowarningmessages,
                            flag::noinformatorymessages,
                            flag::ztimestamp,
                            flag::ansi,
                            flag::constraints,
                            flag::valuerefs,
                            flag::relaySafe,
                            flag::pdusforcontainingtypes,
                            flag::relaxedMode};
    int on = 0;
    for (int id = 0; id < OPTION_FLAG_ID_LIMIT; ++id)
        on += group_value(id);
    EXPECT_EQ(on, 15);
    for (int id : defaults)
        EXPECT_EQ(group_value(id), 1) << id;
    EXPECT_EQ(group_explicit(flag::nowarningmessages), 0);
    EXPECT_EQ(group_explicit(flag::noinformatorymessages), 0);
    EXPECT_EQ(group_explicit(flag::verbose), 1); // other explicit marks are left alone
    // The rows of the options named by the defaults use the same flags.
    EXPECT_EQ(row_named("relaxedMode").flag_id, flag::relaxedMode);
    EXPECT_EQ(row_named("relaySafe").flag_id, flag::relaySafe);
    EXPECT_EQ(row_named("pdusforcontainingtypes").flag_id, flag::pdusforcontainingtypes);
    EXPECT_EQ(row_named("nowarningmessages").flag_id, flag::nowarningmessages);
}

TEST_F(OptionTableTest, FlagIdsOfDifferentOptionsDoNotCollide) {
    // Within each copy a flag id belongs to one option and its "no" form; only the
    // 2008-syntax options and -soed / -toed share a flag under other names.
    for (const option_program* program : {&compiler_library_options, &java_compiler_options}) {
        std::multiset<int> owners;
        std::set<std::pair<int, std::string>> seen;
        for (int i = 0; i < program->row_count; ++i) {
            const option_row& row = program->rows[i];
            if (row.flag_id == OPTION_NO_FLAG) continue;
            std::string base = row.name;
            int id = row.flag_id < 0 ? -row.flag_id : row.flag_id;
            if (id == flag::syntax2008)
                base = "syntax";
            else if (base == "soed")
                base = "toed";
            else if (base.rfind("no", 0) == 0)
                base = base.substr(2);
            for (char& c : base)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            if (seen.insert({id, base}).second) owners.insert(id);
        }
        for (int id : owners)
            EXPECT_EQ(owners.count(id), 1u) << "flag " << id << " has two owners";
    }
}

TEST_F(OptionTableTest, GetFlagLocatesTheBitOfTheRow) {
    uint32_t* value_word = nullptr;
    uint32_t* explicit_word = nullptr;
    uint32_t mask = 99;
    // A row without a flag: scratch words, no bit, no direction.
    EXPECT_EQ(get_flag(row_named("suppress"), value_word, explicit_word, mask), 0);
    EXPECT_EQ(mask, 0u);
    EXPECT_EQ(value_word, explicit_word);
    EXPECT_NE(value_word, &options.groups[0].value);
    // -1990 clears bit 25 of group 0; -nosignalhandlers sets bit 11 of group 5.
    EXPECT_EQ(get_flag(row_named("1990"), value_word, explicit_word, mask), -1);
    EXPECT_EQ(value_word, &options.groups[0].value);
    EXPECT_EQ(explicit_word, &options.groups[0].explicit_bits);
    EXPECT_EQ(mask, 1u << 25);
    EXPECT_EQ(get_flag(row_named("nosignalhandlers"), value_word, explicit_word, mask), 1);
    EXPECT_EQ(value_word, &options.groups[5].value);
    EXPECT_EQ(mask, 1u << 11);
}

TEST_F(OptionTableTest, SetOptionFlagSetsClearsAndMarksExplicit) {
    set_option_flag(row_named("verbose"), 0);
    EXPECT_EQ(group_value(flag::verbose), 1);
    EXPECT_EQ(group_explicit(flag::verbose), 0);
    set_option_flag(row_named("noverbose"), 1);
    EXPECT_EQ(group_value(flag::verbose), 0);
    EXPECT_EQ(group_explicit(flag::verbose), 1);
    // A row without a flag changes nothing.
    option_state before = options;
    set_option_flag(row_named("commandfile"), 1);
    EXPECT_EQ(std::memcmp(&before.groups, &options.groups, sizeof options.groups), 0);
}

TEST_F(OptionTableTest, YearOptionsShareOneFlagAndNineteenNinetyClearsIt) {
    for (const char* word : {"-2008", "-2002", "-1997", "-1993", "-1994"}) {
        options = option_state{};
        int row = find_option_row(word);
        ASSERT_GE(row, 0) << word;
        EXPECT_STREQ(this_program->rows[row].name, word + 1);
        set_option_flag(this_program->rows[row], 1);
        int on = 0;
        for (int id = 0; id < OPTION_FLAG_ID_LIMIT; ++id)
            on += group_value(id);
        EXPECT_EQ(on, 1) << word;
        EXPECT_EQ(group_value(flag::syntax2008), 1) << word;
        set_option_flag(this_program->rows[find_option_row("-1990")], 1);
        EXPECT_EQ(group_value(flag::syntax2008), 0) << word;
        EXPECT_EQ(group_explicit(flag::syntax2008), 1) << word;
    }
}

// A flag id beyond 222 would index past the seven flag groups: it must print the
// assertion text and leave every word alone.
TEST_F(OptionTableTest, FlagIdBeyondTheGroupsSetsNothing) {
    const char assertion[] = "command.c:get_flag(): GROUP OF FLAGS IS NOT IMPLEMENTED!!!\n"
                             "You MUST correct the code of get_flags()!!!\n";
    for (int16_t id : {int16_t(223), int16_t(-223), int16_t(255), int16_t(-1000), int16_t(32766)}) {
        option_row bad{"bad", id, 0, 1000, PROGRAM_COMPILER_LIBRARY, ""};
        option_state before = options;
        std::fflush(stdout);
        ::testing::internal::CaptureStdout();
        set_option_flag(bad, 1);
        uint32_t* value_word;
        uint32_t* explicit_word;
        uint32_t mask;
        int direction = get_flag(bad, value_word, explicit_word, mask);
        std::fflush(stdout);
        std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed, std::string(assertion) + assertion) << id;
        EXPECT_EQ(direction, 0);
        EXPECT_EQ(mask, 0u);
        EXPECT_EQ(std::memcmp(before.groups, options.groups, sizeof options.groups), 0) << id;
        EXPECT_EQ(before.internal, options.internal) << id;
        EXPECT_EQ(before.message_format, options.message_format) << id;
    }
    // 222 is the last id: bit 30 of group 6.
    option_row last{"last", 222, 0, 1000, PROGRAM_COMPILER_LIBRARY, ""};
    set_option_flag(last, 1);
    EXPECT_EQ(options.groups[6].value, 1u << 30);
    EXPECT_EQ(options.groups[6].explicit_bits, 1u << 30);
}

TEST_F(OptionTableTest, KeywordCompareIgnoresCaseAndCountsTheEndOfTheWord) {
    EXPECT_EQ(keyword_compare("VERbose", "verbose", 7), 0);
    EXPECT_EQ(keyword_compare("ver", "verbose", 3), 0);
    EXPECT_EQ(keyword_compare("abc", "abd", 2), 0);
    EXPECT_EQ(keyword_compare("abc", "abd", 3), 'c' - 'd');
    EXPECT_EQ(keyword_compare("Z", "a", 1), 'z' - 'a');
    EXPECT_EQ(keyword_compare("abcd", "abc", 4), 'd');
    EXPECT_NE(keyword_compare("ab", "abc", 3), 0);
    EXPECT_NE(keyword_compare("ab", "ab", 3), 0); // the word ended inside the first n
}

TEST_F(OptionTableTest, PrefixesSelectTheirOption) {
    struct selection {
        const char* word;
        const char* option;
    };
    const selection cases[] = {
        {"-ver", "verbose"},
        {"-VERBOSE", "verbose"},
        {"/verbose", "verbose"},
        {"-relaxed", "relaxedMode"},
        {"-norelaxed", "norelaxedMode"},
        {"-znorelaxed", "znorelaxedMode"},
        {"-allow", "allow"},
        {"-allowb", "allowbadvalues"},
        {"-nozp", "nozprune"},
        {"-commandf", "commandfile"},
        {"-commandl", "commandLine"},
        {"/MESSAGEFORMAT", "messageFormat"},
        {"-zoutlineO", "zoutlineOnly"},
    };
    for (const selection& c : cases) {
        int row = find_option_row(c.word);
        ASSERT_GE(row, 0) << c.word;
        EXPECT_STREQ(this_program->rows[row].name, c.option) << c.word;
    }
    EXPECT_EQ(captured(), "");
}

TEST_F(OptionTableTest, WordsOfOtherProgramsAndHelpMatchNothing) {
    // -controlfile is on by default, but only other programs accept the option.
    for (const char* word : {"-controlfile", "-contr", "-helperNames", "-lean", "-help", "-HELP", "-h"})
        EXPECT_EQ(find_option_row(word), -1) << word;
    this_program = &java_compiler_options;
    EXPECT_EQ(find_option_row("-zcompat"), -1);
    int row = find_option_row("-controlfile");
    ASSERT_GE(row, 0);
    EXPECT_EQ(this_program->rows[row].handling_code, option_code::unsupported);
    EXPECT_EQ(this_program->rows[find_option_row("-comp")].handling_code, option_code::compat);
    EXPECT_EQ(captured(), "");
}

TEST_F(OptionTableTest, AmbiguousWordListsVisibleCandidatesOnly) {
    std::string text = expect_fatal_exit([] { find_option_row("-no"); });
    EXPECT_THAT(text,
                HasSubstr("L0237S: The keyword 'no' is ambiguous, implying all of the following: "
                          "'nouniquepdu', 'noconstraints', 'nodebug', 'nowarningmessages', 'noverbose', "
                          "'nopedantic', 'norelaxedMode', 'noinformatorymessages', 'nopdusforopentypes', "
                          "'norelaySafe', 'nopdusforcontainingtypes', 'nosignalhandlers'."));
    EXPECT_THAT(text, Not(HasSubstr("noz")));
}

TEST_F(OptionTableTest, AmbiguityAmongHiddenOptionsIsUnrecognized) {
    std::string text = expect_fatal_exit([] { find_option_row("-zo"); });
    EXPECT_THAT(text, HasSubstr("L0236S: Unrecognized keyword, zo."));
    EXPECT_THAT(text, Not(HasSubstr("L0237S")));
}

TEST_F(OptionTableTest, EmptyWordListsEveryVisibleOption) {
    // The empty word (a lone "-") begins every name of the program.
    std::string expected;
    for (const std::string& name : listed_names(PROGRAM_COMPILER_LIBRARY)) {
        if (name[0] == 'z' || name.rfind("noz", 0) == 0) continue;
        std::string item = (expected.empty() ? "'" : ", '") + name + "'";
        if (expected.size() + item.size() > 947) {
            expected += ", ... ";
            break;
        }
        expected += item;
    }
    std::string text = expect_fatal_exit([] { find_option_row("-"); });
    EXPECT_THAT(text, HasSubstr("L0237S: The keyword '' is ambiguous, implying all of the following: " +
                                expected + "."));
}

TEST_F(OptionTableTest, CandidateLimitShrinksWithTheWord) {
    // Twelve options of 100 characters that all begin with a 50-character word: the list
    // may hold 947 - 50 = 897 characters, room for eight quoted names (102 + 7 * 104).
    const std::string word(50, 'q');
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i)
        names.push_back(word + std::string(49, 'a' + i) + "x");
    std::vector<option_row> rows;
    for (const std::string& name : names)
        rows.push_back(option_row{name.c_str(), OPTION_NO_FLAG, 0, 1000, PROGRAM_COMPILER_LIBRARY, ""});
    option_program program{rows.data(), int(rows.size()), PROGRAM_COMPILER_LIBRARY};
    this_program = &program;
    std::string expected;
    for (int i = 0; i < 8; ++i)
        expected += (i ? ", '" : "'") + names[i] + "'";
    expected += ", ... ";
    std::string text = expect_fatal_exit([&] { find_option_row(("-" + word).c_str()); });
    EXPECT_THAT(text, HasSubstr("following: " + expected + "."));
}

TEST_F(OptionTableTest, WholeNameOfALaterRowWinsOverPrefix) {
    const option_row rows[] = {
        {"verbosely", 1, 0, 1000, PROGRAM_COMPILER_LIBRARY, ""},
        {"quiet", 2, 0, 1000, PROGRAM_COMPILER_LIBRARY, ""},
        {"verbose", 3, 0, 1000, PROGRAM_COMPILER_LIBRARY, ""},
        {"verbosest", 4, 0, 1000, PROGRAM_JAVA_COMPILER, ""},
    };
    option_program program{rows, 4, PROGRAM_COMPILER_LIBRARY};
    this_program = &program;
    EXPECT_EQ(find_option_row("-verbose"), 2);
    EXPECT_EQ(find_option_row("-verbosel"), 0);
    std::string text = expect_fatal_exit([] { find_option_row("-verb"); });
    EXPECT_THAT(text, HasSubstr("following: 'verbosely', 'verbose'."));
}

TEST_F(OptionTableTest, OneLetterHAndNohAreAcceptedAtOnce) {
    int row = 7;
    EXPECT_TRUE(find_keyword("h", 1, row, keyword_table::options));
    EXPECT_EQ(row, 7);
    EXPECT_TRUE(find_keyword("noh", 3, row, keyword_table::options));
    EXPECT_EQ(row, 7);
}

TEST_F(OptionTableTest, OptionHasCodeLooksAtTheFirstRowsWithTheCodes) {
    using namespace option_code;
    EXPECT_TRUE(option_has_code("norelaxedMode", 13, norelaxedMode, znorelaxedMode, commandfile));
    EXPECT_TRUE(option_has_code("norelax", 7, norelaxedMode, znorelaxedMode, commandfile));
    EXPECT_TRUE(option_has_code("ZNORELAX", 8, norelaxedMode, znorelaxedMode, commandfile));
    EXPECT_TRUE(option_has_code("commandfile", 11, norelaxedMode, znorelaxedMode, commandfile));
    EXPECT_FALSE(option_has_code("verbose", 7, norelaxedMode, znorelaxedMode, commandfile));
    EXPECT_FALSE(option_has_code("relaxedMode", 11, norelaxedMode, znorelaxedMode, commandfile));
    EXPECT_FALSE(option_has_code("help", 4, norelaxedMode, znorelaxedMode, commandfile));
}

// With no row of that code the answer must be "not found", not a real row index.
TEST_F(OptionTableTest, FindRowByCodeAnswersMinusOneWhenAbsent) {
    EXPECT_EQ(find_row_by_code(1003), -1);
    EXPECT_EQ(find_row_by_code(999), -1);
    EXPECT_EQ(find_row_by_code(option_code::splitbigenums), -1); // Java copy only
    EXPECT_STREQ(this_program->rows[find_row_by_code(option_code::norelaxedMode)].name, "norelaxedMode");
    EXPECT_STREQ(this_program->rows[find_row_by_code(option_code::zoutlinePrefix)].name, "zoutlinePrefix");
    // The first row of every code that this program handles is one of its own rows.
    for (int i = 0; i < this_program->row_count; ++i) {
        const option_row& row = this_program->rows[i];
        if (!row_for_this_program(row) || row.handling_code == option_code::plain) continue;
        EXPECT_TRUE(row_for_this_program(this_program->rows[find_row_by_code(row.handling_code)]))
            << row.name;
    }
    this_program = &java_compiler_options;
    EXPECT_STREQ(this_program->rows[find_row_by_code(option_code::splitbigenums)].name, "splitbigenums");
    EXPECT_STREQ(this_program->rows[find_row_by_code(option_code::compat)].name, "compat");
}

// Resolves a -zcompat or -allow word as the option arguments do: from the first keyword
// that begins with it. Returns the keyword's value, or -1 when none begins with it.
static int resolve_keyword(const char* word, keyword_table table) {
    int row = 0;
    if (!find_keyword(word, int(std::strlen(word)), row, table)) return -1;
    return table == keyword_table::compat ? compat_keyword_table[row].value : allow_keyword_table[row].value;
}

TEST_F(OptionTableTest, CompatKeywordsResolveToFlagsAndReleases) {
    EXPECT_EQ(COMPAT_KEYWORD_ROWS, 285);
    struct resolution {
        const char* word;
        int value;
    };
    const resolution cases[] = {
        {"nosharedtypes", 0},
        {"NOSHAREDTYPES", 0},
        {"nouserconstraintpdus", 19},
        {"allowLinkedDirectivesForStringTypes", 88},
        {"1", 0},
        {"5", 4},
        {"9", 8}, // the digits stand for the first nine flags
        {"v2.0", 128},
        {"v3.0", 129},
        {"v4.0", 133},
        {"v4.0.1", 134},
        {"v4.0.27", 160},
        {"v8.2.0", 245},
        {"v8.3.0", 249},
        {"v8.7.0", 255},
        {"v9.0.0", 320},
        {"v10.2.0", 327},
        {"v10.2", 327},
        {"nosuchword", -1},
    };
    for (const resolution& c : cases)
        EXPECT_EQ(resolve_keyword(c.word, keyword_table::compat), c.value) << c.word;
    EXPECT_EQ(captured(), "");
}

TEST_F(OptionTableTest, CompatTableCoversEveryFlagAndOrdersReleases) {
    std::set<int> flags;
    int previous_release = 0;
    for (const keyword_row& row : compat_keyword_table) {
        ASSERT_GE(row.value, 0) << row.keyword;
        ASSERT_LE(row.value, 327) << row.keyword;
        if (row.value < COMPAT_FIRST_RELEASE) {
            flags.insert(row.value);
        } else {
            EXPECT_GT(row.value, previous_release) << row.keyword;
            previous_release = row.value;
        }
    }
    EXPECT_EQ(flags.size(), 128u);
    // The defaults of the command line name these flags.
    EXPECT_EQ(resolve_keyword("noparamtypesharing", keyword_table::compat), compat::noparamtypesharing);
    EXPECT_EQ(resolve_keyword("v5.1parameterizedtypes", keyword_table::compat),
              compat::v5_1parameterizedtypes);
    EXPECT_EQ(resolve_keyword("v5.2sharing", keyword_table::compat), compat::v5_2sharing);
}

TEST_F(OptionTableTest, AmbiguousCompatWordIsFatal) {
    std::string text = expect_fatal_exit([] { resolve_keyword("v8.4", keyword_table::compat); });
    EXPECT_THAT(text,
                HasSubstr("L0237S: The keyword 'v8.4' is ambiguous, implying all of the following: "
                          "'v8.4InvalidSizeForUnionConstraint', 'v8.4TypesSharingWithAutomaticTagging', "
                          "'v8.4PrimitiveTypesSharing', 'v8.4ExtraTypedefForParamRefWithUseThis', "
                          "'v8.4DirForInstancesOfParamRef', 'v8.4.0'."));
}

TEST_F(OptionTableTest, AllowKeywordsResolveToTheirBits) {
    EXPECT_EQ(ALLOW_KEYWORD_ROWS, 7);
    struct resolution {
        const char* word;
        int bit;
    };
    const resolution cases[] = {
        {"BadValues", 0},
        {"badvalues", 0},
        {"BadS", 1},
        {"Bad6", 2},
        {"universaltags", 3},
        {"UNIVERSAL", 3},
        {"underscoresInAsn1Names", 4},
        {"mixed", 5},
        {"namedBitThatExceedsConstraint", 6}, // a prefix of the keyword, which ends in a blank
        {"namedBitThatExceedsConstraint ", 6},
        {"unknown", -1},
    };
    for (const resolution& c : cases)
        EXPECT_EQ(resolve_keyword(c.word, keyword_table::allow), c.bit) << c.word;
    EXPECT_EQ(captured(), "");
    std::string text = expect_fatal_exit([] { resolve_keyword("Bad", keyword_table::allow); });
    EXPECT_THAT(text, HasSubstr("L0237S: The keyword 'Bad' is ambiguous, implying all of the following: "
                                "'BadValues', 'BadSerialFROM', 'Bad6.0Extensions'."));
}

TEST_F(OptionTableTest, JavaRowsCarryTheJavaCompilersFlagsCodesAndHelp) {
    this_program = &java_compiler_options;
    struct java_row {
        const char* name;
        int flag_id;
        uint32_t code;
        const char* help;
    };
    const int none = OPTION_NO_FLAG;
    const java_row rows[] = {
        {"lean", 77, 1045, "  -lean            ... generate reduced typeinfo for JLED encoder/decoder\n"},
        {"soed", -188, 1067, "  -soed            .D. generate Java code compatible with SOED runtime\n"},
        {"toed", 188, 1136, "  -toed            ... generate Java code compatible with TOED runtime\n"},
        {"output", 70, 1035, "  -output name     ... use name for Tessal Java package\n"},
        {"path", none, 1036, "  -path   path     ... generate package at specified location\n"},
        {"valuerefs", 35, 1000, "  -valuerefs       .D. generate Java values for all valuereferences\n"},
        {"novaluerefs", -35, 1000,
         "  -novaluerefs     ... do not generate Java values for all valuereferences\n"},
        {"debug", none, 1094,
         "  -debug [0..2]    .D. issue detailed trace data and error messages. When\n"
         "                       used together with -toed, the numeric argument\n"
         "                       specifies the debug level.\n"},
        {"jiaapi", 75, 1000, "  -jiaapi          ... generate JIAAPI support classes\n"},
        {"paramtypesuperclass", 61, 1000,
         "  -paramtypesuperclass  ... create a class for shareable parameterized types\n"},
        {"noparamtypesuperclass", -61, 1000,
         "  -noparamtypesuperclass  .D. do not create a class for shareable parameterized\n"
         "                       types\n"},
        {"splitvalues", 65, 1000,
         "  -splitvalues     ... split static value initializers into methods to avoid\n"
         "                       64K method size limit\n"},
        {"limitcons", 78, 1064, "  -limitcons num#  ... limits number of arguments in a constructor\n"},
        {"splitbigenums", 195, 1159, "  -splitbigenums num#  ... helps to avoid 64K limit for big enums\n"},
        {"limitbigenums", 196, 1160, "  -limitbigenums num#  ... helps to avoid 64K limit for big enums\n"},
        {"splittypeinfo", 79, 1065,
         "  -splittypeinfo num# ... set limit for the number of fields in SET/SEQ/CHOICE\n"
         "                       to split static initializers of typeinfo avoid 64K\n"
         "                       method size limit\n"},
        {"limitmethodsize", 186, 1145,
         "  -limitmethodsize lines# ... split generated methods to avoid 64K\n"
         "                       method size limit\n"},
        {"splitsamplecode", 177, 1135,
         "  -splitsamplecode <depth#> ... split sample value creation methods\n"
         "                       to avoid 64K method size limit\n"},
        {"indexinfoobjectsets", 82, 1000,
         "  -indexinfoobjectsets ... generate extra methods to index information\n"
         "                       object sets for faster automatic decoding\n"},
        {"microedition", 148, 1116, "  -microedition    ... generate code compatible with J2ME platform\n"},
        {"sampleCode", 167, 1126,
         "  -sampleCode <pdus|values>\n"
         "                   ... generate a sample code to initialize, encode, decode\n"
         "                       and traverse values of PDU types defined in the input\n"
         "                       ASN.1 syntax\n"},
        {"noSampleCode", -167, 1000, "  -noSampleCode    ... do not generate a sample code\n"},
        {"makeinpath", 54, 1000, ""},
        {"minimize", none, 1000, ""},
        {"externalname", none, 1001, ""},
        {"controlfile", none, 1001, ""},
        {"headerfile", none, 1001, ""},
    };
    for (const java_row& expected : rows) {
        const option_row& row = row_named(expected.name);
        EXPECT_EQ(row.flag_id, expected.flag_id) << expected.name;
        EXPECT_EQ(row.handling_code, expected.code) << expected.name;
        EXPECT_STREQ(row.help, expected.help) << expected.name;
    }
}
