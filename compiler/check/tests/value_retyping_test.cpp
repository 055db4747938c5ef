// Values written for one type and used for another: when a value must be copied
// (value_needs_retyping), the copy bound to the other type's components
// (copy_value_for_type), and the binding of component values to the components of their
// own type with A1209E for one that names none (retype_component_values).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/check/tests/type_targets_fixture.h"

namespace {

using targets_testing::assignments;
using targets_testing::module;
using targets_testing::resolve_module_text;
using targets_testing::resolved_module;

const char* const value_module = "A ::= SEQUENCE { x INTEGER, y BOOLEAN }\n"
                                 "B ::= SEQUENCE { x INTEGER, y BOOLEAN }\n"
                                 "LA ::= SEQUENCE OF A\n"
                                 "LB ::= SEQUENCE OF B\n"
                                 "CA ::= CHOICE { p A, q INTEGER }\n"
                                 "CB ::= CHOICE { p B, q INTEGER }\n"
                                 "OA ::= OCTET STRING (CONTAINING A)\n"
                                 "OB ::= OCTET STRING (CONTAINING B)\n"
                                 "N1 ::= SEQUENCE { s SEQUENCE { z INTEGER } }\n"
                                 "N2 ::= SEQUENCE { s SEQUENCE { z INTEGER } }\n"
                                 "ON1 ::= OCTET STRING (CONTAINING N1)\n"
                                 "ON2 ::= OCTET STRING (CONTAINING N2)\n"
                                 "v A ::= { x 1, y TRUE }\n"
                                 "w LA ::= { { x 1, y TRUE }, { x 2, y FALSE } }\n"
                                 "c CA ::= p : { x 3, y FALSE }\n"
                                 "o ON1 ::= CONTAINING { s { z 5 } }\n"
                                 "p OA ::= CONTAINING { x 1, y TRUE }\n"
                                 "i INTEGER ::= 7";

// The defining value of a value assignment.
value_node* defining(assignments& all, const char* name) {
    value_node* v = all.values[name];
    return v != nullptr ? v->payload[0].value : nullptr;
}

component_record* components(type_node* structure) {
    return structure->payload[3].component != nullptr ? structure->payload[3].component
                                                       : structure->payload[0].component;
}

// The contained type of the OCTET STRING (CONTAINING ...) on the right of an assignment.
type_node* contained(assignments& all, const char* name) {
    constraint_node* element = all.right(name)->payload[0].constraint;
    return element != nullptr ? element->operand[0].type : nullptr;
}

TEST(ValueRetyping, OnlyStructuredValuesInsideContainedValuesNeedACopy) {
    resolved_module result = resolve_module_text(module(value_module), {}, [](assignments& all) {
        ASSERT_NE(defining(all, "v"), nullptr);
        // Outside CONTAINING values the components are matched as they are.
        EXPECT_FALSE(value_needs_retyping(all.types["B"], all.types["A"], defining(all, "v"), false, 0));
        EXPECT_FALSE(value_needs_retyping(all.types["LB"], all.types["LA"], defining(all, "w"), false, 0));
        EXPECT_FALSE(value_needs_retyping(all.types["CB"], all.types["CA"], defining(all, "c"), false, 0));
        // A contained SEQUENCE whose component is itself structured lies two levels deep.
        EXPECT_TRUE(value_needs_retyping(all.types["ON2"], all.types["ON1"], defining(all, "o"), false, 0));
        EXPECT_FALSE(value_needs_retyping(all.types["OB"], all.types["OA"], defining(all, "p"), false, 0));
        // Nested mode from the start: a structured value at depth 2.
        EXPECT_TRUE(value_needs_retyping(all.types["B"], all.types["A"], defining(all, "v"), true, 2));
        EXPECT_FALSE(value_needs_retyping(all.types["B"], all.types["A"], defining(all, "v"), true, 1));
        // Different built-in forms, and a value that stays a reference, answer no.
        EXPECT_FALSE(value_needs_retyping(all.types["LB"], all.types["A"], defining(all, "v"), true, 2));
        value_node* dangling = new_value(all.types["A"], intern_name("nowhere"));
        EXPECT_FALSE(value_needs_retyping(all.types["B"], all.types["A"], dangling, true, 2));
        // A value assignment's own node is followed to its value.
        EXPECT_TRUE(value_needs_retyping(all.types["ON2"], all.types["ON1"], all.values["o"], false, 0));
    });
    EXPECT_TRUE(result.ids.empty()) << result.messages;
}

TEST(ValueRetyping, ACopyIsBoundToTheComponentsOfTheOtherType) {
    resolve_module_text(module(value_module), {}, [](assignments& all) {
        value_node* original = defining(all, "v");
        type_node* b = all.types["B"];
        value_node* copy = copy_value_for_type(original, b);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, original);
        EXPECT_EQ(copy->type, b);
        component_record* b_components = components(all.right("B"));
        named_value* x = copy->payload[0].components;
        ASSERT_NE(x, nullptr);
        ASSERT_NE(x->next, nullptr);
        EXPECT_EQ(x->component, b_components);
        EXPECT_EQ(x->next->component, b_components->next);
        EXPECT_NE(x->value, original->payload[0].components->value);
        // The original keeps its own components.
        EXPECT_NE(original->payload[0].components->component, b_components);
        EXPECT_NE(original->payload[0].components, x);
    });
}

TEST(ValueRetyping, ListsChoicesAndContainedValuesAreCopiedForTheirTypes) {
    resolve_module_text(module(value_module), {}, [](assignments& all) {
        component_record* b_components = components(all.right("B"));
        // SEQUENCE OF: every element bound to B's components.
        value_node* list = copy_value_for_type(defining(all, "w"), all.types["LB"]);
        int elements = 0;
        for (list_cell* cell = list->payload[0].elements; cell != nullptr; cell = cell->next, ++elements) {
            value_node* element = static_cast<value_node*>(cell->item);
            EXPECT_EQ(element->payload[0].components->component, b_components);
        }
        EXPECT_EQ(elements, 2);
        EXPECT_NE(list->payload[0].elements, defining(all, "w")->payload[0].elements);
        // CHOICE: the alternative of the same name in the other type.
        value_node* choice = copy_value_for_type(defining(all, "c"), all.types["CB"]);
        component_record* p = all.right("CB")->payload[0].component;
        EXPECT_EQ(choice->payload[1].component, p);
        EXPECT_EQ(choice->payload[0].value->payload[0].components->component, b_components);
        // CONTAINING: the contained value is copied for the other contained type.
        value_node* octets = copy_value_for_type(defining(all, "o"), all.types["ON2"]);
        EXPECT_EQ(octets->payload[3].type, contained(all, "ON2"));
        value_node* inner = octets->payload[2].value;
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->payload[0].components->component, components(all.right("N2")));
        // A simple value is copied as it is.
        value_node* seven = copy_value_for_type(defining(all, "i"), all.right("A")->payload[0].component->type);
        EXPECT_NE(seven, defining(all, "i"));
        EXPECT_EQ(seven->payload[0].number, defining(all, "i")->payload[0].number);
        // A value of another form than the type's is not taken apart by the type's form.
        value_node* other = copy_value_for_type(defining(all, "i"), all.types["A"]);
        EXPECT_EQ(other->payload[0].number, defining(all, "i")->payload[0].number);
        EXPECT_FALSE(value_needs_retyping(all.types["B"], all.types["A"], defining(all, "i"), true, 2));
    });
}

TEST(ValueRetyping, ComponentValuesAreBoundToTheirComponents) {
    resolved_module result = resolve_module_text(module(value_module), {}, [](assignments& all) {
        value_node* v = defining(all, "v");
        component_record* a_components = components(all.right("A"));
        named_value* x = v->payload[0].components;
        // A component value bound to the component of another type finds the component of
        // its name in its own type.
        x->component = components(all.right("B"));
        retype_component_values(all.values["v"]);
        EXPECT_EQ(x->component, a_components);
    });
    EXPECT_TRUE(result.ids.empty()) << result.messages;
}

TEST(ValueRetyping, AComponentValueOfNoComponentGivesA1209E) {
    resolved_module result = resolve_module_text(module(value_module), {}, [](assignments& all) {
        value_node* v = defining(all, "v");
        named_value* x = v->payload[0].components;
        component_record* foreign = new_component();
        foreign->name = intern_name("zz");
        x->component = foreign;
        x->value->name = nullptr;
        named_value* y = x->next;
        y->component = nullptr;
        y->value->name = nullptr;
        checker.line = 14;
        retype_component_values(v);
    });
    EXPECT_EQ(result.ids, (std::vector<std::string>{"A1209E", "A1209E"})) << result.messages;
    EXPECT_NE(result.messages.find("references a non-existent or skipped by 'COMPONENTS OF' field 'zz'."),
              std::string::npos)
        << result.messages;
    EXPECT_NE(result.messages.find("field 'Field #2'."), std::string::npos) << result.messages;
}

TEST(ValueRetyping, NestedValuesAreBoundToo) {
    resolve_module_text(module(value_module), {}, [](assignments& all) {
        value_node* w = defining(all, "w");
        value_node* second = static_cast<value_node*>(w->payload[0].elements->next->item);
        named_value* x = second->payload[0].components;
        x->component = components(all.right("B"));
        retype_component_values(w);
        EXPECT_EQ(x->component, components(all.right("A")));
    });
}

} // namespace
