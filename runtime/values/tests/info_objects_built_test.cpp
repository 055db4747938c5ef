// Information objects through the value/type API over a table made with the test-only table
// builder, for the forms the compiler does not produce: CLASS type entries (with a type field,
// a variable-type value field, value set fields, an object set field and an object field of
// the class itself), objects laid out by hand, a generated object name, and component types
// whose table constraints reach into those classes with and without a field path.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/api_frame.h"
#include "runtime/core/rule_linking.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/values/info_objects.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_representation.h"

namespace {

// Field-table indexes of the two classes. OPERATION ::= CLASS { &id INTEGER UNIQUE, &Type,
// &value &Type OPTIONAL, &Codes INTEGER OPTIONAL, &Errors ERROR OPTIONAL, &next OPERATION
// OPTIONAL, &Values &Type OPTIONAL }; ERROR ::= CLASS { &code INTEGER, _vyr_unique_index }.
enum : uint16_t { F_ID, F_TYPE, F_VALUE, F_CODES, F_ERRORS, F_NEXT, F_VALUES, F_CODE, F_UNIQUE, F_LONELY };

// The layout of an OPERATION object: a one-octet presence mask, then the settings.
struct operation_object {
    uint8_t mask;
    uint8_t pad[3];
    int32_t id;
    uint16_t type;           // PDU number
    uint8_t pad2[6];
    VyrOpenType value;       // 16
    uint16_t codes;          // 48, PDU number of the value set's type
    uint8_t pad3[6];
    const ct_object_node* errors;   // 56
    const operation_object* next;   // 64
    uint16_t values;         // 72, PDU number of the value set's type
    uint8_t pad4[6];
};
static_assert(offsetof(operation_object, value) == 16 && offsetof(operation_object, codes) == 48 &&
              offsetof(operation_object, errors) == 56 && offsetof(operation_object, next) == 64 &&
              offsetof(operation_object, values) == 72 && sizeof(operation_object) == 80);
struct error_object {
    int32_t code;
    int32_t unique;
};

// Presence bits of the optional OPERATION fields.
enum : int16_t { B_VALUE, B_CODES, B_ERRORS, B_NEXT, B_VALUES };

// The extension record and set flags the table's init routine hands to the world.
uint16_t set_flags[2] = {0x4, 0};
uint16_t class_list[2] = {1, 0};
ct_extension_record extension{33, {class_list, set_flags, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}};
void init_objects(VyrGlobal* world) {
    world_set_extension_record(world, &extension);
    link_info_object_sets(world, set_flags);
}

// Indexes of the type entries.
struct type_indexes {
    uint16_t integer, boolean, type_field, open, operation, operation_ptr, codes, error_ptr, error;
    uint16_t keys;
};

class BuiltObjects : public ::testing::Test {
protected:
    void SetUp() override {
        build_table();
        lay_out_objects();
        ASSERT_EQ(vyrinit(&world, &header), 0);
        world.valueApi.errorCallback = [](VyrGlobal*, int32_t code, const void*, const void*) {
            raised.push_back(code);
            return code;
        };
        raised.clear();
    }
    void TearDown() override { vyrterm(&world); }

    // A name word.
    ct_aux_word name(const char* text) { return reinterpret_cast<ct_aux_word>(b.name(text)); }
    // A constrained INTEGER (or `kind`) whose list is `entries`.
    uint16_t constrained(uint32_t kind, uint32_t size, const std::vector<ct_constraint_entry>& entries) {
        return b.add_constrained(kind, size, entries);
    }
    static ct_constraint_entry entry(uint8_t link, uint8_t kind, uintptr_t value) {
        return TableBuilder::constraint(link, kind, value);
    }
    static uintptr_t halves(uint32_t high, uint32_t low) { return TableBuilder::halves(high, low); }
    // A constraint list with one table constraint: object set `set`, constrained field `field`.
    uint16_t table_constrained(uint32_t kind, uint32_t size, uint16_t set, uint16_t field) {
        return constrained(kind, size, {entry(CL_LAST, CK_TABLE, halves(set, field))});
    }

    void build_table() {
        t.integer = b.add_type(TableBuilder::entry(K_INTEGER, 4, b.name("INTEGER")));
        b.type(t.integer).aux_word = 4;
        t.boolean = b.add_type(TableBuilder::entry(K_BOOLEAN, 1, b.name("BOOLEAN")));
        t.type_field = b.add_type(TableBuilder::entry(K_TYPE_FIELD_SETTING, 2));
        t.open = b.add_type(TableBuilder::entry(K_OPEN_TYPE, 32));
        t.operation = b.add_type(TableBuilder::entry(K_CLASS, sizeof(operation_object), b.name("OPERATION")));
        t.operation_ptr = b.add_type(TableBuilder::entry(K_CLASS, sizeof(operation_object), b.name("OPERATION")));
        // The value set type of &Codes and &Values: INTEGER (1 | 2 | 3).
        t.codes = constrained(K_INTEGER, 4, {entry(CL_UNION, CK_SINGLE_VALUE, uintptr_t(&one)),
                                             entry(CL_UNION, CK_SINGLE_VALUE, uintptr_t(&two)),
                                             entry(CL_LAST, CK_SINGLE_VALUE, uintptr_t(&three))});
        t.error_ptr = b.add_type(TableBuilder::entry(K_CLASS, sizeof(error_object), b.name("ERROR")));
        t.error = b.add_type(TableBuilder::entry(K_CLASS, sizeof(error_object), b.name("ERROR")));
        const uint16_t named = FF_NAME_FIRST, optional = FF_NAME_FIRST | FF_OPTIONAL;
        uint16_t first = b.add_fields({
            TableBuilder::field(4, t.integer, -1, named | FF_UNIQUE, b.add_aux({name("id")})),
            TableBuilder::field(8, t.type_field, -1, named, b.add_aux({name("Type")})),
            TableBuilder::field(16, t.open, B_VALUE, optional, b.add_aux({name("value"), F_TYPE})),
            TableBuilder::field(48, t.integer, B_CODES, optional | FF_EXTENSION, b.add_aux({name("Codes")})),
            TableBuilder::field(56, t.error_ptr, B_ERRORS, optional | FF_GROUP_MEMBER, b.add_aux({name("Errors")})),
            TableBuilder::field(64, t.operation_ptr, B_NEXT, optional, b.add_aux({name("next")})),
            TableBuilder::field(72, t.type_field, B_VALUES, optional | FF_EXTENSION, b.add_aux({name("Values"), F_TYPE})),
            TableBuilder::field(0, t.integer, -1, named, b.add_aux({name("code")})),
            TableBuilder::field(4, t.integer, -1, named, b.add_aux({name("_vyr_unique_index")})),
            TableBuilder::field(0, t.open, -1, named, b.add_aux({name("lonely"), ct_aux_word(intptr_t(-1))})),
        });
        ASSERT_EQ(first, F_ID);
        for (uint16_t c : {t.operation, t.operation_ptr}) {
            b.type(c).first_index = F_ID;
            b.type(c).count = 7;
            b.type(c).aux_word = 1;
        }
        b.type(t.operation_ptr).type_flags = TF_POINTER | TF_ANONYMOUS;
        for (uint16_t c : {t.error, t.error_ptr}) {
            b.type(c).first_index = F_CODE;
            b.type(c).count = 2;
        }
        b.type(t.error_ptr).type_flags = TF_POINTER;
        class_list[1] = t.error;

        // The component types of Keys, one per way of keying an object.
        uint16_t by_id = table_constrained(K_INTEGER, 4, 0, F_ID);
        uint16_t argument_table = b.add_constraints({entry(CL_LAST, CK_TABLE, halves(0, F_VALUE))});
        uint16_t references = b.add_constraints({entry(CL_LAST, CK_REF_RELATIVE, halves(F_ID, 0))});
        uint16_t argument = constrained(K_OPEN_TYPE, 32, {entry(CL_LAST, CK_COMPONENT_RELATION,
                                                                   halves(argument_table, references))});
        uint16_t by_code = table_constrained(K_INTEGER, 4, 0, F_CODE);
        uint16_t by_code_path = constrained(K_INTEGER, 4, {entry(CL_INTERSECTION, CK_TABLE, halves(0, F_CODE)),
                                                           entry(CL_LAST, CK_CLASS_FIELD_PATH, uintptr_t(errors_path))});
        uint16_t lost = table_constrained(K_INTEGER, 4, 0, F_LONELY);
        uint16_t by_type = table_constrained(K_OPEN_TYPE, 32, 0, F_TYPE);
        uint16_t by_codes = table_constrained(K_INTEGER, 4, 0, F_CODES);
        uint16_t by_value = table_constrained(K_OPEN_TYPE, 32, 0, F_VALUE);
        uint16_t by_values = table_constrained(K_OPEN_TYPE, 32, 0, F_VALUES);
        uint16_t by_next_id = constrained(K_INTEGER, 4, {entry(CL_INTERSECTION, CK_TABLE, halves(0, F_ID)),
                                                         entry(CL_LAST, CK_CLASS_FIELD_PATH, uintptr_t(next_path))});
        uint16_t by_unique = table_constrained(K_INTEGER, 4, 1, F_UNIQUE);
        // A nested list that holds the table constraint after a value range.
        uint16_t inner = b.add_constraints({entry(CL_LAST, CK_TABLE, halves(0, F_ID))});
        uint16_t nested = constrained(K_INTEGER, 4, {entry(CL_INTERSECTION, CK_VALUE_RANGE, 0),
                                                     entry(CL_LAST, CK_NESTED_SET, inner)});
        uint16_t plain = b.add_type(TableBuilder::entry(K_INTEGER, 4));
        std::vector<uint16_t> components = {by_id, argument, by_code, by_code_path, lost, by_type, by_codes,
                                            by_value, by_values, by_next_id, by_unique, nested, plain};
        std::vector<ct_field_entry> fields;
        for (size_t i = 0; i < components.size(); ++i)
            fields.push_back(TableBuilder::field(uint32_t(8 * i), components[i]));
        t.keys = b.add_type(TableBuilder::entry(K_SEQUENCE, uint32_t(8 * components.size()), b.name("Keys")));
        b.type(t.keys).count = uint32_t(components.size());
        b.type(t.keys).first_index = b.add_fields(fields);

        b.add_pdu(t.integer);   // 1
        b.add_pdu(t.boolean);   // 2
        b.add_pdu(t.codes);     // 3
        header = *b.build(CT_NAMES_PRESENT | CT_ALWAYS_SET | CT_CONSTRAINTS, init_objects);
        sets[0] = ct_object_set_entry{&nodes[0], t.operation, 0, 0, "Operations", 0, 0};
        sets[1] = ct_object_set_entry{&error_nodes[0], t.error_ptr, 0, 0, "Errors", 0, 0};
        header.object_set_table = sets;
        header.object_set_count = 2;
    }

    void lay_out_objects() {
        busy = {10, 0};
        denied = {11, 1};
        error_nodes[0] = {&error_nodes[1], &busy, nullptr, "busy"};
        error_nodes[1] = {nullptr, &denied, nullptr, "denied"};
        busy_only = {nullptr, &busy, nullptr, "busy"};
        ping = operation_object{};
        ping.id = 1;
        ping.type = 1;
        ping.value = VyrOpenType{1, {0, nullptr}, &five};
        ping.codes = 3;
        ping.values = 3;
        echo = operation_object{};
        echo.id = 2;
        echo.type = 2;
        echo.value = VyrOpenType{2, {0, nullptr}, &yes};
        echo.errors = &busy_only;
        echo.next = &ping;
        reset = operation_object{};
        reset.id = 3;
        reset.type = 1;
        reset.value = VyrOpenType{1, {0, nullptr}, &seven};
        reset.errors = &error_nodes[0];
        const ct_type_entry* klass = &header.type_table[t.operation];
        for (int16_t bit : {B_VALUE, B_CODES, B_VALUES})
            write_presence_bit(klass, &ping, uint32_t(bit), true);
        for (int16_t bit : {B_VALUE, B_ERRORS, B_NEXT})
            write_presence_bit(klass, &echo, uint32_t(bit), true);
        for (int16_t bit : {B_VALUE, B_ERRORS})
            write_presence_bit(klass, &reset, uint32_t(bit), true);
        nodes[0] = {&nodes[1], &ping, nullptr, "ping"};
        nodes[1] = {&nodes[2], &echo, nullptr, "echo"};
        nodes[2] = {nullptr, &reset, nullptr, "(3)"};
    }

    const ct_field_entry* field(uint16_t index) { return &header.field_table[index]; }
    // Component i of Keys: its field, and its type.
    const ct_field_entry* key_field(uint32_t i) { return vyrIaGetComponentField(&world, keys(), i); }
    const ct_type_entry* key_type(uint32_t i) { return vyrIaGetComponentType(&world, keys(), i); }
    const ct_type_entry* keys() { return &header.type_table[t.keys]; }

    // Finds by key from `after` (null: the first object); the object found, or null with the code.
    const void* find(uint32_t component, const void* key, const void* after = nullptr, int32_t* code = nullptr) {
        const void* object = after;
        int32_t rc = vyrIaFindObjectByKey(&world, key_field(component), key, &object);
        if (code)
            *code = rc;
        return rc == 0 ? object : nullptr;
    }

    // The components of Keys.
    enum : uint32_t { K_BY_ID, K_ARGUMENT, K_BY_CODE, K_BY_CODE_PATH, K_LOST, K_BY_TYPE, K_BY_CODES, K_BY_VALUE,
                      K_BY_VALUES, K_BY_NEXT_ID, K_BY_UNIQUE, K_NESTED, K_PLAIN };

    TableBuilder b;
    type_indexes t{};
    control_table header{};
    ct_object_set_entry sets[2]{};
    ct_object_node nodes[3]{}, error_nodes[2]{}, busy_only{};
    operation_object ping{}, echo{}, reset{};
    error_object busy{}, denied{};
    int32_t one = 1, two = 2, three = 3, five = 5, seven = 7;
    bool yes = true;
    inline static const uint16_t errors_path[3] = {2, F_ERRORS, F_CODE};
    inline static const uint16_t next_path[3] = {2, F_NEXT, F_ID};
    VyrGlobal world{};
    inline static std::vector<int32_t> raised;
};

TEST_F(BuiltObjects, FieldCategoriesAndLinkedFields) {
    const uint32_t expected[] = {IA_FIELD_FIXED_TYPE_VALUE, IA_FIELD_TYPE,   IA_FIELD_VARIABLE_TYPE_VALUE,
                                 IA_FIELD_VALUE_SET,        IA_FIELD_OBJECT_SET, IA_FIELD_OBJECT,
                                 IA_FIELD_VARIABLE_VALUE_SET};
    for (uint16_t f = F_ID; f <= F_VALUES; ++f)
        EXPECT_EQ(vyrIaGetFieldCategory(&world, field(f)), expected[f]) << f;
    EXPECT_EQ(vyrIaGetFieldCategory(&world, nullptr), 0u);
    EXPECT_EQ(vyrIaGetLinkedField(&world, field(F_VALUE)), field(F_TYPE));
    EXPECT_EQ(vyrIaGetLinkedField(&world, field(F_VALUES)), field(F_TYPE));
    // A type field without flag 8, a fixed-type field and a negative link word have none.
    EXPECT_EQ(vyrIaGetLinkedField(&world, field(F_TYPE)), nullptr);
    EXPECT_EQ(vyrIaGetLinkedField(&world, field(F_ID)), nullptr);
    EXPECT_EQ(vyrIaGetLinkedField(&world, field(F_LONELY)), nullptr);
}

TEST_F(BuiltObjects, SettingsNameTheirTypeAndTheirObjects) {
    const ct_type_entry* type = nullptr;
    EXPECT_EQ(vyrIaGetFieldSettingType(&world, field(F_TYPE), &echo.type, &type), 0);
    EXPECT_EQ(type, &header.type_table[t.boolean]);
    EXPECT_EQ(vyrIaGetFieldSettingType(&world, field(F_CODES), &ping.codes, &type), 0);
    EXPECT_EQ(type, &header.type_table[t.codes]);
    uint16_t nowhere = 9;
    EXPECT_EQ(vyrIaGetFieldSettingType(&world, field(F_TYPE), &nowhere, &type), 15);
    EXPECT_EQ(type, nullptr);
    EXPECT_EQ(vyrIaGetFieldSettingType(&world, field(F_ID), &ping.id, &type), 20);

    const ct_object_node* objects = nullptr;
    EXPECT_EQ(vyrIaGetFieldSettingObjects(&world, field(F_ERRORS), &reset.errors, &objects), 0);
    EXPECT_EQ(objects, &error_nodes[0]);
    EXPECT_EQ(vyrIaGetFieldSettingObjects(&world, field(F_NEXT), &echo.next, &objects), 20);
    EXPECT_EQ(vyrIaGetFieldSettingObjects(&world, field(F_ERRORS), nullptr, &objects), 15);
    EXPECT_EQ(raised, (std::vector<int32_t>{15, 20, 20, 15}));
}

// The set's class entry is held through a pointer: the listed type of the same name is taken.
TEST_F(BuiltObjects, ObjectSetClassesAndNames) {
    EXPECT_EQ(vyrIaGetObjectSetClass(&world, 0), &header.type_table[t.operation]);
    EXPECT_EQ(vyrIaGetObjectSetClass(&world, 1), &header.type_table[t.error]);
    EXPECT_EQ(vyrIaGetObjectSetClass(&world, 2), nullptr);
    EXPECT_STREQ(vyrIaGetObjectSetName(&world, 1), "Errors");
    EXPECT_TRUE(vyrIaObjectSetIsExtensible(&world, 0));
    EXPECT_FALSE(vyrIaObjectSetIsExtensible(&world, 1));
    // Without the type list the entry itself.
    class_list[0] = 0;
    EXPECT_EQ(vyrIaGetObjectSetClass(&world, 1), &header.type_table[t.error_ptr]);
    class_list[0] = 1;
}

// The object named "(3)" was named by the compiler: it is listed without a name.
TEST_F(BuiltObjects, AGeneratedObjectNameIsNoName) {
    uintptr_t cursor = 0;
    const char* name = "x";
    std::vector<std::string> names;
    std::vector<const void*> objects;
    while (true) {
        ASSERT_EQ(vyrIaNextObject(&world, vyrIaGetObjectSetObjects(&world, 0), &cursor, &name), 0);
        if (cursor == 0)
            break;
        names.push_back(name ? name : "<none>");
        objects.push_back(*reinterpret_cast<const void* const*>(cursor));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ping", "echo", "<none>"}));
    EXPECT_EQ(objects, (std::vector<const void*>{&ping, &echo, &reset}));
    EXPECT_EQ(name, nullptr);
}

TEST_F(BuiltObjects, TableConstraintsInNestedListsAndTheRelationsTableHalf) {
    EXPECT_EQ(vyrIaTypeObjectSet(&world, key_type(K_NESTED)), 0);
    EXPECT_EQ(vyrIaTableConstraintField(&world, key_type(K_NESTED)), field(F_ID));
    EXPECT_EQ(vyrIaTypeObjectSet(&world, key_type(K_PLAIN)), -1);
    EXPECT_EQ(vyrIaComponentObjectSet(&world, key_field(K_BY_UNIQUE)), 1u);
    EXPECT_TRUE(vyrIaHasTableConstraint(&world, keys(), K_ARGUMENT));
    EXPECT_TRUE(vyrIaHasRelationConstraint(&world, keys(), K_ARGUMENT));
    EXPECT_FALSE(vyrIaHasRelationConstraint(&world, keys(), K_BY_ID));
    EXPECT_FALSE(vyrIaHasTableConstraint(&world, keys(), K_PLAIN));
    EXPECT_EQ(vyrIaRelationFieldCount(&world, key_type(K_ARGUMENT)), 1u);
    EXPECT_EQ(vyrIaRelationField(&world, key_type(K_ARGUMENT), 0), field(F_ID));
    EXPECT_EQ(vyrIaRelationField(&world, key_type(K_ARGUMENT), 1), nullptr);
    EXPECT_EQ(iaapi_table_constraint_path(&world, key_type(K_BY_ID)), nullptr);
    EXPECT_EQ(iaapi_table_constraint_path(&world, key_type(K_BY_CODE_PATH)), errors_path);
}

struct path_case {
    uint32_t component;
    std::vector<uint32_t> path;     // empty: none
    const char* text;               // null: none
};

// The path through the object set field &Errors is found by the search and given by the
// constraint alike; a field of no class is not found, and the search through &next (an object
// field of OPERATION itself) ends. &Values, which comes after &next, is a field of the class
// itself: its path is that field alone, not the one through &next.
TEST_F(BuiltObjects, FieldPathsAndTheirText) {
    const path_case cases[] = {
        {K_BY_ID, {F_ID}, "OPERATION.&id"},
        {K_BY_VALUES, {F_VALUES}, "OPERATION.&Values"},
        {K_BY_CODE, {F_ERRORS, F_CODE}, "OPERATION.&Errors.&code"},
        {K_BY_CODE_PATH, {F_ERRORS, F_CODE}, "OPERATION.&Errors.&code"},
        {K_BY_NEXT_ID, {F_NEXT, F_ID}, "OPERATION.&next.&id"},
        {K_LOST, {}, nullptr},
        {K_BY_UNIQUE, {F_UNIQUE}, nullptr},
        {K_PLAIN, {}, nullptr},
    };
    for (const path_case& c : cases) {
        SCOPED_TRACE(c.component);
        uint32_t* path = vyrIaClassFieldPath(&world, key_type(c.component));
        if (c.path.empty()) {
            EXPECT_EQ(path, nullptr);
        } else {
            ASSERT_NE(path, nullptr);
            EXPECT_EQ(std::vector<uint32_t>(path + 1, path + 1 + path[0]), c.path);
        }
        vyrIaFreeText(&world, reinterpret_cast<char*>(path));
        char* text = vyrIaClassFieldTypeText(&world, key_type(c.component));
        if (c.text)
            EXPECT_STREQ(text, c.text);
        else
            EXPECT_EQ(text, nullptr);
        vyrIaFreeText(&world, text);
    }
}

TEST_F(BuiltObjects, FindingByAFixedTypeValueContinuesAfterTheObjectGiven) {
    int32_t id = 2;
    EXPECT_EQ(find(K_BY_ID, &id), &echo);
    // Code 10 is in the &Errors sets of echo and reset.
    int32_t code = 10;
    const void* first = find(K_BY_CODE, &code);
    EXPECT_EQ(first, &echo);
    EXPECT_EQ(find(K_BY_CODE, &code, first), &reset);
    int32_t rc = 0;
    EXPECT_EQ(find(K_BY_CODE, &code, &reset, &rc), nullptr);
    EXPECT_EQ(rc, 61);
    code = 11;
    EXPECT_EQ(find(K_BY_CODE_PATH, &code), &reset);
    // Through echo's &next, which is ping.
    id = 1;
    EXPECT_EQ(find(K_BY_NEXT_ID, &id), &echo);
    // An object that is not in the set.
    EXPECT_EQ(find(K_BY_ID, &id, &busy, &rc), nullptr);
    EXPECT_EQ(rc, 61);
}

TEST_F(BuiltObjects, FindingByTypesAndValueSets) {
    VyrOpenType boolean{2, {0, nullptr}, &yes};
    EXPECT_EQ(find(K_BY_TYPE, &boolean), &echo);
    // A variable-type value: the type must be the object's &Type and the value equal.
    VyrOpenType seven_key{1, {0, nullptr}, &seven};
    EXPECT_EQ(find(K_BY_VALUE, &seven_key), &reset);
    VyrOpenType five_key{1, {0, nullptr}, &five};
    EXPECT_EQ(find(K_BY_VALUE, &five_key), &ping);
    VyrOpenType undecoded{1, {0, nullptr}, nullptr};
    int32_t rc = 0;
    EXPECT_EQ(find(K_BY_VALUE, &undecoded, nullptr, &rc), nullptr);
    EXPECT_EQ(rc, 61);
    // Value sets: ping's &Codes and &Values are INTEGER (1 | 2 | 3).
    int32_t two_key = 2, five_int = 5;
    EXPECT_EQ(find(K_BY_CODES, &two_key), &ping);
    EXPECT_EQ(find(K_BY_CODES, &five_int, nullptr, &rc), nullptr);
    EXPECT_EQ(rc, 61);
    VyrOpenType two_open{1, {0, nullptr}, &two};
    EXPECT_EQ(find(K_BY_VALUES, &two_open), &ping);
    VyrOpenType wrong_type{2, {0, nullptr}, &two};
    EXPECT_EQ(find(K_BY_VALUES, &wrong_type, nullptr, &rc), nullptr);
    EXPECT_EQ(rc, 61);
}

TEST_F(BuiltObjects, FindingFailsWithItsCode) {
    int32_t id = 1;
    const void* object = nullptr;
    EXPECT_EQ(vyrIaFindObjectByKey(&world, nullptr, &id, &object), 64);
    EXPECT_EQ(vyrIaFindObjectByKey(&world, key_field(K_PLAIN), &id, &object), 60);
    EXPECT_EQ(vyrIaFindObjectByKey(&world, key_field(K_LOST), &id, &object), 60);
    // The set's class is missing.
    sets[0].class_index = CT_NO_TYPE;
    EXPECT_EQ(vyrIaFindObjectByKey(&world, key_field(K_BY_CODE_PATH), &id, &object), 55);
    sets[0].class_index = t.operation;
    // No information-object support.
    world.inner->extensionWords = nullptr;
    EXPECT_EQ(vyrIaFindObjectByKey(&world, key_field(K_BY_ID), &id, &object), 65);
    EXPECT_EQ(vyrIaGetObjectSetName(&world, 0), nullptr);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(raised, (std::vector<int32_t>{64, 60, 60, 55, 65}));
}

} // namespace
