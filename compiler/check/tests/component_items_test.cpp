// The items of WITH COMPONENTS against the components of a SET or CHOICE, the class of a
// table constraint's object set, and WITH COMPONENTS on a TIME type.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/check/constraint_element_checks.h"
#include "compiler/check/tests/constraint_fixture.h"

namespace {

class ComponentItems : public ConstraintCheckTest {
protected:
    // A chain of items, each a name (or none), a presence and an optional value range
    // lower..upper (lower > upper: none).
    struct item_spec {
        const char* name;
        int32_t presence;
        int64_t lower, upper;
    };
    static named_constraint* items(std::vector<item_spec> specs) {
        named_constraint* first = nullptr;
        named_constraint** tail = &first;
        for (const item_spec& s : specs) {
            named_constraint* item = new_named_constraint();
            item->name = s.name != nullptr ? intern_name(s.name) : nullptr;
            item->presence = s.presence;
            if (s.lower <= s.upper) {
                constraint_node* range = new_constraint(CONSTRAINT_VALUE_RANGE);
                range->operand[0].endpoint = new_range_endpoint(ENDPOINT_VALUE, 0, number(s.lower));
                range->operand[1].endpoint = new_range_endpoint(ENDPOINT_VALUE, 0, number(s.upper));
                item->constraint = range;
            }
            *tail = item;
            tail = &item->next;
        }
        return first;
    }
    static value_node* number(int64_t n) {
        value_node* v = new_value(predefined_integer, nullptr);
        v->payload[0].number = num_from_int64(n);
        return v;
    }
    std::vector<std::string> check(const char* type_name, int form, std::vector<item_spec> specs,
                                   unsigned char* seen = nullptr) {
        type_node* t = defined_type(type_name);
        type_node* base = resolve_type(t);
        check_with_components_items(items(specs), base->payload[0].component, "T", seen, form, false, t, nullptr);
        return message_ids();
    }
};

using ids = std::vector<std::string>;

TEST_F(ComponentItems, NamesMustBeThereAndKnown) {
    parse_module_text("S ::= SET { a INTEGER, b INTEGER OPTIONAL }");
    unsigned char seen[2] = {0, 0};
    EXPECT_EQ(check("S", FORM_SET, {{nullptr, PRESENCE_NONE, 1, 0}, {"z", PRESENCE_NONE, 1, 0}, {"b", PRESENCE_NONE, 1, 0}},
                    seen),
              (ids{"A0063E", "A0058E"}));
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[1], 1);
    EXPECT_NE(messages().find("the element 'z' is not an element of the parent type"), std::string::npos);
}

struct presence_case {
    int32_t presence;
    const char* component;
    bool designer_warnings;
    std::vector<std::string> messages;
};

class PresenceOnSets : public ComponentItems, public ::testing::WithParamInterface<presence_case> {};

TEST_P(PresenceOnSets, FollowTheComponentsOptionality) {
    if (GetParam().designer_warnings) give_flag(flag::designerWarnings);
    parse_module_text("S ::= SET { a INTEGER, b INTEGER OPTIONAL, c INTEGER DEFAULT 1 }");
    EXPECT_EQ(check("S", FORM_SET, {{GetParam().component, GetParam().presence, 1, 0}}), GetParam().messages)
        << messages();
}

const presence_case presence_cases[] = {
    {PRESENCE_ABSENT, "a", false, {"A0061E"}},
    {PRESENCE_OPTIONAL, "a", false, {"A0061E"}},
    {PRESENCE_PRESENT, "a", false, {"A0062W"}},
    {PRESENCE_ABSENT, "b", false, {}},
    {PRESENCE_PRESENT, "b", false, {}},
    {PRESENCE_ABSENT, "c", false, {"A0420W"}},
    {PRESENCE_ABSENT, "c", true, {"A0061E"}},
    {PRESENCE_PRESENT, "c", false, {"A0062W"}},
};

INSTANTIATE_TEST_SUITE_P(Items, PresenceOnSets, ::testing::ValuesIn(presence_cases));

TEST_F(ComponentItems, AbsenceTextNamesTheConstraint) {
    parse_module_text("S ::= SET { a INTEGER }");
    check("S", FORM_SET, {{"a", PRESENCE_ABSENT, 1, 0}});
    EXPECT_NE(messages().find("has a non-OPTIONAL element 'a' which has an absence constraint."), std::string::npos)
        << messages();
}

TEST_F(ComponentItems, OnlyOneChoiceAlternativeMayBePresent) {
    parse_module_text("C ::= CHOICE { a INTEGER, b BOOLEAN, c INTEGER }");
    EXPECT_EQ(check("C", FORM_CHOICE, {{"a", PRESENCE_PRESENT, 1, 0}, {"c", PRESENCE_PRESENT, 1, 0}}),
              ids{"A0431E"});
}

TEST_F(ComponentItems, ValueConstraintsAreCheckedAgainstTheComponentType) {
    parse_module_text("S ::= SET { a BOOLEAN, b INTEGER }");
    EXPECT_EQ(check("S", FORM_SET, {{"a", PRESENCE_NONE, 1, 3}, {"b", PRESENCE_NONE, 1, 3}}), ids{"A0028E"});
}

TEST_F(ComponentItems, TableClassMustMatch) {
    parse_module_text("C1 ::= CLASS { &id INTEGER }\n"
                      "C2 ::= CLASS { &id INTEGER }\n"
                      "Set1 C1 ::= { ... }\n"
                      "F1 ::= C1.&id\n"
                      "F2 ::= C2.&id\n");
    type_node* set = defined_type("Set1");
    ASSERT_NE(set, nullptr) << messages();
    EXPECT_TRUE(check_table_class(set, defined_type("F1")));
    EXPECT_TRUE(message_ids().empty()) << messages();
    EXPECT_FALSE(check_table_class(set, defined_type("F2")));
    EXPECT_EQ(message_ids(), ids{"A0875E"});
    EXPECT_NE(messages().find("uses the class 'C2' while the information object set of class 'C1'"),
              std::string::npos)
        << messages();
}

TEST_F(ComponentItems, DurationComponentsBecomeAnInnerSubtype) {
    constraint_node* element = new_constraint(CONSTRAINT_WITH_COMPONENTS);
    named_constraint* item = new_named_constraint();
    item->name = intern_name("days");
    element->operand[0].named = item;
    element->operand[1].full_specification = 0;
    rewrite_duration_components(element);
    EXPECT_EQ(element->kind, CONSTRAINT_CONTAINED_SUBTYPE);
    type_node* inner = element->operand[0].type;
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->form, FORM_CONSTRAINED);
    EXPECT_EQ(inner->payload[1].type, predefined_duration_equivalent);
    constraint_node* components = inner->payload[0].constraint;
    ASSERT_NE(components, nullptr);
    EXPECT_EQ(components->kind, CONSTRAINT_WITH_COMPONENTS);
    EXPECT_EQ(components->operand[0].named, item);
    EXPECT_EQ(components->operand[1].full_specification, 0);
}

} // namespace
