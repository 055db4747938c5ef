// PER rows of contents-constrained strings, ALIGNED (A) and UNALIGNED (U): the contained value
// is encoded into the container, which travels as an unconstrained string (X.691 17 and 16
// with a length determinant), and decoded back out of it. The container holds the contained
// value's complete encoding (X.691 11.1): whole octets, the last one completed with zero bits,
// and one zero octet for an empty encoding; a BIT STRING's length counts those octets' bits.
//
// Working (bits most significant first; the last octet completed with zero bits):
//   Inner {x 5, y TRUE}: x in 4 bits 0101, y 1 -> 01011, completed to an octet: 58 (a complete
//     encoding in both variants).
//   Carrier {n 5, wrapped CONTAINING Inner}: n in 3 bits 101. A: padding to the octet, the
//     length octet 01, the octet 58 -> A0 01 58. U: 101 00000001 01011000 -> A0 2B 00.
//   Leading {wrapped ..., n 5}: 01 58 then 101 -> 01 58 A0 in both variants.
//   Bits {n 5, wrapped CONTAINING Inner}: the BIT STRING holds the complete encoding 58, all 8
//     bits of it, and its length is 8. A: 101, padding, 08, 58 -> A0 08 58;
//     U: 101 00001000 01011000 -> 10100001 00001011 000+00000 -> A1 0B 00.
//   Nothing (NULL) encodes to no bits: its complete encoding is the octet 00.
//     EmptyBits {n 5, wrapped CONTAINING NULL}: A: 101, padding, 08, 00 -> A0 08 00;
//       U: 101 00001000 00000000 -> 10100001 00000000 000+00000 -> A1 00 00.
//     EmptyOctets: A: 101, padding, 01, 00 -> A0 01 00;
//       U: 101 00000001 00000000 -> 10100000 00100000 000+00000 -> A0 20 00.
//   Secret {a 7, b TRUE}: a (0..255) in 8 bits (octet-aligned in A, at the start anyway)
//     00000111, b 1 -> 07 80 in both variants.
//     Hidden {n 5, wrapped CONTAINING Secret}: A: 101, padding, 02, 07 80 -> A0 02 07 80;
//       U: 101 00000010 00000111 10000000 -> 10100000 01000000 11110000 000+00000
//       -> A0 40 F0 00.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "integration/common/codec_rows.h"
#include "integration/per/per_fixture.h"
#include "runtime/codecs/ber/ber_decoder.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/core/tests/counting_allocator.h"
#include "runtime/values/value_editing.h"
#include "runtime/values/whole_values.h"

namespace {

constexpr const char* M = "per_contents.asn";
constexpr const char* CARRIED = "{ n 5, wrapped CONTAINING { x 5, y TRUE } }";
constexpr const char* LEADING = "{ wrapped CONTAINING { x 5, y TRUE }, n 5 }";
constexpr const char* EMPTY = "{ n 5, wrapped CONTAINING NULL }";

struct contents_case {
    const char* type;
    const char* value;
    int32_t rules;
    const char* hex;
};

TEST(PerContentsRows, ContainedValueTravelsInTheString) {
    per_codec_register();
    per_world w(M, naming_contained_pdus(M));
    const contents_case cases[] = {
        {"Carrier", CARRIED, VYR_PER_ALIGNED, "A0 01 58"},
        {"Carrier", CARRIED, VYR_PER_UNALIGNED, "A0 2B 00"},
        {"Leading", LEADING, VYR_PER_ALIGNED, "01 58 A0"},
        {"Leading", LEADING, VYR_PER_UNALIGNED, "01 58 A0"},
        {"Bits", CARRIED, VYR_PER_ALIGNED, "A0 08 58"},
        {"Bits", CARRIED, VYR_PER_UNALIGNED, "A1 0B 00"},
        {"EmptyBits", EMPTY, VYR_PER_ALIGNED, "A0 08 00"},
        {"EmptyBits", EMPTY, VYR_PER_UNALIGNED, "A1 00 00"},
        {"EmptyOctets", EMPTY, VYR_PER_ALIGNED, "A0 01 00"},
        {"EmptyOctets", EMPTY, VYR_PER_UNALIGNED, "A0 20 00"},
    };
    for (const contents_case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " rules " + std::to_string(c.rules));
        per_result e = w.encode(c.type, c.value, c.rules);
        ASSERT_EQ(e.rc, 0) << e.message;
        EXPECT_EQ(e.hex, c.hex);
        per_result d = w.decode(c.type, c.hex, c.rules);
        ASSERT_EQ(d.rc, 0) << d.message;
        EXPECT_EQ(d.value, c.value);
    }
}

// BER agrees: its encodings are whole octets, so the BIT STRING holds all of them with no unused
// bits. Bits under BER (AUTOMATIC TAGS): Inner -> 30 06 80 01 05 81 01 FF; wrapped [1] holds
// the unused-bits octet 00 and those 8 octets -> 81 09 00 30 06 80 01 05 81 01 FF; n [0] 5 ->
// 80 01 05; the SEQUENCE 3 + 11 = 14 octets -> 30 0E ... (definite lengths).
TEST(PerContentsRows, BitStringHoldsTheCompleteEncodingUnderBerToo) {
    per_codec_register();
    ber_codec_register();
    per_world w(M, naming_contained_pdus(M), "-per -uper -ber -debug");
    const char* hex = "30 0E 80 01 05 81 09 00 30 06 80 01 05 81 01 FF";
    per_result e = w.encode("Bits", CARRIED, VYR_BER, DEFINITE);
    ASSERT_EQ(e.rc, 0) << e.message;
    EXPECT_EQ(e.hex, hex);
    per_result d = w.decode("Bits", hex, VYR_BER, STRICT_ENCODING_DECODING_RULES);
    ASSERT_EQ(d.rc, 0) << d.message;
    EXPECT_EQ(d.value, CARRIED);
}

TEST(PerContentsRows, ContainedEncodingErrors) {
    per_codec_register();
    per_world w(M, naming_contained_pdus(M));
    // The string holds one octet where Inner needs 5 bits of it, then the input ends: the
    // nested decode fails and the outer call fails with it.
    per_result shortened = w.decode("Leading", "00 A0", VYR_PER_ALIGNED);
    EXPECT_NE(shortened.rc, 0);
    EXPECT_FALSE(shortened.message.empty());
    // With the contained encodings kept, the octets stay in the string.
    uint32_t extended = vyrGetExtendedFlags(w.world());
    vyrSetExtendedFlags(w.world(), extended | 0x20);
    per_result kept = w.decode("Carrier", "A0 01 58", VYR_PER_ALIGNED);
    vyrSetExtendedFlags(w.world(), extended);
    ASSERT_EQ(kept.rc, 0) << kept.message;
    EXPECT_NE(kept.value.find("'58'H"), std::string::npos) << kept.value;
}

// Under strict decoding the string must hold exactly the complete encoding: the exact 5 bits of
// Inner (A: 101, padding, 05, 01011 -> A0 05 58) and an octet more than the encoding
// (A0 02 58 00) are refused with row 307, and read without it. The decoded contained value of
// a refused string is freed once.
TEST(PerContentsRows, StrictDecodingWantsTheCompleteEncoding) {
    per_codec_register();
    per_world w(M, naming_contained_pdus(M));
    struct strict_case {
        const char* type;
        const char* hex;
        bool strict;
        int32_t rc;
    };
    const strict_case cases[] = {
        {"Bits", "A0 05 58", false, 0},
        {"Bits", "A0 05 58", true, 5},
        {"Bits", "A0 08 58", true, 0},
        {"Carrier", "A0 02 58 00", false, 0},
        {"Carrier", "A0 02 58 00", true, 5},
        {"Carrier", "A0 01 58", true, 0},
    };
    for (const strict_case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.hex + (c.strict ? " strict" : ""));
        per_result d = w.decode(c.type, c.hex, VYR_PER_ALIGNED, c.strict ? STRICT_ENCODING_DECODING_RULES : 0u);
        EXPECT_EQ(d.rc, c.rc) << d.message;
        if (c.rc == 0)
            EXPECT_EQ(d.value, CARRIED);
        else
            EXPECT_NE(d.message.find(message_number(307)), std::string::npos) << d.message;
    }
}

// The value { n 5, wrapped CONTAINING Secret { a 7, b TRUE } }, built through the value
// interface (value notation cannot name Secret's values inside Hidden, no PDU being Secret).
void* hidden_value(per_world& w) {
    VyrGlobal* world = w.world();
    const control_table* table = world->controlTable;
    const ct_type_entry* hidden = w.type_named("Hidden");
    const ct_type_entry* n_type = &table->type_table[table->field_table[hidden->first_index].type_index];
    const ct_type_entry* wrapped_type = &table->type_table[table->field_table[hidden->first_index + 1].type_index];
    vn_source five{0, reinterpret_cast<intptr_t>("5")};
    void* n = nullptr;
    EXPECT_EQ(vyrIaLoadValueNotation(world, n_type, &five, &n), 0);
    void* wrapped = nullptr;
    EXPECT_EQ(vyrIaSetContainedValue(world, wrapped_type, w.load("Secret", "{ a 7, b TRUE }"), &wrapped), 0);
    void* value = nullptr;
    EXPECT_EQ(vyrIaPutComponent(world, hidden, n, 0, &value), 0);
    EXPECT_EQ(vyrIaPutComponent(world, hidden, wrapped, 1, &value), 0);
    return value;
}

// A contained type that no PDU names (compiled with -nopdusforcontainingtypes, the kind-75 entry
// naming PDU 0): the value is encoded by the contained type itself, and a decode decodes the
// contained encoding by that type too, under PER and under BER. BER (AUTOMATIC TAGS, definite
// lengths): Secret {a 7, b TRUE} -> a [0] 80 01 07, b [1] 81 01 FF -> 30 06 80 01 07 81 01 FF;
// Hidden: n [0] 80 01 05, wrapped [1] (primitive) holding those 8 octets 81 08 30 06 ... FF;
// 3 + 10 = 13 octets -> 30 0D 80 01 05 81 08 30 06 80 01 07 81 01 FF.
TEST(PerContentsRows, ContainedTypeThatIsNoPdu) {
    per_codec_register();
    ber_codec_register();
    per_world w(M, {}, "-per -uper -ber -debug -nopdusforcontainingtypes");
    const control_table* table = w.world()->controlTable;
    const ct_type_entry* hidden = w.type_named("Hidden");
    const ct_type_entry& wrapped = table->type_table[table->field_table[hidden->first_index + 1].type_index];
    ASSERT_EQ(wrapped.kind, uint32_t(K_CONTENTS_CONSTRAINED));
    ASSERT_EQ(wrapped.aux_word, 0u);
    uint16_t contained = table->field_table[wrapped.first_index + 1].type_index;
    for (int n = 1; n <= table->pdu_count; ++n) ASSERT_NE(table->pdu_table[n - 1], contained) << "PDU " << n;
    struct hidden_case {
        int32_t rules;
        uint32_t flags;
        const char* hex;
    };
    const hidden_case cases[] = {
        {VYR_PER_ALIGNED, 0, "A0 02 07 80"},
        {VYR_PER_UNALIGNED, 0, "A0 40 F0 00"},
        {VYR_BER, DEFINITE, "30 0D 80 01 05 81 08 30 06 80 01 07 81 01 FF"},
    };
    for (const hidden_case& c : cases) {
        SCOPED_TRACE(c.rules);
        void* value = hidden_value(w);
        ASSERT_NE(value, nullptr);
        per_result e = w.encode_value(w.pdu_of("Hidden"), value, c.rules, c.flags);
        w.release("Hidden", value);
        ASSERT_EQ(e.rc, 0) << e.message;
        EXPECT_EQ(e.hex, c.hex);
        per_result d = w.decode("Hidden", c.hex, c.rules);
        ASSERT_EQ(d.rc, 0) << d.message;
        EXPECT_EQ(d.value, "{ n 5, wrapped CONTAINING { a 7, b TRUE } }");
    }
    // A contained encoding that is no Secret value fails inside the nested decode, by the
    // type as by a PDU: a 7 and then no BOOLEAN (PER: the string holds the one octet 07).
    EXPECT_NE(w.decode("Hidden", "A0 01 07", VYR_PER_ALIGNED).rc, 0);
    EXPECT_NE(w.decode("Hidden", "30 0A 80 01 05 81 05 30 03 80 01 07", VYR_BER).rc, 0);
    // Under strict rules the decoded Secret of a string with an octet too many goes again.
    per_result longer = w.decode("Hidden", "A0 03 07 80 00", VYR_PER_ALIGNED, STRICT_ENCODING_DECODING_RULES);
    EXPECT_EQ(longer.rc, 5);
    EXPECT_NE(longer.message.find(message_number(307)), std::string::npos) << longer.message;
    // With the contained encodings kept, the octets stay in the string.
    uint32_t extended = vyrGetExtendedFlags(w.world());
    vyrSetExtendedFlags(w.world(), extended | 0x20);
    per_result kept = w.decode("Hidden", "A0 02 07 80", VYR_PER_ALIGNED);
    vyrSetExtendedFlags(w.world(), extended);
    ASSERT_EQ(kept.rc, 0) << kept.message;
    EXPECT_EQ(kept.value, "{ n 5, wrapped '0780'H }");
}

// What a decode or a value read from value notation holds is given back whole: after the value
// is freed no block of the process allocator is left. The decode's contained encoding goes when
// the string is cleared at the end of the decode; the notation value's contained value goes
// with the value. A decode that fails after the contained value was decoded frees each block
// once.
TEST(PerContentsRows, ContainedValuesLeaveNoBlock) {
    per_codec_register();
    per_world w(M, naming_contained_pdus(M));
    VyrGlobal* world = w.world();
    ASSERT_EQ(w.decode("Carrier", "A0 01 58", VYR_PER_ALIGNED).rc, 0);  // settles what the world keeps
    struct leak_case {
        const char* type;
        const char* hex;
        int32_t rc;
    };
    const leak_case decodes[] = {
        {"Carrier", "A0 01 58", 0},
        {"Bits", "A0 08 58", 0},
        {"EmptyOctets", "A0 01 00", 0},
        // Leading's n is missing after its contained value.
        {"Leading", "01 58", -1},
    };
    for (const leak_case& c : decodes) {
        SCOPED_TRACE(c.type);
        std::vector<unsigned char> octets = codec_hex_octets(c.hex);
        int32_t number = w.pdu_of(c.type);
        VyrBuf input{int32_t(octets.size()), octets.data()};
        void* value = nullptr;
        vyrSetEncodingRules(world, VYR_PER_ALIGNED);
        vyrSetDecodingFlags(world, 0);
        int32_t rc;
        int32_t freed = 0;
        {
            CountingAllocator counting;
            rc = vyrDecode(world, &number, &input, &value);
            if (rc == 0) freed = VyrFreePDU(world, number, value);
            EXPECT_EQ(live_blocks, 0);
        }
        if (c.rc == 0) {
            EXPECT_EQ(rc, 0) << vyrGetErrorMsg(world);
            EXPECT_EQ(freed, 0);
        } else {
            EXPECT_NE(rc, 0);
            EXPECT_EQ(value, nullptr);
        }
    }
    const std::pair<const char*, const char*> notations[] = {
        {"Carrier", CARRIED}, {"Leading", LEADING}, {"EmptyBits", EMPTY}};
    for (const auto& [type, notation] : notations) {
        SCOPED_TRACE(type);
        CountingAllocator counting;
        void* value = w.load(type, notation);
        ASSERT_NE(value, nullptr);
        EXPECT_GT(live_blocks, 0);
        w.release(type, value);
        EXPECT_EQ(live_blocks, 0);
    }
}

// Input read from a marked file: the contained value is decoded from the string's octets and
// the outer reader goes on in the file where the string ended.
TEST(PerContentsRows, ContainedValueInsideFileInput) {
    per_codec_register();
    per_world w(M, naming_contained_pdus(M));
    VyrGlobal* world = w.world();
    const contents_case cases[] = {
        {"Leading", LEADING, VYR_PER_ALIGNED, "01 58 A0"},
        {"Carrier", CARRIED, VYR_PER_UNALIGNED, "A0 2B 00"},
        {"Bits", CARRIED, VYR_PER_ALIGNED, "A0 08 58"},
    };
    for (const contents_case& c : cases) {
        SCOPED_TRACE(c.type);
        const char* directory = std::getenv("TMPDIR");
        std::string path = std::string(directory && *directory ? directory : "/tmp") + "/per_contained_XXXXXX";
        int fd = mkstemp(path.data());
        ASSERT_GE(fd, 0);
        std::vector<unsigned char> octets = codec_hex_octets(c.hex);
        ASSERT_EQ(write(fd, octets.data(), octets.size()), ssize_t(octets.size()));
        close(fd);
        VyrHandle handle = vyrMarkObject(world, MARK_FILE, path.data());
        ASSERT_GT(handle, 0);
        VyrBuf input{0, reinterpret_cast<unsigned char*>(handle)};
        void* value = nullptr;
        int32_t number = w.pdu_of(c.type);
        vyrSetEncodingRules(world, c.rules);
        vyrSetDecodingFlags(world, 0);
        int32_t rc = vyrDecode(world, &number, &input, &value);
        EXPECT_EQ(rc, 0) << vyrGetErrorMsg(world);
        if (rc == 0) {
            codec_rows_module::printed().clear();
            EXPECT_EQ(VyrPrintPDU(world, number, value), 0);
            EXPECT_EQ(codec_folded_print(codec_rows_module::printed()), c.value);
            VyrFreePDU(world, number, value);
        }
        vyrUnmarkObject(world, handle);
        std::remove(path.c_str());
    }
}

} // namespace
