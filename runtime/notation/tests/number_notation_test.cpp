// Number and REAL text of value notation: the number scanner, the REAL forms, the split into
// mantissa and power of ten, the three REAL representations, whole numbers and their stores.
// Expected doubles are given by their IEEE 754 bit patterns where the exact value matters.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "runtime/core/api_frame.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/notation/number_notation.h"
#include "runtime/values/tests/api_world.h"

namespace {

uint64_t bits_of(double v) {
    uint64_t b;
    std::memcpy(&b, &v, 8);
    return b;
}
uint32_t bits_of(float v) {
    uint32_t b;
    std::memcpy(&b, &v, 4);
    return b;
}

ct_type_entry real_type(uint32_t kind, uint32_t c_size, uint16_t selector_width = 0, uint16_t data_at = 0) {
    ct_type_entry t{};
    t.kind = kind;
    t.c_size = c_size;
    t.aux_word = selector_width;
    t.optional_count = data_at;
    t.upper_bound = 0xFFFFFFFFu;
    return t;
}

struct ScanCase {
    const char* text;
    bool full;
    bool comma;
    size_t length;
};

TEST(VnNumberScan, TakesDigitsPointsExponentsAndGivesBackTrailingMarks) {
    const ScanCase cases[] = {
        {"  12.5E3,", true, false, 8}, {"1e", true, false, 1},     {"1E+", true, false, 1},
        {"1.", true, false, 2},        {"1.", false, false, 1},    {"-", true, false, 0},
        {"+5", false, false, 2},       {"1,5", true, true, 3},     {"1,", true, true, 2},
        {"1,x", true, true, 1},        {"1,\"", true, true, 2},    {"1,5", true, false, 1},
        {"1.2.3", true, false, 3},     {"1e5E3", true, false, 5},  {"abc", true, false, 0},
        {".5", true, false, 2},        {".", true, false, 0},      {"5-3", true, false, 1},
        {"1E-5", true, false, 4},      {"12.5E3", false, false, 2},
    };
    for (const ScanCase& c : cases) {
        const char* cursor = c.text;
        EXPECT_EQ(vn_scan_number(&cursor, c.full, c.comma), c.length) << c.text;
        EXPECT_EQ(cursor, c.text + c.length) << c.text;
    }
}

TEST(VnRealForm, RecognisesKeywordsNumbersAndTheirEnd) {
    ApiWorld w;
    const std::pair<const char*, int32_t> cases[] = {
        {"PLUS-INFINITY", VN_REAL_PLUS_INFINITY}, {"PLUS_INFINITY", VN_REAL_PLUS_INFINITY},
        {"1.#INF00E+000", VN_REAL_PLUS_INFINITY}, {"inf", VN_REAL_PLUS_INFINITY},
        {"INF }", VN_REAL_PLUS_INFINITY},         {"-inf", VN_REAL_MINUS_INFINITY},
        {"MINUS-INFINITY", VN_REAL_MINUS_INFINITY}, {"-1.#INF00E+000", VN_REAL_MINUS_INFINITY},
        {"NOT-A-NUMBER", VN_REAL_NOT_A_NUMBER},   {"NOT_A_NUMBER,", VN_REAL_NOT_A_NUMBER},
        {"infinity", VN_REAL_INVALID},            {"0", VN_REAL_ZERO},
        {"-0", VN_REAL_MINUS_ZERO},               {"0.0", VN_REAL_DECIMAL},
        {"{1, 10, 2}", VN_REAL_BRACED},           {"{1, 10, 2", VN_REAL_INVALID},
        {"12abc", VN_REAL_INVALID},               {"12 -- comment", VN_REAL_DECIMAL},
        {"12--c", VN_REAL_DECIMAL},               {"1.5}", VN_REAL_DECIMAL},
        {"7\"", VN_REAL_DECIMAL},                 {"x", VN_REAL_INVALID},
    };
    for (const auto& [text, form] : cases) {
        const char* cursor = text;
        EXPECT_EQ(vn_real_form(w.get(), &cursor), form) << text;
    }
}

TEST(VnRealForm, CsvRulesLetAnyCharacterFollowAndTakeTheCommaAsSeparator) {
    ApiWorld w;
    const char* text = "infinity";
    const char* cursor = text;
    w->inner->apiStateBits |= IA_EXTRA_CSV;
    EXPECT_EQ(vn_real_form(w.get(), &cursor), VN_REAL_PLUS_INFINITY);
    EXPECT_EQ(cursor, text + 3);

    // Without a CSV context the comma stays a decimal comma; with a comma separator it ends 1.
    const char* number = "1,5";
    cursor = number;
    EXPECT_EQ(vn_real_form(w.get(), &cursor), VN_REAL_DECIMAL);
    EXPECT_EQ(cursor, number + 3);
    uint32_t context[16] = {};
    context[3] = ',';                       // options word 0 after the world and the state word
    w->inner->csvContext = context;
    EXPECT_FALSE(vn_decimal_comma_ok(w.get()));
    cursor = number;
    EXPECT_EQ(vn_real_form(w.get(), &cursor), VN_REAL_DECIMAL);
    EXPECT_EQ(cursor, number + 1);
    context[3] = ';';
    EXPECT_TRUE(vn_decimal_comma_ok(w.get()));
    w->inner->csvContext = nullptr;
    w->inner->apiStateBits &= ~IA_EXTRA_CSV;
}

struct PartsCase {
    const char* text;
    bool braced;
    int32_t code;
    double mantissa;
    double exponent;
};

TEST(VnDecimalParts, NormaliseMantissaAndPowerOfTen) {
    ApiWorld w;
    const std::string digits79(79, '7');
    const std::string digits80(80, '7');
    const PartsCase cases[] = {
        {"1200", false, 0, 12, 2},      {"12.5E3", false, 0, 125, 2},   {"0.00123", false, 0, 123, -5},
        {"12.500", false, 0, 125, -1},  {"-7", false, 0, -7, 0},        {"0", false, 0, 0, 0},
        {" +3", false, 0, 3, 0},        {"1,5", false, 0, 15, -1},      {"1.5E", false, 0, 15, -1},
        {"1000", true, 0, 1, 3},        {"-- c\n 42", false, 0, 42, 0}, {"1e5E3", false, 6, 0, 0},
        {"{1}", false, 6, 0, 0},        {"x", false, 6, 0, 0},          {"2e-3", false, 0, 2, -3},
        {digits80.c_str(), false, 71, 0, 0},
    };
    for (const PartsCase& c : cases) {
        const char* cursor = c.text;
        double m = -1, e = -1;
        EXPECT_EQ(vn_decimal_parts(w.get(), &cursor, &m, &e, c.braced), c.code) << c.text;
        if (c.code == 0) {
            EXPECT_EQ(m, c.mantissa) << c.text;
            EXPECT_EQ(e, c.exponent) << c.text;
        }
    }
    const char* cursor = digits79.c_str();
    double m, e;
    EXPECT_EQ(vn_decimal_parts(w.get(), &cursor, &m, &e, false), 0);
    // 78 digits and an exponent of two digits make 80 characters together.
    std::string long_exponent = digits79.substr(0, 78) + "E12";
    cursor = long_exponent.c_str();
    EXPECT_EQ(vn_decimal_parts(w.get(), &cursor, &m, &e, false), 71);
}

// Parses `text` with one of the three REAL parsers; the block is freed by the caller.
int32_t parse(VyrGlobal* world, const ct_type_entry& type, const char* text, void** value) {
    const char* cursor = text;
    if (type.kind == K_REAL)
        return vn_parse_real(world, &type, &cursor, value);
    if (type.kind == K_REAL_DECIMAL)
        return vn_parse_real_text(world, &type, &cursor, value);
    return vn_parse_real_mixed(world, &type, &cursor, value);
}

struct DoubleCase {
    const char* text;
    int32_t code;
    uint64_t bits;
};

TEST(VnRealBinary, DoubleValuesOfEveryNotation) {
    ApiWorld w;
    const ct_type_entry type = real_type(K_REAL, 8);
    const DoubleCase cases[] = {
        {"PLUS-INFINITY", 0, 0x7FF0000000000000ull},  {"PLUS_INFINITY", 0, 0x7FF0000000000000ull},
        {"inf", 0, 0x7FF0000000000000ull},            {"INF", 0, 0x7FF0000000000000ull},
        {"MINUS-INFINITY", 0, 0xFFF0000000000000ull}, {"-0", 0, 0x8000000000000000ull},
        {"0", 0, 0},                                  {"NOT-A-NUMBER", 0, 0xFFF8000000000000ull},
        // A finite number past the largest double is refused, never stored as an infinity;
        // the largest double itself is a number.
        {"1e309", 6, 0},                              {"-1e309", 6, 0},
        {"{ mantissa 9007199254740991, base 2, exponent 972 }", 6, 0},
        {"{ mantissa 9007199254740991, base 2, exponent 971 }", 0, 0x7FEFFFFFFFFFFFFFull},
        {"1.7976931348623157E308", 0, 0x7FEFFFFFFFFFFFFFull},
        {"-1.7976931348623157E308", 0, 0xFFEFFFFFFFFFFFFFull},
        {"{ mantissa 9007199254740989, base 2, exponent 971 }", 0, 0x7FEFFFFFFFFFFFFDull},
        {"{ mantissa 125, base 10, exponent 2 }", 0, bits_of(12500.0)},
        {"{125,10,2}", 0, bits_of(12500.0)},          {"{ 125 , 10 , 2 -- c\n }", 0, bits_of(12500.0)},
        {"{ mantissa 125, 10, exponent 2 }", 6, 0},   {"{125, base 10, 2}", 6, 0},
        {"{ 125, 8, 2 }", 6, 0},                      {"{1000, 2, 3}", 0, bits_of(8000.0)},
        {"{ mantissa 3, base 2, exponent -1 }", 0, bits_of(1.5)}, {"{ -5, 10, -1 }", 0, bits_of(-0.5)},
        {"12.5", 0, bits_of(12.5)},                   {"-0.00123", 0, bits_of(-0.00123)},
        {"12x", 6, 0},                                {"{1, 10", 6, 0},
        {"{1, 10, 2 x}", 6, 0},
        // A mantissa wider than a double's 53 bits stores the nearest double.
        {"{ mantissa 12345678901234567, base 2, exponent 0 }", 0, bits_of(12345678901234568.0)},
    };
    for (const DoubleCase& c : cases) {
        void* value = nullptr;
        EXPECT_EQ(parse(w.get(), type, c.text, &value), c.code) << c.text;
        if (c.code == 0 && value) {
            double v;
            std::memcpy(&v, value, 8);
            EXPECT_EQ(bits_of(v), c.bits) << c.text;
        } else {
            EXPECT_EQ(value, nullptr) << c.text;
        }
        vyrFreeMemory(w.get(), value);
    }
}

TEST(VnRealBinary, FloatValuesStopAtTheLargestFloat) {
    ApiWorld w;
    const ct_type_entry type = real_type(K_REAL, 4);
    const std::pair<const char*, uint32_t> cases[] = {
        {"inf", 0x7F800000u},  {"-INF", 0xFF800000u}, {"-0", 0x80000000u}, {"NOT_A_NUMBER", 0xFFC00000u},
        {"1.5", bits_of(1.5f)}, {"{3, 2, -1}", bits_of(1.5f)}, {"0", 0u},
        // FLT_MAX, (2^24-1) x 2^104, is a number like any other.
        {"{ mantissa 16777215, base 2, exponent 104 }", 0x7F7FFFFFu}, {"3.4028234663852886E38", 0x7F7FFFFFu},
    };
    // A finite number beyond the largest float is refused.
    for (const char* text : {"1e39", "-1e39", "{ mantissa 16777215, base 2, exponent 105 }"}) {
        void* value = nullptr;
        EXPECT_EQ(parse(w.get(), type, text, &value), 6) << text;
        EXPECT_EQ(value, nullptr) << text;
    }
    for (const auto& [text, bits] : cases) {
        void* value = nullptr;
        ASSERT_EQ(parse(w.get(), type, text, &value), 0) << text;
        float v;
        std::memcpy(&v, value, 4);
        EXPECT_EQ(bits_of(v), bits) << text;
        vyrFreeMemory(w.get(), value);
    }
    ct_type_entry odd = real_type(K_REAL, 6);
    void* value = nullptr;
    EXPECT_EQ(parse(w.get(), odd, "1", &value), 6);
}

TEST(VnRealText, KeepsTheTextAsWrittenAndWritesBracedForms) {
    ApiWorld w;
    const ct_type_entry type = real_type(K_REAL_DECIMAL, 8);
    const std::pair<const char*, const char*> cases[] = {
        {"PLUS-INFINITY", "PLUS-INFINITY"}, {"inf", "inf"},      {"INF", "INF"},
        {"0", "0"},                         {"12.5", "12.5"},    {"{125, 10, 2}", "125.E2"},
        {"{5, 10, 0}", "5"},                {"{3, 2, -1}", "1.5"}, {"{1200, 10, -1}", "12.E1"},
    };
    for (const auto& [text, stored] : cases) {
        void* value = nullptr;
        ASSERT_EQ(parse(w.get(), type, text, &value), 0) << text;
        EXPECT_STREQ(static_cast<char*>(value), stored) << text;
        vyrFreeMemory(w.get(), value);
    }
    for (const char* refused : {"-0", "NOT-A-NUMBER", "NOT_A_NUMBER", "abc"}) {
        void* value = nullptr;
        EXPECT_EQ(parse(w.get(), type, refused, &value), 6) << refused;
        EXPECT_EQ(value, nullptr);
    }
}

// A MixedReal record: an 8-byte selector, then the double or the text pointer at offset 8.
struct Mixed {
    int64_t selector;
    union {
        double number;
        char* text;
    };
};
static_assert(sizeof(Mixed) == 16);

TEST(VnRealMixed, SelectorAndDoubleOrText) {
    ApiWorld w;
    const ct_type_entry type = real_type(K_REAL_MIXED, sizeof(Mixed), 8, 8);
    struct Case {
        const char* text;
        int64_t selector;
        const char* stored;
        double number;
    };
    const Case cases[] = {
        {"PLUS-INFINITY", 1, "PLUS_INFINITY", 0}, {"inf", 1, "PLUS_INFINITY", 0},
        {"-INF", 1, "MINUS_INFINITY", 0},         {"-0", 1, "-0", 0},
        {"NOT-A-NUMBER", 1, "NOT_A_NUMBER", 0},   {"0", 0, nullptr, 0},
        {"{3, 2, -1}", 0, nullptr, 1.5},          {"12.5", 1, "12.5", 0},
        {"{125, 10, 2}", 1, "125.E2", 0},
    };
    for (const Case& c : cases) {
        void* value = nullptr;
        ASSERT_EQ(parse(w.get(), type, c.text, &value), 0) << c.text;
        auto* record = static_cast<Mixed*>(value);
        EXPECT_EQ(record->selector, c.selector) << c.text;
        if (c.stored) {
            EXPECT_STREQ(record->text, c.stored) << c.text;
            vyrFreeMemory(w.get(), record->text);
        } else {
            EXPECT_EQ(record->number, c.number) << c.text;
        }
        vyrFreeMemory(w.get(), value);
    }
    // API flag 0x10000 writes decimal numbers in the normalised form.
    w->valueApi.optionBits |= 0x10000;
    void* value = nullptr;
    ASSERT_EQ(parse(w.get(), type, "12.5", &value), 0);
    EXPECT_STREQ(static_cast<Mixed*>(value)->text, "125.E-1");
    vyrFreeMemory(w.get(), static_cast<Mixed*>(value)->text);
    vyrFreeMemory(w.get(), value);
}

TEST(VnBinaryScaling, ExactInRangeInfiniteBeyond) {
    EXPECT_EQ(vn_real_from_binary(3, -1), 1.5);
    EXPECT_EQ(bits_of(vn_real_from_binary(1, -1074)), 1u);             // the smallest subnormal
    EXPECT_EQ(vn_real_from_binary(9007199254740991.0, 971), DBL_MAX);
    EXPECT_EQ(vn_real_from_binary(1, 1024), HUGE_VAL);
    EXPECT_EQ(vn_real_from_binary(-1, 1024), -HUGE_VAL);
    EXPECT_EQ(vn_real_from_binary(1, -1080), 0.0);
    // Mantissas wider than the format give the nearest value, not a six-digit approximation.
    EXPECT_EQ(vn_real_from_binary(12345678901234568.0, 0), 12345678901234568.0);
    EXPECT_EQ(vn_real_from_binary(1152921504606846976.0, -3), 144115188075855872.0);
    EXPECT_EQ(vn_real_from_binary_float(16777217.0f, 1), 33554432.0f);
    EXPECT_EQ(vn_real_from_binary_float(3, -1), 1.5f);
    EXPECT_EQ(vn_real_from_binary_float(16777215.0f, 104), FLT_MAX);
    EXPECT_EQ(vn_real_from_binary_float(1, 200), HUGE_VALF);
}

TEST(VnBitLength, CountsTheDigitsOfMagnitudeMinusOne) {
    const std::pair<int64_t, uint32_t> cases[] = {
        {0, 0}, {1, 0}, {-1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {int64_t(1) << 53, 53}, {INT64_MIN, 63},
    };
    for (const auto& [x, bits] : cases)
        EXPECT_EQ(vn_bit_length(x), bits) << x;
}

TEST(VnWholeNumbers, SaturateAndRefuseLettersAfterDigits) {
    struct Case {
        const char* text;
        bool ok;
        int64_t value;
        size_t end;     // characters consumed, when set
    };
    const Case signed_cases[] = {
        {"20000000000000000000", true, INT64_MAX, 20}, {"-99999999999999999999", true, INT64_MIN, 21},
        {"-9223372036854775808", true, INT64_MIN, 20}, {"42,", true, 42, 2},
        {"-", false, 0, 1},                            {"+5", false, 0, 0},
        {"-12 ", true, -12, 3},
    };
    for (const Case& c : signed_cases) {
        const char* end = nullptr;
        int64_t v = 0;
        EXPECT_EQ(vn_parse_int64(c.text, &end, &v), c.ok) << c.text;
        EXPECT_EQ(end, c.text + c.end) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    const char* letter = "12abc";
    const char* unset = "unset";
    const char* end = unset;
    int64_t v = 0;
    EXPECT_FALSE(vn_parse_int64(letter, &end, &v));
    EXPECT_EQ(end, unset);                  // not set

    uint64_t u = 0;
    EXPECT_TRUE(vn_parse_uint64("99999999999999999999", nullptr, &u));
    EXPECT_EQ(u, UINT64_MAX);
    EXPECT_TRUE(vn_parse_uint64("18446744073709551615", nullptr, &u));
    EXPECT_EQ(u, UINT64_MAX);
    const char* minus = "-5";
    EXPECT_FALSE(vn_parse_uint64(minus, &end, &u));
    EXPECT_EQ(end, minus);
}

TEST(VnWholeNumbers, StoresClampToTheWidth) {
    struct Case {
        uint32_t width;
        int64_t value;
        int32_t code;
        int64_t stored;
    };
    const Case signed_cases[] = {
        {1, 300, 50, 127}, {1, -300, 50, -128}, {1, 100, 0, 100},     {2, 70000, 50, 32767},
        {2, -32768, 0, -32768}, {4, INT64_MAX, 50, INT32_MAX}, {8, INT64_MIN, 0, INT64_MIN},
    };
    for (const Case& c : signed_cases) {
        unsigned char field[8] = {};
        EXPECT_EQ(vn_store_signed(nullptr, field, c.width, c.value), c.code) << c.value;
        EXPECT_EQ(get_int_sized(field, c.width), c.stored) << c.value;
        unsigned char clamped[8] = {};
        vn_store_signed_clamped(clamped, c.value, c.width);
        EXPECT_EQ(std::memcmp(field, clamped, 8), 0);
    }
    unsigned char field[8] = {};
    EXPECT_EQ(vn_store_unsigned_checked(nullptr, field, 1, 256), 50);
    EXPECT_EQ(field[0], 255);
    EXPECT_EQ(vn_store_unsigned_checked(nullptr, field, 2, 65535), 0);
    EXPECT_EQ(get_uint_sized(field, 2), 65535u);
    EXPECT_EQ(vn_store_unsigned_checked(nullptr, field, 4, 1ull << 32), 50);
    EXPECT_EQ(get_uint_sized(field, 4), 0xFFFFFFFFu);
    EXPECT_EQ(vn_store_unsigned_checked(nullptr, field, 8, UINT64_MAX), 0);
    EXPECT_EQ(get_uint_sized(field, 8), UINT64_MAX);
    EXPECT_EQ(vn_store_unsigned_checked(nullptr, field, 3, 1), 50);
    vn_store_unsigned_clamped(field, 1000, 1);
    EXPECT_EQ(field[0], 255);
}

TEST(VnPairTable, BisectsTheSortedPairs) {
    ApiWorld w;
    EXPECT_EQ(vn_pair_lookup(w.get(), 5), 0);
    const uint16_t table[] = {4, 2, 20, 5, 50, 9, 90, 12, 120};
    w->inner->notationPairs = table;
    const std::pair<uint16_t, uint16_t> cases[] = {{2, 20}, {5, 50}, {9, 90}, {12, 120}, {4, 0}, {1, 0}, {13, 0}};
    for (const auto& [key, value] : cases)
        EXPECT_EQ(vn_pair_lookup(w.get(), key), value) << key;
    const uint16_t single[] = {1, 7, 70};
    w->inner->notationPairs = single;
    EXPECT_EQ(vn_pair_lookup(w.get(), 7), 70);
    EXPECT_EQ(vn_pair_lookup(w.get(), 8), 0);
    w->inner->notationPairs = nullptr;
}

TEST(VnUnsetMarker, RealValuesOfTheMarkerTexts) {
    EXPECT_EQ(vn_unset_real_double("1.5"), 1.5);
    EXPECT_EQ(vn_unset_real_double("Abc"), 1.111121);
    EXPECT_EQ(vn_unset_real_float("2.5", "1.0"), 2.5f);
    EXPECT_EQ(vn_unset_real_float("2.5", "Z"), 1.111121f);
}

// Drawn texts of number characters, braces, keywords and comments: every reader leaves its
// cursor inside the text, and the REAL parsers either build a value or leave none.
TEST(VnNumberBounds, ReadersStayInsideTheirText) {
    ApiWorld w;
    static const char* const pieces[] = {"1", "0", "9", ".", ",", "E", "e", "+", "-", "{", "}", " ", "--",
                                         "/*", "*/", "\n", "mantissa", "base", "exponent", "inf", "\"", "x"};
    const ct_type_entry binary = real_type(K_REAL, 8);
    const ct_type_entry text_form = real_type(K_REAL_DECIMAL, 8);
    uint32_t state = 777;
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        state = state * 1103515245u + 12345u;
        size_t length = (state >> 16) % 12;
        for (size_t j = 0; j < length; ++j) {
            state = state * 1103515245u + 12345u;
            text += pieces[(state >> 16) % (sizeof pieces / sizeof pieces[0])];
        }
        const char* stop = text.c_str() + text.size();
        const char* cursor = text.c_str();
        vn_scan_number(&cursor, true, true);
        ASSERT_LE(cursor, stop) << text;
        cursor = text.c_str();
        vn_real_form(w.get(), &cursor);
        ASSERT_LE(cursor, stop) << text;
        double m, e;
        int32_t base;
        cursor = text.c_str();
        vn_real_mbe(w.get(), &cursor, &m, &base, &e);
        ASSERT_LE(cursor, stop) << text;
        for (const ct_type_entry* type : {&binary, &text_form}) {
            void* value = nullptr;
            cursor = text.c_str();
            int32_t rc = type->kind == K_REAL ? vn_parse_real(w.get(), type, &cursor, &value)
                                              : vn_parse_real_text(w.get(), type, &cursor, &value);
            ASSERT_LE(cursor, stop) << text;
            EXPECT_EQ(rc == 0, value != nullptr) << text;
            vyrFreeMemory(w.get(), value);
        }
    }
}

} // namespace
