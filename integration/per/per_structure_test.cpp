// PER SEQUENCE, CHOICE and SEQUENCE OF cases that value notation cannot reach: crafted
// encodings with too long extension bitmaps, out-of-range indexes and fragmented counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "integration/per/per_fixture.h"
#include "runtime/core/table_access.h"

namespace {

constexpr int32_t A = VYR_PER_ALIGNED;
constexpr int32_t U = VYR_PER_UNALIGNED;

class PerStructure : public ::testing::Test {
protected:
    per_world w{"per_structures.asn"};
};

std::string repeated(const char* octet, size_t n) {
    std::string hex;
    for (size_t i = 0; i < n; ++i) hex += octet;
    return hex;
}

// Opt { a 5 } with c absent holds c's DEFAULT 3 in c's place (its presence bit stays clear);
// with c given as 6 it holds 6. UNALIGNED (X.691 19.2, 13.2.6): preamble b c = 00, a = 101:
// 0010 1000 -> 28; preamble 01, a 101, c 110: 0110 1110 -> 6E.
TEST_F(PerStructure, AbsentDefaultComponentHoldsItsDefaultValue) {
    const ct_type_entry* opt = w.type_named("Opt");
    ASSERT_NE(opt, nullptr);
    const control_table* table = w.world()->controlTable;
    const ct_field_entry& c = table->field_table[opt->first_index + 2];
    const ct_type_entry& c_type = table->type_table[c.type_index];
    ASSERT_GE(c.presence_bit, 0);
    for (auto [hex, expected, present] : {std::tuple{"28", 3, false}, std::tuple{"6E", 6, true}}) {
        bool seen = false;
        per_result r = w.decode_pdu(w.pdu_of("Opt"), hex, U, 0, [&](void* value) {
            seen = true;
            const auto* v = static_cast<const unsigned char*>(value);
            EXPECT_EQ(get_int_sized(v + c.offset, c_type.aux_word), expected) << hex;
            EXPECT_EQ(test_bit_sized(v, uint32_t(c.presence_bit), opt->aux_word) != 0, present) << hex;
        });
        ASSERT_EQ(r.rc, 0) << r.message;
        EXPECT_TRUE(seen);
    }
}

TEST_F(PerStructure, ExtensionBitmapLongerThan800BitsIsRefused) {
    // Ext {a 5} with extension bit 1, then the long form of the bitmap length: a 1 bit and the
    // length 801 (0x321, two octets 83 21). A: 1 101 1, padding, 83 21 -> D8 83 21;
    // U: 1101 1 10000011 00100001 -> DC 19 08.
    for (auto [rules, hex] : {std::pair{A, "D8 83 21"}, std::pair{U, "DC 19 08"}}) {
        per_result r = w.decode("Ext", hex, rules);
        EXPECT_EQ(r.rc, 10) << r.message;
        EXPECT_NE(r.message.find(message_number(131)), std::string::npos) << r.message;
        EXPECT_NE(r.message.find("801"), std::string::npos) << r.message;
    }
}

TEST_F(PerStructure, ExtensionBitmapOf800ZeroBitsIsAccepted) {
    // Length 800 (83 20) and 100 octets of zero bits: no addition present, {a 5} remains.
    per_result r = w.decode("Ext", ("D8 83 20" + repeated("00", 100)).c_str(), A);
    ASSERT_EQ(r.rc, 0) << r.message;
    EXPECT_NE(r.value.find("a 5"), std::string::npos) << r.value;
    per_result strict = w.decode("Ext", ("D8 83 20" + repeated("00", 100)).c_str(), A, STRICT_ENCODING_DECODING_RULES);
    EXPECT_EQ(strict.rc, 5) << strict.message;
}

TEST_F(PerStructure, ChoiceIndexBeyondTheAlternativesIsRefused) {
    // Ch has three alternatives: the 2-bit index 3 (11) names none: C0.
    for (int32_t rules : {A, U}) {
        per_result r = w.decode("Ch", "C0", rules);
        EXPECT_EQ(r.rc, 9) << r.message;
        EXPECT_NE(r.message.find(message_number(7)), std::string::npos) << r.message;
    }
}

TEST_F(PerStructure, UnboundedListOf16KElementsIsFragmented) {
    // 16384 BOOLEANs TRUE, FALSE, ...: a fragment header of one 16K unit (C1), the 16384 bits
    // (2048 octets AA), and the closing length 0 (X.691 11.9.3.8).
    std::string notation = "{";
    for (int i = 0; i < 16384; ++i) notation += i % 2 ? "FALSE," : "TRUE,";
    notation.back() = '}';
    std::string expected = "C1" + repeated("AA", 2048) + "00";
    for (int32_t rules : {A, U}) {
        per_result e = w.encode("Flags", notation.c_str(), rules);
        ASSERT_EQ(e.rc, 0) << e.message;
        std::string got = e.hex;
        got.erase(std::remove(got.begin(), got.end(), ' '), got.end());
        EXPECT_EQ(got, expected);
        per_result d = w.decode("Flags", expected.c_str(), rules);
        ASSERT_EQ(d.rc, 0) << d.message;
        EXPECT_EQ(d.consumed, int32_t(expected.size() / 2));
    }
}

TEST_F(PerStructure, FragmentHeaderWithoutItsElementsFailsWithoutReadingPastTheInput) {
    // C4 claims 64K elements; only two octets follow.
    for (int32_t rules : {A, U}) {
        per_result r = w.decode("Flags", "C4 AA AA", rules);
        EXPECT_NE(r.rc, 0);
    }
}

} // namespace

namespace {

TEST_F(PerStructure, UnknownExtensionAlternativeIsSkipped) {
    // ChExt knows one extension alternative; index 1 (1 000001, then the open type 01 00) is
    // from a later version: the open type is consumed and no alternative is chosen.
    for (int32_t rules : {A, U}) {
        per_result r = w.decode("ChExt", "82 01 00", rules);
        EXPECT_EQ(r.rc, 0) << r.message;
        EXPECT_EQ(r.consumed, 3);
    }
}

} // namespace

namespace {

TEST_F(PerStructure, OpenTypeKeepsItsOctetsAndWritesThemBack) {
    // Wrapper {id 5, body: the octets AB CD}: A 101 padded -> A0, length 02, AB CD;
    // U 101 00000010 10101011 11001101 -> A0 55 79 A0.
    for (auto [rules, hex] : {std::pair{A, "A0 02 AB CD"}, std::pair{U, "A0 55 79 A0"}}) {
        per_result again;
        per_result r = w.decode_pdu(w.pdu_of("Wrapper"), hex, rules, 0,
                                    [&](void* value) { again = w.encode_value(w.pdu_of("Wrapper"), value, rules); });
        ASSERT_EQ(r.rc, 0) << r.message;
        EXPECT_EQ(r.consumed, 4);
        ASSERT_EQ(again.rc, 0) << again.message;
        EXPECT_EQ(again.hex, hex);
    }
}

TEST_F(PerStructure, EmptyOpenTypeIsRefusedUnderStrictRules) {
    // Length 0: kept as empty by default; STRICT_ENCODING_DECODING_RULES refuses it (82).
    per_result lax = w.decode("Wrapper", "A0 00", A);
    EXPECT_EQ(lax.rc, 0) << lax.message;
    per_result strict = w.decode("Wrapper", "A0 00", A, STRICT_ENCODING_DECODING_RULES);
    EXPECT_EQ(strict.rc, 5) << strict.message;
    EXPECT_NE(strict.message.find(message_number(82)), std::string::npos) << strict.message;
}

} // namespace
