// Tests of deferred parsing: values saved and skipped (braced, simple and the rest),
// braced text that does not close, values that end too early, and reporting restored.
#include <string>

#include "compiler/lex/deferred_values.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer_view.h"
#include "compiler/lex/tests/lexer_fixture.h"

namespace {

class DeferredValues : public LexerTest {
protected:
    void SetUp() override {
        LexerTest::SetUp();
        register_reserved_words(nullptr);
    }
};

TEST_F(DeferredValues, BracedValue) {
    input.open("v T ::= { a 1, b { c 2 } } Y\n");
    ASSERT_TRUE(input.read_to_token(1, 8));
    ASSERT_EQ(current_token.code, TK_LBRACE);
    source_position* position = defer_value(true, false, 3);
    EXPECT_EQ(current_token.code, TK_TYPEREFERENCE);
    EXPECT_STREQ(current_token.atom->text, "Y");
    EXPECT_EQ(position->token_code, TK_TYPEREFERENCE);
    EXPECT_EQ(position->defer_flag, 3);
    EXPECT_EQ(position->simple_value, 0);
    EXPECT_EQ(position->column, 8);
    EXPECT_TRUE(lexer_mode.reporting);
    EXPECT_FALSE(lexer_mode.deferred_skip);

    restore_position(position);
    EXPECT_EQ(current_token.code, TK_LBRACE);
    skip_braced_value();
    EXPECT_EQ(current_token.code, TK_RBRACE);
    EXPECT_EQ(lexer_token_offset(), 25); // the last "}"
    end_input();
    EXPECT_STREQ(current_token.atom->text, "Y");
    EXPECT_EQ(message_ids(), std::vector<std::string>{});
}

// Values given to defer_value without braces: the token after each is recorded.
TEST_F(DeferredValues, ValuesWithoutBraces) {
    struct {
        const char* text;
        bool simple;
        int32_t following; // code of the token after the value
        std::vector<std::string> messages;
    } cases[] = {
        {"5 , X", true, TK_COMMA, {}},
        {"- 5 X", true, TK_TYPEREFERENCE, {}},
        {"'0F'H X", true, TK_TYPEREFERENCE, {}},
        {"\"a\nb\" X", true, TK_TYPEREFERENCE, {}},
        {"TRUE }", true, TK_RBRACE, {}},
        {"1.5 ,", true, TK_COMMA, {}},
        {"- X", true, TK_TYPEREFERENCE, {"A0226E"}},
        {"a : 5 , b", false, TK_COMMA, {}},
        {"a : b : { c } END", false, TK_END, {}},
        {"INTEGER : 5 }", false, TK_RBRACE, {}},
        {"INTEGER (1..5) : 3 }", false, TK_RBRACE, {}},
        {"[0] INTEGER : 3 }", false, TK_RBRACE, {}},
        {"{ 1 } ,", false, TK_COMMA, {}},
        {"Mod.val , x", false, TK_COMMA, {}},
        {"CONTAINING { a 1 } ,", false, TK_COMMA, {}},
        {"NULL v2 ::= 1", false, TK_VALUEREFERENCE, {}},
        {"-7 }", false, TK_RBRACE, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        clear_messages();
        input.open(c.text);
        next_token();
        source_position* position = defer_value(false, c.simple, 0);
        EXPECT_EQ(current_token.code, c.following);
        EXPECT_EQ(position->token_code, c.following);
        EXPECT_EQ(position->simple_value, c.simple ? 1 : 0);
        EXPECT_EQ(position->column, 0);
        EXPECT_EQ(message_ids(), c.messages);
        EXPECT_TRUE(lexer_mode.reporting);
        EXPECT_FALSE(lexer_mode.column_counting);
    }
}

TEST_F(DeferredValues, PrematureEndOfValue) {
    struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"a : }", "A0308E: Premature end of CHOICE value."},
        {"a : ,", "A0308E: Premature end of CHOICE value."},
        {"INTEGER : END", "A0308E: Premature end of open type value."},
        {"INTEGER ::= 5", "A0308E: Premature end of open type value."},
        {"", "A0308E: Premature end of open type value."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        clear_messages();
        input.open(c.text);
        next_token();
        defer_value(false, false, 0);
        EXPECT_NE(messages().find(c.message), std::string::npos) << messages();
        EXPECT_EQ(counters.error_count, 1);
    }
}

TEST_F(DeferredValues, ValueOfAnyUnder1990) {
    give_syntax_option(false);
    name_table_init();
    scope_init();
    register_reserved_words(nullptr);
    input.open("INTEGER : ,");
    next_token();
    defer_value(false, false, 0);
    EXPECT_NE(messages().find("A0308E: Premature end of ANY value."), std::string::npos);
}

TEST_F(DeferredValues, UnmatchedBraces) {
    struct {
        const char* text;
        int32_t stop;
        bool error;
    } cases[] = {
        {"{ a { b } END", TK_END, true},
        {"{ a { b }", TK_EOF, true},
        {"{ a ::= b }", TK_ASSIGNMENT, true},
        {"{ a ENCODING-CONTROL }", TK_ENCODING_CONTROL, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        clear_messages();
        input.open(c.text);
        next_token();
        skip_braced_value();
        EXPECT_EQ(current_token.code, c.stop);
        EXPECT_EQ(message_ids(), c.error ? std::vector<std::string>{"A0270E"} : std::vector<std::string>{});
    }
}

// While a value is skipped nothing is reported; the re-read reports what it meets.
TEST_F(DeferredValues, SkippedTextIsReportedWhenReRead) {
    input.open("{ 007 'ab'H } X\n");
    next_token();
    source_position* position = defer_value(true, false, 0);
    EXPECT_EQ(message_ids(), std::vector<std::string>{});
    restore_position(position);
    skip_braced_value();
    end_input();
    EXPECT_EQ(message_ids(), (std::vector<std::string>{"A0178W", "A0190E", "A0190E"}));
    EXPECT_STREQ(current_token.atom->text, "X");
}

// A syntax error met while skipping is reported, with reporting back on, and the skip
// switches are restored when the error leaves through a recovery point.
TEST_F(DeferredValues, ErrorWhileSkippingIsSeenAndSwitchesRestored) {
    recovery_state.continue_on_error = false;
    input.open("{ a { b } END");
    next_token();
    EXPECT_THROW(defer_value(true, false, 0), fatal_exit_jump);
    EXPECT_NE(messages().find("A0270E: Unmatched braces detected in the previous assignment statement."),
              std::string::npos);
    EXPECT_TRUE(lexer_mode.reporting);
    EXPECT_FALSE(lexer_mode.deferred_skip);
}

} // namespace
