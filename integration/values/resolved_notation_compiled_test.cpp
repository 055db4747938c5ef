// Value notation with resolved relations over the table that the real compiler builds from
// testdata/values/resolved.asn: values are laid out by hand as the type entries say and
// printed through vyrIaPrintValue and vyrIaToText, and the texts are compared character for
// character with the notation worked out from the printer's rules; and the definitions of the
// type notation text, whose DEFAULT values this printer writes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "compiler/testing/compiled_world.h"
#include "runtime/api/initial_values.h"
#include "runtime/api/value_api.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/value_layout.h"
#include "runtime/notation/resolved_notation.h"
#include "runtime/notation/type_notation.h"
#include "runtime/values/constraint_readers.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_representation.h"

namespace {

struct resolved_module {
    static constexpr const char* file = "values/resolved.asn";
    static constexpr const char* options = "-ber -debug";
};

class ResolvedValues : public CompiledWorld<resolved_module> {
protected:
    void SetUp() override {
        CompiledWorld::SetUp();
        if (HasFatalFailure())
            return;
        world.inner->userPrintFunction = [](VyrGlobal*, const char* text) { output += text; };
        output.clear();
    }
    // The value notation of `value` of the type named `name`, printed through vyrPrint.
    std::string print(const char* name, const void* value) {
        output.clear();
        vyrIaPrintValue(&world, named(name), value);
        return output;
    }
    // The same through a text block (operation 3); "<null>" when the operation gave none.
    std::string text(const char* name, const void* value) {
        char* block = vyrIaToText(&world, IA_TEXT_VALUE_NOTATION, named(name), value);
        std::string result = block ? block : "<null>";
        vyrIaFreeText(&world, block);
        return result;
    }
    // A zeroed, pointer-aligned block of `size` octets that lives as long as the test.
    unsigned char* make(size_t size) {
        blocks.push_back(std::make_unique<uint64_t[]>(size / 8 + 2));
        return reinterpret_cast<unsigned char*>(blocks.back().get());
    }
    const ct_field_entry& field(const ct_type_entry* owner, uint32_t i) {
        return compilation->table->field_table[owner->first_index + i];
    }
    static void put32(void* at, int32_t v) { std::memcpy(at, &v, 4); }
    // A Record value {a, b (when given), c (when given)}.
    unsigned char* record(int32_t a, int b, int32_t c, bool with_c) {
        const ct_type_entry* type = named("Record");
        unsigned char* v = make(type->c_size);
        put32(v + field(type, 0).offset, a);
        if (b >= 0) {
            v[field(type, 1).offset] = uint8_t(b);
            write_presence_bit(type, v, uint32_t(field(type, 1).presence_bit), true);
        }
        if (with_c) {
            put32(v + field(type, 2).offset, c);
            write_presence_bit(type, v, uint32_t(field(type, 2).presence_bit), true);
        }
        return v;
    }

    inline static std::string output;
    std::vector<std::unique_ptr<uint64_t[]>> blocks;
};

// An absent OPTIONAL component prints nothing; an absent component with a DEFAULT prints its
// default.
TEST_F(ResolvedValues, OptionalAndDefaultComponents) {
    EXPECT_EQ(print("Record", record(5, 1, 0, false)), "{\n  a 5,\n  b TRUE,\n  c 7\n}");
    EXPECT_EQ(print("Record", record(-3, -1, 9, true)), "{\n  a -3,\n  c 9\n}");
    // The same through a text block.
    EXPECT_EQ(text("Record", record(5, -1, 0, false)), "{\n  a 5,\n  c 7\n}");
}

// A structured component opens its brace on the component's line; inside a DEFAULT value the
// absent components with defaults are left out.
TEST_F(ResolvedValues, NestedStructuresAndDefaultValues) {
    const ct_type_entry* holder = named("Holder");
    unsigned char* v = make(holder->c_size);
    put32(v + field(holder, 0).offset, 2);
    EXPECT_EQ(print("Holder", v), "{\n  n 2,\n  inner {\n    a 1\n  }\n}");
    std::memcpy(v + field(holder, 1).offset, record(3, -1, 0, false), named("Record")->c_size);
    write_presence_bit(holder, v, uint32_t(field(holder, 1).presence_bit), true);
    EXPECT_EQ(print("Holder", v), "{\n  n 2,\n  inner {\n    a 3,\n    c 7\n  }\n}");
}

TEST_F(ResolvedValues, ChoiceAndList) {
    const ct_type_entry* pick = named("Pick");
    unsigned char* v = make(pick->c_size);
    ASSERT_TRUE(write_choice_selector(pick, v, 2));
    v[field(pick, 1).offset] = 0;
    EXPECT_EQ(print("Pick", v), "t : FALSE");
    ASSERT_TRUE(write_choice_selector(pick, v, 1));
    put32(v + field(pick, 0).offset, 42);
    EXPECT_EQ(print("Pick", v), "n : 42");
    // Without a marker a CHOICE with selector 0 is unset and prints nothing.
    ASSERT_TRUE(write_choice_selector(pick, v, 0));
    EXPECT_EQ(print("Pick", v), "");

    const ct_type_entry* ints = named("Ints");
    ASSERT_EQ(ints->kind, uint32_t(K_SEQUENCE_OF_LINKED));
    unsigned char* first = make(list_node_size(ints));
    unsigned char* second = make(list_node_size(ints));
    put32(first + ints->optional_count, 1);
    put32(second + ints->optional_count, 2);
    store_pointer(first, second);
    unsigned char* list = make(ints->c_size);
    store_pointer(list, first);
    EXPECT_EQ(print("Ints", list), "{\n  1,\n  2\n}");
}

// An open type holding a decoded value prints the held type's name, " : " and the value; without
// a decoded value it prints its encoding as an OCTET STRING.
TEST_F(ResolvedValues, OpenTypeComponents) {
    const ct_type_entry* invoke = named("Invoke");
    unsigned char* v = make(invoke->c_size);
    put32(v + field(invoke, 0).offset, 3);  // the object `choose`, whose argument is a Pick
    const ct_type_entry* pick = named("Pick");
    int32_t pdu = vyrIaGetPduNumber(&world, pick);
    ASSERT_GT(pdu, 0);
    unsigned char* chosen = make(pick->c_size);
    ASSERT_TRUE(write_choice_selector(pick, chosen, 1));
    put32(chosen + field(pick, 0).offset, 42);
    VyrOpenType held{pdu, {0, nullptr}, chosen};
    std::memcpy(v + field(invoke, 1).offset, &held, sizeof held);
    EXPECT_EQ(print("Invoke", v), "{\n  id 3,\n  argument Pick : n : 42\n}");

    // The same value under id 1 (`ping`, whose argument is an INTEGER) breaks the relation.
    put32(v + field(invoke, 0).offset, 1);
    EXPECT_EQ(print("Invoke", v),
              "{\n  id 1,\n  argument --ERROR: Component relation constraint violated.-- Pick : n : 42\n}");
    put32(v + field(invoke, 0).offset, 3);
    static unsigned char encoding[] = {0x02, 0x01, 0x05};
    VyrOpenType encoded{0, {3, encoding}, nullptr};
    std::memcpy(v + field(invoke, 1).offset, &encoded, sizeof encoded);
    EXPECT_EQ(print("Invoke", v), "{\n  id 3,\n  argument OCTET STRING : '020105'H\n}");
}

// A value equal to the installed marker is reported as not initialised; printed into a text
// block an unset INTEGER fails the block, and an unset open type prints nothing.
TEST_F(ResolvedValues, UnsetValues) {
    ia_unset_marker marker{};
    marker.marker32 = 0x7EADBEEF;
    marker.marker8 = 0xEE;
    marker.marker16 = 0xEEEE;
    marker.pointer = &marker;
    marker.encodingLength = 0xFFFFFFFF;
    world.valueApi.unsetMarker = &marker;
    int32_t unset = int32_t(marker.marker32);
    const ct_type_entry* integer = vyrIaGetComponentType(&world, named("Holder"), 0);
    output.clear();
    vyrIaPrintValue(&world, integer, &unset);
    EXPECT_EQ(output, "--ERROR: The value is not initialized. --");
    char* block = vyrIaToText(&world, IA_TEXT_VALUE_NOTATION, integer, &unset);
    EXPECT_EQ(block, nullptr);
    vyrIaFreeText(&world, block);
    VyrOpenType open{int32_t(marker.marker32), {int32_t(marker.encodingLength), static_cast<unsigned char*>(marker.pointer)},
                     marker.pointer};
    output.clear();
    vyrIaPrintValue(&world, vyrIaGetComponentType(&world, named("Invoke"), 1), &open);
    EXPECT_EQ(output, "");
    world.valueApi.unsetMarker = nullptr;
}

// The definition of Holder, then (on request) that of Record which it refers to by name; the
// DEFAULT value is printed in value notation with the absent defaults inside it left out.
TEST_F(ResolvedValues, DefinitionWithTheTypesItRefersTo) {
    const char* holder =
        "Holder ::= SEQUENCE {\n"
        "  n   INTEGER,\n"
        "  inner   Record DEFAULT {\n"
        "    a 1\n"
        "  }\n"
        "}\n";
    vyrIaPrintTypeDefinition(&world, named("Holder"), false);
    EXPECT_EQ(output, holder);
    output.clear();
    vyrIaPrintTypeDefinition(&world, named("Holder"), true);
    EXPECT_EQ(output, std::string(holder) +
                          "Record ::= SEQUENCE {\n"
                          "  a   INTEGER,\n"
                          "  b   BOOLEAN OPTIONAL,\n"
                          "  c   INTEGER DEFAULT 7\n"
                          "}\n");
    // Both lists are emptied at the end.
    for (uint32_t key : {uint32_t(IA_SLOT_PRINTED_TYPES), uint32_t(IA_SLOT_REFERENCED_TYPES)}) {
        void** slot = api_slot(&world, key, false);
        EXPECT_TRUE(!slot || !*slot) << key;
    }
    // With API flag bit 17 no referenced type is noted, so none follows.
    output.clear();
    vyrIaSetFlags(&world, IA_TYPE_TEXT_PLAIN);
    vyrIaPrintTypeDefinition(&world, named("Holder"), true);
    EXPECT_EQ(output, holder);
    vyrIaSetFlags(&world, 0);
    // A type without a name has no definition.
    output.clear();
    vyrIaPrintTypeDefinition(&world, vyrIaGetComponentType(&world, named("Ints"), 0), true);
    EXPECT_EQ(output, "");
}

// A single value of an included type (another layout) is read through its value notation.
TEST_F(ResolvedValues, IncludedValueText) {
    const ct_type_entry* integer = vyrIaGetComponentType(&world, named("Holder"), 0);
    int32_t value = -12;
    char* text = included_value_text(&world, integer, &value);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "-12");
    vyrIaFreeText(&world, text);
}

} // namespace
