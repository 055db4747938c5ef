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

TEST_F(BerRelationDecode, ALateKeyDecodesTheArgumentOnceTheValueIsComplete) {
    // argument [0] (explicit) INTEGER 7 or IA5String "abc", then id [1] 1 or 2.
    const value_row rows[] = {
        {"LateInvoke", "30 08 A0 03 02 01 07 81 01 01", "value LateInvoke ::= { argument INTEGER : 7, id 1 }"},
        {"LateInvoke", "30 0A A0 05 16 03 61 62 63 81 01 02",
         "value LateInvoke ::= { argument IA5String : \"abc\", id 2 }"},
    };
    expect_values(*module, rows, std::size(rows), AUTOMATIC_ENCDEC);
}

TEST_F(BerRelationDecode, AnArgumentOfMoreThanOneElementIsRefusedWhereverItsKeyIs) {
    // The argument's tag [0] or [1] holds INTEGER 7 (02 01 07) and then two octets 00 00, or a
    // second INTEGER 8 (02 01 08): not the encoding of one value, whether the key comes first
    // (the argument decoded at once) or last (decoded once the value is complete).
    const char* single = "0059E: The value is not an encoding of a single ASN.1 type";
    const error_row rows[] = {
        {"Invoke", "30 0A 80 01 01 A1 05 02 01 07 00 00", 5, single, AUTOMATIC_ENCDEC},
        {"LateInvoke", "30 0A A0 05 02 01 07 00 00 81 01 01", 5, single, AUTOMATIC_ENCDEC},
        {"Invoke", "30 0B 80 01 01 A1 06 02 01 07 02 01 08", 5, single, AUTOMATIC_ENCDEC},
        {"LateInvoke", "30 0B A0 06 02 01 07 02 01 08 81 01 01", 5, single, AUTOMATIC_ENCDEC},
    };
    expect_errors(*module, rows, std::size(rows));
}

TEST_F(BerRelationDecode, AKeyInASequenceWrittenInPlaceSelectsTheObject) {
    // list [0] SEQUENCE OF SEQUENCE { id [0], argument [1] (explicit) }: id 1 with INTEGER 7,
    // id 2 with IA5String "abc", and the same elements the other way round.
    const value_row rows[] = {
        {"Invokes", "30 18 A0 16 30 08 80 01 01 A1 03 02 01 07 30 0A 80 01 02 A1 05 16 03 61 62 63",
         "value Invokes ::= { list { { id 1, argument INTEGER : 7 }, "
         "{ id 2, argument IA5String : \"abc\" } } }"},
        {"Invokes", "30 18 A0 16 30 0A 80 01 02 A1 05 16 03 61 62 63 30 08 80 01 01 A1 03 02 01 07",
         "value Invokes ::= { list { { id 2, argument IA5String : \"abc\" }, "
         "{ id 1, argument INTEGER : 7 } } }"},
    };
    expect_values(*module, rows, std::size(rows), AUTOMATIC_ENCDEC);
}

// The open type decodes wherever the relation's parts stand: the key one level out ("@..id"),
// and a parameterized type whose instance is given the set. Nested { id [0] 1, inner [1] { argument [0] (explicit) INTEGER 7 } };
// Holder { f [0] { id [0] 2, argument [1] IA5String "abc" } }.
TEST_F(BerRelationDecode, OpenTypesDecodeAcrossLevelsAndInParameterizedTypes) {
    const value_row rows[] = {
        {"Nested", "30 0A 80 01 01 A1 05 A0 03 02 01 07",
         "value Nested ::= { id 1, inner { argument INTEGER : 7 } }"},
        {"Nested", "30 0C 80 01 02 A1 07 A0 05 16 03 61 62 63",
         "value Nested ::= { id 2, inner { argument IA5String : \"abc\" } }"},
        {"Holder", "30 0C A0 0A 80 01 02 A1 05 16 03 61 62 63",
         "value Holder ::= { f { id 2, argument IA5String : \"abc\" } }"},
        {"Holder", "30 0A A0 08 80 01 01 A1 03 02 01 07", "value Holder ::= { f { id 1, argument INTEGER : 7 } }"},
    };
    expect_values(*module, rows, std::size(rows), AUTOMATIC_ENCDEC);
}

// Objects written inside the set with a built-in type select that type, whether the key is one
// level out ("@..id") or beside the open type.
TEST_F(BerRelationDecode, ObjectsWrittenInsideTheSetSelectTheirBuiltInTypes) {
    const value_row rows[] = {
        {"InlineInvoke", "30 08 80 01 01 A1 03 02 01 07", "value InlineInvoke ::= { id 1, argument INTEGER : 7 }"},
        {"InlineInvoke", "30 0A 80 01 02 A1 05 16 03 61 62 63",
         "value InlineInvoke ::= { id 2, argument IA5String : \"abc\" }"},
        {"InlineNested", "30 0A 80 01 01 A1 05 A0 03 02 01 07",
         "value InlineNested ::= { id 1, inner { argument INTEGER : 7 } }"},
        {"InlineNested", "30 0C 80 01 02 A1 07 A0 05 16 03 61 62 63",
         "value InlineNested ::= { id 2, inner { argument IA5String : \"abc\" } }"},
    };
    expect_values(*module, rows, std::size(rows), AUTOMATIC_ENCDEC);
}

TEST_F(BerRelationDecode, WithoutTheFlagTheEncodingIsKept) {
    const value_row rows[] = {
        {"Invoke", "30 08 80 01 01 A1 03 02 01 07", "value Invoke ::= { id 1, argument '020107'H }"},
    };
    expect_values(*module, rows, std::size(rows));
}

} // namespace
