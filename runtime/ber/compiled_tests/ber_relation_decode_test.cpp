// Automatic decoding of open types through a component relation (AUTOMATIC_ENCDEC) over a
// table the compiler builds: the key component selects the information object whose type
// decodes the open type; without a matching object, or without the flag, the encoding is kept.
#include <gtest/gtest.h>

#include "runtime/ber/compiled_tests/ber_structures_fixture.h"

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
    // id 3: in the extensible set the argument keeps its encoding ...
    structure_outcome open = module->decode("OpenInvoke", "30 08 80 01 03 A1 03 02 01 07", AUTOMATIC_ENCDEC);
    ASSERT_EQ(open.code, 0) << open.message;
    EXPECT_EQ(open.printed, "value OpenInvoke ::= { id 3, argument '020107'H }");
    // ... while an id outside a set that is not extensible is refused.
    structure_outcome closed = module->decode("Invoke", "30 08 80 01 03 A1 03 02 01 07", AUTOMATIC_ENCDEC);
    EXPECT_EQ(closed.code, 44);
    EXPECT_NE(closed.message.find("0003S: PDU number not in range for an open type: 0"), std::string::npos)
        << closed.message;
    // A known id in the extensible set decodes as in the closed one.
    structure_outcome known = module->decode("OpenInvoke", "30 08 80 01 01 A1 03 02 01 07", AUTOMATIC_ENCDEC);
    ASSERT_EQ(known.code, 0) << known.message;
    EXPECT_EQ(known.printed, "value OpenInvoke ::= { id 1, argument INTEGER : 7 }");
}

TEST_F(BerRelationDecode, WithoutTheFlagTheEncodingIsKept) {
    structure_outcome off = module->decode("Invoke", "30 08 80 01 01 A1 03 02 01 07");
    ASSERT_EQ(off.code, 0) << off.message;
    EXPECT_EQ(off.printed, "value Invoke ::= { id 1, argument '020107'H }");
}

} // namespace
