// The kind the representation builder chooses for each ASN.1 form and representation
// directive, with the sizes that come with it, checked on module texts compiled through
// the front end.
#include <gtest/gtest.h>

#include "builder_fixture.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/type_info.h"

namespace {

struct kind_case {
    const char* label;
    const char* assignments; // the type T and what it needs
    std::vector<std::string> options;
    int32_t kind;
};

class KindChoice : public ::testing::TestWithParam<kind_case> {};

TEST_P(KindChoice, GivesTheKindOfTheTable) {
    const kind_case& c = GetParam();
    build_outcome out = build_type_of(module_text(c.assignments), "T", c.options);
    ASSERT_TRUE(out.type.found) << out.run.result.messages << out.run.error_text;
    EXPECT_EQ(out.type.kind, c.kind) << out.run.result.messages;
}

const kind_case kind_cases[] = {
    {"Boolean", "T ::= BOOLEAN", {}, GK_BOOLEAN},
    {"Null", "T ::= NULL", {}, GK_NULL},
    {"IntegerNonNegative", "T ::= INTEGER (0..MAX)", {}, GK_INTEGER_UNSIGNED},
    {"IntegerNegative", "T ::= INTEGER (-1..5)", {}, GK_INTEGER},
    {"IntegerExtensible", "T ::= INTEGER (0..5, ...)", {}, GK_INTEGER},
    {"IntegerNouint", "T ::= INTEGER (0..5)", {"-zcompat", "nouint"}, GK_INTEGER},
    {"IntegerHuge", "T ::= INTEGER (0..5) --<HUGE>--", {}, GK_HUGE_INTEGER},
    {"BitStringPaddedSmall", "T ::= BIT STRING (SIZE(20)) --<PADDED>--", {}, GK_BIT_STRING_PADDED_INT},
    {"BitStringPaddedLarge", "T ::= BIT STRING (SIZE(40)) --<PADDED>--", {}, GK_BIT_STRING_PADDED},
    {"BitStringVarying", "T ::= BIT STRING (SIZE(1..40)) --<VARYING>--", {}, GK_BIT_STRING_VARYING},
    {"BitStringUnbounded", "T ::= BIT STRING --<UNBOUNDED>--", {}, GK_BIT_STRING_UNBOUNDED},
    {"OctetStringUnbounded", "T ::= OCTET STRING", {}, GK_OCTET_STRING_UNBOUNDED},
    {"OctetStringVarying", "T ::= OCTET STRING (SIZE(1..10)) --<VARYING>--", {}, GK_OCTET_STRING_VARYING},
    {"OctetStringPadded", "T ::= OCTET STRING (SIZE(10)) --<PADDED>--", {}, GK_OCTET_STRING_PADDED},
    {"StringUnbounded", "T ::= IA5String --<UNBOUNDED>--", {}, GK_CHAR_STRING_UNBOUNDED},
    {"StringPadded", "T ::= IA5String (SIZE(8)) --<PADDED>--", {}, GK_CHAR_STRING_PADDED},
    {"StringVarying", "T ::= IA5String (SIZE(1..8)) --<VARYING>--", {}, GK_CHAR_STRING_VARYING},
    {"StringNullterm", "T ::= IA5String (SIZE(1..8)) --<NULLTERM>--", {}, GK_CHAR_STRING_NULLTERM},
    {"StringOnechar", "T ::= IA5String (SIZE(1)) --<ONECHAR>--", {}, GK_CHAR_STRING_ONECHAR},
    {"BmpString", "T ::= BMPString", {}, GK_BMP_STRING},
    {"UniversalString", "T ::= UniversalString", {}, GK_UNIVERSAL_STRING},
    {"UtcTime", "T ::= UTCTime", {}, GK_UTC_TIME},
    {"GeneralizedTime", "T ::= GeneralizedTime", {}, GK_GENERALIZED_TIME},
    {"GeneralizedTimeNullterm", "T ::= GeneralizedTime --<NULLTERM>--", {}, GK_CHAR_STRING_NULLTERM},
    {"OidEncoded", "T ::= OBJECT IDENTIFIER --<ENCODED>--", {}, GK_OID_ENCODED},
    {"OidLinked", "T ::= OBJECT IDENTIFIER --<LINKED>--", {}, GK_OID_LINKED},
    {"OidArray", "T ::= OBJECT IDENTIFIER --<ARRAY | OBJECTID 10>--", {}, GK_OID_ARRAY},
    {"RelativeOidEncoded", "T ::= RELATIVE-OID --<ENCODED>--", {}, GK_RELATIVE_OID_ENCODED},
    {"EnumeratedUnsigned", "T ::= ENUMERATED {a(0), b(1)}", {}, GK_ENUMERATED_UNSIGNED},
    {"EnumeratedNegative", "T ::= ENUMERATED {a(-1), b(1)}", {}, GK_ENUMERATED},
    {"EnumeratedExtensible", "T ::= ENUMERATED {a(0), b(1), ...}", {}, GK_ENUMERATED},
    {"Real", "T ::= REAL", {}, GK_REAL},
    {"RealDecimal", "T ::= REAL --<DECIMAL>--", {}, GK_REAL_DECIMAL},
    {"RealMixed", "T ::= REAL --<MIXED>--", {}, GK_REAL_MIXED},
    {"Sequence", "T ::= SEQUENCE {a BOOLEAN}", {}, GK_SEQUENCE},
    {"Set", "T ::= SET {a BOOLEAN}", {}, GK_SET},
    {"Choice", "T ::= CHOICE {a BOOLEAN, b NULL}", {}, GK_CHOICE},
    {"SequenceOfArray", "T ::= S --<ARRAY>--\nS ::= SEQUENCE (SIZE(1..4)) OF INTEGER", {}, GK_SEQUENCE_OF_ARRAY},
    {"SequenceOfLinked", "T ::= SEQUENCE --<LINKED>-- OF INTEGER", {}, GK_SEQUENCE_OF_LINKED},
    {"SequenceOfUnbounded", "T ::= SEQUENCE --<UNBOUNDED>-- OF INTEGER", {}, GK_SEQUENCE_OF_UNBOUNDED},
    {"SequenceOfDlinked", "T ::= SEQUENCE --<DLINKED>-- OF INTEGER", {}, GK_SEQUENCE_OF_DLINKED},
    {"SequenceOfDlinkedPlus", "T ::= SEQUENCE --<DLINKED-PLUS>-- OF INTEGER", {}, GK_SEQUENCE_OF_DLINKED_PLUS},
    {"SetOfArray", "T ::= S --<ARRAY>--\nS ::= SET (SIZE(1..4)) OF BOOLEAN", {}, GK_SET_OF_ARRAY},
    {"SetOfLinked", "T ::= SET --<LINKED>-- OF BOOLEAN", {}, GK_SET_OF_LINKED},
    {"SetOfUnbounded", "T ::= SET --<UNBOUNDED>-- OF BOOLEAN", {}, GK_SET_OF_UNBOUNDED},
    {"SetOfDlinked", "T ::= SET --<DLINKED>-- OF BOOLEAN", {}, GK_SET_OF_DLINKED},
    {"SetOfDlinkedPlus", "T ::= SET --<DLINKED-PLUS>-- OF BOOLEAN", {}, GK_SET_OF_DLINKED_PLUS},
    {"Time", "T ::= TIME", {}, GK_TIME},
    {"Date", "T ::= DATE", {}, GK_TIME},
    {"EmbeddedPdv", "T ::= EMBEDDED PDV", {}, GK_EMBEDDED_PDV},
    {"OpenType", "T ::= TYPE-IDENTIFIER.&Type", {}, GK_OPEN_TYPE},
    {"ValueSet", "T INTEGER ::= {1 | 2}", {}, GK_VALUE_SET},
    {"Class", "T ::= CLASS { &id INTEGER }", {}, GK_CLASS},
    {"CharacterString", "T ::= CHARACTER STRING", {}, GK_CHARACTER_STRING},
    // ValueInFile is the Java compiler's: the library keeps the ordinary kinds.
    {"BitStringValueInFile", "--<ASN1.ValueInFile M.T>--\nT ::= BIT STRING", {}, GK_BIT_STRING_UNBOUNDED},
    {"SequenceOfValueInFile", "--<ASN1.ValueInFile M.T>--\nT ::= SEQUENCE OF INTEGER", {}, GK_SEQUENCE_OF_LINKED},
    {"VaryingStaysVarying", "T ::= IA5String (SIZE(1..20)) --<VARYING>--", {}, GK_CHAR_STRING_VARYING},
};

// The LINKED and DLINKED string forms, which the directive checks of the front end do not
// let through from a specification: the directive bits are set on the record before the
// build.
struct linked_case {
    const char* label;
    const char* assignments;
    uint32_t directives;
    int32_t kind;
};
class LinkedStringForms : public ::testing::TestWithParam<linked_case> {};

TEST_P(LinkedStringForms, FollowTheLinkedDirectives) {
    const linked_case& c = GetParam();
    uint32_t bits = c.directives;
    build_outcome out = build_type_of(module_text(c.assignments), "T", {}, "",
                                      [bits](type_node* node) { node->info->directives[0] |= bits; });
    ASSERT_TRUE(out.type.found) << out.run.result.messages;
    EXPECT_EQ(out.type.kind, c.kind);
}

const linked_case linked_cases[] = {
    {"OctetUnboundedLinked", "T ::= OCTET STRING --<UNBOUNDED>--", DIR1_LINKED, GK_OCTET_STRING_UNBOUNDED_LINKED},
    {"OctetVaryingLinked", "T ::= OCTET STRING (SIZE(1..4)) --<VARYING>--", DIR1_LINKED, GK_OCTET_STRING_VARYING_LINKED},
    {"OctetUnboundedDlinked", "T ::= OCTET STRING --<UNBOUNDED>--", DIR1_DLINKED, GK_OCTET_STRING_UNBOUNDED_DLINKED},
    {"OctetVaryingDlinked", "T ::= OCTET STRING (SIZE(1..4)) --<VARYING>--", DIR1_DLINKED, GK_OCTET_STRING_VARYING_DLINKED},
    {"BitUnboundedLinked", "T ::= BIT STRING --<UNBOUNDED>--", DIR1_LINKED, GK_BIT_STRING_UNBOUNDED_LINKED},
    {"BitVaryingLinked", "T ::= BIT STRING (SIZE(1..4)) --<VARYING>--", DIR1_LINKED, GK_BIT_STRING_VARYING_LINKED},
    {"BitUnboundedDlinked", "T ::= BIT STRING --<UNBOUNDED>--", DIR1_DLINKED, GK_BIT_STRING_UNBOUNDED_DLINKED},
    {"BitVaryingDlinked", "T ::= BIT STRING (SIZE(1..4)) --<VARYING>--", DIR1_DLINKED, GK_BIT_STRING_VARYING_DLINKED},
    {"CharVaryingLinked", "T ::= IA5String (SIZE(1..4)) --<VARYING>--", DIR1_LINKED, GK_CHAR_STRING_VARYING_LINKED},
    {"CharNulltermLinked", "T ::= IA5String (SIZE(1..4)) --<NULLTERM>--", DIR1_LINKED, GK_CHAR_STRING_NULLTERM_LINKED},
    {"CharUnboundedLinked", "T ::= IA5String --<UNBOUNDED>--", DIR1_LINKED, GK_CHAR_STRING_UNBOUNDED_LINKED},
    {"CharVaryingDlinked", "T ::= IA5String (SIZE(1..4)) --<VARYING>--", DIR1_DLINKED, GK_CHAR_STRING_VARYING_DLINKED},
    {"CharNulltermDlinked", "T ::= IA5String (SIZE(1..4)) --<NULLTERM>--", DIR1_DLINKED, GK_CHAR_STRING_NULLTERM_DLINKED},
    {"CharUnboundedDlinked", "T ::= IA5String --<UNBOUNDED>--", DIR1_DLINKED, GK_CHAR_STRING_UNBOUNDED_DLINKED},
};
INSTANTIATE_TEST_SUITE_P(Strings, LinkedStringForms, ::testing::ValuesIn(linked_cases),
                         [](const ::testing::TestParamInfo<linked_case>& info) { return info.param.label; });

INSTANTIATE_TEST_SUITE_P(Forms, KindChoice, ::testing::ValuesIn(kind_cases),
                         [](const ::testing::TestParamInfo<kind_case>& info) { return info.param.label; });

} // namespace
