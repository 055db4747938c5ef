// PDU and object-set numbers on hand-built models: explicit TypeIndex numbers kept and
// the lowest free numbers given to the others, the type vector re-indexed by PDU number
// with the placeholder in the gaps, duplicate numbers, types that take no slot, an empty
// vector and the object-set list ordered by number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/tests/records_fixture.h"
#include "compiler/codegen/numbering.h"
#include "compiler/codegen/tests/model_builders.h"

using namespace model_testing;

namespace {

class NumberingTest : public RecordsTest {
protected:
    // A model whose type vector holds the types in order and whose PDU list holds the PDUs.
    static codegen_model* model_of(std::initializer_list<gen_type*> types, std::initializer_list<gen_type*> pdus) {
        slot_vector* v = slot_vector_new(int32_t(types.size()));
        int32_t i = 0;
        for (gen_type* t : types) {
            v->slots[i] = t;
            t->order = i++;
        }
        slot_list* list = slot_list_new(int32_t(pdus.size()));
        i = 0;
        for (gen_type* p : pdus) {
            p->flags |= GEN_TYPE_PDU;
            list->slots[i++] = p;
        }
        return codegen_model_new(v, list, 0);
    }
    // A zeroed used-number array of the size the index pass makes.
    static uint8_t* used_array(int32_t size) {
        uint8_t* used = static_cast<uint8_t*>(getmem(uint32_t(size)));
        for (int32_t i = 0; i < size; ++i)
            used[i] = 0;
        return used;
    }
    static gen_type* named(const char* name, int32_t number = -1) {
        gen_type* g = gen(GK_SEQUENCE, {}, name);
        g->info->numeric_value = number;
        return g;
    }
    // The names of the vector's records, "?" for the placeholder.
    static std::string names(const slot_vector* v) {
        std::string out;
        for (int32_t i = 0; i < v->count; ++i) {
            const gen_type* g = static_cast<const gen_type*>(v->slots[i]);
            const char* name = g != nullptr && g->info != nullptr ? g->info->assigned_name : nullptr;
            out += (out.empty() ? "" : " ") + std::string(name != nullptr ? name : "?");
        }
        return out;
    }
    static int32_t number(codegen_model* model) {
        int32_t size = model->types->count + 1 + 3;
        int32_t highest = assign_numbers(model, used_array(size), size, NUMBER_PDUS);
        index_types_by_number(highest, model);
        return highest;
    }
};

TEST_F(NumberingTest, TypeIndexIsKeptAndTheOtherPduTakesTheLowestFreeNumber) {
    gen_type* n1 = named("N1");
    gen_type* a = named("A", 3);
    gen_type* n2 = named("N2");
    gen_type* b = named("B");
    codegen_model* model = model_of({n1, a, n2, b}, {a, b});
    EXPECT_EQ(number(model), 3);
    EXPECT_EQ(model->max_pdu_number, 3);
    EXPECT_EQ(b->info->numeric_value, 1);
    EXPECT_EQ(names(model->types), "N1 B N2 A");
    EXPECT_EQ(a->order, 3);
    EXPECT_EQ(b->order, 1);
    EXPECT_EQ(b->info->order_index, 1);
    EXPECT_EQ(n2->order, 2);
    ASSERT_EQ(model->pdus->count, 3);
    EXPECT_EQ(model->pdus->slots[0], b);
    EXPECT_EQ(model->pdus->slots[2], a);
}

TEST_F(NumberingTest, PlaceholderFillsTheGapWhenOnlyOneOtherTypeExists) {
    gen_type* n1 = named("N1");
    gen_type* a = named("A", 3);
    gen_type* b = named("B");
    codegen_model* model = model_of({n1, a, b}, {a, b});
    number(model);
    EXPECT_EQ(names(model->types), "N1 B ? A");
    const gen_type* placeholder = static_cast<const gen_type*>(model->types->slots[2]);
    EXPECT_EQ(placeholder->bound, -1);
    EXPECT_EQ(placeholder->tags, nullptr);
}

TEST_F(NumberingTest, DuplicateNumberIsDroppedAndItsTypeFillsAFreeSlot) {
    gen_type* a = named("A", 2);
    gen_type* b = named("B", 2);
    gen_type* c = named("C");
    codegen_model* model = model_of({a, b, c}, {a, b});
    number(model);
    EXPECT_EQ(b->info->numeric_value, 0);
    EXPECT_EQ(a->order, 2);
    EXPECT_EQ(names(model->types), "B C A");
}

TEST_F(NumberingTest, EmptyVectorStaysEmpty) {
    codegen_model* model = model_of({}, {});
    EXPECT_EQ(number(model), 0);
    EXPECT_EQ(model->types->count, 0);
    EXPECT_EQ(model->pdus->count, 0);
}

TEST_F(NumberingTest, TypesThatTakeNoSlot) {
    gen_type* removed = named("Removed");
    removed->info->directives[1] |= DIR2_REMOVE;
    gen_type* user_field = named("UserField");
    user_field->info->directives[0] |= DIR1_USERFIELD;
    gen_type* value_set = gen(GK_VALUE_SET, {}, "Set");
    gen_type* pointed = named("Pointed");
    pointed->info->held_by_pointer = 1;
    gen_type* both = named("Both");
    both->info->held_by_pointer = 1;
    both->info->held_by_value = 1;
    codegen_model* model = model_of({removed, user_field, value_set, pointed, both}, {});
    number(model);
    EXPECT_EQ(names(model->types), "Both");
    EXPECT_EQ(model->removed_type, 1);
}

TEST_F(NumberingTest, ObjectSetsAreNumberedAndOrderedByNumber) {
    gen_type* s1 = gen(GK_VALUE_SET, {}, "S1");
    gen_type* s2 = gen(GK_VALUE_SET, {}, "S2");
    s2->info->numeric_value = 1;
    gen_type* s3 = gen(GK_VALUE_SET, {}, "S3");
    codegen_model* model = model_of({}, {});
    model->object_sets = slot_list_new(3);
    model->object_sets->slots[0] = s1;
    model->object_sets->slots[1] = s2;
    model->object_sets->slots[2] = s3;
    int32_t highest = assign_numbers(model, used_array(5), 5, NUMBER_OBJECT_SETS);
    EXPECT_EQ(highest, 3);
    EXPECT_EQ(s1->info->numeric_value, 2);
    EXPECT_EQ(s3->info->numeric_value, 3);
    index_object_sets(highest, model);
    ASSERT_EQ(model->object_sets->count, 3);
    EXPECT_EQ(model->object_sets->slots[0], s2);
    EXPECT_EQ(model->object_sets->slots[1], s1);
    EXPECT_EQ(model->object_sets->slots[2], s3);
    EXPECT_EQ(s3->order, 2);
    EXPECT_EQ(s3->info->order_index, 2);
}

TEST_F(NumberingTest, NumbersOutsideTheUsedArrayAreNeverWritten) {
    gen_type* a = named("A", 1000);
    gen_type* b = named("B");
    codegen_model* model = model_of({a, b}, {a, b});
    int32_t highest = assign_numbers(model, used_array(4), 4, NUMBER_PDUS);
    EXPECT_EQ(highest, 1000);
    EXPECT_EQ(b->info->numeric_value, 1);
}

} // namespace
