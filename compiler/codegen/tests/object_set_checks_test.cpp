// The information object set checks on hand-built classes, objects and sets: sets of an
// extensible class moved to the front of the model's list, class field indices and the
// UNIQUE field, duplicate objects taken out of a set, and equal UNIQUE values (A1257W).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/lex/source_lines.h"
#include "compiler/codegen/generated_values.h"
#include "compiler/codegen/object_set_checks.h"
#include "compiler/codegen/tests/model_builders.h"
#include "compiler/parse/tests/parse_fixture.h"

using namespace model_testing;

namespace {

class ObjectSetChecksTest : public ParseTest {
protected:
    void SetUp() override {
        // Lines map to no input file or module: lists left by an earlier compilation in
        // this program point into its released heap.
        module_list_reset();
        set_input_file_list(nullptr);
        ParseTest::SetUp();
        generated_values_reset();
        integer = new_type(FORM_INTEGER);
        // CLASS { &id INTEGER UNIQUE, &code INTEGER }
        id = new_component();
        id->name = intern_name("&id");
        id->type = integer;
        id->flags = COMPONENT_UNIQUE;
        code = new_component();
        code->name = intern_name("&code");
        code->type = integer;
        id->next = code;
        cls = new_type(FORM_CLASS);
        cls->payload[0].component = id;
        cls_record = structure(GK_CLASS, {{"id", gen(GK_INTEGER), GEN_FIELD_UNIQUE, 2}, {"code", gen(GK_INTEGER), 0, 3}},
                               "CLS");
    }
    void TearDown() override {
        generated_values_reset();
        ParseTest::TearDown();
    }
    value_node* number(int64_t v) {
        value_node* value = new_value(integer, nullptr);
        value->payload[0].number = num_from_int64(v);
        return value;
    }
    // An object { &id id, &code code } made at the line.
    value_node* object(int64_t id_value, int64_t code_value, int32_t line) {
        value_node* o = new_value(cls, nullptr);
        o->line = line;
        named_value* second = new_named_value(number(code_value), line, code, nullptr);
        o->payload[0].components = new_named_value(number(id_value), line, id, second);
        return o;
    }
    // A set type of the objects and its generated record.
    gen_type* set_of(std::vector<value_node*> objects, const char* name, gen_type* class_record, int32_t line = 10) {
        type_node* set = new_type(FORM_VALUE_SET);
        set->payload[1].type = cls;
        constraint_node* chain = nullptr;
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
            constraint_node* e = new_constraint(CONSTRAINT_SINGLE_VALUE);
            e->operand[0].value = *it;
            e->next = chain;
            chain = e;
        }
        set->payload[0].constraint = chain;
        gen_type* record = gen(GK_VALUE_SET, {}, name);
        record->node = set;
        record->detail = class_record;
        record->line = line;
        set->info = record->info;
        return record;
    }
    static codegen_model* model_of(std::vector<gen_type*> sets) {
        codegen_model* model = codegen_model_new(nullptr, nullptr, 0);
        model->object_sets = slot_list_new(static_cast<int32_t>(sets.size()));
        for (size_t i = 0; i < sets.size(); ++i)
            model->object_sets->slots[i] = sets[i];
        return model;
    }
    type_node* integer = nullptr;
    component_record* id = nullptr;
    component_record* code = nullptr;
    type_node* cls = nullptr;
    gen_type* cls_record = nullptr;
};

TEST_F(ObjectSetChecksTest, EqualUniqueValuesAreReported) {
    gen_type* set = set_of({object(1, 5, 3), object(2, 5, 4), object(1, 6, 5)}, "Set", cls_record);
    check_object_sets(model_of({set}));
    std::string text = messages();
    EXPECT_NE(text.find("A1257W: Values of the identifier field, if supplied, are required to be unique within any "
                        "information object set. Values of the UNIQUE field 'id' in the information objects on the "
                        "line '3' and '5' are the same in the information object set 'Set'."),
              std::string::npos)
        << text;
    EXPECT_EQ(message_ids(), "A1257W");
    // The class learns its field indices and its UNIQUE field.
    structure_info* s = static_cast<structure_info*>(cls_record->detail);
    EXPECT_EQ(cls_record->unique_field, &s->fields[0]);
    EXPECT_EQ(s->fields[1].index, 1);
}

TEST_F(ObjectSetChecksTest, UnnamedSetAndDistinctValues) {
    gen_type* distinct = set_of({object(1, 5, 3), object(2, 5, 4)}, "Fine", cls_record);
    gen_type* unnamed = set_of({object(7, 1, 6), object(7, 2, 8)}, nullptr, cls_record);
    check_object_sets(model_of({distinct, unnamed}));
    std::string text = messages();
    EXPECT_NE(text.find("on the line '6' and '8' are the same in the information object set 'unknown'."),
              std::string::npos)
        << text;
    EXPECT_EQ(message_ids(), "A1257W");
}

// An object equal to an earlier one is taken out of the set, so it is not reported.
TEST_F(ObjectSetChecksTest, DuplicateObjectsAreRemoved) {
    value_node* first = object(1, 5, 3);
    value_node* copy = object(1, 5, 7);
    gen_type* set = set_of({first, object(2, 6, 4), copy}, "Set", cls_record);
    check_object_sets(model_of({set}));
    EXPECT_EQ(message_ids(), "");
    std::vector<value_node*> members = object_set_members(set->node);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0], first);
}

TEST_F(ObjectSetChecksTest, SetsOfAnExtensibleClassComeFirst) {
    gen_type* other_class = structure(GK_CLASS, {{"id", gen(GK_INTEGER), GEN_FIELD_UNIQUE, 2}}, "OTHER");
    other_class->flags |= GEN_TYPE_EXTENSIBLE;
    gen_type* a = set_of({}, "A", cls_record);
    gen_type* b = set_of({}, "B", other_class);
    gen_type* c = set_of({}, "C", cls_record);
    gen_type* d = set_of({}, "D", other_class);
    codegen_model* model = model_of({a, b, c, d});
    check_object_sets(model);
    EXPECT_EQ(model->extensible_object_sets, 2);
    std::vector<void*> order(model->object_sets->slots, model->object_sets->slots + 4);
    EXPECT_EQ(order, (std::vector<void*>{b, d, a, c}));
    EXPECT_NE(other_class->flags & GEN_TYPE_EXTENSIBLE_OBJECT_SET, 0u);
    EXPECT_EQ(cls_record->flags & GEN_TYPE_EXTENSIBLE_OBJECT_SET, 0u);
}

// Objects of an included set count as members, once each.
TEST_F(ObjectSetChecksTest, IncludedSetsAreMembers) {
    gen_type* inner = set_of({object(1, 5, 3)}, "Inner", cls_record);
    gen_type* outer = set_of({object(1, 9, 6)}, "Outer", cls_record);
    constraint_node* include = new_constraint(CONSTRAINT_CONTAINED_SUBTYPE);
    include->operand[0].type = inner->node;
    constraint_node* again = new_constraint(CONSTRAINT_CONTAINED_SUBTYPE);
    again->operand[0].type = inner->node;
    include->next = again;
    outer->node->payload[0].constraint->next = include;
    EXPECT_EQ(object_set_members(outer->node).size(), 2u);
    check_object_sets(model_of({outer}));
    EXPECT_EQ(message_ids(), "A1257W");
}

} // namespace
