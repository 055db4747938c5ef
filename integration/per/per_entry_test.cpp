// The PER entries: PDU numbers, the empty encoding and the padding bits, the octets a decode
// consumes, length-only encodes, the caller's output buffer (too small, front and back
// placement), the padding after the PDU under strict rules, decoding into a caller's buffer,
// the end of the input, and type kinds without a PER codec.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "integration/per/per_fixture.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/core/positions.h"

namespace {

constexpr int32_t A = VYR_PER_ALIGNED;
constexpr int32_t U = VYR_PER_UNALIGNED;

class PerEntry : public ::testing::Test {
protected:
    per_world w{"per_simple.asn"};
};

TEST_F(PerEntry, PduNumberOutOfRange) {
    int32_t count = w.world()->controlTable->pdu_count;
    int32_t byte = 0;
    void* value = &byte;
    for (int32_t pdu : {0, -1, count + 1}) {
        per_result e = w.encode_value(pdu, value, A);
        EXPECT_EQ(e.rc, 3) << pdu;
        EXPECT_NE(e.message.find(message_number(3)), std::string::npos) << e.message;
        EXPECT_NE(e.message.find(std::to_string(pdu)), std::string::npos) << e.message;
        per_result d = w.decode_pdu(pdu, "00", U);
        EXPECT_EQ(d.rc, 3) << pdu;
    }
}

TEST_F(PerEntry, EmptyEncodingIsOneZeroOctet) {
    per_result e = w.encode("Nothing", "NULL", A);
    EXPECT_EQ(e.hex, "00");
    EXPECT_EQ(e.pad_bits, 8);
    per_result d = w.decode("Nothing", "00", U);
    ASSERT_EQ(d.rc, 0) << d.message;
    EXPECT_EQ(d.consumed, 1);
    EXPECT_EQ(d.pad_bits, 8);
}

TEST_F(PerEntry, PaddingBitsOfTheLastOctet) {
    // Small: 3 bits, 5 padding bits. Ext 11 UNALIGNED: 17 bits in 3 octets, 7 padding bits.
    // Range257 ALIGNED: two whole octets, none.
    EXPECT_EQ(w.encode("Small", "3", U).pad_bits, 5);
    per_result ext = w.encode("Ext", "11", U);
    EXPECT_EQ(ext.hex, "80 85 80");
    EXPECT_EQ(ext.pad_bits, 7);
    EXPECT_EQ(w.encode("Range257", "256", A).pad_bits, 0);
    per_result d = w.decode("Ext", "80 85 80", U);
    EXPECT_EQ(d.consumed, 3);
    EXPECT_EQ(d.pad_bits, 7);
}

TEST_F(PerEntry, DecodeConsumesOnlyTheEncoding) {
    per_result d = w.decode("Small", "60 FF FF", A);
    ASSERT_EQ(d.rc, 0) << d.message;
    EXPECT_EQ(d.value, "3");
    EXPECT_EQ(d.consumed, 1);
}

TEST_F(PerEntry, LengthOnlyEncodeCountsTheOctets) {
    struct { const char* type; const char* value; int32_t rules; int32_t length; } cases[] = {
        {"Wide", "65536", A, 4}, {"Wide", "65536", U, 3}, {"Nothing", "NULL", A, 1}, {"Small", "3", U, 1},
        {"Unconstrained", "2147483647", A, 5},
    };
    for (const auto& c : cases) {
        void* value = w.load(c.type, c.value);
        ASSERT_NE(value, nullptr);
        vyrSetEncodingRules(w.world(), c.rules);
        vyrSetEncodingFlags(w.world(), 0);
        EXPECT_EQ(vyrDetermineEncodingLength(w.world(), w.pdu_of(c.type), value), c.length) << c.type;
        w.release(c.type, value);
    }
}

TEST_F(PerEntry, CallerBufferTooSmall) {
    void* value = w.load("Wide", "65536");
    ASSERT_NE(value, nullptr);
    unsigned char buffer[2] = {0xEE, 0xEE};
    per_result r = w.encode_value(w.pdu_of("Wide"), value, A, 0, buffer, sizeof buffer);
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.message.find(message_number(1)), std::string::npos) << r.message;
    EXPECT_EQ(r.hex, "") << "a failed encode hands back no length";
    w.release("Wide", value);
}

TEST_F(PerEntry, CallerBufferFrontAndBack) {
    void* value = w.load("Wide", "65536");
    ASSERT_NE(value, nullptr);
    unsigned char buffer[8] = {};
    per_result front = w.encode_value(w.pdu_of("Wide"), value, A, 0, buffer, sizeof buffer);
    ASSERT_EQ(front.rc, 0) << front.message;
    EXPECT_EQ(w.last_output().value, buffer);
    EXPECT_EQ(front.hex, "80 01 00 00");
    std::memset(buffer, 0, sizeof buffer);
    per_result back = w.encode_value(w.pdu_of("Wide"), value, A, BACK_ALIGN, buffer, sizeof buffer);
    ASSERT_EQ(back.rc, 0) << back.message;
    EXPECT_EQ(w.last_output().value, buffer + 4);
    EXPECT_EQ(back.hex, "80 01 00 00");
    w.release("Wide", value);
}

TEST_F(PerEntry, PaddingAfterThePduUnderStrictRules) {
    // TRUE is the bit 1; 81 has a padding bit set.
    per_result aligned = w.decode("Flag", "81", A, STRICT_ENCODING_DECODING_RULES);
    EXPECT_EQ(aligned.rc, 5);
    EXPECT_NE(aligned.message.find("padding bits after the PDU"), std::string::npos) << aligned.message;
    EXPECT_EQ(w.decode("Flag", "81", U, STRICT_ENCODING_DECODING_RULES).value, "TRUE");
    EXPECT_EQ(w.decode("Flag", "81", A).value, "TRUE");
}

TEST_F(PerEntry, DecodeIntoTheCallersBuffer) {
    alignas(8) unsigned char buffer[64];
    std::memset(buffer, 0xEE, sizeof buffer);
    std::vector<unsigned char> input = codec_hex_octets("02 01 36");
    VyrBuf in{int32_t(input.size()), input.data()};
    int32_t pdu = w.pdu_of("SemiNegative");
    void* value = buffer;
    vyrSetEncodingRules(w.world(), A);
    vyrSetDecodingFlags(w.world(), 0);
    vyrSetDecodingLength(w.world(), sizeof buffer);
    ASSERT_EQ(vyrDecode(w.world(), &pdu, &in, &value), 0) << vyrGetErrorMsg(w.world());
    EXPECT_EQ(value, buffer);
    int32_t decoded = 0;
    std::memcpy(&decoded, buffer, sizeof decoded);
    EXPECT_EQ(decoded, 300);
    EXPECT_GT(vyrGetDecodingLength(w.world()), 0);
}

TEST_F(PerEntry, EndOfInput) {
    // Range257 ALIGNED wants two octets.
    per_result cut = w.decode("Range257", "01", A);
    EXPECT_NE(cut.rc, 0);
    // Under strict rules a value may not begin once the input is used up, even one of no bits.
    per_result strict = w.decode("Nothing", "", A, STRICT_ENCODING_DECODING_RULES);
    EXPECT_EQ(strict.rc, 4);
    EXPECT_NE(strict.message.find(message_number(45)), std::string::npos) << strict.message;
    per_result lenient = w.decode("Nothing", "", A);
    EXPECT_EQ(lenient.rc, 0) << lenient.message;
}

TEST_F(PerEntry, WorldStaysUsableAfterAFailure) {
    EXPECT_EQ(w.decode("Colour", "C0", A).rc, 17);
    EXPECT_EQ(w.encode("Small", "9", A).rc, 17);
    EXPECT_EQ(w.encode("Byte", "200", U).hex, "C8");
    EXPECT_EQ(w.decode("Byte", "C8", A).value, "200");
}

// A copy of the module's table whose Byte type has another kind.
per_world::type_patch kind_of_byte(uint32_t kind) {
    return [kind](std::vector<ct_type_entry>& types) {
        for (ct_type_entry& t : types)
            if (t.name && std::strcmp(t.name + std::strlen(t.name) - 4, "Byte") == 0) t.kind = kind;
    };
}

TEST(PerEntryKinds, KindsWithoutACodecFailLoudly) {
    {
        // Kind 40 (a segment list) has no PER codec in either direction.
        per_world w("per_simple.asn", kind_of_byte(40));
        int32_t byte = 200;
        per_result e = w.encode_value(w.pdu_of("Byte"), &byte, A);
        EXPECT_EQ(e.rc, 25);
        EXPECT_NE(e.message.find(message_number(2)), std::string::npos) << e.message;
        EXPECT_EQ(w.decode("Byte", "C8", U).rc, 25);
    }
    {
        // Kind 90 is no kind at all.
        per_world w("per_simple.asn", kind_of_byte(90));
        int32_t byte = 200;
        per_result e = w.encode_value(w.pdu_of("Byte"), &byte, U);
        EXPECT_EQ(e.rc, 15);
        EXPECT_NE(e.message.find(message_number(39)), std::string::npos) << e.message;
        EXPECT_EQ(w.decode("Byte", "C8", A).rc, 15);
    }
}

} // namespace

namespace {

TEST_F(PerEntry, TracedCallsShowTheValue) {
    // One line per field: the PDU's number, name and kind, then the value text.
    per_result e = w.encode("Byte", "200", A, DEBUGPDU);
    EXPECT_EQ(e.hex, "C8");
    EXPECT_EQ(e.trace, "#2 Byte INTEGER\n  200\nTotal encoded length = 1.0\n");
    per_result d = w.decode("Flag", "80", U, DEBUGPDU);
    EXPECT_EQ(d.rc, 0) << d.message;
    EXPECT_NE(d.trace.find("TRUE"), std::string::npos) << d.trace;
    // One bit of one octet.
    EXPECT_NE(d.trace.find("Total encoded length = 0.1\n"), std::string::npos) << d.trace;
    per_result n = w.encode("Nothing", "NULL", A, DEBUGPDU);
    EXPECT_NE(n.trace.find("NULL"), std::string::npos) << n.trace;
}

} // namespace

namespace {

TEST(PerEntryTables, OnePduTableTakesAnyNumber) {
    per_world w("OnePdu DEFINITIONS ::= BEGIN T ::= BOOLEAN END");
    int32_t pdu = 7;
    per_result r = w.decode_pdu(pdu, "80", VYR_PER_ALIGNED);
    EXPECT_EQ(r.rc, 0) << r.message;
    EXPECT_EQ(r.value, "TRUE");
}

TEST_F(PerEntry, EncoderTakesTypeIndexesWhenAsked) {
    // With the extended flag for type indexes the encoder's number is a type-entry index from
    // 0; the decoder never takes that form.
    const control_table* table = w.world()->controlTable;
    int32_t index = int32_t(table->pdu_table[w.pdu_of("Byte") - 1]);
    int32_t byte = 200;
    vyrSetExtendedFlags(w.world(), XF_TYPE_INDEX);
    per_result r = w.encode_value(index, &byte, A);
    vyrSetExtendedFlags(w.world(), 0);
    EXPECT_EQ(r.rc, 0) << r.message;
    EXPECT_EQ(r.hex, "C8");
}

} // namespace

namespace {

// The ANY type Loose made the inline form: a 4-octet length, then room for 8 octets at 8.
per_world::type_patch inline_any() {
    return [](std::vector<ct_type_entry>& types) {
        for (ct_type_entry& t : types)
            if (t.name && std::strcmp(t.name + std::strlen(t.name) - 5, "Loose") == 0) {
                t.kind = K_ANY_INLINE;
                t.c_size = 16;
                t.aux_word = 4;
                t.optional_count = 8;
            }
    };
}

struct inline_any_value {
    uint32_t length;
    uint32_t spare;
    unsigned char octets[8];
};

TEST(PerInlineAny, WrittenWithItsLengthAndReadWithinItsRoom) {
    per_world w("per_simple.asn", inline_any());
    int32_t pdu = w.pdu_of("Loose");
    inline_any_value value{3, 0, {0xAA, 0xBB, 0xCC}};
    per_result e = w.encode_value(pdu, &value, VYR_PER_ALIGNED);
    ASSERT_EQ(e.rc, 0) << e.message;
    EXPECT_EQ(e.hex, "03 AA BB CC");
    value.length = 9;  // more than the room behind the length
    per_result too_long = w.encode_value(pdu, &value, VYR_PER_UNALIGNED);
    EXPECT_EQ(too_long.rc, 17);

    auto decode = [&](const char* hex, inline_any_value* out) {
        std::vector<unsigned char> input = codec_hex_octets(hex);
        VyrBuf in{int32_t(input.size()), input.data()};
        int32_t number = pdu;
        void* decoded = nullptr;
        vyrSetEncodingRules(w.world(), VYR_PER_ALIGNED);
        vyrSetDecodingFlags(w.world(), 0);
        int32_t rc = vyrDecode(w.world(), &number, &in, &decoded);
        if (rc == 0) {
            std::memcpy(out, decoded, sizeof *out);
            // The run-time's free walk knows no inline ANY: the block holds nothing else.
            if (VyrFreePDU(w.world(), number, decoded) != 0) vyrFreeMemory(w.world(), decoded);
        }
        return rc;
    };
    inline_any_value got{};
    ASSERT_EQ(decode("02 01 02", &got), 0) << vyrGetErrorMsg(w.world());
    EXPECT_EQ(got.length, 2u);
    EXPECT_EQ(got.octets[0], 0x01);
    EXPECT_EQ(got.octets[1], 0x02);
    // Nine octets do not fit the eight of the value: refused, nothing written past it.
    EXPECT_EQ(decode("09 01 02 03 04 05 06 07 08 09", &got), 17);
    EXPECT_NE(std::string(vyrGetErrorMsg(w.world())).find(message_number(27)), std::string::npos);
}

} // namespace
