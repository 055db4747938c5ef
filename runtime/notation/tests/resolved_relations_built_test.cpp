// Component relations in the type notation text and in the value notation with resolved
// relations, over a table made with the test-only table builder (the compiler does not write
// CLASS type entries yet): OPERATION ::= CLASS { &id INTEGER UNIQUE, &Type } with the index
// field the compiler adds, the objects ping (1, INTEGER) and echo (2, BOOLEAN) in the set
// Operations, and three SEQUENCEs whose components are tied by {@id}: Invoke { id, argument
// &Type }, Reversed { argument, id } and Checked { id, again &id }; and an OBJHANDLE OCTET
// STRING for the marked-object details; a contents-constrained OCTET STRING; a CHOICE with an
// unnamed alternative; SIZE constraints with an open upper bound and with an extension marker.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/api/value_api.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/rule_linking.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/notation/resolved_notation.h"
#include "runtime/notation/type_notation.h"
#include "runtime/values/info_objects.h"
#include "runtime/values/type_queries.h"

namespace {

// Field-table indexes: the class's fields, then the components of the three SEQUENCEs.
enum : uint16_t { F_ID, F_TYPE, F_UNIQUE, F_INVOKE_ID, F_INVOKE_ARGUMENT, F_REVERSED_ARGUMENT, F_REVERSED_ID, F_CHECKED_ID,
                  F_CHECKED_AGAIN };

// An OPERATION object: no presence mask, the id, the PDU number of &Type and the index field
// that the compiler adds to a class.
struct operation_object {
    int32_t id;
    uint16_t type;
    int32_t unique;
};
// The layouts of the three SEQUENCEs.
struct invoke_value {
    int32_t id;
    VyrOpenType argument;
};
struct reversed_value {
    VyrOpenType argument;
    int32_t id;
};
struct checked_value {
    int32_t id;
    int32_t again;
};
// A contents-constrained value: the encoded form, then the decoded value.
struct contained_value {
    VyrLengthPointer encoded;
    int32_t* decoded;
};

uint16_t set_flags[1] = {0};
uint16_t class_list[2] = {1, 0};
ct_extension_record extension{33, {class_list, set_flags, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}};
void init_objects(VyrGlobal* world) {
    world_set_extension_record(world, &extension);
    link_info_object_sets(world, set_flags);
}

class ResolvedRelations : public ::testing::Test {
protected:
    void SetUp() override {
        build_table();
        ping = {1, 1, 0};
        echo = {2, 2, 1};
        nodes[0] = {&nodes[1], &ping, nullptr, "ping"};
        nodes[1] = {nullptr, &echo, nullptr, "echo"};
        ASSERT_EQ(vyrinit(&world, &header), 0);
        world.valueApi.errorCallback = [](VyrGlobal*, int32_t code, const void*, const void*) {
            raised.push_back(code);
            return code;
        };
        world.inner->userPrintFunction = [](VyrGlobal*, const char* text) { output += text; };
        raised.clear();
        output.clear();
    }
    void TearDown() override { vyrterm(&world); }

    ct_aux_word name(const char* text) { return reinterpret_cast<ct_aux_word>(b.name(text)); }
    static ct_constraint_entry entry(uint8_t link, uint8_t kind, uintptr_t value) {
        return TableBuilder::constraint(link, kind, value);
    }
    static uintptr_t halves(uint32_t high, uint32_t low) { return TableBuilder::halves(high, low); }
    // A component type constrained by {Operations}{@key} on class field `constrained_field`.
    uint16_t related(uint32_t kind, uint32_t size, uint16_t constrained_field, uint16_t key) {
        uint16_t table = b.add_constraints({entry(CL_LAST, CK_TABLE, halves(0, constrained_field))});
        uint16_t references = b.add_constraints({entry(CL_LAST, CK_REF_RELATIVE, halves(F_ID, key))});
        return b.add_constrained(kind, size, {entry(CL_LAST, CK_COMPONENT_RELATION, halves(table, references))});
    }
    uint16_t sequence(const char* type_name, uint32_t size, uint16_t first) {
        uint16_t t = b.add_type(TableBuilder::entry(K_SEQUENCE, size, b.name(type_name)));
        b.type(t).count = 2;
        b.type(t).first_index = first;
        return t;
    }

    void build_table() {
        integer = b.add_type(TableBuilder::entry(K_INTEGER, 4, b.name("INTEGER")));
        b.type(integer).aux_word = 4;
        uint16_t boolean = b.add_type(TableBuilder::entry(K_BOOLEAN, 1, b.name("BOOLEAN")));
        uint16_t type_field = b.add_type(TableBuilder::entry(K_TYPE_FIELD_SETTING, 2));
        klass = b.add_type(TableBuilder::entry(K_CLASS, sizeof(operation_object), b.name("OPERATION")));
        b.type(klass).first_index = F_ID;
        b.type(klass).count = 3;
        class_list[1] = klass;
        uint16_t key = b.add_constrained(K_INTEGER, 4, {entry(CL_LAST, CK_TABLE, halves(0, F_ID))});
        uint16_t invoke_argument = related(K_OPEN_TYPE, 32, F_TYPE, F_INVOKE_ID);
        uint16_t reversed_argument = related(K_OPEN_TYPE, 32, F_TYPE, F_REVERSED_ID);
        uint16_t again = related(K_INTEGER, 4, F_ID, F_CHECKED_ID);
        const uint16_t named = FF_NAME_FIRST, referenced = FF_NAME_FIRST | FF_RELATION_KEY;
        uint16_t first = b.add_fields({
            TableBuilder::field(0, integer, -1, named | FF_UNIQUE, b.add_aux({name("id")})),
            TableBuilder::field(4, type_field, -1, named, b.add_aux({name("Type")})),
            TableBuilder::field(8, integer, -1, named, b.add_aux({name("_vyr_unique_index")})),
            TableBuilder::field(0, key, -1, referenced, b.add_aux({name("id")})),
            TableBuilder::field(8, invoke_argument, -1, named, b.add_aux({name("argument")})),
            TableBuilder::field(0, reversed_argument, -1, named, b.add_aux({name("argument")})),
            TableBuilder::field(32, key, -1, referenced, b.add_aux({name("id")})),
            TableBuilder::field(0, key, -1, referenced, b.add_aux({name("id")})),
            TableBuilder::field(4, again, -1, named, b.add_aux({name("again")})),
        });
        ASSERT_EQ(first, F_ID);
        invoke = sequence("Invoke", sizeof(invoke_value), F_INVOKE_ID);
        reversed = sequence("Reversed", sizeof(reversed_value), F_REVERSED_ARGUMENT);
        checked = sequence("Checked", sizeof(checked_value), F_CHECKED_ID);
        // An OCTET STRING {length, data} whose data may be a marked object.
        octets = b.add_type(TableBuilder::entry(K_OCTET_STRING_POINTER, sizeof(VyrLengthPointer)));
        b.type(octets).aux_word = 4;
        b.type(octets).optional_count = offsetof(VyrLengthPointer, value);
        b.type(octets).type_flags |= TF_MARKED_OBJECTS;
        b.type(octets).kind_datum = 4;
        // OCTET STRING (CONTAINING INTEGER ENCODED BY BER) with its decoded-value pointer.
        contained = b.add_type(TableBuilder::entry(K_CONTENTS_CONSTRAINED, sizeof(contained_value)));
        b.type(contained).count = 2;
        b.type(contained).aux_word = 1;
        b.type(contained).upper_bound = 0;
        b.type(contained).first_index = b.add_fields({TableBuilder::field(0, octets), TableBuilder::field(16, integer)});
        // A CHOICE whose only alternative has no name.
        unnamed_choice = b.add_type(TableBuilder::entry(K_CHOICE, 8));
        b.type(unnamed_choice).aux_word = 4;
        b.type(unnamed_choice).count = 1;
        b.type(unnamed_choice).optional_count = 4;
        b.type(unnamed_choice).first_index = b.add_fields({TableBuilder::field(4, integer)});
        // OCTET STRING (SIZE (1..MAX)) with its effective SIZE bounds, and (SIZE (2..5, ...)).
        uint16_t sizes = b.add_constraints({entry(CL_LAST, CK_BOUNDS_LOWER_UPPER, uintptr_t(one_to_max))});
        sized = b.add_constrained(K_OCTET_STRING_POINTER, sizeof(VyrLengthPointer),
                                  {entry(CL_LAST, CK_SIZE, sizes)});
        uint16_t root = b.add_constraints({entry(CL_LAST, CK_BOUNDS_LOWER_UPPER, uintptr_t(two_to_five))});
        uint16_t extensible_sizes = b.add_constraints({entry(CL_LAST, CK_EXTENSIBLE, halves(0, root))});
        extensible_sized = b.add_constrained(K_OCTET_STRING_POINTER, sizeof(VyrLengthPointer),
                                             {entry(CL_LAST, CK_SIZE, extensible_sizes)});
        for (uint16_t t : {sized, extensible_sized})
            b.type(t).kind_datum = 4;
        b.add_pdu(integer);   // 1
        b.add_pdu(boolean);   // 2
        b.add_pdu(invoke);    // 3
        header = *b.build(CT_NAMES_PRESENT | CT_ALWAYS_SET | CT_CONSTRAINTS, init_objects);
        sets[0] = ct_object_set_entry{&nodes[0], klass, 0, 0, "Operations", 0, 0};
        header.object_set_table = sets;
        header.object_set_count = 1;
        // The relation check needs value-reference data.
        value_refs[0] = ct_value_ref_entry{"limit", &ten, integer};
        header.value_ref_table = value_refs;
        header.value_ref_count = 1;
    }

    const ct_type_entry* type(uint16_t index) { return &header.type_table[index]; }
    std::string print(uint16_t index, const void* value) {
        output.clear();
        vyrIaPrintValue(&world, type(index), value);
        return output;
    }
    std::string text(int32_t operation, const void* a, const void* b_ = nullptr) {
        char* block = vyrIaToText(&world, operation, a, b_);
        std::string result = block ? block : "<null>";
        vyrIaFreeText(&world, block);
        return result;
    }

    TableBuilder b;
    control_table header{};
    ct_object_set_entry sets[1]{};
    ct_object_node nodes[2]{};
    ct_value_ref_entry value_refs[1]{};
    operation_object ping{}, echo{};
    uint16_t integer = 0, klass = 0, invoke = 0, reversed = 0, checked = 0, octets = 0, contained = 0, unnamed_choice = 0, sized = 0,
             extensible_sized = 0;
    int32_t ten = 10, five = 5;
    inline static const uint32_t one_to_max[2] = {1, 0xFFFFFFFFu};
    inline static const uint32_t two_to_five[2] = {2, 5};
    VyrGlobal world{};
    inline static std::vector<int32_t> raised;
    inline static std::string output;
};

// The held type must be the one that the object chosen by the id designates.
TEST_F(ResolvedRelations, OpenTypeCheckedAgainstTheObjectOfItsKey) {
    invoke_value v{1, {1, {0, nullptr}, &five}};
    EXPECT_EQ(print(invoke, &v), "{\n  id 1,\n  argument INTEGER : 5\n}");
    EXPECT_TRUE(raised.empty());
    // echo designates BOOLEAN: the search for a further type ends with code 61.
    v.id = 2;
    EXPECT_EQ(print(invoke, &v),
              "{\n  id 2,\n  argument --ERROR: Component relation constraint violated.-- INTEGER : 5\n}");
    EXPECT_EQ(raised, std::vector<int32_t>{61});
    // No object has id 9.
    raised.clear();
    v.id = 9;
    EXPECT_EQ(print(invoke, &v),
              "{\n  id 9,\n  argument --ERROR: Component relation constraint violated.-- INTEGER : 5\n}");
    EXPECT_EQ(raised, std::vector<int32_t>{61});
    // API flag bit 15 turns the check off.
    vyrIaSetFlags(&world, IA_NO_RELATION_CHECK);
    EXPECT_EQ(print(invoke, &v), "{\n  id 9,\n  argument INTEGER : 5\n}");
}

TEST_F(ResolvedRelations, ReferencedFieldPrintedAfterTheComponent) {
    reversed_value v{{1, {0, nullptr}, &five}, 1};
    EXPECT_EQ(print(reversed, &v),
              "{\n  argument --ERROR: Referenced field value not found.-- INTEGER : 5,\n  id 1\n}");
}

// A value field: the object found by the component's own value must be the one of the id.
TEST_F(ResolvedRelations, ValueFieldCheckedAgainstTheObjectOfItsKey) {
    checked_value v{2, 2};
    EXPECT_EQ(print(checked, &v), "{\n  id 2,\n  again 2\n}");
    v.again = 1;
    EXPECT_EQ(print(checked, &v), "{\n  id 2,\n  again --ERROR: Component relation constraint violated.-- 1\n}");
}

TEST_F(ResolvedRelations, ObjectsAndObjectSets) {
    EXPECT_EQ(text(IA_TEXT_OBJECT_SET, type(klass), &nodes[0]), "{\n  ping |\n  echo\n}");
    print_object_resolved(&world, type(klass), &echo, 0);
    EXPECT_EQ(output, "{\n  &id 2,\n  &Type BOOLEAN,\n  &vyr-unique-index 1\n}");
    EXPECT_EQ(object_set_size(&world, 0), 2u);
    EXPECT_EQ(object_set_size(&world, 1), 0u);
    const void* object = nullptr;
    EXPECT_EQ(object_set_member(&world, 0, 1, &object), 0);
    EXPECT_EQ(object, &echo);
    EXPECT_EQ(object_set_member(&world, 0, 2, &object), 61);
    const ct_type_entry* found = nullptr;
    EXPECT_EQ(check_relation_type(&world, type(integer), nullptr, &ten, &found), 64);
    EXPECT_EQ(raised, (std::vector<int32_t>{61, 64}));
}

// The referencing fields come from the world's pair table or, without pairs, from the
// @-references of the table's component types.
TEST_F(ResolvedRelations, TypeNotationShowsTheReferencingFields) {
    const char* expected =
        "SEQUENCE {\n"
        "  id   OPERATION.&id({Operations})\n"
        "      -- Referencing field: argument --,\n"
        "  argument   OPERATION.&Type({Operations}{@id})\n"
        "}";
    EXPECT_EQ(text(IA_TEXT_TYPE_NOTATION, type(invoke)), expected);
    static const uint16_t pairs[] = {2, F_INVOKE_ID, F_INVOKE_ARGUMENT, F_INVOKE_ID, F_CHECKED_AGAIN};
    world.inner->notationPairs = pairs;
    std::string both = text(IA_TEXT_TYPE_NOTATION, type(invoke));
    world.inner->notationPairs = nullptr;
    EXPECT_NE(both.find("      -- Referencing fields: argument,again --,\n"), std::string::npos) << both;
}

// A class field with the UNIQUE flag, a type field printed without its blanks and the
// generated index field under its shown name.
TEST_F(ResolvedRelations, ClassNotation) {
    EXPECT_EQ(text(IA_TEXT_TYPE_NOTATION, type(klass)),
              "CLASS {\n  &id   INTEGER UNIQUE,\n  &Type,\n  &vyr-unique-index   INTEGER\n}");
}

// An OBJHANDLE OCTET STRING whose data is a file object shows the file name and the numbers;
// ordinary data is written as a hexadecimal string.
TEST_F(ResolvedRelations, MarkedObjectsAndOctets) {
    char name[] = "/tmp/contents.bin";
    VyrHandle file = vyrMarkObject(&world, MARK_FILE, name);
    ASSERT_GT(file, 0);
    VyrLengthPointer value{100, reinterpret_cast<unsigned char*>(file)};
    EXPECT_EQ(value_marked_object_kind(&world, type(octets), &value), MARK_FILE);
    EXPECT_EQ(print(octets, &value), "\"/tmp/contents.bin\" -- OBJHANDLE-file: length = 100, byteOffset = 0 --");
    EXPECT_EQ(world.decodingFlags & SMART_POINTER, 0u);
    EXPECT_EQ(vyrUnmarkObject(&world, file), name);
    unsigned char data[] = {0x01, 0xAB, 0x7F};
    VyrLengthPointer plain{3, data};
    EXPECT_EQ(value_marked_object_kind(&world, type(octets), &plain), 0);
    EXPECT_EQ(print(octets, &plain), "'01AB7F'H");
    // The details of a value whose type is no OBJHANDLE type, and of a null value.
    ia_marked_object_info info{};
    EXPECT_EQ(value_marked_object_info(&world, type(integer), &ten, &info), 20);
    EXPECT_EQ(value_marked_object_info(&world, type(octets), nullptr, &info), 15);
    EXPECT_EQ(raised, (std::vector<int32_t>{20, 15}));
}

// A contents-constrained type names its contained type and the ENCODED BY rules; its value
// prints the decoded contained value, or without one the encoding.
TEST_F(ResolvedRelations, ContainedTypesAndValues) {
    EXPECT_EQ(text(IA_TEXT_TYPE_NOTATION, type(contained)),
              "OCTET STRING (CONTAINING\n  INTEGER\n  ENCODED BY {joint-iso-itu-t(2) asn1(1) basic-encoding(1)})");
    unsigned char data[] = {0x02, 0x01, 0x05};
    contained_value value{{3, data}, &five};
    EXPECT_EQ(print(contained, &value), "CONTAINING 5");
    value.decoded = nullptr;
    EXPECT_EQ(print(contained, &value), "'020105'H");
}

TEST_F(ResolvedRelations, ChoiceAlternativeWithoutAName) {
    int32_t value[2] = {1, 5};
    EXPECT_EQ(print(unnamed_choice, value), "(none) : 5");
}

// SIZE texts: an open upper bound prints MAX; an extension marker adds ", ...".
TEST_F(ResolvedRelations, SizeConstraintTexts) {
    EXPECT_EQ(text(IA_TEXT_CONSTRAINT_NOTATION, type(sized)), " (SIZE(1..MAX))");
    EXPECT_EQ(text(IA_TEXT_TYPE_NOTATION, type(extensible_sized)), "OCTET STRING (SIZE(2..5, ...))");
}

} // namespace
