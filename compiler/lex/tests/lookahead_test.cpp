// Tests of peek_tokens: three tokens ahead, the lexer put back where it was, no messages
// while looking, and the file put back (or the fatal A0273S when it cannot be).
#include <unistd.h>

#include <cstdio>
#include <string>

#include "compiler/lex/lexer_view.h"
#include "compiler/lex/tests/lexer_fixture.h"

namespace {

using Lookahead = LexerTest;

std::vector<token_text> slots() {
    std::vector<token_text> result;
    for (const lookahead_slot& slot : lookahead)
        result.emplace_back(slot.code, slot.atom != nullptr     ? slot.atom->text
                                       : slot.code == TK_NUMBER ? num_to_text(&slot.number)
                                                                : "");
    return result;
}

TEST_F(Lookahead, ThreeTokensAcrossLinesAndBack) {
    input.open("A B\nC 42 E\n");
    next_token();
    peek_tokens();
    EXPECT_EQ(slots(),
              (std::vector<token_text>{{TK_TYPEREFERENCE, "B"}, {TK_TYPEREFERENCE, "C"}, {TK_NUMBER, "42"}}));
    EXPECT_EQ(current_token.code, TK_TYPEREFERENCE);
    EXPECT_STREQ(current_token.atom->text, "A");
    EXPECT_EQ(current_token.line, 1);
    EXPECT_STREQ(lexer_line_text(), "A B\n");
    EXPECT_EQ(lexer_token_offset(), 0);
    std::vector<token_text> rest;
    for (next_token(); current_token.code != TK_EOF; next_token())
        rest.emplace_back(current_token.code, text_of_current_token());
    EXPECT_EQ(
        rest,
        (std::vector<token_text>{
            {TK_TYPEREFERENCE, "B"}, {TK_TYPEREFERENCE, "C"}, {TK_NUMBER, "42"}, {TK_TYPEREFERENCE, "E"}}));
    EXPECT_EQ(current_token.line, 3);
}

TEST_F(Lookahead, SlotsAfterTheEndHoldEndOfFile) {
    input.open("A B");
    next_token();
    peek_tokens();
    EXPECT_EQ(slots(), (std::vector<token_text>{{TK_TYPEREFERENCE, "B"}, {TK_EOF, ""}, {TK_EOF, ""}}));
    next_token();
    EXPECT_STREQ(current_token.atom->text, "B");
}

// A directive comment met while looking ahead is read as an ordinary comment.
TEST_F(Lookahead, DirectivesAreCommentsWhileLooking) {
    input.open("A --<PDU>-- B\n");
    next_token();
    peek_tokens();
    EXPECT_EQ(slots(), (std::vector<token_text>{{TK_TYPEREFERENCE, "B"}, {TK_EOF, ""}, {TK_EOF, ""}}));
    next_token();
    EXPECT_EQ(current_token.code, TK_DIRECTIVE_START);
}

// Looking ahead gives no message; reading the token afterwards gives it once.
TEST_F(Lookahead, NoMessagesWhileLooking) {
    input.open("A 'F'Z 007\n");
    next_token();
    peek_tokens();
    EXPECT_EQ(message_ids(), std::vector<std::string>{});
    EXPECT_TRUE(lexer_mode.reporting);
    next_token();
    next_token();
    EXPECT_EQ(message_ids(), (std::vector<std::string>{"A0188W", "A0178W"}));
}

TEST_F(Lookahead, TheCurrentTokensValuesStay) {
    input.open("\"one\n two\" 'AB'H X Y\n");
    next_token();
    peek_tokens();
    EXPECT_EQ(text_of_current_token(), "one|two");
    next_token();
    peek_tokens();
    EXPECT_EQ(current_token.code, TK_HSTRING);
    EXPECT_EQ(text_of_current_token(), "AB");
}

// A pipe cannot be put back: a lookahead within the current line needs no seek, one
// that reads another line is the fatal A0273S.
TEST_F(Lookahead, APipeCannotBePutBack) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const char text[] = "A B C D\nE\n";
    ASSERT_EQ(write(fds[1], text, sizeof text - 1), ssize_t(sizeof text - 1));
    close(fds[1]);
    FILE* stream = fdopen(fds[0], "rb");
    ASSERT_NE(stream, nullptr);
    set_current_input(stream, "pipe");
    next_token();
    peek_tokens();
    EXPECT_EQ(slots(), (std::vector<token_text>{
                           {TK_TYPEREFERENCE, "B"}, {TK_TYPEREFERENCE, "C"}, {TK_TYPEREFERENCE, "D"}}));
    EXPECT_EQ(message_ids(), std::vector<std::string>{});
    next_token();
    EXPECT_THROW(peek_tokens(), fatal_exit_jump);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0273S"});
    set_current_input(nullptr, nullptr);
    std::fclose(stream);
}

} // namespace
