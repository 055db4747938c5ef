// Relay-safe keeping under OER: a table compiled from the earlier version of a module
// (per_relay_v1.asn; -relaySafe is the default) decodes what the later version
// (per_relay_v2.asn) encodes, keeps the additions and the alternative it does not know in its
// placeholders, and encodes the value back to the same octets.
//
// Working (X.696 clauses 10, 14, 20, 22, 23; a = 5 and c = 200 one octet each, TRUE FF, NULL
// no octets):
//   Rec {a 5, c 200}: preamble 80 (the extension bit), a 05, the bitmap of three additions
//     (b, c, d) as a BIT STRING: length 02, 5 unused bits, 010 -> 40; c as an open type 01 C8.
//     The earlier version knows b only: it keeps the bits 10 and the octets C8.
//   Rec {a 5, b TRUE, c 200, d NULL}: the bitmap 111 (02 05 E0), then 01 FF, 01 C8 and 00 (the
//     empty encoding of NULL). Kept: the bits 11, the octets C8 and none.
//   Set {a 5, c 200}: the bitmap 01 of two additions (02 06 40), then 01 C8.
//   Grp {a 5, g1 TRUE, g2 3}: one extension item, the group: 02 07 80, then the group as an
//     open type of its own preamble 80 (g2 present), FF and 03: 03 80 FF 03. The earlier
//     version has no addition: all of it is kept.
//   Man {a 5, m TRUE, n TRUE}: the bitmap 11 (02 06 C0), 01 FF, 01 FF; n is kept.
//   Alt {z 200}: the tag of z, [2] -> 82, then z as an open type 01 C8. The earlier version
//     knows x and y: the tag octet 82 and C8 are kept in the holder alternative.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/oer/oer_codec.h"

namespace {

struct relay_row {
    const char* label;
    const char* pdu;
    const char* later_value;
    const char* hex;
};

const relay_row RELAY_ROWS[] = {
    {"one unknown addition", "Rec", "{ a 5, c 200 }", "80 05 02 05 40 01 C8"},
    {"two unknown additions after a known one", "Rec", "{ a 5, b TRUE, c 200, d NULL }",
     "80 05 02 05 E0 01 FF 01 C8 00"},
    {"one unknown addition of a SET", "Set", "{ a 5, c 200 }", "80 05 02 06 40 01 C8"},
    {"unknown addition group", "Grp", "{ a 5, g1 TRUE, g2 3 }", "80 05 02 07 80 03 80 FF 03"},
    {"unknown addition after a mandatory one", "Man", "{ a 5, m TRUE, n TRUE }", "80 05 02 06 C0 01 FF 01 FF"},
    {"unknown alternative", "Alt", "z : 200", "82 01 C8"},
};

const char* const OPTIONS = "-oer -coer -debug";

// Encodes `value` of `pdu` in the module's world; the octets in hex, or the failure.
std::string encode(codec_rows_module& m, int32_t pdu, void* value) {
    VyrBuf out{0, nullptr};
    int32_t rc = vyrEncode(&m.world, pdu, value, &out);
    if (rc != 0) return std::string("encode failed: ") + vyrGetErrorMsg(&m.world);
    std::string hex = codec_hex_text(out.value, size_t(out.length));
    vyrFreeBuf(&m.world, out.value);
    return hex;
}

TEST(OerRelayRows, LaterEncodingsAreKeptAndWrittenBackUnchanged) {
    oer_codec_register();
    for (int32_t rules : {VYR_OER, VYR_COER}) {
        for (const relay_row& row : RELAY_ROWS) {
            SCOPED_TRACE(std::string(row.label) + (rules == VYR_OER ? ", OER" : ", canonical OER"));
            // The later version writes the octets worked out above.
            {
                codec_rows_module& later = codec_module_for("values/per_relay_v2.asn", OPTIONS);
                ASSERT_TRUE(later.alive) << later.compilation.messages;
                ASSERT_EQ(vyrSetEncodingRules(&later.world, rules), 0);
                int32_t pdu = later.pdu_of(row.pdu);
                void* value = codec_load_value(later, later.compilation.type_named(row.pdu), row.later_value, row.label,
                                               "later value");
                ASSERT_NE(value, nullptr);
                EXPECT_EQ(encode(later, pdu, value), row.hex);
                vyrIaFreeValue(&later.world, later.compilation.type_named(row.pdu), value);
            }
            // The earlier version reads them, keeps what it does not know and writes them back,
            // from one buffer and from input in blocks of one octet.
            codec_rows_module& earlier = codec_module_for("values/per_relay_v1.asn", OPTIONS);
            ASSERT_TRUE(earlier.alive) << earlier.compilation.messages;
            ASSERT_TRUE(earlier.world.controlTable->flags & CT_FIELD_PRINT_DATA) << "the earlier table is relay-safe";
            ASSERT_EQ(vyrSetEncodingRules(&earlier.world, rules), 0);
            for (bool in_blocks : {false, true}) {
                int32_t pdu = earlier.pdu_of(row.pdu);
                std::vector<unsigned char> input = codec_hex_octets(row.hex);
                VyrBuf in{int32_t(input.size()), input.data()};
                void* decoded = nullptr;
                int32_t rc = in_blocks ? codec_decode_in_one_octet_blocks(&earlier.world, &pdu, input, &decoded, row.label)
                                       : vyrDecode(&earlier.world, &pdu, &in, &decoded);
                ASSERT_EQ(rc, 0) << vyrGetErrorMsg(&earlier.world);
                EXPECT_EQ(vyrGetDecodedByteCount(&earlier.world), int32_t(input.size()));
                EXPECT_EQ(encode(earlier, pdu, decoded), row.hex) << (in_blocks ? "one-octet blocks" : "one buffer");
                EXPECT_EQ(VyrFreePDU(&earlier.world, pdu, decoded), 0);
            }
        }
    }
}

} // namespace
