// Tests of token expectation: misspelling tolerance, the syntax error A0120E and the
// missing symbol A0226E, brace skipping and the look-ahead classifiers, all on text read
// through the lexer.
#include "compiler/parse/token_expectation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/keyword_atoms.h"
#include "compiler/lex/input_stack.h"
#include "compiler/testing/parse_input_fixture.h"

namespace {

class TokenExpectation : public ParseInputTest {
protected:
    void SetUp() override {
        ParseInputTest::SetUp();
        // Syntax errors report and return, so that their text can be read.
        recovery_state.continue_on_error = true;
    }
    void restart_messages() {
        clear_messages();
        recovery_state.continue_on_error = true;
    }
};

// A name read where a keyword is expected: the keyword's code, the spelling result and
// whether the misspelling was warned.
struct spelling_case {
    const char* text;
    int32_t code;
    int result;
};

TEST_F(TokenExpectation, MisspelledKeywordsAreAcceptedWithinTheLimits) {
    const spelling_case cases[] = {
        {"INTEGER", TK_INTEGER, SPELLING_EXACT},
        {"integer", TK_INTEGER, SPELLING_ACCEPTED},  // other case, same length
        {"INTEGRE", TK_INTEGER, SPELLING_ACCEPTED},  // two letters swapped
        {"Integr", TK_INTEGER, SPELLING_ACCEPTED},   // one letter missing
        {"INTEGERS", TK_INTEGER, SPELLING_ACCEPTED}, // one letter more
        {"INTGR", TK_INTEGER, SPELLING_NO_MATCH},    // 7 and 5 letters: more than 5/8 + 1 apart
        {"SAQUENCE", TK_SEQUENCE, SPELLING_ACCEPTED},
        {"SAQIENSE", TK_SEQUENCE, SPELLING_NO_MATCH},  // third substitution within nine letters
        {"SQUENXCE", TK_SEQUENCE, SPELLING_ACCEPTED},  // two errors, both texts end together
        {"SQUENXCEY", TK_SEQUENCE, SPELLING_NO_MATCH}, // two errors, one text goes on
        // Errors at letters 1, 11 and 15: nine equal letters after the first error start the
        // count again; eight do not (letters 1, 10 and 15).
        {"XeneralizeXTimX", TK_GeneralizedTime, SPELLING_ACCEPTED},
        {"XeneralizXdTimX", TK_GeneralizedTime, SPELLING_NO_MATCH},
        {"XeXeXalizedTime", TK_GeneralizedTime, SPELLING_NO_MATCH},
        {"Choice", TK_SEQUENCE, SPELLING_NO_MATCH},
        {"valuereference", TK_LBRACE, SPELLING_NO_MATCH},
    };
    for (const spelling_case& c : cases) {
        SCOPED_TRACE(c.text);
        restart_messages();
        open_at_first_token(c.text);
        EXPECT_EQ(current_is_token(c.code), c.result);
        std::string warning = std::string("A0238W: '") + c.text + "' is assumed to be a misspelling of '" +
                              token_name(c.code) + "'.";
        bool warned = messages().find(warning) != std::string::npos;
        EXPECT_EQ(warned, c.result == SPELLING_ACCEPTED) << messages();
        EXPECT_EQ(message_ids().size(), c.result == SPELLING_ACCEPTED ? 1u : 0u);
    }
}

TEST_F(TokenExpectation, NoSpellingCheckAcceptsOnlyTheExactWord) {
    set_flag(flag::znospellchk, true);
    open_at_first_token("integer INTEGER");
    EXPECT_EQ(current_is_token(TK_INTEGER), SPELLING_NO_MATCH);
    next_token();
    EXPECT_EQ(current_is_token(TK_INTEGER), SPELLING_EXACT);
    EXPECT_EQ(spelling_match("MACRO", "MACRO", true), SPELLING_EXACT);
    EXPECT_EQ(spelling_match("MACRO", "Macro", true), SPELLING_NO_MATCH);
    EXPECT_TRUE(message_ids().empty());
}

TEST_F(TokenExpectation, SpellingMatchWarnsOnlyWhenAsked) {
    EXPECT_EQ(spelling_match("DEFINITIONS", "DEFINITONS", false), SPELLING_ACCEPTED);
    EXPECT_TRUE(message_ids().empty());
    EXPECT_EQ(spelling_match("DEFINITIONS", "DEFINITONS", true), SPELLING_ACCEPTED);
    EXPECT_NE(messages().find("A0238W: 'DEFINITONS' is assumed to be a misspelling of 'DEFINITIONS'."),
              std::string::npos);
}

TEST_F(TokenExpectation, TextsComparedIgnoringCase) {
    struct pair_case {
        const char* a;
        const char* b;
        int differ;
    };
    const pair_case cases[] = {
        {"abc", "ABC", 0},  {"Time-Of-Day", "TIME-OF-DAY", 0},
        {"", "", 0},        {"abc", "abcd", 1},
        {"abcd", "abc", 1}, {"abc", "abd", 1},
    };
    for (const pair_case& c : cases)
        EXPECT_EQ(texts_differ_ignoring_case(c.a, c.b), c.differ) << c.a << " / " << c.b;
}

// One syntax error: the text read, the expectation that fails and the message it gives.
struct expecting_case {
    const char* text;
    void (*expect)();
    const char* message;
};

TEST_F(TokenExpectation, SyntaxErrorsNameTheExpectedAndTheFoundToken) {
    const expecting_case cases[] = {
        {"foo", [] { match_token(TK_ASSIGNMENT); }, "A0120E: Parsing error: expecting '::=' but found foo."},
        {"INTEGER", [] { match_token(TK_LBRACE); },
         "A0120E: Parsing error: expecting '{' but found INTEGER."},
        {"123", [] { syntax_error_expecting(TK_TYPEREFERENCE); },
         "A0120E: Parsing error: expecting typereference but found NUMBER."},
        {"Foo", [] { syntax_error_expecting(TK_RBRACE); },
         "A0120E: Parsing error: expecting '}' but found Foo."},
        {"", [] { match_token(TK_END); }, "A0120E: Parsing error: expecting END but found EOF."},
        {",", [] { syntax_error_expecting_text("an assignment statement or 'END'", EXPECTING_SYNTAX); },
         "A0120E: Parsing error: expecting an assignment statement or 'END' but found ','."},
        {"bar", [] { syntax_error_expecting_text("a tag number", EXPECTING_ERROR); },
         "A0120E: Parsing error: expecting a tag number but found valuereference or identifier."},
        {"{", [] { match_word(kw_MACRO); }, "A0120E: Parsing error: expecting MACRO but found '{'."},
        {"Mac", [] { match_word(kw_MACRO); }, "A0120E: Parsing error: expecting MACRO but found Mac."},
        {"bar", [] { match_token_or_assume(TK_ASSIGNMENT, nullptr); },
         "A0120E: Parsing error: expecting '::=' but found bar."},
        {"(", [] { match_token_or_assume(TK_ASSIGNMENT, nullptr); },
         "A0120E: Parsing error: expecting '::=' but found '('."},
    };
    for (const expecting_case& c : cases) {
        SCOPED_TRACE(c.text);
        restart_messages();
        open_at_first_token(c.text);
        int32_t code = current_token.code;
        c.expect();
        EXPECT_NE(messages().find(c.message), std::string::npos) << messages();
        EXPECT_EQ(message_ids(), std::vector<std::string>{"A0120E"});
        EXPECT_EQ(counters.error_count, 1);
        EXPECT_EQ(current_token.code, code); // nothing was read
    }
}

TEST_F(TokenExpectation, FatalExpectationEndsTheCompilation) {
    open_at_first_token("x");
    EXPECT_THROW(syntax_error_expecting_text("a value", EXPECTING_FATAL), fatal_exit_jump);
    EXPECT_NE(
        messages().find("A0120E: Parsing error: expecting a value but found valuereference or identifier."),
        std::string::npos);
}

TEST_F(TokenExpectation, SyntaxErrorOutsideRecoveryEndsTheCompilation) {
    recovery_state.continue_on_error = false;
    open_at_first_token("x");
    EXPECT_THROW(match_token(TK_LBRACE), fatal_exit_jump);
}

TEST_F(TokenExpectation, MatchedTokensAndWordsAreReadPast) {
    open_at_first_token("::= MACRO macro Foo");
    match_token(TK_ASSIGNMENT);
    EXPECT_EQ(current_text(), "MACRO");
    match_word(kw_MACRO);
    EXPECT_EQ(current_text(), "macro");
    match_word(kw_MACRO); // accepted as a misspelling
    EXPECT_EQ(current_text(), "Foo");
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0238W"});
    EXPECT_EQ(counters.error_count, 0);
}

// The follow set of a type assignment's "::=": the tokens that can start its type.
const uint16_t type_follow[] = {TK_INTEGER, TK_BOOLEAN, TK_SEQUENCE, TK_LBRACKET, FOLLOW_SET_END};

TEST_F(TokenExpectation, MissingSymbolBeforeAFollowTokenIsAssumed) {
    open_at_first_token("T INTEGER\nU ::= BOOLEAN");
    next_token();
    match_token_or_assume(TK_ASSIGNMENT, type_follow);
    EXPECT_NE(messages().find("A0226E: Symbol, '::=', is missing.  Symbol assumed."), std::string::npos);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0226E"});
    EXPECT_EQ(counters.error_count, 1);
    // Nothing was read: the parse goes on with the type.
    EXPECT_EQ(current_token.code, TK_INTEGER);
    next_token();
    next_token();
    match_token_or_assume(TK_ASSIGNMENT, type_follow);
    EXPECT_EQ(current_token.code, TK_BOOLEAN);
    EXPECT_EQ(counters.error_count, 1);
}

TEST_F(TokenExpectation, AssumingAcceptsAMisspelledKeyword) {
    open_at_first_token("integer x");
    match_token_or_assume(TK_INTEGER, type_follow);
    EXPECT_EQ(current_text(), "x");
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0238W"});
}

TEST_F(TokenExpectation, ExpectTokenAssumeReadsOrAssumes) {
    open_at_first_token("OF [");
    expect_token_assume(TK_OF);
    EXPECT_EQ(current_token.code, TK_LBRACKET);
    expect_token_assume(TK_OF);
    EXPECT_EQ(current_token.code, TK_LBRACKET);
    EXPECT_NE(messages().find("A0226E: Symbol, OF, is missing.  Symbol assumed."), std::string::npos);
    EXPECT_EQ(counters.error_count, 1);
}

// expect_word_assume in each of its branches.
struct word_case {
    syntax_option option;
    const char* text;
    const char* message; // the one message expected, or none
    const char* after;   // the current token's text afterwards
};

TEST_F(TokenExpectation, ExpectedWordIsReadOrAssumed) {
    static name_atom* const* const header_words[] = {&kw_TAGS, nullptr};
    const uint16_t follow[] = {TK_ASSIGNMENT, FOLLOW_SET_END};
    const word_case cases[] = {
        {syntax_option::given_1990, "DEFINITIONS x", nullptr, "x"},
        {syntax_option::given_1990, "Definitions x", "A0238W", "x"},
        {syntax_option::given_1990, "TAGS x", "A0226E", "TAGS"},
        {syntax_option::given_2008, "XER INSTRUCTIONS", "A0226E", "XER"},
        {syntax_option::given_1990, "XER INSTRUCTIONS", "A0120E", "XER"},
        {syntax_option::given_1990, "::=", "A0226E", "'::='"},
        {syntax_option::given_1990, "{", "A0120E", "'{'"},
    };
    for (const word_case& c : cases) {
        SCOPED_TRACE(c.text);
        options = option_state{};
        use_syntax_option(c.option);
        restart_messages();
        open_at_first_token(c.text);
        expect_word_assume(kw_DEFINITIONS, follow, header_words);
        std::vector<std::string> expected;
        if (c.message != nullptr) expected.emplace_back(c.message);
        EXPECT_EQ(message_ids(), expected) << messages();
        EXPECT_EQ(current_text(), c.after);
        if (c.message != nullptr && std::string(c.message) == "A0226E") {
            EXPECT_NE(messages().find("Symbol, DEFINITIONS, is missing."), std::string::npos);
        }
    }
    // The last case names what was found by its code.
    EXPECT_NE(messages().find("A0120E: Parsing error: expecting DEFINITIONS but found '{'."),
              std::string::npos);
}

TEST_F(TokenExpectation, NamesAndTypereferences) {
    name_atom* macro = kw_MACRO;
    open_at_first_token("MACRO Macro macro");
    EXPECT_TRUE(current_is_name(macro));
    EXPECT_TRUE(current_is_typeref(macro));
    EXPECT_EQ(current_is_word(macro), SPELLING_EXACT);
    next_token(); // Macro: a different text
    EXPECT_FALSE(current_is_name(macro));
    EXPECT_FALSE(current_is_typeref(macro)); // the later syntax applies: no misspelling
    EXPECT_TRUE(message_ids().empty());
    EXPECT_TRUE(current_is_typeref_fuzzy(macro));
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0238W"});
    next_token(); // macro: an identifier is never a typereference
    EXPECT_FALSE(current_is_typeref_fuzzy(macro));
    EXPECT_EQ(current_is_word(macro), SPELLING_ACCEPTED);
}

TEST_F(TokenExpectation, TypereferenceMisspellingUnder1990) {
    use_syntax_option(syntax_option::given_1990);
    open_at_first_token("Macro");
    EXPECT_TRUE(current_is_typeref(kw_MACRO));
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0238W"});
}

TEST_F(TokenExpectation, BraceGroupsAreSkippedWhole) {
    open_at_first_token("{ a { b } c } next");
    EXPECT_EQ(skip_braces(), 0);
    EXPECT_EQ(current_text(), "next");

    open_at_first_token("{ a { b { END x");
    EXPECT_EQ(skip_braces(), 3);
    EXPECT_EQ(current_token.code, TK_END);

    open_at_first_token("{ { } ENCODING-CONTROL");
    EXPECT_EQ(skip_braces(), 1);
    EXPECT_EQ(current_token.code, TK_ENCODING_CONTROL);

    open_at_first_token("{ a");
    EXPECT_EQ(skip_braces(), 1);
    EXPECT_EQ(current_token.code, TK_EOF);

    open_at_first_token("x { }");
    EXPECT_EQ(skip_braces(), 1);
    EXPECT_EQ(current_text(), "x");
}

// A look-ahead case: the text and the result.
struct lookahead_case {
    const char* text;
    int result;
};

TEST_F(TokenExpectation, FieldReferenceKinds) {
    const lookahead_case cases[] = {
        {"obj.&value", 1},
        {"obj.&Type", 2},
        {"Cls.&value", 2},
        {"Cls.&Type", 2},
        {"Mod.obj.&value", 1},
        {"Mod.Cls.&Type", 2},
        {"obj.&o.&value", 1},
        {"Set.&o.&value", 2},
        {"pobj{ {a} }.&value", 1},
        {"Pset{ {a} }.&value", 2},
        {"pobj{ { a }.&value", 0},
        {"obj.x", 0},
        {"obj", 0},
        {"Mod.Type", 0},
        {"obj.&Type.&value", 2},
        {"1.&value", 0},
    };
    for (const lookahead_case& c : cases) {
        SCOPED_TRACE(c.text);
        open_at_first_token(c.text);
        int32_t code = current_token.code;
        std::string text = current_text();
        EXPECT_EQ(field_reference_kind(false), c.result);
        // Nothing was consumed: the same token is current and the next one follows it.
        EXPECT_EQ(current_token.code, code);
        EXPECT_EQ(current_text(), text);
    }
    EXPECT_EQ(input_depth(), 0);
    EXPECT_TRUE(message_ids().empty());
}

TEST_F(TokenExpectation, FieldReferenceReadsOnWhenPositioned) {
    open_at_first_token("obj.&value , next");
    EXPECT_EQ(field_reference_kind(true), 1);
    EXPECT_EQ(current_token.code, TK_COMMA);
}

TEST_F(TokenExpectation, NoFieldReferencesUnder1990) {
    use_syntax_option(syntax_option::given_1990);
    open_at_first_token("Cls.Type");
    EXPECT_EQ(field_reference_kind(false), 0);
}

TEST_F(TokenExpectation, TypeNotationStarts) {
    const lookahead_case cases[] = {
        {"[0] INTEGER", 1},
        {"INTEGER", 1},
        {"SEQUENCE {}", 1},
        {"UTF8String", 1},
        {"DATE-TIME", 1},
        {"RELATIVE-OID-IRI", 1},
        {"EMBEDDED PDV", 1},
        {"INSTANCE OF", 1},
        {"ANY", 0},
        {"GraphicString", 0},
        {"TYPE-IDENTIFIER", 0},
        {"ABSTRACT-SYNTAX", 0},
        {"{ a }", 0},
        {"123", 0},
        {"T", 1},
        {"T ::=", 1},
        {"M.T", 1},
        {"M.x", 0},
        {"a", 0},
        {"a < T", 1},
        {"a < CHOICE", 1},
        {"a < 3", 0},
        {"obj.&Type", 1},
        {"obj.&value", 0},
        {"Cls.&value", 1},
        {"T{INTEGER}", 1},
    };
    for (const lookahead_case& c : cases) {
        SCOPED_TRACE(c.text);
        open_at_first_token(c.text);
        int32_t code = current_token.code;
        EXPECT_EQ(starts_type_notation(), c.result != 0);
        EXPECT_EQ(current_token.code, code);
    }
    EXPECT_EQ(input_depth(), 0);
}

TEST_F(TokenExpectation, ModuleHeaders) {
    const lookahead_case cases[] = {
        {"M DEFINITIONS ::= BEGIN", 1},
        {"M { iso 1 } DEFINITIONS", 1},
        {"M DEFINITONS", 1}, // a misspelled word, without a warning
        {"M ENCODING-DEFINITIONS", 1},
        {"M LINK-DEFINITIONS", 1},
        {"M iri DEFINITIONS", 1},
        {"M iri Definitions", 1},
        {"M iri ::=", 0},
        {"T ::= INTEGER", 0},
        {"x INTEGER ::= 5", 0},
        {"Definition", 1}, // the current name itself spells the word
        {"::= DEFINITIONS", 0},
    };
    for (const lookahead_case& c : cases) {
        SCOPED_TRACE(c.text);
        open_at_first_token(c.text);
        std::string text = current_text();
        EXPECT_EQ(at_module_header(), c.result != 0);
        EXPECT_EQ(current_text(), text);
    }
    EXPECT_TRUE(message_ids().empty());
}

} // namespace
