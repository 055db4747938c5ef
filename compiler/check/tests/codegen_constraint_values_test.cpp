// Constraint values prepared for code generation, on hand-built types: the values and
// types queued for the codegen phase (through recording stand-ins of its services), the
// copy or drop of constraint lists whose single values are held differently (C0018W),
// the comparison of C representations, the check of component-relation fields against
// their class fields (C0580E) and the category words of types.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/recovery.h"
#include "compiler/check/codegen_constraint_values.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/parse/tests/parse_fixture.h"

namespace {

// What the stand-ins of the codegen phase saw.
struct queued {
    std::vector<std::string> values; // "label:owner-form"
    std::vector<std::string> types;  // the names the generated types were asked under
};
queued seen;

gen_type* fake_gen_type_for(type_node* type, const char* name, bool) {
    seen.types.emplace_back(name != nullptr ? name : "");
    gen_type* g = gen_type_new(type->info != nullptr ? type->info : type_info_new(0, 0));
    return g;
}
void fake_defer_value(value_node* value, gen_value** slot, const char* label, type_node* owner, int32_t) {
    seen.values.emplace_back(std::string(label) + ":" + (owner != nullptr ? std::to_string(owner->form) : "-"));
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(value, nullptr);
}

class CodegenValuesTest : public ParseTest {
protected:
    void SetUp() override {
        ParseTest::SetUp();
        saved_ = codegen_preparation_hooks;
        codegen_preparation_hooks = {fake_gen_type_for, fake_defer_value};
        seen = queued{};
        codegen_constraint_values_reset();
    }
    void TearDown() override {
        codegen_preparation_hooks = saved_;
        codegen_constraint_values_reset();
        ParseTest::TearDown();
    }

    // A built-in node of the form with a record of the directive word and a generated
    // type of the kind attached.
    static type_node* typed(type_form form, uint32_t words = 0, int32_t kind = 0) {
        type_node* t = make_builtin_type(form);
        t->info = type_info_new(words, 0);
        t->info->generated = gen_type_new(t->info);
        t->info->generated->kind = kind;
        return t;
    }
    static value_node* value_of(type_node* type, const char* name = nullptr) {
        value_node* v = new_record<value_node>();
        v->type = type;
        v->name = name != nullptr ? intern_name(name) : nullptr;
        return v;
    }
    static constraint_node* single(value_node* value) {
        constraint_node* e = new_constraint(CONSTRAINT_SINGLE_VALUE);
        e->operand[0].value = value;
        return e;
    }
    static constraint_node* range(value_node* low, value_node* high) {
        constraint_node* e = new_constraint(CONSTRAINT_VALUE_RANGE);
        e->operand[0].endpoint = new_range_endpoint(low != nullptr ? ENDPOINT_VALUE : ENDPOINT_UNBOUNDED, 0, low);
        e->operand[1].endpoint = new_range_endpoint(high != nullptr ? ENDPOINT_VALUE : ENDPOINT_UNBOUNDED, 0, high);
        return e;
    }
    std::vector<std::string> ids() { return message_ids_in(messages()); }

private:
    codegen_preparation_hooks_table saved_{};
};

TEST_F(CodegenValuesTest, SingleValuesOfAnotherIntegerSizeGetACopyOfTheList) {
    type_node* type = typed(FORM_INTEGER, DIR1_LONG);
    type_node* plain = typed(FORM_INTEGER, DIR1_INT);
    constraint_node* list = single(value_of(plain, "five"));
    type->info->constraints = list;
    set_flag(flag::controlfile, true);
    prepare_type_constraints(type, type, "T");
    ASSERT_NE(type->info->constraints, nullptr);
    EXPECT_NE(type->info->constraints, list) << "the list was copied";
    EXPECT_NE(type->info->constraints->operand[0].value, list->operand[0].value);
    EXPECT_EQ(type->info->constraints->operand[0].value->type, type) << "the copy belongs to the type";
    EXPECT_EQ(list->operand[0].value->type, plain) << "the original value is left alone";
    EXPECT_TRUE(ids().empty()) << messages();
    EXPECT_EQ(seen.values, std::vector<std::string>{"SingleValue constraint:5"});
    EXPECT_NE(type->info->generated->flags & GEN_TYPE_CONSTRAINT_VALUES, 0u);
    EXPECT_FALSE(codegen_extensible_values);
}

TEST_F(CodegenValuesTest, SingleValuesOfAnotherStructureLoseTheRunTimeCheck) {
    type_node* type = typed(FORM_SEQUENCE, DIR1_POINTER);
    component_record* a = new_component();
    a->name = intern_name("a");
    a->type = typed(FORM_INTEGER, DIR1_LONG);
    type->payload[0].component = a;
    type_node* other = typed(FORM_SEQUENCE);
    component_record* b = new_component();
    b->name = intern_name("a");
    b->type = typed(FORM_INTEGER, DIR1_SHORT);
    other->payload[0].component = b;
    type->info->constraints = single(value_of(other, "v"));
    set_flag(flag::controlfile, true);
    prepare_type_constraints(type, type, "S");
    EXPECT_EQ(type->info->constraints, nullptr);
    EXPECT_EQ(ids(), std::vector<std::string>{"C0018W"}) << messages();
    EXPECT_NE(messages().find("C0018W: Runtime constraint checking for 'S' will be disabled since one or more values "
                              "used as SingleValueConstraints have a C representation that differs from the C "
                              "representation of the type being constrained."),
              std::string::npos)
        << messages();
    EXPECT_TRUE(seen.values.empty());
}

TEST_F(CodegenValuesTest, WithoutAControlTableTheListIsDroppedSilently) {
    type_node* type = typed(FORM_BOOLEAN, DIR1_POINTER);
    type->info->constraints = single(value_of(typed(FORM_BOOLEAN, DIR1_LONG), "t"));
    prepare_type_constraints(type, type, "B");
    EXPECT_EQ(type->info->constraints, nullptr);
    EXPECT_TRUE(ids().empty()) << messages();
}

// An ENUMERATED type whose single value is held in another C size loses its list, unless the
// program names enumerators rather than their C values: then the list stays whole, without
// C0018W, and its value is prepared as any other.
TEST_F(CodegenValuesTest, EnumeratedListsAreKeptWhenTheProgramAsks) {
    set_flag(flag::controlfile, true);
    for (bool keep : {false, true}) {
        keep_enumerated_constraints = keep;
        type_node* type = typed(FORM_ENUMERATED);
        type->info->generated->c_size = 4;
        type_node* other = typed(FORM_ENUMERATED);
        other->info->generated->c_size = 1;
        constraint_node* list = single(value_of(other, "b"));
        type->info->constraints = list;
        seen = queued{};
        std::vector<std::string> before = ids();
        prepare_type_constraints(type, type, "E");
        keep_enumerated_constraints = false;
        if (keep) {
            EXPECT_EQ(type->info->constraints, list) << "the list stays as it is";
            EXPECT_EQ(seen.values.size(), 1u);
        } else {
            EXPECT_EQ(type->info->constraints, nullptr);
            EXPECT_TRUE(seen.values.empty());
        }
        std::vector<std::string> after = ids();
        EXPECT_EQ(std::count(after.begin(), after.end(), "C0018W") -
                      std::count(before.begin(), before.end(), "C0018W"),
                  keep ? 0 : 1)
            << messages();
    }
}

TEST_F(CodegenValuesTest, HugeRangesQueueTheirWrittenBounds) {
    type_node* type = typed(FORM_INTEGER, DIR1_HUGE, 62);
    type_node* same = type;
    type->info->constraints = range(value_of(same, "low"), nullptr);
    type->info->constraints->next = range(nullptr, nullptr);
    prepare_type_constraints(type, type, "H");
    EXPECT_EQ(seen.values, std::vector<std::string>{"SValueRange bound:5"}) << "MIN and MAX are not queued";
    EXPECT_NE(type->info->generated->flags & GEN_TYPE_CONSTRAINT_VALUES, 0u);
    // Ranges of other INTEGER types are not queued.
    seen = queued{};
    type_node* plain = typed(FORM_INTEGER, DIR1_INT);
    plain->info->constraints = range(value_of(plain, "low"), value_of(plain, "high"));
    prepare_type_constraints(plain, plain, "I");
    EXPECT_TRUE(seen.values.empty());
}

TEST_F(CodegenValuesTest, SingleValuesInsideSizeAreNotQueued) {
    type_node* type = typed(FORM_OCTET_STRING, DIR1_UNBOUNDED);
    constraint_node* size = new_constraint(CONSTRAINT_SIZE);
    size->operand[0].element = single(value_of(predefined_integer));
    type->info->constraints = size;
    prepare_type_constraints(type, type, "O");
    EXPECT_TRUE(seen.values.empty());
    EXPECT_EQ(type->info->generated->flags & GEN_TYPE_CONSTRAINT_VALUES, 0u);
}

TEST_F(CodegenValuesTest, SetOperationsAreWalked) {
    type_node* type = typed(FORM_INTEGER, DIR1_INT);
    constraint_node* u = new_constraint(CONSTRAINT_UNION);
    u->operand[0].element = single(value_of(type));
    u->operand[0].element->next = single(value_of(type));
    constraint_node* extensible = new_constraint(CONSTRAINT_EXTENSIBLE);
    extensible->operand[0].element = u;
    extensible->operand[1].element = single(value_of(type));
    type->info->constraints = extensible;
    prepare_type_constraints(type, type, "I");
    EXPECT_EQ(seen.values.size(), 3u);
}

TEST_F(CodegenValuesTest, IncludedTypesAndTableObjectSetsGetGeneratedTypes) {
    type_node* type = typed(FORM_INTEGER, DIR1_INT);
    type_node* named = ref("Small", typed(FORM_INTEGER, DIR1_INT));
    constraint_node* included = new_constraint(CONSTRAINT_CONTAINED_SUBTYPE);
    included->operand[0].type = named;
    constraint_node* written = new_constraint(CONSTRAINT_CONTAINED_SUBTYPE);
    written->operand[0].type = typed(FORM_INTEGER, DIR1_INT);
    included->next = written;
    type->info->constraints = included;
    prepare_type_constraints(type, type, "I");
    EXPECT_EQ(seen.types, (std::vector<std::string>{"Small", "Contained Subtype"}));
    EXPECT_NE(included->operand[1].word, nullptr);

    // A table constraint: the object set's generated type and the class field's entry.
    seen = queued{};
    type_node* field_type = typed(FORM_OPEN_TYPE);
    gen_type* owner = gen_type_new(type_info_new(0, 0));
    structure_info* structure = new_record<structure_info>();
    structure->field_count = 1;
    structure->fields = gen_field_array_new(1);
    owner->detail = structure;
    component_record* class_field = new_component();
    class_field->index = 0;
    class_field->generated_owner = structure;
    constraint_node* table = new_constraint(CONSTRAINT_TABLE);
    table->operand[TABLE_TYPE_OPERAND].type = ref("Objects", typed(FORM_VALUE_SET));
    table->operand[TABLE_CLASS_FIELD_OPERAND].word = class_field;
    constraint_node* unnamed_table = new_constraint(CONSTRAINT_TABLE);
    unnamed_table->operand[TABLE_TYPE_OPERAND].type = typed(FORM_VALUE_SET);
    table->next = unnamed_table;
    field_type->info->constraints = table;
    prepare_type_constraints(field_type, field_type, "F");
    EXPECT_EQ(seen.types, (std::vector<std::string>{"Objects", "Table Constraint Object Set"}));
    EXPECT_NE(field_type->info->generated->flags2 & GEN_TYPE2_TABLE_CONSTRAINED, 0u);
    ASSERT_NE(constrained_fields, nullptr);
    EXPECT_EQ(constrained_fields->field, &structure->fields[0]);
    EXPECT_EQ(constrained_fields->next, nullptr) << "the second table names no class field";
}

TEST_F(CodegenValuesTest, WithComponentsStoresTheComponentsTypes) {
    type_node* type = typed(FORM_SEQUENCE);
    component_record* a = new_component();
    a->name = intern_name("a");
    a->type = typed(FORM_INTEGER, DIR1_INT);
    type->payload[0].component = a;
    constraint_node* components = new_constraint(CONSTRAINT_WITH_COMPONENTS);
    named_constraint* entry = new_named_constraint();
    entry->name = intern_name("a");
    entry->constraint = single(value_of(a->type));
    components->operand[0].named = entry;
    named_constraint* missing = new_named_constraint();
    missing->name = intern_name("nowhere");
    entry->next = missing;
    type->info->constraints = components;
    prepare_type_constraints(type, type, "S");
    EXPECT_NE(entry->later_4, nullptr);
    EXPECT_EQ(missing->later_4, nullptr);
    EXPECT_EQ(seen.values, std::vector<std::string>{"SingleValue constraint:5"}) << "queued for the component's type";
    EXPECT_NE(type->info->generated->flags & GEN_TYPE_CONSTRAINT_VALUES, 0u);
}

TEST_F(CodegenValuesTest, ExtensibleValuesUnderExer) {
    type_node* type = typed(FORM_INTEGER, DIR1_INT | DIR1_EXTENSIBLE);
    codegen_preparation_hooks.defer_value = [](value_node*, gen_value**, const char*, type_node*, int32_t) {
        seen.values.emplace_back(codegen_extensible_values ? "extensible" : "plain");
    };
    type->info->constraints = single(value_of(type));
    set_flag(flag::per, true);
    set_flag(flag::exer, true);
    prepare_type_constraints(type, type, "I");
    set_flag(flag::per, false);
    prepare_type_constraints(type, type, "I");
    // With a code file the values are left to it: none is queued.
    set_flag(flag::per, true);
    set_flag(flag::codefile, true);
    prepare_type_constraints(type, type, "I");
    EXPECT_EQ(seen.values, (std::vector<std::string>{"extensible", "plain"}));
    EXPECT_FALSE(codegen_extensible_values);
}

TEST_F(CodegenValuesTest, RepresentationsCompared) {
    type_node* a = typed(FORM_INTEGER, DIR1_INT);
    type_node* b = typed(FORM_INTEGER, DIR1_INT | DIR1_POINTER);
    EXPECT_FALSE(representation_differs(a, a, true));
    EXPECT_FALSE(representation_differs(a, b, true)) << "POINTER does not count at the top";
    EXPECT_TRUE(representation_differs(a, b, false));
    EXPECT_TRUE(representation_differs(a, typed(FORM_INTEGER, DIR1_LONG), true));
    EXPECT_TRUE(representation_differs(a, typed(FORM_BOOLEAN, DIR1_INT), true));
    // An alias at the top does not differ.
    type_node* alias = ref("A", typed(FORM_INTEGER, DIR1_LONG));
    alias->info = alias->payload[1].type->info;
    alias->flags |= TYPE_FLAG_ALIAS;
    EXPECT_FALSE(representation_differs(alias, a, true));
    // The C size recorded for INTEGER types.
    type_node* c = typed(FORM_INTEGER, DIR1_INT);
    c->info->generated->c_size = 8;
    EXPECT_TRUE(representation_differs(a, c, true));
    // ENUMERATED compares only the second word and the size.
    EXPECT_FALSE(representation_differs(typed(FORM_ENUMERATED, DIR1_INT), typed(FORM_ENUMERATED, DIR1_LONG), true));
    EXPECT_TRUE(representation_differs(typed(FORM_ENUMERATED), [] {
        type_node* e = typed(FORM_ENUMERATED);
        e->info->directives[1] = DIR2_DEFER_DECODING;
        return e;
    }(), true));
}

TEST_F(CodegenValuesTest, StructuresAndListsComparedByTheirParts) {
    auto sequence = [](std::vector<uint32_t> member_words) {
        type_node* s = typed(FORM_SEQUENCE);
        component_record** tail = &s->payload[0].component;
        for (uint32_t w : member_words) {
            component_record* c = new_component();
            c->type = typed(FORM_INTEGER, w);
            *tail = c;
            tail = &c->next;
        }
        return s;
    };
    EXPECT_FALSE(representation_differs(sequence({DIR1_INT}), sequence({DIR1_INT}), true));
    EXPECT_TRUE(representation_differs(sequence({DIR1_INT}), sequence({DIR1_INT, DIR1_INT}), true));
    EXPECT_TRUE(representation_differs(sequence({DIR1_INT}), sequence({DIR1_INT | DIR1_POINTER}), true))
        << "POINTER counts below the top";
    // A type that contains itself is compared without end.
    type_node* self_a = sequence({DIR1_INT});
    self_a->payload[0].component->type = self_a;
    type_node* self_b = sequence({DIR1_INT});
    self_b->payload[0].component->type = self_b;
    EXPECT_FALSE(representation_differs(self_a, self_b, true));

    type_node* list_a = typed(FORM_SEQUENCE_OF, DIR1_LINKED);
    list_a->payload[0].type = typed(FORM_INTEGER, DIR1_INT);
    type_node* list_b = typed(FORM_SEQUENCE_OF, DIR1_LINKED);
    list_b->payload[0].type = typed(FORM_INTEGER, DIR1_INT);
    EXPECT_FALSE(representation_differs(list_a, list_b, true));
    list_b->payload[0].type->info->use_this = list_a;
    EXPECT_TRUE(representation_differs(list_a, list_b, true));
}

TEST_F(CodegenValuesTest, ContainedTypesCompared) {
    auto octets = [](type_node* contained) {
        type_node* builtin = typed(FORM_OCTET_STRING, DIR1_UNBOUNDED);
        if (contained == nullptr) return builtin;
        constraint_node* e = new_constraint(CONSTRAINT_CONTENTS);
        e->operand[0].type = contained;
        type_node* c = new_type(FORM_CONSTRAINED);
        c->payload[0].constraint = e;
        c->payload[1].type = builtin;
        c->info = builtin->info;
        return c;
    };
    EXPECT_TRUE(representation_differs(octets(typed(FORM_INTEGER, DIR1_INT)), octets(nullptr), true));
    EXPECT_FALSE(representation_differs(octets(typed(FORM_INTEGER, DIR1_INT)), octets(typed(FORM_INTEGER, DIR1_INT)),
                                        true));
    EXPECT_TRUE(representation_differs(octets(typed(FORM_INTEGER, DIR1_INT)),
                                       octets(typed(FORM_INTEGER, DIR1_SHORT)), true));
}

TEST_F(CodegenValuesTest, RelationFieldsAgainstTheirClassFields) {
    // The class field, a generated field of kind 25 (a character string).
    gen_type* owner = gen_type_new(type_info_new(0, 0));
    structure_info* structure = new_record<structure_info>();
    structure->field_count = 1;
    structure->fields = gen_field_array_new(1);
    structure->fields[0].name = "id";
    structure->fields[0].type = gen_type_new(type_info_new(DIR1_HUGE, 0));
    structure->fields[0].type->kind = 25;
    owner->detail = structure;
    component_record* class_field = new_component();
    class_field->name = intern_name("&id");
    class_field->index = 0;
    class_field->generated_owner = structure;

    auto record = [&](int32_t kind) {
        gen_field* f = new_record<gen_field>();
        f->type = gen_type_new(type_info_new(0, 0));
        f->type->kind = kind;
        constraint_node* relation = new_constraint(CONSTRAINT_COMPONENT_RELATION);
        relation->operand[0].element = new_constraint(CONSTRAINT_TABLE);
        relation->operand[0].element->operand[TABLE_CLASS_FIELD_OPERAND].word = class_field;
        f->type->info->constraints = relation;
        return f;
    };
    slot_list* fields = slot_list_new(4);
    fields->slots[0] = record(23);
    fields->slots[1] = record(0);
    fields->slots[2] = record(51);
    gen_field* shared = record(25);
    fields->slots[3] = shared;
    structure->fields[0].type->flags2 |= GEN_TYPE2_SHARED_CLASS_FIELD;
    structure->fields[0].type->int_size = 4;
    structure->fields[0].type->count = 12;
    check_relation_fields(fields);
    EXPECT_EQ(ids(), std::vector<std::string>{"C0580E"}) << messages();
    EXPECT_NE(messages().find("the corresponding class field '&id'"), std::string::npos) << messages();
    EXPECT_EQ(shared->type->int_size, 4);
    EXPECT_EQ(shared->type->count, 12);
    EXPECT_NE(shared->type->info->directives[0] & DIR1_HUGE, 0u);
}

TEST_F(CodegenValuesTest, CategoryWords) {
    type_node* set_of = make_builtin_type(FORM_SET_OF);
    type_node* tagged = new_type(FORM_TAGGED);
    tagged->payload[1].type = set_of;
    EXPECT_STREQ(type_category_word(tagged), "setOf");
    EXPECT_STREQ(type_category_word(nullptr), "badType");
    EXPECT_STREQ(type_category_word(make_builtin_type(FORM_INTEGER)), "integer");
    EXPECT_STREQ(type_category_word(make_builtin_type(FORM_SEQUENCE_OF)), "seqOf");
    EXPECT_STREQ(type_category_word(make_builtin_type(FORM_ENUMERATED)), "enumerated");
    EXPECT_STREQ(type_category_word(make_builtin_type(FORM_TYPE_FIELD)), "typeType");
    EXPECT_STREQ(type_category_word(make_builtin_type(FORM_STRING)), "unknown");
    EXPECT_STREQ(type_category_word(ref("Foo", make_builtin_type(FORM_INTEGER))), "Foo");
    EXPECT_STREQ(type_category_word(predefined_object_identifier), "objectID");
    type_node* selection = new_type(FORM_SELECTION);
    EXPECT_STREQ(type_category_word(selection), "selection");
    set_flag(flag::helperNames, true);
    EXPECT_STREQ(type_category_word(tagged), "setof");
    EXPECT_STREQ(type_category_word(make_builtin_type(FORM_SEQUENCE)), "seq");
    EXPECT_STREQ(type_category_word(make_builtin_type(FORM_ENUMERATED)), "enum");
}

TEST_F(CodegenValuesTest, MissingCodegenServicesEndTheCompilation) {
    codegen_preparation_hooks = {nullptr, nullptr};
    type_node* type = typed(FORM_INTEGER, DIR1_INT);
    type->info->constraints = single(value_of(type));
    testing::internal::CaptureStderr();
    EXPECT_THROW(prepare_type_constraints(type, type, "I"), fatal_exit_jump);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("codegen_defer_value is not available in this build"), std::string::npos) << said;
}

} // namespace
