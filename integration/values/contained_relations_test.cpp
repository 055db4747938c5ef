// A BIT STRING whose contents constraint names an open type tied to an object set
// (testdata/values/contained_relations.asn): the contained value has the type of the object
// that the key selects. With the relations followed (AUTOMATIC_ENCDEC) an object with a type
// gives the contained value; an object without one, or no object of an extensible set, gives
// no type and the bits stay bits, as they do when the relations are not followed. Encodings
// worked out from X.690 (BER), X.691 (PER) and X.696 (OER):
//   Signed { alg { id 1 }, sig 'FF01'H }: BER 30 0A | 30 03 02 01 01 | 03 03 00 FF 01;
//     PER aligned 00 | 01 01 | 10 FF 01 (alg's presence bit, padded; length octet and INTEGER
//     octet; bit count 16 and the bits); unaligned the same fields without padding,
//     0 00000001 00000001 00010000 11111111 00000001: 00 80 88 7F 80 80; OER 00 | 01 01 |
//     03 00 FF 01 (alg's presence octet; length, unused bits, the octets).
//   Sig { a 5, b 7 } inside the string, as a value of the open type: BER 30 06 02 01 05 02 01 07;
//     PER and OER wrap an open type's value in its length (X.691 11.2): 04 01 05 01 07.
#include <gtest/gtest.h>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/core/diagnostics.h"

namespace {

constexpr const char* MODULE = "values/contained_relations.asn";
constexpr codec_expect DECODE_ERROR = codec_expect::decode_error;
constexpr uint32_t RESOLVED = AUTOMATIC_ENCDEC;
// Row 43, "0003S: PDU number not in range for an open type: ".
constexpr int32_t ROW_NO_OBJECT = 43;

const char* const PLAIN = "{ alg { id 1 }, sig 'FF01'H }";
const char* const UNLISTED = "{ alg { id 3 }, sig 'FF01'H }";
const char* const TYPED = "{ alg { id 2 }, sig CONTAINING Sig : { a 5, b 7 } }";

TEST(ContainedRelations, TheSelectedObjectGivesTheContainedType) {
    per_codec_register();
    oer_codec_register();
    const char* ber_plain = "30 0A 30 03 02 01 01 03 03 00 FF 01";
    const char* ber_typed = "30 10 30 03 02 01 02 03 09 00 30 06 02 01 05 02 01 07";
    const char* aper_typed = "00 01 02 28 04 01 05 01 07";
    const codec_row rows[] = {
        // An object without &Value: plain bits whether the relations are followed or not.
        {"plain BER", MODULE, "Signed", PLAIN, codec::ber, ber_plain, codec_expect::round_trip, 0, RESOLVED},
        {"plain BER unresolved", MODULE, "Signed", PLAIN, codec::ber, ber_plain},
        {"plain DER", MODULE, "Signed", PLAIN, codec::der, ber_plain, codec_expect::round_trip, 0, RESOLVED},
        {"plain PER", MODULE, "Signed", PLAIN, codec::per_aligned, "00 01 01 10 FF 01", codec_expect::round_trip,
         0, RESOLVED},
        {"plain UPER", MODULE, "Signed", PLAIN, codec::per_unaligned, "00 80 88 7F 80 80",
         codec_expect::round_trip, 0, RESOLVED},
        {"plain OER", MODULE, "Signed", PLAIN, codec::oer, "00 01 01 03 00 FF 01", codec_expect::round_trip, 0,
         RESOLVED},
        // With the parameters, which the same key types from inside alg: NULL, 05 00.
        {"plain with parameters BER", MODULE, "Signed", "{ alg { id 1, params NULL : NULL }, sig 'FF01'H }",
         codec::ber, "30 0C 30 05 02 01 01 05 00 03 03 00 FF 01", codec_expect::round_trip, 0, RESOLVED},
        // No object of the extensible set: no type either.
        {"unlisted BER", MODULE, "Signed", UNLISTED, codec::ber, "30 0A 30 03 02 01 03 03 03 00 FF 01",
         codec_expect::round_trip, 0, RESOLVED},
        {"unlisted PER", MODULE, "Signed", UNLISTED, codec::per_aligned, "00 01 03 10 FF 01",
         codec_expect::round_trip, 0, RESOLVED},
        // An object with a type: the contained value, under the outer rules.
        {"typed BER", MODULE, "Signed", TYPED, codec::ber, ber_typed, codec_expect::round_trip, 0, RESOLVED, nullptr,
         TYPED},
        {"typed DER", MODULE, "Signed", TYPED, codec::der, ber_typed, codec_expect::round_trip, 0, RESOLVED},
        {"typed PER", MODULE, "Signed", TYPED, codec::per_aligned, aper_typed, codec_expect::round_trip, 0, RESOLVED,
         nullptr, TYPED},
        {"typed UPER", MODULE, "Signed", TYPED, codec::per_unaligned, "00 81 14 02 00 82 80 83 80",
         codec_expect::round_trip, 0, RESOLVED},
        {"typed OER", MODULE, "Signed", TYPED, codec::oer, "00 01 02 06 00 04 01 05 01 07", codec_expect::round_trip,
         0, RESOLVED},
        // With the parameters: BOOLEAN TRUE, BER 01 01 FF; aligned PER alg's presence bit set,
        // the open type's length and its one octet 80.
        {"typed with parameters BER", MODULE, "Signed",
         "{ alg { id 2, params BOOLEAN : TRUE }, sig CONTAINING Sig : { a 5, b 7 } }", codec::ber,
         "30 13 30 06 02 01 02 01 01 FF 03 09 00 30 06 02 01 05 02 01 07", codec_expect::round_trip, 0, RESOLVED,
         nullptr, "{ alg { id 2, params BOOLEAN : TRUE }, sig CONTAINING Sig : { a 5, b 7 } }"},
        {"typed with parameters PER", MODULE, "Signed",
         "{ alg { id 2, params BOOLEAN : TRUE }, sig CONTAINING Sig : { a 5, b 7 } }", codec::per_aligned,
         "80 01 02 01 80 28 04 01 05 01 07", codec_expect::round_trip, 0, RESOLVED},
        // The key beside the signature instead of inside a component.
        {"flat typed BER", MODULE, "Flat", "{ id 2, sig CONTAINING Sig : { a 5, b 7 } }", codec::ber,
         "30 0E 02 01 02 03 09 00 30 06 02 01 05 02 01 07", codec_expect::round_trip, 0, RESOLVED, nullptr,
         "{ id 2, sig CONTAINING Sig : { a 5, b 7 } }"},
        {"flat plain BER", MODULE, "Flat", "{ id 1, sig 'FF01'H }", codec::ber, "30 08 02 01 01 03 03 00 FF 01",
         codec_expect::round_trip, 0, RESOLVED},
        // Relations not followed: the type is not known, the bits stay bits.
        {"typed BER unresolved", MODULE, "Signed", "{ alg { id 2 }, sig '3006020105020107'H }", codec::ber,
         ber_typed},
        {"typed PER unresolved", MODULE, "Signed", "{ alg { id 2 }, sig '0401050107'H }", codec::per_aligned,
         aper_typed},
        // A key that no object of a set without extension marker holds is refused.
        {"closed BER", MODULE, "Closed", "{ id 3, sig 'FF01'H }", codec::ber, "30 08 02 01 03 03 03 00 FF 01",
         DECODE_ERROR, ROW_NO_OBJECT, RESOLVED},
    };
    run_codec_rows(rows, "-ber -der -per -uper -oer -debug");
}

} // namespace
