// The scanning conventions of the value-notation parser (white space and comments, names, the
// end of a value) and the character-class table they read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/core/char_classes.h"
#include "runtime/notation/value_loader.h"

namespace {

TEST(VnCharClasses, EveryColumnHoldsItsCharacters) {
    // The number of octets in each class, counted over the ASCII set of ISO/IEC 646.
    const std::pair<uint16_t, int> counts[] = {
        {CHR_ASCII, 128}, {CHR_CONTROL, 33}, {CHR_DIGIT, 10},  {CHR_LOWER, 26}, {CHR_GRAPHIC, 94},
        {CHR_PRINTABLE, 95}, {CHR_PUNCT, 32}, {CHR_SPACE, 6},  {CHR_UPPER, 26}, {CHR_HEX, 22},
        {CHR_BLANK, 2},    {CHR_URI, 83},
    };
    for (const auto& [bit, expected] : counts) {
        int n = 0;
        for (int c = 0; c < 256; ++c)
            n += (value_char_class(static_cast<unsigned char>(c)) & bit) != 0;
        EXPECT_EQ(n, expected) << std::hex << bit;
    }
    EXPECT_EQ(value_char_class('A'), CHR_ASCII | CHR_GRAPHIC | CHR_PRINTABLE | CHR_UPPER | CHR_HEX | CHR_URI);
    EXPECT_EQ(value_char_class(' '), CHR_ASCII | CHR_PRINTABLE | CHR_SPACE | CHR_BLANK);
    EXPECT_EQ(value_char_class('\t'), CHR_ASCII | CHR_CONTROL | CHR_SPACE | CHR_BLANK);
    EXPECT_EQ(value_char_class('~'), CHR_ASCII | CHR_GRAPHIC | CHR_PRINTABLE | CHR_PUNCT | CHR_URI);
    EXPECT_EQ(value_char_class('<'), CHR_ASCII | CHR_GRAPHIC | CHR_PRINTABLE | CHR_PUNCT);
    EXPECT_EQ(value_char_class(0x7F), CHR_ASCII | CHR_CONTROL);
    EXPECT_EQ(value_char_class(0x80), 0);
    EXPECT_EQ(value_char_class(0xE9), 0);
    EXPECT_EQ(value_char_class(0xFF), 0);
}

TEST(VnScanning, SkipBlanksOverBothCommentForms) {
    const std::pair<const char*, const char*> cases[] = {
        {"  x", "x"},          {"-- c -- x", "x"}, {"-- c\nx", "x"},  {"-- open", ""},
        {"/* a /* b */ x", "x"}, {"/* open", ""},   {"-x", "-x"},    {"-", "-"},
        {"/", "/"},            {"\t\r\n\v\fx", "x"}, {"--\n--\n x", "x"}, {"----x", "x"},
    };
    for (const auto& [text, rest] : cases) {
        const char* cursor = text;
        vn_skip_blanks(&cursor);
        EXPECT_STREQ(cursor, rest) << text;
    }
    const char* cursor = "  -- c\n}";
    EXPECT_TRUE(vn_peek(&cursor, '}'));
    EXPECT_STREQ(cursor, "}");
    cursor = " , -- c\n x";
    EXPECT_TRUE(vn_skip_comma(&cursor));
    EXPECT_STREQ(cursor, "x");
    cursor = " x";
    EXPECT_FALSE(vn_skip_comma(&cursor));
    EXPECT_STREQ(cursor, " x");
}

struct NameCase {
    const char* text;
    bool identifier;
    size_t length;
};

TEST(VnScanning, NamesOfIdentifiersAndTypeReferences) {
    const NameCase cases[] = {
        {"abc-def x", true, 7},     {"abc--c", true, 3},           {"abc-", true, 0},
        {"abc- x", true, 0},        {"Abc", true, 0},              {"  abc", true, 5},
        {"abc_1 ", true, 5},        {"1abc", true, 0},             {"OCTET STRING x", false, 12},
        {"SEQUENCE OF Foo", false, 15}, {"TYPE-IDENTIFIER.&Type", false, 21}, {"Mod.Type", false, 8},
        {"Type x", false, 4},       {"type", false, 0},            {"\xC3\xA9t\xC3\xA9", true, 0},
    };
    for (const NameCase& c : cases) {
        const char* cursor = c.text;
        EXPECT_EQ(vn_scan_name(&cursor, c.identifier), c.length) << c.text;
        EXPECT_EQ(cursor, c.text + c.length) << c.text;
    }
}

TEST(VnScanning, EndOfAValue) {
    ct_type_entry real{};
    real.kind = K_REAL;
    struct Case {
        const ct_type_entry* type;
        const char* text;
        bool commas;
        int32_t answer;
        const char* rest;
    };
    const Case cases[] = {
        {nullptr, "", false, 2, ""},         {nullptr, "  }", false, 1, "}"},
        {nullptr, " , }", true, 2, "}"},     {nullptr, ", x", true, 0, "x"},
        {nullptr, ", , x", true, 2, ", x"},  {nullptr, ", x", false, 2, ", x"},
        {nullptr, "  x", false, 0, "x"},     {&real, ", 5", false, 0, ", 5"},
        {&real, "  5", false, 0, "  5"},     {&real, " -- c\n}", false, 1, "}"},
    };
    for (const Case& c : cases) {
        const char* cursor = c.text;
        EXPECT_EQ(vn_at_value_end(c.type, &cursor, c.commas), c.answer) << c.text;
        EXPECT_STREQ(cursor, c.rest) << c.text;
    }
}

} // namespace
