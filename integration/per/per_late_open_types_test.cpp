// PER open types whose key comes after them (LateInvoke) wait until the value is complete and
// are decoded then; contents that their value leaves unread are refused as when the key comes
// first (Invoke) and the open type is decoded at once: row 106 for an octet or more left over,
// unless decoding is relaxed; the single octet 00 of a value without bits may stay unread.
//
// Working (per_relations.asn; bits most significant first, the last octet completed with zero
// bits). The key id is INTEGER (0..15): 4 bits. An open type is an unconstrained length
// determinant (octet-aligned in ALIGNED) and the contents octets (X.691 11.2):
//   Count 7 (INTEGER (0..7)) is 111, completed -> E0; with two surplus octets the contents are
//     E0 00 00, length 3.
//   LateInvoke {argument, id 1}: 03 E0 00 00, then 0001 -> 03 E0 00 00 10 (ALIGNED and
//     UNALIGNED alike: the length opens the encoding).
//   Invoke {id 1, argument}: A 0001 padded, 03 E0 00 00 -> 10 03 E0 00 00;
//     U 0001 00000011 11100000 00000000 00000000 -> 10 3E 00 00 00.
//   NULL (id 8, 1000) has no bits: its contents are the single octet 00 (X.691 11.1), which
//     the decoder leaves unread: LateInvoke 01 00 80. The contents 00 00 hold one octet too
//     many: LateInvoke 02 00 00 80; Invoke A 80 02 00 00; U 1000 00000010 00000000 00000000
//     -> 80 20 00 00.
//   Exact (id 4, 0100) is OCTET STRING (SIZE (16384)), whose encoding is its 16384 octets.
//     Contents of two fragments of 16384 octets (C1, 16384 octets, C1, 16384 octets, the final
//     length 00) hold 16384 octets too many: LateInvoke C1 .. C1 .. 00 40; Invoke A 40 C1 ..
//     C1 .. 00.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/per/per_fixture.h"

namespace {

constexpr uint32_t AUTO = AUTOMATIC_ENCDEC;

// Two fragments of Exact's 16384 octets (all 5A), the final length 00 and `tail`.
std::string two_fragments(const char* head, const char* tail) {
    std::string exact;
    for (int i = 0; i < 16384; ++i) exact += "5A";
    return std::string(head) + " C1 " + exact + " C1 " + exact + " 00 " + tail;
}

TEST(PerLateOpenTypes, UnreadContentsAreRefusedAsWhenDecodedAtOnce) {
    per_codec_register();
    per_world w("per_relations.asn");
    struct late_case {
        const char* what;
        int32_t rules;
        std::string late;     // LateInvoke
        std::string at_once;  // Invoke with the same contents
        uint32_t flags;
        int32_t code;
        int32_t row;
    };
    const late_case cases[] = {
        {"two surplus octets", VYR_PER_ALIGNED, "03 E0 00 00 10", "10 03 E0 00 00", AUTO, 5, 106},
        {"two surplus octets", VYR_PER_UNALIGNED, "03 E0 00 00 10", "10 3E 00 00 00", AUTO, 5, 106},
        {"a value without bits in two octets", VYR_PER_ALIGNED, "02 00 00 80", "80 02 00 00", AUTO, 5, 106},
        {"a value without bits in two octets", VYR_PER_UNALIGNED, "02 00 00 80", "80 20 00 00", AUTO, 5, 106},
        {"a surplus fragment", VYR_PER_ALIGNED, two_fragments("", "40"), two_fragments("40", ""), AUTO, 5, 106},
        {"relaxed: two surplus octets", VYR_PER_ALIGNED, "03 E0 00 00 10", "10 03 E0 00 00", AUTO | VYR_RELAXED,
         0, 0},
        {"relaxed: a surplus fragment", VYR_PER_ALIGNED, two_fragments("", "40"), two_fragments("40", ""),
         AUTO | VYR_RELAXED, 0, 0},
    };
    for (const late_case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.rules == VYR_PER_ALIGNED ? " (ALIGNED)" : " (UNALIGNED)"));
        per_result late = w.decode("LateInvoke", c.late.c_str(), c.rules, c.flags);
        per_result at_once = w.decode("Invoke", c.at_once.c_str(), c.rules, c.flags);
        for (const per_result* r : {&late, &at_once}) {
            EXPECT_EQ(r->rc, c.code) << r->message;
            if (c.row != 0) {
                EXPECT_NE(r->message.find(message_number(c.row)), std::string::npos) << r->message;
            }
        }
        // Relaxed, both read all their octets.
        if (c.code == 0) {
            EXPECT_EQ(late.consumed, int32_t(codec_hex_octets(c.late.c_str()).size()));
            EXPECT_EQ(at_once.consumed, int32_t(codec_hex_octets(c.at_once.c_str()).size()));
        }
    }
}

TEST(PerLateOpenTypes, TheSingleOctetOfAValueWithoutBitsMayStayUnread) {
    // LateInvoke {argument NULL, id 8}: 01 00 80; the same value with id 7 and Fixed
    // (INTEGER (5..5), no bits): 01 00 70. Relaxed: the surplus of the first table is passed over.
    const std::vector<codec_row> rows = {
        {"NULL", "values/per_relations.asn", "LateInvoke", "{ argument NULL : NULL, id 8 }", codec::per_aligned,
         "01 00 80", codec_expect::decode_only, 0, AUTO},
        {"NULL", "values/per_relations.asn", "LateInvoke", "{ argument NULL : NULL, id 8 }", codec::per_unaligned,
         "01 00 80", codec_expect::decode_only, 0, AUTO},
        {"Fixed", "values/per_relations.asn", "LateInvoke", "{ argument Fixed : 5, id 7 }", codec::per_aligned,
         "01 00 70", codec_expect::decode_only, 0, AUTO},
        {"relaxed", "values/per_relations.asn", "LateInvoke", "{ argument Count : 7, id 1 }", codec::per_aligned,
         "03 E0 00 00 10", codec_expect::decode_only, 0, AUTO | VYR_RELAXED},
    };
    per_codec_register();
    if (run_codec_rows(rows, "-per -uper -debug") != 0) GTEST_SKIP() << "no PER encoder in this build";
}

} // namespace
