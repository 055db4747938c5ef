// Tests of the comparison of actual parameter lists (a repeated instantiation is a
// recursive one) and of the test whether a type or value still depends on parameters.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "compiler/parse/tests/parameter_fixture.h"

namespace {

class ComparisonTest : public ParameterTest {
protected:
    static type_node* string_type(uint16_t code) {
        type_node* t = new_type(FORM_STRING);
        t->payload[0].code = code;
        return t;
    }
    static type_node* tagged(int32_t tag_class, int32_t number, type_node* inner) {
        type_node* t = new_tagged_type(tag_class, number, 0);
        t->payload[1].type = inner;
        return t;
    }
};

TEST_F(ComparisonTest, TypesAreComparedByTheirForms) {
    type_node* structure = sequence({{"a", predefined_boolean}});
    dummy_parameter* t = dummy("T");
    type_node* bound = dummy_ref(t);
    bound->payload[0].type = ref("Name");
    parameterized_assignment* record = type_assignment("P", t, structure);
    type_node* instantiated = parameterized(record, nullptr);
    instantiated->payload[0].type = ref("Name");
    struct row {
        const char* what;
        std::function<type_node*()> a;
        std::function<type_node*()> b;
        bool equal;
    };
    const row rows[] = {
        {"references by name", [] { return ref("Name"); }, [] { return ref("Name"); }, true},
        {"references of other names", [] { return ref("Name"); }, [] { return ref("Other"); }, false},
        {"BOOLEAN nodes", [] { return new_type(FORM_BOOLEAN); }, [] { return new_type(FORM_BOOLEAN); }, true},
        {"BOOLEAN and NULL", [] { return new_type(FORM_BOOLEAN); }, [] { return new_type(FORM_NULL); },
         false},
        {"strings of one code", [] { return string_type(22); }, [] { return string_type(22); }, true},
        {"strings of two codes", [] { return string_type(22); }, [] { return string_type(26); }, false},
        {"tags of one number", [] { return tagged(TAG_CONTEXT, 1, predefined_boolean); },
         [] { return tagged(TAG_CONTEXT, 1, predefined_boolean); }, true},
        {"tags of two numbers", [] { return tagged(TAG_CONTEXT, 1, predefined_boolean); },
         [] { return tagged(TAG_CONTEXT, 2, predefined_boolean); }, false},
        {"tags of two classes", [] { return tagged(TAG_CONTEXT, 1, predefined_boolean); },
         [] { return tagged(TAG_APPLICATION, 1, predefined_boolean); }, false},
        {"lists of equal elements", [] { return wrapper(FORM_SEQUENCE_OF, 1, ref("E")); },
         [] { return wrapper(FORM_SEQUENCE_OF, 1, ref("E")); }, true},
        {"lists of other elements", [] { return wrapper(FORM_SEQUENCE_OF, 1, ref("E")); },
         [] { return wrapper(FORM_SEQUENCE_OF, 1, ref("F")); }, false},
        {"one SEQUENCE node", [&] { return structure; }, [&] { return structure; }, true},
        {"two equal SEQUENCE nodes",
         [] {
             return sequence({{"a", predefined_boolean}});
         },
         [] {
             return sequence({{"a", predefined_boolean}});
         },
         false},
        {"a bound dummy and its actual", [&] { return bound; }, [] { return ref("Name"); }, true},
        {"an instance and its type", [&] { return instantiated; }, [] { return ref("Name"); }, true},
        {"a missing type", [] { return nullptr; }, [] { return ref("Name"); }, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(types_equal_for_parameters(r.a(), r.b()), r.equal);
    }
}

TEST_F(ComparisonTest, IntegerTypesCompareTheirNamedNumbers) {
    auto integer = [](std::initializer_list<std::pair<const char*, int64_t>> entries) {
        type_node* t = new_type(FORM_INTEGER);
        named_number_cell** tail = &t->payload[0].named_numbers;
        for (const auto& e : entries) {
            named_number_cell* cell = new_record<named_number_cell>();
            cell->entry = new_value(predefined_integer, intern_name(e.first));
            cell->entry->payload[0].number = num_from_int64(e.second);
            *tail = cell;
            tail = &cell->next;
        }
        return t;
    };
    EXPECT_TRUE(types_equal_for_parameters(integer({{"a", 1}, {"b", 2}}), integer({{"a", 1}, {"b", 2}})));
    EXPECT_FALSE(types_equal_for_parameters(integer({{"a", 1}, {"b", 2}}), integer({{"a", 1}, {"b", 3}})));
    EXPECT_FALSE(types_equal_for_parameters(integer({{"a", 1}, {"b", 2}}), integer({{"a", 1}, {"c", 2}})));
    EXPECT_FALSE(types_equal_for_parameters(integer({{"a", 1}}), integer({{"a", 1}, {"b", 2}})));
    EXPECT_TRUE(types_equal_for_parameters(integer({}), integer({})));
}

TEST_F(ComparisonTest, ValuesAreComparedByNameOrByContent) {
    value_node* boolean_true = new_value(predefined_boolean, nullptr);
    boolean_true->payload[0].boolean = 1;
    value_node* boolean_false = new_value(predefined_boolean, nullptr);
    value_node* other_true = new_value(predefined_boolean, nullptr);
    other_true->payload[0].boolean = 1;
    EXPECT_TRUE(values_equal_for_parameters(number(5), number(5)));
    EXPECT_FALSE(values_equal_for_parameters(number(5), number(6)));
    EXPECT_TRUE(values_equal_for_parameters(boolean_true, other_true));
    EXPECT_FALSE(values_equal_for_parameters(boolean_true, boolean_false));
    EXPECT_TRUE(values_equal_for_parameters(new_value(predefined_null, nullptr),
                                            new_value(predefined_null, nullptr)));
    EXPECT_FALSE(values_equal_for_parameters(number(1), boolean_true));
    EXPECT_TRUE(values_equal_for_parameters(defined("x", number(1)), defined("x", number(2))))
        << "named values are equal by their name";
    EXPECT_FALSE(values_equal_for_parameters(defined("x", number(1)), defined("y", number(1))));
    value_node* real = new_value(predefined_real, nullptr);
    EXPECT_FALSE(values_equal_for_parameters(real, new_value(predefined_real, nullptr)))
        << "unnamed values of other forms are never equal";
    EXPECT_TRUE(values_equal_for_parameters(real, real));
    dummy_parameter* n = dummy("n", predefined_integer);
    value_node* bound = dummy_value(n, predefined_integer);
    bound->payload[0].value = number(4);
    EXPECT_TRUE(values_equal_for_parameters(bound, number(4))) << "a bound dummy value stands for its value";
}

TEST_F(ComparisonTest, ListsAreEqualOnlyWhenTheirLengthsKindsAndContentsAre) {
    auto list = [](std::initializer_list<actual_parameter*> cells) { return actuals(cells); };
    EXPECT_TRUE(actual_parameters_equal(list({actual_type(ref("A")), actual_value(number(1))}),
                                        list({actual_type(ref("A")), actual_value(number(1))})));
    EXPECT_FALSE(actual_parameters_equal(list({actual_type(ref("A"))}),
                                         list({actual_type(ref("A")), actual_value(number(1))})));
    EXPECT_FALSE(actual_parameters_equal(list({actual_type(ref("A"))}), list({actual_value(number(1))})));
    EXPECT_FALSE(actual_parameters_equal(list({actual_value(number(1))}), list({actual_value(number(2))})));
    actual_parameter* unread = new_record<actual_parameter>();
    actual_parameter* also_unread = new_record<actual_parameter>();
    EXPECT_FALSE(actual_parameters_equal(unread, also_unread)) << "parameters not read yet never compare";
    EXPECT_TRUE(actual_parameters_equal(nullptr, nullptr));
}

TEST_F(ComparisonTest, DependenceOnParametersIsFoundWhereverItHides) {
    dummy_parameter* t = dummy("T");
    dummy_parameter* n = dummy("n", predefined_integer);
    parameterized_assignment* record = type_assignment("P", dummy("X"), sequence({}));
    auto bound = [&] {
        type_node* d = dummy_ref(t);
        d->payload[0].type = predefined_boolean;
        return d;
    };
    auto with_instance = [&] {
        type_node* p = parameterized(record, nullptr);
        p->payload[0].type = sequence({{"a", predefined_boolean}});
        return p;
    };
    auto constrained_by = [](constraint_node* e) {
        type_node* c = wrapper(FORM_CONSTRAINED, 2, predefined_integer);
        c->payload[0].constraint = e;
        return c;
    };
    struct row {
        const char* what;
        std::function<type_node*()> type;
        bool free_strict;
        bool free_loose;
    };
    const row rows[] = {
        {"a plain SEQUENCE",
         [] {
             return sequence({{"a", predefined_boolean}});
         },
         true, true},
        {"an unbound DummyReference", [&] { return dummy_ref(t); }, false, false},
        {"a bound DummyReference", bound, true, true},
        {"a reference without instance", [&] { return parameterized(record, nullptr); }, false, false},
        {"a reference with its instance", with_instance, true, true},
        {"a dummy deep in a component",
         [&] {
             return sequence({{"a", wrapper(FORM_SET_OF, 1, dummy_ref(t))}});
         },
         false, false},
        {"a reference to a type", [] { return ref("Elsewhere", sequence({})); }, true, true},
        {"a reference to a type defined by a reference without instance",
         [&] { return ref("Defined", parameterized(record, nullptr)); }, false, false},
        {"a dummy value in a constraint",
         [&] { return constrained_by(element(CONSTRAINT_SINGLE_VALUE, dummy_value(n, predefined_integer))); },
         false, true},
        {"a dummy type in a contained subtype",
         [&] { return constrained_by(element(CONSTRAINT_CONTAINED_SUBTYPE, dummy_ref(t))); }, false, false},
        {"a value set over a dummy", [&] { return wrapper(FORM_VALUE_SET, 2, dummy_ref(t)); }, false, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(type_is_parameter_free(r.type(), true), r.free_strict);
        EXPECT_EQ(type_is_parameter_free(r.type(), false), r.free_loose);
    }
    type_node* with_default = sequence({{"a", predefined_integer}});
    component(with_default, 0)->default_value = dummy_value(n, predefined_integer);
    EXPECT_FALSE(type_is_parameter_free(with_default, true)) << "a DEFAULT given by a dummy";
    EXPECT_TRUE(value_is_parameter_free(number(3)));
    EXPECT_FALSE(value_is_parameter_free(dummy_value(n, predefined_integer)));
    EXPECT_TRUE(type_is_parameter_free(nullptr, true));
}

TEST_F(ComparisonTest, DependenceScanEndsOnCycles) {
    type_node* loop = sequence({{"self", nullptr}, {"t", nullptr}});
    component(loop, 0)->type = loop;
    EXPECT_TRUE(type_is_parameter_free(loop, true));
    component(loop, 1)->type = dummy_ref(dummy("T"));
    EXPECT_FALSE(type_is_parameter_free(loop, true));
}

} // namespace
