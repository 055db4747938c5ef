// UTF-8 reading and writing (overlong forms, surrogates, values above U+10FFFF, cut
// sequences), the Windows-1252 octets of editor characters, "\x" escapes and the escaped text
// of the TLV listing. The octets are those of the UTF-8 definition (ISO/IEC 10646 annex D).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/memory_manager.h"
#include "runtime/values/char_string_conversions.h"
#include "runtime/values/tests/api_world.h"
#include "runtime/values/type_queries.h"

namespace {

using Octets = std::vector<unsigned char>;

struct DecodeCase {
    Octets octets;
    bool ok;
    uint32_t length;
    uint32_t code;
};

TEST(Utf8Decode, RefusesShortFormsAndSurrogatesAcceptsLongerOnes) {
    const DecodeCase cases[] = {
        {{0xC3, 0xA9}, true, 2, 0xE9},
        {{0xC0, 0x80}, false, 0, 0},                    // overlong NUL: below 0x80
        {{0xE0, 0x80, 0x80}, false, 0, 0},
        {{0xE0, 0xA0, 0x80}, true, 3, 0x800},
        {{0xED, 0xA0, 0x80}, false, 0, 0},              // U+D800
        {{0xED, 0xBF, 0xBF}, false, 0, 0},              // U+DFFF
        {{0xED, 0x9F, 0xBF}, true, 3, 0xD7FF},
        {{0xF4, 0x90, 0x80, 0x80}, true, 4, 0x110000},  // above U+10FFFF
        {{0xF0, 0x82, 0x82, 0xAC}, true, 4, 0x20AC},    // overlong four-octet form
        {{0x80}, false, 0, 0},                          // lone continuation octet
        {{0x41}, false, 0, 0},
        {{0xC3, 0x41}, false, 0, 0},
        {{0xC3, 0x00}, false, 0, 0},                    // cut by the NUL
        {{0xF8, 0x88, 0x80, 0x80, 0x80}, true, 5, 0x200000},
        {{0xFE, 0x80, 0x80, 0x80, 0x80, 0x82, 0x81}, true, 7, 0x81},
        {{0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x82, 0x80}, true, 8, 0x80},
    };
    for (const DecodeCase& c : cases) {
        uint32_t length = 0, code = 0;
        EXPECT_EQ(utf8_decode_seq(c.octets.data(), &length, &code, c.octets.size()), c.ok) << std::hex << c.code;
        if (c.ok) {
            EXPECT_EQ(length, c.length);
            EXPECT_EQ(code, c.code);
        }
    }
    // Counted data: a sequence longer than the octets available is refused.
    const unsigned char euro[] = {0xE2, 0x82, 0xAC};
    uint32_t length, code;
    EXPECT_FALSE(utf8_decode_seq(euro, &length, &code, 2));
    EXPECT_TRUE(utf8_decode_seq(euro, &length, &code, 3));
}

struct NextCase {
    Octets octets;          // NUL-terminated below
    uint32_t code;
    size_t advance;
};

TEST(Utf8Next, LenientReadingNeverPassesTheEnd) {
    const NextCase cases[] = {
        {{0x41}, 0x41, 1},
        {{0xC3, 0xA9}, 0xE9, 2},
        {{0x80, 0x41}, 0, 1},
        {{0xFE, 0x80}, 0, 1},
        {{0xED, 0xA0, 0x80}, 0xD800, 3},            // no checks of the result
        {{0xE2, 0x41, 0x42}, 0, 3},                 // broken: 0, advance the announced length
        {{0xE2, 0x82}, 0, 2},                       // cut by the NUL: stop on it
        {{0xF0, 0x9F, 0x98, 0x80}, 0x1F600, 4},
    };
    for (const NextCase& c : cases) {
        Octets text = c.octets;
        text.push_back(0);
        const unsigned char* cursor = text.data();
        EXPECT_EQ(utf8_next_code_point(&cursor), c.code);
        EXPECT_EQ(size_t(cursor - text.data()), c.advance);
    }
    const unsigned char euro[] = {0xE2, 0x82, 0xAC};
    const unsigned char* cursor = euro;
    EXPECT_EQ(utf8_next_code_point(&cursor, euro + 2), 0u);
    EXPECT_EQ(cursor, euro + 2);
    EXPECT_EQ(utf8_next_code_point(&cursor, euro + 2), 0u);
    EXPECT_EQ(cursor, euro + 2);
}

TEST(Utf8Encode, StandardFormsUpToSixOctets) {
    const std::pair<uint32_t, Octets> cases[] = {
        {0x41, {0x41}},
        {0xE9, {0xC3, 0xA9}},
        {0x7FF, {0xDF, 0xBF}},
        {0x800, {0xE0, 0xA0, 0x80}},
        {0x20AC, {0xE2, 0x82, 0xAC}},
        {0xFFFF, {0xEF, 0xBF, 0xBF}},
        {0x10000, {0xF0, 0x90, 0x80, 0x80}},
        {0x10FFFF, {0xF4, 0x8F, 0xBF, 0xBF}},
        {0x1FFFFF, {0xF7, 0xBF, 0xBF, 0xBF}},
        {0x200000, {0xF8, 0x88, 0x80, 0x80, 0x80}},
        {0x7FFFFFFF, {0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}},
    };
    for (const auto& [code, octets] : cases) {
        EXPECT_EQ(utf8_length(code), octets.size()) << std::hex << code;
        unsigned char buffer[8] = {};
        unsigned char* cursor = buffer;
        utf8_encode(&cursor, code);
        EXPECT_EQ(Octets(buffer, cursor), octets) << std::hex << code;
    }
    uint32_t length;
    const unsigned char latin[] = {0xE9, 0x41, 0};
    EXPECT_EQ(utf8_char_or_byte(latin, &length), 0xE9u);
    EXPECT_EQ(length, 1u);
    const unsigned char sequence[] = {0xC3, 0xA9, 0};
    EXPECT_EQ(utf8_char_or_byte(sequence, &length), 0xE9u);
    EXPECT_EQ(length, 2u);
}

TEST(Utf8Widths, UnitWidthsAndUtf8Storage) {
    struct Case {
        uint32_t datum;
        uint32_t kind;
        uint32_t width;
        bool utf8;
    };
    const Case cases[] = {
        {12, K_CHAR_STRING_POINTER, 4, true},  {12, K_BMP_STRING, 2, false},
        {12, K_UNIVERSAL_STRING, 4, false},    {28, K_UNIVERSAL_STRING, 4, false},
        {30, K_BMP_STRING, 2, false},          {35, K_CHAR_STRING_POINTER, 4, true},
        {36, K_CHAR_STRING_NULLTERM, 4, true}, {22, K_CHAR_STRING_NULLTERM, 1, false},
    };
    for (const Case& c : cases) {
        ct_type_entry type{};
        type.kind_datum = c.datum;
        type.kind = c.kind;
        EXPECT_EQ(char_unit_width(&type), c.width) << c.datum << "/" << c.kind;
        EXPECT_EQ(char_keeps_utf8(&type), c.utf8) << c.datum << "/" << c.kind;
    }
    EXPECT_EQ(char_code_width(IA_BMP_STRING), 2u);
    EXPECT_EQ(char_code_width(IA_UTF8_STRING), 4u);
    EXPECT_EQ(char_code_width(IA_OID_IRI), 4u);
    EXPECT_EQ(char_code_width(IA_IA5_STRING), 1u);

    const uint16_t bmp[] = {0x20AC, 0x41};
    const auto* cursor = reinterpret_cast<const unsigned char*>(bmp);
    const auto* end = cursor + 3;           // one unit and a half
    EXPECT_EQ(next_char(&cursor, end, IA_BMP_STRING), 0x20ACu);
    EXPECT_EQ(next_char(&cursor, end, IA_BMP_STRING), 0u);
    EXPECT_EQ(cursor, end);
}

TEST(EditorCharacters, Utf16UnitsToWindows1252Octets) {
    const std::tuple<unsigned char, unsigned char, unsigned char> cases[] = {
        {0x20, 0xAC, 0x80}, {0x00, 0xE9, 0xE9}, {0x24, 0x07, 0x07}, {0x26, 0x3A, '?'},
        {0x01, 0x78, 0x9F}, {0x21, 0x22, 0x99}, {0x00, 0x81, 0x81}, {0x20, 0x1A, 0x82},
    };
    for (const auto& [high, low, octet] : cases)
        EXPECT_EQ(vyrIaMnemonicToChar(high, low), octet) << int(high) << "," << int(low);
}

TEST(Escapes, OneEscapeAndEscapedUtf8Sequences) {
    unsigned char octet = 0;
    EXPECT_TRUE(hex_escape_octet("\\x4a", &octet));
    EXPECT_EQ(octet, 0x4A);
    for (const char* refused : {"\\xA", "\\X41", "\\xg1", "x41", ""})
        EXPECT_FALSE(hex_escape_octet(refused, &octet)) << refused;

    struct Case {
        const char* text;
        bool ok;
        uint32_t count;
        uint32_t code;
    };
    const Case cases[] = {
        {"\\xC3\\xA9", true, 2, 0xE9},        {"\\xC3", false, 0, 0},
        {"\\xC3\\x41", false, 0, 0},          {"\\x41\\x42", true, 1, 0x41},
        {"\\x80", true, 1, 0x80},             {"\\xFF", true, 1, 0xFF},
        {"\\xE2\\x82\\xAC", true, 3, 0x20AC}, {"\\xED\\xA0\\x80", false, 0, 0},
        {"\\xE2\\x82", false, 0, 0},
    };
    for (const Case& c : cases) {
        unsigned char octets[6];
        uint32_t count = 0, code = 0;
        EXPECT_EQ(escaped_utf8_char(c.text, octets, &count, &code), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(count, c.count) << c.text;
            EXPECT_EQ(code, c.code) << c.text;
        }
    }
    const std::pair<const char*, bool> needs[] = {
        {"", false}, {"abc", false}, {"\\xC3", false}, {"a\\x41", true}, {"\\\\x41", true},
        {"\\xC3\\xA9", true}, {"\\", false}, {"x\\x4", false},
    };
    for (const auto& [text, expected] : needs)
        EXPECT_EQ(vyrIaNeedsEscapes(nullptr, text), expected) << text;
    EXPECT_FALSE(vyrIaNeedsEscapes(nullptr, nullptr));
}

TEST(Escapes, UnescapeReplacesEscapesByTheirOctets) {
    ApiWorld w;
    struct Case {
        const char* text;
        bool bom;
        Octets octets;
    };
    const Case cases[] = {
        {"\\xC3\\xA9", false, {0xC3, 0xA9}},
        {"a\\x41", true, {0xEF, 0xBB, 0xBF, 0x61, 0x41}},
        {"", true, {0xEF, 0xBB, 0xBF}},
        {"a\\", false, {0x61, 0x5C}},
        {"\\xC3", false, {'\\', 'x', 'C', '3'}},
        {"\\x41\\x00b", false, {0x41, 0x00, 'b'}},
    };
    for (const Case& c : cases) {
        VyrIaUnescaped out{};
        ASSERT_EQ(vyrIaUnescapeText(w.get(), c.text, &out, c.bom), 0) << c.text;
        EXPECT_EQ(Octets(out.octets, out.octets + out.length), c.octets) << c.text;
        vyrFreeMemory(w.get(), out.octets);
    }
    VyrIaUnescaped out{};
    EXPECT_EQ(vyrIaUnescapeText(w.get(), "", &out, false), 1);
    EXPECT_EQ(vyrIaUnescapeText(w.get(), nullptr, &out, false), 1);
    EXPECT_EQ(out.octets, nullptr);
}

TEST(Escapes, EscapedTextOfTheTlvListing) {
    ApiWorld w;
    struct Case {
        uint32_t code;
        Octets data;
        uint32_t length;
        const char* text;
    };
    uint16_t bmp[] = {0x00E9, 0x0041};
    uint32_t universal[] = {0x1F600};
    Octets bmp_octets(reinterpret_cast<unsigned char*>(bmp), reinterpret_cast<unsigned char*>(bmp) + 4);
    Octets universal_octets(reinterpret_cast<unsigned char*>(universal),
                            reinterpret_cast<unsigned char*>(universal) + 4);
    const Case cases[] = {
        {IA_IA5_STRING, {'a', 0x07, '\\'}, 3, "a\\x07\\\\"},
        {IA_UTF8_STRING, {0xC3, 0xA9, 'x'}, 3, "\\U000000e9x"},
        {IA_BMP_STRING, bmp_octets, 2, "\\u00e9A"},
        {IA_UNIVERSAL_STRING, universal_octets, 1, "\\U0001f600"},
        {IA_UTF8_STRING, {0xC3}, 1, "\\U00000000"},          // a cut sequence
        {IA_IA5_STRING, {}, 0, ""},
    };
    for (const Case& c : cases) {
        char* text = nullptr;
        ASSERT_EQ(escaped_text(w.get(), &text, c.data.data(), c.code, c.length), 0);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(escaped_text_length(w.get(), c.data.data(), c.code, c.length), std::strlen(c.text) + 1);
        vyrFreeMemory(w.get(), text);
    }
}

} // namespace
