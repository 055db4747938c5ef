// The permitted-alphabet and PATTERN checks over hand-built tables: built-in alphabets,
// character lists, row tables of wide and UTF-8 strings, bad UTF-8, the PATTERN check's
// conversion of the value and its messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/constraints/constraint_checker.h"
#include "runtime/constraints/tests/check_forms.h"
#include "runtime/core/pattern_constraint.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/tests/test_world.h"

namespace {

// A string type entry; NUL-terminated texts (K_CHAR_STRING_NULLTERM) take 32 octets.
ct_type_entry string_entry(uint32_t kind, uint32_t datum) {
    ct_type_entry t = length_pointer_entry(kind, datum);
    if (kind == K_CHAR_STRING_NULLTERM)
        t.c_size = 32;
    return t;
}

// The row record of a wide or UTF-8 alphabet as the table builder writes it.
struct RowRecord {
    uint32_t row;
    uint32_t count;
    const unsigned char* characters;
};

struct AlphabetFixture : ::testing::Test {
    TableBuilder builder;
    std::vector<unsigned char> list;        // {u16 count, octets}
    RowRecord row{};
    std::vector<unsigned char> row_octets;
    const control_table* table = nullptr;
    std::unique_ptr<TestWorld> tw;
    error_frame frame{};

    // Builds the table with one character-list entry (index 0) and one row entry (index 1).
    void build(const std::string& characters, uint32_t row_number, const std::vector<unsigned char>& row_chars) {
        uint16_t n = uint16_t(characters.size());
        list.resize(2 + n);
        std::memcpy(list.data(), &n, 2);
        std::memcpy(list.data() + 2, characters.data(), n);
        row_octets = row_chars;
        row = {row_number, uint32_t(row_octets.size()), row_octets.data()};
        ct_constraint_entry e0{CL_LAST, CK_ALPHABET_ROW, 0, reinterpret_cast<uintptr_t>(list.data())};
        ct_constraint_entry e1{CL_LAST, CK_ALPHABET_WIDE_ROW, 0, reinterpret_cast<uintptr_t>(&row)};
        builder.add_constraints({e0, e1});
        table = builder.build();
        tw = std::make_unique<TestWorld>(table);
        frame.world = &tw->w;
        frame.result_if_null = 1;
    }
    VyrGlobal& world() { return tw->w; }
};

// A NUL-terminated (K_CHAR_STRING_NULLTERM) value of 32 octets.
struct Text {
    char text[32] = {};
    explicit Text(const std::string& s) { std::memcpy(text, s.data(), s.size()); }
};

TEST_F(AlphabetFixture, BuiltInAlphabetsNameTheBadCharacter) {
    build("", 0, {});
    struct {
        uint32_t datum;
        std::string value;
        uint8_t ok;
        int64_t bad;
    } cases[] = {
        {19, "Hello (World)", 1, 0},
        {19, "mail@host", 0, '@'},
        {18, "12 34", 1, 0},
        {18, "12-34", 0, '-'},
        {26, "~ok~", 1, 0},
        {26, "tab\there", 0, '\t'},
        {22, "\x01\x7F", 1, 0},
        {22, "caf\xE9", 0, 0xE9},
        {19, "", 1, 0},
    };
    for (auto& c : cases) {
        ct_type_entry type = string_entry(K_CHAR_STRING_NULLTERM, c.datum);
        Text value(c.value);
        EXPECT_EQ(alphabet_check(table, &type, -1, &value, &frame, 0), c.ok) << c.value;
        if (!c.ok) {
            EXPECT_EQ(world().values.violationRow, 29);
            EXPECT_EQ(world().values.violationArgument, &world().values.violationNumber);
            EXPECT_EQ(world().values.violationNumber, c.bad) << c.value;
        }
    }
}

TEST_F(AlphabetFixture, CharacterListThenBuiltInAlphabet) {
    build("ABCDEF", 0, {});
    ct_type_entry ia5 = string_entry(K_CHAR_STRING_NULLTERM, 22);
    Text cafe("CAFE");
    Text cafx("CAFX");
    EXPECT_EQ(alphabet_check(table, &ia5, 0, &cafe, &frame, 0), 1);
    EXPECT_EQ(alphabet_check(table, &ia5, 0, &cafx, &frame, 0), 0);
    EXPECT_EQ(world().values.violationNumber, 'X');
    EXPECT_EQ(world().values.violationRow, 29);
    // The list admits a control character; the VisibleString alphabet still refuses it.
    builder = TableBuilder();
    build(std::string("\x07" "A", 2), 0, {});
    ct_type_entry visible = string_entry(K_CHAR_STRING_NULLTERM, 26);
    Text bell("A\x07");
    EXPECT_EQ(alphabet_check(table, &visible, 0, &bell, &frame, 0), 0);
    EXPECT_EQ(world().values.violationNumber, 7);
}

TEST_F(AlphabetFixture, RowTablesOfWideAndUtf8Strings) {
    build("", 0x4E, {0x00, 0x2D, 0xFF});
    ct_type_entry bmp = string_entry(K_BMP_STRING, 30);
    const uint16_t zhong[] = {0x4E2D, 0x4E00};
    const uint16_t other_row[] = {0x4F2D};
    LengthPointer good{2, 0, zhong};
    LengthPointer bad{1, 0, other_row};
    EXPECT_EQ(alphabet_check(table, &bmp, 1, &good, &frame, 1), 1);
    EXPECT_EQ(alphabet_check(table, &bmp, 1, &bad, &frame, 1), 0);
    EXPECT_EQ(world().values.violationNumber, 0x4F2D);
    // UTF-8: U+4E2D is E4 B8 AD; a cut sequence fails with '?'.
    ct_type_entry utf8 = string_entry(K_CHAR_STRING_POINTER, 12);
    const unsigned char encoded[] = {0xE4, 0xB8, 0xAD};
    const unsigned char cut[] = {0xC0};
    LengthPointer u_good{3, 0, encoded};
    LengthPointer u_cut{1, 0, cut};
    LengthPointer empty{0, 0, nullptr};
    EXPECT_EQ(alphabet_check(table, &utf8, 1, &u_good, &frame, 1), 1);
    EXPECT_EQ(alphabet_check(table, &utf8, 1, &u_cut, &frame, 1), 0);
    EXPECT_EQ(world().values.violationNumber, '?');
    EXPECT_EQ(alphabet_check(table, &utf8, 1, &empty, &frame, 1), 1);
    EXPECT_EQ(alphabet_check(table, &bmp, 1, &empty, &frame, 1), 1);
}

TEST_F(AlphabetFixture, MissingDataRaisesOrPassesUnderIncompleteValues) {
    build("AB", 0, {});
    ct_type_entry ia5 = string_entry(K_CHAR_STRING_POINTER, 22);
    LengthPointer lost{3, 0, nullptr};
    EXPECT_EQ(raised_code([&] { alphabet_check(table, &ia5, 0, &lost, &frame, 0); }), 11);
    world().inner->valueOptions |= IO_INCOMPLETE_VALUES;
    EXPECT_EQ(alphabet_check(table, &ia5, 0, &lost, &frame, 0), 1);
    frame.result_if_null = 0;
    EXPECT_EQ(alphabet_check(table, &ia5, 0, &lost, &frame, 0), 0);
}

// A stand-in PATTERN matcher: keeps the codes it was given and matches exactly "ab\u00E9".
std::vector<uint32_t> seen;
int32_t fake_matcher(VyrGlobal*, const uint32_t*, const uint32_t* codes, size_t n) {
    seen.assign(codes, codes + n);
    const std::vector<uint32_t> wanted = {'a', 'b', 0xE9};
    return seen == wanted ? PATTERN_MATCH_OK : PATTERN_MATCH_FAILS;
}
int32_t limit_matcher(VyrGlobal*, const uint32_t*, const uint32_t*, size_t) { return PATTERN_MATCH_LIMIT; }

TEST_F(AlphabetFixture, PatternCheckConvertsTheValueAndPreparesItsMessage) {
    build("", 0, {});
    world().inner->patternMatcher = reinterpret_cast<void*>(&fake_matcher);
    ct_type_entry utf8 = string_entry(K_CHAR_STRING_POINTER, 12);
    const unsigned char good[] = {'a', 'b', 0xC3, 0xA9};
    LengthPointer value{4, 0, good};
    EXPECT_EQ(pattern_check(table, &utf8, 0, &value, &frame), 1);
    EXPECT_EQ(seen, (std::vector<uint32_t>{'a', 'b', 0xE9}));
    // Inside an excluded set a match is what gets reported.
    world().values.constraintInverted = 1;
    EXPECT_EQ(pattern_check(table, &utf8, 0, &value, &frame), 1);
    EXPECT_EQ(world().values.violationRow, 150);
    EXPECT_STREQ(static_cast<const char*>(world().values.violationArgument), "ab\xC3\xA9");
    world().values.constraintInverted = 0;
    // A fixed-length value of blanks is the empty string.
    ct_type_entry fixed = string_entry(K_CHAR_STRING_PADDED, 22);
    fixed.upper_bound = 3;
    const char blanks[3] = {' ', ' ', ' '};
    seen = {1};
    EXPECT_EQ(pattern_check(table, &fixed, 0, blanks, &frame), 0);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(world().values.violationRow, 150);
    // Wide strings report without the value.
    ct_type_entry bmp = string_entry(K_BMP_STRING, 30);
    const uint16_t units[] = {'a', 'b'};
    LengthPointer wide{2, 0, units};
    EXPECT_EQ(pattern_check(table, &bmp, 0, &wide, &frame), 0);
    EXPECT_EQ(world().values.violationRow, 151);
    EXPECT_EQ(world().values.violationArgument, nullptr);
    // Bad UTF-8 is row 135.
    const unsigned char broken[] = {'a', 0xC3};
    LengthPointer bad{2, 0, broken};
    EXPECT_EQ(pattern_check(table, &utf8, 0, &bad, &frame), 0);
    EXPECT_EQ(world().values.violationRow, 135);
}

TEST_F(AlphabetFixture, PatternCheckWithoutMatcherOrBeyondItsLimitRaises) {
    build("", 0, {});
    ct_type_entry ia5 = string_entry(K_CHAR_STRING_NULLTERM, 22);
    Text value("abc");
    world().inner->patternMatcher = nullptr;
    EXPECT_EQ(raised_code([&] { pattern_check(table, &ia5, 0, &value, &frame); }), 101);
    world().inner->patternMatcher = reinterpret_cast<void*>(&limit_matcher);
    EXPECT_NE(raised_code([&] { pattern_check(table, &ia5, 0, &value, &frame); }), 0);
    EXPECT_NE(std::string(world().message).find("0364S"), std::string::npos) << world().message;
}

} // namespace
