// The allocators of the generated model and their initial state, the look-up of a
// component's generated field, the control table's order of fields, the pointer-keyed
// search tree, the type-kind predicates and the C integer type names.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/tag_list.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/recovery.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/check/type_targets.h"
#include "compiler/parse/tests/parse_fixture.h"

namespace {

class GeneratedModelTest : public ParseTest {
protected:
    // A structured generated type of n fields numbered 0 .. n-1 (flags by field), with a
    // tag-order list of the field numbers in `order` (a 0 word for the numbers in
    // `skipped`).
    gen_type* structured(const std::vector<uint32_t>& flags, const std::vector<uint32_t>& order,
                         const std::vector<uint32_t>& skipped = {}) {
        gen_type* type = gen_type_new(type_info_new(0, 0));
        structure_info* s = new_record<structure_info>();
        s->owner = type;
        s->field_count = int32_t(flags.size());
        s->fields = gen_field_array_new(s->field_count);
        for (size_t i = 0; i < flags.size(); ++i) {
            s->fields[i].number = int32_t(i);
            s->fields[i].flags = flags[i];
            s->fields[i].name = names[i % names.size()];
            s->fields[i].type = gen_type_new(type_info_new(0, 0));
        }
        type->detail = s;
        tag_order_list* list = new_record<tag_order_list>();
        list->entries = static_cast<tag_order_item*>(getmem(uint32_t(sizeof(tag_order_item) * (order.size() + 1))));
        for (size_t i = 0; i < order.size(); ++i) {
            list->entries[i].owner = nullptr;
            list->entries[i].component = int32_t(order[i]);
            bool skip = false;
            for (uint32_t k : skipped)
                skip = skip || k == order[i];
            list->entries[i].tag = skip ? 0 : uint16_t(0x80 + i);
        }
        list->count_word = uint32_t(order.size());
        type->tag_order = list;
        return type;
    }
    static std::string order_of(const gen_field* fields, int32_t n) {
        std::string text;
        for (int32_t i = 0; i < n; ++i)
            text += fields[i].name != nullptr ? fields[i].name : "-";
        return text;
    }
    std::vector<const char*> names = {"a", "b", "c", "d", "e"};
};

TEST_F(GeneratedModelTest, GeneratedTypesStartUnplacedWithTheirDirectiveCopies) {
    type_info* info = type_info_new(DIR1_EXTENSIBLE | DIR1_POINTER, 0);
    int node_word = 0;
    info->type_word = &node_word;
    gen_type* type = gen_type_new(info);
    EXPECT_EQ(type->info, info);
    EXPECT_EQ(type->node_word, &node_word);
    EXPECT_EQ(type->kind, 0);
    EXPECT_EQ(type->bound, -1);
    EXPECT_EQ(type->order, -1);
    EXPECT_EQ(type->flags, uint32_t(GEN_TYPE_EXTENSIBLE));
    EXPECT_EQ(type->by_pointer, 1);
    EXPECT_EQ(type->visit, 0);
    gen_type* plain = gen_type_new(type_info_new(DIR1_UNBOUNDED, 0));
    EXPECT_EQ(plain->flags, 0u);
    EXPECT_EQ(plain->by_pointer, 0);
}

TEST_F(GeneratedModelTest, FieldArraysHaveNoSlotAndContainersTheirCounts) {
    EXPECT_EQ(gen_field_array_new(0), nullptr);
    gen_field* fields = gen_field_array_new(3);
    ASSERT_NE(fields, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fields[i].slot, GEN_FIELD_NO_SLOT);
        EXPECT_EQ(fields[i].type, nullptr);
        EXPECT_EQ(fields[i].flags, 0u);
        EXPECT_EQ(fields[i].number, 0);
    }
    slot_list* list = slot_list_new(2);
    EXPECT_EQ(list->count, 2);
    ASSERT_NE(list->slots, nullptr);
    EXPECT_EQ(list->slots[2], nullptr);
    slot_list* empty_list = slot_list_new(0);
    EXPECT_EQ(empty_list->count, 0);
    ASSERT_NE(empty_list->slots, nullptr) << "one slot, the terminating none";
    slot_vector* vector = slot_vector_new(4);
    EXPECT_EQ(vector->count, 4);
    EXPECT_EQ(vector->capacity, 0);
    EXPECT_EQ(vector->slots[3], nullptr);
    static_assert(sizeof(vector->slots[0]) == sizeof(gen_type*), "type vector slots hold pointers");
    EXPECT_EQ(slot_vector_new(0)->slots, nullptr);
    gen_value_array* values = gen_value_array_new(2);
    EXPECT_EQ(values->count, 2);
    EXPECT_EQ(values->values[1].type, nullptr);
    EXPECT_EQ(gen_value_array_new(0)->values, nullptr);
    short_array* shorts = short_array_new(0);
    EXPECT_EQ(shorts->slots, nullptr);
    EXPECT_EQ(short_array_count(shorts), 0u);
    EXPECT_EQ(short_array_new(0x1000000), nullptr) << "the count does not fit 24 bits";
}

TEST_F(GeneratedModelTest, NamedItemTablesStartMarkedAndEmpty) {
    named_item_table* table = named_item_table_new(3);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->marker, -1);
    EXPECT_EQ(table->count, 3);
    EXPECT_EQ(table->extension_count, 0);
    ASSERT_NE(table->items, nullptr);
    EXPECT_EQ(table->items[2].name, nullptr);
    EXPECT_EQ(table->items[2].flags, 0u);
    EXPECT_EQ(named_item_table_new(0), nullptr);
    EXPECT_EQ(named_item_table_new(-1), nullptr);
}

// The kind codes keep the numbers of the control table, and their run-time names are the
// run-time's own.
TEST_F(GeneratedModelTest, KindCodesNameTheRuntimeKinds) {
    struct row {
        int32_t kind;
        const char* name;
    };
    const row rows[] = {
        {GK_INTEGER, "INTEGER"},
        {GK_BIT_STRING_PADDED_INT, "BIT STRING"},
        {GK_BIT_STRING_VARYING_DLINKED, "BIT STRING"},
        {GK_NULL, "NULL"},
        {GK_REAL_MIXED, "REAL"},
        {GK_SET_OF_UNBOUNDED, "SET OF"},
        {GK_SEQUENCE_OF_DLINKED_PLUS, "SEQUENCE OF"},
        {GK_OCTET_STRING_PADDED, "OCTET STRING"},
        {GK_CHAR_STRING_NULLTERM_DLINKED, "Character String"},
        {GK_OID_ENCODED, "OBJECT IDENTIFIER"},
        {GK_RELATIVE_OID_ENCODED, "RELATIVE-OID"},
        {GK_OPEN_TYPE_OBJHANDLE, "OpenType"},
        {GK_CONTENTS_WRAPPER, "Contents Constraint"},
        {GK_TIME, "TIME"},
        {GK_SKIPPED, "*SKIPPED*"},
        {GK_CLASS, "not in use"},
        {GK_CHAR_STRING_ONECHAR, "not in use"},
        {66, "not in use"},
        {83, "not in use"},
    };
    for (const row& r : rows) EXPECT_STREQ(gen_kind_runtime_name(r.kind), r.name) << r.kind;
    EXPECT_EQ(gen_kind_runtime_name(GK_OPEN_TYPE_DEFER_FLAGGED), nullptr) << "compiler-only code";
    EXPECT_EQ(gen_kind_runtime_name(-1), nullptr);
    EXPECT_EQ(GK_UNIVERSAL_STRING, 54);
    EXPECT_EQ(GK_HUGE_INTEGER, 62);
    EXPECT_EQ(GK_STORED_SEQUENCE_OF, 92);
}

TEST_F(GeneratedModelTest, TheModelHoldsItsArguments) {
    slot_vector* types = slot_vector_new(1);
    slot_list* pdus = slot_list_new(1);
    codegen_model* model = codegen_model_new(types, pdus, 9);
    EXPECT_EQ(model->types, types);
    EXPECT_EQ(model->pdus, pdus);
    EXPECT_EQ(model->extra, 9);
    EXPECT_EQ(model->alt_types, nullptr);
    EXPECT_EQ(model->values, nullptr);
    EXPECT_EQ(model->flags, 0u);
}

TEST_F(GeneratedModelTest, FieldOfAComponent) {
    gen_type* type = structured({0, 0, 0}, {0, 1, 2});
    structure_info* s = static_cast<structure_info*>(type->detail);
    component_record* component = new_component();
    component->generated_owner = s;
    EXPECT_EQ(gen_field_of(component), nullptr) << "index -1";
    component->index = 1;
    EXPECT_EQ(gen_field_of(component), &s->fields[1]);
    component->index = 3;
    EXPECT_EQ(gen_field_of(component), nullptr) << "beyond the fields";
    // A sparse array is searched by field number.
    s->flags |= STRUCTURE_SPARSE;
    s->fields[0].number = 7;
    component->index = 7;
    EXPECT_EQ(gen_field_of(component), &s->fields[0]);
    component->index = 1;
    EXPECT_EQ(gen_field_of(component), &s->fields[1]);
    component->index = 5;
    EXPECT_EQ(gen_field_of(component), nullptr);
    EXPECT_EQ(gen_field_of(nullptr), nullptr);
}

TEST_F(GeneratedModelTest, FieldByNumberPassesRemovedFields) {
    gen_type* type = structured({0, 0, 0}, {0, 1, 2});
    structure_info* s = static_cast<structure_info*>(type->detail);
    EXPECT_EQ(gen_field_index_by_number(type, 2), &s->fields[2]);
    s->fields[2].offset = -1;
    EXPECT_THROW(gen_field_index_by_number(type, 2), fatal_exit_jump);
    EXPECT_NE(messages().find("C0546S: COMPILER ERROR #53."), std::string::npos) << messages();
}

TEST_F(GeneratedModelTest, CanonicalPositionsReadTheTagOrderAndTheExtensionFields) {
    // Fields 0-3 in tag order 2, 0, 3, 1; field 0 is an extension addition and field 3
    // has no tag word: the root fields 2, 1 come first, then the addition 0.
    gen_type* type = structured({GEN_FIELD_EXTENSION, 0, 0, 0}, {2, 0, 3, 1}, {3});
    const struct {
        int32_t n;
        int32_t position;
    } cases[] = {{2, 1}, {1, 2}, {0, 3}, {3, 3}, {9, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(component_canonical_position(type, c.n), c.position);
    }
    // A type without a tag-order list keeps the number.
    type->tag_order = nullptr;
    EXPECT_EQ(component_canonical_position(type, 2), 2);
    EXPECT_EQ(component_canonical_position(nullptr, 1), 1);
}

TEST_F(GeneratedModelTest, CanonicalPositionOfAnEntryWithoutItsFieldIsACompilerError) {
    gen_type* type = structured({0, 0}, {1, 0});
    static_cast<structure_info*>(type->detail)->fields[0].offset = -1;
    EXPECT_THROW(component_canonical_position(type, 1), fatal_exit_jump);
    EXPECT_NE(messages().find("C0546S: COMPILER ERROR #53."), std::string::npos) << messages();
}

TEST_F(GeneratedModelTest, ControlOrderFollowsTheTags) {
    gen_type* type = structured({0, 0, 0}, {2, 0, 1});
    gen_field* fields = control_field_order(type);
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(order_of(fields, 3), "cab");
    // Entries with a 0 word are skipped; their fields are not placed.
    gen_type* skipping = structured({0, 0, 0}, {2, 0, 1}, {0});
    EXPECT_EQ(order_of(control_field_order(skipping), 3), "cb-");
    // No list, or an empty one: no array.
    type->tag_order = nullptr;
    EXPECT_EQ(control_field_order(type), nullptr);
    gen_type* empty = structured({0}, {});
    EXPECT_EQ(control_field_order(empty), nullptr);
}

TEST_F(GeneratedModelTest, ControlOrderPutsLateFieldsLastUnderPer) {
    std::vector<uint32_t> flags = {0, GEN_FIELD_AFTER_OTHERS, 0, GEN_FIELD_AFTER_OTHERS};
    EXPECT_EQ(order_of(control_field_order(structured(flags, {3, 1, 2, 0})), 4), "dbca") << "without PER";
    set_flag(flag::per, true);
    EXPECT_EQ(order_of(control_field_order(structured(flags, {3, 1, 2, 0})), 4), "cabd");
    // A USERFIELD field is not one of the late fields: it keeps its place in the tag order.
    gen_type* with_user_field = structured(flags, {3, 1, 2, 0});
    structure_info* s = static_cast<structure_info*>(with_user_field->detail);
    s->fields[3].type->info->directives[0] |= DIR1_USERFIELD;
    EXPECT_EQ(order_of(control_field_order(with_user_field), 4), "dcab");
}

TEST_F(GeneratedModelTest, RelaySafeRepeatsTheLastFieldInAnArrayLongEnough) {
    set_flag(flag::relaySafe, true);
    gen_type* type = structured({0, 0, GEN_FIELD_RELAY_LAST}, {0, 1, 2});
    gen_field* fields = control_field_order(type);
    // Four elements: the three fields and the repeated last one.
    EXPECT_EQ(order_of(fields, 4), "abcc");
    gen_type* plain = structured({0, 0, 0}, {0, 1, 2});
    EXPECT_EQ(order_of(control_field_order(plain), 3), "abc");
}

TEST_F(GeneratedModelTest, SearchTreeFindsWhatWasInserted) {
    value_tree holder{};
    int anchor = 0;
    EXPECT_EQ(value_tree_find(&anchor, &holder), nullptr);
    EXPECT_EQ(holder.insertion_slot, &holder.root);
    // Keys that share long runs of low bits, and scattered ones.
    std::vector<const void*> keys;
    std::vector<char> storage(4096);
    for (int i = 0; i < 64; ++i)
        keys.push_back(&storage[size_t(i) * 64]);
    std::mt19937 random(7);
    for (int i = 0; i < 64; ++i)
        keys.push_back(&storage[random() % storage.size()]);
    std::vector<value_tree_node*> nodes;
    for (const void* key : keys) {
        value_tree_node* found = value_tree_find(key, &holder);
        if (found != nullptr) {
            nodes.push_back(found);
            continue;
        }
        value_tree_node* node = value_tree_insert(&holder);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->child[0], nullptr);
        EXPECT_EQ(node->payload, nullptr);
        node->key = key;
        node->payload = const_cast<void*>(key);
        nodes.push_back(node);
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        value_tree_node* found = value_tree_find(keys[i], &holder);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found, nodes[i]);
        EXPECT_EQ(found->payload, keys[i]);
    }
    EXPECT_EQ(value_tree_find(&anchor, &holder), nullptr);
    EXPECT_EQ(value_tree_insert(&holder) != nullptr, true);
    // After a successful search there is no place to insert at.
    value_tree_find(keys[0], &holder);
    EXPECT_EQ(value_tree_insert(&holder), nullptr);
    value_tree_free(holder.root);
}

TEST_F(GeneratedModelTest, KindPredicates) {
    std::vector<int32_t> lists, pointers;
    for (int32_t kind = 0; kind <= 92; ++kind) {
        if (kind_is_list(kind)) lists.push_back(kind);
        if (kind_is_pointer_form(kind)) pointers.push_back(kind);
    }
    EXPECT_EQ(lists, (std::vector<int32_t>{14, 15, 16, 17, 18, 19, 47, 48, 76, 77}));
    std::vector<int32_t> expected;
    for (int32_t kind = 31; kind <= 46; ++kind)
        expected.push_back(kind);
    expected.push_back(59);
    EXPECT_EQ(pointers, expected);
}

TEST_F(GeneratedModelTest, CIntegerTypeNames) {
    target_sizes target{};
    target_defaults(&target);
    target.short_size = 2;
    target.int_size = 4;
    target.long_size = 4;
    target.long_long_size = 8;
    current_target = &target;
    EXPECT_STREQ(ctype_signed_name(1, 8), "short");
    EXPECT_STREQ(ctype_signed_name(3, 8), "int");
    EXPECT_STREQ(ctype_signed_name(5, 8), "LONG_LONG");
    EXPECT_EQ(ctype_signed_name(9, 8), nullptr);
    EXPECT_EQ(ctype_signed_name(5, 4), nullptr) << "above the limit";
    EXPECT_STREQ(ctype_unsigned_name(4, 8), "unsigned int") << "int is named before long";
    EXPECT_STREQ(ctype_unsigned_name(2, 8), "unsigned short");
    EXPECT_STREQ(ctype_unsigned_name(8, 8), "ULONG_LONG");
    EXPECT_STREQ(ctype_unsigned_name(3, 8), "unsigned char");
    EXPECT_STREQ(ctype_unsigned_name(8, 4), "unsigned char");
    target.long_size = 8;
    EXPECT_STREQ(ctype_signed_name(6, 8), "long");
    EXPECT_STREQ(ctype_unsigned_name(8, 8), "unsigned long");
    current_target = nullptr;
}

} // namespace
