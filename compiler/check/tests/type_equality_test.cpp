// Structural type equality: strict mode (type sharing) against loose mode (the checks),
// component lists with their DEFAULT values, recursive types, and the bound on how deep
// a comparison goes.
#include <gtest/gtest.h>

#include "compiler/ast/tests/walk_fixture.h"
#include "compiler/ast/type_info.h"
#include "compiler/check/type_equality.h"

namespace {

class TypeEquality : public WalkTest {
protected:
    type_node* tagged(int number, type_node* inner) {
        type_node* t = new_tagged_type(TAG_CONTEXT, number, 0);
        t->payload[1].type = inner;
        return t;
    }
    type_node* sequence(std::initializer_list<std::pair<const char*, type_node*>> members) {
        type_node* s = T(FORM_SEQUENCE);
        s->payload[0].component = components(members);
        return s;
    }
};

// One row per pair: whether the two are equal in strict and in loose mode.
TEST_F(TypeEquality, StrictAndLooseModesDiffer) {
    struct row {
        const char* what;
        type_node* a;
        type_node* b;
        bool strict;
        bool loose;
    };
    type_node* shared = T(FORM_BOOLEAN);
    const row rows[] = {
        {"the same node", shared, shared, true, true},
        {"two BOOLEAN nodes", T(FORM_BOOLEAN), T(FORM_BOOLEAN), true, true},
        {"BOOLEAN and NULL", T(FORM_BOOLEAN), T(FORM_NULL), false, false},
        {"two INTEGER nodes (named numbers not compared)", T(FORM_INTEGER), T(FORM_INTEGER), false, true},
        {"[0] INTEGER and [1] INTEGER", tagged(0, T(FORM_INTEGER)), tagged(1, T(FORM_INTEGER)), false, true},
        {"[0] BOOLEAN and BOOLEAN", tagged(0, T(FORM_BOOLEAN)), T(FORM_BOOLEAN), false, true},
        {"equal SEQUENCEs", sequence({{"a", T(FORM_BOOLEAN)}}), sequence({{"a", T(FORM_BOOLEAN)}}), true, true},
        {"SEQUENCEs with other names", sequence({{"a", T(FORM_BOOLEAN)}}), sequence({{"b", T(FORM_BOOLEAN)}}),
         false, false},
        {"SEQUENCEs of other lengths", sequence({{"a", T(FORM_BOOLEAN)}}),
         sequence({{"a", T(FORM_BOOLEAN)}, {"b", T(FORM_NULL)}}), false, false},
        {"a missing type", T(FORM_NULL), nullptr, false, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(types_equal(r.a, r.b, false), r.strict);
        EXPECT_EQ(types_equal(r.a, r.b, true), r.loose);
    }
}

// Strict equality asks for the same attribute record: a type that got one of its own is
// equal only to itself.
TEST_F(TypeEquality, StrictEqualityAsksForTheSameAttributeRecord) {
    type_node* a = T(FORM_BOOLEAN);
    type_node* b = T(FORM_BOOLEAN);
    a->info = type_info_new(0, 0);
    EXPECT_FALSE(types_equal(a, b, false));
    EXPECT_TRUE(types_equal(a, b, true));
}

// Components whose DEFAULT values are one value given through a reference to the other
// are equal; other DEFAULT values are not.
TEST_F(TypeEquality, DefaultValuesRelatedByAReferenceAreEqual) {
    type_node* a = sequence({{"n", T(FORM_BOOLEAN)}});
    type_node* b = sequence({{"n", T(FORM_BOOLEAN)}});
    value_node* own = V(T(FORM_BOOLEAN));
    value_node* reference = V(T(FORM_BOOLEAN), "true-value");
    reference->payload[0].value = own;
    a->payload[0].component->default_value = own;
    b->payload[0].component->default_value = reference;
    EXPECT_TRUE(types_equal(a, b, false));
    b->payload[0].component->default_value = V(T(FORM_BOOLEAN));
    EXPECT_FALSE(types_equal(a, b, false));
}

// Two recursive types of the same shape, written in two modules under one name, compare
// equal, and the comparison ends.
TEST_F(TypeEquality, RecursiveTypesOfOneShapeAreEqualAndTheComparisonEnds) {
    type_node* ra = reference("List", nullptr);
    type_node* rb = reference("List", nullptr);
    type_node* a = sequence({{"next", ra}});
    type_node* b = sequence({{"next", rb}});
    ra->payload[1].type = a;
    rb->payload[1].type = b;
    a->payload[0].component->flags |= COMPONENT_OPTIONAL;
    b->payload[0].component->flags |= COMPONENT_OPTIONAL;
    EXPECT_TRUE(types_equal(ra, rb, false));
    b->payload[0].component->flags &= ~COMPONENT_OPTIONAL;
    EXPECT_FALSE(types_equal(ra, rb, false));
}

// A chain deeper than the comparison's bound is taken as unequal instead of exhausting
// the stack.
TEST_F(TypeEquality, AVeryDeepComparisonIsBounded) {
    type_node* a = T(FORM_BOOLEAN);
    type_node* b = T(FORM_BOOLEAN);
    for (int i = 0; i < 100000; ++i) {
        type_node* x = T(FORM_SEQUENCE_OF);
        x->payload[0].type = a;
        a = x;
        type_node* y = T(FORM_SEQUENCE_OF);
        y->payload[0].type = b;
        b = y;
    }
    EXPECT_FALSE(types_equal(a, b, false));
}

// Directive elements are equal when their words and names agree.
TEST_F(TypeEquality, DirectiveElementsCompareWordsAndNames) {
    constraint_node* a = new_constraint(CONSTRAINT_DIRECTIVES);
    constraint_node* b = new_constraint(CONSTRAINT_DIRECTIVES);
    a->operand[0].directive_word = b->operand[0].directive_word = 0x40;
    EXPECT_TRUE(directive_elements_equal(a, b));
    b->directive.fieldname = "other";
    EXPECT_FALSE(directive_elements_equal(a, b));
}

} // namespace
