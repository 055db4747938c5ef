// The copy of a fixed identification component: encoded OBJECT IDENTIFIER contents in place
// and through a pointer, components held by pointer, and the kinds that are not copied.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/codecs/per/fixed_identification.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/tests/test_world.h"
#include "runtime/core/value_layout.h"

namespace {

// {length (2 octets); contents} with the contents in place (capacity 8) or through a pointer.
struct oid_in_place {
    uint16_t length;
    unsigned char contents[8];
};
struct oid_by_pointer {
    uint16_t length;
    unsigned char* contents;
};

ct_type_entry oid_type(uint32_t kind, bool in_place, bool by_pointer) {
    ct_type_entry e = TableBuilder::entry(kind, in_place ? sizeof(oid_in_place) : sizeof(oid_by_pointer));
    e.aux_word = 2;
    e.optional_count = in_place ? offsetof(oid_in_place, contents) : offsetof(oid_by_pointer, contents);
    e.upper_bound = in_place ? 8 : 0xFFFFFFFFu;
    if (by_pointer)
        e.type_flags |= TF_POINTER;
    return e;
}

class FixedComponent : public ::testing::Test {
protected:
    TableBuilder builder;
    uint16_t in_place = builder.add_type(oid_type(K_OID_ENCODED, true, false));
    uint16_t by_pointer = builder.add_type(oid_type(K_RELATIVE_OID_ENCODED, false, false));
    uint16_t held = builder.add_type(oid_type(K_OID_ENCODED, true, true));
    uint16_t other = builder.add_type(TableBuilder::entry(K_INTEGER, 4));
    const control_table* table = builder.build();
    TestWorld world{table};

    void SetUp() override { world.mm().mm_begin_decode_output(world.get(), nullptr, 0, 0); }
    void TearDown() override {
        world.mm().mm_free_value_lists(world.get(), 0, 0, 0);
        world.mm().mm_end_decode_output(world.get(), nullptr);
    }
};

TEST_F(FixedComponent, ContentsInPlaceAreCopiedWithTheirLength) {
    // {1 2 840}: contents 2A 86 48.
    struct { uint32_t before; oid_in_place id; } source{7, {3, {0x2A, 0x86, 0x48}}}, destination{};
    ct_field_entry field = TableBuilder::field(offsetof(decltype(source), id), in_place);
    per_copy_fixed_component(world.get(), &field, &source, &destination);
    EXPECT_EQ(destination.before, 0u);  // only the component is written
    EXPECT_EQ(destination.id.length, 3);
    EXPECT_EQ(std::memcmp(destination.id.contents, source.id.contents, 3), 0);
    EXPECT_EQ(destination.id.contents[3], 0);
}

TEST_F(FixedComponent, ContentsThroughAPointerGetABlockOfTheirOwn) {
    unsigned char contents[] = {0x03, 0x81, 0x00};
    oid_by_pointer source{3, contents}, destination{};
    ct_field_entry field = TableBuilder::field(0, by_pointer);
    per_copy_fixed_component(world.get(), &field, &source, &destination);
    ASSERT_EQ(destination.length, 3);
    ASSERT_NE(destination.contents, nullptr);
    EXPECT_NE(destination.contents, contents);
    EXPECT_EQ(std::memcmp(destination.contents, contents, 3), 0);
}

TEST_F(FixedComponent, ComponentHeldByPointerGetsANewBlock) {
    oid_in_place value{2, {0x51, 0x01}};
    oid_in_place* source = &value;
    oid_in_place* destination = nullptr;
    ct_field_entry field = TableBuilder::field(0, held);
    per_copy_fixed_component(world.get(), &field, &source, &destination);
    ASSERT_NE(destination, nullptr);
    EXPECT_NE(destination, &value);
    EXPECT_EQ(destination->length, 2);
    EXPECT_EQ(destination->contents[0], 0x51);
    EXPECT_EQ(destination->contents[1], 0x01);
}

TEST_F(FixedComponent, OtherKindsAreNotCopied) {
    int32_t source = 42, destination = 0;
    ct_field_entry field = TableBuilder::field(0, other);
    per_copy_fixed_component(world.get(), &field, &source, &destination);
    EXPECT_EQ(destination, 0);
}

TEST_F(FixedComponent, InPlaceLengthBeyondTheCapacityIsRefused) {
    oid_in_place source{9, {1, 2, 3, 4, 5, 6, 7, 8}}, destination{};
    ct_field_entry field = TableBuilder::field(0, in_place);
    EXPECT_EQ(world.call([&] { per_copy_fixed_component(world.get(), &field, &source, &destination); }), 10);
}

} // namespace
