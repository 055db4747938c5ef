// The recursion walks on parsed modules: recursive components that must be OPTIONAL, the
// pointer wrapper of an OPTIONAL recursive component, CHOICE types without a way out,
// COMPONENTS OF expansion with its messages, and AUTOMATIC tags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/tag_list.h"
#include "compiler/check/tests/type_check_fixture.h"

namespace {

using type_check_testing::check_module_text;
using type_check_testing::checked_module;

using type_check_testing::message_case;
using type_check_testing::module;

class RecursionMessages : public ::testing::TestWithParam<message_case> {};

// -ber: unnamed components are then no XML problem.
TEST_P(RecursionMessages, AreGivenExactly) {
    const message_case& c = GetParam();
    checked_module result = check_module_text(c.text, c.options);
    EXPECT_EQ(result.ids, c.expected) << result.messages;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecursionMessages,
    ::testing::Values(
        message_case{"MandatoryRecursiveComponent", module("T ::= SEQUENCE { a INTEGER, next T }"),
                     {"-ber"},
                     {"A0242E"}},
        message_case{"OptionalRecursiveComponent", module("T ::= SEQUENCE { a INTEGER, next T OPTIONAL }"),
                     {"-ber"},
                     {}},
        // X.680 allows a recursion that some component on the cycle can end: a mandatory
        // recursive component nested in an OPTIONAL one is as good as OPTIONAL itself.
        message_case{"MandatoryRecursionInsideAnOptionalComponent",
                     module("V ::= SEQUENCE { x INTEGER, ..., c [3] SEQUENCE { a [4] V } OPTIONAL }"),
                     {"-ber"},
                     {}},
        message_case{"MandatoryRecursionDeepInsideAnOptionalComponent",
                     module("V ::= SEQUENCE { c SEQUENCE { d SEQUENCE { a V } } OPTIONAL }"),
                     {"-ber"},
                     {}},
        message_case{"MandatoryRecursionWithNoOptionalComponentOnTheCycle",
                     module("V ::= SEQUENCE { c SEQUENCE { d SEQUENCE { a V } } }"),
                     {"-ber"},
                     {"A0242E"}},
        // The OPTIONAL x lies before the cycle W -> a -> W, which nothing can end.
        message_case{"OptionalComponentOutsideTheCycle",
                     module("V ::= SEQUENCE { x W OPTIONAL }\nW ::= SEQUENCE { a W }"),
                     {"-ber"},
                     {"A0242E"}},
        message_case{"OptionalComponentOutsideANestedCycle",
                     module("V ::= SEQUENCE { x SEQUENCE { y W } OPTIONAL }\nW ::= SEQUENCE { a W }"),
                     {"-ber"},
                     {"A0242E"}},
        message_case{"RecursionThroughSequenceOf", module("T ::= SEQUENCE OF T"),
                     {"-ber"},
                     {}},
        message_case{"RecursionThroughListComponent", module("T ::= SEQUENCE { kids SEQUENCE OF T }"),
                     {"-ber"},
                     {}},
        message_case{"MutualMandatoryRecursion",
                     module("A ::= SEQUENCE { b B }\nB ::= SEQUENCE { a A }"),
                     {"-ber"},
                     {"A0242E"}},
        message_case{"ChoiceWithoutWayOut", module("C ::= CHOICE { a C, b C }"),
                     {"-ber"},
                     {"C0265E"}},
        message_case{"ChoiceWithWayOut", module("C ::= CHOICE { a C, b NULL }"),
                     {"-ber"},
                     {}},
        message_case{"ComponentsOfWrongForm",
                     module("S ::= SEQUENCE { COMPONENTS OF SET { x INTEGER } }"),
                     {"-ber"},
                     {"A0057E"}},
        message_case{"ComponentsOfOnlyAdditions",
                     module("R ::= SEQUENCE { ..., x INTEGER, y BOOLEAN }\nS ::= SEQUENCE { COMPONENTS OF R }"),
                     {"-ber"},
                     {"A0515I", "A0515I", "A1207E"}},
        message_case{"ComponentsOfItself", module("S ::= SEQUENCE { a INTEGER, COMPONENTS OF S }"),
                     {"-ber"},
                     {"A0003E"}},
        message_case{"UnnamedMandatoryRecursiveComponent",
                     module("T ::= SET { a INTEGER, T }"),
                     {"-ber"},
                     {"A0259E"}},
        message_case{"RecursiveContainedType", module("T ::= OCTET STRING (CONTAINING T)"),
                     {"-ber"},
                     {"A1081E"}},
        message_case{"InfiniteDefaultValue",
                     module("S ::= SEQUENCE { x INTEGER, next S DEFAULT { x 1 } }"),
                     {"-ber"},
                     {"A0576E"}},
        message_case{"FiniteDefaultValue",
                     module("S ::= SEQUENCE { x INTEGER, next S OPTIONAL }\n"
                            "T ::= SEQUENCE { s S DEFAULT { x 1 } }"),
                     {"-ber"},
                     {}},
        message_case{"DefaultsThatNameAnEnumerationOrANumber",
                     module("P ::= ENUMERATED { low, normal }\n"
                            "N ::= INTEGER { one(1) }\n"
                            "S ::= SEQUENCE { p P DEFAULT normal, n N DEFAULT one, q S OPTIONAL }"),
                     {"-ber"},
                     {}},
        message_case{"ClassWithAMandatoryObjectFieldOfItself",
                     module("C ::= CLASS { &id INTEGER, &next C }"),
                     {"-ber"},
                     {"A0242E"}},
        message_case{"ClassWithAnObjectSetFieldOfItself",
                     module("C ::= CLASS { &id INTEGER, &Others C }"),
                     {"-ber"},
                     {}},
        message_case{"AdditionTaggedUnderAutomaticTags",
                     module("T ::= SEQUENCE { a INTEGER, ..., b [0] BOOLEAN }", "AUTOMATIC TAGS"),
                     {"-ber"},
                     {"A0416E"}}),
    [](const ::testing::TestParamInfo<message_case>& info) { return std::string(info.param.title); });

TEST(RecursiveTypes, MandatoryRecursiveComponentIsNamed) {
    checked_module result = check_module_text(module("T ::= SEQUENCE { a INTEGER, next T }"));
    EXPECT_NE(result.messages.find("The element 'next' is defined recursively"), std::string::npos)
        << result.messages;
}

TEST(RecursiveTypes, OptionalRecursiveComponentGetsAPointerWrapper) {
    bool looked = false;
    checked_module result =
        check_module_text(module("T ::= SEQUENCE { a INTEGER, next T OPTIONAL }"), {},
                          [&](std::map<std::string, type_node*>& types) {
                              looked = true;
                              type_node* sequence = resolve_type(types["T"]);
                              ASSERT_NE(sequence, nullptr);
                              component_record* a = sequence->payload[0].component;
                              component_record* next = a->next;
                              ASSERT_NE(next, nullptr);
                              EXPECT_EQ(a->flags & COMPONENT_RECURSIVE, 0u);
                              EXPECT_NE(next->flags & COMPONENT_RECURSIVE, 0u);
                              type_node* wrapper = next->type;
                              ASSERT_EQ(wrapper->form, FORM_CONSTRAINED);
                              EXPECT_EQ(wrapper->payload[2].byte, 1);
                              constraint_node* element = wrapper->payload[0].constraint;
                              ASSERT_NE(element, nullptr);
                              EXPECT_EQ(element->kind, CONSTRAINT_DIRECTIVES);
                              EXPECT_NE(element->directive.given[0] & DIR1_POINTER, 0u);
                              EXPECT_NE(element->operand[0].directive_word & DIR1_POINTER, 0u);
                              // The wrapper holds the reference written, which resolves to T.
                              type_node* inner = wrapper->payload[1].type;
                              ASSERT_EQ(inner->form, FORM_REFERENCE);
                              EXPECT_EQ(resolve_type(inner), sequence);
                              // After the rerun of the global check the wrapper is checked and
                              // resolved like the rest.
                              EXPECT_EQ(wrapper->resolved, sequence);
                              ASSERT_NE(wrapper->info, nullptr);
                              EXPECT_NE(wrapper->info->directives[0] & DIR1_POINTER, 0u);
                          });
    EXPECT_TRUE(looked);
    EXPECT_TRUE(result.ids.empty()) << result.messages;
}

TEST(RecursiveTypes, RecursiveComponentInsideAnOptionalOneGetsAPointerWrapper) {
    bool looked = false;
    checked_module result = check_module_text(
        module("V ::= SEQUENCE { x INTEGER, c SEQUENCE { a V } OPTIONAL }"), {},
        [&](std::map<std::string, type_node*>& types) {
            looked = true;
            type_node* v = resolve_type(types["V"]);
            ASSERT_NE(v, nullptr);
            component_record* c = v->payload[0].component->next;
            ASSERT_NE(c, nullptr);
            type_node* inner = resolve_type(c->type);
            ASSERT_NE(inner, nullptr);
            ASSERT_EQ(inner->form, FORM_SEQUENCE);
            component_record* a = inner->payload[0].component;
            // The cycle V -> c -> a -> V is ended at a, whose value is held through a pointer.
            EXPECT_NE(a->flags & COMPONENT_RECURSIVE, 0u);
            ASSERT_EQ(a->type->form, FORM_CONSTRAINED);
            EXPECT_EQ(a->type->payload[2].byte, 1);
            EXPECT_EQ(resolve_type(a->type), v);
        });
    EXPECT_TRUE(looked);
    EXPECT_TRUE(result.ids.empty()) << result.messages;
}

TEST(RecursiveTypes, NonRecursiveComponentsKeepTheirTypes) {
    check_module_text(module("T ::= SEQUENCE { a INTEGER, b SEQUENCE { c BOOLEAN } OPTIONAL }"), {},
                      [](std::map<std::string, type_node*>& types) {
                          type_node* sequence = resolve_type(types["T"]);
                          for (component_record* c = sequence->payload[0].component; c != nullptr; c = c->next) {
                              EXPECT_NE(c->type->form, FORM_CONSTRAINED);
                              EXPECT_EQ(c->flags & COMPONENT_RECURSIVE, 0u);
                          }
                      });
}

TEST(RecursiveTypes, ChoiceWithoutWayOutNamesTheFirstRecursiveAlternative) {
    checked_module result = check_module_text(module("C ::= CHOICE { a C, b C }"));
    EXPECT_NE(result.messages.find("Found recursively defined CHOICE 'a'"), std::string::npos) << result.messages;
}

TEST(RecursiveTypes, ComponentsOfCopiesTheRootComponents) {
    std::string text = module("R ::= SEQUENCE { x INTEGER, ..., y BOOLEAN }\n"
                              "S ::= SEQUENCE { a NULL, COMPONENTS OF R, b REAL }");
    checked_module result = check_module_text(text, {}, [](std::map<std::string, type_node*>& types) {
        type_node* s = types["S"]->payload[1].type;
        ASSERT_EQ(s->form, FORM_SEQUENCE);
        std::vector<std::string> names;
        for (component_record* c = s->payload[3].component; c != nullptr; c = c->next)
            names.emplace_back(c->name != nullptr ? c->name->text : "?");
        EXPECT_EQ(names, (std::vector<std::string>{"a", "x", "b"}));
        // The checked type is the expanded one; the written list keeps its entry.
        type_node* checked = resolve_type(types["S"]);
        EXPECT_EQ(types["S"]->resolved->payload[0].component, s->payload[3].component);
        (void)checked;
        EXPECT_EQ(s->payload[0].component->next->kind, COMPONENT_COMPONENTS_OF);
    });
    EXPECT_EQ(result.ids, std::vector<std::string>{"A0515I"}) << result.messages;
    EXPECT_NE(result.messages.find("The field 'y', which is an extension addition in 'R', is skipped in the "
                                   "definition of 'S', since 'R' was referenced"),
              std::string::npos)
        << result.messages;
}

// The tag codes of the components of a type, in list order (-1 for none).
std::vector<int> first_tags(type_node* structure) {
    std::vector<int> tags;
    component_record* list = structure->payload[3].component != nullptr && structure->form != FORM_CHOICE
                                 ? structure->payload[3].component
                                 : structure->payload[0].component;
    for (component_record* c = list; c != nullptr; c = c->next) {
        short_array* t = c->type->tags;
        tags.push_back(t != nullptr && short_array_count(t) > 0 ? t->slots[0] : -1);
    }
    return tags;
}

TEST(RecursiveTypes, AutomaticTagsNumberRootsThenAdditions) {
    std::string text = module("T ::= SEQUENCE { a INTEGER, ..., b BOOLEAN, ..., c NULL }\n"
                              "C ::= CHOICE { x INTEGER, y CHOICE { p NULL, q BOOLEAN } }\n"
                              "U ::= SEQUENCE { a [5] INTEGER, b BOOLEAN }",
                              "AUTOMATIC TAGS");
    checked_module result = check_module_text(text, {"-norelaySafe"}, [](std::map<std::string, type_node*>& types) {
        // a [0], c [1] (a root after the second marker), then the addition b [2].
        EXPECT_EQ(first_tags(resolve_type(types["T"])), (std::vector<int>{0x8000, 0x8002, 0x8001}));
        type_node* choice = resolve_type(types["C"]);
        EXPECT_EQ(first_tags(choice), (std::vector<int>{0x8000, 0x8001}));
        // The CHOICE alternative is tagged EXPLICIT.
        type_node* y = choice->payload[0].component->next->type;
        ASSERT_EQ(y->form, FORM_TAGGED);
        EXPECT_EQ(y->payload[0].tag->implicit, 0);
        EXPECT_EQ(y->payload[0].tag->automatic, 1);
        // A written tag in the root: no automatic tags at all.
        EXPECT_EQ(first_tags(resolve_type(types["U"])), (std::vector<int>{0x8005, 0x0001}));
    });
    EXPECT_TRUE(result.ids.empty()) << result.messages;
}

// EXTERNAL, EMBEDDED PDV and CHARACTER STRING carry their universal tag as built-in
// nodes; that tag is not written in the module, so their components are tagged
// automatically like the others ([1] over the universal tag of each).
TEST(RecursiveTypes, TheAssociatedTypesDoNotTurnAutomaticTaggingOff) {
    std::string text = module("S ::= SEQUENCE { a INTEGER, p EMBEDDED PDV, c CHARACTER STRING, q BOOLEAN }\n"
                              "E ::= SEQUENCE { a INTEGER, x EXTERNAL }\n"
                              "K ::= CHOICE { a INTEGER, p EMBEDDED PDV }",
                              "AUTOMATIC TAGS");
    bool looked = false;
    checked_module result = check_module_text(text, {"-norelaySafe"}, [&](std::map<std::string, type_node*>& types) {
        looked = true;
        EXPECT_EQ(first_tags(resolve_type(types["S"])), (std::vector<int>{0x8000, 0x8001, 0x8002, 0x8003}));
        EXPECT_EQ(first_tags(resolve_type(types["E"])), (std::vector<int>{0x8000, 0x8001}));
        EXPECT_EQ(first_tags(resolve_type(types["K"])), (std::vector<int>{0x8000, 0x8001}));
    });
    EXPECT_TRUE(looked);
    EXPECT_TRUE(result.ids.empty()) << result.messages;
}

TEST(RecursiveTypes, RelaySafeComponentsGoWhereUnknownExtensionsArrive) {
    std::string text = module("T ::= SEQUENCE { a INTEGER, ..., b BOOLEAN, ..., c NULL }\n"
                              "U ::= SEQUENCE { a INTEGER, ... }\n"
                              "C ::= CHOICE { x INTEGER, ... }\n"
                              "P ::= SEQUENCE { a INTEGER }");
    auto names = [](type_node* structure) {
        std::vector<std::string> out;
        for (component_record* c = structure->payload[0].component; c != nullptr; c = c->next)
            out.emplace_back(c->name != nullptr ? c->name->text : "?");
        return out;
    };
    checked_module result = check_module_text(text, {"-relaySafe"}, [&](std::map<std::string, type_node*>& types) {
        // Before the root components that follow the second marker; at the end of an
        // extensible list; nowhere in a list that cannot be extended.
        EXPECT_EQ(names(resolve_type(types["T"])), (std::vector<std::string>{"a", "b", "vyrUnknownExt", "c"}));
        EXPECT_EQ(names(resolve_type(types["U"])), (std::vector<std::string>{"a", "vyrUnknownExt"}));
        EXPECT_EQ(names(resolve_type(types["C"])), (std::vector<std::string>{"x", "vyrUnknownAlt"}));
        EXPECT_EQ(names(resolve_type(types["P"])), (std::vector<std::string>{"a"}));
    });
    EXPECT_TRUE(result.ids.empty()) << result.messages;
    bool looked = false;
    check_module_text(text, {"-norelaySafe"}, [&](std::map<std::string, type_node*>& types) {
        looked = true;
        EXPECT_EQ(names(resolve_type(types["T"])), (std::vector<std::string>{"a", "b", "c"}));
    });
    EXPECT_TRUE(looked);
}

TEST(RecursiveTypes, CircularComponentsAreReportedWhenAsked) {
    std::string text = module("T ::= SEQUENCE { a INTEGER, next T OPTIONAL }\nC ::= CHOICE { a C, b NULL }");
    checked_module quiet = check_module_text(text);
    EXPECT_TRUE(quiet.ids.empty()) << quiet.messages;
    checked_module told = check_module_text(text, {"-zreportCircularDefinitions"});
    EXPECT_EQ(told.ids, (std::vector<std::string>{"C0994I", "C0994I"})) << told.messages;
    EXPECT_NE(told.messages.find("Component 'next' is circularly defined."), std::string::npos) << told.messages;
    EXPECT_NE(told.messages.find("Component 'a' is circularly defined."), std::string::npos) << told.messages;
}

TEST(RecursiveTypes, EmptyRootListOfComponentsOfNamesBothTypes) {
    checked_module result =
        check_module_text(module("R ::= SEQUENCE { ..., x INTEGER }\nS ::= SEQUENCE { COMPONENTS OF R }"));
    EXPECT_NE(result.messages.find("The 'RootComponentTypeList' of the type 'R' used in the COMPONENTS OF notation "
                                   "within 'S' shall not be empty."),
              std::string::npos)
        << result.messages;
    checked_module relaxed = check_module_text(
        module("R ::= SEQUENCE { ..., x INTEGER }\nS ::= SEQUENCE { COMPONENTS OF R }"), {"-allowbadvalues"});
    EXPECT_TRUE(relaxed.has("A1207W")) << relaxed.messages;
}

TEST(RecursiveTypes, ComponentsOfWrongFormNamesTheReference) {
    checked_module result =
        check_module_text(module("R ::= SET { x INTEGER }\nS ::= SEQUENCE { COMPONENTS OF R }"));
    EXPECT_NE(result.messages.find("The COMPONENTS OF element 'R' is of the wrong type."), std::string::npos)
        << result.messages;
}

} // namespace
