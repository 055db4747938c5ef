// Tests of next_token: every token edge case, as a table of texts with the tokens and
// messages they give, and the switches that change how text is read.
#include <string>
#include <vector>

#include "compiler/lex/name_text.h"
#include "compiler/lex/tests/lexer_fixture.h"

namespace {

using tokens = std::vector<token_text>;
using ids = std::vector<std::string>;

struct token_case {
    const char* text;
    tokens expected;
    ids messages;
};

class Tokens : public LexerTest {
protected:
    void SetUp() override {
        LexerTest::SetUp();
        register_reserved_words(nullptr);
    }
    // Reads each case's text and compares its tokens and messages.
    void check(const std::vector<token_case>& cases) {
        for (const token_case& c : cases) {
            SCOPED_TRACE(std::string("text: ") + c.text);
            clear_messages();
            EXPECT_EQ(tokens_of(c.text), c.expected);
            EXPECT_EQ(message_ids(), c.messages);
        }
    }
};

const std::string longest(1024, 'x');

TEST_F(Tokens, PunctuationAndCompoundSymbols) {
    check({
        {"a::=b", {{TK_VALUEREFERENCE, "a"}, {TK_ASSIGNMENT, ""}, {TK_VALUEREFERENCE, "b"}}, {}},
        {"a::b", {{TK_VALUEREFERENCE, "a"}, {TK_COLON, ""}, {TK_COLON, ""}, {TK_VALUEREFERENCE, "b"}}, {}},
        {"a:b", {{TK_VALUEREFERENCE, "a"}, {TK_COLON, ""}, {TK_VALUEREFERENCE, "b"}}, {}},
        {"... .. .", {{TK_ELLIPSIS, ""}, {TK_RANGE, ""}, {TK_DOT, ""}}, {}},
        {"[[ ]] [ ]",
         {{TK_LEFT_VERSION_BRACKETS, ""},
          {TK_RIGHT_VERSION_BRACKETS, ""},
          {TK_LBRACKET, ""},
          {TK_RBRACKET, ""}},
         {}},
        {"{}<>,();|-@^*",
         {{TK_LBRACE, ""},
          {TK_RBRACE, ""},
          {TK_LESS, ""},
          {TK_GREATER, ""},
          {TK_COMMA, ""},
          {TK_LPAREN, ""},
          {TK_RPAREN, ""},
          {TK_SEMICOLON, ""},
          {TK_BAR, ""},
          {TK_HYPHEN, ""},
          {TK_AT, ""},
          {TK_CARET, ""},
          {TK_ASTERISK, ""}},
         {}},
        {"! !!", {{TK_EXCLAMATION, ""}, {TK_DOUBLE_EXCLAMATION, ""}}, {}},
        // "#" is an illegal character, never NULL; so are "=", a lone "/", "$" outside a
        // directive, and characters ASN.1 does not use.
        {"# = /x $1 ?",
         {{TK_ILLEGAL, ""},
          {TK_ILLEGAL, ""},
          {TK_ILLEGAL, ""},
          {TK_VALUEREFERENCE, "x"},
          {TK_ILLEGAL, ""},
          {TK_NUMBER, "1"},
          {TK_ILLEGAL, ""}},
         {}},
        {"A#B", {{TK_TYPEREFERENCE, "A"}, {TK_ILLEGAL, ""}, {TK_TYPEREFERENCE, "B"}}, {}},
    });
}

// A 0 byte is an illegal character and does not hide the rest of its line.
TEST_F(Tokens, ZeroByteInALine) {
    input.open(std::string("A\0B\nC", 5));
    std::vector<token_text> seen;
    std::vector<int32_t> lines;
    for (next_token(); current_token.code != TK_EOF; next_token()) {
        seen.emplace_back(current_token.code, text_of_current_token());
        lines.push_back(current_token.line);
    }
    EXPECT_EQ(
        seen,
        (tokens{
            {TK_TYPEREFERENCE, "A"}, {TK_ILLEGAL, ""}, {TK_TYPEREFERENCE, "B"}, {TK_TYPEREFERENCE, "C"}}));
    EXPECT_EQ(lines, (std::vector<int32_t>{1, 1, 1, 2}));
}

TEST_F(Tokens, NamesAndFieldReferences) {
    std::string long_name(1100, 'a');
    check({
        {"Abc-def x1-2-y", {{TK_TYPEREFERENCE, "Abc-def"}, {TK_VALUEREFERENCE, "x1-2-y"}}, {}},
        // A hyphen not followed by a letter or digit ends the name.
        {"a- b", {{TK_VALUEREFERENCE, "a"}, {TK_HYPHEN, ""}, {TK_VALUEREFERENCE, "b"}}, {}},
        {"a--b\nc", {{TK_VALUEREFERENCE, "a"}, {TK_VALUEREFERENCE, "c"}}, {}},
        {"&Type &value", {{TK_TYPEFIELDREFERENCE, "&Type"}, {TK_VALUEFIELDREFERENCE, "&value"}}, {}},
        {"&1", {{TK_ILLEGAL, ""}, {TK_NUMBER, "1"}}, {}},
        // Without -relaxedMode an underscore after a name is reported once per line.
        {"a_b c_d\ne_f",
         {{TK_VALUEREFERENCE, "a"},
          {TK_ILLEGAL, ""},
          {TK_VALUEREFERENCE, "b"},
          {TK_VALUEREFERENCE, "c"},
          {TK_ILLEGAL, ""},
          {TK_VALUEREFERENCE, "d"},
          {TK_VALUEREFERENCE, "e"},
          {TK_ILLEGAL, ""},
          {TK_VALUEREFERENCE, "f"}},
         {"A1271E", "A1271E"}},
        {"_a", {{TK_ILLEGAL, ""}, {TK_VALUEREFERENCE, "a"}}, {}},
        // A name of 1100 letters keeps its first 1024 and warns once.
        {long_name.c_str(), {{TK_VALUEREFERENCE, std::string(1024, 'a')}}, {"C0177W"}},
        {(longest + " y").c_str(), {{TK_VALUEREFERENCE, longest}, {TK_VALUEREFERENCE, "y"}}, {}},
    });
}

TEST_F(Tokens, UnderscoresAdmitted) {
    set_flag(flag::relaxedMode, true);
    check({{"a_b Type_1", {{TK_VALUEREFERENCE, "a_b"}, {TK_TYPEREFERENCE, "Type_1"}}, {}}});
    EXPECT_TRUE(underscore_used);
    set_flag(flag::relaxedMode, false);
    options.allow_bits |= 1u << allow::underscoresInAsn1Names;
    check({{"x_y", {{TK_VALUEREFERENCE, "x_y"}}, {}}});
    lexer_mode.no_underscores = true;
    check({{"x_y", {{TK_VALUEREFERENCE, "x"}, {TK_ILLEGAL, ""}, {TK_VALUEREFERENCE, "y"}}, {"A1271E"}}});
}

TEST_F(Tokens, NumbersAndReals) {
    check({
        {"1..5", {{TK_NUMBER, "1"}, {TK_RANGE, ""}, {TK_NUMBER, "5"}}, {}},
        {"1.5 ", {{TK_REALNUMBER, "1.5"}}, {}},
        {"1.5x", {{TK_NUMBER, "1"}, {TK_DOT, ""}, {TK_NUMBER, "5"}, {TK_VALUEREFERENCE, "x"}}, {}},
        {"2E0 ", {{TK_REALNUMBER, "2E0"}}, {}},
        {"3.25e-4,", {{TK_REALNUMBER, "3.25e-4"}, {TK_COMMA, ""}}, {}},
        {"7.}", {{TK_REALNUMBER, "7."}, {TK_RBRACE, ""}}, {}},
        {"1e05 ", {{TK_REALNUMBER, "1e05"}}, {"A0882E"}},
        {"1e0 1e-0 ", {{TK_REALNUMBER, "1e0"}, {TK_REALNUMBER, "1e-0"}}, {}},
        {"1e ", {{TK_REALNUMBER, "1e"}}, {"A1316E"}},
        // An exponent error of a real that is not taken is not reported.
        {"1e05x", {{TK_NUMBER, "1"}, {TK_VALUEREFERENCE, "e05x"}}, {}},
        // END may follow a number directly.
        {"1END", {{TK_NUMBER, "1"}, {TK_END, "END"}}, {}},
        {"1.5END", {{TK_REALNUMBER, "1.5"}, {TK_END, "END"}}, {}},
        {"007", {{TK_NUMBER, "7"}}, {"A0178W"}},
        {"000 0", {{TK_NUMBER, "0"}, {TK_NUMBER, "0"}}, {"A0178W"}},
        {"18446744073709551615", {{TK_NUMBER, "18446744073709551615"}}, {}},
        {"18446744073709551616", {{TK_NUMBER, "0"}}, {"C0267E"}},
        // Unicode white space after a real lets it stand.
        {"1.5\xC2\xA0", {{TK_REALNUMBER, "1.5"}}, {}},
    });
}

TEST_F(Tokens, BitAndHexStrings) {
    check({
        {"'0101'B", {{TK_BSTRING, "0101"}}, {}},
        {"'0A1'B", {{TK_BSTRING, "001"}}, {"A0191E"}},
        {"'ab'H", {{TK_HSTRING, "00"}}, {"A0190E", "A0190E"}},
        {"'09AF'H ''B", {{TK_HSTRING, "09AF"}, {TK_BSTRING, ""}}, {}},
        {"'01 01'B '0\n1'B", {{TK_BSTRING, "0101"}, {TK_BSTRING, "01"}}, {}},
        {"'1'b", {{TK_BSTRING, "1"}}, {"A0184W"}},
        {"'F'h", {{TK_HSTRING, "F"}}, {"A0185W"}},
        {"'F'", {{TK_HSTRING, "F"}}, {"A0182W"}},
        {"'F", {{TK_HSTRING, "F"}}, {"A0182W"}},
        {"'F'\nX", {{TK_HSTRING, "F"}, {TK_TYPEREFERENCE, "X"}}, {"A0183W"}},
        {"'F'Z X", {{TK_HSTRING, "F"}, {TK_TYPEREFERENCE, "X"}}, {"A0188W"}},
    });
    // The block holds the length of the characters plus one and a terminating 0.
    input.open("'0101'B");
    next_token();
    ASSERT_EQ(current_token.code, TK_BSTRING);
    EXPECT_EQ(current_token.bit_string->length, 5);
    EXPECT_EQ(piece_bytes(current_token.bit_string)[4], '\0');
}

TEST_F(Tokens, WhiteSpaceInBitStringsUnder1990) {
    give_syntax_option(false);
    check({{"'01 01'B", {{TK_BSTRING, "0101"}}, {"A0386W"}}});
}

TEST_F(Tokens, CharacterStrings) {
    std::string long_text(1030, 'c');
    check({
        {"\"a\"\"b\"", {{TK_CSTRING, "a\"b"}}, {}},
        {"\"\"", {{TK_CSTRING, ""}}, {}},
        // A string over two lines: one piece per line, without the blanks around the break.
        {"\"abc  \n   def\"", {{TK_CSTRING, "abc|def"}}, {}},
        {"\"abc\xE3\x80\x80\n\xC2\xA0xyz\"", {{TK_CSTRING, "abc|xyz"}}, {}},
        // A non-breaking space that ends a UTF-8 character is no blank: "à" stays whole.
        {"\"\xC3\xA0\n\"", {{TK_CSTRING, "\xC3\xA0|"}}, {}},
        {"\"abc", {{TK_CSTRING, "abc"}}, {"A0180W"}},
        {("\"" + long_text + "\"").c_str(), {{TK_CSTRING, std::string(1024, 'c') + "|cccccc"}}, {}},
    });
}

TEST_F(Tokens, CharacterStringOverLinesUnder1990) {
    give_syntax_option(false);
    check({{"\"a\nb\nc\"", {{TK_CSTRING, "a|b|c"}}, {"A0181W"}}});
}

TEST_F(Tokens, CommentsAndWhiteSpace) {
    check({
        {"/* a /* b */ c */ X", {{TK_TYPEREFERENCE, "X"}}, {}},
        {"/* a\n b */ X /* end of file", {{TK_TYPEREFERENCE, "X"}}, {}},
        {"a -- comment -- b", {{TK_VALUEREFERENCE, "a"}, {TK_VALUEREFERENCE, "b"}}, {}},
        {"a ---- b", {{TK_VALUEREFERENCE, "a"}, {TK_VALUEREFERENCE, "b"}}, {}},
        {"a -- to the end\nb", {{TK_VALUEREFERENCE, "a"}, {TK_VALUEREFERENCE, "b"}}, {}},
        {"\t\v\f\x1A a", {{TK_VALUEREFERENCE, "a"}}, {}},
        // U+00A0, U+2003, U+3000, U+1680, U+180E, U+2028, U+205F and the single bytes
        // 0x85, 0xA0, 0xFF separate names.
        {"a\xC2\xA0"
         "b\xE2\x80\x83"
         "c\xE3\x80\x80"
         "d\xE1\x9A\x80"
         "e\xE1\xA0\x8E"
         "f\xE2\x80\xA8"
         "g\xE2\x81\x9F"
         "h\x85i\xA0j\xFFk",
         {{TK_VALUEREFERENCE, "a"},
          {TK_VALUEREFERENCE, "b"},
          {TK_VALUEREFERENCE, "c"},
          {TK_VALUEREFERENCE, "d"},
          {TK_VALUEREFERENCE, "e"},
          {TK_VALUEREFERENCE, "f"},
          {TK_VALUEREFERENCE, "g"},
          {TK_VALUEREFERENCE, "h"},
          {TK_VALUEREFERENCE, "i"},
          {TK_VALUEREFERENCE, "j"},
          {TK_VALUEREFERENCE, "k"}},
         {}},
        // U+200B is not white space: its three bytes are illegal characters; a sequence
        // that starts like white space but does not complete it is put back.
        {"a\xE2\x80\x8B"
         "b",
         {{TK_VALUEREFERENCE, "a"},
          {TK_ILLEGAL, ""},
          {TK_ILLEGAL, ""},
          {TK_ILLEGAL, ""},
          {TK_VALUEREFERENCE, "b"}},
         {}},
        {"\xC3\xA9x", {{TK_ILLEGAL, ""}, {TK_ILLEGAL, ""}, {TK_VALUEREFERENCE, "x"}}, {}},
    });
}

TEST_F(Tokens, DirectiveComments) {
    check({
        {"--<PDU>--", {{TK_DIRECTIVE_START, ""}, {TK_TYPEREFERENCE, "PDU"}, {TK_DIRECTIVE_END, ""}}, {}},
        // A name and "." that is no scope of this compiler is another tool's scope: the
        // directive is skipped with a warning, however the name begins.
        {"--<XYZ.Foo>-- X", {{TK_TYPEREFERENCE, "X"}}, {"C0066W"}},
        {"--< XYZ . Foo | Bar 'zz'H>-- X", {{TK_TYPEREFERENCE, "X"}}, {"C0066W"}},
        {"--<VYRX.PDU>-- X", {{TK_TYPEREFERENCE, "X"}}, {"C0066W"}},
        {"--<ASN1X.PDU>-- X", {{TK_TYPEREFERENCE, "X"}}, {"C0066W"}},
        {"--<Tool-2_b.x>-- X", {{TK_TYPEREFERENCE, "X"}}, {"C0066W"}},
        // A scope name without "." is read as a local directive.
        {"--<HPX>--", {{TK_DIRECTIVE_START, ""}, {TK_TYPEREFERENCE, "HPX"}, {TK_DIRECTIVE_END, ""}}, {}},
        // A name whose "." follows only on the next line is no scope either.
        {"--<XYZ\n-- .Foo>--",
         {{TK_DIRECTIVE_START, ""},
          {TK_TYPEREFERENCE, "XYZ"},
          {TK_DOT, ""},
          {TK_TYPEREFERENCE, "Foo"},
          {TK_DIRECTIVE_END, ""}},
         {}},
        {"--<ASN1VER 2002>--",
         {{TK_DIRECTIVE_START, ""},
          {TK_TYPEREFERENCE, "ASN1VER"},
          {TK_NUMBER, "2002"},
          {TK_DIRECTIVE_END, ""}},
         {}},
        {"--<SUN.Foo>-- X", {{TK_TYPEREFERENCE, "X"}}, {"C0066W"}},
        {"--<FIX.Foo 'zz'H>-- X", {{TK_TYPEREFERENCE, "X"}}, {}},
        {"--<X $1 $2:3 $4:>--",
         {{TK_DIRECTIVE_START, ""},
          {TK_TYPEREFERENCE, "X"},
          {TK_DIRECTIVE_PARAMETER, "$1:1"},
          {TK_DIRECTIVE_PARAMETER, "$2:3"},
          {TK_DIRECTIVE_PARAMETER, "$4:1"},
          {TK_COLON, ""},
          {TK_DIRECTIVE_END, ""}},
         {}},
        // A parameter item that fills the item buffer cannot take its ":1": the item keeps
        // its first 1,024 characters and warns once; nothing is written past it.
        {("--<X $" + std::string(1023, '7') + ">--").c_str(),
         {{TK_DIRECTIVE_START, ""},
          {TK_TYPEREFERENCE, "X"},
          {TK_DIRECTIVE_PARAMETER, "$" + std::string(1023, '7')},
          {TK_DIRECTIVE_END, ""}},
         {"C0177W"}},
        // "1.5" is no real inside a directive.
        {"--<X 1.5>--",
         {{TK_DIRECTIVE_START, ""},
          {TK_TYPEREFERENCE, "X"},
          {TK_NUMBER, "1"},
          {TK_DOT, ""},
          {TK_NUMBER, "5"},
          {TK_DIRECTIVE_END, ""}},
         {}},
        // A directive goes on over a line that starts with "--".
        {"--<PDU\n  -- X>--",
         {{TK_DIRECTIVE_START, ""},
          {TK_TYPEREFERENCE, "PDU"},
          {TK_TYPEREFERENCE, "X"},
          {TK_DIRECTIVE_END, ""}},
         {}},
        {"--<PDU -- \n\n -- X>--",
         {{TK_DIRECTIVE_START, ""},
          {TK_TYPEREFERENCE, "PDU"},
          {TK_TYPEREFERENCE, "X"},
          {TK_DIRECTIVE_END, ""}},
         {}},
        // ... and ends where a line goes on with text.
        {"--<PDU\nA",
         {{TK_DIRECTIVE_START, ""},
          {TK_TYPEREFERENCE, "PDU"},
          {TK_DIRECTIVE_END, ""},
          {TK_TYPEREFERENCE, "A"}},
         {"C0189W"}},
        // Outside a directive ">--" is ">" and a comment.
        {"> -- x", {{TK_GREATER, ""}}, {}},
        {"--<PDU\n",
         {{TK_DIRECTIVE_START, ""}, {TK_TYPEREFERENCE, "PDU"}, {TK_DIRECTIVE_END, ""}},
         {"C0189W"}},
    });
    EXPECT_NE(messages().find("C0189W: Unable to continue directive, due to end of file being reached."),
              std::string::npos);
}

TEST_F(Tokens, DirectiveWithoutReportingIsAComment) {
    lexer_mode.reporting = false;
    check(
        {{"--<PDU>-- X", {{TK_TYPEREFERENCE, "X"}}, {}}, {"--<SUN.Foo>-- X", {{TK_TYPEREFERENCE, "X"}}, {}}});
}

// The directive parsers of the two scopes belong to the semantic analysis; this build
// says so, counts an error, and skips the directive.
// The comments of the ASN1 and VYR scopes go to their readers, which read them up to
// "end of directives": the tokens after them are the next ones the parser sees, and what
// the readers cannot take is reported.
TEST_F(Tokens, ScopedDirectivesGoToTheirReaders) {
    check({{"--<ASN1.Foo 1>-- X", {{TK_TYPEREFERENCE, "X"}}, {"C0489E", "A0120E"}},
           {"--<VYR . Bar>-- Y", {{TK_TYPEREFERENCE, "Y"}}, {"C0489E"}}});
}

TEST_F(Tokens, ScopeWithoutDotIsFatal) {
    input.open("--<VYR Foo>--");
    EXPECT_THROW(next_token(), fatal_exit_jump);
    EXPECT_EQ(message_ids(), ids{"A0490E"});
}

TEST_F(Tokens, ReservedWords) {
    check({
        {"INTEGER SIZE CLASS ANY DEFINED UTF8String END",
         {{TK_INTEGER, "INTEGER"},
          {TK_SIZE, "SIZE"},
          {TK_CLASS, "CLASS"},
          {TK_ANY, "ANY"},
          {TK_DEFINED, "DEFINED"},
          {TK_UTF8String, "UTF8String"},
          {TK_END, "END"}},
         // CLASS is recorded as the first construct of the later syntax; the 1990 words
         // ANY and DEFINED after it are each warned as mixed syntax.
         {"A0427W", "A0427W"}},
        {"MINUS-INFINITY RELATIVE-OID-IRI Integer",
         {{TK_MINUS_INFINITY, "MINUS-INFINITY"},
          {TK_RELATIVE_OID_IRI, "RELATIVE-OID-IRI"},
          {TK_TYPEREFERENCE, "Integer"}},
         {}},
    });
}

TEST_F(Tokens, Syntax1990) {
    give_syntax_option(false);
    name_table_init();
    scope_init();
    register_reserved_words(nullptr);
    check({
        {"INTEGER SIZE CLASS ANY WITH",
         {{TK_INTEGER, "INTEGER"},
          {TK_TYPEREFERENCE, "SIZE"},
          {TK_TYPEREFERENCE, "CLASS"},
          {TK_ANY, "ANY"},
          {TK_WITH, "WITH"}},
         {}},
        {"! &a", {{TK_ILLEGAL, ""}, {TK_ILLEGAL, ""}, {TK_VALUEREFERENCE, "a"}}, {}},
    });
}

TEST_F(Tokens, Syntax2008WarnsAboutWordsOf1990) {
    give_syntax_option(true);
    check(
        {{"ANY DEFINED CLASS", {{TK_ANY, "ANY"}, {TK_DEFINED, "DEFINED"}, {TK_CLASS, "CLASS"}}, {"A0433W"}}});
    EXPECT_NE(messages().find("A0433W: 'ANY' is invalid 2008 ASN.1 syntax."), std::string::npos);
}

TEST_F(Tokens, Switches) {
    lexer_mode.settings_mode = true;
    check({{"\"=\" =", {{TK_QUOTE, ""}, {TK_EQUALS, ""}, {TK_QUOTE, ""}, {TK_EQUALS, ""}}, {}}});
    lexer_mode.settings_mode = false;
    lexer_mode.single_dots = true;
    check({{"... ..", {{TK_DOT, ""}, {TK_DOT, ""}, {TK_DOT, ""}, {TK_DOT, ""}, {TK_DOT, ""}}, {}}});
    lexer_mode.single_dots = false;
    lexer_mode.plain_brackets = true;
    check({{"[[ ]]", {{TK_LBRACKET, ""}, {TK_LBRACKET, ""}, {TK_RBRACKET, ""}, {TK_RBRACKET, ""}}, {}}});
    lexer_mode.plain_brackets = false;
    // In the directive-skipping mode of error recovery quotes open no strings.
    lexer_mode.recovery_scan = true;
    check({{"'ab' \"x y\" Z",
            {{TK_VALUEREFERENCE, "ab"},
             {TK_VALUEREFERENCE, "x"},
             {TK_VALUEREFERENCE, "y"},
             {TK_TYPEREFERENCE, "Z"}},
            {}}});
}

// Lexical messages are given only while reporting is on.
TEST_F(Tokens, NoMessagesWithoutReporting) {
    lexer_mode.reporting = false;
    check({{"007 'ab'H 1e05 \"x",
            {{TK_NUMBER, "7"}, {TK_HSTRING, "00"}, {TK_REALNUMBER, "1e05"}, {TK_CSTRING, "x"}},
            {}}});
    EXPECT_EQ(counters.error_count, 0);
}

TEST_F(Tokens, TokensKeepTheirLines) {
    input.open("A\n\n  B /* x\ny */ C\n\"s\nt\" D");
    std::vector<std::pair<int32_t, int32_t>> lines; // code, line
    for (next_token(); current_token.code != TK_EOF; next_token())
        lines.emplace_back(current_token.code, current_token.line);
    EXPECT_EQ(lines, (std::vector<std::pair<int32_t, int32_t>>{{TK_TYPEREFERENCE, 1},
                                                               {TK_TYPEREFERENCE, 3},
                                                               {TK_TYPEREFERENCE, 4},
                                                               {TK_CSTRING, 6},
                                                               {TK_TYPEREFERENCE, 6}}));
}

} // namespace
