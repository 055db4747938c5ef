// Tests of REAL texts: the value printer's notation, display texts, trace texts, and that
// every number text stays in the "C" form while the process locale writes a decimal comma.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdarg>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/codecs/ber/real_ber.h"
#include "runtime/codecs/common/tests/codec_octets_fake.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/number_text.h"
#include "runtime/core/real_decimal.h"
#include "runtime/core/real_text.h"
#include "runtime/core/real_values.h"
#include "runtime/core/tests/comma_locale.h"
#include "runtime/core/tests/print_capture.h"
#include "runtime/core/tests/real_test_types.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/tests/test_world.h"
#include "runtime/core/trace.h"

namespace {


std::string printed(const ct_type_entry& type, const void* value, bool braces = false) {
    TestWorld world;
    char out[REAL_PRINT_SIZE];
    size_t n = real_to_text_by_kind(world.get(), out, &type, value, braces);
    EXPECT_EQ(n, std::strlen(out));
    return out;
}

TEST(RealPrint, ValueNotation) {
    double one = 1.0, three_quarters = 0.75, minus_six = -6.0, nan = std::nan(""), zero = 0.0, minus_zero = -0.0;
    uint32_t largest_bits = 0x7F7FFFFF;
    float largest;
    std::memcpy(&largest, &largest_bits, 4);
    EXPECT_EQ(printed(DOUBLE_TYPE, &one), "{ mantissa 1, base 2, exponent 0 }");
    EXPECT_EQ(printed(DOUBLE_TYPE, &three_quarters), "{ mantissa 3, base 2, exponent -2 }");
    EXPECT_EQ(printed(DOUBLE_TYPE, &minus_six), "{ mantissa -3, base 2, exponent 1 }");
    float infinity = HUGE_VALF;
    EXPECT_EQ(printed(FLOAT_TYPE, &largest), "{ mantissa 16777215, base 2, exponent 104 }");
    EXPECT_EQ(printed(FLOAT_TYPE, &infinity), "PLUS-INFINITY");
    EXPECT_EQ(printed(DOUBLE_TYPE, &nan), "NOT-A-NUMBER");
    EXPECT_EQ(printed(DOUBLE_TYPE, &zero), "0");
    EXPECT_EQ(printed(DOUBLE_TYPE, &minus_zero), "-0");
    const char* plus = "PLUS_INFINITY";
    const char* decimal = "12.50";
    const char* none = nullptr;
    const char* minus = "-0";
    EXPECT_EQ(printed(TEXT_TYPE, plus), "PLUS-INFINITY");
    EXPECT_EQ(printed(TEXT_TYPE, decimal), "125E-1");
    EXPECT_EQ(printed(TEXT_TYPE, decimal, true), "{ 125E-1 }");
    EXPECT_EQ(printed(TEXT_TYPE, none), "NULL");
    EXPECT_EQ(printed(TEXT_TYPE, minus), "-0");
    MixedReal mixed{};
    mixed.number = 0.75;
    EXPECT_EQ(printed(MIXED_TYPE, &mixed), "{ mantissa 3, base 2, exponent -2 }");
    mixed.selector = 1;
    mixed.text = const_cast<char*>("1200");
    EXPECT_EQ(printed(MIXED_TYPE, &mixed), "1200E0");
    mixed.selector = 2;
    EXPECT_EQ(printed(MIXED_TYPE, &mixed), "");
    ct_type_entry integer = real_type(K_INTEGER, 4, 4);
    EXPECT_EQ(printed(integer, &one), "");
}

TEST(RealPrint, ThroughTheWorldsPrintFunction) {
    TestWorld world;
    capture_prints(world.get());
    double one = 1.0;
    real_print(world.get(), &DOUBLE_TYPE, &one);
    EXPECT_EQ(captured_print, "{ mantissa 1, base 2, exponent 0 }");
}

std::string display(TestWorld& world, const ct_type_entry& type, const void* value) {
    char* text = real_display_text(world.get(), &type, value);
    if (!text)
        return "<none>";
    std::string result = text;
    vyrFreeMemory(world.get(), text);
    return result;
}

TEST(RealDisplay, Texts) {
    TestWorld world;
    double tenth = 0.1, one_and_half = 1.5, minus_zero = -0.0, large = 1200.0;
    float quarter = 0.25f;
    EXPECT_EQ(display(world, DOUBLE_TYPE, &tenth), "1E-1");
    EXPECT_EQ(display(world, DOUBLE_TYPE, &one_and_half), "15E-1");
    EXPECT_EQ(display(world, DOUBLE_TYPE, &minus_zero), "0");
    EXPECT_EQ(display(world, DOUBLE_TYPE, &large), "12E2");
    EXPECT_EQ(display(world, FLOAT_TYPE, &quarter), "25E-2");
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"1200", "12E2"},       {"1200E1", "12E3"},   {"0", "0"},          {"0.0", "0E0"},
        {"-0", "0"},            {"12.50", "125E-1"},  {"-0.5", "-5E-1"},   {"NOT_A_NUMBER", "NOT-A-NUMBER"},
        {"PLUS-INFINITY", "PLUS-INFINITY"},           {"MINUS_INFINITY", "MINUS-INFINITY"},
        {"{1, 2, 3}", "<none>"}, {"12abc", "<none>"}, {"1.5E3 -- note", "15E2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(display(world, TEXT_TYPE, c.text), c.shown) << c.text;
    world->behaviourFlags |= BF_BRACED_DISPLAY;
    const char* text = "12.5";
    EXPECT_EQ(display(world, TEXT_TYPE, text), "{mantissa 125, base 10, exponent -1}");
    world->behaviourFlags &= ~BF_BRACED_DISPLAY;
    MixedReal mixed{};
    mixed.number = 0.1;
    EXPECT_EQ(display(world, MIXED_TYPE, &mixed), "1E-1");
    mixed.selector = 1;
    mixed.text = const_cast<char*>("1200");
    EXPECT_EQ(display(world, MIXED_TYPE, &mixed), "12E2");
    mixed.selector = 5;
    EXPECT_EQ(display(world, MIXED_TYPE, &mixed), "<none>");
}

// A world in the middle of a traced call: the trace started as a codec starts it, its text
// area sized by chopLength (0) and `vyrblock` (0: the area grows as a text needs).
struct TracingWorld {
    TestWorld world;
    explicit TracingWorld(uint32_t vyrblock = 0) {
        world->vyrblock = vyrblock;
        world->internalFlags |= IF_TRACING;
        trace_reset(world.get());
    }
    ~TracingWorld() { release_temp_block(world.get()); }
    std::string text() { return world->inner->traceRecords.traceText; }
};

TEST(RealTrace, BinaryText) {
    TracingWorld t;
    const unsigned char octets[] = {0x01, 0x00};
    real_fmt_binary_text(t.world.get(), true, octets, 2, -3);
    EXPECT_EQ(t.text(), "-256 * 2^-3");
    const unsigned char big[] = {0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    real_fmt_binary_text(t.world.get(), false, big, 7, 970);
    EXPECT_EQ(t.text(), "9007199254740991 * 2^970");
    real_fmt_binary_text(t.world.get(), false, nullptr, 0, 5);
    EXPECT_EQ(t.text(), "0 * 2^5");
    // Twenty octets of 0xFF, 2^160 - 1: the area grows for its 49 digits; one that cannot grow
    // (vyrblock limits blocks: 40 characters) keeps the 25 leading digits.
    std::vector<unsigned char> wide(20, 0xFF);
    real_fmt_binary_text(t.world.get(), false, wide.data(), 20, 0);
    EXPECT_EQ(t.text(), "1461501637330902918203684832716283019655932542975 * 2^0");
    TracingWorld small(100);
    real_fmt_binary_text(small.world.get(), false, wide.data(), 20, 0);
    EXPECT_EQ(small.text(), "1461501637330902918203684 * 2^0");
    // Not tracing: nothing is written.
    TracingWorld quiet;
    quiet.world->internalFlags &= ~IF_TRACING;
    real_fmt_binary_text(quiet.world.get(), false, octets, 2, 1);
    EXPECT_EQ(quiet.text(), "");
}

TEST(RealTrace, DecimalText) {
    struct Case {
        const char* text;
        bool power;
        const char* expected;
    } cases[] = {
        {"12.50E3", false, "125E2"},
        {"12.50E3", true, "125*10^2"},
        {"0.5", false, "05E-1"},
        {"-0012.5", false, "-125E-1"},
        {"1200", true, "1200*10^0"},
        {"PLUS_INFINITY", true, "PLUS_INFINITY"},
        {"1E123456789", false, "1E1234..."},
    };
    for (const Case& c : cases) {
        char out[REAL_DECIMAL_TRACE_SIZE];
        real_fmt_decimal_text(out, c.text, std::strlen(c.text), c.power);
        EXPECT_STREQ(out, c.expected) << c.text;
    }
    std::string long_word(100, 'W');
    char out[REAL_DECIMAL_TRACE_SIZE];
    real_fmt_decimal_text(out, long_word.c_str(), long_word.size(), true);
    EXPECT_EQ(std::string(out), std::string(76, 'W') + "...");
    std::string long_number(120, '7');
    real_fmt_decimal_text(out, long_number.c_str(), long_number.size(), false);
    EXPECT_LE(std::strlen(out), 79u);
    EXPECT_EQ(std::string(out).substr(std::strlen(out) - 5), "...E0");
}

TEST(RealTrace, QuotedTextsGrowTheAreaOrAreCut) {
    const std::string digits(60, '7');
    TracingWorld t;
    real_trace_text(t.world.get(), digits.c_str(), true);
    EXPECT_EQ(t.text(), "\"" + digits + "\"");
    TracingWorld small(100);
    real_trace_text(small.world.get(), digits.c_str(), true);
    EXPECT_EQ(small.text(), "\"" + digits.substr(0, 38));
}

TEST(RealTrace, CodecsWriteTheirTraceTexts) {
    TracingWorld t;
    FakeCodec codec(t.world.get());
    double v = -6.0;
    ber_real_encode(t.world.get(), &DOUBLE_TYPE, &v);
    EXPECT_EQ(t.text(), "-3 * 2^1");
    double nan = std::nan("");
    ber_real_encode(t.world.get(), &DOUBLE_TYPE, &nan);
    EXPECT_EQ(t.text(), "NOT-A-NUMBER");
    t.world->encodingRules = VYR_DER;
    ber_real_encode(t.world.get(), &TEXT_TYPE, "12.50");
    EXPECT_EQ(t.text(), "\"125.E-1\"");
}

TEST(RealLinks, HooksAndAccessors) {
    TestWorld world;
    real_link_bound_check(world.get());
    EXPECT_EQ(world->inner->realBoundCheck, reinterpret_cast<void*>(&real_bound_check));
    char out[REAL_FORMAT_DOUBLE_SIZE];
    double v = 1.5;
    real_format_double(out, &v);
    EXPECT_STREQ(out, "1.500000");
    v = DBL_MAX;
    real_format_double(out, &v);
    EXPECT_EQ(std::strlen(out), 309u + 7u);
    world->inner->traceBlockSize = 4096;
    EXPECT_EQ(vyrGetTraceBlockSize(world.get()), 4096u);
    EXPECT_EQ(vyrGetTraceBlockSize(nullptr), 0u);
    void* first = &v;
    void* second = &v;
    int marker;
    world->inner->compressionHooks[1] = &marker;
    EXPECT_EQ(vyrGetCompressionHooks(world.get(), &first, &second), 0);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, &marker);
    EXPECT_EQ(vyrGetCompressionHooks(world.get(), nullptr, nullptr), 0);
    EXPECT_EQ(vyrGetCompressionHooks(nullptr, &first, &second), 6);
}

TEST(NumberText, CFormsAndReading) {
    char out[64];
    c_format_general(out, sizeof out, 0.5, 6);
    EXPECT_STREQ(out, "0.5");
    c_format_general(out, sizeof out, 1e-7, 6);
    EXPECT_STREQ(out, "1e-07");
    c_format_exponent(out, sizeof out, 0.1, 15, true);
    EXPECT_STREQ(out, "1.000000000000000E-01");
    c_format_fixed(out, 4, 123456.0, 0);
    EXPECT_STREQ(out, "123");
    double v = 0;
    EXPECT_EQ(c_parse_double("  -1.5e3x", 9, &v), 8u);
    EXPECT_EQ(v, -1500);
    EXPECT_EQ(c_parse_double("+.5", 3, &v), 3u);
    EXPECT_EQ(v, 0.5);
    EXPECT_EQ(c_parse_double("0x1p3", 5, &v), 1u);
    EXPECT_EQ(c_parse_double("1e999", 5, &v), 5u);
    EXPECT_TRUE(std::isinf(v));
    EXPECT_EQ(c_parse_double("1e-999", 6, &v), 6u);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(c_parse_double("e5", 2, &v), 0u);
    EXPECT_EQ(c_parse_double("1.e2", 4, &v), 4u);
    EXPECT_EQ(v, 100);
    EXPECT_EQ(c_atoi(" -12", 4), -12);
    EXPECT_EQ(c_atoi("99999999999", 11), 2147483647);
    EXPECT_EQ(c_atof("2.5E1"), 25.0);
}

// Runs the number texts of the REAL code; the results must be those of the "C" locale.
void expect_c_number_texts() {
    TestWorld world;
    FakeCodec codec(world.get());
    char out[REAL_FORMAT_DOUBLE_SIZE];
    double v = 1.5;
    real_format_double(out, &v);
    EXPECT_STREQ(out, "1.500000");
    EXPECT_EQ(display(world, DOUBLE_TYPE, &v), "15E-1");
    double parsed = 0;
    EXPECT_TRUE(real_text_to_double(world.get(), "2.25", &parsed));
    EXPECT_EQ(parsed, 2.25);
    real_error errors[REAL_ERROR_SLOTS];
    EXPECT_EQ(real_decimal_to_double(world.get(), &parsed, 4, "12.5", errors, 2, nullptr), 0);
    EXPECT_EQ(parsed, 12.5);
    // A binary value decoded into a decimal text field is written with a full stop.
    codec.feed({0x80, 0xFF, 0x01});
    char* text = nullptr;
    world.mm().mm_begin_decode_output(world.get(), nullptr, 0, 0);
    VyrBerFieldRecord field{&text, world.get(), &TEXT_TYPE, 0};
    ber_real_decode(nullptr, &field, 3, 0);
    EXPECT_STREQ(text, "0.5");
    world.mm().mm_free_value_lists(world.get(), 0, 0, 0);
    world.mm().mm_end_decode_output(world.get(), nullptr);
    world->encodingRules = VYR_DER;
    codec.out.clear();
    ber_real_encode(world.get(), &TEXT_TYPE, "12.50");
    EXPECT_EQ(std::string(codec.out.begin(), codec.out.end()), "\x03" "125.E-1");
}

TEST(RealLocale, NumberTextsIgnoreADecimalCommaLocale) {
    CommaLocale locale;
    if (!locale.active())
        GTEST_SKIP() << "no locale with a decimal comma is installed and none could be generated "
                        "(localedef and the locale sources of the 'locales' package are needed)";
    char check[16];
    std::snprintf(check, sizeof check, "%.1f", 1.5);
    ASSERT_STREQ(check, "1,5") << "the process locale should write a decimal comma";
    expect_c_number_texts();
}

// A C++ global locale whose numpunct writes a decimal comma: the REAL texts do not use it.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(RealLocale, NumberTextsIgnoreTheGlobalCppLocale) {
    std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    std::ostringstream probe;
    probe << 1.5;
    EXPECT_EQ(probe.str(), "1,5");
    expect_c_number_texts();
    std::locale::global(previous);
}

} // namespace
