// Quoted cstrings and CharacterStringLists of value notation, measured and filled into
// storage of 8-bit, BMPString, UniversalString and UTF-8 types: doubled quotes, folded line
// breaks, escapes, tuples and quadruples with their limits (X.680 CharacterStringList).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/notation/cstring_notation.h"
#include "runtime/values/char_string_conversions.h"

namespace {

// Types by universal tag number and kind: IA5String, PrintableString, BMPString,
// UniversalString and UTF8String (kept as UTF-8 octets).
ct_type_entry string_type(uint32_t datum, uint32_t kind) {
    ct_type_entry t{};
    t.kind_datum = datum;
    t.kind = kind;
    t.upper_bound = 0xFFFFFFFFu;
    return t;
}
const ct_type_entry IA5 = string_type(22, K_CHAR_STRING_POINTER);
const ct_type_entry PRINTABLE = string_type(19, K_CHAR_STRING_POINTER);
const ct_type_entry BMP = string_type(30, K_BMP_STRING);
const ct_type_entry UNIVERSAL = string_type(28, K_UNIVERSAL_STRING);
const ct_type_entry UTF8 = string_type(12, K_CHAR_STRING_POINTER);

// The units of filled storage as code points (8-bit, 16-bit or 32-bit units) or octets.
std::vector<uint32_t> units_of(const ct_type_entry& type, const unsigned char* data, size_t octets) {
    std::vector<uint32_t> units;
    uint32_t width = char_keeps_utf8(&type) ? 1 : char_unit_width(&type);
    for (size_t i = 0; i + width <= octets; i += width) {
        uint32_t v = 0;
        std::memcpy(&v, data + i, width);
        units.push_back(v);
    }
    return units;
}

struct CstringCase {
    const ct_type_entry* type;
    const char* text;
    int32_t code;
    uint32_t characters;
    std::vector<uint32_t> units;       // as stored (octets for UTF-8 storage)
    size_t consumed;                   // characters of the text up to after the closing quote
};

TEST(Cstrings, MeasureAndFillAgree) {
    const CstringCase cases[] = {
        {&IA5, "\"ab\"\"c\"", 0, 4, {'a', 'b', '"', 'c'}, 7},
        {&IA5, "\"abc   \n   def\"", 0, 6, {'a', 'b', 'c', 'd', 'e', 'f'}, 15},
        {&IA5, "\"a b\t\"", 0, 4, {'a', ' ', 'b', '\t'}, 6},
        {&IA5, "\"x\r\n  y\" rest", 0, 2, {'x', 'y'}, 8},
        {&IA5, "\"\"\"\"", 0, 1, {'"'}, 4},
        {&IA5, "\"\"", 0, 0, {}, 2},
        {&IA5, "\"\\x41\\x07\"", 0, 2, {0x41, 0x07}, 10},
        {&IA5, "\"\\xC3\\xA9\"", 0, 1, {0xE9}, 10},
        {&IA5, "\"\\xC3z\"", 0, 5, {'\\', 'x', 'C', '3', 'z'}, 7},
        {&BMP, "\"\xE2\x82\xAC" "a\"", 0, 2, {0x20AC, 'a'}, 6},
        {&BMP, "\"\\xC3\\xA9\"", 0, 1, {0xE9}, 10},
        {&UNIVERSAL, "\"\xF0\x9F\x98\x80\"", 0, 1, {0x1F600}, 6},
        {&UTF8, "\"\xC3\xA9\xE2\x82\xAC\"", 0, 2, {0xC3, 0xA9, 0xE2, 0x82, 0xAC}, 7},
        {&UTF8, "\"\\xC3\\xA9\"", 0, 1, {0xC3, 0xA9}, 10},
        {&UTF8, "\"\xE9\"", 0, 1, {0xC3, 0xA9}, 3},              // a Latin-1 octet re-encoded
        {&IA5, "\"abc", 23, 0, {}, 4},
        {&IA5, "\"abc \n  ", 23, 0, {}, 8},
        {&IA5, "abc\"", 23, 0, {}, 0},
    };
    for (const CstringCase& c : cases) {
        const char* end = nullptr;
        uint32_t characters = 0, units = 0;
        EXPECT_EQ(cstring_measure(c.type, c.text, &end, &characters, &units), c.code) << c.text;
        EXPECT_EQ(end, c.text + c.consumed) << c.text;
        if (c.code != 0)
            continue;
        EXPECT_EQ(characters, c.characters) << c.text;
        EXPECT_EQ(units, c.units.size()) << c.text;
        std::vector<unsigned char> storage(units * 4 + 4, 0xEE);
        unsigned char* out = storage.data();
        const char* fill_end = nullptr;
        ASSERT_EQ(cstring_fill(c.type, &out, c.text, units, &fill_end), 0) << c.text;
        EXPECT_EQ(fill_end, end) << c.text;
        EXPECT_EQ(units_of(*c.type, storage.data(), size_t(out - storage.data())), c.units) << c.text;
        // One unit less of room is refused.
        if (units > 0) {
            out = storage.data();
            EXPECT_EQ(cstring_fill(c.type, &out, c.text, units - 1, &fill_end), 23) << c.text;
            EXPECT_LE(size_t(out - storage.data()), size_t(units - 1) * 4);
        }
    }
}

struct ListCase {
    const ct_type_entry* type;
    const char* text;
    int32_t code;
    std::vector<uint32_t> units;
};

TEST(CharacterStringLists, TuplesQuadruplesAndCstrings) {
    const ListCase cases[] = {
        {&IA5, "{\"a\", {0, 7}, \"b\"}", 0, {'a', 7, 'b'}},
        {&IA5, "{ \"a\" {0,7} \"b\" }", 0, {'a', 7, 'b'}},              // commas are optional
        {&IA5, "{1, 2}", 0, {0x12}},
        {&IA5, "{0, 16}", 40, {}},                                     // row above 15
        {&IA5, "{8, 0}", 40, {}},                                      // column above 7
        {&IA5, "{0, 0, 32, 172}", 23, {}},                             // 8-bit: at most 3 numbers
        {&PRINTABLE, "{4, 1}", 40, {}},                                // no tuples for this type
        {&BMP, "{0, 0, 32, 172}", 0, {0x20AC}},
        {&BMP, "{0, 1, 0, 0}", 40, {}},                                // plane must be 0
        {&BMP, "{\"x\", {0, 0, 1, 0}, {6, 5}}", 0, {'x', 0x100, 0x65}},
        {&UNIVERSAL, "{0, 1, 246, 0}", 0, {0x1F600}},
        {&UNIVERSAL, "{128, 0, 0, 0}", 40, {}},                        // group above 127
        {&UNIVERSAL, "{0, 0, 256, 0}", 40, {}},
        {&UTF8, "{{0, 0, 0, 233}, \"a\"}", 0, {0xC3, 0xA9, 'a'}},
        {&IA5, "{\"a\", }", 40, {}},                                   // comma before the brace
        {&IA5, "{\"a\"", 40, {}},
        {&IA5, "\"a\"", 40, {}},
        {&IA5, "{ 5 }", 40, {}},                                       // one number
        {&IA5, "{ 1, x }", 23, {}},
        {&IA5, "{ ? }", 40, {}},
        {&IA5, "{ 4294967296, 1 }", 23, {}},
    };
    for (const ListCase& c : cases) {
        const char* end = nullptr;
        uint32_t characters = 0, units = 0;
        EXPECT_EQ(cslist_measure(nullptr, c.type, c.text, &end, &characters, &units), c.code) << c.text;
        if (c.code != 0)
            continue;
        EXPECT_EQ(units, c.units.size()) << c.text;
        EXPECT_EQ(end, c.text + std::strlen(c.text)) << c.text;
        std::vector<unsigned char> storage(units * 4 + 4, 0);
        unsigned char* out = storage.data();
        const char* fill_end = end;
        ASSERT_EQ(cslist_fill(nullptr, c.type, &out, c.text, characters, units, &fill_end), 0) << c.text;
        EXPECT_EQ(units_of(*c.type, storage.data(), size_t(out - storage.data())), c.units) << c.text;
    }
}

TEST(CharacterStringLists, FillNeverWritesBeyondTheMeasuredUnits) {
    // A fill given less room than the list needs stops with code 23 inside its room.
    const char* text = "{\"abc\", {0, 7}}";
    unsigned char storage[8] = {};
    unsigned char* out = storage;
    const char* end = text + std::strlen(text);
    EXPECT_EQ(cslist_fill(nullptr, &IA5, &out, text, 4, 2, &end), 23);
    EXPECT_LE(out - storage, 2);
    // Outside list form the text is taken as characters up to its end.
    out = storage;
    end = nullptr;
    ASSERT_EQ(cslist_fill(nullptr, &IA5, &out, "xy", 2, 2, &end), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(storage), size_t(out - storage)), "xy");
}

TEST(CharacterStringLists, TupleNumbersAndCodes) {
    uint32_t numbers[5];
    uint32_t count = 0;
    const char* text = " 1 , 2 -- c\n } tail";
    const char* cursor = text;
    ASSERT_EQ(parse_char_tuple(&cursor, numbers, 1, &count), 0);
    EXPECT_EQ(count, 2u);
    EXPECT_STREQ(cursor, " tail");
    cursor = "1,2,3,4,5,6}";
    EXPECT_EQ(parse_char_tuple(&cursor, numbers, 2, &count), 23);   // more than five
    cursor = "2415919104}";                                          // 0x90000000
    EXPECT_EQ(parse_char_tuple(&cursor, numbers, 2, &count), 23);
    const uint32_t quadruple[] = {1, 2, 3, 4};
    uint32_t code = 0;
    EXPECT_TRUE(char_tuple_code(&UNIVERSAL, quadruple, 4, &code));
    EXPECT_EQ(code, 0x01020304u);
    EXPECT_FALSE(char_tuple_code(&BMP, quadruple, 4, &code));
    EXPECT_FALSE(char_tuple_code(&IA5, quadruple, 3, &code));
}

} // namespace

namespace {

// Texts made of the characters that matter to the readers (quotes, escapes, braces, digits,
// blanks, line feeds, UTF-8 first and continuation octets), drawn with a fixed seed.
std::vector<std::string> tricky_texts(size_t count, bool open_quote) {
    static const char alphabet[] = {'"', '"', '\\', 'x', 'C', '3', 'A', '9', '{', '}', ',', '0', '1', '7',
                                    ' ', '\n', '\t', 'a', '-', '/', '*', '\xC3', '\xA9', '\xE2', '\x82',
                                    '\xAC', '\x80', '\xFF', '\xF4', '\x90'};
    std::vector<std::string> texts;
    uint32_t state = 12345;
    for (size_t i = 0; i < count; ++i) {
        std::string text = open_quote ? "\"" : "";
        state = state * 1103515245u + 12345u;
        size_t length = (state >> 16) % 24;
        for (size_t j = 0; j < length; ++j) {
            state = state * 1103515245u + 12345u;
            text += alphabet[(state >> 16) % sizeof alphabet];
        }
        texts.push_back(text);
    }
    return texts;
}

// Filling with the measured room writes exactly the measured units and never touches the
// guard octets after them, whatever the text.
TEST(CstringBounds, FillWritesExactlyWhatMeasureCounted) {
    const ct_type_entry* types[] = {&IA5, &BMP, &UNIVERSAL, &UTF8};
    for (const std::string& text : tricky_texts(3000, true)) {
        for (const ct_type_entry* type : types) {
            const char* end = nullptr;
            uint32_t characters = 0, units = 0;
            int32_t measured = cstring_measure(type, text.c_str(), &end, &characters, &units);
            ASSERT_LE(end, text.c_str() + text.size()) << text;
            if (measured != 0)
                continue;
            uint32_t width = char_keeps_utf8(type) ? 1 : char_unit_width(type);
            std::vector<unsigned char> storage(size_t(units) * width + 8, 0xA5);
            unsigned char* out = storage.data();
            const char* fill_end = nullptr;
            ASSERT_EQ(cstring_fill(type, &out, text.c_str(), units, &fill_end), 0) << text;
            EXPECT_EQ(size_t(out - storage.data()), size_t(units) * width) << text;
            EXPECT_EQ(fill_end, end) << text;
            for (size_t i = size_t(units) * width; i < storage.size(); ++i)
                ASSERT_EQ(storage[i], 0xA5) << text;
        }
    }
}

TEST(CstringBounds, ListsAndEscapesStayInsideTheirText) {
    for (const std::string& body : tricky_texts(3000, false)) {
        std::string text = "{" + body;
        const char* end = nullptr;
        uint32_t characters = 0, units = 0;
        if (cslist_measure(nullptr, &BMP, text.c_str(), &end, &characters, &units) == 0) {
            ASSERT_LE(end, text.c_str() + text.size()) << text;
            std::vector<unsigned char> storage(size_t(units) * 2 + 8, 0xA5);
            unsigned char* out = storage.data();
            const char* fill_end = end;
            EXPECT_EQ(cslist_fill(nullptr, &BMP, &out, text.c_str(), characters, units, &fill_end), 0) << text;
            EXPECT_EQ(size_t(out - storage.data()), size_t(units) * 2) << text;
        }
        // Escape readers and the lenient UTF-8 reader never pass the text's NUL.
        uint32_t count, code;
        unsigned char octets[6];
        for (size_t i = 0; i < body.size(); ++i)
            if (body[i] == '\\')
                escaped_utf8_char(body.c_str() + i, octets, &count, &code);
        const auto* cursor = reinterpret_cast<const unsigned char*>(body.c_str());
        const auto* stop = cursor + body.size();
        while (cursor < stop)
            utf8_next_code_point(&cursor);
        EXPECT_EQ(cursor, stop) << body;
    }
}

} // namespace
