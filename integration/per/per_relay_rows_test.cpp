// Relay-safe keeping under PER: a table compiled from the earlier version of a module
// (per_relay_v1.asn, -relaySafe is the default) decodes what the later version
// (per_relay_v2.asn) encodes, keeps the additions and the alternative it does not know in its
// placeholder components, and encodes the value back to the same octets.
//
// Working (X.691 19, 23 and 11.2; bits most significant first, the last octet completed with
// zero bits; a = 5 is 101 in 3 bits, c = z = 200 one octet C8 (range 256: in ALIGNED an
// octet-aligned octet), TRUE the bit 1, NULL no bits):
//   Rec {a 5, c 200}: extension bit 1, a 101, the bitmap length 3 as a normally small length
//     (0, 3 - 1 in six bits 000010), the bitmap 010 (b, c, d), then c as an open type: length
//     01 and its complete encoding C8. U: 1 101 0000010 010 00000001 11001000 -> D0 48 07 20.
//     A: the 14 bits padded (D0 48), then 01 C8. The earlier version knows b alone: the bits
//     10 and the octets C8 are kept.
//   Set {a 5, c 200} (a SET whose later version adds b and c; tags in this order): the bitmap
//     length 2 (0 000001), the bitmap 01, the open type 01 C8. U: 1 101 0000001 01 00000001
//     11001000 -> D0 28 0E 40; A: D0 28, 01 C8. Kept: the bit 1 and C8.
//   Rec {a 5, b TRUE, c 200, d NULL}: the bitmap 111, then the open types 01 80 (TRUE padded),
//     01 C8 and 01 00 (the empty encoding of NULL is the octet 00). U: 1101 0000010 111
//     00000001 10000000 00000001 11001000 00000001 00000000 -> D0 5C 06 00 07 20 04 00; A:
//     D0 5C 01 80 01 C8 01 00. Kept: the bits 11 and the octets C8 and 00.
//   Grp {a 5, g1 TRUE, g2 3}: one extension item, the group: bitmap length 1 (0 000000), the
//     bit 1, then the group as an open type: its own preamble (g2) 1, g1 1, g2 011 -> 11011000,
//     length 01. U: 1 101 0000000 1 00000001 11011000 -> D0 10 1D 80; A: D0 10 01 D8. The
//     earlier version has no addition at all: all of it is kept.
//   Alt {z 200}: extension bit 1, the extension index 1 as a normally small number (0 000001),
//     the open type 01 C8: 10000001 00000001 11001000 -> 81 01 C8 in both variants. The
//     earlier version knows y alone (index 0): index 1 and C8 are kept in vyrUnknownAlt.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "integration/per/per_fixture.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"

namespace {

struct relay_row {
    const char* label;
    const char* pdu;
    const char* later_value;   // the value in the later version
    int32_t rules;
    const char* hex;           // worked out above
    const char* printed;       // what the earlier version prints (placeholders are not printed)
};

constexpr int32_t A = VYR_PER_ALIGNED;
constexpr int32_t U = VYR_PER_UNALIGNED;

const relay_row RELAY_ROWS[] = {
    {"one unknown addition", "Rec", "{ a 5, c 200 }", U, "D0 48 07 20", "{ a 5 }"},
    {"one unknown addition", "Rec", "{ a 5, c 200 }", A, "D0 48 01 C8", "{ a 5 }"},
    {"two unknown additions after a known one", "Rec", "{ a 5, b TRUE, c 200, d NULL }", U,
     "D0 5C 06 00 07 20 04 00", "{ a 5, b TRUE }"},
    {"two unknown additions after a known one", "Rec", "{ a 5, b TRUE, c 200, d NULL }", A,
     "D0 5C 01 80 01 C8 01 00", "{ a 5, b TRUE }"},
    {"one unknown addition of a SET", "Set", "{ a 5, c 200 }", U, "D0 28 0E 40", "{ a 5 }"},
    {"one unknown addition of a SET", "Set", "{ a 5, c 200 }", A, "D0 28 01 C8", "{ a 5 }"},
    {"unknown addition group", "Grp", "{ a 5, g1 TRUE, g2 3 }", U, "D0 10 1D 80", "{ a 5 }"},
    {"unknown addition group", "Grp", "{ a 5, g1 TRUE, g2 3 }", A, "D0 10 01 D8", "{ a 5 }"},
    {"unknown alternative", "Alt", "z : 200", U, "81 01 C8", "<unknown>"},
    {"unknown alternative", "Alt", "z : 200", A, "81 01 C8", "<unknown>"},
};

const char* rules_name(int32_t rules) { return rules == A ? "ALIGNED" : "UNALIGNED"; }

TEST(PerRelayRows, LaterEncodingsAreKeptAndWrittenBackUnchanged) {
    per_codec_register();
    per_world later("per_relay_v2.asn");
    per_world earlier("per_relay_v1.asn");
    ASSERT_TRUE(earlier.world()->controlTable->flags & CT_FIELD_PRINT_DATA) << "the earlier table is relay-safe";
    for (const relay_row& row : RELAY_ROWS) {
        SCOPED_TRACE(std::string(row.label) + ", " + rules_name(row.rules));
        // The later version writes the octets worked out above.
        EXPECT_EQ(later.encode(row.pdu, row.later_value, row.rules).hex, row.hex);
        // The earlier version reads them, keeps what it does not know and writes them back.
        int32_t pdu = earlier.pdu_of(row.pdu);
        std::string again;
        per_result r = earlier.decode_pdu(pdu, row.hex, row.rules, 0, [&](void* value) {
            per_result e = earlier.encode_value(pdu, value, row.rules);
            EXPECT_EQ(e.rc, 0) << e.message;
            again = e.hex;
        });
        ASSERT_EQ(r.rc, 0) << r.message;
        EXPECT_EQ(r.value, row.printed);
        EXPECT_EQ(again, row.hex);
    }
}

// The placeholders held through pointers: the decoder gives them blocks of their own and the
// encoder reads them there.
TEST(PerRelayRows, PlaceholdersHeldThroughPointers) {
    per_codec_register();
    std::vector<uint32_t> holders;
    {
        per_world plain("per_relay_v1.asn");
        const control_table* table = plain.world()->controlTable;
        for (const char* name : {"Rec", "Set", "Grp", "Alt"}) {
            const ct_type_entry* t = plain.type_named(name);
            holders.push_back(table->field_table[t->first_index + t->count - 1].type_index);
        }
    }
    per_world earlier("per_relay_v1.asn", [&](std::vector<ct_type_entry>& types) {
        for (uint32_t i : holders) types[i].type_flags |= TF_POINTER;
    });
    for (uint32_t i : holders) ASSERT_TRUE(earlier.world()->controlTable->type_table[i].type_flags & TF_POINTER);
    for (const relay_row& row : RELAY_ROWS) {
        SCOPED_TRACE(std::string(row.label) + ", " + rules_name(row.rules));
        int32_t pdu = earlier.pdu_of(row.pdu);
        std::string again;
        per_result r = earlier.decode_pdu(pdu, row.hex, row.rules, 0, [&](void* value) {
            again = earlier.encode_value(pdu, value, row.rules).hex;
        });
        ASSERT_EQ(r.rc, 0) << r.message;
        EXPECT_EQ(again, row.hex);
    }
}

// The placeholder of unknown additions of the earlier Rec: where its bit count and bits lie.
struct kept_bits {
    uint32_t count_offset;   // in the Rec value
    uint32_t count_width;
    uint32_t bits_offset;
};

kept_bits kept_bits_of(per_world& w) {
    const control_table* table = w.world()->controlTable;
    const ct_type_entry* rec = w.type_named("Rec");
    const ct_field_entry& holder_field = table->field_table[rec->first_index + rec->count - 1];
    const ct_type_entry& holder = table->type_table[holder_field.type_index];
    const ct_field_entry& mask_field = table->field_table[holder.first_index];
    const ct_type_entry& mask = table->type_table[mask_field.type_index];
    uint32_t at = holder_field.offset + mask_field.offset;
    return {at, mask.aux_word, at + mask.optional_count};
}

// A kept value edited by the application: the encoder never writes past the 800 bits of its
// extension bitmap (the known addition b and the kept bits together), and refuses a list of
// kept encodings that does not match the kept 1 bits.
TEST(PerRelayRows, KeptBitsAreBoundedAndMustMatchTheKeptEncodings) {
    per_codec_register();
    per_world earlier("per_relay_v1.asn");
    int32_t pdu = earlier.pdu_of("Rec");
    kept_bits k = kept_bits_of(earlier);
    static unsigned char wide[100];   // 800 bits: the first 1, the others 0
    wide[0] = 0x80;
    struct {
        const char* label;
        const char* hex;       // a decoded Rec (the rows above)
        uint64_t bits;         // the kept bit count set before encoding
        bool wide_bits;        // point the kept bits at `wide`
        int32_t rc;
        const char* message;   // the start of the message when rc is not 0
    } const cases[] = {
        {"799 kept bits and b: 800 in all", "D0 48 07 20", 799, true, 0, ""},
        {"800 kept bits and b: 801", "D0 48 07 20", 800, true, 10, "0032E: Too many extension additions: 801"},
        {"one kept 1 bit for two kept encodings", "D0 5C 06 00 07 20 04 00", 1, false, 5, "0037E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        per_result r = earlier.decode_pdu(pdu, c.hex, U, 0, [&](void* value) {
            auto* v = static_cast<unsigned char*>(value);
            store_uint_sized(earlier.world(), v + k.count_offset, k.count_width, c.bits, 99);
            void* saved = load_pointer(v + k.bits_offset);
            if (c.wide_bits) store_pointer(v + k.bits_offset, wide);
            per_result e = earlier.encode_value(pdu, value, U);
            store_pointer(v + k.bits_offset, saved);
            EXPECT_EQ(e.rc, c.rc) << e.message;
            if (c.rc != 0) {
                EXPECT_EQ(e.message.rfind(c.message, 1), 1u) << e.message;
            }
        });
        ASSERT_EQ(r.rc, 0) << r.message;
    }
}

// An unknown addition whose open type is empty cannot be kept (row 106); a table without
// relay safety skips it.
TEST(PerRelayRows, AnEmptyUnknownAdditionIsNotKept) {
    per_codec_register();
    // Rec {a 5} with the bitmap 01 and an open type of length 0: 1 101 0000001 01 00000000.
    const char* hex = "D0 28 00";
    per_world earlier("per_relay_v1.asn");
    per_result r = earlier.decode("Rec", hex, U);
    EXPECT_EQ(r.rc, 5);
    EXPECT_NE(r.message.find("0037E"), std::string::npos) << r.message;
}

// A known mandatory addition may be absent only while no later addition is present, kept
// unknown ones included (row 68): the decoder refuses such an encoding, and the encoder does
// not write one from a value whose kept additions follow an absent mandatory addition.
//   Man {a 5, n TRUE} of the later version without m: 1 101, bitmap length 2 (0 000001), the
//     bitmap 01, the open type 01 80: U 1101 0000001 01 00000001 10000000 -> D0 28 0C 00.
//   With m TRUE as well: the bitmap 11 and the open types 01 80, 01 80 -> D0 38 0C 00 0C 00.
TEST(PerRelayRows, KeptAdditionsDoNotFollowAnAbsentMandatoryAddition) {
    per_codec_register();
    per_world later("per_relay_v2.asn");
    EXPECT_EQ(later.encode("Man", "{ a 5, m TRUE, n TRUE }", U).hex, "D0 38 0C 00 0C 00");
    per_world earlier("per_relay_v1.asn");
    per_result refused = earlier.decode("Man", "D0 28 0C 00", U);
    EXPECT_EQ(refused.rc, 5);
    EXPECT_EQ(refused.message.rfind("0088E", 1), 1u) << refused.message;

    const ct_type_entry* man = earlier.type_named("Man");
    const ct_field_entry& m = earlier.world()->controlTable->field_table[man->first_index + 1];
    ASSERT_GE(m.presence_bit, 0);
    int32_t pdu = earlier.pdu_of("Man");
    per_result r = earlier.decode_pdu(pdu, "D0 38 0C 00 0C 00", U, 0, [&](void* value) {
        per_result kept = earlier.encode_value(pdu, value, U);
        EXPECT_EQ(kept.hex, "D0 38 0C 00 0C 00");
        clear_bit_sized(value, uint32_t(m.presence_bit), man->aux_word);
        per_result e = earlier.encode_value(pdu, value, U);
        EXPECT_EQ(e.rc, 5);
        EXPECT_EQ(e.message.rfind("0088E", 1), 1u) << e.message;
        set_bit_sized(value, uint32_t(m.presence_bit), man->aux_word);
    });
    ASSERT_EQ(r.rc, 0) << r.message;
    EXPECT_EQ(r.value, "{ a 5, m TRUE }");
}

// The trace (DEBUGPDU) of kept unknown additions and alternatives: encoding and decoding show
// the same lines. The holder of kept additions takes no place in the root, so a SEQUENCE's
// field count leaves it out; its line is a list of the kept encodings with their count (not
// in the encoding as such), each encoding one level deeper with its length in bits and its
// octets. A kept alternative's line is the CHOICE's with the extension index, then its octets.
// The encodings are the rows above.
TEST(PerRelayRows, TracesShowWhatIsKept) {
    per_codec_register();
    per_world earlier("per_relay_v1.asn");
    const std::string rec_lines =
        " Rec SEQUENCE [root fieldcount (not encoded) = 1]\n"
        "  a INTEGER\n    5\n"
        "  b BOOLEAN\n    TRUE\n"
        "  vyrUnknownExt SEQUENCE OF [count (not encoded) = 2]\n"
        "    #1 OCTET STRING [length = 1.0]\n      0xc8\n"
        "    #2 OCTET STRING [length = 1.0]\n      0x00\n";
    // ALIGNED pads the 14 bits before the wrappers to 2 octets, 8 octets in all; UNALIGNED has
    // 14 bits and three wrappers of 16: 62 bits, 7 octets and 6 bits.
    const std::string rec_aligned = rec_lines + "Total encoded length = 8.0\n";
    const std::string rec_unaligned = rec_lines + "Total encoded length = 7.6\n";
    const struct {
        const char* pdu;
        const char* hex;
        int32_t rules;
        const char* lines;   // after the PDU mark
    } cases[] = {
        // c = 200 is kept as C8, d NULL as 00 (the octet of an empty encoding).
        {"Rec", "D0 5C 01 80 01 C8 01 00", A, rec_aligned.c_str()},
        {"Rec", "D0 5C 06 00 07 20 04 00", U, rec_unaligned.c_str()},
        {"Set", "D0 28 01 C8", A,
         " Set SET [root fieldcount (not encoded) = 1]\n"
         "  a INTEGER\n    5\n"
         "  vyrUnknownExt SEQUENCE OF [count (not encoded) = 1]\n"
         "    #1 OCTET STRING [length = 1.0]\n      0xc8\n"
         "Total encoded length = 4.0\n"},
        // z = 200 has the extension index 1, which the earlier version does not know.
        {"Alt", "81 01 C8", U,
         " Alt CHOICE [index = 1]\n"
         "  vyrUnknownAlt OCTET STRING [length = 1.0]\n    0xc8\n"
         "Total encoded length = 3.0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pdu) + ", " + rules_name(c.rules));
        int32_t pdu = earlier.pdu_of(c.pdu);
        std::string expected = "#" + std::to_string(pdu) + c.lines;
        per_result again;
        per_result d = earlier.decode_pdu(pdu, c.hex, c.rules, DEBUGPDU, [&](void* value) {
            again = earlier.encode_value(pdu, value, c.rules, DEBUGPDU);
        });
        ASSERT_EQ(d.rc, 0) << d.message;
        ASSERT_EQ(again.rc, 0) << again.message;
        EXPECT_EQ(again.hex, c.hex);
        EXPECT_EQ(d.trace, expected);
        EXPECT_EQ(again.trace, expected);
    }
}

} // namespace
