// Information objects through the value/type API over the table that the real compiler builds
// from testdata/values/objects.asn: the object sets with their names, objects and
// extensibility, the table and component relation constraints of Invoke's components, the
// classes of the sets and the search of an object by key.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiler/testing/compiled_world.h"
#include "runtime/core/api_frame.h"
#include "runtime/values/info_objects.h"
#include "runtime/values/type_queries.h"

namespace {

struct objects_module {
    static constexpr const char* file = "values/objects.asn";
    static constexpr const char* options = "-ber";
};

class CompiledObjects : public CompiledWorld<objects_module> {
protected:
    // The index of the object set of that name; fails the test when there is none.
    uint32_t set_named(const char* name) {
        for (uint32_t i = 0; i < iaapi_object_set_count(&world); ++i) {
            const char* text = vyrIaGetObjectSetName(&world, i);
            if (text && std::strcmp(text, name) == 0)
                return i;
        }
        ADD_FAILURE() << "no object set " << name;
        return 0xFFFF;
    }
};

// The objects of Operations in the order of the set; the object written inline has a name the
// compiler made up and is listed without one. Both walks give the same object slots.
TEST_F(CompiledObjects, ObjectSetsListTheirObjects) {
    EXPECT_EQ(iaapi_object_set_count(&world), 3u);
    uint32_t operations = set_named("Operations");
    const ct_object_node* list = vyrIaGetObjectSetObjects(&world, operations);
    ASSERT_NE(list, nullptr);
    uintptr_t cursor = 0, plain = 0;
    const char* name = nullptr;
    std::vector<std::string> names;
    for (;;) {
        ASSERT_EQ(vyrIaNextObject(&world, list, &cursor, &name), 0);
        plain = iaapi_next_object_slot(&world, list, plain);
        EXPECT_EQ(plain, cursor);
        if (cursor == 0)
            break;
        EXPECT_NE(*reinterpret_cast<const void* const*>(cursor), nullptr);
        names.push_back(name ? name : "<none>");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ping", "echo", "reset", "<none>"}));
    uint32_t closed = set_named("Closed");
    ASSERT_NE(vyrIaGetObjectSetObjects(&world, closed), nullptr);
    EXPECT_EQ(vyrIaGetObjectSetObjects(&world, closed)->next->next, nullptr);
    // Out of range and a null list.
    EXPECT_EQ(vyrIaGetObjectSetObjects(&world, 3), nullptr);
    EXPECT_EQ(vyrIaGetObjectSetName(&world, 3), nullptr);
    EXPECT_EQ(vyrIaNextObject(&world, nullptr, &cursor, &name), 15);
    EXPECT_EQ(raised, std::vector<int32_t>{15});
}

TEST_F(CompiledObjects, OnlyTheSetWithAnExtensionMarkerIsExtensible) {
    EXPECT_TRUE(vyrIaObjectSetIsExtensible(&world, set_named("Operations")));
    EXPECT_FALSE(vyrIaObjectSetIsExtensible(&world, set_named("Closed")));
    EXPECT_FALSE(vyrIaObjectSetIsExtensible(&world, set_named("Errors")));
    EXPECT_FALSE(vyrIaObjectSetIsExtensible(&world, 3));
}

// Invoke's id is constrained by {Operations}, its argument by {Operations}{@id}.
TEST_F(CompiledObjects, InvokeCarriesATableAndARelationConstraint) {
    const ct_type_entry* invoke = named("Invoke");
    const ct_type_entry* plain = named("Plain");
    uint32_t operations = set_named("Operations");
    EXPECT_TRUE(vyrIaHasTableConstraint(&world, invoke, 0));
    EXPECT_FALSE(vyrIaHasRelationConstraint(&world, invoke, 0));
    EXPECT_TRUE(vyrIaHasRelationConstraint(&world, invoke, 1));
    EXPECT_TRUE(vyrIaHasTableConstraint(&world, invoke, 1));
    EXPECT_FALSE(vyrIaHasTableConstraint(&world, plain, 0));
    EXPECT_EQ(vyrIaComponentObjectSet(&world, vyrIaGetComponentField(&world, invoke, 0)), operations);
    EXPECT_EQ(vyrIaComponentObjectSet(&world, vyrIaGetComponentField(&world, plain, 0)), 0xFFFFFFFFu);
    EXPECT_EQ(vyrIaComponentObjectSet(&world, nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(vyrIaTypeObjectSet(&world, vyrIaGetComponentType(&world, invoke, 1)), int32_t(operations));
    const ct_type_entry* argument = vyrIaGetComponentType(&world, invoke, 1);
    ASSERT_EQ(vyrIaRelationFieldCount(&world, argument), 1u);
    EXPECT_EQ(vyrIaRelationField(&world, argument, 0), vyrIaGetComponentField(&world, invoke, 0));
    EXPECT_EQ(vyrIaRelationFieldCount(&world, vyrIaGetComponentType(&world, invoke, 0)), 0u);
}

// A variable-type value field names the type field that gives its type: &default of
// OPERATION is an &Argument, and &Argument itself links to nothing.
TEST_F(CompiledObjects, AVariableTypeValueFieldLinksToItsTypeField) {
    const ct_type_entry* operation = named("OPERATION");
    ASSERT_NE(operation, nullptr);
    const ct_field_entry* argument = vyrIaGetComponentField(&world, operation, 1);
    const ct_field_entry* default_field = vyrIaGetComponentField(&world, operation, 2);
    ASSERT_STREQ(vyrIaGetFieldName(&world, argument), "Argument");
    EXPECT_EQ(vyrIaGetFieldCategory(&world, argument), IA_FIELD_TYPE);
    EXPECT_EQ(vyrIaGetFieldCategory(&world, default_field), IA_FIELD_VARIABLE_TYPE_VALUE);
    EXPECT_EQ(vyrIaGetLinkedField(&world, default_field), argument);
    EXPECT_EQ(vyrIaGetLinkedField(&world, argument), nullptr);
}

// Each object set names its class entry; the field path from OPERATION to &id is the one
// field, and the search by key finds the object whose &id equals the key: ping holds 1 (its
// presence mask in front of the field is not part of the key), echo 2, reset 3. A key that
// no object holds, a component without a table constraint and a null field fail, and
// without the information-object support nothing is searched.
TEST_F(CompiledObjects, SearchByKeyOverThisTable) {
    const ct_type_entry* invoke = named("Invoke");
    const ct_type_entry* id_type = vyrIaGetComponentType(&world, invoke, 0);
    const void* id_field = vyrIaGetComponentField(&world, invoke, 0);
    uint32_t operations = set_named("Operations");
    EXPECT_EQ(vyrIaGetObjectSetClass(&world, operations), named("OPERATION"));
    EXPECT_EQ(vyrIaGetObjectSetClass(&world, set_named("Errors")), named("ERROR"));
    uint32_t* path = vyrIaClassFieldPath(&world, id_type);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path[0], 1u);
    EXPECT_EQ(path[1], uint32_t(named("OPERATION")->first_index));
    vyrIaFreeText(&world, reinterpret_cast<char*>(path));
    char* text = vyrIaClassFieldTypeText(&world, id_type);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "OPERATION.&id");
    vyrIaFreeText(&world, text);

    const ct_object_node* list = vyrIaGetObjectSetObjects(&world, operations);
    ASSERT_NE(list, nullptr);
    const void* objects[] = {list->value, list->next->value, list->next->next->value};
    for (int32_t key = 1; key <= 3; ++key) {
        SCOPED_TRACE(key);
        const void* object = nullptr;
        ASSERT_EQ(vyrIaFindObjectByKey(&world, id_field, &key, &object), 0);
        EXPECT_EQ(object, objects[key - 1]);
        // Searching on after the object found finds no second one.
        EXPECT_EQ(vyrIaFindObjectByKey(&world, id_field, &key, &object), 61);
    }
    int32_t key = 9;
    const void* object = nullptr;
    EXPECT_EQ(vyrIaFindObjectByKey(&world, id_field, &key, &object), 61);
    EXPECT_EQ(vyrIaFindObjectByKey(&world, nullptr, &key, &object), 64);
    EXPECT_EQ(vyrIaFindObjectByKey(&world, vyrIaGetComponentField(&world, named("Plain"), 0), &key, &object), 60);
    const void* const* words = world.inner->extensionWords;
    world.inner->extensionWords = nullptr;
    EXPECT_EQ(vyrIaGetObjectSetName(&world, operations), nullptr);
    EXPECT_FALSE(vyrIaObjectSetIsExtensible(&world, operations));
    EXPECT_EQ(vyrIaFindObjectByKey(&world, id_field, &key, &object), 65);
    world.inner->extensionWords = words;
    EXPECT_EQ(raised, (std::vector<int32_t>{61, 61, 61, 61, 64, 60, 65}));
}

} // namespace
