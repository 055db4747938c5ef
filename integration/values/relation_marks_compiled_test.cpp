// The component-relation marks of a compiled table as the run-time reads them: the value/type
// API's referenced-component query, and the relation bookkeeping of a decode walked by hand
// over testdata/values/relations.asn (frame, key, open type, object lookup) the way the
// decoders call it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "compiler/testing/compiled_world.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/relations.h"
#include "runtime/values/whole_values.h"

namespace {

struct relations_module {
    static constexpr const char* file = "values/relations.asn";
    static constexpr const char* options = "-ber -autoencdec";
};

class CompiledRelations : public CompiledWorld<relations_module> {
protected:
    void TearDown() override {
        free_relation_state(&world);
        world.memoryManager->mm_free_all_blocks(&world);
        CompiledWorld<relations_module>::TearDown();
    }
    const ct_field_entry* field(const ct_type_entry* owner, uint32_t i) {
        return &compilation->table->field_table[owner->first_index + i];
    }
    const ct_type_entry* component_type(const ct_type_entry* owner, uint32_t i) {
        return compilation->type(field(owner, i)->type_index);
    }
    // Records component `key` of `owner` as a key held at `offset` of `block`, then resolves
    // component `open` of `open_owner`: true when the open type found its key at once, at
    // that block and offset.
    bool resolves(const ct_type_entry* owner, uint32_t key, const ct_type_entry* open_owner, uint32_t open,
                  unsigned char* block, uintptr_t offset) {
        relation_save_key(&world, owner->first_index + key, component_type(owner, key), block, offset);
        relation_open_type* record =
            relation_resolve_open_type(&world, component_type(open_owner, open), block, field(open_owner, open)->offset);
        if (!record)
            return false;
        bool found = record->references && record->references->value == block && record->references->offset == offset;
        relation_free_frame_items(&world, record);
        return found;
    }
    unsigned char block[64] = {};
};

TEST_F(CompiledRelations, TheKeyComponentIsReferenced) {
    const ct_type_entry* invoke = named("Invoke");
    const ct_type_entry* rooted = named("Rooted");
    const ct_type_entry* plain = named("Plain");
    ASSERT_TRUE(invoke && rooted && plain);
    EXPECT_TRUE(vyrIaIsComponentReferenced(&world, invoke, 0));
    EXPECT_FALSE(vyrIaIsComponentReferenced(&world, invoke, 1));
    EXPECT_TRUE(vyrIaIsComponentReferenced(&world, rooted, 0));
    EXPECT_FALSE(vyrIaIsComponentReferenced(&world, plain, 0));
    EXPECT_TRUE(vyrIaIsComponentReferenced(&world, component_type(named("Nested"), 1), 0));
}

// Invoke opens a frame; its code is recorded there and its arg finds it at once.
TEST_F(CompiledRelations, SiblingKeyIsFoundInTheFrameOfItsSequence) {
    const ct_type_entry* invoke = named("Invoke");
    ASSERT_NE(invoke, nullptr);
    relation_push_frame(&world, invoke);
    ASSERT_NE(world.relationFrames, nullptr);
    EXPECT_TRUE(resolves(invoke, 0, invoke, 1, block, field(invoke, 0)->offset));
    relation_pop_frame(&world, invoke);
    EXPECT_EQ(world.relationFrames, nullptr);
}

// The key selects the object: code 2 is stop, whose argument is a BOOLEAN; code 1 is add,
// an INTEGER.
TEST_F(CompiledRelations, TheKeySelectsTheObjectAndItsArgumentType) {
    const ct_type_entry* invoke = named("Invoke");
    ASSERT_NE(invoke, nullptr);
    struct {
        int32_t code;
        uint32_t kind;
    } cases[] = {{2, K_BOOLEAN}, {1, K_INTEGER}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.code);
        std::memcpy(block + field(invoke, 0)->offset, &k.code, sizeof k.code);
        relation_push_frame(&world, invoke);
        relation_save_key(&world, invoke->first_index, component_type(invoke, 0), block, field(invoke, 0)->offset);
        relation_open_type* record =
            relation_resolve_open_type(&world, component_type(invoke, 1), block, field(invoke, 1)->offset);
        ASSERT_NE(record, nullptr);
        int32_t pdu = relation_find_info_object(&world, record);
        relation_free_frame_items(&world, record);
        relation_pop_frame(&world, invoke);
        ASSERT_GT(pdu, 0);
        const ct_type_entry* argument = compilation->type(uint32_t(compilation->pdu_type(pdu)));
        ASSERT_NE(argument, nullptr);
        EXPECT_EQ(argument->kind, k.kind);
    }
}

// The key and the open type inside Nested's call: the frame comes from Nested, the level
// marker from call.
TEST_F(CompiledRelations, RelativeKeyIsFoundAtTheLevelOfItsSequence) {
    const ct_type_entry* nested = named("Nested");
    ASSERT_NE(nested, nullptr);
    const ct_type_entry* call = component_type(nested, 1);
    relation_push_frame(&world, nested);
    relation_push_frame(&world, call);
    EXPECT_NE(world.inner->relations.relationMarker, 0);
    EXPECT_TRUE(resolves(call, 0, call, 1, block + 8, 0));
    relation_pop_frame(&world, call);
    relation_pop_frame(&world, nested);
}

// Rooted's code is recorded in Rooted's frame; the absolute reference from inside body finds
// it there although body is a marked level.
TEST_F(CompiledRelations, AbsoluteKeyIsFoundFromANestedLevel) {
    const ct_type_entry* rooted = named("Rooted");
    ASSERT_NE(rooted, nullptr);
    const ct_type_entry* body = component_type(rooted, 1);
    relation_push_frame(&world, rooted);
    relation_save_key(&world, rooted->first_index, component_type(rooted, 0), block, 0);
    relation_push_frame(&world, body);
    relation_open_type* record = relation_resolve_open_type(&world, component_type(body, 1), block + 16, 8);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->references, nullptr);
    EXPECT_EQ(record->references->value, static_cast<void*>(block));
    relation_free_frame_items(&world, record);
    relation_pop_frame(&world, body);
    relation_pop_frame(&world, rooted);
}

} // namespace
