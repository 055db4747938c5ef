// Tests of the lexer's tables: token texts, character classes, the reserved words and
// their registration under the syntax options, the name-text validators, and the state
// that lexer_reset leaves.
#include <set>
#include <string>
#include <vector>

#include "compiler/lex/char_class.h"
#include "compiler/lex/name_text.h"
#include "compiler/lex/tests/lexer_fixture.h"

namespace {

using TokenTables = LexerTest;

TEST_F(TokenTables, TokenTexts) {
    struct {
        int32_t code;
        const char* text;
    } rows[] = {
        {0, "0"},
        {1, "'{'"},
        {18, "'*'"},
        {19, "UNDEFINED"},
        {23, "UNDEFINED"},
        {24, "'..'"},
        {25, "'...'"},
        {26, "'!!'"},
        {27, "start of directives"},
        {28, "end of directives"},
        {29, "'::='"},
        {30, "EOF"},
        {32, "typereference"},
        {33, "valuereference or identifier"},
        {35, "valuefieldreference"},
        {39, "CSTRING"},
        {45, "NULL"},
        {54, "IDENTIFIER"},
        {84, "GeneralizedTime"},
        {109, "ABSTRACT-SYNTAX"},
        {117, "'[['"},
        {118, "']]'"},
        {119, "UTF8String"},
        {120, "UNDEFINED"},
        {126, "ENCODING-CONTROL"},
        {135, "\""},
        {136, "="},
        {138, "RELATIVE-OID-IRI"},
        {139, "illegal character"},
    };
    for (const auto& row : rows)
        EXPECT_STREQ(token_name(row.code), row.text) << "code " << row.code;
    EXPECT_STREQ(token_name(-1), "UNDEFINED");
    EXPECT_STREQ(token_name(140), "UNDEFINED");
}

// A one-character token's code is the class of its character.
TEST_F(TokenTables, OneCharacterTokensAreTheirClass) {
    for (char c : std::string("{}<>,.()[];|-@!^*")) {
        SCOPED_TRACE(std::string(1, c));
        EXPECT_EQ(token_names[char_class(c)], std::string("'") + c + "'");
    }
    EXPECT_EQ(std::string(token_names[TK_COLON]), "':'"); // ':' has a class of its own
}

TEST_F(TokenTables, CharacterClasses) {
    EXPECT_EQ(char_class(-1), CC_EOF);
    EXPECT_EQ(char_class(0xE9), CC_OTHER);
    for (int c = 0x80; c <= 0xFF; ++c)
        EXPECT_EQ(char_class(c), CC_OTHER) << c;
    struct {
        int c;
        int8_t cls;
    } rows[] = {{'#', 45},  {'/', 46},  {'$', 44}, {'&', 43}, {'=', 42},  {':', 41}, {'\n', 40}, {'\t', 39},
                {'\r', 39}, {0x1A, 39}, {' ', 39}, {'"', 38}, {'\'', 37}, {'0', 36}, {'9', 36},  {'a', 35},
                {'z', 35},  {'A', 34},  {'Z', 34}, {'_', 0},  {'%', 0},   {'+', 0},  {'?', 0},   {'\\', 0},
                {'`', 0},   {'~', 0},   {0x7F, 0}, {0, 0},    {256, 0},   {-2, 0}};
    for (const auto& row : rows)
        EXPECT_EQ(char_class(row.c), row.cls) << row.c;
    EXPECT_EQ(char_kind('Q'), 1);
    EXPECT_EQ(char_kind('q'), 2);
    EXPECT_EQ(char_kind('7'), 3);
    EXPECT_EQ(char_kind('-'), 0);
    EXPECT_EQ(char_kind(0xC9), 0);
}

// The rows in code order, UTF8String (119) between BMPString (110) and CONSTRAINED
// (111); the texts come from the token texts.
TEST_F(TokenTables, ReservedWordRows) {
    std::vector<int32_t> expected;
    for (int32_t code = 40; code <= 110; ++code)
        expected.push_back(code);
    expected.push_back(119);
    for (int32_t code = 111; code <= 116; ++code)
        expected.push_back(code);
    for (int32_t code = 121; code <= 134; ++code)
        expected.push_back(code);
    expected.push_back(137);
    expected.push_back(138);
    ASSERT_EQ(expected.size(), size_t(RESERVED_WORD_COUNT));
    std::vector<int32_t> codes;
    for (const reserved_word* row = reserved_words; row->code != 0; ++row) {
        codes.push_back(row->code);
        EXPECT_STREQ(row->text, token_names[row->code]);
    }
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(reserved_words[RESERVED_WORD_COUNT].code, 0);

    std::set<std::string> later, only_1990;
    for (const reserved_word* row = reserved_words; row->code != 0; ++row) {
        if (row->syntax == WORD_LATER_ONLY) later.insert(row->text);
        if (row->syntax == WORD_1990_ONLY) only_1990.insert(row->text);
    }
    EXPECT_EQ(only_1990, (std::set<std::string>{"ANY", "DEFINED"}));
    EXPECT_EQ(later, (std::set<std::string>{"ALL",
                                            "INTERSECTION",
                                            "EXCEPT",
                                            "CLASS",
                                            "INSTANCE",
                                            "SYNTAX",
                                            "UNIQUE",
                                            "ABSENT",
                                            "AUTOMATIC",
                                            "CHARACTER",
                                            "COMPONENT",
                                            "EMBEDDED",
                                            "PRESENT",
                                            "UniversalString",
                                            "ABSTRACT-SYNTAX",
                                            "BMPString",
                                            "UTF8String",
                                            "CONSTRAINED",
                                            "TYPE-IDENTIFIER",
                                            "UNION",
                                            "EXTENSIBILITY",
                                            "IMPLIED",
                                            "PDV",
                                            "CONTAINING",
                                            "ENCODED",
                                            "REALNUMBER",
                                            "PATTERN",
                                            "ENCODING-CONTROL",
                                            "INSTRUCTIONS",
                                            "DATE",
                                            "DATE-TIME",
                                            "DURATION",
                                            "SETTINGS",
                                            "TIME",
                                            "TIME-OF-DAY",
                                            "OID-IRI",
                                            "RELATIVE-OID-IRI"}));
}

// The words bound as reserved words after registration.
std::set<std::string> registered_words() {
    std::set<std::string> words;
    for (const reserved_word* row = reserved_words; row->code != 0; ++row)
        if (reserved_word_of(intern_name(row->text)) == row) words.insert(row->text);
    return words;
}

TEST_F(TokenTables, RegistrationUnderTheSyntaxOptions) {
    EXPECT_TRUE(syntax_mode_is_auto());
    register_reserved_words(nullptr);
    EXPECT_EQ(registered_words().size(), size_t(RESERVED_WORD_COUNT));

    name_table_init();
    scope_init();
    give_syntax_option(true);
    EXPECT_FALSE(syntax_mode_is_auto());
    register_reserved_words(nullptr);
    EXPECT_EQ(registered_words().size(), size_t(RESERVED_WORD_COUNT));

    name_table_init();
    scope_init();
    give_syntax_option(false);
    EXPECT_FALSE(syntax_mode_is_auto());
    register_reserved_words(nullptr);
    std::set<std::string> expected;
    for (int32_t code = 40; code <= 66; ++code)
        expected.insert(token_names[code]);
    for (const char* word : {"MINUS-INFINITY", "PLUS-INFINITY", "WITH", "RELATIVE-OID", "REALNUMBER",
                             "NOT-A-NUMBER", "SETTINGS"})
        expected.insert(word);
    EXPECT_EQ(expected.size(), 34u);
    EXPECT_EQ(registered_words(), expected);
}

// A name bound to something else in a module does not hide its reserved word, and
// closing every scope leaves the reserved words bound.
TEST_F(TokenTables, ReservedWordsOutliveScopes) {
    register_reserved_words(nullptr);
    name_atom* size = intern_name("SIZE");
    bind_name(size, BIND_TYPEREFERENCE);
    EXPECT_EQ(reserved_word_of(size)->code, TK_SIZE);
    pop_scope(nullptr, nullptr, nullptr);
    ASSERT_NE(reserved_word_of(size), nullptr);
    EXPECT_EQ(reserved_word_of(size)->code, TK_SIZE);
    EXPECT_EQ(reserved_word_of(intern_name("Size")), nullptr);
}

TEST_F(TokenTables, NameTexts) {
    struct {
        const char* text;
        bool name;         // is_name_text
        bool upper;        // is_upper_word
        bool upper_digits; // is_upper_word_or_digits
    } rows[] = {
        {"A-b1", true, false, false},  {"A--b", false, false, false},      {"A-", false, true, true},
        {"ABC-DEF", true, true, true}, {"ABC--DEF", false, false, false},  {"AB1", true, false, true},
        {"A_b", false, false, false},  {"a", false, false, false},         {"1A", false, false, false},
        {"", false, false, false},     {"A\xC3\xA9", false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(is_name_text(row.text), row.name);
        EXPECT_EQ(is_upper_word(row.text), row.upper);
        EXPECT_EQ(is_upper_word_or_digits(row.text), row.upper_digits);
    }
    EXPECT_FALSE(is_name_text(nullptr));
    EXPECT_FALSE(is_upper_word(nullptr));
    EXPECT_FALSE(underscore_used);
}

TEST_F(TokenTables, UnderscoresOnlyWhereAdmitted) {
    EXPECT_FALSE(is_name_text("A_b"));
    EXPECT_FALSE(is_upper_word("A_B"));
    EXPECT_FALSE(underscore_used);
    set_flag(flag::relaxedMode, true);
    EXPECT_TRUE(is_name_text("A_b"));
    EXPECT_TRUE(underscore_used);
    set_flag(flag::relaxedMode, false);
    underscore_used = false;
    options.allow_bits |= 1u << allow::underscoresInAsn1Names;
    EXPECT_TRUE(is_upper_word("A_B"));
    EXPECT_TRUE(is_upper_word_or_digits("A_1"));
    EXPECT_TRUE(underscore_used);
}

TEST_F(TokenTables, ResetState) {
    EXPECT_EQ(current_token.code, TK_EOF);
    EXPECT_EQ(current_token.line, 1);
    EXPECT_EQ(current_token.current_char, ' ');
    EXPECT_TRUE(lexer_mode.reporting);
    EXPECT_FALSE(lexer_mode.recovery_scan || lexer_mode.single_dots || lexer_mode.plain_brackets ||
                 lexer_mode.settings_mode || lexer_mode.column_counting || lexer_mode.deferred_skip);
    EXPECT_EQ(current_input_stream(), nullptr);
    struct {
        num_value* number;
        int64_t value;
    } held[] = {{num_two, 2}, {num_three, 3}, {num_four, 4},    {num_five, 5},
                {num_six, 6}, {num_ten, 10},  {num_eleven, 11}, {num_twenty_nine, 29}};
    for (const auto& h : held) {
        ASSERT_NE(h.number, nullptr);
        EXPECT_EQ(std::string(num_to_text(h.number)), std::to_string(h.value));
    }
    // Without input the lexer reads end of file.
    next_token();
    EXPECT_EQ(current_token.code, TK_EOF);
}

} // namespace
