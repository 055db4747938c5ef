// The literal checks of XER instructions, case by case against the rules for URIs,
// NCNames and the processing instructions and comments of PI-OR-COMMENT.
#include <gtest/gtest.h>

#include <string>

#include "compiler/encoding/xer_literals.h"
#include "compiler/testing/parse_input_fixture.h"

namespace {

class XerLiteralsTest : public ParseInputTest {
protected:
    std::string ids() {
        std::string out;
        for (const std::string& id : message_ids_in(messages()))
            out += (out.empty() ? "" : " ") + id;
        return out;
    }
};

std::u32string wide(const char* text) {
    std::u32string out;
    for (const char* p = text; *p != 0; ++p)
        out.push_back(char32_t(static_cast<unsigned char>(*p)));
    return out;
}

TEST_F(XerLiteralsTest, Uris) {
    const struct {
        const char* text;
        bool ok;
    } rows[] = {
        {"a/b%2", false},       // incomplete escape
        {"a/b%2F", true},
        {"1abc:x", false},      // a scheme starts with a letter
        {"a/b:c", true},        // a '/' before the colon
        {"urn:x:y", true},
        {"http://e.org/a#b", true},
        {"a#b#c", false},       // two '#'
        {":x", false},          // colon first
        {"urn:", false},        // nothing after the scheme's colon
        {"", false},
        {"a b", false},         // a blank is not a URI character
        {"a%zz", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(check_uri(wide(row.text), 1), row.ok);
    }
    EXPECT_FALSE(check_uri(U"urn:\u00e9", 1)); // not ASCII
}

TEST_F(XerLiteralsTest, NcNamesReportTheirFirstFault) {
    EXPECT_FALSE(check_ncname(U"", 1));
    EXPECT_TRUE(check_ncname(U"a.b-c_d9", 1));
    EXPECT_TRUE(check_ncname(U"_x", 1));
    EXPECT_FALSE(check_ncname(U"1a", 1));
    EXPECT_FALSE(check_ncname(U"a:b", 1));
    EXPECT_TRUE(check_ncname(U"XmLns", 1)); // accepted with a warning
    EXPECT_TRUE(check_ncname(U"xm", 1));    // too short for the warning
    EXPECT_TRUE(check_ncname(U"\u00e9t\u00e9", 1));
    EXPECT_EQ(ids(), "A1026E A1027E A1027E A1028W");
    EXPECT_NE(messages().find("Character code in hex is '31'"), std::string::npos) << messages();
}

TEST_F(XerLiteralsTest, ProcessingInstructionsAndComments) {
    const struct {
        const char* text;
        bool ok;
    } rows[] = {
        {"<?xml-stylesheet x?>", false}, // the target starts with xml
        {"<?XML x?>", false},
        {"<!-- a -->", true},
        {"<?a?>", true},                 // five characters
        {"<?a>", false},                 // four characters
        {"<?a x?><!--b-->", true},
        {"<!-- a -- b -->", false},      // "--" inside a comment
        {"<?a x?> ", false},             // text after the items
        {"<!---->", true},
        {"<?1a?>", false},               // a target starts with a letter, '_' or ':'
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(check_pi_or_comment(wide(row.text), 1), row.ok);
    }
}

TEST_F(XerLiteralsTest, XmlCharacters) {
    EXPECT_EQ(first_non_xml_char(U"ab\tc"), -1);
    EXPECT_EQ(first_non_xml_char(std::u32string(U"a") + char32_t(1)), 1);
    EXPECT_EQ(first_non_xml_char(std::u32string(1, char32_t(0xFFFE))), 0xFFFE);
}

} // namespace
