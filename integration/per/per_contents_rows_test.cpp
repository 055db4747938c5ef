// PER rows of contents-constrained strings, ALIGNED (A) and UNALIGNED (U): the contained value
// is encoded into the container, which travels as an unconstrained string (X.691 17 and 16
// with a length determinant), and decoded back out of it.
//
// Working (bits most significant first; the last octet completed with zero bits):
//   Inner {x 5, y TRUE}: x in 4 bits 0101, y 1 -> 01011, completed to an octet: 58 (a complete
//     encoding in both variants).
//   Carrier {n 5, wrapped CONTAINING Inner}: n in 3 bits 101. A: padding to the octet, the
//     length octet 01, the octet 58 -> A0 01 58. U: 101 00000001 01011000 -> A0 2B 00.
//   Leading {wrapped ..., n 5}: 01 58 then 101 -> 01 58 A0 in both variants.
//   Bits {n 5, wrapped CONTAINING Inner}: a BIT STRING holds the contained encoding's 5 bits
//     (01011) without the padding of its last octet, and its length counts bits, 5.
//     A: 101, padding, 05, 01011 -> A0 05 58; U: 101 00000101 01011 -> A0 AB.
#include <gtest/gtest.h>

#include "integration/common/codec_rows.h"
#include "integration/per/per_fixture.h"
#include "runtime/per/per_dispatch.h"

namespace {

constexpr const char* M = "per_contents.asn";
constexpr const char* CARRIED = "{ n 5, wrapped CONTAINING { x 5, y TRUE } }";
constexpr const char* LEADING = "{ wrapped CONTAINING { x 5, y TRUE }, n 5 }";

// The table builder leaves the contained PDU number of a CONTAINING type 0, and the value
// notation reader needs it: the worlds of these tests get it put into their kind-75 entries.
int32_t inner_pdu() {
    per_world probe(M);
    return probe.pdu_of("Inner");
}

per_world::type_patch naming_inner(int32_t pdu) {
    return [pdu](std::vector<ct_type_entry>& types) {
        for (ct_type_entry& t : types)
            if (t.kind == K_CONTENTS_CONSTRAINED) t.aux_word = uint16_t(pdu);
    };
}

struct contents_case {
    const char* type;
    const char* value;
    int32_t rules;
    const char* hex;
};

TEST(PerContentsRows, ContainedValueTravelsInTheString) {
    per_codec_register();
    int32_t pdu = inner_pdu();
    ASSERT_GT(pdu, 0);
    per_world w(M, naming_inner(pdu));
    const contents_case cases[] = {
        {"Carrier", CARRIED, VYR_PER_ALIGNED, "A0 01 58"},
        {"Carrier", CARRIED, VYR_PER_UNALIGNED, "A0 2B 00"},
        {"Leading", LEADING, VYR_PER_ALIGNED, "01 58 A0"},
        {"Leading", LEADING, VYR_PER_UNALIGNED, "01 58 A0"},
        {"Bits", CARRIED, VYR_PER_ALIGNED, "A0 05 58"},
        {"Bits", CARRIED, VYR_PER_UNALIGNED, "A0 AB"},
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

TEST(PerContentsRows, ContainedEncodingErrors) {
    per_codec_register();
    int32_t pdu = inner_pdu();
    per_world w(M, naming_inner(pdu));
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

} // namespace
