// The simple-value texts that a type's own print function receives, kind by kind, over type
// entries laid out by the test (the compiled forms are checked in integration/notation), and the
// SIZE tests behind the bit counts of BIT STRING kinds 1 and 2.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/memory_manager.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/tests/test_world.h"
#include "runtime/core/text_scan.h"
#include "runtime/core/value_layout.h"
#include "runtime/notation/simple_value_text.h"
#include "runtime/values/tests/laid_out_types.h"

namespace {

// The text of a value as a string ("<null>" for no text); frees the block.
std::string text_of(VyrGlobal* world, const ct_type_entry& type, const void* value) {
    char* text = simple_value_text(world, &type, value);
    if (!text)
        return "<null>";
    std::string copy = text;
    vyrFreeMemory(world, text);
    return copy;
}

class SimpleValueText : public ::testing::Test {
protected:
    TestWorld world;
};

TEST_F(SimpleValueText, NumbersAreDecimalEvenWithNames) {
    int16_t minus_five = -5;
    int32_t three = 3;
    uint64_t largest = UINT64_MAX;
    uint32_t largest32 = UINT32_MAX;
    ct_type_entry integer = laid_out_type(K_INTEGER, 2, 2);
    ct_type_entry enumerated = laid_out_type(K_ENUMERATED, 4, 4);
    enumerated.first_index = 1;   // the enumerators' names would be there: numbers are still shown
    EXPECT_EQ(text_of(world.get(), integer, &minus_five), "-5");
    EXPECT_EQ(text_of(world.get(), enumerated, &three), "3");
    EXPECT_EQ(text_of(world.get(), laid_out_type(K_INTEGER_UNSIGNED, 8, 8), &largest), "18446744073709551615");
    EXPECT_EQ(text_of(world.get(), laid_out_type(K_ENUMERATED_UNSIGNED, 4, 4), &largest32), "4294967295");
}

TEST_F(SimpleValueText, NullBooleanAndNoValue) {
    unsigned char byte = 0x20;
    unsigned char zero = 0;
    EXPECT_EQ(text_of(world.get(), laid_out_type(K_NULL, 1), &byte), "NULL");
    EXPECT_EQ(text_of(world.get(), laid_out_type(K_BOOLEAN, 1), &byte), "TRUE");
    EXPECT_EQ(text_of(world.get(), laid_out_type(K_BOOLEAN, 1), &zero), "FALSE");
    EXPECT_EQ(text_of(world.get(), laid_out_type(K_BOOLEAN, 1), nullptr), "<null>");
    // Kinds without a simple text.
    EXPECT_EQ(text_of(world.get(), laid_out_type(K_SEQUENCE, 8), &byte), "<null>");
    EXPECT_EQ(text_of(world.get(), laid_out_type(K_OPEN_TYPE, 32), &byte), "<null>");
}

TEST_F(SimpleValueText, BstringsHaveABlankAfterEveryEightBits) {
    const unsigned char octets[] = {0xAA, 0x80};
    length_pointer nine_bits{9, octets};
    length_pointer none{0, nullptr};
    EXPECT_EQ(text_of(world.get(), length_pointer_type(K_BIT_STRING_POINTER), &nine_bits), "'10101010 1'B");
    EXPECT_EQ(text_of(world.get(), length_pointer_type(K_BIT_STRING_POINTER), &none), "''B");
    // Kind 2 without a SIZE constraint: all 8 x c_size bits.
    const unsigned char array[] = {0xA5, 0xF0};
    EXPECT_EQ(text_of(world.get(), laid_out_type(K_BIT_STRING_ARRAY, 2), array), "'10100101 11110000'B");
    // Kind 1: bit 0 is the integer's most significant bit; a zero integer has no bits.
    uint16_t integer = 0xA5F0;
    uint16_t zero = 0;
    EXPECT_EQ(text_of(world.get(), laid_out_type(K_BIT_STRING_WORD, 2), &integer), "'10100101 11110000'B");
    EXPECT_EQ(text_of(world.get(), laid_out_type(K_BIT_STRING_WORD, 2), &zero), "''B");
}

// A BIT STRING (SIZE(12)) held in two octets shows 12 bits; with an extensible SIZE
// constraint, or an effective bound of 0, it shows all 16.
TEST(SimpleValueTextSize, FixedSizeBoundChoosesTheBitCount) {
    static const uint32_t twelve[2] = {12, 12};
    static const uint32_t zero[2] = {0, 0};
    TableBuilder b;
    // List 0: the bound pair {12, 12} alone; list 1: a SIZE entry that leads to the
    // root-and-extension entry 2; list 3: the pair {0, 0}.
    b.add_constraints({
        {CL_LAST, CK_BOUNDS_LOWER_UPPER, 0, reinterpret_cast<uintptr_t>(twelve)},
        {CL_LAST, CK_SIZE, 0, 2},
        {CL_LAST, CK_EXTENSIBLE, 0, 0},
        {CL_LAST, CK_BOUNDS_LOWER_UPPER, 0, reinterpret_cast<uintptr_t>(zero)},
    });
    TestWorld world(b.build());
    ct_type_entry fixed = laid_out_type(K_BIT_STRING_WORD, 2);
    fixed.type_flags |= TF_BOUND_ENTRY;
    fixed.constraint_index = 0;
    ct_type_entry extensible = fixed;
    extensible.type_flags |= TF_CONSTRAINT_RUN;
    extensible.constraint_index = 1;
    ct_type_entry empty = fixed;
    empty.constraint_index = 3;

    EXPECT_TRUE(has_size_constraint(world.get(), &fixed));
    EXPECT_FALSE(size_constraint_extensible(world.get(), &fixed));
    EXPECT_EQ(fixed_size_bound(world.get(), &fixed), 12u);
    EXPECT_TRUE(size_constraint_extensible(world.get(), &extensible));
    const ct_type_entry unconstrained = laid_out_type(K_BIT_STRING_WORD, 2);
    EXPECT_FALSE(has_size_constraint(world.get(), &unconstrained));
    EXPECT_EQ(fixed_size_bound(world.get(), &unconstrained), 0xFFFFFFFFu);

    uint16_t integer = 0xA5F0;
    const unsigned char array[] = {0xA5, 0xF0};
    EXPECT_EQ(text_of(world.get(), fixed, &integer), "'10100101 1111'B");
    EXPECT_EQ(text_of(world.get(), extensible, &integer), "'10100101 11110000'B");
    EXPECT_EQ(text_of(world.get(), empty, &integer), "'10100101 11110000'B");
    ct_type_entry fixed_array = fixed;
    fixed_array.kind = K_BIT_STRING_ARRAY;
    EXPECT_EQ(text_of(world.get(), fixed_array, array), "'10100101 1111'B");
}

TEST_F(SimpleValueText, HstringsOfEveryOctetForm) {
    const unsigned char octets[] = {0x0A, 0xFF};
    length_pointer two{2, octets};
    length_pointer none{0, nullptr};
    for (uint32_t kind : {K_OCTET_STRING_POINTER, K_ANY_POINTER}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(text_of(world.get(), length_pointer_type(kind), &two), "'0AFF'H");
        EXPECT_EQ(text_of(world.get(), length_pointer_type(kind), &none), "''H");
    }
    // Kind 21: {length, inline octets}.
    struct {
        uint16_t length;
        unsigned char data[6];
    } inline_value{2, {0x0A, 0xFF}};
    ct_type_entry inline_type = laid_out_type(K_OCTET_STRING_INLINE, sizeof inline_value, 2, 2);
    inline_type.upper_bound = 6;
    EXPECT_EQ(text_of(world.get(), inline_type, &inline_value), "'0AFF'H");
}

struct string_case {
    uint32_t datum;         // universal tag number
    std::string octets;
    const char* expected;
};

TEST_F(SimpleValueText, CharacterStringsQuotedOrListed) {
    const string_case cases[] = {
        // IA5String a, CR, b: quoted runs and the {column, row} tuple of CR, in braces.
        {22, "a\rb", "{\"a\",{0,13},\"b\"}"},
        // A lone non-printable character is its tuple alone.
        {22, "\a", "{0,7}"},
        {22, "", "\"\""},
        // PrintableString: a double quote is doubled, nothing is listed.
        {19, "a\"b", "\"a\"\"b\""},
        // UTF8String: its octets as they are, in quotes.
        {12, "\xC3\xA9", "\"\xC3\xA9\""},
        // GeneralString with an octet above 126: not printable here.
        {27, "x\xE9", "{\"x\",{14,9}}"},
    };
    for (const string_case& c : cases) {
        SCOPED_TRACE(c.expected);
        length_pointer value{uint32_t(c.octets.size()), c.octets.data()};
        EXPECT_EQ(text_of(world.get(), length_pointer_type(K_CHAR_STRING_POINTER, c.datum), &value),
                  c.expected);
    }
    // Kind 24 is NUL-terminated inline; kind 22 a fixed array of `bound` characters.
    char terminated[8] = "ok";
    ct_type_entry kind24 = laid_out_type(K_CHAR_STRING_NULLTERM, sizeof terminated, 0, 0, 26);
    kind24.upper_bound = 8;
    EXPECT_EQ(text_of(world.get(), kind24, terminated), "\"ok\"");
    char fixed[4] = {'a', 'b', 'c', 'd'};
    ct_type_entry kind22 = laid_out_type(K_CHAR_STRING_PADDED, sizeof fixed, 0, 0, 19);
    kind22.upper_bound = 3;
    EXPECT_EQ(text_of(world.get(), kind22, fixed), "\"abc\"");
}

TEST_F(SimpleValueText, WideCellsUseQuadruples) {
    const uint16_t bmp[] = {0x00E9};
    const uint16_t hi[] = {'H', 'i'};
    const uint32_t universal[] = {'a', 0x1F600};
    length_pointer one{1, bmp};
    length_pointer two{2, hi};
    length_pointer wide{2, universal};
    EXPECT_EQ(text_of(world.get(), length_pointer_type(K_BMP_STRING, 30), &one), "{0,0,0,233}");
    EXPECT_EQ(text_of(world.get(), length_pointer_type(K_BMP_STRING, 30), &two), "\"Hi\"");
    EXPECT_EQ(text_of(world.get(), length_pointer_type(K_UNIVERSAL_STRING, 28), &wide), "{\"a\",{0,1,246,0}}");
}

TEST(CharCellsScan, LengthAndFormMatchTheText) {
    struct {
        std::string cells;
        int form;
        size_t length;
    } const cases[] = {
        {"", 0, 2},                 // ""
        {"ab\"", 0, 6},             // "ab"""
        {"\a", 1, 5},               // {0,7}
        {"a\r\nb", 2, 23},          // {"a",{0,13},{0,10},"b"}
    };
    for (const auto& c : cases) {
        int form = -1;
        size_t length = char_cells_scan(reinterpret_cast<const unsigned char*>(c.cells.data()), 1, c.cells.size(), &form);
        EXPECT_EQ(form, c.form) << c.cells;
        EXPECT_EQ(length, c.length) << c.cells;
    }
}

TEST_F(SimpleValueText, ObjectIdentifiers) {
    // Kind 26: a 16-bit arc count, then 32-bit arcs at offset 4, 4 bytes apart.
    struct {
        uint16_t count;
        uint16_t pad;
        uint32_t arcs[4];
    } arcs{3, 0, {1, 2, 840, 0}}, no_arcs{0, 0, {}};
    ct_type_entry kind26 = laid_out_type(K_OID_ARCS, sizeof arcs, 4, 4);
    kind26.count = 4;
    kind26.upper_bound = 4;
    EXPECT_EQ(text_of(world.get(), kind26, &arcs), "{ 1 2 840 }");
    EXPECT_EQ(text_of(world.get(), kind26, &no_arcs), "{ }");
    // Kind 63: contents octets 2A 86 48 are 1.2.840 (X.690 8.19); contents whose last octet
    // has bit 8 set do not convert and are shown as an hstring.
    const unsigned char contents[] = {0x2A, 0x86, 0x48};
    const unsigned char broken[] = {0x86};
    const unsigned char relative[] = {0x86, 0x48, 0x03};
    length_pointer oid{3, contents}, bad{1, broken}, rel{3, relative}, empty{0, nullptr};
    EXPECT_EQ(text_of(world.get(), length_pointer_type(K_OID_ENCODED), &oid), "{ 1 2 840 }");
    EXPECT_EQ(text_of(world.get(), length_pointer_type(K_OID_ENCODED), &bad), "'86'H");
    EXPECT_EQ(text_of(world.get(), length_pointer_type(K_OID_ENCODED), &empty), "<null>");
    EXPECT_EQ(text_of(world.get(), length_pointer_type(K_RELATIVE_OID_ENCODED), &rel), "{ 840 3 }");
}

TEST_F(SimpleValueText, TimeRecordsInQuotes) {
    VyrTimeRecord general{2024, 1, 2, 3, 4, 5, 7, 0, 0};
    VyrTimeRecord offset{2024, 1, 2, 3, 4, 5, 6, -90, 0};
    VyrTimeRecord utc{24, 1, 31, 23, 59, 59, 0, 0, 1};
    VyrTimeRecord local_utc_time{24, 1, 31, 23, 59, 59, 0, 0, 0};
    ct_type_entry gt = laid_out_type(K_GENERALIZED_TIME, sizeof(VyrTimeRecord));
    ct_type_entry ut = laid_out_type(K_UTC_TIME, sizeof(VyrTimeRecord));
    EXPECT_EQ(text_of(world.get(), gt, &general), "\"20240102030405.007\"");
    EXPECT_EQ(text_of(world.get(), gt, &offset), "\"20240102030405.006-0130\"");
    EXPECT_EQ(text_of(world.get(), ut, &utc), "\"240131235959Z\"");
    // Without the UTC flag and without a difference no zone is written.
    EXPECT_EQ(text_of(world.get(), ut, &local_utc_time), "\"240131235959\"");
}

struct huge_case {
    std::vector<unsigned char> octets;
    const char* expected;
};

TEST_F(SimpleValueText, HugeIntegers) {
    const huge_case cases[] = {
        {{0xFF}, "-1"},
        {{0xFF, 0xFF, 0xFF, 0xFF}, "-1"},
        {{0x00, 0xFF, 0xFF, 0xFF, 0xFF}, "4294967295"},
        {{0xFF, 0x7F, 0xFF, 0xFF, 0xFF}, "-2147483649"},
        {{0x00, 0x80, 0x00, 0x00, 0x00}, "2147483648"},
        {{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB}, "0x0123456789ab"},
        {{0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}, "0xff00000000"},
        {{0x01, 0x00, 0x00, 0x00, 0x00}, "0x0100000000"},
    };
    ct_type_entry huge = laid_out_type(K_HUGE_INTEGER, sizeof(length_pointer), 2, offsetof(length_pointer, data));
    for (const huge_case& c : cases) {
        SCOPED_TRACE(c.expected);
        length_pointer value{uint32_t(c.octets.size()), c.octets.data()};
        EXPECT_EQ(text_of(world.get(), huge, &value), c.expected);
    }
    length_pointer none{0, nullptr};
    EXPECT_EQ(text_of(world.get(), huge, &none), "<null>");
}

// REAL texts come from the world's REAL-to-text hook; without it there is no text.
TEST_F(SimpleValueText, RealTextsComeFromTheHook) {
    double half = 0.5;
    ct_type_entry real = laid_out_type(K_REAL, 8);
    world->inner->realDisplayText = nullptr;
    EXPECT_EQ(text_of(world.get(), real, &half), "<null>");
    static const void* seen;
    world->inner->realDisplayText = reinterpret_cast<void*>(+[](VyrGlobal* w, const ct_type_entry*, const void* v) {
        seen = v;
        char* text = static_cast<char*>(vyrGetMemory(w, 5));
        std::memcpy(text, "half", 5);
        return text;
    });
    EXPECT_EQ(text_of(world.get(), real, &half), "half");
    EXPECT_EQ(seen, &half);
}

// An OBJHANDLE OCTET STRING whose data pointer is a marked file shows the file's name; while a
// contained value is printed the data pointer is read as data.
TEST_F(SimpleValueText, MarkedObjectsShowTheirHandleText) {
    char name[] = "/tmp/octets.bin";
    VyrHandle file = vyrMarkObject(world.get(), MARK_FILE, name);
    ASSERT_GT(file, 0);
    length_pointer value{4, reinterpret_cast<const void*>(file)};
    ct_type_entry handles = length_pointer_type(K_OCTET_STRING_POINTER);
    handles.type_flags |= TF_MARKED_OBJECTS;
    EXPECT_EQ(text_of(world.get(), handles, &value), "/tmp/octets.bin");
    EXPECT_EQ(world->decodingFlags & SMART_POINTER, 0u);
    // While a contained value is printed the handle test is off; the octets are then read
    // from memory, so the test gives the value real octets instead.
    const unsigned char octets[] = {1, 2, 3, 4};
    length_pointer plain{4, octets};
    world->inner->containedValueBits |= CV_CONTAINED;
    EXPECT_EQ(text_of(world.get(), handles, &plain), "'01020304'H");
    world->inner->containedValueBits = 0;
    EXPECT_EQ(vyrUnmarkObject(world.get(), file), name);
    // object_handle_text of a kind it does not know gives nothing.
    EXPECT_EQ(object_handle_text(world.get(), MARK_MEMORY_BLOCK, nullptr), nullptr);
}

// The scanner of REAL texts in braces: blanks and "--" comments before the wanted character.
TEST(SkipSpaceAndComments, StepsOverBlanksAndComments) {
    const char* text = "  -- note\n x";
    const char* cursor = text;
    EXPECT_TRUE(skip_space_and_comments(&cursor, 'x'));
    EXPECT_EQ(*cursor, 'x');
    const char* other = "-- a -- , y";
    EXPECT_TRUE(skip_space_and_comments(&other, ','));
    // With neither a line feed nor "--" after it, the cursor stays after the opening "--".
    const char* open = "-- never closed";
    EXPECT_FALSE(skip_space_and_comments(&open, 'n'));
    EXPECT_STREQ(open, " never closed");
    EXPECT_FALSE(skip_space_and_comments(nullptr, 'x'));
}

} // namespace
