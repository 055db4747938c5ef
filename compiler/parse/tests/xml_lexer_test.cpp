// Tests of the XML lexer of XML value notation: each token kind on the texts that its
// syntax admits and refuses, the order in which kinds are tried, references and
// entities in character data, UTF-8 input (shortest forms only), the bounds of
// character references, line counting and the engine errors.
#include "compiler/parse/xml_lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A lexer over a text, recording the engine errors.
struct text_lexer {
    explicit text_lexer(std::string text)
        : input(std::move(text)),
          lexer([this] { return at < input.size() ? static_cast<unsigned char>(input[at++]) : -1; }, &line,
                [this](int error) { errors.push_back(error); }) {}

    // The next token of the kinds, released at once (its copy returned).
    xml_token next(uint32_t kinds) {
        lexer.set_mask(kinds);
        xml_token* token = lexer.next_token();
        xml_token copy = *token;
        lexer.release_token(token);
        return copy;
    }

    std::string input;
    size_t at = 0;
    int32_t line = 1;
    std::vector<int> errors;
    xml_lexer lexer;
};

struct text_case {
    const char* input;
    uint32_t kinds;
    uint32_t kind;    // the kind returned
    const char* text; // its text (tag name for tags)
};

TEST(XmlLexer, ReadsEachKindWithItsText) {
    const text_case cases[] = {
        // References and entities in character data.
        {"&#x41;&#66;&lt;&amp;", XML_CSTRING, XML_CSTRING, "AB<&"},
        {"a&gt;b&apos;c&quot;", XML_CSTRING, XML_CSTRING, "a>b'c\""},
        // CR becomes LF, an LF right after a CR is dropped.
        {"a\r\nb\rc", XML_CSTRING, XML_CSTRING, "a\nb\nc"},
        // Character data stops before a tag.
        {"text<x/>", XML_CSTRING, XML_CSTRING, "text"},
        // White space left out of bit and hex strings, case kept.
        {"0A 1b\nFF", XML_HSTRING, XML_HSTRING, "0A1bFF"},
        {" 01 10 ", XML_BSTRING, XML_BSTRING, "0110"},
        // Numbers.
        {"  - 42", XML_SIGNED_NUMBER, XML_SIGNED_NUMBER, "-42"},
        {"3.25e-2", XML_REAL, XML_REAL, "3.25e-2"},
        {"17.", XML_REAL, XML_REAL, "17."},
        // Times.
        {"20240102030405.5Z", XML_GENERALIZED_TIME, XML_GENERALIZED_TIME, "20240102030405.5Z"},
        {"2401020304+0100", XML_UTC_TIME, XML_UTC_TIME, "2401020304+0100"},
        {"240102030405Z", XML_UTC_TIME, XML_UTC_TIME, "240102030405Z"},
        // Tags.
        {" <Seq>", XML_START_TAG, XML_START_TAG, "Seq"},
        {"<true/>", XML_EMPTY_TAG, XML_EMPTY_TAG, "true"},
        {"</Seq >", XML_END_TAG, XML_END_TAG, "Seq"},
        {"<My.Type-1_a>", XML_START_TAG, XML_START_TAG, "My.Type-1_a"},
        // The first enabled kind that matches in the fixed order wins: SignedNumber
        // before realnumber, xmlbstring before xmlcstring.
        {"12", XML_REAL | XML_SIGNED_NUMBER, XML_SIGNED_NUMBER, "12"},
        {"0110", XML_CSTRING | XML_BSTRING, XML_BSTRING, "0110"},
        // A kind that would match nothing gives way to the next one.
        {"<a>", XML_BSTRING | XML_START_TAG, XML_START_TAG, "a"},
        // Nothing matches: no kind, nothing consumed.
        {"<a>", XML_END_TAG | XML_EMPTY_TAG, XML_NO_KIND, ""},
        {"", XML_CSTRING, XML_NO_KIND, ""},
        // A code point above 255 is in no class of names, digits or white space (a class
        // map covers 0-255 only): the tag name ends before it, so no tag matches; in
        // character data it is an XML character.
        // U+0161 and U+0130 have the low bytes of "a" and "0".
        {"<a\xC4\x80>", XML_START_TAG, XML_NO_KIND, ""},
        {"<a\xC5\xA1>", XML_START_TAG, XML_NO_KIND, ""},
        {"\xC4\x80", XML_CSTRING | XML_SIGNED_NUMBER | XML_BSTRING, XML_CSTRING, "\xC4\x80"},
        {"\xC4\xB0", XML_CSTRING | XML_SIGNED_NUMBER | XML_BSTRING, XML_CSTRING, "\xC4\xB0"},
        {"   ", XML_WHITESPACE, XML_WHITESPACE, ""},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.input);
        text_lexer lexer(c.input);
        xml_token token = lexer.next(c.kinds);
        EXPECT_EQ(token.kind, c.kind);
        EXPECT_EQ(token.text, c.text);
        EXPECT_TRUE(lexer.errors.empty());
    }
}

TEST(XmlLexer, TagsCarryTheirAttributes) {
    text_lexer lexer("<a x='1' y = \"two\">");
    xml_token token = lexer.next(XML_START_TAG);
    ASSERT_EQ(token.kind, XML_START_TAG);
    EXPECT_EQ(token.text, "a");
    ASSERT_EQ(token.attributes.size(), 2u);
    EXPECT_EQ(token.attributes[0].name, "x");
    EXPECT_EQ(token.attributes[0].value, "1");
    EXPECT_EQ(token.attributes[1].name, "y");
    EXPECT_EQ(token.attributes[1].value, "two");

    // Digits are not allowed in a start tag's attribute names; an empty-element tag's
    // attribute names take them.
    text_lexer start("<a x1='v'>");
    EXPECT_EQ(start.next(XML_START_TAG).kind, XML_NO_KIND);
    text_lexer empty("<a x1='v'/>");
    xml_token element = empty.next(XML_EMPTY_TAG);
    ASSERT_EQ(element.kind, XML_EMPTY_TAG);
    ASSERT_EQ(element.attributes.size(), 1u);
    EXPECT_EQ(element.attributes[0].name, "x1");
}

TEST(XmlLexer, ObjectIdentifierComponents) {
    struct oid_case {
        const char* input;
        std::vector<xml_oid_component> components;
        const char* rest; // what is left in the input afterwards
    };
    const oid_case cases[] = {
        {"1.2.840", {{"", "1"}, {"", "2"}, {"", "840"}}, ""},
        {"iso(1).member-body(2).us(840)", {{"iso", "1"}, {"member-body", "2"}, {"us", "840"}}, ""},
        {"zebra.1", {{"zebra", ""}, {"", "1"}}, ""},
        // A dot before something that starts no component ends the value; the dot stays.
        {"1.Abc", {{"", "1"}}, ".Abc"},
        {"1.<x/>", {{"", "1"}}, ".<x/>"},
    };
    for (const oid_case& c : cases) {
        SCOPED_TRACE(c.input);
        text_lexer lexer(c.input);
        xml_token token = lexer.next(XML_OBJECT_IDENTIFIER);
        ASSERT_EQ(token.kind, XML_OBJECT_IDENTIFIER);
        ASSERT_EQ(token.components.size(), c.components.size());
        for (size_t i = 0; i < c.components.size(); ++i) {
            EXPECT_EQ(token.components[i].name, c.components[i].name) << i;
            EXPECT_EQ(token.components[i].number, c.components[i].number) << i;
        }
        // What is left, read as character data up to any tag.
        std::string expected_rest(c.rest);
        expected_rest = expected_rest.substr(0, expected_rest.find('<'));
        xml_token rest = lexer.next(XML_CSTRING);
        EXPECT_EQ(rest.kind == XML_NO_KIND ? std::string() : rest.text, expected_rest);
    }
}

TEST(XmlLexer, CharacterReferencesStopAtTheLargestCodePoint) {
    // The largest code point is read; one digit more takes the value beyond it and the
    // reference is refused (the character data ends before it), whatever the number of
    // digits would give modulo 2^32.
    text_lexer largest("&#x10FFFF;");
    xml_token token = largest.next(XML_CSTRING);
    ASSERT_EQ(token.kind, XML_CSTRING);
    EXPECT_EQ(token.text, "\xF4\x8F\xBF\xBF");

    text_lexer beyond("a&#x110000;");
    token = beyond.next(XML_CSTRING);
    EXPECT_EQ(token.text, "a");
    EXPECT_EQ(beyond.next(XML_CSTRING).kind, XML_NO_KIND);

    // 4294967361 is 0x100000041: accumulated modulo 2^32 it would be "A".
    text_lexer wrapping("&#4294967361;");
    EXPECT_EQ(wrapping.next(XML_CSTRING).kind, XML_NO_KIND);

    // Where 31-bit characters are admitted the limit is 0x7FFFFFFF.
    text_lexer universal("&#x7FFFFFFF;&#x80000000;");
    universal.lexer.set_reference_limit(XML_REFERENCE_LIMIT_31_BITS);
    token = universal.next(XML_CSTRING);
    EXPECT_EQ(token.text, "\xFD\xBF\xBF\xBF\xBF\xBF");
    EXPECT_EQ(universal.next(XML_CSTRING).kind, XML_NO_KIND);
}

TEST(XmlLexer, Utf8InputInShortestFormOnly) {
    text_lexer good("\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(good.next(XML_CSTRING).text, "\xC3\xA9t\xC3\xA9");
    EXPECT_TRUE(good.errors.empty());

    // "/" written in two bytes (a non-shortest form) is refused.
    text_lexer overlong("\xC0\xAF");
    overlong.next(XML_CSTRING);
    EXPECT_EQ(overlong.errors, std::vector<int>{XML_ERROR_UTF8});

    text_lexer stray("\x80");
    stray.next(XML_CSTRING);
    EXPECT_EQ(stray.errors, std::vector<int>{XML_ERROR_UTF8});

    // A sequence cut by the end of the input.
    text_lexer cut("ab\xE2\x82");
    cut.next(XML_CSTRING);
    EXPECT_EQ(cut.errors, std::vector<int>{XML_ERROR_END_IN_UTF8});
}

TEST(XmlLexer, CommentOpenersInCharacterDataAreEngineError11) {
    for (const char* text : {"a--b", "x/*y"}) {
        SCOPED_TRACE(text);
        text_lexer lexer(text);
        EXPECT_EQ(lexer.next(XML_CSTRING).kind, XML_CSTRING);
        EXPECT_EQ(lexer.errors, std::vector<int>{XML_ERROR_COMMENT});
    }
}

TEST(XmlLexer, ConsumedLineFeedsAdvanceTheLine) {
    text_lexer lexer("\n\n<a>\nx");
    EXPECT_EQ(lexer.next(XML_START_TAG).text, "a");
    EXPECT_EQ(lexer.line, 3);
    EXPECT_EQ(lexer.next(XML_CSTRING).text, "\nx");
    EXPECT_EQ(lexer.line, 4);
}

TEST(XmlLexer, ReleasingAnotherTokenOrReadingWhileHeldAreEngineErrors) {
    text_lexer lexer("<a><b>");
    lexer.lexer.set_mask(XML_START_TAG);
    xml_token* first = lexer.lexer.next_token();
    lexer.lexer.next_token();
    EXPECT_EQ(lexer.errors, std::vector<int>{XML_ERROR_TOKEN_TAKEN});
    xml_token other;
    lexer.lexer.release_token(&other);
    EXPECT_EQ(lexer.errors, (std::vector<int>{XML_ERROR_TOKEN_TAKEN, XML_ERROR_UNKNOWN_TOKEN}));
    lexer.lexer.release_token(first);
}

} // namespace
