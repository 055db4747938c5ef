// Table and component relation constraints checked with their types, the values that a
// relation relates, the actual type of an open-type value, and the types made of types
// that constraints name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/recovery.h"
#include "compiler/check/constraint_element_checks.h"
#include "compiler/check/object_check_services.h"
#include "compiler/check/open_type_values.h"
#include "compiler/check/table_constraints.h"
#include "compiler/check/tests/information_objects_fixture.h"
#include "compiler/check/type_check_forms.h"
#include "compiler/check/value_constraints.h"

namespace {

const char* const RELATED =
    "C ::= CLASS { &id INTEGER UNIQUE, &code INTEGER, &Type }\n"
    "Set C ::= { { &id 1, &code 10, &Type BOOLEAN } | { &id 2, &code 20, &Type INTEGER } }\n"
    "Fine ::= SEQUENCE { id C.&id ({Set}), value C.&Type ({Set}{@id}) }\n";

// The component of a SEQUENCE assignment named by the text.
component_record* component_of(type_node* assignment_node, const char* name) {
    type_node* structure = resolve_type(assignment_node);
    if (structure == nullptr) return nullptr;
    for (component_record* c = structure->payload[0].component; c != nullptr; c = c->next)
        if (c->name != nullptr && std::string(c->name->text) == name) return c;
    return nullptr;
}

// The first element of the kind on the chain of constrained types of a type.
constraint_node* element_of(type_node* type, constraint_kind kind) {
    for (type_node* t = type; t != nullptr; t = t->payload[1].type) {
        if (t->form != FORM_CONSTRAINED && t->form != FORM_TAGGED && t->form != FORM_REFERENCE) break;
        if (t->form != FORM_CONSTRAINED) continue;
        for (constraint_node* e = t->payload[0].constraint; e != nullptr; e = e->next)
            if (e->kind == kind) return e;
    }
    return nullptr;
}

value_node* integer_value(int64_t n) {
    value_node* v = new_value(predefined_integer, nullptr);
    v->payload[0].number = num_from_int64(n);
    return v;
}

// A SEQUENCE value of the structure with the given component values (component, value).
value_node* sequence_value(type_node* structure_type, std::vector<std::pair<component_record*, value_node*>> parts) {
    value_node* v = new_value(structure_type, nullptr);
    named_value* chain = nullptr;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        chain = new_named_value(it->second, 0, it->first, chain);
    v->payload[0].components = chain;
    return v;
}

using RelationTest = InformationObjectTest;

// --- Table constraints ---------------------------------------------------------------------------

TEST_F(RelationTest, ATableOfADefinedSetStandsForThatSet) {
    parse_module_text(RELATED);
    forget_messages();
    ASSERT_NE(check_assignment("Fine"), nullptr) << messages();
    EXPECT_EQ(ids(), "");
    constraint_node* table = element_of(component_of(assignment("Fine"), "id")->type, CONSTRAINT_TABLE);
    ASSERT_NE(table, nullptr);
    type_node* set = table_type_of(table);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(object_set_node(set), object_set_node(assignment("Set")));
    EXPECT_STREQ(atom_text(table_class_field(table)->name), "&id");
    EXPECT_EQ(table_field_type(table)->form, FORM_CLASS_FIELD_TYPE);
}

TEST_F(RelationTest, ATableWrittenInPlaceBecomesAGeneratedTableType) {
    parse_module_text(std::string(RELATED) +
                      "Extra C ::= { { &id 3, &code 30, &Type NULL } }\n"
                      "Written ::= SEQUENCE { id C.&id ({ Set | Extra }) }\n");
    std::vector<std::string> registered;
    static std::vector<std::string>* names;
    names = &registered;
    object_check_services.bind_temporary_type_name = [](type_node* t, bool) {
        names->push_back(atom_text(t->payload[0].name));
    };
    forget_messages();
    ASSERT_NE(check_assignment("Written"), nullptr) << messages();
    constraint_node* table = element_of(component_of(assignment("Written"), "id")->type, CONSTRAINT_TABLE);
    type_node* set = table_type_of(table);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->form, FORM_REFERENCE);
    EXPECT_STREQ(atom_text(set->payload[0].name), "Written-id-Table");
    EXPECT_NE(set->flags2 & TYPE_FLAG2_GENERATED_TABLE, 0u);
    EXPECT_EQ(set->flags2 & TYPE_FLAG2_TABLE_FROM_DEFINED_SET, 0u);
    ASSERT_NE(set->info, nullptr);
    EXPECT_EQ(set->info->attributes & TYPE_ATTR_GENERATED_TABLE, TYPE_ATTR_GENERATED_TABLE);
    EXPECT_EQ(registered, std::vector<std::string>{"Written-id-Table"});
    EXPECT_EQ(ids(), "");
}

TEST_F(RelationTest, TablesOnObjectFieldsAndOnFieldsOfSetsAreRefused) {
    parse_module_text("D ::= CLASS { &code INTEGER UNIQUE }\n"
                      "C ::= CLASS { &id INTEGER UNIQUE, &obj D }\n"
                      "Set C ::= { { &id 1, &obj { &code 1 } } }\n"
                      "ObjectField ::= C.&obj\n"
                      "FromSet ::= Set.&id\n");
    forget_messages();
    type_node* object_field = resolve_type_keep_field_types(assignment("ObjectField"));
    ASSERT_NE(object_field, nullptr);
    constraint_node* table = new_constraint(CONSTRAINT_TABLE);
    EXPECT_FALSE(check_table_constraint(nullptr, table, "o", object_field));
    EXPECT_EQ(ids(), "A0465E");
    type_node* from_set = resolve_type_keep_field_types(assignment("FromSet"));
    ASSERT_NE(from_set, nullptr);
    EXPECT_FALSE(check_table_constraint(nullptr, table, "f", from_set));
    EXPECT_EQ(ids(), "A0465E A0373E");
    EXPECT_EQ(table_type_of(table), nullptr);
}

TEST_F(RelationTest, ATableSetOfAClassWithoutTheFieldEndsTheCompilation) {
    parse_module_text(std::string(RELATED) + "D ::= CLASS { &code INTEGER UNIQUE }\n"
                                             "Ds D ::= { { &code 1 } }\n");
    ASSERT_NE(check_assignment("Fine"), nullptr);
    constraint_node* table = element_of(component_of(assignment("Fine"), "id")->type, CONSTRAINT_TABLE);
    forget_messages();
    check_table_constraint_set(table, table_type_of(table)); // its own set: fine
    EXPECT_EQ(ids(), "");
    EXPECT_THROW(check_table_constraint_set(table, assignment("Ds")), fatal_exit_jump);
    EXPECT_EQ(ids(), "C0379E");
}

// --- Component relation constraints ----------------------------------------------------------------

TEST_F(RelationTest, TheAtNotationLeadsToTheReferencedComponent) {
    parse_module_text(RELATED);
    forget_messages();
    ASSERT_NE(check_assignment("Fine"), nullptr) << messages();
    constraint_node* relation =
        element_of(component_of(assignment("Fine"), "value")->type, CONSTRAINT_COMPONENT_RELATION);
    ASSERT_NE(relation, nullptr);
    const at_notation_target* target = at_notation_target_of(relation->operand[1].at_list);
    ASSERT_NE(target, nullptr);
    component_record* id = component_of(assignment("Fine"), "id");
    EXPECT_EQ(target->component, id);
    EXPECT_EQ(target->outer_type, resolve_type(assignment("Fine")));
    ASSERT_NE(target->field_type, nullptr);
    EXPECT_EQ(target->field_type->form, FORM_CLASS_FIELD_TYPE);
    EXPECT_NE(id->flags & COMPONENT_RELATION_REFERENCED, 0u);
    EXPECT_EQ(ids(), "");
}

TEST_F(RelationTest, TwoReferencedComponentsAreWarnedOnceWithoutValueReferences) {
    parse_module_text(std::string(RELATED) +
                      "Two ::= SEQUENCE { id C.&id ({Set}), code C.&code ({Set}{@id}),\n"
                      "    value C.&Type ({Set}{@id, @code}) }\n"
                      "Three ::= SEQUENCE { id C.&id ({Set}), code C.&code ({Set}{@id}),\n"
                      "    value C.&Type ({Set}{@id, @code}) }\n");
    forget_messages();
    ASSERT_FALSE(flag_on(flag::valuerefs));
    check_assignment("Two");
    EXPECT_EQ(ids(), "C0589W");
    EXPECT_NE(messages().find("references more than one component: 'id' and 'code'"), std::string::npos);
    constraint_node* relation =
        element_of(component_of(assignment("Two"), "value")->type, CONSTRAINT_COMPONENT_RELATION);
    EXPECT_NE(relation->flags & CONSTRAINT_FLAG_RELATION_UNCHECKED, 0u);
    // With -valuerefs nothing is said.
    set_flag(flag::valuerefs, true);
    forget_messages();
    check_assignment("Three");
    EXPECT_EQ(ids(), "") << messages();
}

TEST_F(RelationTest, AReferencedComponentAfterTheConstrainedOneUnderToed) {
    parse_module_text("C ::= CLASS { &id INTEGER UNIQUE, &Type }\n"
                      "Set C ::= { { &id 1, &Type BOOLEAN } }\n"
                      "Later ::= SEQUENCE { value C.&Type ({Set}{@id}), id C.&id ({Set}) }\n"
                      "LaterLean ::= SEQUENCE { value C.&Type ({Set}{@id}), id C.&id ({Set}) }\n"
                      "Before ::= SEQUENCE { id C.&id ({Set}), value C.&Type ({Set}{@id}) }\n");
    set_flag(flag::toed, true);
    forget_messages();
    check_assignment("Before");
    check_assignment("Later");
    EXPECT_EQ(ids(), "C0878W");
    EXPECT_NE(messages().find("will be disabled since the referenced component, 'id', appears after"),
              std::string::npos)
        << messages();
    set_flag(flag::lean, true);
    forget_messages();
    check_assignment("LaterLean");
    EXPECT_NE(messages().find("disabled by LED runtime since"), std::string::npos) << messages();
}

TEST_F(RelationTest, ARemovedReferencedComponentIsAnError) {
    parse_module_text(RELATED);
    component_record* id = component_of(assignment("Fine"), "id");
    checker.assignment_name = "Fine";
    ASSERT_NE(check_type(id->type, "id", false), nullptr);
    id->type->info->directives[1] |= DIR2_REMOVE;
    forget_messages();
    check_assignment("Fine");
    EXPECT_EQ(ids(), "C0534E");
    EXPECT_NE(messages().find("referenced in the component relation constraint for the field 'value', check the "
                              "type 'Fine'."),
              std::string::npos)
        << messages();
}

// The relation of Fine's value component, checked with the constructed types given.
class RelationOnStack : public RelationTest {
protected:
    void check_with(std::vector<type_node*> outer, std::vector<type_node*> inner) {
        ASSERT_NE(check_assignment("Fine"), nullptr) << messages();
        constraint_node* relation =
            element_of(component_of(assignment("Fine"), "value")->type, CONSTRAINT_COMPONENT_RELATION);
        ASSERT_NE(relation, nullptr);
        forget_messages();
        // The outer stack is set aside as an ENCODABLE wrapper sets it aside.
        std::vector<type_node*> first = std::move(outer);
        reset_constructed_stack_for(first);
        std::vector<type_node*> second = std::move(inner);
        reset_constructed_stack_for(second, "wrapped");
        check_component_relation(nullptr, relation, "value");
        reset_constructed_stack_for(second);
        reset_constructed_stack_for(first);
    }
};

TEST_F(RelationOnStack, AComponentOutsideADeferDecodingTypeIsAnError) {
    parse_module_text(RELATED);
    check_with({resolve_type(assignment("Fine"))}, {});
    EXPECT_EQ(ids(), "C0555E");
    EXPECT_NE(messages().find("cannot be applied to 'wrapped' since it contains a ComponentRelationConstraint which "
                              "references a component 'id' outside of 'wrapped'."),
              std::string::npos)
        << messages();
}

TEST_F(RelationOnStack, AnAbsolutePathFromAListIsAnInternalError) {
    parse_module_text(std::string(RELATED) + "List ::= SEQUENCE OF INTEGER\n");
    // Make the notation absolute: the outer type is then the list on the stack.
    ASSERT_NE(check_assignment("Fine"), nullptr);
    constraint_node* element =
        element_of(component_of(assignment("Fine"), "value")->type, CONSTRAINT_COMPONENT_RELATION);
    element->operand[1].at_list->kind = AT_NOTATION_ABSOLUTE;
    element->operand[1].at_list->level = 0;
    check_with({}, {resolve_type(assignment("List"))});
    EXPECT_EQ(ids(), "A0390E");
}

// --- Values that a relation relates ----------------------------------------------------------------

// The parts of RELATED's Fine once it is checked: its SEQUENCE, its two components, the
// relation of its value component, and a SEQUENCE value made of the component values.
class CheckedFine : public RelationTest {
protected:
    void SetUp() override {
        RelationTest::SetUp();
        parse_module_text(RELATED);
        ASSERT_NE(check_assignment("Fine"), nullptr) << messages();
        structure = resolve_type(assignment("Fine"));
        id = component_of(assignment("Fine"), "id");
        value = component_of(assignment("Fine"), "value");
        relation = element_of(value->type, CONSTRAINT_COMPONENT_RELATION);
        ASSERT_NE(relation, nullptr);
        forget_messages();
    }
    value_node* fine_value(std::vector<std::pair<component_record*, value_node*>> parts) const {
        return sequence_value(structure, std::move(parts));
    }
    component_record* components() const { return structure->payload[0].component; }

    type_node* structure = nullptr;
    component_record* id = nullptr;
    component_record* value = nullptr;
    constraint_node* relation = nullptr;
};

TEST_F(CheckedFine, RelationValuesAreTakenFromTheEnclosingValue) {
    value_node* two = integer_value(2);
    value_node* whole = fine_value({{id, two}, {value, new_value(predefined_integer, nullptr)}});
    std::vector<relation_value> found;
    // Without the open-type context nothing is looked up.
    EXPECT_FALSE(collect_relation_values(relation, found, "value"));
    {
        open_type_context_scope context(whole, components());
        ASSERT_TRUE(collect_relation_values(relation, found, "value"));
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].component, id);
    EXPECT_EQ(found[0].value, two);
    EXPECT_EQ(open_type_values.enclosing_value, nullptr);
    EXPECT_EQ(ids(), "");
}

TEST_F(CheckedFine, AnAbsentReferencedComponentIsNamedWithTheValueReference) {
    checker.assignment_name = "fineValue";
    std::vector<relation_value> found;
    open_type_context_scope context(fine_value({{value, new_value(predefined_integer, nullptr)}}), components());
    EXPECT_FALSE(collect_relation_values(relation, found, "value"));
    EXPECT_EQ(ids(), "A0991E");
    EXPECT_NE(messages().find("The value of the referenced field 'id' associated with values of the constrained "
                              "field 'value' is absent in the valuereference 'fineValue'."),
              std::string::npos)
        << messages();
}

TEST_F(CheckedFine, EvaluatingTheRelationOfAComponentValueLooksForTheReferencedValue) {
    value_node* open = new_value(predefined_boolean, nullptr);
    // Outside a SEQUENCE value nothing is looked for.
    EXPECT_TRUE(value_meets_constraint(open, value->type, relation, "value"));
    EXPECT_EQ(ids(), "");
    checker.assignment_name = "v";
    open_type_context_scope context(fine_value({{value, open}}), components());
    EXPECT_TRUE(value_meets_constraint(open, value->type, relation, "value"));
    EXPECT_EQ(ids(), "A0991E");
}

TEST_F(CheckedFine, AnEnclosingValueWithoutComponentsIsAnInternalError) {
    std::vector<relation_value> found;
    open_type_context_scope context(integer_value(1), components());
    EXPECT_FALSE(collect_relation_values(relation, found, "value"));
    EXPECT_EQ(ids(), "A0992E");
}

// --- Open-type values ------------------------------------------------------------------------------

TEST_F(CheckedFine, TheObjectWhoseIdentifierHoldsTheRelationValueGivesTheType) {
    for (int64_t n : {1, 2}) {
        value_node* open = new_value(predefined_integer, nullptr);
        open_type_context_scope context(fine_value({{id, integer_value(n)}, {value, open}}), components());
        type_node* actual = resolve_open_type_value(open, value->type);
        ASSERT_NE(actual, nullptr) << n;
        EXPECT_EQ(resolve_type(actual), n == 1 ? predefined_boolean : predefined_integer);
    }
    // No object has the identifier 3: the type the value names stands.
    value_node* open = new_value(predefined_integer, nullptr);
    open_type_context_scope context(fine_value({{id, integer_value(3)}, {value, open}}), components());
    EXPECT_EQ(resolve_type(resolve_open_type_value(open, value->type)), predefined_integer);
    EXPECT_EQ(ids(), "");
}

TEST_F(RelationTest, WithoutARelationTheNamedTypeIsFoundAmongTheObjects) {
    parse_module_text(std::string(RELATED) + "Loose ::= SEQUENCE { value C.&Type ({Set}) }\n");
    ASSERT_NE(check_assignment("Loose"), nullptr);
    component_record* value = component_of(assignment("Loose"), "value");
    value_node* open = new_value(predefined_boolean, nullptr);
    type_node* actual = resolve_open_type_value(open, value->type);
    ASSERT_NE(actual, nullptr);
    EXPECT_EQ(resolve_type(actual), predefined_boolean);
    EXPECT_EQ(resolve_open_type_value(open, nullptr), nullptr);
    EXPECT_EQ(ids(), "C0473E");
}

// --- Types that constraints name ---------------------------------------------------------------

TEST_F(RelationTest, TypesForValuesAreNamedAndMadeOnce) {
    parse_module_text("Ref ::= INTEGER\nC ::= CLASS { &id INTEGER UNIQUE }\n");
    forget_messages();
    type_node* reference = assignment("Ref");
    EXPECT_EQ(type_for_value(reference, nullptr), reference);
    EXPECT_NE(reference->flags & (TYPE_FLAG_REFERENCE | TYPE_FLAG_VALUE_TYPE), 0u);
    EXPECT_EQ(type_for_value(assignment("C"), nullptr), nullptr); // a class is no PDU
    type_node* first = type_for_value(predefined_boolean, nullptr);
    type_node* second = type_for_value(predefined_null, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(atom_text(first->payload[0].name), "TypeForValue1");
    EXPECT_STREQ(atom_text(second->payload[0].name), "TypeForValue2");
    EXPECT_EQ(type_for_value(predefined_boolean, nullptr), first);
    // Named: the assignment's name and the category word.
    checker.assignment_name = "Holder";
    type_node* named = type_for_value(predefined_integer, "v");
    ASSERT_NE(named, nullptr);
    EXPECT_STREQ(atom_text(named->payload[0].name), "Holder-integer");
    object_check_services.type_category_word = [](type_node*) { return "unknown"; };
    EXPECT_EQ(type_for_value(predefined_real, "w"), nullptr);
    EXPECT_EQ(ids(), "A0425E");
}

} // namespace
