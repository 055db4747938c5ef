// PER INTEGER, ENUMERATED, BOOLEAN and ANY beyond the round-trip rows: refusals of the encoder,
// malformed and out-of-range encodings, strict decoding, enumerators sent as extension indexes
// beyond the listed ones, and ANY contents of a whole fragment.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "integration/per/per_fixture.h"

namespace {

constexpr int32_t A = VYR_PER_ALIGNED;
constexpr int32_t U = VYR_PER_UNALIGNED;

class PerSimple : public ::testing::Test {
protected:
    per_world w{"per_simple.asn"};

    // Encodes `type` with its 32-bit value set to `raw` (after reading `notation`).
    per_result encode_raw(const char* type, const char* notation, int32_t raw, int32_t rules) {
        void* value = w.load(type, notation);
        if (!value) return per_result{};
        std::memcpy(value, &raw, sizeof raw);
        per_result r = w.encode_value(w.pdu_of(type), value, rules);
        w.release(type, value);
        return r;
    }
    // Decodes and gives the 32-bit value, or the failure as a result.
    int32_t decode_raw(const char* type, const char* hex, int32_t rules, per_result* r) {
        int32_t raw = INT32_MIN;
        *r = w.decode_pdu(w.pdu_of(type), hex, rules, 0, [&](void* value) { std::memcpy(&raw, value, sizeof raw); });
        return raw;
    }
};

TEST_F(PerSimple, RootIndexBeyondTheEnumeratorsIsRefused) {
    // Colour has three root enumerators: the 2-bit index 3 names none.
    per_result r = w.decode("Colour", "C0", A);
    EXPECT_EQ(r.rc, 17);
    EXPECT_NE(r.message.find(message_number(36)), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("3"), std::string::npos) << r.message;
}

TEST_F(PerSimple, ExtensionIndexOfATypeWithoutExtensionEnumeratorsIsRefused) {
    // Open {a, b, ...}: extension bit 1, normally small index 1 (0 000001): 81.
    for (int32_t rules : {A, U}) {
        per_result r = w.decode("Open", "81", rules);
        EXPECT_EQ(r.rc, 17);
        EXPECT_NE(r.message.find(message_number(36)), std::string::npos) << r.message;
    }
}

TEST_F(PerSimple, ValueThatIsNoEnumeratorTravelsBeyondTheListedExtensions) {
    // ExtColour's extensions are cyan(10) and magenta(11): 7 is sent as index 11 - 7 = 4,
    // extension bit 1 and 0 000100 -> 84, and decodes back to 7.
    per_result r = encode_raw("ExtColour", "red", 7, A);
    ASSERT_EQ(r.rc, 0) << r.message;
    EXPECT_EQ(r.hex, "84");
    per_result d;
    EXPECT_EQ(decode_raw("ExtColour", "84", U, &d), 7);
    EXPECT_EQ(d.rc, 0) << d.message;
    // magenta(11) is extension index 1: 1 0 000001 -> 81.
    r = encode_raw("ExtColour", "red", 11, U);
    EXPECT_EQ(r.hex, "81");
    EXPECT_EQ(decode_raw("ExtColour", "81", A, &d), 11);
}

TEST_F(PerSimple, ValueWithoutAnIndexIsRefused) {
    // Above the last extension value there is no index to count down to; a non-extensible
    // type has no extension indexes at all.
    struct { const char* type; int32_t value; int32_t rules; } cases[] = {
        {"ExtColour", 12, A}, {"Colour", 2, U}, {"Colour", 4, A}, {"Open", 7, U},
    };
    for (const auto& c : cases) {
        per_result r = encode_raw(c.type, c.type[0] == 'O' ? "a" : "red", c.value, c.rules);
        EXPECT_EQ(r.rc, 17) << c.type << " " << c.value;
        EXPECT_NE(r.message.find(message_number(36)), std::string::npos) << r.message;
        EXPECT_EQ(r.hex, "") << "no octets after a refusal";
    }
}

TEST_F(PerSimple, ConstrainedFieldBeyondTheRangeIsRefused) {
    // Small (0..4) takes 3 bits: 101, 110 and 111 would be 5, 6 and 7.
    for (const char* hex : {"A0", "C0", "E0"}) {
        per_result r = w.decode("Small", hex, U);
        EXPECT_EQ(r.rc, 17) << hex;
        EXPECT_NE(r.message.find(message_number(23)), std::string::npos) << r.message;
    }
}

TEST_F(PerSimple, ExtensionBitAgainstTheRootOnlyUnderStrictRules) {
    // Extension bit 1 with 5, which lies in the root of (0..10, ...).
    per_result lenient = w.decode("Ext", "80 01 05", A);
    EXPECT_EQ(lenient.rc, 0) << lenient.message;
    EXPECT_EQ(lenient.value, "5");
    per_result strict = w.decode("Ext", "80 01 05", A, STRICT_ENCODING_DECODING_RULES);
    EXPECT_EQ(strict.rc, 17);
    EXPECT_NE(strict.message.find(message_number(22)), std::string::npos) << strict.message;
    // Extension bit 0 with a value of the root passes strict decoding.
    EXPECT_EQ(w.decode("Ext", "28", A, STRICT_ENCODING_DECODING_RULES).value, "5");
}

TEST_F(PerSimple, UnsignedValueTooLargeForItsField) {
    // Semi (0..MAX) is held in 4 octets: 2^32 (05 01 00 00 00 00) does not fit; 2^32 - 1 does.
    per_result r = w.decode("Semi", "05 01 00 00 00 00", A);
    EXPECT_EQ(r.rc, 10);
    EXPECT_NE(r.message.find(message_number(11)), std::string::npos) << r.message;
    EXPECT_EQ(w.decode("Semi", "04 FF FF FF FF", U).value, "4294967295");
    EXPECT_EQ(w.encode("Semi", "4294967295", A).hex, "04 FF FF FF FF");
}

TEST_F(PerSimple, UnconstrainedNumberLongerThanEightOctetsIsRefused) {
    per_result r = w.decode("Unconstrained", "09 01 00 00 00 00 00 00 00 00", A);
    EXPECT_EQ(r.rc, 10);
    EXPECT_NE(r.message.find(message_number(148)), std::string::npos) << r.message;
}

TEST_F(PerSimple, BooleanOtherThanOneEncodesAsTrue) {
    void* value = w.load("Flag", "FALSE");
    ASSERT_NE(value, nullptr);
    *static_cast<unsigned char*>(value) = 2;
    EXPECT_EQ(w.encode_value(w.pdu_of("Flag"), value, A).hex, "80");
    w.release("Flag", value);
    per_result r;
    unsigned char stored = 0;
    r = w.decode_pdu(w.pdu_of("Flag"), "80", U, 0, [&](void* v) { stored = *static_cast<unsigned char*>(v); });
    EXPECT_EQ(stored, 1);
}

TEST_F(PerSimple, EmptyAnyOnlyOutsideStrictRules) {
    per_result lenient = w.decode("Loose", "00", A);
    EXPECT_EQ(lenient.rc, 0) << lenient.message;
    per_result strict = w.decode("Loose", "00", A, STRICT_ENCODING_DECODING_RULES);
    EXPECT_EQ(strict.rc, 5);
    EXPECT_NE(strict.message.find(message_number(81)), std::string::npos) << strict.message;
}

// An ANY of `count` octets 0x55 in value notation.
std::string any_notation(size_t count) { return "'" + std::string(count * 2, '5') + "'H"; }

TEST_F(PerSimple, AnyOfAWholeFragmentEndsWithAZeroLength) {
    // 16384 octets 0x55: the header C1 (one 16K fragment), the octets, then the length 00.
    std::string notation = any_notation(16384);
    per_result r = w.encode("Loose", notation.c_str(), A);
    ASSERT_EQ(r.rc, 0) << r.message;
    std::string expected = "C1";
    for (int i = 0; i < 16384; ++i) expected += " 55";
    expected += " 00";
    EXPECT_EQ(r.hex, expected);
    per_result d = w.decode("Loose", expected.c_str(), U);
    ASSERT_EQ(d.rc, 0) << d.message;
    EXPECT_EQ(d.consumed, 16386);
    EXPECT_EQ(d.value, notation);
}

TEST_F(PerSimple, FragmentAfterAShortFragmentOnlyOutsideStrictRules) {
    // Two 16K fragments in a row (the second should have been grouped into the first), then
    // a final part of one octet.
    std::string hex = "C1";
    for (int i = 0; i < 16384; ++i) hex += " 55";
    hex += " C1";
    for (int i = 0; i < 16384; ++i) hex += " 55";
    hex += " 01 55";
    per_result lenient = w.decode("Loose", hex.c_str(), A);
    ASSERT_EQ(lenient.rc, 0) << lenient.message;
    EXPECT_EQ(lenient.value, any_notation(32769));
    per_result strict = w.decode("Loose", hex.c_str(), A, STRICT_ENCODING_DECODING_RULES);
    EXPECT_EQ(strict.rc, 5);
    EXPECT_NE(strict.message.find(message_number(255)), std::string::npos) << strict.message;
}

TEST_F(PerSimple, EmptyStoredAnyIsRefused) {
    void* value = w.load("Loose", "'05'H");
    ASSERT_NE(value, nullptr);
    uint32_t length = 0, saved = 0;
    std::memcpy(&saved, value, sizeof saved);
    std::memcpy(value, &length, sizeof length);
    per_result r = w.encode_value(w.pdu_of("Loose"), value, U);
    EXPECT_EQ(r.rc, 5);
    EXPECT_NE(r.message.find(message_number(81)), std::string::npos) << r.message;
    std::memcpy(value, &saved, sizeof saved);
    w.release("Loose", value);
}

} // namespace
