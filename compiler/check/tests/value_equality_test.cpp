// Value equality: values written as the single values of a union constraint are
// compared pairwise.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/check/tests/constraint_fixture.h"
#include "compiler/check/value_equality.h"

namespace {

class ValueEqualityTest : public ConstraintCheckTest {
protected:
    // The single values of the constraint of type T, in order.
    std::vector<value_node*> values_of(const std::string& text) {
        parse_module_text(text);
        std::vector<value_node*> values;
        type_node* t = constrained("T");
        if (t == nullptr) return values;
        constraint_node* e = t->payload[0].constraint;
        constraint_node* first = e != nullptr && e->kind == CONSTRAINT_UNION ? e->operand[0].element : e;
        for (constraint_node* m = first; m != nullptr; m = m->next)
            if (m->kind == CONSTRAINT_SINGLE_VALUE) values.push_back(m->operand[0].value);
        return values;
    }
};

struct equality_case {
    const char* text;  // a type T whose union holds the values compared
    bool first_second; // the first value equals the second
    bool first_third;  // the first equals the third (when there is one)
};

class EqualityCases : public ValueEqualityTest, public ::testing::WithParamInterface<equality_case> {};

TEST_P(EqualityCases, CompareAsTheyShould) {
    std::vector<value_node*> v = values_of(GetParam().text);
    ASSERT_GE(v.size(), 2u) << messages();
    EXPECT_EQ(values_equal(v[0], v[1]), GetParam().first_second);
    EXPECT_EQ(values_equal(v[1], v[0]), GetParam().first_second);
    if (v.size() > 2) {
        EXPECT_EQ(values_equal(v[0], v[2]), GetParam().first_third);
    }
    EXPECT_TRUE(values_equal(v[0], v[0]));
}

const equality_case equality_cases[] = {
    {"T ::= BIT STRING ('1010'B | 'A'H | '101'B)", true, false},
    {"T ::= BIT STRING ('101'B | 'A'H)", false, false},
    {"T ::= BIT STRING ('A0'H | 'A'H)", false, false},
    {"T ::= BIT STRING {a(0), b(3)} ({a, b} | '1001'B | '9'H)", true, true},
    {"T ::= BIT STRING {a(0), b(3)} ({a, b} | '1000'B | {b, a})", false, true},
    {"T ::= OCTET STRING ('0A'H | '00001010'B | '0B'H)", true, false},
    {"T ::= INTEGER (5 | 5 | 6)", true, false},
    {"T ::= BOOLEAN (TRUE | TRUE | FALSE)", true, false},
    {"T ::= ENUMERATED {a, b} (a | a | b)", true, false},
    {"L ::= SET OF INTEGER\nT ::= L ({1, 1, 2} | {1, 2, 1} | {1, 2, 2})", true, false},
    {"L ::= SEQUENCE OF INTEGER\nT ::= L ({1, 2} | {1, 2} | {2, 1})", true, false},
    {"T ::= SEQUENCE { a INTEGER DEFAULT 0, b INTEGER } ({b 1} | {a 0, b 1} | {a 1, b 1})", true, false},
    {"T ::= SET { a INTEGER, b INTEGER } ({a 1, b 2} | {b 2, a 1} | {a 2, b 1})", true, false},
    {"T ::= OBJECT IDENTIFIER ({1 2 3} | {iso(1) 2 3} | {1 2})", true, false},
    {"T ::= REAL (1.5 | 15E-1 | 1.25)", true, false},
};

INSTANTIATE_TEST_SUITE_P(Values, EqualityCases, ::testing::ValuesIn(equality_cases));

TEST_F(ValueEqualityTest, ArcNamesCountOnlyWhenAsked) {
    std::vector<value_node*> v = values_of("T ::= OBJECT IDENTIFIER ({a(1) 2} | {b(1) 2})");
    ASSERT_EQ(v.size(), 2u) << messages();
    EXPECT_TRUE(oid_values_equal(v[0], v[1], false));
    EXPECT_FALSE(oid_values_equal_named(v[0], v[1]));
}

TEST_F(ValueEqualityTest, ValuesOfDifferentFormsAreNeverEqual) {
    value_node* integer = new_value(predefined_integer, nullptr);
    integer->payload[0].number = num_from_int64(1);
    type_node* enumerated = new_type(FORM_ENUMERATED);
    value_node* item = new_value(enumerated, nullptr);
    item->payload[0].number = num_from_int64(1);
    EXPECT_FALSE(values_equal(integer, item));
    EXPECT_TRUE(values_equal_by_kind(integer, item, FORM_INTEGER));
}

TEST_F(ValueEqualityTest, CountedArrays) {
    struct counted {
        uint32_t count;
        uint16_t items[3];
    };
    counted a = {0x05000003, {1, 2, 3}}; // the high byte of the count word does not count
    counted b = {3, {1, 2, 3}};
    counted c = {3, {1, 2, 4}};
    counted empty = {0, {0, 0, 0}};
    counted also_empty = {0, {9, 9, 9}};
    EXPECT_TRUE(u16_arrays_equal(&a, &b));
    EXPECT_FALSE(u16_arrays_equal(&b, &c));
    EXPECT_TRUE(u16_arrays_equal(&empty, &also_empty));
    EXPECT_FALSE(u16_arrays_equal(&empty, nullptr));
    EXPECT_TRUE(u16_arrays_equal(nullptr, nullptr));
}

} // namespace

namespace {

TEST_F(ValueEqualityTest, TimesCompareByTheirFields) {
    std::vector<value_node*> v =
        values_of("T ::= GeneralizedTime (\"20240101120000Z\" | \"202401011200Z\" | \"20240101120001Z\")");
    ASSERT_EQ(v.size(), 3u) << messages();
    // Seconds not written are zero seconds.
    EXPECT_TRUE(values_equal(v[0], v[1]));
    EXPECT_FALSE(values_equal(v[0], v[2]));
    EXPECT_FALSE(values_equal(v[1], v[2]));
}

} // namespace
