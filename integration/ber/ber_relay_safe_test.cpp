// Relay-safe tables as the compiler builds them (-relaySafe, the default): the layout of the
// unknown-extension container, and a decoded value that keeps unknown extension additions
// whole and goes through the printer, copy, compare and free.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "integration/ber/ber_structures_fixture.h"
#include "runtime/core/free_value.h"
#include "runtime/core/value_compare.h"
#include "runtime/core/value_copy.h"

namespace {

using octets = std::vector<unsigned char>;

// The kept encodings of the container at `container`: the linked list head at 16, nodes
// {next, element at 8}, elements {length, pointer to the octets at 8}.
std::vector<octets> kept_encodings(const unsigned char* container) {
    std::vector<octets> kept;
    const unsigned char* node;
    std::memcpy(&node, container + 16, sizeof node);
    while (node != nullptr && kept.size() < 8) {
        uint32_t length;
        std::memcpy(&length, node + 8, 4);
        const unsigned char* data;
        std::memcpy(&data, node + 16, sizeof data);
        kept.emplace_back(data, data + length);
        std::memcpy(&node, node, sizeof node);
    }
    return kept;
}

struct RelaySafe {
    static constexpr const char* file = "ber_relay_safe.asn";
    static constexpr const char* options = "-ber -debug";   // -relaySafe is the default
};
using BerRelaySafe = ber_structures_suite<RelaySafe>;

// The field entry of the last component of the named type.
const ct_field_entry& last_field(const ber_structures& module, const char* type) {
    const ct_type_entry* t = module.type_named(type);
    return module.table()->field_table[t->first_index + t->count - 1];
}

TEST_F(BerRelaySafe, ContainerIsLaidOutForItsBitStringAndList) {
    const control_table* table = module->table();
    EXPECT_TRUE(table->flags & CT_FIELD_PRINT_DATA);
    const ct_field_entry& holder_field = last_field(*module, "Ext");
    const ct_type_entry& holder = table->type_table[holder_field.type_index];
    ASSERT_EQ(holder.kind, uint32_t(K_SEQUENCE));
    ASSERT_EQ(holder.count, 2u);
    // {extMask {bit count, bits at 8}, extList head at 16}
    const ct_field_entry& mask = table->field_table[holder.first_index];
    const ct_field_entry& list_field = table->field_table[holder.first_index + 1];
    const ct_type_entry& list = table->type_table[list_field.type_index];
    const ct_type_entry& element = table->type_table[list.first_index];
    EXPECT_EQ(mask.offset, 0u);
    EXPECT_EQ(table->type_table[mask.type_index].c_size, 16u);
    EXPECT_EQ(list_field.offset, 16u);
    EXPECT_EQ(holder.c_size, 24u);
    EXPECT_EQ(holder_field.offset + holder.c_size, module->type_named("Ext")->c_size);
    // list nodes {next, element at 8} of 16-octet elements {length, octets at 8}
    EXPECT_EQ(list.kind, uint32_t(K_SEQUENCE_OF_LINKED));
    EXPECT_EQ(list.optional_count, 8u);
    EXPECT_EQ(list.count, 16u);
    EXPECT_EQ(element.c_size, 16u);
    EXPECT_EQ(element.aux_word, 4u);
    EXPECT_EQ(element.optional_count, 8u);
}

TEST_F(BerRelaySafe, UnknownAdditionsArePrintedCopiedComparedAndFreed) {
    // a 5 ([0] 05), then the unknown additions [5] 09 and [6] (constructed) { NULL }.
    const char* hex = "30 0A 80 01 05 85 01 09 A6 02 05 00";
    uint32_t at = last_field(*module, "Ext").offset;
    int32_t pdu = module->pdu("Ext");
    bool seen = false;
    structure_outcome out = module->decode("Ext", hex, 0, [&](const unsigned char* v) {
        seen = true;
        const unsigned char* container = v + at;
        uint32_t bits;
        std::memcpy(&bits, container, 4);
        EXPECT_EQ(bits, 2u);
        const std::vector<octets> expected = {{0x85, 0x01, 0x09}, {0xA6, 0x02, 0x05, 0x00}};
        EXPECT_EQ(kept_encodings(container), expected);

        VyrGlobal* world = module->world();
        void* copy = nullptr;
        ASSERT_EQ(VyrCpyValue(world, pdu, v, &copy), 0);
        ASSERT_NE(copy, nullptr);
        auto* copied = static_cast<unsigned char*>(copy);
        EXPECT_EQ(kept_encodings(copied + at), expected);
        const unsigned char* original_node;
        const unsigned char* copied_node;
        std::memcpy(&original_node, container + 16, sizeof original_node);
        std::memcpy(&copied_node, copied + at + 16, sizeof copied_node);
        EXPECT_NE(original_node, copied_node);   // the copy owns its list
        EXPECT_EQ(VyrCmpValue(world, pdu, v, copy), 0);
        // A different kept octet makes the values differ.
        unsigned char* data;
        std::memcpy(&data, copied_node + 16, sizeof data);
        data[2] = 0x0A;
        EXPECT_NE(VyrCmpValue(world, pdu, v, copy), 0);
        EXPECT_EQ(VyrFreePDU(world, pdu, copy), 0);
    });
    ASSERT_EQ(out.code, 0) << out.message;
    EXPECT_TRUE(seen);
    // The placeholder is never printed.
    EXPECT_EQ(out.printed, "value Ext ::= { a 5 }");
    EXPECT_EQ(out.consumed, 12);
}

TEST_F(BerRelaySafe, PlaceholdersAreNotPrinted) {
    const value_row rows[] = {
        {"Ext", "30 06 80 01 05 81 01 FF", "value Ext ::= { a 5, b TRUE }"},
        // an unknown alternative [5] 9, kept in vyrUnknownAlt
        {"Alt", "85 01 09", "value Alt ::= <unknown>"},
    };
    expect_values(*module, rows, std::size(rows));
}

} // namespace
