// Tests of values read before their type is known: values of a type defined further
// down wait on its reference (read without their type, or kept as text) and are
// completed when the reference gets its definition; values of an imported type wait on
// the module until the import is linked; kinds that do not fit the type are C0116E.
#include <string>
#include <vector>

#include "compiler/parse/constraint_parser.h"
#include "compiler/parse/deferred_values.h"
#include "compiler/check/information_object_fields.h"
#include "compiler/ast/class_syntax.h"
#include "compiler/ast/real_value.h"
#include "compiler/lex/input_stack.h"
#include "compiler/parse/parameterized_assignments.h"
#include "compiler/parse/tests/value_parser_fixture.h"

namespace {

class DeferredValueResolution : public ValueParserTest {
protected:
    // Gives the forward reference its definition and resolves what waits on it.
    static void define(type_node* ref, type_node* target) {
        ref->payload[1].type = target;
        ref->flags &= ~TYPE_FLAG_UNBOUND;
        resolve_deferred_values(ref);
    }
    // Reads the values of the text, separated by commas, as values of the type.
    static std::vector<value_node*> read_values(type_node* type) {
        std::vector<value_node*> values;
        for (;;) {
            values.push_back(parse_value(type));
            if (current_token.code != TK_COMMA) break;
            next_token();
        }
        return values;
    }
};

// first T ::= 5, second T ::= TRUE, third T ::= FALSE with T ::= INTEGER defined later:
// one C0116E naming T with "a BOOLEAN".
TEST_F(DeferredValueResolution, KindsThatDoNotFitAreReportedOncePerKind) {
    type_node* t = reference("T");
    open("5, TRUE, FALSE, NULL END");
    std::vector<value_node*> values = read_values(t);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(waiting_on(t), values);
    EXPECT_EQ(values[0]->type, predefined_integer); // read without its type
    EXPECT_EQ(values[1]->type, predefined_boolean);
    EXPECT_EQ(message_ids(), std::vector<std::string>{});

    define(t, predefined_integer);
    EXPECT_EQ(message_ids(), (std::vector<std::string>{"C0116E", "C0116E"}));
    EXPECT_NE(messages().find("Type mismatch: 'T' has been referred to as a BOOLEAN type elsewhere."),
              std::string::npos)
        << messages();
    EXPECT_NE(messages().find("'T' has been referred to as a NULL type elsewhere."), std::string::npos);
    EXPECT_EQ(values[0]->type, t); // the value that fits takes the reference as its type
    EXPECT_EQ(number_text(values[0]), "5");
    EXPECT_EQ(waiting_on(t), std::vector<value_node*>{});
}

// A number waiting for a REAL type becomes a REAL value made from its decimal text; zero
// the REAL zero.
TEST_F(DeferredValueResolution, NumbersBecomeRealsForARealType) {
    type_node* t = reference("R");
    open("3, 0, -25, TRUE END");
    std::vector<value_node*> values = read_values(t);
    define(t, predefined_real);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0]->type, t);
    ASSERT_NE(values[0]->payload[0].real, nullptr);
    EXPECT_EQ(values[0]->payload[0].real->form, REAL_BASE_10);
    EXPECT_STREQ(values[0]->payload[0].real->text, "3");
    EXPECT_EQ(number_text(values[0]->payload[0].real->mantissa), "3");
    EXPECT_EQ(number_text(values[0]->payload[0].real->exponent), "0");
    EXPECT_EQ(values[1]->payload[0].real->form, REAL_ZERO);
    EXPECT_STREQ(values[2]->payload[0].real->text, "-25");
    EXPECT_EQ(number_text(values[2]->payload[0].real->mantissa), "-25");
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C0116E"});
}

// Without a type the kinds are guessed from the first tokens.
TEST_F(DeferredValueResolution, KindsGuessedWithoutAType) {
    type_node* t = reference("U");
    open("-0, - 3, PLUS-INFINITY, NOT-A-NUMBER, '01'B, 'FF'H, \"text\", NULL, { a 1 }, 1.5E2, - 2.5 END");
    std::vector<value_node*> values = read_values(t);
    ASSERT_EQ(values.size(), 11u);
    EXPECT_STREQ(values[9]->payload[0].real->text, "1.5E2");
    EXPECT_EQ(number_text(values[9]->payload[0].real->mantissa), "15");
    EXPECT_EQ(number_text(values[9]->payload[0].real->exponent), "1");
    EXPECT_STREQ(values[10]->payload[0].real->text, "-2.5");
    EXPECT_EQ(values[0]->type, predefined_real);
    EXPECT_EQ(values[0]->payload[0].real->form, REAL_MINUS_ZERO);
    EXPECT_EQ(values[1]->type, predefined_integer);
    EXPECT_EQ(number_text(values[1]), "-3");
    EXPECT_EQ(values[2]->payload[0].real->form, REAL_PLUS_INFINITY);
    EXPECT_EQ(values[3]->payload[0].real->form, REAL_NOT_A_NUMBER);
    EXPECT_EQ(values[4]->payload[0].number32, BIT_STRING_BSTRING);
    EXPECT_EQ(piece_text(values[4]->payload[1].text), "01");
    EXPECT_EQ(values[5]->payload[0].number32, BIT_STRING_HSTRING);
    EXPECT_EQ(values[5]->type, predefined_bit_string);
    EXPECT_EQ(values[6]->type->form, FORM_STRING);
    EXPECT_EQ(piece_text(values[6]->payload[0].string->first.pieces->piece), "text");
    EXPECT_EQ(values[7]->type, predefined_null);
    EXPECT_NE(values[8]->flags & VALUE_FLAG_DEFERRED, 0u); // kept as text
    EXPECT_EQ(values[8]->type, t);
    EXPECT_EQ(current_token.code, TK_END);
    EXPECT_EQ(waiting_on(t), values);
    EXPECT_EQ(message_ids(), std::vector<std::string>{});
}

// A braced value of a type defined later is read once the type is known, into the same
// node, so that whoever holds the node sees the value.
TEST_F(DeferredValueResolution, KeptTextIsReadForTheDefinedType) {
    type_node* t = reference("Flags");
    open("{ b, a } , 'F0'H END");
    std::vector<value_node*> values = read_values(t);
    ASSERT_EQ(values.size(), 2u);
    value_node* kept = values[0];
    EXPECT_NE(kept->flags & VALUE_FLAG_DEFERRED, 0u);
    EXPECT_EQ(current_token.code, TK_END);

    type_node* flags = named_type(FORM_BIT_STRING, {{"a", 0}, {"b", 1}});
    define(t, flags);
    EXPECT_EQ(kept->flags & VALUE_FLAG_DEFERRED, 0u);
    EXPECT_EQ(kept->type, t);
    EXPECT_EQ(kept->payload[0].number32, BIT_STRING_NAMED_BITS);
    EXPECT_EQ(bit_names(kept), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(values[1]->type, t);
    EXPECT_EQ(piece_text(values[1]->payload[1].text), "F0");
    EXPECT_EQ(current_token.code, TK_END); // the lexer is back where it was
    EXPECT_EQ(message_ids(), std::vector<std::string>{});
}

// While a module is read, the kept text is read speculatively: a syntax error in it is
// then reported by a second reading that abandons the text, and the value stays deferred.
TEST_F(DeferredValueResolution, KeptTextThatDoesNotFitIsReported) {
    module_record module{};
    module.name_text = "M";
    module_being_parsed = &module;
    type_node* t = reference("Flags");
    open("{ a b } , { c } END");
    std::vector<value_node*> values = read_values(t);
    ASSERT_EQ(values.size(), 2u);
    define(t, named_type(FORM_BIT_STRING, {{"a", 0}, {"b", 1}}));
    EXPECT_NE(values[0]->flags & VALUE_FLAG_DEFERRED, 0u);
    EXPECT_EQ(current_token.code, TK_END);
    EXPECT_EQ(input_depth(), 0);
    EXPECT_FALSE(recovery_state.speculative_active);
    EXPECT_FALSE(recovery_state.in_construct);
    // The first text stops the walk; the syntax error is reported once.
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0120E"});
    EXPECT_NE(messages().find("expecting an identifier or a '}' but found valuereference"), std::string::npos)
        << messages();
}

// A plain identifier of a type defined later gets its meaning from the type: an
// enumeration, or a named bit written without braces (A0080W).
TEST_F(DeferredValueResolution, IdentifiersGetTheirMeaningFromTheType) {
    type_node* colour = reference("Colour");
    type_node* flags = reference("Flags");
    open("green , b END");
    value_node* green = parse_value(colour);
    next_token();
    value_node* b = parse_value(flags);
    ASSERT_TRUE(green && b);
    EXPECT_NE(green->flags & VALUE_FLAG_IDENTIFIER, 0u);
    EXPECT_EQ(find_binding(intern_name("green"), BIND_VALUEREFERENCE), nullptr);

    type_node* enumerated = named_type(FORM_ENUMERATED, {{"red", 0}, {"green", 1}});
    define(colour, enumerated);
    EXPECT_EQ(green->payload[0].value, enumerated->payload[0].named_numbers->next->entry);

    define(flags, named_type(FORM_BIT_STRING, {{"a", 0}, {"b", 1}}));
    EXPECT_EQ(b->payload[0].number32, BIT_STRING_NAMED_BITS);
    EXPECT_EQ(bit_names(b), std::vector<std::string>{"b"});
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0080W"});
    EXPECT_NE(messages().find("NamedBit 'b' should be within {}."), std::string::npos);
}

// A CONTAINING value of a type defined later with a contents constraint takes the
// contained type; a plain string there is refused; a string for an OCTET STRING becomes
// an OCTET STRING value of the same octets.
TEST_F(DeferredValueResolution, StringsAgainstContentsConstraints) {
    type_node* t = reference("Wrapped");
    open("CONTAINING 7 , 'AB'H END");
    std::vector<value_node*> values = read_values(t);
    ASSERT_EQ(values.size(), 2u);
    type_node* contained = values[0]->payload[3].type;
    ASSERT_NE(contained, nullptr);
    EXPECT_STREQ(contained->payload[0].name->text, "Wrapped CONTAINING");
    define(t, containing(predefined_octet_string, predefined_integer));
    EXPECT_EQ(contained->payload[1].type, predefined_integer);
    EXPECT_EQ(values[0]->payload[2].value->type, contained); // resolved in turn
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0120E"});
    EXPECT_NE(messages().find("expecting CONTAINING but found HSTRING"), std::string::npos) << messages();

    clear_messages();
    type_node* plain = reference("Plain");
    open("'0F'H , CONTAINING 1 END");
    values = read_values(plain);
    define(plain, predefined_octet_string);
    EXPECT_EQ(values[0]->type, plain);
    EXPECT_EQ(piece_text(values[0]->payload[0].text), "0F");
    EXPECT_EQ(values[0]->payload[1].number32, 0);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C0116E"});
    EXPECT_NE(messages().find("'Plain' has been referred to as ContentsConstraint type elsewhere."),
              std::string::npos)
        << messages();
}

// A reference defined as another forward reference hands its waiting values on.
TEST_F(DeferredValueResolution, ValuesMoveToTheReferenceTheDefinitionWaitsFor) {
    type_node* a = reference("A");
    type_node* b = reference("B");
    open("5 END");
    value_node* five = parse_value(a);
    define(a, b);
    EXPECT_EQ(waiting_on(a), std::vector<value_node*>{});
    EXPECT_EQ(waiting_on(b), std::vector<value_node*>{five});
    define(b, predefined_integer);
    EXPECT_EQ(five->type, a); // the owning type of its cell stays the reference it was read for
    EXPECT_EQ(message_ids(), std::vector<std::string>{});
}

// A value of a type imported from a module not read yet waits on the module; it is
// resolved once the import is linked.
TEST_F(DeferredValueResolution, ValuesOfImportedTypesWaitOnTheModule) {
    module_record module{};
    module.name_text = "M";
    module_being_parsed = &module;
    phase_number = PHASE_PASS1;
    type_node* imported = reference("Imported");
    imported->flags |= TYPE_FLAG_IMPORTED;
    open("TRUE , { 1 } END");
    std::vector<value_node*> values = read_values(imported);
    ASSERT_EQ(values.size(), 2u);
    // Every kind but numbers is kept as text.
    EXPECT_NE(values[0]->flags & VALUE_FLAG_DEFERRED, 0u);
    EXPECT_NE(module_value_queue(&module), nullptr);
    resolve_module_values(&module); // not linked yet: nothing happens
    EXPECT_NE(module_value_queue(&module), nullptr);

    imported->payload[1].type = predefined_boolean;
    resolve_module_values(&module);
    EXPECT_EQ(module_value_queue(&module), nullptr);
    EXPECT_EQ(values[0]->flags & VALUE_FLAG_DEFERRED, 0u);
    EXPECT_EQ(values[0]->payload[0].boolean, 1);
    EXPECT_EQ(current_token.code, TK_END);
    // "{ 1 }" is no BOOLEAN: reported by the second reading, which stops at the text's
    // end that the value does not reach.
    EXPECT_EQ(message_ids(), (std::vector<std::string>{"A0120E", "A0120E"}));
    EXPECT_NE(messages().find("expecting TRUE or FALSE but found '{'"), std::string::npos) << messages();
    EXPECT_NE(messages().find("expecting an assignment statement or 'END' but found '{'"), std::string::npos);
}

// A WITH COMPONENTS item on a parent defined later waits on the parent; its inner
// constraint is read for the component's type once the parent is defined.
TEST_F(DeferredValueResolution, InnerConstraintOfAParentDefinedLater) {
    type_node* later = reference("Later");
    open("(WITH COMPONENTS { ..., b (1..5) }) END");
    constraint_node* element = parse_constraint(later, true, false);
    ASSERT_NE(element, nullptr);
    ASSERT_EQ(element->kind, CONSTRAINT_WITH_COMPONENTS);
    named_constraint* entry = element->operand[0].named;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->constraint, nullptr);
    ASSERT_EQ(waiting_on(later).size(), 1u);
    type_node* selection = waiting_on(later)[0]->type;
    EXPECT_EQ(selection->form, FORM_SELECTION);
    EXPECT_EQ(current_token.code, TK_END);

    component_record* a = new_component();
    a->name = intern_name("a");
    a->type = predefined_boolean;
    component_record* b = new_component();
    b->name = intern_name("b");
    b->type = predefined_integer;
    a->next = b;
    type_node* sequence = new_type(FORM_SEQUENCE);
    sequence->payload[0].component = a;
    define(later, sequence);
    EXPECT_EQ(selected_inner_type(selection), predefined_integer);
    ASSERT_NE(entry->constraint, nullptr);
    EXPECT_EQ(entry->constraint->kind, CONSTRAINT_VALUE_RANGE);
    EXPECT_EQ(number_text(entry->constraint->operand[1].endpoint->value), "5");
    EXPECT_EQ(current_token.code, TK_END);
    EXPECT_EQ(message_ids(), std::vector<std::string>{});
}

// Whether the values waiting on a reference could take a type (a misspelt built-in type
// name is taken for the built-in type only then).
TEST_F(DeferredValueResolution, FitTest) {
    type_node* t = reference("Integer");
    open("5, -1, later END");
    read_values(t);
    EXPECT_TRUE(deferred_values_fit(t, predefined_integer));
    EXPECT_TRUE(deferred_values_fit(t, predefined_real));
    EXPECT_FALSE(deferred_values_fit(t, predefined_boolean));
    EXPECT_FALSE(deferred_values_fit(t, predefined_null));
    type_node* u = reference("Boolean");
    open("TRUE, { 1 } END");
    read_values(u);
    EXPECT_FALSE(deferred_values_fit(u, predefined_boolean));
    EXPECT_FALSE(deferred_values_fit(u, predefined_bit_string));
    EXPECT_EQ(waiting_on(u).size(), 2u); // nothing changed
}

// A value of an object waiting for a SEQUENCE OF whose element type is not known yet
// waits on the element's reference instead of being read.
TEST_F(DeferredValueResolution, ObjectValueWaitsForTheListElement) {
    type_node* list = reference("List");
    type_node* element = reference("Element");
    open("{ 1, 2 } END");
    value_node* v = defer_value_text(list, true);
    append_deferred(list, v, nullptr);
    type_node* sequence_of = new_type(FORM_SEQUENCE_OF);
    sequence_of->payload[0].type = element;
    define(list, sequence_of);
    EXPECT_EQ(waiting_on(element), std::vector<value_node*>{v});
    EXPECT_NE(v->flags & VALUE_FLAG_DEFERRED, 0u);
    EXPECT_EQ(message_ids(), std::vector<std::string>{});
}

// A SEQUENCE OF value whose element type is defined later is kept as text: it waits on the
// element's reference and is read for the list type once the reference is defined; with
// an imported element type it is queued on the module as well.
TEST_F(DeferredValueResolution, AListValueWaitsForItsElementTypeAndIsReadForTheList) {
    for (bool imported : {false, true}) {
        module_record module{};
        module.name_text = "M";
        module_being_parsed = &module;
        phase_number = PHASE_PASS1;
        type_node* element = reference("Element");
        if (imported) element->flags |= TYPE_FLAG_IMPORTED;
        type_node* list = new_type(FORM_SEQUENCE_OF);
        list->payload[0].type = element;
        open("{ 1, 2 } END");
        value_node* v = parse_value(list);
        ASSERT_NE(v, nullptr);
        EXPECT_NE(v->flags & VALUE_FLAG_DEFERRED, 0u);
        EXPECT_EQ(current_token.code, TK_END);
        EXPECT_EQ(waiting_on(element), std::vector<value_node*>{v});
        EXPECT_EQ(module_value_queue(&module) != nullptr, imported);
        if (imported) {
            element->payload[1].type = predefined_integer;
            resolve_module_values(&module);
            EXPECT_EQ(module_value_queue(&module), nullptr);
        } else {
            define(element, predefined_integer);
        }
        EXPECT_EQ(v->flags & VALUE_FLAG_DEFERRED, 0u) << imported;
        EXPECT_EQ(v->type, list);
        std::vector<std::string> numbers;
        for (list_cell* cell = v->payload[0].elements; cell != nullptr; cell = cell->next)
            numbers.push_back(number_text(static_cast<value_node*>(cell->item)));
        EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2"})) << imported;
        EXPECT_EQ(current_token.code, TK_END);
        EXPECT_EQ(message_ids(), std::vector<std::string>{}) << messages();
        module_being_parsed = nullptr;
    }
}

// A text whose reading met a value still deferred is tried again after the others; the
// last such cell is C0371S and stays deferred.
TEST_F(DeferredValueResolution, RedeferredTextsAreTriedAfterTheOthers) {
    type_node* t = reference("T");
    open("{ a } , '01'B END");
    std::vector<value_node*> values = read_values(t);
    ASSERT_EQ(values.size(), 2u);
    value_redeferred = true; // as the field look-up sets it while the first text is read
    define(t, named_type(FORM_BIT_STRING, {{"a", 0}}));
    EXPECT_FALSE(value_redeferred);
    EXPECT_EQ(values[1]->type, t);
    EXPECT_EQ(values[0]->flags & VALUE_FLAG_DEFERRED, 0u); // read on its second turn
    EXPECT_EQ(message_ids(), std::vector<std::string>{});

    type_node* u = reference("U");
    open("{ a } END");
    value_node* last = parse_value(u);
    value_redeferred = true;
    define(u, named_type(FORM_BIT_STRING, {{"a", 0}}));
    EXPECT_NE(last->flags & VALUE_FLAG_DEFERRED, 0u);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C0371S"});
}

// A WITH COMPONENTS item waiting on a reference to a parameterized type: recorded on the
// definition while it is not defined, resolved against its right side once it is.
TEST_F(DeferredValueResolution, InnerConstraintUnderAParameterizedReference) {
    parameterized_assignment* definition =
        new_parameterized_assignment(BIND_PARAMETERIZED_TYPEREFERENCE, intern_name("P"), nullptr);
    type_node* later = reference("Later");
    open("(WITH COMPONENTS { ..., b (1..5) }) END");
    constraint_node* element = parse_constraint(later, true, false);
    ASSERT_NE(element, nullptr);
    ASSERT_EQ(waiting_on(later).size(), 1u);
    value_node* item = waiting_on(later)[0];
    type_node* instance_ref = new_type(FORM_PARAMETERIZED);
    instance_ref->payload[1].assignment = definition;
    define(later, instance_ref);
    ASSERT_NE(definition->pending, nullptr);
    EXPECT_EQ(definition->pending->item, item);
    EXPECT_EQ(definition->pending->position, nullptr);

    component_record* b = new_component();
    b->name = intern_name("b");
    b->type = predefined_integer;
    type_node* sequence = new_type(FORM_SEQUENCE);
    sequence->payload[0].component = b;
    definition->right_side = sequence;
    definition->flags |= PARAMETERIZED_DEFINED;
    bool stop = false;
    complete_deferred_reference(reinterpret_cast<value_node**>(&definition->pending->item), sequence, &stop);
    EXPECT_FALSE(stop);
    EXPECT_EQ(selected_inner_type(item->type), predefined_integer);
    named_constraint* entry = element->operand[0].named;
    ASSERT_NE(entry->constraint, nullptr);
    EXPECT_EQ(entry->constraint->kind, CONSTRAINT_VALUE_RANGE);
    EXPECT_EQ(inner_constraint_deferral_of(item->type)->instance, instance_ref);
    EXPECT_EQ(message_ids(), std::vector<std::string>{});
}

// A WITH COMPONENTS item under a reference to a parameterized type already defined is
// resolved at once.
TEST_F(DeferredValueResolution, InnerConstraintUnderADefinedParameterizedReference) {
    parameterized_assignment* definition =
        new_parameterized_assignment(BIND_PARAMETERIZED_TYPEREFERENCE, intern_name("P"), nullptr);
    component_record* b = new_component();
    b->name = intern_name("b");
    b->type = predefined_integer;
    type_node* sequence = new_type(FORM_SEQUENCE);
    sequence->payload[0].component = b;
    definition->right_side = sequence;
    definition->flags |= PARAMETERIZED_DEFINED;
    type_node* later = reference("Later");
    open("(WITH COMPONENTS { ..., b (1..5) }) END");
    constraint_node* element = parse_constraint(later, true, false);
    ASSERT_NE(element, nullptr);
    type_node* instance_ref = new_type(FORM_PARAMETERIZED);
    instance_ref->payload[1].assignment = definition;
    define(later, instance_ref);
    EXPECT_EQ(definition->pending, nullptr);
    ASSERT_NE(element->operand[0].named->constraint, nullptr);
    EXPECT_EQ(element->operand[0].named->constraint->kind, CONSTRAINT_VALUE_RANGE);
    EXPECT_EQ(current_token.code, TK_END);
    EXPECT_EQ(message_ids(), std::vector<std::string>{});
}

// A value field named through a type that is no class, object set or open type cannot be
// typed: the fatal C0371S.
TEST_F(DeferredValueResolution, ObjectFieldValueOfANonClassIsFatal) {
    open("END");
    value_node* v = new_value(nullptr, nullptr);
    EXPECT_THROW(resolve_object_field_value(v, predefined_integer), fatal_exit_jump);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C0371S"});
}

TEST_F(DeferredValueResolution, InternalErrors) {
    open("{ 1 } END");
    EXPECT_THROW(defer_value_text(predefined_integer, false), fatal_exit_jump);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C0117S"});
    clear_messages();
    EXPECT_THROW(lexer_unwind_saves(), fatal_exit_jump);
}

} // namespace

namespace {

// The reference that the name stands for after a value named it as its type.
type_node* bound_reference(const char* name) {
    name_binding* binding = find_binding(intern_name(name), BIND_TYPEREFERENCE);
    return binding != nullptr ? static_cast<type_node*>(binding->definition) : nullptr;
}

// An open-type value whose type is not known yet waits on that type; when the resolution
// of the type met an object whose text is itself still deferred (value_redeferred), the
// saved text that holds the value is read again later, so the value is read past without
// being kept or left waiting.
TEST_F(DeferredValueResolution, AnOpenTypeValueOfARedeferredTypeIsReadPast) {
    open("Waiting : 5, Later : 6 END");
    value_node* kept = parse_value(predefined_open_type);
    ASSERT_NE(kept, nullptr);
    type_node* waiting = bound_reference("Waiting");
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting_on(waiting).size(), 1u);
    ASSERT_EQ(current_token.code, TK_COMMA);
    next_token();
    value_redeferred = true; // as the object field look-up sets it during the resolution
    EXPECT_EQ(parse_value(predefined_open_type), nullptr);
    value_redeferred = false;
    type_node* later = bound_reference("Later");
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(waiting_on(later).size(), 0u);
    EXPECT_EQ(current_token.code, TK_END); // the value's tokens were read
    EXPECT_EQ(message_ids(), std::vector<std::string>{});
}

} // namespace

// The kept text of a value of an information object is read for the type of its class
// field; a value that belongs to no object is not read here.
class DeferredObjectText : public ValueParserTest {};

TEST_F(DeferredObjectText, IsReadForTheClassFieldType) {
    type_node* flags = named_type(FORM_BIT_STRING, {{"a", 0}, {"b", 1}});
    component_record* field = new_component();
    field->name = intern_name("&flags");
    field->kind = COMPONENT_NAMED_TYPE;
    field->type = flags;
    type_node* cls = new_type(FORM_CLASS);
    cls->payload[0].component = field;
    value_node* object = new_value(cls, nullptr);

    open("{ b } END");
    value_node* v = defer_value_text(nullptr, true);
    EXPECT_EQ(current_token.code, TK_END);
    field_name_cell path{intern_name("&flags"), nullptr, 1, 0};
    value_reference_record reference{VALUE_REFERENCE_FROM_OBJECT, object, &path, nullptr};
    v->payload[3].reference = &reference;
    v->payload[1].value = object;

    EXPECT_EQ(parse_deferred_object_text(v, nullptr), v);
    EXPECT_EQ(v->flags & VALUE_FLAG_DEFERRED, 0u);
    EXPECT_EQ(v->payload[0].number32, BIT_STRING_NAMED_BITS);
    EXPECT_EQ(bit_names(v), std::vector<std::string>{"b"});
    EXPECT_EQ(current_token.code, TK_END); // the lexer is back where it was
    EXPECT_EQ(message_ids(), std::vector<std::string>{});
}

TEST_F(DeferredObjectText, ValuesOutsideObjectsAreNotRead) {
    type_node* t = reference("T");
    open("{ b } END");
    value_node* v = defer_value_text(t, false);
    EXPECT_EQ(parse_deferred_object_text(v, t), nullptr);
    EXPECT_NE(v->flags & VALUE_FLAG_DEFERRED, 0u);
    EXPECT_EQ(parse_deferred_object_text(nullptr, t), nullptr);
    EXPECT_EQ(message_ids(), std::vector<std::string>{});
}
