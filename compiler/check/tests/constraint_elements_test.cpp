// Constraint elements that the parsers never build on the wrong type (they report the
// misuse themselves) still get their own message from the element checks; the elements
// are built by hand here, as parameter substitution and value sets can bring them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/basic/recovery.h"
#include "compiler/check/constraint_element_checks.h"
#include "compiler/ast/real_value.h"
#include "compiler/ast/type_info.h"
#include "compiler/check/tests/constraint_fixture.h"

namespace {

class HandBuiltElements : public ConstraintCheckTest {
protected:
    // A constrained type over the parent with the one element.
    static type_node* wrap(type_node* parent, constraint_node* element) {
        type_node* t = new_type(FORM_CONSTRAINED);
        t->payload[0].constraint = element;
        t->payload[1].type = parent;
        return t;
    }
    static value_node* number(int64_t n) {
        value_node* v = new_value(predefined_integer, nullptr);
        v->payload[0].number = num_from_int64(n);
        return v;
    }
    static constraint_node* single(int64_t n) {
        constraint_node* e = new_constraint(CONSTRAINT_SINGLE_VALUE);
        e->operand[0].value = number(n);
        return e;
    }
};

TEST_F(HandBuiltElements, WithComponentOnAnIntegerGivesA0034E) {
    constraint_node* e = new_constraint(CONSTRAINT_WITH_COMPONENT);
    e->operand[0].element = single(1);
    derive_constrained_info(wrap(predefined_integer, e), "T", 0);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0034E"});
    EXPECT_NE(messages().find("'T' is defined using WITH COMPONENT"), std::string::npos);
}

TEST_F(HandBuiltElements, WithComponentsOnAnIntegerGivesA0035E) {
    constraint_node* e = new_constraint(CONSTRAINT_WITH_COMPONENTS);
    derive_constrained_info(wrap(predefined_integer, e), "T", 0);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0035E"});
}

// WITH COMPONENTS on REAL names the components of its associated SEQUENCE: the element is
// accepted and, as the value lists cannot say what the components admit, it keeps every
// REAL value (from MINUS-INFINITY to NOT-A-NUMBER); as the operand of ALL EXCEPT it keeps
// the marker of values not known instead, and so excludes nothing.
TEST_F(HandBuiltElements, WithComponentsOnARealKeepsEveryRealValue) {
    auto with_components = [] {
        named_constraint* mantissa = new_named_constraint();
        mantissa->name = intern_name("mantissa");
        mantissa->constraint = single(1);
        named_constraint* base = new_named_constraint();
        base->name = intern_name("base");
        base->constraint = single(2);
        mantissa->next = base;
        constraint_node* e = new_constraint(CONSTRAINT_WITH_COMPONENTS);
        e->operand[0].named = mantissa;
        return e;
    };
    type_node* t = wrap(predefined_real, with_components());
    derive_constrained_info(t, "T", 0);
    EXPECT_TRUE(message_ids().empty()) << messages();
    ASSERT_NE(t->info, nullptr);
    const range_cell* root = t->info->root_values;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->next, nullptr);
    EXPECT_NE(root->flags & RANGE_IS_RANGE, 0);
    ASSERT_NE(root->lower, nullptr);
    ASSERT_NE(root->upper, nullptr);
    ASSERT_NE(root->lower->payload[0].real, nullptr);
    ASSERT_NE(root->upper->payload[0].real, nullptr);
    EXPECT_EQ(root->lower->payload[0].real->form, REAL_MINUS_INFINITY);
    EXPECT_EQ(root->upper->payload[0].real->form, REAL_NOT_A_NUMBER);

    constraint_node* all_except = new_constraint(CONSTRAINT_ALL_EXCEPT);
    all_except->operand[0].element = with_components();
    type_node* excepted = wrap(predefined_real, all_except);
    derive_constrained_info(excepted, "U", 0);
    EXPECT_TRUE(message_ids().empty()) << messages();
    ASSERT_NE(excepted->info, nullptr);
    // What the components exclude is not known, so no value is taken out of the record.
    EXPECT_EQ(excepted->info->excluded_values, nullptr);
}

TEST_F(HandBuiltElements, WithComponentsOnAnEmptySequenceGivesA0496E) {
    constraint_node* e = new_constraint(CONSTRAINT_WITH_COMPONENTS);
    derive_constrained_info(wrap(new_type(FORM_SEQUENCE), e), "T", 0);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0496E"});
}

TEST_F(HandBuiltElements, TypeConstraintOnAnIntegerGivesA0472E) {
    constraint_node* e = new_constraint(CONSTRAINT_TYPE);
    e->operand[0].type = predefined_boolean;
    derive_constrained_info(wrap(predefined_integer, e), "T", 0);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0472E"});
}

TEST_F(HandBuiltElements, SettingsOnGeneralizedTimeGivesA1222E) {
    derive_constrained_info(wrap(predefined_generalized_time, new_constraint(CONSTRAINT_SETTINGS)), "T", 0);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A1222E"});
}

TEST_F(HandBuiltElements, TableConstraintOnAnIntegerGivesA0373E) {
    constraint_node* e = new_constraint(CONSTRAINT_TABLE);
    derive_constrained_info(wrap(predefined_integer, e), "T", 0);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0373E"});
}

TEST_F(HandBuiltElements, UnknownKindGivesC0225E) {
    constraint_node* e = new_constraint(CONSTRAINT_SINGLE_VALUE);
    e->kind = constraint_kind(40);
    derive_constrained_info(wrap(predefined_integer, e), "T", 0);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C0225E"});
}

// A user-defined constraint is entered once, however often the list is checked, and
// reported to the caller.
TEST_F(HandBuiltElements, UserDefinedConstraintIsEnteredOnce) {
    constraint_node* e = new_constraint(CONSTRAINT_USER_DEFINED);
    type_node* t = wrap(predefined_integer, e);
    type_info* info = derive_constrained_info(t, "T", 0);
    ASSERT_NE(info, nullptr);
    bool user = false;
    EXPECT_TRUE(check_constraint_element(t, e, "T", predefined_integer, true, false, &user, false));
    EXPECT_TRUE(user);
    int count = 0;
    for (user_constraint_cell* c = info->user_constraints; c != nullptr; c = c->next)
        ++count;
    EXPECT_EQ(count, 1);
}

// A constraint nested deeper than the checks follow ends the compilation instead of
// overflowing the stack.
TEST_F(HandBuiltElements, DeepNestingIsBounded) {
    constraint_node* e = single(1);
    for (int i = 0; i < 100000; ++i) {
        constraint_node* p = new_constraint(CONSTRAINT_PARENTHESISED);
        p->operand[0].element = e;
        e = p;
    }
    EXPECT_THROW(derive_constrained_info(wrap(predefined_integer, e), "T", 0), fatal_exit_jump);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C0299S"});
    EXPECT_NE(messages().find("Constraints are nested more than 200 deep."), std::string::npos);
}

// A range list operation that makes no sense on the type's form ends the compilation.
struct fatal_case {
    type_form form;
    const char* id;
};

class FatalRanges : public HandBuiltElements, public ::testing::WithParamInterface<fatal_case> {};

TEST_P(FatalRanges, EndTheCompilation) {
    range_cell* list = nullptr;
    range_cell* cell = range_cell_make(number(1), number(2), RANGE_IS_RANGE);
    EXPECT_THROW(apply_value_range(&list, cell, GetParam().form, nullptr), fatal_exit_jump);
    EXPECT_EQ(message_ids(), std::vector<std::string>{GetParam().id});
}

const fatal_case fatal_cases[] = {
    {FORM_BOOLEAN, "A0168S"},
    {FORM_NULL, "A0169S"},
    {FORM_STRING, "A0170S"},
    {FORM_ENUMERATED, "A0171S"},
};

INSTANTIATE_TEST_SUITE_P(Ranges, FatalRanges, ::testing::ValuesIn(fatal_cases));

} // namespace

namespace {

// A reference that names nothing: resolution finds no type.
type_node* dangling_reference(const char* name) {
    type_node* r = new_type(FORM_REFERENCE);
    r->payload[0].name = intern_name(name);
    return r;
}

TEST_F(HandBuiltElements, IncludedTypeThatDoesNotResolveGivesA0026E) {
    constraint_node* e = new_constraint(CONSTRAINT_CONTAINED_SUBTYPE);
    e->operand[0].type = dangling_reference("Nowhere");
    derive_constrained_info(wrap(predefined_integer, e), "T", 0);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0026E"});
}

TEST_F(HandBuiltElements, IncludedTypeOfAValueSetThatDoesNotResolveGivesA0003E) {
    type_node* set = new_type(FORM_VALUE_SET);
    set->payload[1].type = predefined_integer;
    constraint_node* e = new_constraint(CONSTRAINT_CONTAINED_SUBTYPE);
    e->operand[0].type = dangling_reference("Nowhere");
    derive_constrained_info(wrap(set, e), "T", 0);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0003E"});
}

TEST_F(HandBuiltElements, SizeIncludesATypeThatDoesNotResolveGivesA0026E) {
    constraint_node* inner = new_constraint(CONSTRAINT_CONTAINED_SUBTYPE);
    inner->operand[0].type = dangling_reference("Nowhere");
    constraint_node* size = new_constraint(CONSTRAINT_SIZE);
    size->operand[0].element = inner;
    derive_constrained_info(wrap(predefined_octet_string, size), "T", 0);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0026E"});
}

TEST_F(HandBuiltElements, MissingSizeValueGivesC0011E) {
    constraint_node* inner = new_constraint(CONSTRAINT_SINGLE_VALUE);
    constraint_node* size = new_constraint(CONSTRAINT_SIZE);
    size->operand[0].element = inner;
    derive_constrained_info(wrap(predefined_octet_string, size), "T", 0);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C0011E"});
}

TEST_F(HandBuiltElements, TypeConstraintWhoseTypeDoesNotResolveGivesC0471E) {
    constraint_node* e = new_constraint(CONSTRAINT_TYPE);
    e->operand[0].type = dangling_reference("Nowhere");
    derive_constrained_info(wrap(predefined_open_type, e), "T", 0);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C0471E"});
}

TEST_F(HandBuiltElements, ClassIncludedAsAnObjectSetGivesA0200E) {
    type_node* c = new_type(FORM_CLASS);
    constraint_node* e = new_constraint(CONSTRAINT_CONTAINED_SUBTYPE);
    e->operand[0].type = new_type(FORM_CLASS);
    derive_constrained_info(wrap(c, e), "T", 0);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0200E"});
}

TEST_F(HandBuiltElements, IncludedTypeMarkedNoConstrainIsWarned) {
    parse_module_text("I ::= INTEGER (1..5)\nT ::= INTEGER (INCLUDES I)\nS ::= OCTET STRING (SIZE (INCLUDES I))\n");
    type_info* included = derive_constrained_info(constrained("I"), "I", 0);
    ASSERT_NE(included, nullptr);
    included->directives[1] |= DIRECTIVE2_NO_CONSTRAIN;
    derive_constrained_info(constrained("T"), "T", 0);
    derive_constrained_info(constrained("S"), "S", 0);
    EXPECT_EQ(message_ids(), (std::vector<std::string>{"C0535W", "C0535W"}));
    EXPECT_NE(messages().find("The type 'T' is defined with INCLUDES of the type 'I' marked with the NoConstrain"),
              std::string::npos)
        << messages();
}

TEST_F(HandBuiltElements, ValueConstraintOnAnEncodableComponentIsDropped) {
    type_node* component_type = new_type(FORM_INTEGER);
    component_type->info = type_info_new(DIRECTIVE1_ENCODABLE, 0);
    component_record* component = new_component();
    component->name = intern_name("a");
    component->type = component_type;
    named_constraint* item = new_named_constraint();
    item->name = component->name;
    item->constraint = single(1);
    check_with_components_items(item, component, "T", nullptr, FORM_SET, false, nullptr, nullptr);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C0494W"});
    EXPECT_EQ(item->constraint, nullptr);
}

TEST_F(HandBuiltElements, ValuesThatCannotBeEvaluatedGiveC0323E) {
    constraint_node* range = new_constraint(CONSTRAINT_VALUE_RANGE);
    range->operand[0].endpoint = new_range_endpoint(ENDPOINT_VALUE, 0, number(1));
    range->operand[1].endpoint = new_range_endpoint(ENDPOINT_VALUE, 0, number(2));
    value_node* truth = new_value(predefined_boolean, nullptr);
    truth->payload[0].boolean = 1;
    EXPECT_FALSE(value_meets_constraint(truth, predefined_boolean, range, "v"));
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C0323E"});
    forget_messages();
    constraint_node* unknown = single(1);
    unknown->kind = constraint_kind(30);
    EXPECT_TRUE(value_meets_constraint(number(1), predefined_integer, unknown, "v"));
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C0323E"});
}

TEST_F(HandBuiltElements, RealValueOfAnotherBaseThanItsRangesEndsTheCompilation) {
    value_node* low = new_value(predefined_real, nullptr);
    low->payload[0].real = real_from_text("0.5", 3);
    range_cell* list = nullptr;
    apply_value_range(&list, range_cell_make(low, nullptr, 0), FORM_REAL, nullptr);
    EXPECT_THROW(real_value_in_ranges(real_from_double_text("0.5"), list), fatal_exit_jump);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0559E"});
}

} // namespace

namespace {

// A range of time points takes no MIN or MAX.
TEST_F(HandBuiltElements, TimePointRangeRefusesMinAndMax) {
    value_node* point = new_value(make_time_type(14), nullptr);
    constraint_node* e = new_constraint(CONSTRAINT_VALUE_RANGE);
    e->operand[0].endpoint = new_range_endpoint(ENDPOINT_UNBOUNDED, 0, nullptr);
    e->operand[1].endpoint = new_range_endpoint(ENDPOINT_VALUE, 0, point);
    derive_constrained_info(wrap(make_time_type(14), e), "T", 0);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A1231E"});
    EXPECT_NE(messages().find("The 'MIN' value is not permitted in the time range in 'T'."), std::string::npos)
        << messages();
    forget_messages();
    constraint_node* f = new_constraint(CONSTRAINT_VALUE_RANGE);
    f->operand[0].endpoint = new_range_endpoint(ENDPOINT_VALUE, 0, point);
    f->operand[1].endpoint = new_range_endpoint(ENDPOINT_UNBOUNDED, 0, nullptr);
    derive_constrained_info(wrap(make_time_type(14), f), "T", 0);
    EXPECT_NE(messages().find("The 'MAX' value is not permitted"), std::string::npos) << messages();
}

} // namespace
