// Tests of error recovery by skipping tokens: where the search for the next assignment
// stops (one small input per row of its table), the skip to the end of the module, a
// syntax error inside a directive comment, and the skips after a warning.
#include "compiler/parse/token_recovery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compiler/parse/token_expectation.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer_view.h"
#include "compiler/testing/parse_input_fixture.h"

namespace {

class TokenRecovery : public ParseInputTest {
protected:
    bool has_message(const std::string& text) const { return messages().find(text) != std::string::npos; }
};

// One input of the search for the next assignment: the syntax option, the text (the
// error is at its first token), and the token the search must stop at, as its text and
// its line.
struct stop_case {
    syntax_option option;
    const char* text;
    const char* stop;
    int32_t line;
};

TEST_F(TokenRecovery, NextAssignmentSearchStopsWhereItsTableSays) {
    const syntax_option none = syntax_option::none;
    const syntax_option old = syntax_option::given_1990;
    const stop_case cases[] = {
        // 1: END, ENCODING-CONTROL, the end of the file
        {none, "a b\nEND", "END", 2},
        {none, "a b ENCODING-CONTROL PER", "ENCODING-CONTROL", 1},
        {none, "a b", "EOF", 1},
        // 2: a MACRO definition
        {none, "Junk\nFoo MACRO ::= BEGIN", "Foo", 2},
        // 3: a token that can end an assignment, then "T ::=": the token is read past
        {none, ") T ::= INTEGER", "T", 1},
        {none, "x INTEGER\nT ::= BOOLEAN", "T", 2},
        {old, "A B ::= { x }", "B", 1},
        {none, "A B ::= { x }", "A", 1}, // a value set assignment under the later syntax
        // 4: a value reference and a built-in type before "::="
        {none, ", v IA5String ::= \"x\"", "v", 1},
        {none, "} v INTEGER ::= 5", "v", 1},
        {none, "} V BOOLEAN ::= TRUE", "V", 1},
        {old, "} V BOOLEAN ::= TRUE", "EOF", 1}, // V is no value reference in 1990 syntax
        // 5-8: value assignments of the other built-in forms
        {none, ", v ::= 5", "v", 1},
        {none, ", b BIT STRING ::= '01'B", "b", 1},
        {none, ", o OBJECT IDENTIFIER ::= { 1 2 }", "o", 1},
        {none, ", r RELATIVE-OID ::= { 1 }", "r", 1},
        // 9: a value of a defined type
        {none, ", v T ::= { a 1 }", "v", 1},
        {none, ", v T ::= 5", "v", 1},
        // 10: a leftover identifier before a type assignment
        {none, ", v T ::= SEQUENCE { }", "T", 1},
        // 11: parameterized assignments under the later syntax
        {none, ", P { X } ::= SEQUENCE { a X }", "P", 1},
        {none, ", f { X } F ::= { a }", "f", 1},
        {none, ", f { x } , g", "EOF", 1},
        {old, "P { X } ::= SEQUENCE { a X }", "EOF", 1},
        // 12: everything else is read over
        {none, "a b c\nd e", "EOF", 2},
    };
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.text);
        options = option_state{};
        use_syntax_option(c.option);
        clear_messages();
        open_at_first_token(c.text);
        skip_to_next_assignment();
        EXPECT_EQ(current_text(), c.stop);
        EXPECT_EQ(current_token.line, c.line);
        EXPECT_EQ(input_depth(), 0);
        EXPECT_TRUE(recovery_happened);
        EXPECT_TRUE(message_ids().empty()) << messages();
    }
}

TEST_F(TokenRecovery, SyntaxErrorResumesAtTheNextAssignment) {
    open_at_first_token("T ::= SEQUENCE { a INTEGER b }\nU ::= BOOLEAN", "M");
    while (current_text() != "b")
        next_token();
    recovery_state.skip_assignment_on_error = true;
    recovery_state.next_assignment_armed = true;
    recovery_state.in_directive = false;
    lexer_mode.settings_mode = true; // left on by the construct that failed
    EXPECT_THROW(match_token(TK_COMMA), next_assignment_jump);
    EXPECT_TRUE(has_message("A0120E: Parsing error: expecting ',' but found b.")) << messages();
    EXPECT_EQ(counters.error_count, 1);
    EXPECT_EQ(current_text(), "U");
    EXPECT_EQ(current_token.line, 2);
    EXPECT_FALSE(lexer_mode.settings_mode);
    EXPECT_TRUE(recovery_state.next_assignment_armed);
}

TEST_F(TokenRecovery, SkippingReportsTheLineUnderDebug) {
    set_flag(flag::zdebug, true);
    open_at_first_token("x y\nz\nT ::= INTEGER");
    skip_to_next_assignment();
    EXPECT_EQ(current_text(), "T");
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C0246I"});
    EXPECT_TRUE(has_message("C0246I: Skipping to line 3.")) << messages();
}

TEST_F(TokenRecovery, DirectiveSkippingModeIsClearedAfterTheSearch) {
    open_at_first_token("x T ::= INTEGER");
    lexer_mode.recovery_scan = true;
    skip_to_next_assignment();
    EXPECT_FALSE(lexer_mode.recovery_scan);
    EXPECT_EQ(current_text(), "T");
}

// The skip to the end of the module: the text, and the token current afterwards.
struct module_end_case {
    const char* text;
    const char* after;
};

TEST_F(TokenRecovery, SkipToModuleEnd) {
    const module_end_case cases[] = {
        {"a b END\nM2 DEFINITIONS ::= BEGIN", "M2"},
        {"a b END", "END"}, // the file ends after END: END stays for the module parser
        {"END x", "x"},
        {"a b", "EOF"},
    };
    for (const module_end_case& c : cases) {
        SCOPED_TRACE(c.text);
        open_at_first_token(c.text);
        skip_to_module_end();
        EXPECT_EQ(current_text(), c.after);
    }
    EXPECT_TRUE(message_ids().empty());
}

TEST_F(TokenRecovery, SkipToModuleEndLeavesThroughTheArmedRecoveryPoint) {
    set_flag(flag::zdebug, true);
    open_at_first_token("a\nb\nEND\nM2");
    recovery_state.next_assignment_armed = true;
    EXPECT_THROW(skip_to_module_end(), next_assignment_jump);
    EXPECT_EQ(current_text(), "M2");
    EXPECT_TRUE(has_message("C0246I: Skipping to line 4.")) << messages();
}

TEST_F(TokenRecovery, SyntaxErrorRequestedToSkipToTheModuleEnd) {
    open_at_first_token("x y END\nN DEFINITIONS");
    recovery_state.skip_to_end_requested = true;
    match_token(TK_LBRACE); // not armed: the report returns after the skip
    EXPECT_EQ(current_text(), "N");
    EXPECT_FALSE(recovery_state.skip_to_end_requested);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0120E"});
}

TEST_F(TokenRecovery, SyntaxErrorInsideADirectiveSkipsToItsEndAndParsingGoesOn) {
    // The quote inside the directive opens no string while the rest is skipped.
    open_at_first_token("--<XYZ Foo \"unclosed >-- Next ::= INTEGER\nEND");
    ASSERT_EQ(current_token.code, TK_DIRECTIVE_START);
    next_token();
    ASSERT_EQ(current_text(), "XYZ");
    ASSERT_TRUE(recovery_state.in_directive);
    match_token(TK_LBRACE);
    EXPECT_TRUE(has_message("A0120E: Parsing error: expecting '{' but found XYZ.")) << messages();
    EXPECT_EQ(current_token.code, TK_DIRECTIVE_END);
    EXPECT_FALSE(lexer_mode.recovery_scan);
    std::vector<std::string> rest;
    for (next_token(); current_token.code != TK_EOF; next_token())
        rest.push_back(current_text());
    EXPECT_EQ(rest, (std::vector<std::string>{"Next", "'::='", "INTEGER", "END"}));
    EXPECT_EQ(counters.error_count, 1);
}

TEST_F(TokenRecovery, SyntaxErrorAtTheEndOfADirectiveReadsNothing) {
    open_at_first_token("--<XYZ>-- Next");
    next_token();
    next_token();
    ASSERT_EQ(current_token.code, TK_DIRECTIVE_END);
    match_token(TK_LBRACE);
    EXPECT_EQ(current_token.code, TK_DIRECTIVE_END);
    next_token();
    EXPECT_EQ(current_text(), "Next");
}

TEST_F(TokenRecovery, SkippingOneToken) {
    open_at_first_token("a b --<PDU>-- c");
    skip_token_and_directives();
    EXPECT_EQ(current_text(), "b");
    skip_token_and_directives(); // past "start of directives"
    EXPECT_EQ(current_text(), "PDU");
    skip_token_and_directives(); // past "end of directives"
    EXPECT_EQ(current_text(), "c");
}

TEST_F(TokenRecovery, SyntaxErrorSkipsOneTokenWhenAsked) {
    open_at_first_token("a b c");
    recovery_state.skip_token_on_error = true;
    match_token(TK_LBRACE);
    EXPECT_EQ(current_text(), "b");
    recovery_state.skip_token_blocked = true;
    recovery_state.continue_on_error = true;
    match_token(TK_LBRACE);
    EXPECT_EQ(current_text(), "b");
}

TEST_F(TokenRecovery, WarningThatSkipsToTheEndOfTheModule) {
    open_at_first_token("x y END z");
    report_warning(WARNING_SKIP_TO_END, current_token.line, msg::A0238W, "Foo", "FOO");
    EXPECT_EQ(current_text(), "z");
    open_at_first_token("x y");
    report_warning(WARNING_SKIP_TO_END, current_token.line, msg::A0238W, "Foo", "FOO");
    EXPECT_EQ(current_token.code, TK_EOF);
}

TEST_F(TokenRecovery, TokensThatCanBeginAType) {
    const std::vector<int32_t> expected = {
        TK_LBRACE,   TK_LBRACKET, TK_TYPEREFERENCE, TK_BOOLEAN, TK_INTEGER,     TK_BIT,
        TK_OCTET,    TK_NULL,     TK_SEQUENCE,      TK_SET,     TK_CHOICE,      TK_ANY,
        TK_EXTERNAL, TK_OBJECT,   TK_ENUMERATED,    TK_REAL,    TK_RELATIVE_OID};
    std::vector<int32_t> found;
    for (int32_t code = 0; code < TOKEN_CODE_COUNT; ++code)
        if (can_begin_type(code)) found.push_back(code);
    std::vector<int32_t> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(found, sorted);
}

} // namespace
