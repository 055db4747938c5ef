// The name and URI checks and the AnyAttributeFormat parser of E-XER.
//
// Name check: the XML 1.0 Name production (a name starts with a letter, "_" or ":" and goes on
// with letters, digits, ".", "-", "_", ":"), with the rows of the run-time's message table for
// the ways a name can fail; the qualified-name rules add that a colon may neither start nor end
// a name nor appear twice. URI check: the characters of RFC 2396 URI references, a scheme or a
// delimiter before the first colon, one fragment, "%" followed by two hexadecimal digits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/codecs/xer/exer_names.h"

namespace {

struct name_case {
    const char* text;
    uint32_t flags;
    int32_t row;
};

TEST(XmlNameCheck, RowsByCase) {
    const name_case cases[] = {
        {"name", 0, 0},
        {"_x-1.y", 0, 0},
        {"p:local", 0, 0},                      // one inner colon: a qualified name
        {"\xC3\xA9t\xC3\xA9", 0, 0},            // "été": letters of two octets
        {"a\xC2\xB7", 0, 0},                    // U+00B7 extends a name
        {"", 0, 203},
        {"1abc", 0, 203},                       // a digit cannot start a name
        {"a b", 0, 203},
        {"a\xC3\x97", 0, 203},                  // U+00D7 (multiplication sign) is no name character
        {"\xF0\x9F\x98\x80", 0, 203},           // four octets
        {"\xE0\x90\x80", 0, 203},               // U+0400 in an overlong form
        {"a\xE0\x9F\xBF", 0, 203},              // U+07FF in an overlong form
        {"a\xED\xA0\x80", 0, 203},              // a surrogate
        {"p:local", XML_NAME_NO_COLON, 203},
        {"\x80" "abc", 0, 204},
        {"a\xC3", 0, 205},
        {"a\xE2\x82", 0, 205},
        {"p:", 0, 206},
        {":local", 0, 207},
        {"a:b:c", 0, 208},
        {"p:1x", 0, 203},                       // the local part starts like a name
    };
    for (const name_case& c : cases)
        EXPECT_EQ(xml_name_check(c.text, std::strlen(c.text), c.flags), c.row) << "\"" << c.text << "\"";
}

TEST(UriCheck, AcceptsReferencesAndRefusesMalformedOnes) {
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"", true},
        {"http://example.com/a?b=c#frag", true},
        {"urn:oid:2.1.5.2.0.1", true},
        {"a/b:c", true},            // a colon after a slash: a relative reference
        {"%41%7e", true},
        {":abc", false},            // a leading colon
        {"a:", false},              // a scheme with nothing after it
        {"1a:b", false},            // a scheme starts with a letter
        {"a%4", false},             // "%" with one hexadecimal digit
        {"a%4g", false},
        {"a#b#c", false},           // a second number sign
        {"a b", false},
        {"a\"b", false},
        {"a<b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(uri_check(c.text, std::strlen(c.text)), c.ok) << "\"" << c.text << "\"";
}

TEST(AnyAttributeParse, SplitsUriNameAndQuotedValue) {
    any_attribute_parts p{};
    const char* text = "  http://x.org/ns  attr = 'a b'  ";
    ASSERT_EQ(any_attribute_parse(text, std::strlen(text), &p), 0);
    EXPECT_EQ(std::string(p.uri, p.uri_length), "http://x.org/ns");
    EXPECT_EQ(std::string(p.name, p.name_length), "attr");
    EXPECT_EQ(std::string(p.value, p.value_length), "'a b'");

    const char* plain = "n=\"v\"";
    ASSERT_EQ(any_attribute_parse(plain, std::strlen(plain), &p), 0);
    EXPECT_EQ(p.uri, nullptr);
    EXPECT_EQ(std::string(p.name, p.name_length), "n");
    EXPECT_EQ(std::string(p.value, p.value_length), "\"v\"");
}

TEST(AnyAttributeParse, CodesOfMalformedTexts) {
    const struct {
        const char* text;
        int32_t code;
    } cases[] = {
        {"", 1},
        {"   ", 1},
        {"=\"v\"", 1},              // no name
        {"uri name", 2},            // no "="
        {"n=v", 3},                 // no opening quote
        {"n=\"v", 4},               // no closing quote
        {"n='v'x", 5},              // text after the closing quote
        {"n=\"v\" m=\"w\"", 5},
    };
    for (const auto& c : cases) {
        any_attribute_parts p{};
        EXPECT_EQ(any_attribute_parse(c.text, std::strlen(c.text), &p), c.code) << "\"" << c.text << "\"";
    }
}

} // namespace
