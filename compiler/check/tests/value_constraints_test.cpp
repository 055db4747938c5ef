// Values against the constraints of their types: the evaluator's answers and the
// messages of the checks that report a value outside its type.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/check/tests/constraint_fixture.h"

namespace {

class ValueConstraintTest : public ConstraintCheckTest {
protected:
    static value_node* number(int64_t n) {
        value_node* v = new_value(predefined_integer, nullptr);
        v->payload[0].number = num_from_int64(n);
        return v;
    }
    // Reads the text and derives the constrained types named, in order.
    void read(const std::string& text, std::vector<const char*> names) {
        parse_module_text(text);
        for (const char* name : names)
            derive_constrained_info(constrained(name), name, 0);
    }
    // The single values of the constraint of the named type, in order.
    static std::vector<value_node*> values_of(const char* name) {
        std::vector<value_node*> values;
        type_node* t = constrained(name);
        constraint_node* e = t != nullptr ? t->payload[0].constraint : nullptr;
        constraint_node* first = e != nullptr && e->kind == CONSTRAINT_UNION ? e->operand[0].element : e;
        for (constraint_node* m = first; m != nullptr; m = m->next)
            if (m->kind == CONSTRAINT_SINGLE_VALUE) values.push_back(m->operand[0].value);
        return values;
    }
};

struct integer_case {
    const char* constraint;
    int64_t value;
    bool fits;
};

class IntegerValues : public ValueConstraintTest, public ::testing::WithParamInterface<integer_case> {};

TEST_P(IntegerValues, FitOrNot) {
    std::string text = std::string("T ::= INTEGER ") + GetParam().constraint;
    read(text, {"T"});
    EXPECT_EQ(value_satisfies_constraints(number(GetParam().value), defined_type("T"), "v"), GetParam().fits)
        << text << " with " << GetParam().value;
}

const integer_case integer_cases[] = {
    {"(1..10)", 10, true},
    {"(1..10)", 11, false},
    {"(1<..<10)", 1, false},
    {"(1<..<10)", 9, true},
    {"(ALL EXCEPT 5)", 5, false},
    {"(ALL EXCEPT 5)", 6, true},
    {"(1..10 EXCEPT 5)", 5, false},
    {"(1..10 EXCEPT 5)", 4, true},
    {"(1..10, ..., 20)", 20, true},
    {"(1..10, ..., 20)", 15, false},
    {"(1 | 3 | 5)", 3, true},
    {"(1 | 3 | 5)", 4, false},
    {"(1..10 ^ 5..20)", 4, false},
    {"(1..10 ^ 5..20)", 7, true},
    {"(0..MAX)", -1, false},
    {"(0..MAX)", 4294967295, true},
    {"(MIN..0)", -2147483648, true},
    {"(CONSTRAINED BY {})", 12345, true},
};

INSTANTIATE_TEST_SUITE_P(Values, IntegerValues, ::testing::ValuesIn(integer_cases));

// Inside a contained subtype the additions of the included type are not consulted.
TEST_F(ValueConstraintTest, ContainedSubtypeIgnoresAdditions) {
    read("E ::= INTEGER (1..10, ..., 20)\nT ::= INTEGER (INCLUDES E)\n", {"E", "T"});
    EXPECT_TRUE(value_satisfies_constraints(number(20), defined_type("E"), "v"));
    EXPECT_FALSE(value_satisfies_constraints(number(20), defined_type("T"), "v"));
    EXPECT_TRUE(value_satisfies_constraints(number(10), defined_type("T"), "v"));
}

TEST_F(ValueConstraintTest, ConstraintsOfTheParentCountToo) {
    read("P ::= INTEGER (1..10)\nT ::= P (5..20)\n", {"P", "T"});
    EXPECT_FALSE(value_satisfies_constraints(number(12), defined_type("T"), "v"));
    EXPECT_TRUE(value_satisfies_constraints(number(7), defined_type("T"), "v"));
}

struct sized_case {
    const char* text;  // V holds the values, T the constraint
    size_t index;      // which value of V
    bool fits;
    bool too_large;    // the value is flagged as too large
};

class SizedValues : public ValueConstraintTest, public ::testing::WithParamInterface<sized_case> {};

TEST_P(SizedValues, FitTheirSize) {
    read(GetParam().text, {"V", "T"});
    std::vector<value_node*> values = values_of("V");
    ASSERT_GT(values.size(), GetParam().index) << messages();
    value_node* v = values[GetParam().index];
    EXPECT_EQ(value_satisfies_constraints(v, defined_type("T"), "v"), GetParam().fits);
    EXPECT_EQ((v->check_flags & VALUE_SIZE_TOO_LARGE) != 0, GetParam().too_large);
}

const sized_case sized_cases[] = {
    // Up to three trailing zero bits of the last hex digit may be dropped.
    {"V ::= BIT STRING ('80'H | '81'H)\nT ::= BIT STRING (SIZE (1..5))", 0, true, false},
    {"V ::= BIT STRING ('80'H | '81'H)\nT ::= BIT STRING (SIZE (1..7))", 1, false, true},
    {"V ::= BIT STRING ('101'B | '1'B)\nT ::= BIT STRING (SIZE (3))", 0, true, false},
    {"V ::= BIT STRING ('101'B | '1'B)\nT ::= BIT STRING (SIZE (3))", 1, false, false},
    {"V ::= OCTET STRING ('0102'H | '010203'H)\nT ::= OCTET STRING (SIZE (2))", 0, true, false},
    {"V ::= OCTET STRING ('0102'H | '010203'H)\nT ::= OCTET STRING (SIZE (2))", 1, false, true},
    {"V ::= OCTET STRING ('000000001'B | '1'B)\nT ::= OCTET STRING (SIZE (2))", 0, true, false},
    {"L ::= SEQUENCE OF INTEGER\nV ::= L ({1, 2, 3} | {1, 2, 3, 4, 5})\nT ::= SEQUENCE (SIZE (4)) OF INTEGER", 0, false,
     false},
    {"L ::= SEQUENCE OF INTEGER\nV ::= L ({1, 2, 3} | {1, 2, 3, 4, 5})\nT ::= SEQUENCE (SIZE (4)) OF INTEGER", 1, false,
     true},
    {"L ::= SEQUENCE OF INTEGER\nV ::= L ({1, 2, 3} | {1, 2, 3, 4, 5})\nT ::= SEQUENCE (SIZE (0..3)) OF INTEGER", 0,
     true, false},
};

INSTANTIATE_TEST_SUITE_P(Values, SizedValues, ::testing::ValuesIn(sized_cases));

TEST_F(ValueConstraintTest, NamedBitsAboveTheSizeAreWarned) {
    read("V ::= BIT STRING {a(0), z(9)} ({a, z})\nT ::= BIT STRING (SIZE (1..4))", {"V", "T"});
    std::vector<value_node*> values = values_of("V");
    ASSERT_EQ(values.size(), 1u);
    EXPECT_TRUE(value_satisfies_constraints(values[0], defined_type("T"), "v"));
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0139W"});
    EXPECT_NE(messages().find("The named bit 'z' is defined as '9' which exceeds the size constraint for the "
                              "element 'v'."),
              std::string::npos)
        << messages();
}

TEST_F(ValueConstraintTest, ReportedCheckWarnsOfAValueOutside) {
    read("T ::= INTEGER (1..10)", {"T"});
    value_node* v = number(11);
    check_value_constraints_reported(v, defined_type("T"), "v");
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0327W"});
    EXPECT_NE(v->check_flags & VALUE_CHECKED, 0u);
    forget_messages();
    check_value_constraints_reported(number(5), defined_type("T"), "w");
    EXPECT_TRUE(message_ids().empty());
}

TEST_F(ValueConstraintTest, ValueOfAnImportIsNotReported) {
    read("T ::= INTEGER (1..10)", {"T"});
    value_node* v = number(11);
    check_value_constraints_reported(v, defined_type("T"), "(valueOfImport)");
    EXPECT_TRUE(message_ids().empty()) << messages();
    EXPECT_NE(v->check_flags & VALUE_CHECKED, 0u);
}

TEST_F(ValueConstraintTest, DefaultValueTooLongIsAnError) {
    read("V ::= OCTET STRING ('010203'H | '00'H)\nT ::= OCTET STRING (SIZE (2))", {"V", "T"});
    value_node* v = values_of("V")[0];
    v->check_flags |= VALUE_IS_DEFAULT;
    check_value_constraints_reported(v, defined_type("T"), "field");
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A1317E"});
    EXPECT_EQ(v->check_flags & VALUE_SIZE_TOO_LARGE, 0u);
}

TEST_F(ValueConstraintTest, DefaultValueTooLongIsAWarningUnderTheCompatibilityFlag) {
    options.compat_effective[compat::allowBadDEFAULTValues / 32] |= 1u << (compat::allowBadDEFAULTValues % 32);
    read("V ::= OCTET STRING ('010203'H | '00'H)\nT ::= OCTET STRING (SIZE (2))", {"V", "T"});
    value_node* v = values_of("V")[0];
    v->check_flags |= VALUE_IS_DEFAULT;
    check_value_constraints_reported(v, defined_type("T"), "field");
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0327W"});
}

TEST_F(ValueConstraintTest, DefaultValueOutsideARangeIsAWarning) {
    read("T ::= INTEGER (1..10)", {"T"});
    value_node* v = number(0);
    v->check_flags |= VALUE_IS_DEFAULT;
    check_value_constraints_reported(v, defined_type("T"), "field");
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0327W"});
}

TEST_F(ValueConstraintTest, NamedNumbersOutsideTheConstraintAreWarned) {
    read("T ::= INTEGER {low(1), high(20), top(30)} (1..10)", {"T"});
    EXPECT_FALSE(check_named_number_values(defined_type("T"), "T"));
    EXPECT_EQ(message_ids(), (std::vector<std::string>{"A0754W", "A0754W"}));
    EXPECT_NE(messages().find("named number 'high'"), std::string::npos);
    EXPECT_NE(messages().find("named number 'top'"), std::string::npos);
}

} // namespace

namespace {

struct components_case {
    const char* constraint; // the WITH COMPONENTS constraint on S
    size_t index;           // which value of V
    bool fits;
};

class ComponentValues : public ValueConstraintTest, public ::testing::WithParamInterface<components_case> {};

TEST_P(ComponentValues, MeetTheNamedConstraints) {
    std::string text = std::string("S ::= SEQUENCE { a INTEGER, b BOOLEAN OPTIONAL }\n"
                                   "V ::= S ({a 1} | {a 5} | {a 1, b TRUE})\n"
                                   "W ::= S ") +
                       GetParam().constraint;
    parse_module_text(text);
    std::vector<value_node*> values = values_of("V");
    ASSERT_EQ(values.size(), 3u) << messages();
    constraint_node* element = constrained("W")->payload[0].constraint;
    ASSERT_NE(element, nullptr) << messages();
    EXPECT_EQ(value_meets_constraint(values[GetParam().index], defined_type("S"), element, "v"), GetParam().fits)
        << GetParam().constraint << " value " << GetParam().index;
    EXPECT_TRUE(message_ids().empty()) << messages();
}

const components_case components_cases[] = {
    {"(WITH COMPONENTS {..., a (1..3)})", 0, true},
    {"(WITH COMPONENTS {..., a (1..3)})", 1, false},
    {"(WITH COMPONENTS {..., a (1..3)})", 2, true},
    {"(WITH COMPONENTS {a, b PRESENT})", 0, false},
    {"(WITH COMPONENTS {a, b PRESENT})", 2, true},
    {"(WITH COMPONENTS {a})", 0, true},
    {"(WITH COMPONENTS {a})", 2, false},
    {"(WITH COMPONENTS {..., b ABSENT})", 2, false},
    {"(WITH COMPONENTS {..., b ABSENT})", 1, true},
    {"(WITH COMPONENTS {a, b OPTIONAL})", 2, true},
};

INSTANTIATE_TEST_SUITE_P(Values, ComponentValues, ::testing::ValuesIn(components_cases));

TEST_F(ValueConstraintTest, ChoiceAlternativesMeetTheNamedConstraints) {
    parse_module_text("C ::= CHOICE { x INTEGER, y BOOLEAN }\n"
                      "V ::= C (x : 1 | x : 7 | y : TRUE)\n"
                      "Partial ::= C (WITH COMPONENTS {..., x (1..3)})\n"
                      "NoX ::= C (WITH COMPONENTS {..., x ABSENT})\n"
                      "OnlyX ::= C (WITH COMPONENTS {x PRESENT})\n");
    std::vector<value_node*> v = values_of("V");
    ASSERT_EQ(v.size(), 3u) << messages();
    type_node* c = defined_type("C");
    constraint_node* partial = constrained("Partial")->payload[0].constraint;
    constraint_node* no_x = constrained("NoX")->payload[0].constraint;
    constraint_node* only_x = constrained("OnlyX")->payload[0].constraint;
    EXPECT_TRUE(value_meets_constraint(v[0], c, partial, "v"));
    EXPECT_FALSE(value_meets_constraint(v[1], c, partial, "v"));
    EXPECT_TRUE(value_meets_constraint(v[2], c, partial, "v"));
    EXPECT_FALSE(value_meets_constraint(v[0], c, no_x, "v"));
    EXPECT_TRUE(value_meets_constraint(v[2], c, no_x, "v"));
    EXPECT_TRUE(value_meets_constraint(v[0], c, only_x, "v"));
    EXPECT_FALSE(value_meets_constraint(v[2], c, only_x, "v"));
    EXPECT_TRUE(message_ids().empty()) << messages();
}

} // namespace

namespace {

TEST_F(ValueConstraintTest, EveryElementMeetsTheInnerConstraint) {
    parse_module_text("L ::= SEQUENCE OF INTEGER\n"
                      "V ::= L ({1, 2} | {1, 9} | {})\n"
                      "W ::= L (WITH COMPONENT (1..5))\n");
    std::vector<value_node*> v = values_of("V");
    ASSERT_EQ(v.size(), 3u) << messages();
    constraint_node* element = constrained("W")->payload[0].constraint;
    ASSERT_NE(element, nullptr) << messages();
    type_node* list = defined_type("L");
    EXPECT_TRUE(value_meets_constraint(v[0], list, element, "v"));
    EXPECT_FALSE(value_meets_constraint(v[1], list, element, "v"));
    EXPECT_TRUE(value_meets_constraint(v[2], list, element, "v"));
    EXPECT_TRUE(message_ids().empty()) << messages();
}

} // namespace
