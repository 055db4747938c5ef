// The character-string value parsers over a compiled module (testdata/values/parsing.asn):
// quoted strings, CharacterStringLists with tuples, quadruples and references, bare text, the
// SIZE check, every 8-bit storage form, UTF-8 text, IRI texts and the 16- and 32-bit unit forms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "integration/notation/parsing_world.h"
#include "runtime/values/value_representation.h"

namespace {

class Strings : public ParsingWorld {
protected:
    // The stored characters of an 8-bit string value (its octets, as the layout reads them).
    std::string stored(const char* name, const char* text) {
        void* v = nullptr;
        int32_t rc = parse(name, text, &v);
        EXPECT_EQ(rc, 0) << name << " " << text;
        if (rc != 0)
            return "<" + std::to_string(rc) + ">";
        value_contents c{};
        EXPECT_TRUE(read_value_contents(named(name), value_form(named(name), v), &c)) << name;
        return std::string(reinterpret_cast<const char*>(c.data), size_t(c.length));
    }
    // The units of a BMPString or UniversalString value.
    std::vector<uint32_t> units(const char* name, const char* text) {
        void* v = nullptr;
        EXPECT_EQ(parse(name, text, &v), 0) << text;
        std::vector<uint32_t> out;
        value_contents c{};
        if (!v || !read_value_contents(named(name), value_form(named(name), v), &c))
            return out;
        uint32_t width = named(name)->kind == K_BMP_STRING ? 2 : 4;
        for (uint64_t i = 0; i < c.length; ++i)
            out.push_back(uint32_t(get_uint_sized(c.data + i * width, width)));
        return out;
    }
};

TEST_F(Strings, NotationsAndStorageForms) {
    struct Case {
        const char* type;
        const char* text;
        std::string stored;
    } cases[] = {
        {"Text", "\"a\"\"b\"", "a\"b"},
        {"Text", "  bare text, to the end ", "  bare text, to the end "},
        {"Text", "\"\"", ""},
        {"Counted", "{\"ab\", {4, 1}}", "abA"},
        {"Counted", "{word, \"!\"}", "hi!"},
        {"Counted", "\"xyz\"", "xyz"},
        {"Fixed", "\"ab\"", "ab   "},
        {"Fixed", "\"abcde\"", "abcde"},
        {"Varying", "\"abc\"", "abc"},
        {"Varying", "{\"a\", \"b\"}", "ab"},
        {"Printable", "\"abc\"", "abc"},
        {"Utf", "\"\xC3\xA9t\xC3\xA9\"", "\xC3\xA9t\xC3\xA9"},
        {"Utf", "\xC3\xA9", "\xC3\xA9"},
        {"Iri", "\"/a/b\"", "/a/b"},
        {"RelIri", "\"a/b\"", "a/b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stored(c.type, c.text), c.stored) << c.type << " " << c.text;
}

TEST_F(Strings, UtfSizesCountCharacters) {
    // Two characters of two octets each are within SIZE (1..2); the text holds all four octets.
    void* v = nullptr;
    ASSERT_EQ(parse("Utf2", "\xC3\xA9\xC3\xA9", &v), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(value_form(named("Utf2"), v)), "\xC3\xA9\xC3\xA9");
    ASSERT_EQ(parse("Utf2", "\"\xC3\xA9\xC3\xA9\"", &v), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(value_form(named("Utf2"), v)), "\xC3\xA9\xC3\xA9");
}

TEST_F(Strings, RefusedTexts) {
    const refused_text cases[] = {
        {"Printable", "abcd", VN_TOO_LONG},  {"Printable", "\"abcd\"", VN_TOO_LONG},
        {"Varying", "\"abcd\"", VN_TOO_LONG}, {"Fixed", "\"abcdef\"", VN_TOO_LONG},
        {"Iri", "\"a/b\"", VN_BAD_OID_IRI},   {"Iri", "a", VN_BAD_OID_IRI},
        {"RelIri", "\"/a\"", VN_BAD_RELATIVE_IRI}, {"Counted", "{nobody}", VN_INVALID_LIST},
        {"Text", "\"open", VN_INVALID_NOTATION}, {"Utf2", "\xC3\xA9\xC3\xA9" "e", VN_TOO_LONG},
    };
    expect_refused(cases);
    world.valueApi.optionBits |= VN_IGNORE_SIZE;
    EXPECT_EQ(parse("Printable", "abcd"), 0);
}

TEST_F(Strings, BareTextOnlyOutsideStructuredValues) {
    EXPECT_EQ(parse("Text", "abc"), 0);
    world.valueApi.optionBits |= VN_IN_STRUCTURE;
    EXPECT_EQ(parse("Text", "abc"), VN_BAD_STRING);
    EXPECT_EQ(parse("Bmp", "abc"), VN_BAD_STRING);
    EXPECT_EQ(parse("Text", "\"abc\""), 0);
}

TEST_F(Strings, WideStringsHoldUnits) {
    EXPECT_EQ(units("Bmp", "{ {0, 0, 32, 172} }"), (std::vector<uint32_t>{0x20AC}));
    EXPECT_EQ(units("Bmp", "\"ab\""), (std::vector<uint32_t>{0x61, 0x62}));
    EXPECT_EQ(units("Bmp", "xy"), (std::vector<uint32_t>{0x78, 0x79}));
    EXPECT_EQ(units("Universal", "{\"a\", {0, 1, 0, 0}}"), (std::vector<uint32_t>{0x61, 0x10000}));
    EXPECT_EQ(units("Bmp", "\"\""), std::vector<uint32_t>{});
}

TEST_F(Strings, QuoteCounter) {
    EXPECT_EQ(vn_count_quotes("a\"\"b", 4, false), 2u);
    EXPECT_EQ(vn_count_quotes("a\"\"b", 4, true), 1u);
    EXPECT_EQ(vn_count_quotes("\"\"\"", 3, true), 1u);
    EXPECT_EQ(vn_count_quotes("\"\"\"", 2, false), 2u);
}

} // namespace
