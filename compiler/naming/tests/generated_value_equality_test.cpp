// Equality of generated values built by hand in the value builder's shapes.
#include <gtest/gtest.h>

#include <cstring>

#include "compiler/naming/generated_value_equality.h"
#include "naming_fixture.h"

namespace {

class GeneratedValueEqualityTest : public NamingTest {
protected:
    static gen_value* value(gen_type* t) {
        gen_value* v = gen_value_array_new(1)->values;
        v->type = t;
        return v;
    }
    static gen_value* integer(gen_type* t, int64_t n) {
        gen_value* v = value(t);
        v->datum = num_from_int64(n);
        return v;
    }
    // The value builder's hexadecimal buffer: digit count, digits.
    static void* hex(const char* digits) {
        size_t n = std::strlen(digits);
        char* block = static_cast<char*>(getmem(uint32_t(sizeof(int32_t) + n + 1)));
        int32_t count = int32_t(n);
        std::memcpy(block, &count, sizeof count);
        std::memcpy(block + sizeof(int32_t), digits, n);
        return block;
    }
    static gen_value* bits(gen_type* t, intptr_t length, const char* digits) {
        gen_value* v = value(t);
        v->datum = reinterpret_cast<void*>(length);
        v->data = hex(digits);
        return v;
    }
};

TEST_F(GeneratedValueEqualityTest, ScalarsCompareByTheirContent) {
    gen_type* i = type(GK_INTEGER, "I", module("M"));
    EXPECT_TRUE(gen_values_equal(integer(i, 5), integer(i, 5), false));
    EXPECT_FALSE(gen_values_equal(integer(i, 5), integer(i, 6), false));
    gen_value* same = integer(i, 1);
    EXPECT_TRUE(gen_values_equal(same, same, false));
    EXPECT_FALSE(gen_values_equal(same, nullptr, false));
    gen_value* flagged = integer(i, 5);
    flagged->flags |= 0x8;
    EXPECT_FALSE(gen_values_equal(flagged, integer(i, 5), false));
    // Another C representation is unequal.
    gen_type* b = type(GK_BOOLEAN, "B", module("M"));
    gen_value* t = value(b);
    t->datum = reinterpret_cast<void*>(intptr_t(1));
    gen_value* t2 = value(b);
    t2->datum = reinterpret_cast<void*>(intptr_t(1));
    EXPECT_TRUE(gen_values_equal(t, t2, false));
    EXPECT_FALSE(gen_values_equal(t, integer(i, 1), false));
    gen_type* bs = type(GK_BIT_STRING_UNBOUNDED, "S", module("M"));
    EXPECT_TRUE(gen_values_equal(bits(bs, 12, "A5F"), bits(bs, 12, "A5F"), false));
    EXPECT_FALSE(gen_values_equal(bits(bs, 12, "A5F"), bits(bs, 11, "A5F"), false));
    EXPECT_FALSE(gen_values_equal(bits(bs, 12, "A5F"), bits(bs, 12, "A5E"), false));
}

TEST_F(GeneratedValueEqualityTest, EnumeratedValuesCompareByNumberAndName) {
    gen_type* e = with_items(type(GK_ENUMERATED, "E", module("M")), {"red", "blue"});
    gen_value* a = value(e);
    a->datum = &item(e, 0);
    gen_value* b = value(e);
    b->datum = &item(e, 0);
    gen_value* c = value(e);
    c->datum = &item(e, 1);
    EXPECT_TRUE(gen_values_equal(a, b, false));
    EXPECT_FALSE(gen_values_equal(a, c, false));
}

TEST_F(GeneratedValueEqualityTest, StructuresChoicesAndListsCompareTheirParts) {
    module_record* m = module("M");
    gen_type* i = type(GK_INTEGER, nullptr, m);
    gen_type* seq = with_fields(type(GK_SEQUENCE, "S", m), {{"a", i, false}, {"b", i, true}});
    auto record = [&](int64_t a, bool with_b) {
        gen_value* v = value(seq);
        gen_value** fields = static_cast<gen_value**>(getmem(2 * sizeof(gen_value*)));
        fields[0] = integer(i, a);
        fields[1] = with_b ? integer(i, 9) : nullptr;
        v->datum = fields;
        return v;
    };
    EXPECT_TRUE(gen_values_equal(record(1, true), record(1, true), false));
    EXPECT_FALSE(gen_values_equal(record(1, true), record(2, true), false));
    EXPECT_FALSE(gen_values_equal(record(1, true), record(1, false), false));

    gen_type* ch = with_fields(type(GK_CHOICE, "C", m), {{"x", i, false}, {"y", i, false}});
    auto chosen = [&](int32_t index, int64_t n) {
        gen_value* v = value(ch);
        v->extra = index;
        v->datum = integer(i, n);
        return v;
    };
    EXPECT_TRUE(gen_values_equal(chosen(0, 3), chosen(0, 3), false));
    EXPECT_FALSE(gen_values_equal(chosen(0, 3), chosen(1, 3), false));

    gen_type* list = type(GK_SEQUENCE_OF_LINKED, "L", m);
    list->detail = i;
    auto elements = [&](std::initializer_list<int64_t> ns) {
        gen_value* v = value(list);
        gen_value_array* items = gen_value_array_new(int32_t(ns.size()));
        int32_t k = 0;
        for (int64_t n : ns) {
            items->values[k].type = i;
            items->values[k].datum = num_from_int64(n);
            ++k;
        }
        v->datum = reinterpret_cast<void*>(intptr_t(ns.size()));
        v->data = items->values;
        return v;
    };
    EXPECT_TRUE(gen_values_equal(elements({1, 2}), elements({1, 2}), false));
    EXPECT_FALSE(gen_values_equal(elements({1, 2}), elements({2, 1}), false));
    EXPECT_FALSE(gen_values_equal(elements({1, 2}), elements({1}), false));
}

TEST_F(GeneratedValueEqualityTest, ObjectsDifferingOnlyInTheirUniqueIndexAreEqualWhenStrict) {
    module_record* m = module("M");
    gen_type* i = type(GK_INTEGER, nullptr, m);
    gen_type* cls = with_fields(type(GK_CLASS, "CLS", m), {{"id", i, false}, {"_vyr_unique_index", i, false}});
    auto object = [&](int64_t id, int64_t index) {
        gen_value* v = value(cls);
        gen_value** fields = static_cast<gen_value**>(getmem(2 * sizeof(gen_value*)));
        fields[0] = integer(i, id);
        fields[1] = integer(i, index);
        v->datum = fields;
        return v;
    };
    EXPECT_TRUE(gen_values_equal(object(1, 1), object(1, 2), true));
    EXPECT_FALSE(gen_values_equal(object(1, 1), object(2, 1), true));
    // Information objects are compared only in a strict comparison.
    EXPECT_FALSE(gen_values_equal(object(1, 1), object(1, 1), false));
}

} // namespace
