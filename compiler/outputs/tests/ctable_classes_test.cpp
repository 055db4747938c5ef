// The information-object part of the control table that the compiler library builds from
// testdata/values/objects.asn: a type entry for every CLASS with one field entry per class
// field, the class index of every object set, the class fields that table constraints and
// AtNotation references name, and the settings of the objects laid out as those entries
// describe them. Every expected number is read off the ASN.1 text by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/testing/ctable_suite.h"

namespace {

struct objects_module {
    static constexpr const char* file = "values/objects.asn";
    static constexpr const char* options = "-ber";
};

class CompiledClasses : public CompiledTableSuite<objects_module> {
protected:

    // The field entry of component k of a type.
    static const ct_field_entry& field(const ct_type_entry* type, uint32_t k) {
        return c->table->field_table[type->first_index + k];
    }
    // The type entry a field names.
    static const ct_type_entry& type_of(const ct_field_entry& f) { return c->table->type_table[f.type_index]; }
    // The index of the object set of that name, or -1.
    static int set_named(const char* name) {
        for (int i = 0; i < c->table->object_set_count; ++i)
            if (std::strcmp(c->table->object_set_table[i].set_name, name) == 0) return i;
        return -1;
    }
    // The first constraint entry of `ckind` in the run of the component's type (the runs of
    // these types are flat), or null.
    static const ct_constraint_entry* entry_of(const ct_type_entry* owner, uint32_t k, uint8_t ckind) {
        const ct_type_entry& t = type_of(field(owner, k));
        if (!(t.type_flags & TF_CONSTRAINT_RUN)) return nullptr;
        for (uint32_t i = t.constraint_index; i < t.constraint_index + 8u; ++i) {
            const ct_constraint_entry& e = c->table->constraint_table[i];
            if (e.ckind == ckind) return &e;
            if (e.link == CL_LAST) break;
        }
        return nullptr;
    }
};

// OPERATION's six fields in order; the flags of a class field: 0x40 UNIQUE, 0x08 the setting
// is a PDU number (a value set field), 0x80 an object set field; OPTIONAL fields carry 0x01.
TEST_F(CompiledClasses, EveryClassHasATypeEntryWithItsFields) {
    const ct_type_entry* operation = c->type_named("OPERATION");
    const ct_type_entry* error = c->type_named("ERROR");
    ASSERT_NE(operation, nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(operation->kind, uint32_t(K_CLASS));
    EXPECT_EQ(error->kind, uint32_t(K_CLASS));
    ASSERT_EQ(operation->count, 6u);
    ASSERT_EQ(error->count, 2u);
    struct want_field {
        const char* name;
        uint16_t flags;     // field_flags without the name bit 0x02
        uint32_t kind;      // kind of the field's type
    } const want[] = {
        {"id", FF_UNIQUE, K_INTEGER},
        {"Argument", 0, K_TYPE_FIELD_SETTING},
        {"default", FF_OPTIONAL, K_OPEN_TYPE},
        {"Codes", FF_OPTIONAL | FF_EXTENSION, K_INTEGER},
        {"next", FF_OPTIONAL, K_CLASS},
        {"Errors", FF_OPTIONAL | FF_GROUP_MEMBER, K_CLASS},
    };
    for (uint32_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(want[k].name);
        const ct_field_entry& f = field(operation, k);
        EXPECT_STREQ(reinterpret_cast<const char*>(c->table->aux_table[f.aux_index]), want[k].name);
        EXPECT_EQ(f.field_flags & ~FF_NAME_FIRST, want[k].flags);
        EXPECT_EQ(type_of(f).kind, want[k].kind);
    }
    // The object field and the object set field name ERROR's and OPERATION's fields.
    EXPECT_EQ(type_of(field(operation, 4)).first_index, operation->first_index);
    EXPECT_EQ(type_of(field(operation, 5)).first_index, error->first_index);
    EXPECT_EQ(field(error, 0).field_flags & ~FF_NAME_FIRST, FF_UNIQUE);
}

// A type field's setting is a 16-bit PDU number; every entry that shares a class's fields
// lays them out behind the same presence mask, and no field overlaps the mask.
TEST_F(CompiledClasses, ClassLayoutsAgreeAcrossTheirEntries) {
    const ct_type_entry* operation = c->type_named("OPERATION");
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(type_of(field(operation, 1)).c_size, 2u);
    for (uint32_t i = 0; i < c->table->type_count; ++i) {
        const ct_type_entry& t = c->table->type_table[i];
        if (t.kind != K_CLASS) continue;
        SCOPED_TRACE(i);
        for (uint32_t k = 0; k < t.count; ++k)
            EXPECT_GE(field(&t, k).offset, t.aux_word);
        if (t.first_index == operation->first_index) {
            EXPECT_EQ(t.aux_word, operation->aux_word);
            EXPECT_EQ(t.c_size, operation->c_size);
        }
    }
}

TEST_F(CompiledClasses, ObjectSetsNameTheirClass) {
    int operation = c->type_index_named("OPERATION");
    int error = c->type_index_named("ERROR");
    struct {
        const char* set;
        int klass;
    } const want[] = {{"Operations", operation}, {"Closed", operation}, {"Errors", error}};
    for (const auto& w : want) {
        SCOPED_TRACE(w.set);
        int set = set_named(w.set);
        ASSERT_GE(set, 0);
        EXPECT_EQ(c->table->object_set_table[set].class_index, w.klass);
    }
}

// Invoke ::= SEQUENCE { id OPERATION.&id ({Operations}), argument OPERATION.&Argument
// ({Operations}{@id}) }: the table constraints name &id and &Argument of OPERATION, and the
// reference @id compares component id with &id.
TEST_F(CompiledClasses, TableConstraintsAndReferencesNameTheClassFields) {
    const ct_type_entry* invoke = c->type_named("Invoke");
    const ct_type_entry* operation = c->type_named("OPERATION");
    ASSERT_NE(invoke, nullptr);
    ASSERT_NE(operation, nullptr);
    uint32_t id_field = operation->first_index, argument_field = operation->first_index + 1u;
    uint32_t operations = uint32_t(set_named("Operations"));
    const ct_constraint_entry* id_table = entry_of(invoke, 0, CK_TABLE);
    const ct_constraint_entry* relation = entry_of(invoke, 1, CK_COMPONENT_RELATION);
    ASSERT_NE(id_table, nullptr);
    ASSERT_NE(relation, nullptr);
    // The relation's table constraint is a run of its own, named by the relation's high half.
    const ct_constraint_entry& argument_table = c->table->constraint_table[relation->value >> 16];
    ASSERT_EQ(argument_table.ckind, CK_TABLE);
    EXPECT_EQ(id_table->value, id_field | operations << 16);
    EXPECT_EQ(argument_table.value, argument_field | operations << 16);
    const ct_constraint_entry& reference = c->table->constraint_table[relation->value & 0xFFFF];
    ASSERT_TRUE(reference.ckind == CK_REF_ABSOLUTE || reference.ckind == CK_REF_RELATIVE);
    EXPECT_EQ(reference.value, invoke->first_index | id_field << 16);
    // The referenced component id carries field flag 0x0010 (its value is a key for the
    // decoders); argument, which nothing references, does not.
    EXPECT_TRUE(field(invoke, 0).field_flags & FF_RELATION_KEY);
    EXPECT_FALSE(field(invoke, 1).field_flags & FF_RELATION_KEY);
}

// The objects of Operations as OPERATION's entry lays them out: ping has ID 1 and the
// optional &default given (presence bit 0, the mask's top bit), echo ID 2 and no optional
// value field; the &Argument settings name the types INTEGER and IA5String by PDU number.
TEST_F(CompiledClasses, ObjectSettingsFollowTheClassEntry) {
    const ct_type_entry* operation = c->type_named("OPERATION");
    ASSERT_NE(operation, nullptr);
    ASSERT_EQ(operation->aux_word, 1u);
    const ct_object_node* ping = c->table->object_set_table[set_named("Operations")].objects;
    ASSERT_NE(ping, nullptr);
    ASSERT_NE(ping->next, nullptr);
    const ct_object_node* echo = ping->next;
    struct {
        const ct_object_node* node;
        uint8_t mask;
        int32_t id;
        uint32_t argument_kind;
    } const want[] = {{ping, 0x80, 1, K_INTEGER}, {echo, 0x00, 2, K_CHAR_STRING_POINTER}};
    for (const auto& w : want) {
        SCOPED_TRACE(w.id);
        auto* object = static_cast<const uint8_t*>(w.node->value);
        EXPECT_EQ(object[0], w.mask);
        int32_t id = 0;
        std::memcpy(&id, object + field(operation, 0).offset, sizeof id);
        EXPECT_EQ(id, w.id);
        uint16_t pdu = 0;
        std::memcpy(&pdu, object + field(operation, 1).offset, sizeof pdu);
        ASSERT_GT(pdu, 0);
        ASSERT_LT(pdu, c->table->type_count);
        EXPECT_EQ(c->table->type_table[pdu].kind, w.argument_kind);
    }
}

} // namespace
