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
