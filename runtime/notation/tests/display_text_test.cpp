// Display texts (vyrIaValueToDisplay) over type entries laid out by the test: the forms the
// compiler does not produce by default (integer and array BIT STRINGs, inline strings, arc
// forms of OBJECT IDENTIFIER, segment lists, decimal REAL texts, huge INTEGERs, PDU numbers,
// open types), the REAL and time forms with their options, the CSV-mode forms and the codes
// of values that have no text. Expected texts are worked out from the value's octets.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/api_frame.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/octet_print.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/tests/test_world.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/csv/csv_options.h"
#include "runtime/notation/display_text.h"
#include "runtime/values/tests/laid_out_types.h"

namespace {

// The outcome of one display call: the text, or "<null>" and the API code raised.
struct shown {
    std::string text;
    int32_t code;
    bool operator==(const shown& o) const { return text == o.text && code == o.code; }
};
std::ostream& operator<<(std::ostream& out, const shown& s) { return out << '[' << s.text << "] code " << s.code; }

shown ok(const char* text) { return shown{text, 0}; }
shown failed(int32_t code) { return shown{"<null>", code}; }

class DisplayText : public ::testing::Test {
protected:
    ~DisplayText() override {
        if (world->inner->csvContext)
            vyrFreeMemory(world.get(), world->inner->csvContext);
    }
    // Builds the table over the types added so far and makes it the world's.
    void use_table(uint16_t flags) {
        table = b.build(flags);
        world->controlTable = table;
        world->typeTable = table;
    }
    shown show(const ct_type_entry& type, const void* value) {
        world->inner->lastApiError = 0;
        char* text = vyrIaValueToDisplay(world.get(), &type, value);
        if (!text)
            return shown{"<null>", world->inner->lastApiError};
        shown s{text, world->inner->lastApiError};
        vyrIaFreeText(world.get(), text);
        return s;
    }
    // CSV mode with the given options (the defaults apart from the fields set by `change`).
    template <class F>
    void csv_mode(F change) {
        if (!world->inner->csvContext) {
            world->inner->csvContext = vyrGetMemory(world.get(), sizeof(VyrCsvContext));
            std::memset(world->inner->csvContext, 0, sizeof(VyrCsvContext));
        }
        auto* context = static_cast<VyrCsvContext*>(world->inner->csvContext);
        context->world = world.get();
        context->options = csv_default_options();
        change(context->options);
        world->inner->apiStateBits |= IA_EXTRA_CSV;
    }
    void csv_mode() {
        csv_mode([](csv_options&) {});
    }
    void ordinary_mode() { world->inner->apiStateBits &= ~IA_EXTRA_CSV; }

    TableBuilder b;
    const control_table* table = nullptr;
    TestWorld world;
};

// A world over a table without names.
class Display : public DisplayText {
protected:
    void SetUp() override { use_table(CT_ALPHABET_MAPS); }
};

TEST_F(Display, NumbersNullAndBoolean) {
    int64_t smallest = INT64_MIN;
    uint64_t largest = UINT64_MAX;
    int8_t minus_five = -5;
    int64_t beyond = 2147483648LL;
    unsigned char two = 2, zero = 0;
    EXPECT_EQ(show(laid_out_type(K_INTEGER, 8, 8), &smallest), ok("-9223372036854775808"));
    EXPECT_EQ(show(laid_out_type(K_INTEGER_UNSIGNED, 8, 8), &largest), ok("18446744073709551615"));
    EXPECT_EQ(show(laid_out_type(K_INTEGER, 1, 1), &minus_five), ok("-5"));
    EXPECT_EQ(show(laid_out_type(K_ENUMERATED, 8, 8), &beyond), ok("2147483648"));
    EXPECT_EQ(show(laid_out_type(K_NULL, 1), &zero), ok("NULL"));
    EXPECT_EQ(show(laid_out_type(K_BOOLEAN, 1), &two), ok("TRUE"));
    EXPECT_EQ(show(laid_out_type(K_BOOLEAN, 1), &zero), ok("FALSE"));
}

TEST_F(Display, BitStringsAreBareDigits) {
    uint8_t five = 0x05, none = 0;
    const unsigned char array[] = {0xA5, 0xF0};
    const unsigned char nine[] = {0xAA, 0x80};
    length_pointer pointer{9, nine};
    struct {
        uint16_t bits;
        unsigned char data[2];
    } inline_value{9, {0xAA, 0x80}};
    ct_type_entry kind4 = laid_out_type(K_BIT_STRING_INLINE, sizeof inline_value, 2, 2);
    kind4.upper_bound = 2;
    EXPECT_EQ(show(laid_out_type(K_BIT_STRING_WORD, 1), &five), ok("00000101"));
    EXPECT_EQ(show(laid_out_type(K_BIT_STRING_WORD, 1), &none), ok(""));
    EXPECT_EQ(show(laid_out_type(K_BIT_STRING_ARRAY, 2), array), ok("1010010111110000"));
    EXPECT_EQ(show(length_pointer_type(K_BIT_STRING_POINTER), &pointer), ok("101010101"));
    EXPECT_EQ(show(kind4, &inline_value), ok("101010101"));
}

// The start of a display text: the first `limit` characters of the whole text and the whole
// text's length, for texts that are cut in a run of 64 bits, in one of 64 hexadecimal digits,
// inside an escape and not at all.
TEST_F(Display, PrefixIsTheStartOfTheWholeTextWithItsLength) {
    std::vector<unsigned char> bits(300, 0xA5), octets(200);
    for (size_t i = 0; i < octets.size(); ++i)
        octets[i] = i % 2 ? 0xFF : 0x0A;
    std::string bits_text, octets_text;
    for (size_t i = 0; i < bits.size(); ++i)
        bits_text += "10100101";
    for (size_t i = 0; i < octets.size() / 2; ++i)
        octets_text += "0AFF";
    length_pointer bit_value{uint32_t(8 * bits.size()), bits.data()};
    length_pointer octet_value{uint32_t(octets.size()), octets.data()};
    length_pointer char_value{4, reinterpret_cast<const unsigned char*>("a\r\nb")};
    int8_t minus_five = -5;
    struct text_case {
        ct_type_entry type;
        const void* value;
        std::string whole;
    };
    const text_case cases[] = {
        {length_pointer_type(K_BIT_STRING_POINTER), &bit_value, bits_text},
        {length_pointer_type(K_OCTET_STRING_POINTER), &octet_value, octets_text},
        {length_pointer_type(K_CHAR_STRING_POINTER, 22), &char_value, "{\"a\",{0,13},{0,10},\"b\"}"},
        {laid_out_type(K_INTEGER, 1, 1), &minus_five, "-5"},
    };
    for (const text_case& c : cases) {
        for (size_t limit : {size_t(1), size_t(7), size_t(64), size_t(65), size_t(129), size_t(2399), size_t(5000)}) {
            SCOPED_TRACE(c.whole.substr(0, 16) + " cut to " + std::to_string(limit));
            uint64_t length = 0;
            char* text = vyrIaValueToDisplayPrefix(world.get(), &c.type, c.value, limit, &length);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(std::string(text), c.whole.substr(0, limit));
            EXPECT_EQ(length, c.whole.size());
            vyrIaFreeText(world.get(), text);
        }
    }
}

// BIT STRING (SIZE(12)) held in a 16-bit integer shows its 12 bits; API flag 0x8000 sets the
// SIZE constraint aside and all 16 bits are shown.
TEST_F(Display, FixedBitLengthFollowsTheSizeConstraint) {
    static const uint32_t twelve[2] = {12, 12};
    b.add_constraints({{CL_LAST, CK_BOUNDS_LOWER_UPPER, 0, reinterpret_cast<uintptr_t>(twelve)}});
    use_table(CT_ALPHABET_MAPS);
    ct_type_entry fixed = laid_out_type(K_BIT_STRING_WORD, 2);
    fixed.type_flags |= TF_BOUND_ENTRY;
    uint16_t integer = 0xA5F0;
    const unsigned char array[] = {0xA5, 0xF0};
    EXPECT_EQ(show(fixed, &integer), ok("101001011111"));
    ct_type_entry fixed_array = fixed;
    fixed_array.kind = K_BIT_STRING_ARRAY;
    EXPECT_EQ(show(fixed_array, array), ok("101001011111"));
    world->valueApi.optionBits = 0x8000;
    EXPECT_EQ(show(fixed, &integer), ok("1010010111110000"));
}

// A contents-constrained value shows its encoded form by that form's own kind.
TEST_F(Display, ContainedValuesShowTheirEncoding) {
    uint16_t octets = b.add_type(length_pointer_type(K_OCTET_STRING_POINTER));
    ct_type_entry contained = laid_out_type(K_CONTENTS_CONSTRAINED, sizeof(length_pointer) + 8);
    contained.count = 1;
    contained.first_index = b.add_fields({TableBuilder::field(0, octets)});
    use_table(CT_ALPHABET_MAPS);
    const unsigned char encoding[] = {0x02, 0x01, 0x07};
    struct {
        length_pointer encoded;
        void* decoded;
    } value{{3, encoding}, nullptr};
    EXPECT_EQ(show(contained, &value), ok("020107"));
}

TEST_F(Display, OctetsAreBareUpperCaseHexadecimal) {
    const unsigned char octets[] = {0x0A, 0xFF};
    length_pointer two{2, octets}, empty{0, nullptr};
    struct {
        uint16_t length;
        unsigned char data[4];
    } inline_value{2, {0x0A, 0xFF}};
    ct_type_entry kind21 = laid_out_type(K_OCTET_STRING_INLINE, sizeof inline_value, 2, 2);
    kind21.upper_bound = 4;
    ct_type_entry kind68 = laid_out_type(K_OCTET_STRING_ARRAY, 2);
    kind68.upper_bound = 2;
    EXPECT_EQ(show(length_pointer_type(K_OCTET_STRING_POINTER), &two), ok("0AFF"));
    EXPECT_EQ(show(length_pointer_type(K_OCTET_STRING_POINTER), &empty), ok(""));
    EXPECT_EQ(show(kind21, &inline_value), ok("0AFF"));
    EXPECT_EQ(show(kind68, octets), ok("0AFF"));
    EXPECT_EQ(show(length_pointer_type(K_ANY_POINTER), &two), ok("0AFF"));
}

struct string_case {
    uint32_t datum;
    std::string octets;
    const char* ordinary;
    const char* csv;
};

TEST_F(Display, EightBitCharacterStrings) {
    const string_case cases[] = {
        // IA5String a, CR, LF, b: quoted runs and {column,row} tuples in braces; CSV escapes.
        {22, "a\r\nb", "{\"a\",{0,13},{0,10},\"b\"}", "\"a\\x0d\\x0ab\""},
        // A lone BEL is its tuple without braces.
        {22, "\a", "{0,7}", "\"\\x07\""},
        {22, "", "\"\"", "\"\""},
        // Octets 128-255 count as printable in 8-bit strings.
        {22, "\xE9t\xE9", "\"\xE9t\xE9\"", "\"\xE9t\xE9\""},
        // PrintableString: a double quote doubled; the text ends at the first NUL.
        {19, "a\"b", "\"a\"\"b\"", "\"a\"\"b\""},
        {19, std::string("ab\0cd", 5), "\"ab\"", "\"ab\""},
        // UTF8String: code points; U+00E9 is a non-printable character of the list form.
        {12, "\xC3\xA9", "{0,0,0,233}", "\"\\xc3\\xa9\""},
        // An octet that starts no UTF-8 sequence is the character 0.
        {12, "a\xFF" "b", "{\"a\",{0,0,0,0},\"b\"}", "\"a\\x00b\""},
    };
    for (const string_case& c : cases) {
        SCOPED_TRACE(c.ordinary);
        length_pointer value{uint32_t(c.octets.size()), c.octets.data()};
        ordinary_mode();
        EXPECT_EQ(show(length_pointer_type(K_CHAR_STRING_POINTER, c.datum), &value), ok(c.ordinary));
        csv_mode();
        EXPECT_EQ(show(length_pointer_type(K_CHAR_STRING_POINTER, c.datum), &value), ok(c.csv));
    }
}

TEST_F(Display, OtherCharacterStringForms) {
    // Kind 25 with a null data pointer is the empty string.
    length_pointer nothing{0, nullptr};
    EXPECT_EQ(show(length_pointer_type(K_CHAR_STRING_POINTER, 26), &nothing), ok("\"\""));
    // Kind 22: the c_size octets; kind 23: length and inline; kind 24: NUL-terminated.
    char fixed[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(show(laid_out_type(K_CHAR_STRING_PADDED, 4, 0, 0, 19), fixed), ok("\"abcd\""));
    struct {
        uint16_t length;
        char data[6];
    } inline_value{3, "x\"y"};
    ct_type_entry kind23 = laid_out_type(K_CHAR_STRING_INLINE, sizeof inline_value, 2, 2, 26);
    kind23.upper_bound = 6;
    EXPECT_EQ(show(kind23, &inline_value), ok("\"x\"\"y\""));
    char terminated[8] = "hi";
    ct_type_entry kind24 = laid_out_type(K_CHAR_STRING_NULLTERM, 8, 0, 0, 26);
    kind24.upper_bound = 8;
    EXPECT_EQ(show(kind24, terminated), ok("\"hi\""));
    // BMPString and UniversalString: quadruples of the non-printable code points.
    const uint16_t bmp[] = {'A', 0x00E9};
    const uint32_t universal[] = {0x1F600};
    length_pointer two{2, bmp}, one{1, universal};
    EXPECT_EQ(show(length_pointer_type(K_BMP_STRING, 30), &two), ok("{\"A\",{0,0,0,233}}"));
    EXPECT_EQ(show(length_pointer_type(K_UNIVERSAL_STRING, 28), &one), ok("{0,1,246,0}"));
}

TEST_F(Display, ObjectIdentifiers) {
    struct {
        uint16_t count;
        uint16_t pad;
        uint32_t arcs[3];
    } arcs{3, 0, {1, 2, 840}}, no_arcs{0, 0, {}};
    ct_type_entry kind26 = laid_out_type(K_OID_ARCS, sizeof arcs, 4, 4);
    kind26.count = 4;
    kind26.upper_bound = 3;
    // Kind 27: one arc per node after its link.
    struct node {
        node* next;
        uint32_t arc;
    } second{nullptr, 2}, first{&second, 1};
    node* list = &first;
    node* empty_list = nullptr;
    ct_type_entry kind27 = laid_out_type(K_OID_LINKED, sizeof(node*), 4, offsetof(node, arc));
    const unsigned char contents[] = {0x2A, 0x86, 0x48};   // 1.2.840 (X.690 8.19)
    const unsigned char relative[] = {0x86, 0x48, 0x03};   // 840.3
    const unsigned char broken[] = {0x86};
    length_pointer oid{3, contents}, rel{3, relative}, bad{1, broken}, empty{0, nullptr};

    EXPECT_EQ(show(kind26, &arcs), ok("{ 1 2 840 }"));
    EXPECT_EQ(show(kind26, &no_arcs), ok("{  }"));
    EXPECT_EQ(show(kind27, &list), ok("{ 1 2 }"));
    EXPECT_EQ(show(kind27, &empty_list), failed(15));
    EXPECT_EQ(show(length_pointer_type(K_OID_ENCODED), &oid), ok("{ 1 2 840 }"));
    EXPECT_EQ(show(length_pointer_type(K_RELATIVE_OID_ENCODED), &rel), ok("{ 840 3 }"));
    EXPECT_EQ(show(length_pointer_type(K_OID_ENCODED), &empty), failed(30));
    EXPECT_EQ(show(length_pointer_type(K_OID_ENCODED), &bad), failed(30));
    EXPECT_EQ(show(length_pointer_type(K_RELATIVE_OID_ENCODED), &empty), failed(57));
    csv_mode();
    EXPECT_EQ(show(kind26, &arcs), ok("1.2.840"));
    EXPECT_EQ(show(kind26, &no_arcs), ok(""));
    EXPECT_EQ(show(length_pointer_type(K_OID_ENCODED), &oid), ok("1.2.840"));
    EXPECT_EQ(show(length_pointer_type(K_RELATIVE_OID_ENCODED), &rel), ok("840.3"));
}

TEST_F(Display, TimeRecords) {
    ct_type_entry gt = laid_out_type(K_GENERALIZED_TIME, sizeof(VyrTimeRecord));
    ct_type_entry ut = laid_out_type(K_UTC_TIME, sizeof(VyrTimeRecord));
    VyrTimeRecord local{2024, 1, 31, 23, 59, 59, 0, 0, 0};
    VyrTimeRecord fraction{2024, 1, 31, 23, 59, 59, 250, 0, 0};
    VyrTimeRecord ahead{2024, 1, 31, 23, 59, 59, 0, 90, 0};
    VyrTimeRecord behind{2024, 1, 31, 23, 59, 59, 0, -90, 0};
    VyrTimeRecord utc{2024, 1, 31, 23, 59, 59, 0, 90, 1};
    VyrTimeRecord month13{2024, 13, 1, 0, 0, 0, 0, 0, 0};
    VyrTimeRecord millisecond1000{2024, 1, 1, 0, 0, 0, 1000, 0, 0};
    VyrTimeRecord early{7, 3, 4, 5, 6, 7, 8, 0, 1};
    EXPECT_EQ(show(gt, &local), ok("\"20240131235959.000\""));
    EXPECT_EQ(show(ut, &local), ok("\"240131235959Z\""));
    EXPECT_EQ(show(gt, &fraction), ok("\"20240131235959.250\""));
    EXPECT_EQ(show(gt, &ahead), ok("\"20240131235959.000+0130\""));
    EXPECT_EQ(show(ut, &behind), ok("\"240131235959-0130\""));
    EXPECT_EQ(show(ut, &utc), ok("\"240131235959Z\""));
    EXPECT_EQ(show(gt, &early), ok("\"00070304050607.008Z\""));
    EXPECT_EQ(show(gt, &month13), failed(7));
    EXPECT_EQ(show(gt, &millisecond1000), failed(7));
    csv_mode();
    EXPECT_EQ(show(gt, &fraction), ok("20240131235959.250"));
    EXPECT_EQ(show(ut, &local), ok("240131235959Z"));
    csv_mode([](csv_options& o) { o.time_form = CSV_TIME_DASHED; });
    EXPECT_EQ(show(gt, &fraction), ok("2024-01-31 23:59:59"));
    // The CSV time stamp is for GeneralizedTime only.
    EXPECT_EQ(show(ut, &local), ok("240131235959Z"));
    csv_mode([](csv_options& o) { o.time_form = CSV_TIME_SLASHED; });
    EXPECT_EQ(show(gt, &fraction), ok("01/31/24 23:59:59"));
}

TEST_F(Display, IsoTimeTextInQuotes) {
    const char* text = "2024-01-31T23:59:59";
    ct_type_entry time = laid_out_type(K_TIME, 1, 4, 0, 33);
    time.type_flags |= TF_POINTER;
    EXPECT_EQ(show(time, &text), ok("\"2024-01-31T23:59:59\""));
}

struct real_case {
    double value;
    const char* binary;     // ordinary mode
    const char* decimal;    // extended option 0x40 (and CSV mode)
};

TEST_F(Display, BinaryReals) {
    const real_case cases[] = {
        {1.5, "{ mantissa 3, base 2, exponent -1 }", "1.5E+0"},
        {0.5, "{ mantissa 1, base 2, exponent -1 }", "5.0E-1"},
        {100, "{ mantissa 25, base 2, exponent 2 }", "1.0E+2"},
        {-0.00012345, nullptr, "-1.2345E-4"},
        {0.0, "0", "0"},
        {-0.0, "-0", "-0"},
        {HUGE_VAL, "PLUS-INFINITY", "PLUS-INFINITY"},
        {-HUGE_VAL, "MINUS-INFINITY", "MINUS-INFINITY"},
        {DBL_MAX, "{ mantissa 9007199254740991, base 2, exponent 971 }", "1.797693134862316E+308"},
        {std::nan(""), "NOT-A-NUMBER", "NOT-A-NUMBER"},
    };
    ct_type_entry real = laid_out_type(K_REAL, 8);
    for (const real_case& c : cases) {
        SCOPED_TRACE(c.decimal);
        world->extendedFlags = 0;
        if (c.binary) {
            EXPECT_EQ(show(real, &c.value), ok(c.binary));
        }
        world->extendedFlags = 0x40;
        EXPECT_EQ(show(real, &c.value), ok(c.decimal));
        // The {mantissa, base, exponent} API flag keeps the binary form.
        world->valueApi.optionBits = 0x10000;
        if (c.binary) {
            EXPECT_EQ(show(real, &c.value), ok(c.binary));
        }
        world->valueApi.optionBits = 0;
        world->extendedFlags = 0;
        csv_mode();
        EXPECT_EQ(show(real, &c.value), ok(c.decimal));
        ordinary_mode();
    }
    // A float is written with 7 fraction digits before tidying; its largest value is a number.
    float f = 1.5f, biggest = FLT_MAX, infinity = HUGE_VALF;
    ct_type_entry single = laid_out_type(K_REAL, 4);
    world->extendedFlags = 0x40;
    EXPECT_EQ(show(single, &f), ok("1.5E+0"));
    EXPECT_EQ(show(single, &biggest), ok("3.4028235E+38"));
    EXPECT_EQ(show(single, &infinity), ok("PLUS-INFINITY"));
    char out[REAL_DISPLAY_TEXT_SIZE];
    EXPECT_EQ(real_binary_text(world.get(), &infinity, 4, out), 64);
    EXPECT_EQ(real_binary_text(world.get(), &biggest, 4, out), -1);
    double nan = std::nan("");
    EXPECT_EQ(real_binary_text(world.get(), &nan, 8, out), 66);
    EXPECT_EQ(real_binary_text(world.get(), &f, 4, out), -1);
}

TEST_F(Display, DecimalReals) {
    ct_type_entry text_real = laid_out_type(K_REAL_DECIMAL, 1);
    text_real.type_flags |= TF_POINTER;
    struct {
        const char* text;
        shown plain;
        shown mbe;   // with API flag 0x10000
    } const cases[] = {
        {"1.5", ok("1.5"), ok("{mantissa 15, base 10, exponent -1}")},
        {"12.5E3", ok("12.5E3"), ok("{mantissa 125, base 10, exponent 2}")},
        {"1200", ok("1200"), ok("{mantissa 12, base 10, exponent 2}")},
        {"0", ok("0"), ok("0")},
        {"-0", ok("-0"), ok("-0")},
        {"PLUS_INFINITY", ok("PLUS-INFINITY"), ok("PLUS-INFINITY")},
        {"MINUS-INFINITY", ok("MINUS-INFINITY"), ok("MINUS-INFINITY")},
        {"NOT_A_NUMBER", ok("NOT-A-NUMBER"), ok("NOT-A-NUMBER")},
        {"{ 15, 10, -1 }", failed(6), failed(6)},
        {"abc", failed(6), failed(6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        world->valueApi.optionBits = 0;
        EXPECT_EQ(show(text_real, &c.text), c.plain);
        world->valueApi.optionBits = 0x10000;
        EXPECT_EQ(show(text_real, &c.text), c.mbe);
    }
    world->valueApi.optionBits = 0;
    std::string long_number(112, '1');
    const char* long_text = long_number.c_str();
    EXPECT_EQ(show(text_real, &long_text), failed(71));
    long_number.resize(111);
    EXPECT_EQ(show(text_real, &long_text), ok(long_number.c_str()));

    // Kind 60: selector 0 a double, 1 a text, anything else no text (code 6).
    struct mixed {
        uint32_t selector;
        uint32_t pad;
        union {
            double number;
            const char* text;
        };
    };
    ct_type_entry mixed_real = laid_out_type(K_REAL_MIXED, sizeof(mixed), 4, offsetof(mixed, number));
    mixed binary{0, 0, {}}, text{1, 0, {}}, unknown{2, 0, {}};
    binary.number = 0.5;
    text.text = "NOT_A_NUMBER";
    unknown.number = 1;
    EXPECT_EQ(show(mixed_real, &binary), ok("{ mantissa 1, base 2, exponent -1 }"));
    EXPECT_EQ(show(mixed_real, &text), ok("NOT-A-NUMBER"));
    EXPECT_EQ(show(mixed_real, &unknown), failed(6));
}

TEST_F(Display, HugeIntegers) {
    struct {
        std::vector<unsigned char> octets;
        const char* text;
    } const cases[] = {
        {{0xFF, 0x7F, 0xFF, 0xFF, 0xFF}, "-2147483649"},
        {{0x00, 0x80, 0x00, 0x00, 0x00}, "2147483648"},
        {{0x7F, 0xFF, 0xFF, 0xFF}, "2147483647"},
        {{0x01, 0x00, 0x00, 0x00, 0x00, 0x00}, "0x010000000000"},
        {{0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}, "0xff00000000"},
    };
    ct_type_entry huge = laid_out_type(K_HUGE_INTEGER, sizeof(length_pointer), 4, offsetof(length_pointer, data));
    for (const auto& c : cases) {
        length_pointer value{uint32_t(c.octets.size()), c.octets.data()};
        EXPECT_EQ(show(huge, &value), ok(c.text));
    }
    length_pointer none{0, nullptr};
    EXPECT_EQ(show(huge, &none), failed(29));
}

TEST_F(Display, OpenTypesShowTheirEncoding) {
    const unsigned char encoding[] = {0x02, 0x01, 0x05};
    VyrOpenType with{0, {3, const_cast<unsigned char*>(encoding)}, nullptr};
    VyrOpenType without{0, {0, nullptr}, nullptr};
    ct_type_entry open = laid_out_type(K_OPEN_TYPE, sizeof(VyrOpenType));
    EXPECT_EQ(show(open, &with), ok("020105"));
    // No encoding: no text and no code.
    EXPECT_EQ(show(open, &without), failed(0));
}

// Segment lists: pieces in nodes of {link, 32-bit length, data pointer}.
struct segment_node {
    segment_node* next;
    uint32_t length;
    const void* data;
};

TEST_F(Display, SegmentLists) {
    auto type = [](uint32_t kind, uint32_t datum = 0) {
        return laid_out_type(kind, sizeof(segment_node*), 4, offsetof(segment_node, data), datum);
    };
    const unsigned char one[] = {0x0A}, two[] = {0xFF, 0x01};
    segment_node o2{nullptr, 2, two}, o1{&o2, 1, one};
    segment_node* octets = &o1;
    EXPECT_EQ(show(type(K_OCTET_STRING_LINKED_POINTER), &octets), ok("0AFF01"));
    // Bit pieces give exactly their bits: 101 then 11.
    const unsigned char b1[] = {0xA0}, b2[] = {0xC0};
    segment_node bit2{nullptr, 2, b2}, bit1{&bit2, 3, b1};
    segment_node* bits = &bit1;
    EXPECT_EQ(show(type(K_BIT_STRING_LINKED_POINTER), &bits), ok("10111"));
    // Character pieces: one piece alone, several in braces; list-form types per piece.
    segment_node c2{nullptr, 3, "def"}, c1{&c2, 3, "abc"};
    segment_node* chars = &c1;
    segment_node* single = &c2;
    EXPECT_EQ(show(type(K_CHAR_STRING_LINKED_POINTER, 26), &chars), ok("{\"abc\",\"def\"}"));
    EXPECT_EQ(show(type(K_CHAR_STRING_LINKED_POINTER, 26), &single), ok("\"def\""));
    segment_node bell{nullptr, 2, "a\a"};
    segment_node* with_bell = &bell;
    EXPECT_EQ(show(type(K_CHAR_STRING_LINKED_POINTER, 22), &with_bell), ok("{\"a\",{0,7}}"));
    segment_node empty{nullptr, 0, nullptr};
    segment_node* empty_text = &empty;
    EXPECT_EQ(show(type(K_CHAR_STRING_LINKED_POINTER, 26), &empty_text), ok("\"\""));
    // No first node at all.
    segment_node* none = nullptr;
    EXPECT_EQ(show(type(K_OCTET_STRING_LINKED_POINTER), &none), failed(15));
    // Doubly linked pieces keep their length after both links.
    struct dnode {
        dnode* next;
        dnode* previous;
        uint32_t length;
        const void* data;
    } d2{nullptr, nullptr, 1, two + 1}, d1{&d2, nullptr, 1, one};
    d2.previous = &d1;
    dnode* doubly = &d1;
    EXPECT_EQ(show(laid_out_type(K_OCTET_STRING_DLINKED_POINTER, sizeof(dnode*), 4, offsetof(dnode, data)),
                   &doubly),
              ok("0A01"));
    EXPECT_TRUE(is_double_linked_segment_kind(K_OCTET_STRING_DLINKED_POINTER));
    EXPECT_FALSE(is_double_linked_segment_kind(K_OCTET_STRING_LINKED_POINTER));
}

TEST_F(Display, ValuesWithoutText) {
    int32_t value = 1;
    EXPECT_EQ(show(laid_out_type(K_INTEGER, 4, 4), nullptr), failed(15));
    ct_type_entry pointer = laid_out_type(K_INTEGER, 4, 4);
    pointer.type_flags |= TF_POINTER;
    int32_t* null_pointer = nullptr;
    EXPECT_EQ(show(pointer, &null_pointer), failed(15));
    int32_t* to_value = &value;
    EXPECT_EQ(show(pointer, &to_value), ok("1"));
    EXPECT_EQ(show(laid_out_type(K_CHOICE, 8, 4, 4), &value), failed(12));
    EXPECT_EQ(show(laid_out_type(K_SET_OF_DLINKED_HEAD, 24), &value), failed(12));
    EXPECT_EQ(vyrIaValueToDisplay(world.get(), nullptr, &value), nullptr);
    EXPECT_EQ(world->inner->lastApiError, 20);
}

// Memory that runs out while the text is built gives code 1 and no text.
TEST_F(Display, NoMemoryGivesCode1) {
    VyrBlockAllocateFn allocate = nullptr;
    VyrBlockFreeFn free = nullptr;
    VyrBlockReallocateFn reallocate = nullptr;
    vyrGetMemoryFunctions(world.get(), &allocate, &free, &reallocate);
    vyrSetMemoryFunctions(world.get(), [](VyrGlobal*, size_t) -> void* { return nullptr; }, free, reallocate);
    int32_t five = 5;
    EXPECT_EQ(show(laid_out_type(K_INTEGER, 4, 4), &five), failed(1));
    vyrSetMemoryFunctions(world.get(), allocate, free, reallocate);
    EXPECT_EQ(show(laid_out_type(K_INTEGER, 4, 4), &five), ok("5"));
}

TEST_F(Display, CsvBooleanAndOctetStringForms) {
    unsigned char yes = 1, no = 0;
    ct_type_entry boolean = laid_out_type(K_BOOLEAN, 1);
    csv_mode();
    EXPECT_EQ(show(boolean, &yes), ok("TRUE"));
    csv_mode([](csv_options& o) { o.boolean_form = CSV_BOOLEAN_DIGITS; });
    EXPECT_EQ(show(boolean, &no), ok("0"));
    csv_mode([](csv_options& o) { o.boolean_form = CSV_BOOLEAN_LOWER; });
    EXPECT_EQ(show(boolean, &yes), ok("true"));

    struct {
        uint32_t form;
        std::vector<unsigned char> octets;
        const char* text;
    } const cases[] = {
        {0, {0x0A, 0xFF}, "0AFF"},
        {CSV_OCTETS_ASCII, {'A', 0x01, 'B'}, "A?B"},
        {CSV_OCTETS_ASCII, {' ', 'A'}, "\" A\""},
        // BCD and TBCD drop trailing 0x00 octets; TBCD reads the low half first.
        {CSV_OCTETS_BCD, {0x12, 0x34, 0x00}, "1234"},
        {CSV_OCTETS_TBCD, {0x21, 0xF3}, "123"},
        // A conversion that fails under the option alone falls back to hexadecimal.
        {CSV_OCTETS_BCD, {0xAB}, "AB"},
        {CSV_OCTETS_IP_ADDRESS, {192, 168, 0, 1}, "192.168.0.1"},
        // The BCD time stamp: 24-01-31 23:59:59 +01:30, in the compact form.
        {CSV_OCTETS_TIME_STAMP, {0x24, 0x01, 0x31, 0x23, 0x59, 0x59, '+', 0x01, 0x30}, "20240131235959+0130"},
        // Fewer than the 9 octets of a time stamp: hexadecimal.
        {CSV_OCTETS_TIME_STAMP, {0x24, 0x01}, "2401"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        csv_mode([&](csv_options& o) { o.octet_string_form = c.form; });
        length_pointer value{uint32_t(c.octets.size()), c.octets.data()};
        EXPECT_EQ(show(length_pointer_type(K_OCTET_STRING_POINTER), &value), ok(c.text));
    }
    length_pointer empty{0, nullptr};
    csv_mode([](csv_options& o) { o.octet_string_form = CSV_OCTETS_ASCII; });
    EXPECT_EQ(show(length_pointer_type(K_OCTET_STRING_POINTER), &empty), ok(""));
    EXPECT_EQ(world->extendedFlags & 0x6000, 0u);
}

TEST_F(Display, MarkedObjectsShowTheirFileName) {
    char name[] = "/tmp/contents.bin";
    VyrHandle file = vyrMarkObject(world.get(), MARK_FILE, name);
    ASSERT_GT(file, 0);
    length_pointer value{100, reinterpret_cast<const void*>(file)};
    ct_type_entry handles = length_pointer_type(K_OCTET_STRING_POINTER);
    handles.type_flags |= TF_MARKED_OBJECTS;
    EXPECT_EQ(show(handles, &value), ok("/tmp/contents.bin"));
    EXPECT_EQ(world->decodingFlags & SMART_POINTER, 0u);
    EXPECT_EQ(vyrUnmarkObject(world.get(), file), name);
}

// A table with names: PDU numbers of kind 50 show their type's name; a type that names the
// run-time's BCD print function (by address: header flag 0x0002 clear) converts in CSV mode
// and reports a failed conversion with code 87.
class DisplayNamed : public DisplayText {
protected:
    void SetUp() override {
        ct_type_entry octets = length_pointer_type(K_OCTET_STRING_POINTER);
        octets.name = b.name(std::string("\x10\x40\x00", 3) + "Digits");
        octets.type_flags &= ~TF_ANONYMOUS;
        b.add_pdu(b.add_type(octets));
        ct_type_entry unnamed = laid_out_type(K_INTEGER, 4, 4);
        b.add_pdu(b.add_type(unnamed));
        use_table(CT_NAMES_PRESENT);
        world_set_name_prefixes(world.get(), functions);
    }
    const uintptr_t functions[1] = {reinterpret_cast<uintptr_t>(&vyrPrintOctetAsBCDString)};
};

TEST_F(DisplayNamed, PduNumbersShowTheTypeName) {
    ct_type_entry setting = laid_out_type(K_TYPE_FIELD_SETTING, 4);
    int32_t first = 1, unnamed = 2, beyond = 3;
    EXPECT_EQ(show(setting, &first), ok("Digits"));
    EXPECT_EQ(show(setting, &unnamed), failed(15));
    EXPECT_EQ(show(setting, &beyond), failed(15));
}

TEST_F(DisplayNamed, ATypesOwnPrintFormatRulesInCsvMode) {
    const ct_type_entry& digits = table->type_table[0];
    // A low half of 15 in the last octet ends the BCD digits.
    const unsigned char good[] = {0x12, 0x3F}, bad[] = {0xAB};
    length_pointer ok_value{2, good}, bad_value{1, bad};
    EXPECT_EQ(show(digits, &ok_value), ok("123F"));   // ordinary mode: hexadecimal digits
    csv_mode();
    EXPECT_EQ(show(digits, &ok_value), ok("123"));
    EXPECT_EQ(show(digits, &bad_value), failed(87));
}

} // namespace
