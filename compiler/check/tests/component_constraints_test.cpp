// WITH COMPONENTS matched against component lists, contents constraints and what they leave
// in the record, value sets given for value-set dummy parameters, and the private copies of
// type trees.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/component_constraints.h"
#include "compiler/check/tests/information_objects_fixture.h"

namespace {

using ComponentConstraintTest = InformationObjectTest;

component_record* member(const char* name, type_node* type, uint32_t flags = 0, value_node* default_value = nullptr) {
    component_record* c = new_component();
    c->name = intern_name(name);
    c->type = type;
    c->flags = flags;
    c->default_value = default_value;
    return c;
}

component_record* chain(std::vector<component_record*> members) {
    for (size_t i = 0; i + 1 < members.size(); ++i)
        members[i]->next = members[i + 1];
    return members.empty() ? nullptr : members[0];
}

named_constraint* item(const char* name, int32_t presence, constraint_node* constraint = nullptr) {
    named_constraint* n = new_named_constraint();
    n->name = name != nullptr ? intern_name(name) : nullptr;
    n->presence = presence;
    n->constraint = constraint;
    return n;
}

named_constraint* items(std::vector<named_constraint*> list) {
    for (size_t i = 0; i + 1 < list.size(); ++i)
        list[i]->next = list[i + 1];
    return list.empty() ? nullptr : list[0];
}

// --- WITH COMPONENTS ---------------------------------------------------------------------------

TEST_F(ComponentConstraintTest, NamedConstraintsMustNameTheNextComponents) {
    parse_module_text("");
    component_record* list = chain({member("a", predefined_integer), member("b", predefined_integer, COMPONENT_OPTIONAL),
                                    member("c", predefined_integer)});
    check_with_components(nullptr, 0, items({item(nullptr, PRESENCE_NONE)}), list, "T", true, nullptr, nullptr);
    EXPECT_EQ(ids(), "A0058E");
    forget_messages();
    // Found only forward from the previous match.
    check_with_components(nullptr, 0, items({item("c", PRESENCE_PRESENT), item("a", PRESENCE_NONE)}), list, "T",
                          true, nullptr, nullptr);
    EXPECT_EQ(ids(), "A0062W A0059E");
    EXPECT_NE(messages().find("'a' is not an element of the SEQUENCE 'T'."), std::string::npos);
    forget_messages();
    // Under -1990 a mandatory component may not be passed over; an OPTIONAL one may.
    give_flag(flag::syntax2008, false);
    check_with_components(nullptr, 0, items({item("a", PRESENCE_NONE), item("c", PRESENCE_NONE)}), list, "T", true,
                          nullptr, nullptr);
    EXPECT_EQ(ids(), "");
    check_with_components(nullptr, 0, items({item("b", PRESENCE_NONE)}), list, "T", true, nullptr, nullptr);
    EXPECT_EQ(ids(), "A0060E");
    // Without the order (SET, REAL) passing over is allowed.
    forget_messages();
    check_with_components(nullptr, 0, items({item("b", PRESENCE_NONE)}), list, "T", false, nullptr, nullptr);
    EXPECT_EQ(ids(), "");
}

struct presence_case {
    const char* title;
    uint32_t flags;
    bool with_default;
    int32_t presence;
    bool designer;
    const char* ids;
    const char* word; // the presence word in the message, or none
};

class PresenceRules : public ComponentConstraintTest, public ::testing::WithParamInterface<presence_case> {};

TEST_P(PresenceRules, OfMandatoryComponentsAndComponentsWithADefault) {
    const presence_case& c = GetParam();
    parse_module_text("");
    if (c.designer) give_flag(flag::designerWarnings);
    value_node* zero = c.with_default ? new_value(predefined_integer, nullptr) : nullptr;
    component_record* list = chain({member("x", predefined_integer, c.flags, zero)});
    check_with_components(nullptr, 0, items({item("x", c.presence)}), list, "T", true, nullptr, nullptr);
    EXPECT_EQ(ids(), c.ids) << c.title;
    if (c.word != nullptr) {
        EXPECT_NE(messages().find(c.word), std::string::npos) << messages();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PresenceRules,
    ::testing::Values(
        presence_case{"absent mandatory", 0, false, PRESENCE_ABSENT, false, "A0061E", "an absence constraint"},
        presence_case{"optional mandatory", 0, false, PRESENCE_OPTIONAL, false, "A0061E", "an optional constraint"},
        presence_case{"present mandatory", 0, false, PRESENCE_PRESENT, false, "A0062W", nullptr},
        presence_case{"absent default", COMPONENT_OPTIONAL, true, PRESENCE_ABSENT, false, "A0420W",
                      "with an absence constraint on a non-OPTIONAL element, 'x'"},
        presence_case{"optional default", COMPONENT_OPTIONAL, true, PRESENCE_OPTIONAL, false, "A0420W",
                      "with an optional constraint"},
        presence_case{"absent default, designer", COMPONENT_OPTIONAL, true, PRESENCE_ABSENT, true, "A0061E", nullptr},
        presence_case{"present default", COMPONENT_OPTIONAL, true, PRESENCE_PRESENT, false, "A0062W", nullptr},
        presence_case{"absent optional", COMPONENT_OPTIONAL, false, PRESENCE_ABSENT, false, "", nullptr},
        presence_case{"present optional", COMPONENT_OPTIONAL, false, PRESENCE_PRESENT, true, "", nullptr}),
    [](const ::testing::TestParamInfo<presence_case>& info) { return "case" + std::to_string(info.index); });

TEST_F(ComponentConstraintTest, ValueConstraintsOfComponents) {
    parse_module_text("Encodable ::= INTEGER\nUser ::= INTEGER\n");
    check_assignment("Encodable");
    check_assignment("User");
    assignment("Encodable")->info->directives[0] |= DIR1_ENCODABLE;
    assignment("User")->info->directives[0] |= DIR1_USERFIELD;
    type_node* unresolved = new_type(FORM_REFERENCE);
    unresolved->payload[0].name = intern_name("Later");
    component_record* list = chain({member("e", assignment("Encodable")), member("u", assignment("User")),
                                    member("w", unresolved)});
    constraint_node* range = new_constraint(CONSTRAINT_SINGLE_VALUE);
    range->operand[0].value = new_value(predefined_integer, nullptr);
    named_constraint* on_encodable = item("e", PRESENCE_NONE, range);
    named_constraint* on_user = item("u", PRESENCE_NONE, range);
    named_constraint* on_unresolved = item("w", PRESENCE_NONE, range);
    forget_messages();
    check_with_components(nullptr, 0, items({on_encodable, on_user, on_unresolved}), list, "T", true, nullptr,
                          nullptr);
    EXPECT_EQ(ids(), "C0494W");
    EXPECT_EQ(on_encodable->constraint, nullptr); // dropped
    EXPECT_EQ(on_user->later_6, 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(on_unresolved->later_4) & NAMED_CONSTRAINT_UNRESOLVED,
              NAMED_CONSTRAINT_UNRESOLVED);
}

// The presence constraints of a duration subtype, over the built-in DURATION components.
struct duration_case {
    std::vector<std::pair<const char*, int32_t>> named;
    bool full;
    const char* ids;
};

class DurationPresence : public ComponentConstraintTest, public ::testing::WithParamInterface<duration_case> {};

TEST_P(DurationPresence, LeaveATimeComponentAndKeepWeeksAlone) {
    const duration_case& c = GetParam();
    parse_module_text("");
    make_duration_type();
    std::vector<named_constraint*> list;
    for (const auto& [name, presence] : c.named)
        list.push_back(item(name, presence));
    check_with_components(nullptr, c.full ? uint32_t(WITH_COMPONENTS_FULL) : 0u, items(list),
                          duration_components[DURATION_YEARS], "D", true, nullptr, nullptr);
    EXPECT_EQ(ids(), c.ids);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DurationPresence,
    ::testing::Values(
        duration_case{{{"years", PRESENCE_PRESENT}}, true, ""},
        duration_case{{}, true, "A1237E"},
        duration_case{{}, false, ""},
        duration_case{{{"years", PRESENCE_ABSENT}, {"months", PRESENCE_ABSENT}, {"weeks", PRESENCE_ABSENT},
                       {"days", PRESENCE_ABSENT}, {"hours", PRESENCE_ABSENT}, {"minutes", PRESENCE_ABSENT},
                       {"seconds", PRESENCE_ABSENT}},
                      false, "A1237E"},
        duration_case{{{"weeks", PRESENCE_PRESENT}}, false, ""},
        duration_case{{{"weeks", PRESENCE_PRESENT}, {"days", PRESENCE_PRESENT}}, false, "A1238E"},
        duration_case{{{"weeks", PRESENCE_PRESENT}, {"days", PRESENCE_OPTIONAL}}, false, ""}),
    [](const ::testing::TestParamInfo<duration_case>& info) { return "case" + std::to_string(info.index); });

TEST_F(ComponentConstraintTest, AFullSetSpecificationNamesEveryMandatoryComponent) {
    parse_module_text("");
    component_record* list = chain({member("a", predefined_integer), member("b", predefined_integer, COMPONENT_OPTIONAL),
                                    member("c", predefined_integer)});
    constraint_node* element = new_constraint(CONSTRAINT_WITH_COMPONENTS);
    element->operand[0].named = items({item("b", PRESENCE_NONE)});
    check_set_with_components(element, list, "S", true, nullptr, FORM_SET);
    EXPECT_EQ(ids(), "A0046E A0046E");
    EXPECT_NE(messages().find("Type 'S' has an element 'c' which must exist."), std::string::npos);
    forget_messages();
    check_set_with_components(element, list, "S", false, nullptr, FORM_SET);
    check_set_with_components(element, list, "S", true, nullptr, FORM_CHOICE);
    EXPECT_EQ(ids(), "");
}

// --- Contents constraints ------------------------------------------------------------------------

class ContentsConstraintTest : public ComponentConstraintTest {
protected:
    // The constrained node of an assignment, with a record as apply_constraint gives it.
    static type_node* constrained_with_record(const char* name) {
        type_node* t = constrained(name);
        if (t != nullptr && t->info == nullptr) t->info = type_info_new(0, 0);
        return t;
    }
    static constraint_node* contents_element(type_node* t) {
        for (constraint_node* e = t->payload[0].constraint; e != nullptr; e = e->next)
            if (e->kind == CONSTRAINT_CONTENTS) return e;
        return nullptr;
    }
    int check(const char* name) {
        type_node* t = constrained_with_record(name);
        return check_contents_constraint(t, contents_element(t), name);
    }
    // The parser wraps a contained type in the directives of its path; this build cannot
    // apply directive elements yet, so the tests take the type below the wrapper.
    static void unwrap_contained(const char* name) {
        type_node* t = constrained(name);
        constraint_node* element = t != nullptr ? contents_element(t) : nullptr;
        if (element == nullptr) return;
        type_node* contained = element->operand[0].type;
        while (contained != nullptr && contained->form == FORM_CONSTRAINED && contained->payload[0].constraint != nullptr &&
               contained->payload[0].constraint->kind == CONSTRAINT_DIRECTIVES)
            contained = contained->payload[1].type;
        element->operand[0].type = contained;
    }
};

TEST_F(ContentsConstraintTest, OnlyOctetStringsAndBitStringsWithoutNamedBits) {
    parse_module_text("Inner ::= SEQUENCE { a INTEGER }\n"
                      "Octets ::= OCTET STRING (CONTAINING Inner)\n"
                      "Bits ::= BIT STRING (CONTAINING Inner)\n"
                      "OnInteger ::= INTEGER (CONTAINING Inner)\n"
                      "OnNamedBits ::= BIT STRING { a(0) } (CONTAINING Inner)\n");
    for (const char* name : {"Octets", "Bits", "OnInteger", "OnNamedBits"})
        unwrap_contained(name);
    forget_messages();
    check("Octets");
    check("Bits");
    EXPECT_EQ(ids(), "");
    check("OnInteger");
    check("OnNamedBits");
    EXPECT_EQ(ids(), "A0677E A0677E");
    // The record of an accepted one holds the contained type, encoded automatically.
    contents_record* record = contents_record_of(constrained("Octets")->info);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(resolve_type(record->contained), resolve_type(assignment("Inner")));
    EXPECT_EQ(record->flags, CONTENTS_AUTOMATIC | CONTENTS_CHECKED);
    EXPECT_EQ(contents_record_of(constrained("OnInteger")->info), nullptr); // an error was counted
}

TEST_F(ContentsConstraintTest, ASecondContentsConstraintIsReported) {
    parse_module_text("Octets ::= OCTET STRING (CONTAINING INTEGER)\n");
    unwrap_contained("Octets");
    forget_messages();
    EXPECT_EQ(check("Octets"), 0);
    EXPECT_EQ(ids(), "");
    check("Octets");
    EXPECT_EQ(ids(), "A1214E");
    // A generated path name (an opening parenthesis) is not reported.
    type_node* t = constrained("Octets");
    check_contents_constraint(t, contents_element(t), "(Octets-octetString");
    EXPECT_EQ(ids(), "A1214E");
}

TEST_F(ContentsConstraintTest, RepresentationsOfStringsWithContainedTypesAreRemoved) {
    parse_module_text("Octets ::= OCTET STRING (CONTAINING INTEGER)\n");
    unwrap_contained("Octets");
    type_node* t = constrained_with_record("Octets");
    t->info->directives[0] |= DIR1_VARYING | DIR1_LINKED;
    t->info->explicit_directives[0] |= DIR1_VARYING; // written; LINKED is a default
    forget_messages();
    EXPECT_EQ(check_contents_constraint(t, contents_element(t), "Octets"), 1);
    EXPECT_EQ(ids(), "C0696W");
    EXPECT_NE(messages().find("The directive 'VARYING' is not permitted"), std::string::npos);
    EXPECT_EQ(t->info->directives[0] & (DIR1_VARYING | DIR1_LINKED), 0u);
    EXPECT_NE(t->info->directives[0] & DIR1_UNBOUNDED, 0u);
}

TEST_F(ContentsConstraintTest, AContainedTypeMarkedNoPduIsNotEncodedAutomatically) {
    parse_module_text("Inner ::= SEQUENCE { a INTEGER }\n"
                      "Octets ::= OCTET STRING (CONTAINING Inner)\n");
    unwrap_contained("Octets");
    check_assignment("Inner");
    type_info* inner = assignment("Inner")->info;
    inner->explicit_directives[0] |= DIR1_PDU;
    inner->directives[0] &= ~DIR1_PDU;
    type_node* t = constrained_with_record("Octets");
    constraint_node* element = contents_element(t);
    // The contained reference of the constraint derives its record from Inner's.
    check_type(element->operand[0].type, "c", false);
    element->operand[0].type->info->explicit_directives[0] |= DIR1_PDU;
    element->operand[0].type->info->directives[0] &= ~DIR1_PDU;
    forget_messages();
    check_contents_constraint(t, element, "Octets");
    EXPECT_EQ(ids(), "C0595W");
    contents_record* record = contents_record_of(t->info);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->flags & CONTENTS_AUTOMATIC, 0u);
}

// --- Value-set dummy parameters --------------------------------------------------------------------

TEST(ParameterGovernors, ValueSetsOfTheActualParameterAgainstTheGovernor) {
    const std::string text = type_check_testing::module(
        "Gov ::= INTEGER (1..3)\n"
        "Five ::= INTEGER (1..5)\n"
        "Two ::= INTEGER (1..2)\n"
        "P {Gov : Values} ::= SEQUENCE { a INTEGER (Values) }\n"
        "Fits ::= P { { Two } }\n"
        "Outside ::= P { { Five } }\n"
        "Unrelated ::= P { { BOOLEAN } }\n"
        "Written ::= P { { 1 | 2 } }\n");
    type_check_testing::checked_module result =
        type_check_testing::check_module_text(text, {}, nullptr, type_check_testing::stand_in_mode::pending_services);
    EXPECT_EQ(result.count("A0999E"), 1) << result.messages;
    EXPECT_EQ(result.count("A0998E"), 1) << result.messages;
    EXPECT_NE(result.messages.find("At least one value '4' of the actual parameter 'inline' is not mapped to any "
                                   "values from the value set dummy parameter 'Values'"),
              std::string::npos)
        << result.messages;
    EXPECT_NE(result.messages.find("The governor 'Gov' of the dummy parameter 'Values' and the governor of the "
                                   "valueset 'inline'"),
              std::string::npos)
        << result.messages;
}

TEST(ParameterGovernors, ObjectSetsForClassGovernorsHoldObjectsOfThatClass) {
    const std::string text = type_check_testing::module(
        "C ::= CLASS { &id INTEGER UNIQUE }\n"
        "D ::= CLASS { &code INTEGER UNIQUE }\n"
        "Cs C ::= { { &id 1 } }\n"
        "Ds D ::= { { &code 1 } }\n"
        "P {C : Objects} ::= SEQUENCE { id C.&id ({Objects}) }\n"
        "Fits ::= P { { Cs } }\n"
        "OtherClass ::= P { { Ds } }\n");
    // Only the set of the other class is reported: a set of objects is not compared with
    // its class governor as value types are (the stand-in comparison would refuse both).
    type_check_testing::checked_module result =
        type_check_testing::check_module_text(text, {}, nullptr, type_check_testing::stand_in_mode::pending_services);
    EXPECT_EQ(result.count("A0998E"), 1) << result.messages;
    EXPECT_NE(result.messages.find("The governor 'C' of the dummy parameter 'Objects' and the governor of the valueset "
                                   "'inline' used as the actual parameter in the instance 'inline'"),
              std::string::npos)
        << result.messages;
}

TEST(ParameterGovernors, FirstUnmappedValue) {
    range_cell* permitted = int_cell(num_from_int64(1), num_from_int64(3), RANGE_IS_RANGE);
    range_cell* inside = int_cell(num_from_int64(2), num_from_int64(3), RANGE_IS_RANGE);
    range_cell* outside = int_cell(num_from_int64(2), num_from_int64(7), RANGE_IS_RANGE);
    type_info governor{};
    governor.root_values = permitted;
    type_info fits{};
    fits.root_values = inside;
    type_info reaches{};
    reaches.root_values = outside;
    EXPECT_EQ(first_unmapped_value(&fits, &governor, FORM_INTEGER), nullptr);
    EXPECT_NE(first_unmapped_value(&reaches, &governor, FORM_INTEGER), nullptr);
    EXPECT_EQ(first_unmapped_value(&reaches, &governor, FORM_BOOLEAN), nullptr); // not a form of ranges
    EXPECT_EQ(first_unmapped_value(nullptr, &governor, FORM_INTEGER), nullptr);
}

// --- Small services ------------------------------------------------------------------------------

TEST_F(ComponentConstraintTest, AMarkedDirectiveElementGoesInFront) {
    parse_module_text("T ::= INTEGER (1..5)\n");
    type_node* t = constrained("T");
    constraint_node* old = t->payload[0].constraint;
    push_marked_directive_element(t);
    constraint_node* first = t->payload[0].constraint;
    ASSERT_NE(first, old);
    EXPECT_EQ(first->kind, CONSTRAINT_DIRECTIVES);
    EXPECT_EQ(first->operand[1].directive_word, DIR2_NO_CONSTRAIN);
    EXPECT_EQ(first->directive.given[1], DIR2_NO_CONSTRAIN);
    EXPECT_EQ(first->next, old);
    push_marked_directive_element(predefined_integer); // not a constrained type: nothing
    EXPECT_EQ(predefined_integer->payload[0].constraint, nullptr);
}

TEST_F(ComponentConstraintTest, CopiedTypeTreesShareNothingDownToTheStructure) {
    parse_module_text("S ::= SEQUENCE { a INTEGER, b SEQUENCE OF Inner, r S OPTIONAL }\n"
                      "Inner ::= [1] OCTET STRING (SIZE (1..4))\n");
    type_node* original = assignment("S");
    check_assignment("S");
    type_node* copy = copy_type_tree(original);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->form, FORM_REFERENCE);
    type_node* structure = copy->payload[1].type;
    ASSERT_NE(structure, original->payload[1].type);
    ASSERT_EQ(structure->form, FORM_SEQUENCE);
    component_record* a = structure->payload[0].component;
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, original->payload[1].type->payload[0].component);
    component_record* b = a->next;
    ASSERT_NE(b, nullptr);
    type_node* list = b->type;
    EXPECT_NE(list, original->payload[1].type->payload[0].component->next->type);
    EXPECT_EQ(list->form, FORM_SEQUENCE_OF);
    // The recursive component leads back to the copy itself.
    component_record* r = b->next;
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->type, copy);
    // Records are derived, not shared.
    if (original->info != nullptr) {
        ASSERT_NE(copy->info, nullptr);
        EXPECT_NE(copy->info, original->info);
    }
    EXPECT_EQ(copy_type_tree(nullptr), nullptr);
    EXPECT_EQ(copy_type_tree(predefined_integer), predefined_integer); // built-in types stay shared
}

} // namespace
