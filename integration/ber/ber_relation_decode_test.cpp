// Automatic decoding of open types through a component relation (AUTOMATIC_ENCDEC) over a
// table the compiler builds: the key component selects the information object whose type
// decodes the open type; without a matching object, or without the flag, the encoding is kept.
#include <gtest/gtest.h>

#include "integration/ber/ber_structures_fixture.h"

namespace {

struct Relations {
    static constexpr const char* file = "ber_relations.asn";
    static constexpr const char* options = "-ber -debug";
};
using BerRelationDecode = ber_structures_suite<Relations>;

TEST_F(BerRelationDecode, ArgumentIsDecodedAsTheTypeItsObjectNames) {
    // id [0] 1 or 2; argument [1] (explicit, an open type) INTEGER 7 or IA5String "abc".
    const value_row rows[] = {
        {"Invoke", "30 08 80 01 01 A1 03 02 01 07", "value Invoke ::= { id 1, argument INTEGER : 7 }"},
        {"Invoke", "30 0A 80 01 02 A1 05 16 03 61 62 63", "value Invoke ::= { id 2, argument IA5String : \"abc\" }"},
    };
    expect_values(*module, rows, std::size(rows), AUTOMATIC_ENCDEC);
}

TEST_F(BerRelationDecode, AnIdNoObjectHasKeepsTheEncodingOrIsRefused) {
    // id 3 in the extensible set keeps the argument's encoding; id 1 there decodes as usual.
    const value_row rows[] = {
        {"OpenInvoke", "30 08 80 01 03 A1 03 02 01 07", "value OpenInvoke ::= { id 3, argument '020107'H }"},
        {"OpenInvoke", "30 08 80 01 01 A1 03 02 01 07", "value OpenInvoke ::= { id 1, argument INTEGER : 7 }"},
    };
    expect_values(*module, rows, std::size(rows), AUTOMATIC_ENCDEC);
    // An id outside a set that is not extensible is refused.
    const error_row refused[] = {
        {"Invoke", "30 08 80 01 03 A1 03 02 01 07", 44, "0003S: PDU number not in range for an open type: 0",
         AUTOMATIC_ENCDEC},
    };
    expect_errors(*module, refused, std::size(refused));
}

TEST_F(BerRelationDecode, WithoutTheFlagTheEncodingIsKept) {
    const value_row rows[] = {
        {"Invoke", "30 08 80 01 01 A1 03 02 01 07", "value Invoke ::= { id 1, argument '020107'H }"},
    };
    expect_values(*module, rows, std::size(rows));
}

} // namespace
