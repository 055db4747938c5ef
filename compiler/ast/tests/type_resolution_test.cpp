// Type resolution: the walk through references and wrapping forms with its trail,
// circular definitions, selections, the constrained-type probe, the fatal resolutions,
// and the shared look-ups (components through COMPONENTS OF, named numbers, distinct
// references, the slot of a type in a chain).
#include "compiler/ast/type_resolution.h"

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "compiler/ast/class_syntax.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/recovery.h"
#include "types_fixture.h"

using ::testing::HasSubstr;

namespace {

class TypeResolutionTest : public TypesTest {
protected:
    void SetUp() override {
        TypesTest::SetUp();
        current_token.line = 7;
        integer = new_type(FORM_INTEGER);
    }

    static component_record* component(const char* name, type_node* type, uint32_t flags = 0) {
        component_record* c = new_component();
        c->name = name ? intern_name(name) : nullptr;
        c->type = type;
        c->flags = flags;
        return c;
    }
    static component_record* components_of(type_node* type) {
        component_record* c = component(nullptr, type);
        c->kind = COMPONENT_COMPONENTS_OF;
        return c;
    }
    // A SEQUENCE, SET or CHOICE of the components, linked in order.
    static type_node* structure(type_form form, std::initializer_list<component_record*> list) {
        type_node* t = new_type(form);
        component_record** tail = &t->payload[0].component;
        for (component_record* c : list) {
            *tail = c;
            tail = &c->next;
        }
        return t;
    }
    static type_node* selection(const char* identifier, type_node* base) {
        type_node* t = new_type(FORM_SELECTION);
        t->payload[0].name = intern_name(identifier);
        t->payload[1].type = base;
        return t;
    }
    static type_node* constrained(type_node* parent, constraint_kind kind) {
        type_node* t = new_type(FORM_CONSTRAINED);
        t->payload[0].constraint = new_constraint(kind);
        t->payload[1].type = parent;
        return t;
    }
    // The text of a fatal report made by the call, or "" when the call returned.
    template <typename F>
    std::string fatal_message(F call) {
        size_t before = messages().size();
        try {
            call();
        } catch (const fatal_exit_jump&) {
            return messages().substr(before);
        }
        return "";
    }

    type_node* integer = nullptr;
};

TEST_F(TypeResolutionTest, CircularReferencesResolveToNothingAndFailFatally) {
    // A ::= B, B ::= A
    type_node* a = ref("A");
    type_node* b = ref("B", a);
    a->payload[1].type = b;
    EXPECT_EQ(resolve_type(a), nullptr);
    EXPECT_EQ(resolve_last_node(), nullptr); // cleared where the circle closed
    EXPECT_EQ(resolve_first_reference(), a);
    EXPECT_EQ(resolve_last_reference(), b);
    EXPECT_EQ(a->visit, 0);
    EXPECT_EQ(b->visit, 0);
    EXPECT_FALSE(resolution_in_progress());

    std::string text = fatal_message([&] { resolve_type_or_die(a); });
    EXPECT_THAT(text, HasSubstr("C0119S: 'A' must be previously defined."));
    EXPECT_EQ(a->visit, 0);
    EXPECT_FALSE(resolution_in_progress());
    // The name for messages of the circle is the last reference passed.
    EXPECT_STREQ(type_name_for_messages(a), "B");
}

TEST_F(TypeResolutionTest, WrappingFormsAreFollowedToTheDefiningNode) {
    struct Case {
        const char* label;
        type_form form;
        int payload; // which payload holds the inner type
    } cases[] = {
        {"tagged", FORM_TAGGED, 2},
        {"constrained", FORM_CONSTRAINED, 2},
        {"parameterized instance", FORM_PARAMETERIZED, 1},
        {"dummy reference", FORM_DUMMY_REFERENCE, 1},
        {"encoding prefix", FORM_ENCODING_PREFIXED, 5},
        {"Class.&field with its type attached", FORM_CLASS_FIELD_TYPE, 2},
        {"object.&Type with its type attached", FORM_TYPE_FROM_OBJECT, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        type_node* outer = wrap(c.form, c.payload, ref("Inner", integer));
        EXPECT_EQ(resolve_type(outer), integer);
        EXPECT_EQ(resolve_last_node(), integer);
        EXPECT_EQ(outer->visit, 0);
        EXPECT_EQ(resolve_type(wrap(c.form, c.payload, nullptr)), nullptr);
    }
    // Every other form is its own result.
    for (type_form form : {FORM_BOOLEAN, FORM_SEQUENCE, FORM_CHOICE, FORM_CLASS, FORM_OPEN_TYPE,
                           FORM_TYPE_FIELD, FORM_TIME, FORM_MACRO_INSTANCE, FORM_ANY_DEFINED_BY}) {
        type_node* t = new_type(form);
        EXPECT_EQ(resolve_type(t), t) << form;
    }
    EXPECT_EQ(resolve_type(nullptr), nullptr);
}

TEST_F(TypeResolutionTest, TheTrailRecordsReferencesAndBindsThem) {
    // Outer ::= [0] Alias, Alias (with the alias mark) ::= Inner, Inner ::= INTEGER
    type_node* inner = ref("Inner", integer);
    type_node* alias = ref("Alias", inner);
    alias->flags |= TYPE_FLAG_ALIAS;
    type_node* outer = ref("Outer", wrap(FORM_TAGGED, 2, alias));
    type_node* unbound = ref("Unbound");
    EXPECT_EQ(resolve_type(outer), integer);
    EXPECT_EQ(resolve_first_reference(), outer);
    EXPECT_EQ(resolve_first_marked_reference(), alias);
    EXPECT_EQ(resolve_last_reference(), inner);
    EXPECT_EQ(resolve_field_trail(), nullptr);
    EXPECT_FALSE(resolve_passed_constraint12());
    // A bound reference loses its "unbound" flag, unless it carries the alias mark.
    EXPECT_EQ(outer->flags & TYPE_FLAG_UNBOUND, 0u);
    EXPECT_EQ(inner->flags & TYPE_FLAG_UNBOUND, 0u);
    EXPECT_EQ(alias->flags & TYPE_FLAG_UNBOUND, TYPE_FLAG_UNBOUND);
    resolve_clear_last_node();
    EXPECT_EQ(resolve_last_node(), nullptr);

    // The next resolution starts a new trail.
    EXPECT_EQ(resolve_type(unbound), nullptr);
    EXPECT_EQ(resolve_first_reference(), unbound);
    EXPECT_EQ(resolve_first_marked_reference(), nullptr);
    EXPECT_EQ(unbound->flags & TYPE_FLAG_UNBOUND, TYPE_FLAG_UNBOUND);
    EXPECT_STREQ(type_name_for_messages(unbound), "Unbound");
    resolution_trail_clear();
    EXPECT_EQ(resolve_first_reference(), nullptr);
    EXPECT_EQ(resolve_last_reference(), nullptr);
}

TEST_F(TypeResolutionTest, SelectionsResolveInsideTheWalkAsNestedChains) {
    // Choice ::= CHOICE {a Number, b BOOLEAN}, Number ::= INTEGER; Sel ::= a < Choice
    type_node* number = ref("Number", integer);
    type_node* choice = ref(
        "Choice", structure(FORM_CHOICE, {component("a", number), component("b", new_type(FORM_BOOLEAN))}));
    type_node* sel = selection("a", choice);
    EXPECT_EQ(resolve_type(sel), integer);
    // The base is a nested chain: its reference is passed but is not the first reference.
    EXPECT_EQ(resolve_first_reference(), number);
    EXPECT_EQ(resolve_last_reference(), number);
    EXPECT_EQ(resolve_type(selection("c", choice)), nullptr);
    EXPECT_EQ(resolve_type(selection("a", ref("Undefined"))), nullptr);
    EXPECT_EQ(resolve_type(selection("a", integer)), nullptr);

    // resolve_selection_type takes only CHOICE bases.
    EXPECT_EQ(resolve_selection_type(sel, "Sel"), number);
    EXPECT_EQ(messages(), "");
    type_node* sequence = structure(FORM_SEQUENCE, {component("a", integer)});
    EXPECT_EQ(resolve_type(selection("a", sequence)), integer); // inside the walk: fine
    struct Case {
        type_node* selection;
        const char* expected;
    } cases[] = {
        {selection("a", sequence), "A0247E: Expecting Sel's selection type to be a choice type."},
        {selection("c", choice),
         "A0126S: The SelectionType 'Sel' is incorrectly defined.  Element 'c' was not found."},
        {selection("a", ref("Undefined")), "C0053E: 'Sel' is not defined or is defined circularly."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        size_t before = messages().size();
        try {
            EXPECT_EQ(resolve_selection_type(c.selection, "Sel"), nullptr);
        } catch (const recovery_jump&) {
            FAIL() << "these errors do not end the compilation";
        }
        EXPECT_THAT(messages().substr(before), HasSubstr(c.expected));
    }
}

TEST_F(TypeResolutionTest, UserConstraintsAreNotedOnTheTrail) {
    type_node* user = constrained(integer, CONSTRAINT_USER_DEFINED);
    EXPECT_EQ(resolve_type(ref("T", user)), integer);
    EXPECT_TRUE(resolve_passed_constraint12());
    EXPECT_EQ(resolve_type(ref("T", constrained(integer, CONSTRAINT_SIZE))), integer);
    EXPECT_FALSE(resolve_passed_constraint12());

    // Any layer of the chain counts, the base of a selection (a nested chain) too; only the
    // first element of a layer's constraints is looked at, and a layer without constraints
    // or a chain that ends circularly changes nothing of that.
    type_node* bare = new_type(FORM_CONSTRAINED);
    bare->payload[1].type = integer;
    type_node* user_second = constrained(integer, CONSTRAINT_SIZE);
    user_second->payload[0].constraint->next = new_constraint(CONSTRAINT_USER_DEFINED);
    type_node* loop = ref("Loop");
    loop->payload[1].type = constrained(loop, CONSTRAINT_USER_DEFINED);
    type_node* choice = structure(FORM_CHOICE, {component("a", integer)});
    struct Case {
        const char* what;
        type_node* type;
        bool passed;
    } cases[] = {
        {"user layer below a size layer", ref("T", constrained(constrained(integer, CONSTRAINT_USER_DEFINED),
                                                               CONSTRAINT_SIZE)),
         true},
        {"size layer below a user layer", constrained(constrained(integer, CONSTRAINT_SIZE), CONSTRAINT_USER_DEFINED),
         true},
        {"layer without constraints", ref("T", bare), false},
        {"user element second in its layer", user_second, false},
        {"user layer on a selection's base", selection("a", constrained(choice, CONSTRAINT_USER_DEFINED)), true},
        {"user layer inside a cycle", loop, true},
        {"no constrained layer", ref("T", integer), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resolve_type(c.type);
        EXPECT_EQ(resolve_passed_constraint12(), c.passed);
    }
    resolution_trail_clear();
    EXPECT_FALSE(resolve_passed_constraint12());
}

TEST_F(TypeResolutionTest, TheProbeFindsTheFirstContentsConstraint) {
    type_node* octets = new_type(FORM_OCTET_STRING);
    type_node* containing = constrained(octets, CONSTRAINT_CONTENTS);
    type_node* outer_containing = constrained(containing, CONSTRAINT_CONTENTS);
    EXPECT_EQ(resolve_to_constrained_type(ref("T", containing)), containing);
    EXPECT_EQ(resolve_to_constrained_type(outer_containing), outer_containing);
    EXPECT_EQ(resolve_to_constrained_type(constrained(octets, CONSTRAINT_SIZE)), nullptr);
    EXPECT_EQ(resolve_to_constrained_type(octets), nullptr);

    // INCLUDES of a contents-constrained type inside a SIZE constraint and inside the
    // entries of WITH COMPONENTS.
    constraint_node* includes = new_constraint(CONSTRAINT_CONTAINED_SUBTYPE);
    includes->operand[0].type = ref("Contained", containing);
    type_node* sized = constrained(octets, CONSTRAINT_SIZE);
    sized->payload[0].constraint->operand[0].element = includes;
    EXPECT_EQ(resolve_to_constrained_type(sized), containing);

    type_node* with = constrained(octets, CONSTRAINT_WITH_COMPONENTS);
    named_constraint* entry = new_named_constraint();
    entry->constraint = includes;
    with->payload[0].constraint->operand[0].named = entry;
    EXPECT_EQ(resolve_to_constrained_type(with), containing);

    // A value range's endpoints and CONSTRAINED BY parameters are no constraints.
    type_node* range = constrained(octets, CONSTRAINT_VALUE_RANGE);
    range->payload[0].constraint->operand[0].endpoint = new_range_endpoint(ENDPOINT_UNBOUNDED, 0, nullptr);
    EXPECT_EQ(resolve_to_constrained_type(range), nullptr);

    // With no probe armed, resolution looks at no constraint.
    EXPECT_EQ(resolve_type(sized), octets);
    EXPECT_EQ(resolve_to_constrained_type(octets), nullptr);
}

TEST_F(TypeResolutionTest, ValueSetsInstanceOfAndFieldTypes) {
    type_node* cls = new_type(FORM_CLASS);
    type_node* object_set = wrap(FORM_VALUE_SET, 2, ref("CLASS-REF", cls));
    EXPECT_EQ(resolve_type(object_set), object_set);
    EXPECT_EQ(resolve_type(wrap(FORM_VALUE_SET, 2, integer)), integer);

    type_node* associated = new_type(FORM_SEQUENCE);
    type_node* instance = wrap(FORM_INSTANCE_OF, 1, cls);
    instance->payload[1].type = associated;
    EXPECT_EQ(resolve_type(instance), associated);
    type_node* bad_instance = wrap(FORM_INSTANCE_OF, 1, integer);
    bad_instance->payload[1].type = associated;
    EXPECT_EQ(resolve_type(bad_instance), nullptr);

    // Class.&field: with the stop at field types the node is its own result; without a
    // class there is no result, and the field path stays on the trail.
    field_name_cell path{intern_name("&Type"), nullptr, 0, 1};
    type_node* field_type = wrap(FORM_CLASS_FIELD_TYPE, 1, ref("NotAClass", integer));
    field_type->payload[3].word = &path;
    EXPECT_EQ(resolve_type_keep_field_types(field_type), field_type);
    EXPECT_EQ(resolve_type(field_type), nullptr);
    field_trail* fields = resolve_field_trail();
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(fields->field, &path);
    EXPECT_EQ(fields->object, nullptr);
    // The stop applies only to its own resolution.
    field_type->payload[1].type = integer;
    EXPECT_EQ(resolve_type(field_type), integer);

    // object.&Type: the object's type must be a class.
    value_node* object = new_value(integer, intern_name("object"));
    type_node* from_object = wrap(FORM_TYPE_FROM_OBJECT, 1, nullptr);
    from_object->payload[0].value = object;
    from_object->payload[1].word = &path;
    EXPECT_EQ(resolve_type(from_object), nullptr);
    fields = resolve_field_trail();
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(fields->object, object);
}

TEST_F(TypeResolutionTest, ExpectTypeFormNamesTheReferenceOrTheContext) {
    type_node* number = ref("Number", integer);
    EXPECT_EQ(expect_type_form(number, FORM_INTEGER), integer);
    EXPECT_THAT(fatal_message([&] { expect_type_form(number, FORM_SET); }),
                HasSubstr("A0124S: Parsing error: Number is being used in an invalid context."));
    EXPECT_THAT(fatal_message([&] { expect_type_form(wrap(FORM_TAGGED, 2, number), FORM_SET); }),
                HasSubstr("A0125S: Parsing error: type is being used in an invalid context."));
    EXPECT_THAT(fatal_message([&] { expect_type_form(ref("Missing"), FORM_SET); }),
                HasSubstr("C0119S: 'Missing' must be previously defined."));
}

TEST_F(TypeResolutionTest, ComponentsAreFoundThroughComponentsOf) {
    // Base ::= SEQUENCE {x INTEGER, ..., late INTEGER}
    type_node* base =
        ref("Base", structure(FORM_SEQUENCE, {component("x", integer),
                                              component("late", integer, COMPONENT_EXTENSION_ADDITION)}));
    component_record* own = component("y", integer);
    type_node* derived = structure(FORM_SEQUENCE, {components_of(base), own});
    component_record* list = derived->payload[0].component;

    EXPECT_EQ(find_component(intern_name("y"), list), own);
    component_record* x = find_component(intern_name("x"), list);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->type, integer);
    EXPECT_EQ(base->payload[1].type->visit, 0);
    EXPECT_EQ(find_component(intern_name("z"), list), nullptr);
    EXPECT_EQ(find_component(nullptr, list), nullptr);
    // An extension addition is found in its own list, never through COMPONENTS OF.
    EXPECT_NE(find_component(intern_name("late"), base->payload[1].type->payload[0].component), nullptr);
    EXPECT_EQ(find_component(intern_name("late"), list), nullptr);
    EXPECT_EQ(messages(), "");

    // With the report switch, A0514E names the element and the COMPONENTS OF type, also
    // when the type is a constrained reference.
    find_component_reports_extensions = true;
    EXPECT_EQ(find_component(intern_name("late"), list), nullptr);
    EXPECT_THAT(messages(),
                HasSubstr("A0514E: The element 'late', which is an extension, is not an element of "
                          "COMPONENTS OF 'Base', for extension additions are ignored by the "
                          "\"COMPONENTS OF Type\" notation."));
    type_node* constrained_base = constrained(base, CONSTRAINT_SIZE);
    component_record* list2 = structure(FORM_SET, {components_of(constrained_base)})->payload[0].component;
    size_t before = messages().size();
    current_token.line = 8; // an identical message at the same place would not be printed again
    EXPECT_EQ(find_component(intern_name("late"), list2), nullptr);
    EXPECT_THAT(messages().substr(before), HasSubstr("COMPONENTS OF 'Base'"));
    find_component_reports_extensions = false;
}

TEST_F(TypeResolutionTest, CircularComponentsOfEndsTheSearch) {
    // Loop ::= SEQUENCE {COMPONENTS OF Loop, a INTEGER}
    type_node* loop_ref = ref("Loop");
    type_node* loop = structure(FORM_SEQUENCE, {components_of(loop_ref), component("a", integer)});
    loop_ref->payload[1].type = loop;
    EXPECT_EQ(find_component(intern_name("b"), loop->payload[0].component), nullptr);
    EXPECT_NE(find_component(intern_name("a"), loop->payload[0].component), nullptr);
    EXPECT_EQ(loop->visit, 0);
}

TEST_F(TypeResolutionTest, NamedNumbersAreFoundByTheirAtom) {
    named_number_cell* list = nullptr;
    for (const char* name : {"red", "green", "blue"}) {
        named_number_cell* cell = new_record<named_number_cell>();
        cell->entry = new_value(integer, intern_name(name));
        cell->next = list;
        list = cell;
    }
    named_number_cell* green = find_named_number(intern_name("green"), list);
    ASSERT_NE(green, nullptr);
    EXPECT_EQ(green->entry->name, intern_name("green"));
    EXPECT_EQ(find_named_number(intern_name("Green"), list), nullptr);
    EXPECT_EQ(find_named_number(intern_name("red"), nullptr), nullptr);
    EXPECT_EQ(find_named_number(nullptr, list), nullptr);
}

TEST_F(TypeResolutionTest, DistinctReferences) {
    type_node* distinct = ref("D", integer);
    distinct->flags |= TYPE_FLAG_DISTINCT;
    type_node* plain = ref("P", integer);
    type_node* through = ref("L", distinct);
    through->flags |= TYPE_FLAG_LOOK_THROUGH | TYPE_FLAG_DISTINCT;
    type_node* through_plain = ref("LP", plain);
    through_plain->flags |= TYPE_FLAG_LOOK_THROUGH | TYPE_FLAG_DISTINCT;
    type_node* cycle_a = ref("CA");
    type_node* cycle_b = ref("CB", cycle_a);
    cycle_a->payload[1].type = cycle_b;
    cycle_a->flags |= TYPE_FLAG_LOOK_THROUGH;
    cycle_b->flags |= TYPE_FLAG_LOOK_THROUGH;
    struct Case {
        const char* label;
        const type_node* type;
        bool expected;
    } cases[] = {
        {"distinct reference", distinct, true},
        {"plain reference", plain, false},
        {"look-through to a distinct one", through, true},
        {"look-through to a plain one", through_plain, false},
        {"tag over a distinct one", wrap(FORM_TAGGED, 2, distinct), true},
        {"encoding prefix over a distinct one", wrap(FORM_ENCODING_PREFIXED, 5, distinct), true},
        {"directives over a plain one", constrained(plain, CONSTRAINT_DIRECTIVES), false},
        {"a real constraint", constrained(plain, CONSTRAINT_SIZE), true},
        {"a built-in type", integer, false},
        {"none", nullptr, false},
        {"a circle of look-through references", cycle_a, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_distinct_type_reference(c.type), c.expected) << c.label;
}

TEST_F(TypeResolutionTest, SlotOfATypeInTheChain) {
    predefined_types_init();
    type_node* tagged = wrap(FORM_TAGGED, 2, integer);
    type_node* start = ref("Start", wrap(FORM_ENCODING_PREFIXED, 5, tagged));
    EXPECT_EQ(type_slot_of(start, integer), &tagged->payload[1].type);
    EXPECT_EQ(type_slot_of(start, tagged), &start->payload[1].type->payload[4].type);
    EXPECT_EQ(type_slot_of(start, start), nullptr);
    EXPECT_EQ(type_slot_of(start, new_type(FORM_BOOLEAN)), nullptr);
    EXPECT_EQ(type_slot_of(nullptr, integer), nullptr);

    type_node* choice = structure(FORM_CHOICE, {component("a", integer)});
    type_node* sel = selection("a", choice);
    EXPECT_EQ(type_slot_of(sel, integer), &choice->payload[0].component->type);

    type_node* any_defined_by = new_type(FORM_ANY_DEFINED_BY);
    type_node* any = predefined_any->payload[1].type;
    EXPECT_EQ(type_slot_of(any_defined_by, any), &predefined_any->payload[1].type);

    type_node* actual = ref("Actual", integer);
    type_node* dummy = wrap(FORM_DUMMY_REFERENCE, 1, actual);
    EXPECT_EQ(type_slot_of(dummy, integer), &actual->payload[1].type);

    type_node* a = ref("A");
    type_node* b = ref("B", a);
    a->payload[1].type = b;
    EXPECT_EQ(type_slot_of(a, integer), nullptr); // a circle ends the search
}

TEST_F(TypeResolutionTest, NameForMessagesOfReferencesAndBuiltins) {
    predefined_types_init();
    struct Case {
        const char* label;
        type_node* type;
        const char* expected;
    } cases[] = {
        {"the last of two references", ref("Outer", ref("Inner", integer)), "Inner"},
        {"a reference inside a constrained type", constrained(ref("Small", integer), CONSTRAINT_SIZE),
         "Small"},
        {"a predefined string type", string_type_row_reference(16), "IA5String"},
        {"a bound reference made by the compiler", predefined_object_identifier, "_ObjectID"},
        {"a selected alternative", selection("a", structure(FORM_CHOICE, {component("a", integer)})),
         "INTEGER"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(type_name_for_messages(c.type), c.expected) << c.label;
}

TEST_F(TypeResolutionTest, ResetPutsTheStartUpStateBack) {
    find_component_reports_extensions = true;
    type_node* a = ref("A", integer);
    resolve_type(a);
    type_resolution_reset();
    EXPECT_FALSE(find_component_reports_extensions);
    EXPECT_EQ(resolve_first_reference(), nullptr);
    EXPECT_EQ(resolve_last_node(), nullptr);
    EXPECT_FALSE(resolution_in_progress());
    type_node* containing = constrained(new_type(FORM_OCTET_STRING), CONSTRAINT_CONTENTS);
    EXPECT_EQ(resolve_to_constrained_type(containing), containing);
}

} // namespace
