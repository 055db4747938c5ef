// Tests of the REAL contents octets under BER, CER, DER and PER: the encodings are the X.690
// clause 8.5 / 11.3 and X.691 clause 15 forms worked out by hand (base 2, odd mantissa, fewest
// exponent octets; NR3 "digits.Eexponent" under CER and DER), byte for byte.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/codecs/ber/real_ber.h"
#include "runtime/codecs/common/tests/codec_octets_fake.h"
#include "runtime/codecs/per/real_per.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/real_values.h"
#include "runtime/core/tests/real_test_types.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/tests/test_world.h"

namespace {

using Octets = std::vector<unsigned char>;

Octets text_contents(unsigned char first, const std::string& text) {
    Octets o(text.size() + 1);
    o[0] = first;
    std::memcpy(o.data() + 1, text.data(), text.size());
    return o;
}


// A world with the fake codec and an allocation scope for decoded pieces, freed at the end.
struct RealWorld {
    TestWorld world;
    FakeCodec codec{world.get()};
    RealWorld() { world.mm().mm_begin_decode_output(world.get(), nullptr, 0, 0); }
    ~RealWorld() {
        world.mm().mm_free_value_lists(world.get(), 0, 0, 0);
        world.mm().mm_end_decode_output(world.get(), nullptr);
    }
    VyrGlobal* get() { return world.get(); }
    VyrGlobal* operator->() { return world.get(); }
    // Runs `f`; returns the row raised (0 when none).
    template <class F>
    int32_t row(F&& f) {
        world->inner->lastMessageNumber = 0;
        return world.call(f) ? world->inner->lastMessageNumber : 0;
    }
};

Octets ber_encode(RealWorld& w, const ct_type_entry& type, const void* value, uint32_t* count = nullptr) {
    w.codec.out.clear();
    uint32_t n = ber_real_encode(w.get(), &type, value);
    if (count)
        *count = n;
    return w.codec.out;
}

TEST(BerRealEncode, BinaryValuesInCanonicalForm) {
    struct Case {
        double value;
        Octets contents;
    } cases[] = {
        {1.0, {0x80, 0x00, 0x01}},                       // 1 x 2^0
        {0.75, {0x80, 0xFE, 0x03}},                      // 3 x 2^-2
        {-6.0, {0xC0, 0x01, 0x03}},                      // -(3 x 2^1)
        {std::ldexp(1.0, 1023), {0x81, 0x03, 0xFF, 0x01}},  // two exponent octets
        {3 * std::ldexp(1.0, -1074), {0x81, 0xFB, 0xCE, 0x03}},  // a subnormal: exponent -1074
        {0.1, {0x80, 0xC9, 0x0C, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCD}},  // 0x1999999999999A x 2^-56 -> odd part
        {0.0, {}},
        {-0.0, {0x43}},
        {std::nan(""), {0x42}},
        {HUGE_VAL, {0x40}},
        {-HUGE_VAL, {0x41}},
        // The largest double is a number: (2^53-1) x 2^971, two exponent octets 03 CB.
        {DBL_MAX, {0x81, 0x03, 0xCB, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {-DBL_MAX, {0xC1, 0x03, 0xCB, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    RealWorld w;
    for (const Case& c : cases)
        EXPECT_EQ(ber_encode(w, DOUBLE_TYPE, &c.value), c.contents) << c.value;
}

TEST(BerRealEncode, FloatFieldsAndOutputDirection) {
    RealWorld w;
    float largest = FLT_MAX, infinity = HUGE_VALF;
    EXPECT_EQ(ber_encode(w, FLOAT_TYPE, &largest), (Octets{0x80, 0x68, 0xFF, 0xFF, 0xFF}));  // (2^24-1) x 2^104
    EXPECT_EQ(ber_encode(w, FLOAT_TYPE, &infinity), (Octets{0x40}));
    float half = 0.5f;
    EXPECT_EQ(ber_encode(w, FLOAT_TYPE, &half), (Octets{0x80, 0xFF, 0x01}));
    // Back to front: the contents only, the caller writes the length.
    double one = 1.0;
    uint32_t count = 0;
    EXPECT_EQ(ber_encode(w, DOUBLE_TYPE, &one, &count), (Octets{0x80, 0x00, 0x01}));
    EXPECT_EQ(count, 3u);
    // Front to back: the definite length first, counted in the result.
    w->internalFlags |= IF_FRONT_TO_BACK;
    EXPECT_EQ(ber_encode(w, DOUBLE_TYPE, &one, &count), (Octets{0x03, 0x80, 0x00, 0x01}));
    EXPECT_EQ(count, 4u);
    double zero = 0.0;
    EXPECT_EQ(ber_encode(w, DOUBLE_TYPE, &zero, &count), (Octets{0x00}));
    EXPECT_EQ(count, 1u);
    std::string long_text(200, '7');
    EXPECT_EQ(ber_encode(w, TEXT_TYPE, long_text.c_str(), &count).size(), 2u + 201);
    EXPECT_EQ(w.codec.out[0], 0x81);
    EXPECT_EQ(w.codec.out[1], 201);
    EXPECT_EQ(w.codec.out[2], 0x01);
    EXPECT_EQ(count, 203u);
}

TEST(BerRealEncode, DecimalTextsByRules) {
    struct Case {
        int32_t rules;
        uint32_t behaviour;
        const char* text;
        Octets contents;
    } cases[] = {
        {VYR_DER, 0, "12.50", text_contents(0x03, "125.E-1")},
        {VYR_CER, 0, "12.50", text_contents(0x03, "125.E-1")},
        {VYR_BER, 0, "12.50", text_contents(0x02, "12.50")},
        {VYR_DER, BF_KEEP_DECIMAL_TEXT, "12.50", text_contents(0x02, "12.50")},
        {VYR_DER, 0, "1", text_contents(0x03, "1.E+0")},
        {VYR_DER, 0, "100", text_contents(0x03, "1.E2")},
        {VYR_DER, 0, "-0.005", text_contents(0x03, "-5.E-3")},
        {VYR_DER, 0, "1,5", text_contents(0x03, "15.E-1")},
        {VYR_BER, 0, "15", text_contents(0x01, "15")},
        {VYR_BER, 0, "1.5E3", text_contents(0x03, "1.5E3")},
        {VYR_BER, 0, "0.000", {}},
        {VYR_DER, 0, "0.000", {}},
        {VYR_DER, 0, "0E5", {}},
        {VYR_BER, 0, "PLUS_INFINITY", {0x40}},
        {VYR_DER, 0, "MINUS_INFINITY", {0x41}},
        {VYR_BER, 0, "NOT_A_NUMBER", {0x42}},
        {VYR_BER, 0, "-0", {0x43}},
        // A zero written with a minus sign is minus zero (X.690 8.5.9), not a number with contents.
        {VYR_BER, 0, "-0.0", {0x43}},
        {VYR_DER, 0, "-0.0", {0x43}},
    };
    for (const Case& c : cases) {
        RealWorld w;
        w->encodingRules = c.rules;
        w->behaviourFlags = c.behaviour;
        EXPECT_EQ(ber_encode(w, TEXT_TYPE, c.text), c.contents) << c.text << " rules " << c.rules;
    }
}

TEST(BerRealEncode, DerThroughBerIsCanonical) {
    RealWorld w;
    w->encodingRules = VYR_BER;
    w->internalFlags |= IF_DER_THROUGH_BER;
    EXPECT_EQ(ber_encode(w, TEXT_TYPE, "12.50"), text_contents(0x03, "125.E-1"));
    EXPECT_EQ(w->encodingRules, VYR_BER);
}

TEST(BerRealEncode, BadDecimalTextsAndSelectors) {
    struct Case {
        int32_t rules;
        const char* text;
        int32_t row;
    } cases[] = {
        {VYR_BER, "1.2.3", MSG_INVALID_DECIMAL_REAL},
        {VYR_BER, "12x", MSG_INVALID_DECIMAL_REAL},
        {VYR_DER, "E5", MSG_EXPECTED_MANTISSA_DIGITS},
        {VYR_DER, "1E", MSG_EXPECTED_EXPONENT_DIGITS},
        {VYR_DER, "1E99999999999", MSG_EXPONENT_TOO_LONG},
        {VYR_DER, "abc", MSG_INVALID_DECIMAL_REAL},
    };
    for (const Case& c : cases) {
        RealWorld w;
        w->encodingRules = c.rules;
        EXPECT_EQ(w.row([&] { ber_encode(w, TEXT_TYPE, c.text); }), c.row) << c.text;
    }
    RealWorld w;
    EXPECT_EQ(w.row([&] { ber_real_enc_decimal(w.get(), &TEXT_TYPE, nullptr); }), MSG_INVALID_DECIMAL_REAL);
    MixedReal bad{};
    bad.selector = 2;
    EXPECT_EQ(w.row([&] { ber_encode(w, MIXED_TYPE, &bad); }), MSG_INVALID_MIXED_REAL);
    EXPECT_NE(w.world.message().find("0092E: Invalid MixedReal, kind = 2"), std::string::npos) << w.world.message();
}

TEST(BerRealEncode, MixedRealBothForms) {
    RealWorld w;
    w->encodingRules = VYR_DER;
    MixedReal binary{};
    binary.number = -6.0;
    EXPECT_EQ(ber_encode(w, MIXED_TYPE, &binary), (Octets{0xC0, 0x01, 0x03}));
    char text[] = "12.50";
    MixedReal decimal{};
    decimal.selector = 1;
    decimal.text = text;
    EXPECT_EQ(ber_encode(w, MIXED_TYPE, &decimal), text_contents(0x03, "125.E-1"));
}

// The REAL a decoder stored in the value block: a float or a double by the type's C size.
double stored_real(const unsigned char* block, const ct_type_entry& type) {
    if (type.c_size == 4) {
        float f;
        std::memcpy(&f, block, 4);
        return f;
    }
    double d;
    std::memcpy(&d, block, 8);
    return d;
}

// Decodes contents into a double field; returns the row raised (0: none) and the value.
int32_t ber_decode_double(RealWorld& w, const Octets& contents, double* out, const ct_type_entry& type = DOUBLE_TYPE) {
    w.codec.feed(contents);
    unsigned char block[16] = {};
    VyrBerFieldRecord field{block, w.get(), &type, 0};
    int32_t row = w.row([&] { ber_real_decode(nullptr, &field, int32_t(contents.size()), 0); });
    *out = stored_real(block, type);
    return row;
}

TEST(BerRealDecode, BinaryContents) {
    struct Case {
        Octets contents;
        bool relaxed;
        double value;
        int32_t row;
    } cases[] = {
        {{0x80, 0x00, 0x05}, false, 5.0, 0},
        {{0x81, 0x00, 0x05, 0x01}, false, 0, MSG_EXPONENT_NEEDLESSLY_LONG},
        {{0x81, 0x00, 0x05, 0x01}, true, 32.0, 0},
        {{0x90, 0x01, 0x01}, false, 8.0, 0},        // base 8
        {{0xA0, 0x01, 0x01}, false, 16.0, 0},       // base 16
        {{0x84, 0x00, 0x01}, false, 2.0, 0},        // scaling factor 1
        {{0xB0, 0x00, 0x01}, false, 0, MSG_RESERVED_REAL_ENCODING},
        {{0xC0, 0x01, 0x03}, false, -6.0, 0},
        {{0x80, 0xFE, 0x03}, false, 0.75, 0},
        {{0x80, 0x00, 0x02, 0x00}, false, 512.0, 0},  // trailing zero octets of the mantissa
        {{0x83, 0x05, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01}, false, 0, MSG_EXPONENT_TOO_LONG},
        {{0x83, 0x00, 0x01}, false, 0, MSG_MISENCODED},  // exponent length 0
        {{0x82, 0x00, 0x01}, false, 0, MSG_MISENCODED},  // three exponent octets, two left
        {text_contents(0x03, "1.E+0"), false, 1.0, 0},
        {text_contents(0x02, "12.5"), false, 12.5, 0},
        {text_contents(0x01, "1.5"), false, 0, MSG_INVALID_NR1},
        {text_contents(0x03, "0.E+0"), false, 0, MSG_REAL_ZERO_WITH_CONTENTS},
        {text_contents(0x03, "1e400"), false, 0, MSG_REAL_TOO_LARGE},
        // The largest finite double, (2^53-1) x 2^971, is a number; twice it is refused, never
        // read as infinity.
        {{0x81, 0x03, 0xCB, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false, DBL_MAX, 0},
        {{0xC1, 0x03, 0xCB, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false, -DBL_MAX, 0},
        {{0x81, 0x03, 0xCC, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false, 0, MSG_REAL_TOO_LARGE},
        {{0x81, 0x03, 0xCB, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFD}, false, std::ldexp(9007199254740989.0, 971), 0},
        {text_contents(0x03, "17976931348623157.E292"), false, DBL_MAX, 0},
        {text_contents(0x03, "17976931348623159.E292"), false, 0, MSG_REAL_TOO_LARGE},
        {{0x40, 0x01}, false, 0, MSG_MISENCODED},
        {{0x44}, false, 0, MSG_RESERVED_REAL_ENCODING},
        {{0x81}, false, 0, MSG_MISENCODED},
        {{0x02}, false, 0, MSG_EXPECTED_MANTISSA_DIGITS},
        {{0x00}, false, 0, MSG_REAL_TOO_LARGE},
        {{0x00}, true, 0.0, 0},
        {{}, false, 0.0, 0},
    };
    for (const Case& c : cases) {
        RealWorld w;
        if (c.relaxed)
            w->internalFlags |= IF_RELAXED;
        double v = -1;
        EXPECT_EQ(ber_decode_double(w, c.contents, &v), c.row) << testing::PrintToString(c.contents);
        if (c.row == 0) {
            EXPECT_EQ(v, c.value) << testing::PrintToString(c.contents);
        }
    }
}

TEST(BerRealDecode, SpecialValuesAndWidths) {
    RealWorld w;
    double v = 0;
    struct Case {
        unsigned char octet;
        uint64_t double_bits;
        uint32_t float_bits;
    } cases[] = {
        {0x40, 0x7FF0000000000000ull, 0x7F800000u},
        {0x41, 0xFFF0000000000000ull, 0xFF800000u},
        {0x42, 0xFFF8000000000000ull, 0xFFC00000u},
        {0x43, 0x8000000000000000ull, 0x80000000u},
    };
    for (const Case& c : cases) {
        w.codec.feed({c.octet});
        unsigned char block[8] = {};
        VyrBerFieldRecord field{block, w.get(), &DOUBLE_TYPE, 0};
        ASSERT_EQ(w.row([&] { ber_real_decode(nullptr, &field, 1, 0); }), 0);
        uint64_t bits;
        std::memcpy(&bits, block, 8);
        EXPECT_EQ(bits, c.double_bits);
        w.codec.feed({c.octet});
        std::memset(block, 0, sizeof block);
        VyrBerFieldRecord small{block, w.get(), &FLOAT_TYPE, 0};
        ASSERT_EQ(w.row([&] { ber_real_decode(nullptr, &small, 1, 0); }), 0);
        uint32_t fbits;
        std::memcpy(&fbits, block, 4);
        EXPECT_EQ(fbits, c.float_bits);
    }
    // 1e300 does not fit a float.
    double big = 1e300;
    Octets contents = ber_encode(w, DOUBLE_TYPE, &big);
    EXPECT_EQ(ber_decode_double(w, contents, &v, FLOAT_TYPE), MSG_REAL_TOO_LARGE);
    EXPECT_EQ(ber_decode_double(w, {0x80, 0x00, 0x05}, &v, FLOAT_TYPE), 0);
    EXPECT_EQ(v, 5.0);
    // FLT_MAX, (2^24-1) x 2^104, is the largest number a float field takes; twice it is refused.
    EXPECT_EQ(ber_decode_double(w, {0x80, 0x68, 0xFF, 0xFF, 0xFF}, &v, FLOAT_TYPE), 0);
    EXPECT_EQ(v, double(FLT_MAX));
    EXPECT_EQ(ber_decode_double(w, {0x80, 0x69, 0xFF, 0xFF, 0xFF}, &v, FLOAT_TYPE), MSG_REAL_TOO_LARGE);
    EXPECT_EQ(ber_decode_double(w, {0x80, 0x68, 0xFF, 0xFF, 0xFD}, &v, FLOAT_TYPE), 0);
    EXPECT_EQ(v, std::ldexp(16777213.0, 104));
}

TEST(BerRealDecode, FormAndLengthChecks) {
    RealWorld w;
    unsigned char block[8] = {};
    VyrBerFieldRecord field{block, w.get(), &DOUBLE_TYPE, 0};
    EXPECT_EQ(w.row([&] { ber_real_decode(nullptr, &field, -1, 0); }), MSG_PRIMITIVE_INDEFINITE_LENGTH);
    EXPECT_EQ(w.row([&] { ber_real_decode(nullptr, &field, 3, 1); }), MSG_EXPECTED_PRIMITIVE);
    // Contents shorter than their length: the input's end is reported.
    w.codec.feed({0x80, 0x00});
    EXPECT_EQ(w.row([&] { ber_real_decode(nullptr, &field, 3, 0); }), MSG_END_OF_INPUT);
}

TEST(BerRealDecode, TextAndMixedFields) {
    struct Case {
        Octets contents;
        const char* text;           // kind 59
        uint32_t selector;          // kind 60
    } cases[] = {
        {{0x80, 0xFF, 0x01}, "0.5", 0},
        {text_contents(0x03, "0.E+0"), "0.E+0", 1},   // a decimal zero with contents is kept as sent
        {text_contents(0x02, " 12.50"), " 12.50", 1},
        {{0x40}, "PLUS_INFINITY", 1},
        {{0x43}, "-0", 1},
        {{}, "0", 0},
    };
    for (const Case& c : cases) {
        RealWorld w;
        w.codec.feed(c.contents);
        char* text = nullptr;
        VyrBerFieldRecord field{&text, w.get(), &TEXT_TYPE, 0};
        ASSERT_EQ(w.row([&] { ber_real_decode(nullptr, &field, int32_t(c.contents.size()), 0); }), 0);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.text);
        w.codec.feed(c.contents);
        MixedReal mixed{};
        mixed.selector = 9;
        VyrBerFieldRecord mfield{&mixed, w.get(), &MIXED_TYPE, 0};
        ASSERT_EQ(w.row([&] { ber_real_decode(nullptr, &mfield, int32_t(c.contents.size()), 0); }), 0);
        EXPECT_EQ(mixed.selector, c.selector);
        if (c.selector == 1) {
            EXPECT_STREQ(mixed.text, c.text);
        } else {
            EXPECT_EQ(mixed.number, c.contents.empty() ? 0.0 : 0.5);
        }
    }
    // A reserved lone octet stores no text and reports row 113.
    RealWorld w;
    w.codec.feed({0x00});
    char* text = nullptr;
    VyrBerFieldRecord field{&text, w.get(), &TEXT_TYPE, 0};
    EXPECT_EQ(w.row([&] { ber_real_decode(nullptr, &field, 1, 0); }), MSG_RESERVED_REAL_ENCODING);
}

TEST(BerRealDecode, PointerHeldField) {
    RealWorld w;
    ct_type_entry boxed = DOUBLE_TYPE;
    boxed.type_flags |= TF_POINTER;
    w.codec.feed({0x80, 0x00, 0x05});
    double* slot = nullptr;
    VyrBerFieldRecord field{&slot, w.get(), &boxed, 0};
    ASSERT_EQ(w.row([&] { ber_real_decode(nullptr, &field, 3, 0); }), 0);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(*slot, 5.0);
}

// PER: the value position is the world's PER value base.
Octets per_encode(RealWorld& w, const ct_type_entry& type, const void* value) {
    w.codec.out.clear();
    w->perValue.base = const_cast<void*>(value);
    w->perValue.offset = 0;
    per_real_encode(w.get(), &type);
    return w.codec.out;
}

TEST(PerReal, EncodeLengthAndContents) {
    RealWorld w;
    double one = 1.0, zero = 0.0;
    float largest = FLT_MAX, infinity = HUGE_VALF;
    EXPECT_EQ(per_encode(w, DOUBLE_TYPE, &one), (Octets{0x03, 0x80, 0x00, 0x01}));
    EXPECT_EQ(per_encode(w, DOUBLE_TYPE, &zero), (Octets{0x00}));
    EXPECT_EQ(per_encode(w, FLOAT_TYPE, &infinity), (Octets{0x01, 0x40}));
    EXPECT_EQ(per_encode(w, FLOAT_TYPE, &largest), (Octets{0x05, 0x80, 0x68, 0xFF, 0xFF, 0xFF}));
    Octets decimal{0x08};
    Octets nr3 = text_contents(0x03, "125.E-1");
    decimal.insert(decimal.end(), nr3.begin(), nr3.end());
    for (int32_t rules : {VYR_PER_ALIGNED, VYR_PER_UNALIGNED}) {
        w->encodingRules = rules;
        EXPECT_EQ(per_encode(w, TEXT_TYPE, "12.50"), decimal);
    }
    w->behaviourFlags |= BF_KEEP_DECIMAL_TEXT;
    Octets kept{0x06};
    Octets nr2 = text_contents(0x02, "12.50");
    kept.insert(kept.end(), nr2.begin(), nr2.end());
    EXPECT_EQ(per_encode(w, TEXT_TYPE, "12.50"), kept);
    EXPECT_EQ(per_encode(w, TEXT_TYPE, "0.0"), (Octets{0x00}));
    EXPECT_EQ(per_encode(w, TEXT_TYPE, "NOT_A_NUMBER"), (Octets{0x01, 0x42}));
    MixedReal mixed{};
    mixed.number = 0.75;
    EXPECT_EQ(per_encode(w, MIXED_TYPE, &mixed), (Octets{0x03, 0x80, 0xFE, 0x03}));
    mixed.selector = 1;
    char text[] = "-0";
    mixed.text = text;
    EXPECT_EQ(per_encode(w, MIXED_TYPE, &mixed), (Octets{0x01, 0x43}));
    EXPECT_EQ(w->perValue.base, static_cast<void*>(&mixed));
    EXPECT_EQ(w->perValue.offset, 0u);
    mixed.selector = 3;
    EXPECT_EQ(w.row([&] { per_encode(w, MIXED_TYPE, &mixed); }), MSG_INVALID_MIXED_REAL);
    EXPECT_EQ(w.row([&] { per_encode(w, DOUBLE_TYPE, nullptr); }), MSG_NULL_IN_INPUT);
    EXPECT_EQ(w.row([&] { per_encode(w, TEXT_TYPE, nullptr); }), MSG_INVALID_DECIMAL_REAL);
}

int32_t per_decode_double(RealWorld& w, const Octets& input, double* out, const ct_type_entry& type = DOUBLE_TYPE) {
    w.codec.feed(input);
    unsigned char block[8] = {};
    w->perValue.base = block;
    w->perValue.offset = 0;
    int32_t row = w.row([&] { per_real_decode(w.get(), &type); });
    *out = stored_real(block, type);
    return row;
}

TEST(PerReal, DecodeChecksCanonicalForm) {
    struct Case {
        Octets input;
        bool relaxed;
        double value;
        int32_t row;
    } cases[] = {
        {{0x03, 0x80, 0x00, 0x01}, false, 1.0, 0},
        {{0x00}, false, 0.0, 0},
        {{0x03, 0x90, 0x01, 0x01}, false, 0, MSG_MISENCODED},     // base 8
        {{0x03, 0x84, 0x00, 0x01}, false, 0, MSG_MISENCODED},     // scaling factor 1
        {{0x03, 0x80, 0x00, 0x02}, false, 0, MSG_MISENCODED},     // even mantissa
        {{0x03, 0x80, 0x00, 0x02}, true, 2.0, 0},
        {{0x04, 0x80, 0x00, 0x00, 0x01}, false, 0, MSG_MISENCODED},  // leading zero octet
        {{0x04, 0x81, 0x00, 0x05, 0x01}, false, 0, MSG_EXPONENT_NEEDLESSLY_LONG},
        {{0x03, 0x80, 0x7F, 0x01}, false, std::ldexp(1.0, 127), 0},
        {{0x04, 0x81, 0x04, 0x01, 0x01}, false, 0, MSG_REAL_TOO_LARGE},   // exponent 1025
        // (2^53-1) x 2^971, the largest finite double, is a number; twice it is refused rather
        // than read as infinity.
        {{0x0A, 0x81, 0x03, 0xCB, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false, DBL_MAX, 0},
        {{0x0A, 0x81, 0x03, 0xCC, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false, 0, MSG_REAL_TOO_LARGE},
        {{0x0A, 0x81, 0x03, 0xCB, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFD}, false,
         std::ldexp(9007199254740989.0, 971), 0},
        {{0x03, 0x80, 0x80, 0x01}, false, std::ldexp(1.0, -128), 0},
        {{0x04, 0x81, 0xFB, 0xCE, 0x01}, false, std::ldexp(1.0, -1074), 0},
        {{0x04, 0x81, 0xFB, 0xCD, 0x01}, false, 0, MSG_REAL_ZERO_WITH_CONTENTS},
        {{0x03, 0x83, 0x05, 0x01}, false, 0, MSG_EXPONENT_TOO_LONG},
        {{0x02, 0x81, 0x00}, false, 0, MSG_MISENCODED},                 // no mantissa
        {{0x03, 0xC0, 0x01, 0x03}, false, -6.0, 0},
        {{0x01, 0x01}, false, 0, MSG_MISENCODED},
        {{0x02, 0x40, 0x00}, false, 0, MSG_MISENCODED},
        {{0x02, 0x05, 0x00}, false, 0, MSG_RESERVED_REAL_ENCODING},
        {[] { Octets o{0x06}; Octets t = text_contents(0x02, "1.5E1"); o.insert(o.end(), t.begin(), t.end()); return o; }(),
         false, 0, MSG_INVALID_NR1 + 1},
        {[] { Octets o{0x03}; Octets t = text_contents(0x03, "15"); o.insert(o.end(), t.begin(), t.end()); return o; }(),
         false, 0, MSG_INVALID_NR1 + 2},
        {[] { Octets o{0x02}; Octets t = text_contents(0x01, "0"); o.insert(o.end(), t.begin(), t.end()); return o; }(),
         false, 0, MSG_REAL_ZERO_WITH_CONTENTS},
        {[] { Octets o{0x07}; Octets t = text_contents(0x03, "125E-1"); o.insert(o.end(), t.begin(), t.end()); return o; }(),
         false, 12.5, 0},
        {[] { Octets o{0x04}; Octets t = text_contents(0x01, "1x5"); o.insert(o.end(), t.begin(), t.end()); return o; }(),
         false, 0, MSG_MISENCODED},
        {[] { Octets o{0x03}; Octets t = text_contents(0x03, "1E"); o.insert(o.end(), t.begin(), t.end()); return o; }(),
         false, 0, MSG_EXPECTED_EXPONENT_DIGITS},
    };
    for (const Case& c : cases) {
        RealWorld w;
        if (c.relaxed)
            w->internalFlags |= IF_RELAXED;
        double v = -1;
        EXPECT_EQ(per_decode_double(w, c.input, &v), c.row) << testing::PrintToString(c.input);
        if (c.row == 0) {
            EXPECT_EQ(v, c.value) << testing::PrintToString(c.input);
        }
    }
    RealWorld w;
    double v = 0;
    // 2^200 does not fit a float field.
    EXPECT_EQ(per_decode_double(w, {0x04, 0x81, 0x00, 0xC8, 0x01}, &v, FLOAT_TYPE), MSG_REAL_TOO_LARGE);
    EXPECT_EQ(per_decode_double(w, {0x01, 0x40}, &v, FLOAT_TYPE), 0);
    EXPECT_EQ(v, HUGE_VAL);
}

TEST(PerReal, DecodeTextAndMixedFields) {
    RealWorld w;
    char* text = nullptr;
    w->perValue.base = &text;
    w->perValue.offset = 0;
    Octets input{0x08};
    Octets nr3 = text_contents(0x03, "125.E-1");
    input.insert(input.end(), nr3.begin(), nr3.end());
    w.codec.feed(input);
    ASSERT_EQ(w.row([&] { per_real_decode(w.get(), &TEXT_TYPE); }), 0);
    EXPECT_STREQ(text, "125.E-1");
    w.codec.feed({0x00});
    ASSERT_EQ(w.row([&] { per_real_decode(w.get(), &TEXT_TYPE); }), 0);
    EXPECT_STREQ(text, "0");
    w.codec.feed({0x03, 0x80, 0xFF, 0x01});
    ASSERT_EQ(w.row([&] { per_real_decode(w.get(), &TEXT_TYPE); }), 0);
    EXPECT_STREQ(text, "0.5");
    w.codec.feed({0x01, 0x41});
    ASSERT_EQ(w.row([&] { per_real_decode(w.get(), &TEXT_TYPE); }), 0);
    EXPECT_STREQ(text, "MINUS_INFINITY");

    MixedReal mixed{};
    w->perValue.base = &mixed;
    w.codec.feed(input);
    ASSERT_EQ(w.row([&] { per_real_decode(w.get(), &MIXED_TYPE); }), 0);
    EXPECT_EQ(mixed.selector, 1u);
    EXPECT_STREQ(mixed.text, "125.E-1");
    w.codec.feed({0x03, 0xC0, 0x01, 0x03});
    ASSERT_EQ(w.row([&] { per_real_decode(w.get(), &MIXED_TYPE); }), 0);
    EXPECT_EQ(mixed.selector, 0u);
    EXPECT_EQ(mixed.number, -6.0);
}

TEST(RealCodecs, MissingCodecOperationsFailLoudly) {
    TestWorld world;
    ber_octet_ops = VyrBerOctetOps{};
    double one = 1.0;
    world->inner->lastMessageNumber = 0;
    EXPECT_EQ(world.call([&] { ber_real_encode(world.get(), &DOUBLE_TYPE, &one); }), 23);
    EXPECT_NE(world.message().find("0103S: The requested encoding rules were not linked"), std::string::npos);
    EXPECT_NE(world.message().find("BER"), std::string::npos);
}

} // namespace
