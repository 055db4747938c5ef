// The component, element and named-number checks on parsed modules: ANY DEFINED BY
// identifiers, the tag order of CHOICE extension additions, NULL components under PER
// and OER, named numbers, named bits and enumerations, the index field of classes and
// the identifiers of components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/builtin_structures.h"
#include "compiler/check/tests/type_check_fixture.h"

namespace {

using type_check_testing::check_module_text;
using type_check_testing::checked_module;

using type_check_testing::message_case;
using type_check_testing::module;

class MemberMessages : public ::testing::TestWithParam<message_case> {};

TEST_P(MemberMessages, AreGivenExactly) {
    const message_case& c = GetParam();
    checked_module result = check_module_text(c.text, c.options);
    EXPECT_EQ(result.ids, c.expected) << result.messages;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemberMessages,
    ::testing::Values(
        message_case{"AnyDefinedByOptionalIdentifier",
                     module("T ::= SEQUENCE { a ANY DEFINED BY id, id INTEGER OPTIONAL }"),
                     {"-1990"},
                     {"A0010E"}},
        message_case{"AnyDefinedByMissingIdentifier",
                     module("T ::= SEQUENCE { a ANY DEFINED BY id, b INTEGER }"),
                     {"-1990"},
                     {"A0008E"}},
        message_case{"ChoiceAdditionsOutOfTagOrder",
                     module("C ::= CHOICE { r NULL, ..., a [1] INTEGER, b [0] BOOLEAN }"),
                     {},
                     {"A0137E"}},
        message_case{"ChoiceAdditionsInTagOrder",
                     module("C ::= CHOICE { r NULL, ..., a [1] INTEGER, b [2] BOOLEAN }"),
                     {},
                     {}},
        message_case{"NullComponentUnderPer", module("T ::= SEQUENCE { n NULL }"), {"-per"}, {"A0543W"}},
        message_case{"OptionalNullComponentUnderPer", module("T ::= SEQUENCE { n NULL OPTIONAL }"), {"-per"}, {}},
        message_case{"NullComponentWithoutPer", module("T ::= SEQUENCE { n NULL }"), {}, {}},
        message_case{"DuplicateNamedNumbers", module("T ::= INTEGER { a(1), b(1) }"), {}, {"A0006E"}},
        message_case{"DistinctNamedNumbers", module("T ::= INTEGER { a(1), b(2) }"), {}, {}},
        message_case{"NegativeNamedBit",
                     module("minus INTEGER ::= -1\nT ::= BIT STRING { x(minus) }"),
                     {},
                     {"A0054E"}},
        message_case{"NamedNumberNotInteger",
                     module("yes BOOLEAN ::= TRUE\nT ::= INTEGER { x(yes) }"),
                     {},
                     {"A0055E"}},
        message_case{"DescendingAdditionalEnumerations",
                     module("E ::= ENUMERATED { a, ..., b(5), c(3) }"),
                     {},
                     {"A0128E"}},
        message_case{"AscendingAdditionalEnumerations", module("E ::= ENUMERATED { a, ..., b(3), c(5) }"), {}, {}},
        message_case{"NameRepeatedThroughUntaggedChoice",
                     module("T ::= SEQUENCE { a INTEGER, CHOICE { a BOOLEAN, b NULL } }"),
                     {"-ber"},
                     {"A0067E"}},
        message_case{"DuplicateApplicationTagUnder1990",
                     module("A ::= [APPLICATION 3] INTEGER\nB ::= [APPLICATION 3] BOOLEAN", "IMPLICIT TAGS"),
                     {"-1990"},
                     {"A0001W"}},
        message_case{"ClassAsComponent",
                     module("C ::= CLASS { &id INTEGER }\nT ::= SEQUENCE { a C }"),
                     {},
                     {"A0399E"}},
        message_case{"ClassAsListElement",
                     module("C ::= CLASS { &id INTEGER }\nT ::= SEQUENCE OF C"),
                     {},
                     {"A0400E"}},
        message_case{"NoExtensionMarkerWithDesignerWarnings",
                     module("T ::= SEQUENCE { a INTEGER }\nU ::= SEQUENCE { a INTEGER, b INTEGER }\n"
                            "V ::= SEQUENCE { a INTEGER, ... }"),
                     {"-per", "-designerWarnings"},
                     {"A0563W"}},
        message_case{"UnnamedRecursiveChoice",
                     module("T ::= CHOICE { a INTEGER, T }"),
                     {"-ber"},
                     {"A0067E", "A0068E"}},
        message_case{"VariableTypeFieldWithoutTheDefaultOfItsTypeField",
                     module("C ::= CLASS { &Type DEFAULT INTEGER, &value &Type }"),
                     {},
                     {"A0355E"}},
        message_case{"VariableTypeFieldNotOptionalLikeItsTypeField",
                     module("C ::= CLASS { &Type OPTIONAL, &value &Type }"),
                     {},
                     {"A0356E"}},
        message_case{"VariableTypeFieldsAsTheirTypeFields",
                     module("C ::= CLASS { &Type OPTIONAL, &value &Type OPTIONAL, &Other, &other &Other }"),
                     {},
                     {}},
        message_case{"UniqueObjectField",
                     module("D ::= CLASS { &id INTEGER }\nC ::= CLASS { &id INTEGER, &obj D UNIQUE }"),
                     {},
                     {"A1074E"}},
        message_case{"DuplicateApplicationTagWithoutOption",
                     module("A ::= [APPLICATION 3] INTEGER\nB ::= [APPLICATION 3] BOOLEAN", "IMPLICIT TAGS"),
                     {},
                     {}}),
    [](const ::testing::TestParamInfo<message_case>& info) { return std::string(info.param.title); });

TEST(MemberChecks, NullComponentNamesTheRulesThatDropIt) {
    std::string text = module("T ::= SEQUENCE { n NULL, m NULL OPTIONAL }");
    checked_module per = check_module_text(text, {"-per"});
    EXPECT_NE(per.messages.find("when using PER."), std::string::npos) << per.messages;
    checked_module oer = check_module_text(text, {"-oer"});
    EXPECT_NE(oer.messages.find("when using OER."), std::string::npos) << oer.messages;
    checked_module both = check_module_text(text, {"-per", "-oer"});
    EXPECT_NE(both.messages.find("when using PER or OER."), std::string::npos) << both.messages;
    EXPECT_EQ(both.count("A0543W"), 1) << both.messages;
}

TEST(MemberChecks, DuplicateNamedNumberNamesTheEarlierIdentifier) {
    checked_module result = check_module_text(module("T ::= INTEGER { a(1), b(1) }"));
    EXPECT_NE(result.messages.find("'a' has the value '1' which is used more than once."), std::string::npos)
        << result.messages;
}

TEST(MemberChecks, AnyDefinedByLinksTheIdentifierType) {
    checked_module result = check_module_text(module("T ::= SEQUENCE { id INTEGER, a ANY DEFINED BY id }"), {"-1990"},
                                              [](std::map<std::string, type_node*>&) {
                                                  EXPECT_EQ(type_check_testing::calls.any_defined_by,
                                                            std::vector<std::string>{"INTEGER"});
                                              });
    EXPECT_TRUE(result.ids.empty()) << result.messages;
}

TEST(MemberChecks, ClassWithoutUniqueFieldGetsTheIndexFieldLast) {
    std::string text = module("C ::= CLASS { &id INTEGER, &Type }\n"
                              "D ::= CLASS { &id INTEGER UNIQUE, &Type }");
    bool looked = false;
    check_module_text(text, {}, [&](std::map<std::string, type_node*>& types) {
        looked = true;
        type_node* c = resolve_type(types["C"]);
        ASSERT_NE(c, nullptr);
        component_record* last = c->payload[0].component;
        int count = 1;
        while (last->next != nullptr) {
            last = last->next;
            ++count;
        }
        EXPECT_EQ(count, 3);
        EXPECT_STREQ(last->name->text, "_vyr_unique_index");
        EXPECT_NE(last, predefined_unique_index); // a copy: the shared record keeps no link
        type_node* d = resolve_type(types["D"]);
        ASSERT_NE(d, nullptr);
        for (component_record* f = d->payload[0].component; f != nullptr; f = f->next)
            EXPECT_STRNE(f->name->text, "_vyr_unique_index");
    });
    EXPECT_TRUE(looked);
}

TEST(MemberChecks, ComponentTypesGetTheirRepresentationChecked) {
    check_module_text(module("T ::= SEQUENCE { a INTEGER, b SEQUENCE OF BOOLEAN }"), {},
                      [](std::map<std::string, type_node*>&) {
                          const auto& names = type_check_testing::calls.representation_defaults;
                          auto has = [&](const std::string& n) {
                              for (const std::string& s : names)
                                  if (s == n) return true;
                              return false;
                          };
                          EXPECT_TRUE(has("a"));
                          EXPECT_TRUE(has("b"));
                          EXPECT_TRUE(has("the Type specified in the SEQUENCE OF Type"));
                      });
}

TEST(MemberChecks, ClassFieldsWithoutTypeIdentifierUniqueness) {
    checked_module result = check_module_text(module("C ::= CLASS { &id INTEGER UNIQUE, &Type }"));
    EXPECT_TRUE(result.ids.empty()) << result.messages;
}

TEST(MemberChecks, ComponentThatIsAClassNamesItsKind) {
    checked_module result = check_module_text(module("C ::= CLASS { &id INTEGER }\nT ::= SEQUENCE { a C }"));
    EXPECT_NE(result.messages.find("Field 'a' of the SET, SEQUENCE, or CHOICE is not permitted to be an ObjectClass."),
              std::string::npos)
        << result.messages;
}

} // namespace
