// Tests of the readers of constructed values: SEQUENCE values (components left out,
// identifiers assumed, empty values, COMPONENTS OF matched in place and deferred when
// its type is not defined yet), SET values (order, placement by look, one value too
// many, missing components), CHOICE values (identifier and colon, the alternative
// guessed for a value of another type) and SEQUENCE OF / SET OF values.
#include "compiler/parse/structured_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/parse/deferred_values.h"
#include "compiler/ast/name_table.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/parse/value_parser.h"
#include "value_reader_fixture.h"

namespace {

class StructuredValues : public ValueReaderTest {
protected:
    static component_record* component(const char* name, type_node* type, uint32_t flags = 0) {
        component_record* c = new_component();
        c->name = name != nullptr ? intern_name(name) : nullptr;
        c->type = type;
        c->flags = flags;
        return c;
    }
    static component_record* components_of(type_node* type) {
        component_record* c = new_component();
        c->kind = COMPONENT_COMPONENTS_OF;
        c->type = type;
        return c;
    }
    // A SEQUENCE, SET or CHOICE node of the components, in order.
    static type_node* constructed(type_form form, std::initializer_list<component_record*> components) {
        type_node* t = new_type(form);
        component_record** link = &t->payload[0].component;
        for (component_record* c : components) {
            *link = c;
            link = &c->next;
        }
        return t;
    }
    // A typereference named `name` bound to `target` (none: not defined yet).
    static type_node* reference(const char* name, type_node* target) {
        type_node* r = new_type(FORM_REFERENCE);
        r->payload[0].name = intern_name(name);
        r->payload[1].type = target;
        if (target != nullptr) r->flags = 0;
        return r;
    }
    static type_node* list_of(type_form form, type_node* element, const char* element_name = nullptr) {
        type_node* t = new_type(form);
        t->payload[0].type = element;
        if (element_name != nullptr) t->payload[1].component = component(element_name, element);
        return t;
    }
    // Binds a valuereference to a value of the type (a value assignment already read).
    static value_node* bind_value(const char* name, type_node* type) {
        name_atom* atom = intern_name(name);
        value_node* value = new_value(type, atom);
        name_binding* binding = bind_name(atom, BIND_VALUEREFERENCE);
        binding->definition = value;
        return value;
    }

    // Reads the value of the type from the text.
    value_node* read_value(const std::string& text, type_node* type) {
        read(text);
        return parse_value(type);
    }

    // The identifiers of the components given in a SEQUENCE or SET value, in order
    // ("-" for an unnamed component), with the number each holds ("?" for another value).
    static std::vector<std::string> given(const value_node* value) {
        std::vector<std::string> out;
        if (value == nullptr) return out;
        for (const named_value* nv = value->payload[0].components; nv != nullptr; nv = nv->next) {
            std::string name =
                nv->component != nullptr && nv->component->name != nullptr ? nv->component->name->text : "-";
            std::string number = "?";
            const value_node* v = nv->value;
            if (v != nullptr && v->type != nullptr && resolve_type(v->type) != nullptr &&
                resolve_type(v->type)->form == FORM_INTEGER && v->payload[0].number != nullptr)
                number = num_to_text(v->payload[0].number);
            out.push_back(name + "=" + number);
        }
        return out;
    }

    type_node* integer = nullptr;
    type_node* boolean = nullptr;

    void SetUp() override {
        ValueReaderTest::SetUp();
        integer = predefined_integer;
        boolean = predefined_boolean;
    }
};

TEST_F(StructuredValues, SequenceComponentsLeftOutMustBeOptional) {
    type_node* with_optional =
        reference("WithOptional", constructed(FORM_SEQUENCE, {component("a", integer),
                                                              component("b", integer, COMPONENT_OPTIONAL),
                                                              component("c", integer)}));
    type_node* all_mandatory =
        reference("AllMandatory",
                  constructed(FORM_SEQUENCE,
                              {component("a", integer), component("b", integer), component("c", integer)}));
    struct Case {
        const char* text;
        type_node* type;
        std::vector<std::string> given;
        std::vector<std::string> ids;
    } cases[] = {
        {"{ a 1, b 2, c 3 }", with_optional, {"a=1", "b=2", "c=3"}, {}},
        {"{ a 1, c 3 }", with_optional, {"a=1", "c=3"}, {}},
        {"{ a 1, c 3 }", all_mandatory, {"a=1", "c=3"}, {"A0157E"}},
        {"{ a 1, b 2 }", all_mandatory, {"a=1", "b=2"}, {"A0157E"}},
        // An empty value between two commas, where an optional component could go.
        {"{ a 1, , c 3 }", with_optional, {"a=1", "c=3"}, {"A0120E"}},
        // The identifiers left out: the components are taken in order, each assumed.
        {"{ 1, 2, 3 }", all_mandatory, {"a=1", "b=2", "c=3"}, {"A0217W", "A0217W", "A0217W"}},
        // A missing comma is assumed.
        {"{ a 1 b 2, c 3 }", all_mandatory, {"a=1", "b=2", "c=3"}, {"A0226E"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        value_node* value = read_value(c.text, c.type);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->type, c.type);
        EXPECT_EQ(given(value), c.given);
        EXPECT_EQ(message_ids(), c.ids) << messages();
        EXPECT_EQ(current_token.code, TK_EOF);
        for (const named_value* nv = value->payload[0].components; nv != nullptr; nv = nv->next)
            EXPECT_EQ(nv->value->owner, c.type);
    }
    read_value("{ a 1, c 3 }", all_mandatory);
    EXPECT_TRUE(said("A0157E: Expecting the identifier 'b' of the SEQUENCE and its value.")) << messages();
    read_value("{ a 1, , c 3 }", with_optional);
    EXPECT_TRUE(said("expecting a field value but found ','")) << messages();
}

TEST_F(StructuredValues, IdentifierAssumedFromTheLookOfTheValue) {
    type_node* flagged =
        reference("Flagged", constructed(FORM_SEQUENCE, {component("flag", boolean),
                                                         component("count", integer, COMPONENT_OPTIONAL)}));
    value_node* value = read_value("{ TRUE }", flagged);
    ASSERT_NE(value, nullptr);
    ASSERT_NE(value->payload[0].components, nullptr);
    EXPECT_EQ(value->payload[0].components->component->name, intern_name("flag"));
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0217W"});
    EXPECT_TRUE(said("A0217W: The identifier 'flag' is missing from the value and is assumed."))
        << messages();

    // An optional component that cannot take the value is passed over.
    type_node* optional_first =
        reference("OptionalFirst", constructed(FORM_SEQUENCE, {component("flag", boolean, COMPONENT_OPTIONAL),
                                                               component("count", integer)}));
    EXPECT_EQ(given(read_value("{ 5 }", optional_first)), std::vector<std::string>{"count=5"});
    // A mandatory component that cannot take it stops the search.
    read_value("{ 5 }", flagged);
    EXPECT_TRUE(said("A0157E: Expecting the identifier 'flag' of the SEQUENCE and its value.")) << messages();
    EXPECT_EQ(current_token.code, TK_EOF);
    // Unnamed: A0158E.
    type_node* unnamed = reference("Unnamed", constructed(FORM_SEQUENCE, {component(nullptr, boolean)}));
    read_value("{ 5 }", unnamed);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0158E"}) << messages();
}

TEST_F(StructuredValues, ComponentsOfAreMatchedInPlace) {
    type_node* base =
        reference("Base", constructed(FORM_SEQUENCE,
                                      {component("a", integer), component("b", integer, COMPONENT_OPTIONAL),
                                       component("e", integer, COMPONENT_EXTENSION_ADDITION)}));
    type_node* outer =
        reference("Outer", constructed(FORM_SEQUENCE, {components_of(base), component("c", integer)}));
    struct Case {
        const char* text;
        std::vector<std::string> given;
        std::vector<std::string> ids;
    } cases[] = {
        {"{ a 1, c 2 }", {"a=1", "c=2"}, {}},
        {"{ a 1, b 5, c 2 }", {"a=1", "b=5", "c=2"}, {}},
        // The identifiers left out.
        {"{ 1, 2 }", {"a=1", "c=2"}, {"A0217W", "A0217W"}},
        // An extension addition of the included type is skipped by COMPONENTS OF.
        {"{ a 1, e 5, c 2 }", {"a=1", "e=5", "c=2"}, {"A1208E"}},
        // The mandatory component of the included type left out.
        {"{ c 2 }", {"c=2"}, {"A0157E"}},
        // A comma missing inside the included components, or after them, is assumed once.
        {"{ a 1 b 5, c 2 }", {"a=1", "b=5", "c=2"}, {"A0226E"}},
        {"{ a 1, b 5 c 2 }", {"a=1", "b=5", "c=2"}, {"A0226E"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        value_node* value = read_value(c.text, outer);
        EXPECT_EQ(given(value), c.given);
        EXPECT_EQ(message_ids(), c.ids) << messages();
        EXPECT_EQ(current_token.code, TK_EOF);
        EXPECT_FALSE(in_components_of_value);
        EXPECT_EQ(components_of_owner_name, nullptr);
    }
    read_value("{ a 1, e 5, c 2 }", outer);
    EXPECT_TRUE(
        said("A1208E: The field 'e', which is an extension addition in the type 'Base', is skipped by the "
             "'COMPONENTS OF Base' notation.  The value of this field shall be absent."))
        << messages();
}

TEST_F(StructuredValues, ComponentsOfATypeNotDefinedYetDefersTheValue) {
    type_node* later = reference("Later", nullptr);
    type_node* outer =
        reference("Outer", constructed(FORM_SEQUENCE, {components_of(later), component("c", integer)}));
    value_node* value = read_value("{ a 1, c 2 } next", outer);
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->flags & VALUE_FLAG_DEFERRED);
    ASSERT_NE(value->payload[0].position, nullptr);
    EXPECT_EQ(value->payload[0].position->line, 1);
    // The value waits on the reference that is not defined yet.
    list_cell** waiting = deferred_list_slot(later);
    ASSERT_NE(waiting, nullptr);
    ASSERT_NE(*waiting, nullptr);
    EXPECT_EQ((*waiting)->item, value);
    EXPECT_EQ(current_token.code, TK_VALUEREFERENCE);
    EXPECT_TRUE(message_ids().empty()) << messages();
}

TEST_F(StructuredValues, ComponentsOfTheTypeItselfIsCircular) {
    // T ::= SEQUENCE { COMPONENTS OF T } read while T is not bound yet.
    type_node* self_reference = reference("T", nullptr);
    type_node* sequence = constructed(FORM_SEQUENCE, {components_of(self_reference)});
    type_node* type = reference("T", sequence);
    read("{ }");
    EXPECT_EQ(parse_sequence_or_set_value(type, sequence, FORM_SEQUENCE), nullptr);
    EXPECT_TRUE(
        said("A0040E: Type 'T' contains a circular reference to itself through a COMPONENTS OF reference."))
        << messages();
}

TEST_F(StructuredValues, SetValues) {
    type_node* pair =
        reference("Pair", constructed(FORM_SET, {component("x", integer), component("y", boolean)}));
    struct Case {
        const char* text;
        std::vector<std::string> given;
        std::vector<std::string> ids;
    } cases[] = {
        {"{ x 1, y TRUE }", {"x=1", "y=?"}, {}},
        {"{ y TRUE, x 1 }", {"y=?", "x=1"}, {}},
        // Placed by their look.
        {"{ TRUE, 4 }", {"y=?", "x=4"}, {"A0217W", "A0217W"}},
        // A value too many, given twice.
        {"{ x 1, y TRUE, x 2 }", {"x=1", "y=?", "x=2"}, {"A0290E", "A0156E"}},
        // A mandatory component without value.
        {"{ y TRUE }", {"y=?"}, {"A0123E"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        value_node* value = read_value(c.text, pair);
        EXPECT_EQ(given(value), c.given);
        EXPECT_EQ(message_ids(), c.ids) << messages();
        EXPECT_EQ(current_token.code, TK_EOF);
    }
    read_value("{ x 1, y TRUE, x 2 }", pair);
    EXPECT_TRUE(said("A0290E: Not expecting any more values in the SET.")) << messages();
    EXPECT_TRUE(said("A0156E: 'x' is being redefined.")) << messages();
}

TEST_F(StructuredValues, ChoiceByIdentifier) {
    type_node* number =
        reference("Number", constructed(FORM_CHOICE, {component("i", integer), component("b", boolean)}));
    value_node* value = read_value("i : 7", number);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->type, number);
    ASSERT_NE(value->payload[1].component, nullptr);
    EXPECT_EQ(value->payload[1].component->name, intern_name("i"));
    EXPECT_EQ(number_text(value->payload[0].value), "7");
    EXPECT_EQ(value->payload[0].value->owner, number);
    EXPECT_EQ(value->payload[2].number32, 1);
    EXPECT_TRUE(message_ids().empty()) << messages();

    // The colon left out: a 1990 construct, warned under a 2008 option.
    value = read_value("b TRUE", number);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->payload[1].component->name, intern_name("b"));
    EXPECT_STREQ(syntax_recorded_text(), "missing colon");
    EXPECT_TRUE(message_ids().empty()) << messages();
    use_syntax(syntax_option::given_2008);
    number =
        reference("Number", constructed(FORM_CHOICE, {component("i", integer), component("b", boolean)}));
    read_value("b TRUE", number);
    EXPECT_TRUE(said("C0296W: Missing ':' in CHOICE value; colon assumed.")) << messages();
}

TEST_F(StructuredValues, ChoiceGivenAsAValueOfAnAlternativesType) {
    type_node* number =
        reference("Number", constructed(FORM_CHOICE, {component("i", integer), component("b", boolean)}));
    value_node* five = bind_value("five", integer);
    value_node* value = read_value("five", number);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->type, number);
    EXPECT_EQ(value->payload[0].value, five);
    EXPECT_EQ(value->payload[1].component->name, intern_name("i"));
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0037W"});
    EXPECT_TRUE(said("A0037W: Assuming 'five' is the choice value for element 'i'.")) << messages();

    // An unnamed alternative is named by its number.
    type_node* unnamed = reference(
        "Unnamed", constructed(FORM_CHOICE, {component(nullptr, boolean), component(nullptr, integer)}));
    read_value("five", unnamed);
    EXPECT_TRUE(said("A0038W: Assuming 'five' is the choice value for element #2.")) << messages();

    // No alternative of the value's form.
    bind_value("half", predefined_real);
    EXPECT_NE(read_value("half", number), nullptr);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0159E"});
    EXPECT_TRUE(said("A0159E: 'half' does not match any of the choice elements.")) << messages();

    // Inside an alternative that is a CHOICE itself: wrapped twice.
    type_node* inner = reference(
        "Inner", constructed(FORM_CHOICE, {component("r", predefined_real), component("n", integer)}));
    type_node* outer =
        reference("Outer", constructed(FORM_CHOICE, {component("flag", boolean), component("inner", inner)}));
    value = read_value("five", outer);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->payload[1].component->name, intern_name("inner"));
    const value_node* wrapped = value->payload[0].value;
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->type, inner);
    EXPECT_EQ(wrapped->payload[1].component->name, intern_name("n"));
    EXPECT_EQ(wrapped->payload[0].value, five);
}

TEST_F(StructuredValues, UnnamedChoiceComponentsOfASetWrapTheValue) {
    // SET { CHOICE { p INTEGER, q BOOLEAN }, z INTEGER } in the X.208 style.
    type_node* choice = constructed(FORM_CHOICE, {component("p", integer), component("q", boolean)});
    component_record* unnamed = component(nullptr, choice);
    type_node* set = reference("S", constructed(FORM_SET, {unnamed, component("z", integer)}));
    value_node* value = read_value("{ q TRUE, z 1 }", set);
    ASSERT_NE(value, nullptr);
    const named_value* first = value->payload[0].components;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->component, unnamed);
    ASSERT_NE(first->value, nullptr);
    EXPECT_EQ(first->value->type, choice);
    EXPECT_EQ(first->value->payload[1].component->name, intern_name("q"));
    EXPECT_TRUE(message_ids().empty()) << messages();
}

TEST_F(StructuredValues, ListValues) {
    type_node* numbers = reference("Numbers", list_of(FORM_SEQUENCE_OF, integer));
    value_node* value = read_value("{ 1, 2, 3 }", numbers);
    ASSERT_NE(value, nullptr);
    std::vector<std::string> elements;
    for (const list_cell* cell = value->payload[0].elements; cell != nullptr; cell = cell->next) {
        const value_node* element = static_cast<const value_node*>(cell->item);
        elements.push_back(number_text(element));
        EXPECT_EQ(element->owner, numbers);
    }
    EXPECT_EQ(elements, (std::vector<std::string>{"1", "2", "3"}));
    value = read_value("{ }", numbers);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->payload[0].elements, nullptr);
    EXPECT_TRUE(message_ids().empty()) << messages();

    type_node* named = reference("Named", list_of(FORM_SET_OF, integer, "number"));
    value = read_value("{ number 1, number 2 }", named);
    EXPECT_TRUE(message_ids().empty()) << messages();
    value = read_value("{ number 1, 2 }", named);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0157E"});
    EXPECT_TRUE(said("A0157E: Expecting the identifier 'number' and its value.")) << messages();
    int count = 0;
    for (const list_cell* cell = value->payload[0].elements; cell != nullptr; cell = cell->next)
        ++count;
    EXPECT_EQ(count, 2);
}

TEST_F(StructuredValues, ListOfATypeNotDefinedYetIsKeptAsText) {
    type_node* later = reference("Later", nullptr);
    type_node* list = reference("L", list_of(FORM_SEQUENCE_OF, later));
    read("{ 1, { 2 } } next");
    value_node* value = parse_list_value(list, list->payload[1].type, FORM_SEQUENCE_OF);
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->flags & VALUE_FLAG_DEFERRED);
    EXPECT_EQ(value->owner, list);
    EXPECT_NE(value->payload[0].position, nullptr);
    EXPECT_EQ(current_token.code, TK_VALUEREFERENCE);
    // An empty list needs no element type.
    read("{ }");
    value = parse_list_value(list, list->payload[1].type, FORM_SEQUENCE_OF);
    ASSERT_NE(value, nullptr);
    EXPECT_FALSE(value->flags & VALUE_FLAG_DEFERRED);
    EXPECT_EQ(current_token.code, TK_EOF);
}

} // namespace
