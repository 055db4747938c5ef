// Tests of message printing: the location prefixes of the three styles, the words,
// file extensions, source and caret lines, held lines, the repeat filter, the plain
// path and -messageFormat words.
#include "compiler/basic/message_print.h"

#include <gtest/gtest.h>

#include <string>

#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/recovery.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/lexer_view.h"
#include "message_fixture.h"

namespace {

using printing = message_test;

// Every row of the location table in every style.
TEST_F(printing, LocationPrefixTable) {
    struct {
        int style;
        bool ide;
        unsigned flags;
        const char* file;
        const char* extension;
        const char* module;
        int32_t line;
        int32_t column;
        const char* expected;
    } cases[] = {
        // no location
        {MESSAGE_FORMAT_VYR, false, PRINT_NO_LOCATION, "spec", ".asn", "M", 12, 4, "\n"},
        {MESSAGE_FORMAT_EMACS, false, PRINT_NO_LOCATION, "spec", ".asn", "M", 12, 4, "\n"},
        {MESSAGE_FORMAT_MSVC, false, PRINT_NO_LOCATION, "spec", ".asn", "M", 12, 4, "\nasn1 : "},
        {MESSAGE_FORMAT_MSVC, true, PRINT_NO_LOCATION, "spec", ".asn", "M", 12, 4, "\n"},
        {MESSAGE_FORMAT_VYR, false, PRINT_NO_LOCATION | PRINT_NO_LINE_BREAK, "spec", "", "M", 12, 4, ""},
        {MESSAGE_FORMAT_MSVC, false, PRINT_NO_LOCATION | PRINT_NO_LINE_BREAK, "spec", "", "M", 12, 4,
         "asn1 : "},
        // no line number, or line 0
        {MESSAGE_FORMAT_VYR, false, PRINT_NO_LINE, "spec", ".asn", "M", 12, 4, "\n\"spec.asn\" (M): "},
        {MESSAGE_FORMAT_EMACS, false, PRINT_NO_LINE, "spec.asn", "", "M", 12, 4, "\n\"spec.asn\" (M): "},
        {MESSAGE_FORMAT_MSVC, false, 0, "spec.asn", "", "", 0, 4, "\n\"spec.asn\" (): "},
        // vyr: never a column
        {MESSAGE_FORMAT_VYR, false, 0, "spec.asn", "", "M", 12, 4, "\n\"spec.asn\", line 12 (M): "},
        {MESSAGE_FORMAT_VYR, false, 0, "spec", ".asn", "", 12, -1, "\n\"spec.asn\", line 12 (): "},
        // emacs
        {MESSAGE_FORMAT_EMACS, false, 0, "spec.asn", "", "M", 12, -1, "\nspec.asn:M:12: "},
        {MESSAGE_FORMAT_EMACS, false, 0, "spec.asn", "", "", 12, -1, "\nspec.asn:12: "},
        {MESSAGE_FORMAT_EMACS, false, 0, "spec", ".asn", "M", 12, 4, "\nspec.asn:M:12:5: "},
        {MESSAGE_FORMAT_EMACS, false, 0, "spec.asn", "", "", 12, 0, "\nspec.asn:12:1: "},
        // msvc
        {MESSAGE_FORMAT_MSVC, false, 0, "spec.asn", "", "M", 12, -1, "\nspec.asn(12) : M: "},
        {MESSAGE_FORMAT_MSVC, false, 0, "spec.asn", "", "", 12, -1, "\nspec.asn(12) :  "},
        {MESSAGE_FORMAT_MSVC, false, 0, "spec", ".asn", "M", 12, 4, "\nspec.asn(12,5) : M: "},
        {MESSAGE_FORMAT_MSVC, true, 0, "spec.asn", "", "", 12, 4, "\nspec.asn(12,5) :  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        options.message_format = c.style;
        options.internal = c.ide ? uint32_t(internal_flag::ide_mode) : 0u;
        message_location location;
        location.file_name = c.file;
        location.added_extension = c.extension;
        location.module_name = c.module;
        location.line = c.line;
        location.column = c.column;
        location_state state{c.flags, 0};
        std::string buffer = "<";
        format_message_location(state, buffer, location);
        EXPECT_EQ(buffer, std::string("<") + c.expected);
        EXPECT_EQ(state.result & LOCATION_WRITTEN, LOCATION_WRITTEN);
    }
}

TEST_F(printing, MsvcErrorWithColumn) {
    options.message_format = MESSAGE_FORMAT_MSVC;
    open_input("spec.asn", "M", 12, "  x ::= y\n", 4);
    report_error(ERROR_PLAIN, 0, 12, msg::A0120E, "a value", "'y'");
    EXPECT_EQ(output(),
              "\nspec.asn(12,5) : M: error A0120E: Parsing error: expecting a value but found 'y'.\n");
}

TEST_F(printing, EmacsWarningWithoutModule) {
    options.message_format = MESSAGE_FORMAT_EMACS;
    open_input("spec.asn", "", 12);
    report_warning(0, 12, msg::A0001W, "X");
    EXPECT_EQ(output(), "\nspec.asn:12: A0001W: 'X' is incorrectly tagged.  The APPLICATION tag number has "
                        "already been used.\n");
}

// The word before the text in the msvc style inside IDE mode: none without a
// location, and the summary line is announced.
TEST_F(printing, MsvcWordsInIdeMode) {
    options.message_format = MESSAGE_FORMAT_MSVC;
    options.internal = internal_flag::ide_mode;
    open_input("spec", "M", 3);
    print_message(PRINT_NO_LOCATION, 0, "A0003E: x");
    print_message(PRINT_NO_LOCATION, 0, "A0001W: z");
    print_message(0, 3, "A0001W: located");
    print_message(0, 3, "A0003E: located");
    print_message(PRINT_NO_LOCATION, 0, "C0043I: done.\n");
    EXPECT_EQ(output(), "\nA0003E: x\n"
                        "\nA0001W: z\n"
                        "\nspec(3) : M: warning A0001W: located\n"
                        "\nspec(3) : M: error A0003E: located\n"
                        "\nASN.1 syntax check result: C0043I: done.\n\n");
}

TEST_F(printing, MsvcWordsOutsideIdeMode) {
    options.message_format = MESSAGE_FORMAT_MSVC;
    print_message(PRINT_NO_LOCATION, 0, "A0001W: z");
    print_message(PRINT_NO_LOCATION, 0, "C0284I: i");
    print_message(PRINT_NO_LOCATION, 0, "C0043I: done.\n");
    print_message(PRINT_NO_LOCATION, 0, "L0179S: s");
    EXPECT_EQ(output(), "\nasn1 : warning A0001W: z\n"
                        "\nasn1 : C0284I: i\n"
                        "\nasn1 : C0043I: done.\n\n"
                        "\nasn1 : error L0179S: s\n");
}

// A file without extension is shown with ".asn" outside IDE mode; a dot in a
// directory name does not count; a trailing dot is dropped.
TEST_F(printing, AddedExtension) {
    struct {
        bool ide;
        const char* file;
        const char* expected;
    } cases[] = {
        {false, "spec", "\n\"spec.asn\", line 2 (M): A0003E: x\n"},
        {true, "spec", "\n\"spec\", line 2 (M): A0003E: x\n"},
        {false, "dir.v2/spec", "\n\"dir.v2/spec.asn\", line 2 (M): A0003E: x\n"},
        {false, "spec.txt", "\n\"spec.txt\", line 2 (M): A0003E: x\n"},
        {false, "spec.", "\n\"spec\", line 2 (M): A0003E: x\n"},
        {false, "", "\n\"\", line 2 (M): A0003E: x\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        printed_messages_reset();
        options.internal = c.ide ? uint32_t(internal_flag::ide_mode) : 0u;
        open_input(c.file, "M", 2);
        std::string before = output();
        print_message(0, 2, "A0003E: x");
        EXPECT_EQ(output().substr(before.size()), c.expected);
    }
}

// The vyr style shows the current source line and a caret under the token's column.
TEST_F(printing, VyrSourceAndCaretLines) {
    struct {
        const char* text; // the file, read to the token at `offset` on the case's line
        int32_t offset;
        const char* source;
        const char* caret;
    } cases[] = {
        {"\tfoo ::= BAR\n", 5, "\tfoo ::= BAR\n", "\t    ^\n"},
        {"\na\ab c\n", 4, "a?b c\n", "    ^\n"},
        // The line reader turns CR LF into LF: no carriage return reaches the line.
        {"\n\nabc\r\n", 0, "abc\n", "^\n"},
        // A cstring from line 3 to line 4: the token starts beyond the end of line 4,
        // and the caret stands under that line's last character.
        {"\n\n          \"x\na\"\n", 10, "a\"\n", "  ^\n"},
        {"\n\n\n\nno line end", 3, "no line end\n", "   ^\n"},
    };
    int line = 1;
    std::string expected;
    for (const auto& c : cases) {
        open_text_at("spec.asn", "M", c.text, line, c.offset);
        report_error(ERROR_PLAIN, 0, line, msg::A0003E, "T");
        expected += "\n\"spec.asn\", line " + std::to_string(line) +
                    " (M): A0003E: 'T' contains a circular "
                    "definition.\n" +
                    c.source + c.caret;
        ++line;
    }
    EXPECT_EQ(output(), expected);

    // No source line without a column (flag 0x01) or at the end of the input.
    open_input("spec.asn", "M", 9, "x ::= y\n", 2);
    report_error(ERROR_PLAIN, PRINT_NO_COLUMN, 9, msg::A0003E, "U");
    open_input("spec.asn", "M", 9);
    report_error(ERROR_PLAIN, 0, 9, msg::A0003E, "V");
    expected += "\n\"spec.asn\", line 9 (M): A0003E: 'U' contains a circular definition.\n"
                "\n\"spec.asn\", line 9 (M): A0003E: 'V' contains a circular definition.\n";
    EXPECT_EQ(output(), expected);
}

// A cstring from line 2 to line 3 leaves its token's start (offset 10) beyond the end
// of the current line: the column is that of the line's last character.
TEST_F(printing, ColumnOfATokenBeyondTheLineEnd) {
    options.message_format = MESSAGE_FORMAT_MSVC;
    open_text_at("spec.asn", "M", "\n          \"x\na\"\n", 3, 10);
    print_message(0, 3, "A0003E: x");
    print_message(PRINT_NO_COLUMN, 3, "A0003E: y");
    EXPECT_EQ(output(), "\nspec.asn(3,3) : M: error A0003E: x\n"
                        "\nspec.asn(3) : M: error A0003E: y\n");
}

TEST_F(printing, MessageAtThePreviousTokensLine) {
    // The previous token is "::=" at offset 5 of line 4; the current one starts line 5.
    open_text_at("spec.asn", "M", "\n\n\nprev ::=\ncurrent line\n", 5, 0);
    report_error(ERROR_PLAIN, PRINT_AT_PREVIOUS_TOKEN, 5, msg::A0003E, "T");
    EXPECT_EQ(output(), "\n\"spec.asn\", line 4 (M): A0003E: 'T' contains a circular definition.\n"
                        "prev ::=\n"
                        "     ^\n");
    EXPECT_EQ(lexer_current_line(), 5);
    EXPECT_STREQ(lexer_line_text(), "current line\n");
    EXPECT_EQ(lexer_token_offset(), 0);
}

TEST_F(printing, SameErrorTwiceIsPrintedOnce) {
    open_input("spec.asn", "M", 6, "x ::= y\n", 6);
    report_error(ERROR_PLAIN, 0, 6, msg::A0003E, "T");
    report_error(ERROR_PLAIN, 0, 6, msg::A0003E, "T");
    EXPECT_EQ(output(), "\n\"spec.asn\", line 6 (M): A0003E: 'T' contains a circular definition.\n"
                        "x ::= y\n"
                        "      ^\n");
    EXPECT_EQ(counters.errors_issued, 1);
    EXPECT_EQ(counters.error_count, 2);
    // The same message under another column is not a repeat.
    open_input("spec.asn", "M", 6, "x ::= y\n", 2);
    report_error(ERROR_PLAIN, 0, 6, msg::A0003E, "T");
    EXPECT_EQ(counters.errors_issued, 2);
}

// Lines are held until the banner is out, then printed before the next message.
TEST_F(printing, LinesBeforeTheBannerAreHeld) {
    std::snprintf(banner_text, sizeof banner_text, "%s", "BANNER\n");
    open_input("spec.asn", "M", 1, "A ::= B\n", 6);
    report_warning(0, 1, msg::A0001W, "B");
    report_warning(0, 1, msg::A0001W, "B"); // a repeat is held once
    EXPECT_EQ(output(), "");
    EXPECT_EQ(counters.warnings_issued, 1);
    write_pending_banner();
    open_input("spec.asn", "M", 1); // at the end of the input: no source line
    report_warning(PRINT_NO_LOCATION, 0, msg::C0284I, "a.asn");
    EXPECT_EQ(output(),
              "BANNER\n"
              "\n\"spec.asn\", line 1 (M): A0001W: 'B' is incorrectly tagged.  The APPLICATION tag number "
              "has already been used.\n"
              "A ::= B\n"
              "      ^\n"
              "\nC0284I: Syntax checking file 'a.asn'.\n");
}

// After C0122S messages still appear, on the plain path: no source lines and no
// repeat filter.
TEST_F(printing, PlainOutputAfterOutOfMemory) {
    open_input("spec.asn", "M", 2, "T ::= INTEGER\n", 0);
    EXPECT_THROW(report_error(ERROR_FATAL, 0, 2, "%s", msg::C0122S), fatal_exit_jump);
    EXPECT_TRUE(plain_output());
    report_warning(0, 2, msg::A0001W, "T");
    report_warning(0, 2, msg::A0001W, "T");
    std::string warning =
        "\n\"spec.asn\", line 2 (M): A0001W: 'T' is incorrectly tagged.  The APPLICATION tag "
        "number has already been used.\n";
    EXPECT_EQ(output(), "\n\"spec.asn\", line 2 (M): C0122S: Out Of Memory.\n" + warning + warning);
    message_print_reset();
    EXPECT_FALSE(plain_output());
}

TEST_F(printing, InternalErrorMessageSwitchesToPlainOutput) {
    print_message(PRINT_NO_LOCATION, 0, "C0243S: COMPILER ERROR #22.");
    EXPECT_TRUE(plain_output());
}

TEST_F(printing, OutlineOnlyPrintsNothingAndMutedLexerPrintsNothingButCounts) {
    set_flag(flag::zoutlineOnly, true);
    report_error(ERROR_PLAIN, PRINT_NO_LOCATION, 0, msg::A0003E, "T");
    EXPECT_EQ(counters.errors_issued, 0);
    EXPECT_EQ(counters.error_count, 1);
    set_flag(flag::zoutlineOnly, false);
    lexer_mode.reporting = false; // the lexer mutes messages
    report_error(ERROR_PLAIN, PRINT_NO_LOCATION, 0, msg::A0003E, "T");
    EXPECT_EQ(counters.errors_issued, 1);
    EXPECT_EQ(output(), "");
}

TEST_F(printing, SeverityFlagsChangeTheLetter) {
    print_message(PRINT_NO_LOCATION | PRINT_AS_ERROR, 0, "A0001W: x");
    print_message(PRINT_NO_LOCATION | PRINT_AS_WARNING, 0, "A0003E: y");
    print_message(PRINT_NO_LOCATION | PRINT_AS_WARNING, 0, "no number here");
    EXPECT_EQ(output(), "\nA0001E: x\n\nA0003W: y\n\nno number here\n");
}

TEST_F(printing, LongFileAndMessageTextsComeOutWhole) {
    std::string file(5000, 'f');
    std::string name(5000, 'n');
    options.message_format = MESSAGE_FORMAT_MSVC;
    open_input(file + ".asn", "M", 1, "x\n", 0);
    report_error(ERROR_PLAIN, 0, 1, msg::A0003E, name.c_str());
    EXPECT_EQ(output(),
              "\n" + file + ".asn(1,1) : M: error A0003E: '" + name + "' contains a circular definition.\n");
}

TEST_F(printing, MessageFormatWords) {
    EXPECT_EQ(parse_message_format("vyr"), MESSAGE_FORMAT_VYR);
    EXPECT_EQ(parse_message_format("emacs"), MESSAGE_FORMAT_EMACS);
    EXPECT_EQ(parse_message_format("msvc"), MESSAGE_FORMAT_MSVC);
    EXPECT_STREQ(message_format_name(0), "vyr");
    EXPECT_STREQ(message_format_name(1), "emacs");
    EXPECT_STREQ(message_format_name(2), "msvc");
    EXPECT_EQ(output(), "");
}

TEST_F(printing, BadMessageFormatIsFatal) {
    const char* words[] = {"VYR", "-emacs", "", "msvc ", "ms", nullptr};
    std::string expected;
    int fatal = 0;
    for (const char* word : words) {
        try {
            parse_message_format(word);
        } catch (const fatal_exit_jump& jump) {
            EXPECT_EQ(jump.value, -1);
            ++fatal;
        }
    }
    for (int value : {3, -1}) {
        try {
            message_format_name(value);
        } catch (const fatal_exit_jump&) {
            ++fatal;
        }
    }
    EXPECT_EQ(fatal, 8);
    // The repeat filter prints the message once.
    EXPECT_EQ(output(),
              "\nC0712E: The -messageFormat option must have a mandatory argument:'vyr' or 'emacs' or "
              "'msvc'.\n");
    EXPECT_EQ(counters.error_count, 8);
}

} // namespace
