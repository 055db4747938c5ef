// Tests of saved positions and the input stack: round trips through save_position and
// restore_position, re-reads of another file and another module, INCLUDES depth, the
// whole line state kept across a suspension, and inputs that cannot be re-read.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer_view.h"
#include "compiler/lex/tests/lexer_fixture.h"

namespace {

using InputStack = LexerTest;

// The tokens from the current one to the end of the file (or to `stop`).
std::vector<token_text> tokens_from_here(int32_t stop = TK_EOF) {
    std::vector<token_text> seen;
    while (current_token.code != TK_EOF && current_token.code != stop) {
        seen.emplace_back(current_token.code, text_of_current_token());
        next_token();
    }
    return seen;
}

TEST_F(InputStack, RoundTrips) {
    input.open("A ::= B\nC ::= { x 1 }\nD ::= E\n");
    ASSERT_TRUE(input.read_to_token(1, 6));
    source_position* at_b = save_position();
    EXPECT_EQ(at_b->line, 1);
    EXPECT_EQ(at_b->column, 6);
    EXPECT_EQ(at_b->file_offset, 0);
    EXPECT_EQ(at_b->token_code, TK_TYPEREFERENCE);
    ASSERT_TRUE(input.read_to_token(2, 6));
    source_position* at_brace = save_position();
    EXPECT_EQ(at_brace->column, 6);
    EXPECT_EQ(at_brace->file_offset, 8);
    EXPECT_EQ(at_brace->token_code, TK_LBRACE);
    input.read_to_end();
    int32_t end_line = current_token.line;

    restore_position(at_brace);
    EXPECT_EQ(input_depth(), 1);
    EXPECT_EQ(current_token.line, 2);
    EXPECT_EQ(lexer_token_offset(), 6);
    EXPECT_EQ(tokens_from_here(TK_RBRACE),
              (std::vector<token_text>{{TK_LBRACE, ""}, {TK_VALUEREFERENCE, "x"}, {TK_NUMBER, "1"}}));
    end_input();
    EXPECT_EQ(input_depth(), 0);
    EXPECT_EQ(current_token.code, TK_EOF);
    EXPECT_EQ(current_token.line, end_line);

    restore_position(at_b);
    EXPECT_EQ(
        tokens_from_here(TK_LBRACE),
        (std::vector<token_text>{{TK_TYPEREFERENCE, "B"}, {TK_TYPEREFERENCE, "C"}, {TK_ASSIGNMENT, ""}}));
    end_input();
    EXPECT_EQ(current_token.code, TK_EOF);
}

// A re-read in the middle of a file resumes exactly where the file was left.
TEST_F(InputStack, ResumesInTheMiddleOfAFile) {
    input.open("P Q\nR S\nT U\n");
    ASSERT_TRUE(input.read_to_token(1, 2));
    source_position* at_q = save_position();
    ASSERT_TRUE(input.read_to_token(2, 2));
    restore_position(at_q);
    next_token();
    next_token();
    EXPECT_STREQ(current_token.atom->text, "S"); // the re-read goes on past its start
    end_input();
    EXPECT_STREQ(current_token.atom->text, "S");
    EXPECT_EQ(current_token.line, 2);
    EXPECT_EQ(
        tokens_from_here(),
        (std::vector<token_text>{{TK_TYPEREFERENCE, "S"}, {TK_TYPEREFERENCE, "T"}, {TK_TYPEREFERENCE, "U"}}));
}

// A position at a cstring that goes over lines re-reads the string from its quote.
TEST_F(InputStack, CharacterStringOverLines) {
    input.open("X ::= \"ab\n  cd\" Y\n");
    ASSERT_TRUE(input.read_to_token(2, 6));
    ASSERT_EQ(current_token.code, TK_CSTRING);
    source_position* position = save_position();
    EXPECT_EQ(position->line, 1);
    EXPECT_EQ(position->column, 6);
    EXPECT_EQ(position->file_offset, 0);
    input.read_to_end();
    restore_position(position);
    EXPECT_EQ(tokens_from_here(), (std::vector<token_text>{{TK_CSTRING, "ab|cd"}, {TK_TYPEREFERENCE, "Y"}}));
    end_input();
}

TEST_F(InputStack, ReReadOfAnotherFile) {
    input.open("P Q\n");
    ASSERT_TRUE(input.read_to_token(1, 2));
    source_position* at_q = save_position();
    temp_text_file other("R S\n");
    FILE* stream = open_input_file(other.path().c_str());
    set_current_input(stream, other.path().c_str());
    next_token();
    restore_position(at_q);
    EXPECT_STREQ(current_token.atom->text, "Q");
    EXPECT_NE(current_input_stream(), stream);
    end_input();
    EXPECT_EQ(current_input_stream(), stream);
    EXPECT_STREQ(current_token.atom->text, "R");
    next_token();
    EXPECT_STREQ(current_token.atom->text, "S");
    set_current_input(nullptr, nullptr);
    close_file(stream);
}

// In pass2 a position is read without suspending the input; ending it leaves no line.
TEST_F(InputStack, PassTwoReReads) {
    input.open("P Q R\n");
    ASSERT_TRUE(input.read_to_token(1, 2));
    source_position* at_q = save_position();
    input.read_to_end();
    phase_number = 7;
    restore_position(at_q);
    EXPECT_EQ(input_depth(), 0);
    EXPECT_EQ(tokens_from_here(),
              (std::vector<token_text>{{TK_TYPEREFERENCE, "Q"}, {TK_TYPEREFERENCE, "R"}}));
    end_input();
    EXPECT_TRUE(lexer_at_end_of_input());
    EXPECT_EQ(current_input_stream(), nullptr);
    phase_number = 0;
}

TEST_F(InputStack, MissingFileIsFatal) {
    input.open("P\n");
    next_token();
    source_position* position = save_position();
    position->file_name = "no-such-dir/no-such-file.asn";
    EXPECT_THROW(restore_position(position), fatal_exit_jump);
    EXPECT_NE(messages().find("C0104S: Can't open file: no-such-dir/no-such-file.asn."), std::string::npos);
}

// An input that cannot tell its offset (a pipe) cannot be re-read: saving a position in
// it is the fatal A0273S, not a seek to a wrong place later.
TEST_F(InputStack, PositionInAPipeIsFatal) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], "A B\n", 4), 4);
    close(fds[1]);
    FILE* stream = fdopen(fds[0], "rb");
    ASSERT_NE(stream, nullptr);
    set_current_input(stream, "pipe");
    next_token();
    EXPECT_THROW(save_position(), fatal_exit_jump);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0273S"});
    set_current_input(nullptr, nullptr);
    std::fclose(stream);
}

// Seven inputs may be suspended at once (nested INCLUDES); the eighth is fatal.
TEST_F(InputStack, IncludesDepth) {
    input.open("A\n");
    next_token();
    for (int i = 1; i <= INPUT_DEPTH_LIMIT; ++i) {
        push_input(nullptr);
        EXPECT_EQ(input_depth(), i);
        EXPECT_EQ(current_token.line, 1);
        EXPECT_EQ(current_token.code, TK_NONE);
    }
    EXPECT_TRUE(input_stack_in_include());
    EXPECT_EQ(message_ids(), std::vector<std::string>{});
    EXPECT_THROW(push_input(nullptr), fatal_exit_jump);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C0103S"});
}

// An INCLUDES read: another file is read in the middle of a line and the first file goes
// on where it was.
TEST_F(InputStack, IncludedFile) {
    input.open("A B\nC\n");
    next_token();
    temp_text_file included("X\nY\n");
    push_input(nullptr);
    FILE* stream = open_input_file(included.path().c_str());
    set_current_input(stream, included.path().c_str());
    std::vector<std::pair<std::string, int32_t>> seen;
    for (next_token(); current_token.code != TK_EOF; next_token())
        seen.emplace_back(current_token.atom->text, current_token.line);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int32_t>>{{"X", 1}, {"Y", 2}}));
    close_file(stream);
    pop_input();
    EXPECT_EQ(input_depth(), 0);
    EXPECT_STREQ(current_token.atom->text, "A");
    EXPECT_EQ(current_token.line, 1);
    EXPECT_EQ(
        tokens_from_here(),
        (std::vector<token_text>{{TK_TYPEREFERENCE, "A"}, {TK_TYPEREFERENCE, "B"}, {TK_TYPEREFERENCE, "C"}}));
}

// The previous token's line is kept whole across a suspension, even a line of the
// longest length the line reader gives (4094 characters and the line feed).
TEST_F(InputStack, LongestLineKeptWhole) {
    std::string first = "A" + std::string(4092, ' ') + "B\n";
    ASSERT_EQ(first.size(), 4095u);
    input.open(first + "C\n");
    ASSERT_TRUE(input.read_to_token(2, 0));
    push_input(nullptr);
    pop_input();
    EXPECT_EQ(use_previous_token_line(), 1);
    EXPECT_EQ(std::string(lexer_line_text()), first);
    EXPECT_EQ(lexer_token_offset(), 4093);
    restore_line_state();
    EXPECT_STREQ(lexer_line_text(), "C\n");
}

// Two modules: re-reading a module's text binds its names instead of those of the
// module being parsed, and ending the re-read puts them back.
TEST_F(InputStack, SwitchingModules) {
    name_atom* own = intern_name("Own");
    name_atom* other = intern_name("Other");
    name_atom* module_atom = intern_name("M1");
    name_binding* other_binding = bind_name(other, BIND_TYPEREFERENCE);
    pop_scope(nullptr, nullptr, nullptr); // made earlier, no longer in scope
    module_record first{};
    first.name_text = "M1";
    module_record second{};
    second.name_text = "M2";
    module_assignment assignment{other, other_binding, nullptr};
    second.assignments = &assignment;

    module_scope_mark = scope_head->binding;
    name_binding* own_binding = bind_name(own, BIND_TYPEREFERENCE);
    own_binding->module = module_atom;
    module_being_parsed = &first;

    input.open("A\n");
    next_token();
    push_input(&second);
    EXPECT_EQ(module_being_parsed, &second);
    EXPECT_EQ(own->binding, nullptr);
    EXPECT_EQ(other->binding, other_binding);
    pop_input();
    EXPECT_EQ(module_being_parsed, &first);
    EXPECT_EQ(other->binding, nullptr);
    EXPECT_EQ(own->binding, own_binding);
    EXPECT_EQ(own_binding->module, module_atom);
    EXPECT_EQ(scope_head, own);
}

// While a position of another module is re-read, that module holds the lines and names
// the messages; afterwards the module being parsed does again.
TEST_F(InputStack, ReReadInAnotherModule) {
    input.open("A ::= { x }\nB\nC\nD\n", "spec.asn", "");
    module_record m1{};
    m1.name_text = "M1";
    module_record m2{};
    m2.name_text = "M2";
    module_list_cell second_cell{&m2, nullptr};
    module_list_cell first_cell{&m1, &second_cell};
    module_list = &first_cell;
    module_being_parsed = &m1;
    ASSERT_TRUE(input.read_to_token(1, 6));
    source_position* position = save_position();
    EXPECT_EQ(position->module, &m1);
    ASSERT_TRUE(input.read_to_token(3, 0));
    m1.end_line = 2;
    module_being_parsed = &m2;
    EXPECT_EQ(current_module(), &m2);

    restore_position(position);
    EXPECT_EQ(current_module(), &m1);
    EXPECT_STREQ(module_name_at_line(current_token.line), "M1");
    report_error(ERROR_PLAIN, PRINT_NO_COLUMN, current_token.line, msg::A0003E, "x");
    end_input();
    EXPECT_EQ(current_module(), &m2);
    EXPECT_STREQ(module_name_at_line(current_token.line), "M2");
    EXPECT_NE(messages().find("\"spec.asn\", line 1 (M1): A0003E"), std::string::npos);
    module_list = nullptr;
}

} // namespace
