// The component-relation marks of control tables that the compiler library builds from
// testdata/values/relations.asn: the field flag of the components that AtNotation refers to,
// the frame and level flags of the types that hold relations, and the constraint entries that
// tie an open type to its key component and object set.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compiler/testing/ctable_fixture.h"
#include "compiler/testing/testdata_text.h"

namespace {

// Every option set that builds a table: the marks do not depend on the encoding rules, and
// the constraint entries are kept with -autoencdec or -constraints.
const char* const kOptionSets[] = {"-ber", "-per", "-ber -autoencdec", "-uper -constraints", "-der -autoencdec"};

class RelationTable : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        compilation = std::make_unique<ctable_compilation>(testdata_text("values/relations.asn"), GetParam());
        ASSERT_NE(compilation->table, nullptr) << compilation->messages;
    }
    const ct_type_entry* named(const char* name) const {
        const ct_type_entry* t = compilation->type_named(name);
        EXPECT_NE(t, nullptr) << name;
        return t;
    }
    // Component i of a structured type.
    const ct_field_entry& field(const ct_type_entry* owner, uint32_t i) const {
        return compilation->table->field_table[owner->first_index + i];
    }
    const ct_type_entry* component_type(const ct_type_entry* owner, uint32_t i) const {
        return compilation->type(field(owner, i).type_index);
    }
    std::unique_ptr<ctable_compilation> compilation;
};

TEST_P(RelationTable, OnlyTheComponentsThatAtNotationNamesAreKeys) {
    const ct_type_entry* invoke = named("Invoke");
    const ct_type_entry* nested = named("Nested");
    const ct_type_entry* rooted = named("Rooted");
    const ct_type_entry* plain = named("Plain");
    ASSERT_TRUE(invoke && nested && rooted && plain);
    const ct_type_entry* call = component_type(nested, 1);
    ASSERT_NE(call, nullptr);
    struct {
        const ct_type_entry* owner;
        uint32_t component;
        bool key;
    } cases[] = {{invoke, 0, true},  {invoke, 1, false}, {call, 0, true},   {call, 1, false}, {nested, 0, false},
                 {nested, 1, false}, {rooted, 0, true},  {rooted, 1, false}, {plain, 0, false}, {plain, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        EXPECT_EQ((field(c.owner, c.component).field_flags & FF_RELATION_KEY) != 0, c.key);
    }
}

// The outermost type of each relation opens the frame (without the level flag, which would
// keep the run-time from opening one); the nested SEQUENCEs that the relations reach are
// levels; a tagged reference to Invoke keeps Invoke's frame flag; each element of Calls opens
// a frame of its own.
TEST_P(RelationTable, TheOutermostTypeOpensTheFrameAndInnerTypesAreLevels) {
    const ct_type_entry* nested = named("Nested");
    const ct_type_entry* rooted = named("Rooted");
    const ct_type_entry* carrier = named("Carrier");
    const ct_type_entry* calls = named("Calls");
    ASSERT_TRUE(nested && rooted && carrier && calls);
    const uint16_t both = TF_RELATION_SCOPE | TF_RELATION_LEVEL;
    struct {
        const char* what;
        const ct_type_entry* type;
        uint16_t flags;
    } cases[] = {{"Invoke", named("Invoke"), TF_RELATION_SCOPE},
                 {"Nested", nested, TF_RELATION_SCOPE},
                 {"Nested.call", component_type(nested, 1), TF_RELATION_LEVEL},
                 {"Rooted", rooted, TF_RELATION_SCOPE},
                 {"Rooted.body", component_type(rooted, 1), TF_RELATION_LEVEL},
                 {"Carrier.call", component_type(carrier, 1), TF_RELATION_SCOPE},
                 {"Calls element", calls != nullptr ? compilation->type(calls->first_index) : nullptr, TF_RELATION_SCOPE},
                 {"Plain", named("Plain"), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.type, nullptr);
        EXPECT_EQ(c.type->type_flags & both, c.flags);
    }
}

INSTANTIATE_TEST_SUITE_P(Options, RelationTable, ::testing::ValuesIn(kOptionSets));

// The open type's run: a kind 17 entry whose low half names the reference entry right after
// it and whose high half names the kind 16 entry of the table constraint (object set Ops);
// the reference names the key component by its field index (kind 19 for a reference inside
// the key's own SEQUENCE, kind 18 for an absolute one from a nested SEQUENCE) and the class
// field &code it is compared with; the table constraint names the class field &Arg.
TEST(RelationConstraintEntries, TheReferenceNamesTheKeyAndTheTableNamesTheSet) {
    ctable_compilation c(testdata_text("values/relations.asn"), "-ber -autoencdec");
    ASSERT_NE(c.table, nullptr) << c.messages;
    const control_table* table = c.table;
    ASSERT_NE(table->constraint_table, nullptr);
    int ops = -1;
    for (int i = 0; i < table->object_set_count; ++i)
        if (table->object_set_table[i].set_name && std::strcmp(table->object_set_table[i].set_name, "Ops") == 0) ops = i;
    ASSERT_GE(ops, 0);
    // The class's fields: &code is compared with the key, &Arg is the open type's field.
    const ct_type_entry* operation = c.type_named("OPERATION");
    ASSERT_NE(operation, nullptr);
    ASSERT_EQ(operation->kind, uint32_t(K_CLASS));
    const uint32_t code_field = operation->first_index, arg_field = operation->first_index + 1u;
    const ct_type_entry* invoke = c.type_named("Invoke");
    const ct_type_entry* nested = c.type_named("Nested");
    const ct_type_entry* rooted = c.type_named("Rooted");
    ASSERT_TRUE(invoke && nested && rooted);
    const ct_type_entry* call = c.type(table->field_table[nested->first_index + 1].type_index);
    const ct_type_entry* body = c.type(table->field_table[rooted->first_index + 1].type_index);
    ASSERT_TRUE(call && body);
    struct {
        const char* what;
        const ct_type_entry* open_owner; // the SEQUENCE whose component 1 is the open type
        uint8_t reference_kind;
        uint32_t key_field;
    } cases[] = {{"Invoke", invoke, CK_REF_RELATIVE, invoke->first_index},
                 {"Nested", call, CK_REF_RELATIVE, call->first_index},
                 {"Rooted", body, CK_REF_ABSOLUTE, rooted->first_index}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const ct_type_entry* open = c.type(table->field_table[k.open_owner->first_index + 1].type_index);
        ASSERT_NE(open, nullptr);
        ASSERT_NE(open->type_flags & TF_CONSTRAINT_RUN, 0);
        uint32_t at = open->constraint_index;
        while (table->constraint_table[at].link == CL_LEADING)
            ++at;
        const ct_constraint_entry& relation = table->constraint_table[at];
        ASSERT_EQ(relation.ckind, CK_COMPONENT_RELATION);
        uint32_t first_reference = uint32_t(relation.value & 0xFFFF);
        uint32_t table_entry = uint32_t((relation.value >> 16) & 0xFFFF);
        EXPECT_EQ(first_reference, at + 1);
        const ct_constraint_entry& reference = table->constraint_table[first_reference];
        EXPECT_EQ(reference.ckind, k.reference_kind);
        EXPECT_EQ(reference.link, CL_LAST); // the only reference
        EXPECT_EQ(uint32_t(reference.value & 0xFFFF), k.key_field);
        EXPECT_EQ(uint32_t((reference.value >> 16) & 0xFFFF), code_field);
        EXPECT_EQ(table->constraint_table[table_entry].ckind, CK_TABLE);
        EXPECT_EQ(uint32_t(table->constraint_table[table_entry].value & 0xFFFF), arg_field);
        EXPECT_EQ(uint32_t((table->constraint_table[table_entry].value >> 16) & 0xFFFF), uint32_t(ops));
    }
}

} // namespace
