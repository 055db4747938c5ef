// Tests of the source-line services: global lines over two files, the module that holds
// a line, byte offsets of tokens, columns and the text of the current line.
#include <string>

#include "compiler/lex/lexer_view.h"
#include "compiler/lex/source_lines.h"
#include "compiler/lex/tests/lexer_fixture.h"

namespace {

using SourceLines = LexerTest;

TEST_F(SourceLines, Columns) {
    struct {
        const char* text;
        int32_t offset;
        int32_t column;
    } rows[] = {
        {"\tx", 1, 9},        {"ab\tx", 3, 9},        {"abc", 2, 3}, {"x", 0, 1}, {"\t\tx", 2, 17},
        {"1234567\tx", 8, 9}, {"12345678\tx", 9, 17}, {"ab", 10, 3}, {"", 0, 1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(column_of(row.text, row.offset), row.column) << row.text;
    EXPECT_EQ(column_of(nullptr, 5), 1);
}

// The second file goes on counting from the first; each global line maps back to its
// file and its line there, and messages show both.
TEST_F(SourceLines, GlobalLinesOverTwoFiles) {
    temp_text_file first("A1\nA2\n");
    temp_text_file second("B1\nB2\n");
    input_file_record b{"b.asn", nullptr, 0, nullptr};
    input_file_record a{"a.asn", &b, 0, nullptr};
    register_reserved_words(&a);

    FILE* stream = open_input_file(first.path().c_str());
    set_current_input(stream, first.path().c_str());
    std::vector<int32_t> lines;
    for (next_token(); current_token.code != TK_EOF; next_token())
        lines.push_back(current_token.line);
    a.end_line = current_token.line;
    EXPECT_EQ(a.end_line, 3);
    close_file(stream);
    skip_rest_of_line();

    stream = open_input_file(second.path().c_str());
    set_current_input(stream, second.path().c_str());
    for (next_token(); current_token.code != TK_EOF; next_token()) {
        lines.push_back(current_token.line);
        if (std::string(current_token.atom->text) == "B2")
            report_error(ERROR_PLAIN, PRINT_NO_COLUMN, current_token.line, msg::A0003E, "B2");
    }
    EXPECT_EQ(lines, (std::vector<int32_t>{1, 2, 4, 5}));
    EXPECT_NE(messages().find("\"b.asn\", line 2 (): A0003E: 'B2' contains a circular definition."),
              std::string::npos);
    set_current_input(nullptr, nullptr);
    close_file(stream);

    struct {
        int32_t global;
        const char* file;
        int32_t local;
    } rows[] = {{1, "a.asn", 1}, {3, "a.asn", 3}, {4, "b.asn", 1}, {5, "b.asn", 2}, {0, "b.asn", 0}};
    for (const auto& row : rows) {
        EXPECT_STREQ(file_name_at_line(row.global), row.file) << row.global;
        EXPECT_EQ(local_line(row.global), row.local) << row.global;
    }
    set_input_file_list(nullptr);
    EXPECT_STREQ(file_name_at_line(4), "");
    EXPECT_EQ(local_line(4), 4);
}

TEST_F(SourceLines, ModuleOfALine) {
    module_record m1{};
    m1.name_text = "M1";
    m1.end_line = 10;
    module_record m2{};
    m2.name_text = "M2";
    module_record m3{};
    m3.name_text = "M3";
    module_list_cell third{&m3, nullptr};
    module_list_cell second{&m2, &third};
    module_list_cell first{&m1, &second};
    EXPECT_EQ(module_at_line(5), nullptr); // no module list
    module_list = &first;
    m2.end_line = 20;
    struct {
        int32_t line;
        module_record* being_parsed;
        module_record* expected;
    } rows[] = {
        {5, nullptr, &m1},
        {10, nullptr, &m1},
        {11, nullptr, &m2},
        {25, nullptr, &m3},
        {0, nullptr, &m3},
        // While M3 is parsed, a line of a finished module of another name counts as M3's.
        {5, &m3, &m3},
        {25, &m3, &m3},
        {0, &m3, &m3},
    };
    for (const auto& row : rows) {
        module_being_parsed = row.being_parsed;
        EXPECT_EQ(module_at_line(row.line), row.expected) << row.line;
    }
    // A module being parsed again under its own name is found for its lines.
    module_record m1_again{};
    m1_again.name_text = "M1";
    module_being_parsed = &m1_again;
    EXPECT_EQ(module_at_line(5), &m1);
    EXPECT_STREQ(module_name_at_line(5), "M1");
    // The walk by the current line, forwards and back.
    module_being_parsed = nullptr;
    for (int32_t line : {15, 25, 5, 12}) {
        current_token.line = line;
        EXPECT_EQ(current_module(), line <= 10 ? &m1 : line <= 20 ? &m2 : &m3) << line;
    }
    module_list = nullptr;
}

// While a module is parsed every listed module has ended: the walk by the current line
// finds none and gives the module being parsed. Modules listed after that walk (the one
// just read, a record made by a reference before its definition) are still found, and a
// walk back to an earlier line starts from the front again.
TEST_F(SourceLines, CurrentModuleWhileTheListHasEnded) {
    module_record m1{};
    m1.name_text = "M1";
    m1.end_line = 10;
    module_record m2{};
    m2.name_text = "M2";
    m2.end_line = 20;
    module_record m3{};
    m3.name_text = "M3";
    module_record m4{};
    m4.name_text = "M4";
    module_list_cell fourth{&m4, nullptr};
    module_list_cell third{&m3, nullptr};
    module_list_cell second{&m2, nullptr};
    module_list_cell first{&m1, &second};
    module_list = &first;
    module_being_parsed = &m3;
    for (int32_t line : {22, 25, 30}) {
        current_token.line = line;
        EXPECT_EQ(current_module(), &m3) << line;
    }
    // M3 is read up to line 40 and listed; M4 is listed before its definition.
    m3.end_line = 40;
    second.next = &third;
    third.next = &fourth;
    module_being_parsed = nullptr;
    struct {
        int32_t line;
        module_record* expected;
    } rows[] = {{35, &m3}, {40, &m3}, {45, &m4}, {50, &m4}, {15, &m2}, {5, &m1}, {31, &m3}};
    for (const auto& row : rows) {
        current_token.line = row.line;
        EXPECT_EQ(current_module(), row.expected) << row.line;
    }
    // M4 is read up to line 60; M5, not listed yet, is parsed, with a token read ahead
    // and then the walk back to the current one; after it, the lines of the listed
    // modules are theirs again.
    m4.end_line = 60;
    module_record m5{};
    m5.name_text = "M5";
    module_being_parsed = &m5;
    for (int32_t line : {70, 72, 71, 61}) {
        current_token.line = line;
        EXPECT_EQ(current_module(), &m5) << line;
    }
    module_being_parsed = nullptr;
    for (const auto& row : {std::make_pair(38, &m3), std::make_pair(55, &m4), std::make_pair(45, &m4),
                            std::make_pair(64, static_cast<module_record*>(nullptr))}) {
        current_token.line = row.first;
        EXPECT_EQ(current_module(), row.second) << row.first;
    }
    module_list = nullptr;
}

TEST_F(SourceLines, TokenOffsets) {
    input.open("AB CD\nEF\n");
    next_token();
    next_token();
    EXPECT_EQ(token_file_offset(false), 3);
    EXPECT_EQ(token_file_offset(true), 2);
    EXPECT_STREQ(source_text(true), "CD\n");
    next_token();
    EXPECT_EQ(token_file_offset(false), 6);
    EXPECT_EQ(token_file_offset(true), 5);

    // Carriage returns reach no line, yet the offsets stay those of the file.
    input.open("AB\r\nEF\r\nGH");
    next_token();
    next_token();
    EXPECT_EQ(token_file_offset(false), 4);
    next_token();
    EXPECT_EQ(token_file_offset(false), 8);

    // A byte order mark is skipped and counted.
    input.open("\xEF\xBB\xBF"
               "A B");
    next_token();
    EXPECT_STREQ(current_token.atom->text, "A");
    EXPECT_EQ(token_file_offset(false), 3);

    set_current_input(nullptr, nullptr);
    EXPECT_EQ(token_file_offset(false), 0);
}

TEST_F(SourceLines, SourceTextReadsTheNextLine) {
    input.open("A B\nC D\nE\n");
    next_token();
    next_token();
    EXPECT_STREQ(source_text(true), "B\n");
    EXPECT_STREQ(source_text(false), "C D\n");
    EXPECT_STREQ(source_text(false), "E\n");
    EXPECT_EQ(source_text(false), nullptr);
}

} // namespace
