// Tests of class definitions: field kinds, flags and paths read from CLASS { ... }, the
// WITH SYNTAX list attached to the class, the messages of malformed field
// specifications, field-name paths and types taken from objects.
#include <gtest/gtest.h>

#include <string>

#include "class_fixture.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/ast/value_node.h"

namespace {

using ClassDefinition = ClassParserTest;

// The fields of a class as text: "&name/kind" with "o" for OPTIONAL and "u" for UNIQUE,
// and the field path after ":" for variable-type fields; every field must carry the
// class-field mark.
std::string fields_text(const type_node* class_type) {
    std::string text;
    for (const component_record* field = class_type->payload[0].component; field != nullptr;
         field = field->next) {
        if (!text.empty()) text += ' ';
        text += field->name->text;
        text += '/' + std::to_string(field->kind);
        if (field->flags & COMPONENT_OPTIONAL) text += 'o';
        if (field->flags & COMPONENT_UNIQUE) text += 'u';
        if (!(field->flags & COMPONENT_CLASS_FIELD)) text += '!';
        if (field->field_path != nullptr)
            text += ':' + ClassParserTest::path_text(static_cast<const field_name_cell*>(field->field_path));
    }
    return text;
}

TEST_F(ClassDefinition, FieldKindsFlagsAndSyntax) {
    open_at_first_token(
        "CLASS { &Type, &Other OPTIONAL, &value &Type OPTIONAL, &Values &Type, "
        "&link &obj.&Type }\n"
        "WITH SYNTAX { TYPE &Type [OTHER &Other] [VALUE &value] VALUES &Values [LINK &link] }\n"
        "next");
    type_node* class_type = parse_class_definition(intern_name("MY-CLASS"));
    ASSERT_NE(class_type, nullptr);
    EXPECT_EQ(class_type->form, FORM_CLASS);
    EXPECT_EQ(fields_text(class_type),
              "&Type/2 &Other/2o &value/3o:&Type! &Values/5:&Type! &link/3:&obj.&Type!");
    EXPECT_EQ(syntax_text(class_type->payload[2].syntax),
              "TYPE &Type [OTHER &Other] [VALUE &value] VALUES &Values [LINK &link]");
    // &link is mandatory: "[LINK &link]" draws A0348E.
    EXPECT_EQ(ids(), "A0348E");
    EXPECT_EQ(current_text(), "next");
    const component_record* type_field = class_type->payload[0].component;
    EXPECT_EQ(type_field->type, predefined_type_field);
    EXPECT_EQ(type_field->next->next->type, predefined_open_type);
    EXPECT_EQ(type_field->next->next->next->type, predefined_type_field);
    EXPECT_FALSE(reading_with_syntax);
}

TEST_F(ClassDefinition, ClassWithoutWithSyntaxHasNoSyntaxList) {
    open_at_first_token("CLASS { &Type } END");
    type_node* class_type = parse_class_definition(intern_name("C"));
    EXPECT_EQ(class_type->payload[2].syntax, nullptr);
    EXPECT_EQ(fields_text(class_type), "&Type/2");
    EXPECT_EQ(current_token.code, TK_END);
    EXPECT_EQ(ids(), "");
}

// A class text with the messages it gives.
struct class_case {
    const char* what;
    const char* name;
    const char* text;
    const char* messages;
};

TEST_F(ClassDefinition, MalformedDefinitionsAreReported) {
    const class_case cases[] = {
        {"class reference with lower-case letters", "My-Class", "CLASS { &T }", "A0338E"},
        {"class reference with digits", "CLASS-2", "CLASS { &T }", ""},
        {"field defined twice", "C", "CLASS { &T, &T }", "A0149E"},
        {"UNIQUE after a type field", "C", "CLASS { &T UNIQUE }", "A1074E"},
        {"UNIQUE after a variable-type value field", "C", "CLASS { &T, &v &T UNIQUE }", "A1074E"},
        {"UNIQUE after a variable-type value set field", "C", "CLASS { &T, &V &T UNIQUE }", "A1074E"},
        {"variable-type field naming a value field", "C", "CLASS { &T, &v &w }", "A0344E"},
        {"link path ending at a value field", "C", "CLASS { &v &o.&w }", "A0344E"},
        {"no field reference", "C", "CLASS { 5 }", "A0120E A0120E"},
        {"type field followed by a number", "C", "CLASS { &T 5 }", "A0120E A0120E"},
        {"WITH without SYNTAX", "C", "CLASS { &T } WITH { &T }", "A0226E"},
        {"field path broken off", "C", "CLASS { &v &o. 5 }", "A0120E A0344E A0120E"},
    };
    for (const class_case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_messages();
        recovery_state.continue_on_error = true;
        class_reset();
        open_at_first_token(c.text);
        parse_class_definition(intern_name(c.name));
        EXPECT_EQ(ids(), c.messages) << messages();
        EXPECT_EQ(path_last_step(current_path), nullptr); // every field's step was popped
    }
}

TEST_F(ClassDefinition, MessagesNameTheFields) {
    open_at_first_token("CLASS { &T, &T UNIQUE, &v &w }");
    parse_class_definition(intern_name("C"));
    std::string text = messages();
    for (const char* expected : {
             "A0149E: '&T' has already been defined.",
             "A1074E: The 'UNIQUE' keyword shall not be present since the field '&T' is not a fixed-type "
             "value "
             "field.",
             "A0344E: The FieldName of the VariableTypeValueSetFieldSpec for '&v' must refer to a type "
             "field.",
         })
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

// A field-name path read from its first field reference.
struct path_case {
    const char* text;
    const char* path;
    const char* after; // the token current afterwards
    const char* messages;
};

TEST_F(ClassDefinition, FieldNamePathsStopAtTheFirstTypeField) {
    const path_case cases[] = {
        {"&Type ,", "&Type!", "','", ""},
        {"&obj.&Type ,", "&obj.&Type!", "','", ""},
        {"&a.&b.&Type.&c ,", "&a.&b.&Type!", "'.'", ""},
        {"&obj.&value ,", "&obj.&value", "','", "A0344E"},
        {"&obj ,", "&obj", "','", "A0344E"},
        {"&obj. 5", "&obj", "NUMBER", "A0120E A0344E"},
    };
    component_record* spec = new_component();
    spec->name = intern_name("&field");
    for (const path_case& c : cases) {
        SCOPED_TRACE(c.text);
        clear_messages();
        recovery_state.continue_on_error = true;
        open_at_first_token(c.text);
        field_name_cell* path = parse_field_name(spec);
        EXPECT_EQ(path_text(path), c.path);
        EXPECT_EQ(current_text(), c.after);
        EXPECT_EQ(ids(), c.messages) << messages();
    }
}

TEST_F(ClassDefinition, PathOfATypeFromObjectMustEndAtATypeField) {
    open_at_first_token("&obj.&value ,");
    parse_field_name(nullptr);
    EXPECT_NE(messages().find("A0401E: The FieldName of the TypeFromObject must refer to a type field."),
              std::string::npos)
        << messages();
}

// A type taken from an object: the text after the object's name, the field path, the
// second chain and the messages.
struct from_object_case {
    const char* text;
    const char* path;
    const char* second;
    const char* messages;
};

TEST_F(ClassDefinition, TypesFromObjectsKeepBothChains) {
    const from_object_case cases[] = {
        {".&Type ,", "&Type!", "", ""},
        {".&link.&Type ,", "&link.&Type!", "", ""},
        {".&Type.&field.&other ,", "&Type!", "&field.&other", ""},
        {".&value ,", "&value", "", "A0401E"},
        {". 5", "", "", "A0120E"},
        {".&Type. 5", "&Type!", "", "A0120E"},
        {".&Type.&a. 5", "&Type!", "&a", "A0120E"},
    };
    value_node* object = new_value(nullptr, intern_name("obj"));
    for (const from_object_case& c : cases) {
        SCOPED_TRACE(c.text);
        clear_messages();
        recovery_state.continue_on_error = true;
        open_at_first_token(c.text);
        type_node* type = parse_type_from_object(intern_name("obj"), object, nullptr);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->form, FORM_TYPE_FROM_OBJECT);
        EXPECT_EQ(type->payload[0].value, object);
        EXPECT_EQ(path_text(static_cast<field_name_cell*>(type->payload[1].word)), c.path);
        EXPECT_EQ(path_text(static_cast<field_name_cell*>(type->payload[2].word)), c.second);
        EXPECT_EQ(ids(), c.messages) << messages();
    }
}

TEST_F(ClassDefinition, SecondChainMessagesSayWhatWasExpected) {
    open_at_first_token(".&Type. 5");
    parse_type_from_object(nullptr, new_value(nullptr, nullptr), nullptr);
    EXPECT_NE(messages().find("expecting a fieldreference but found NUMBER"), std::string::npos)
        << messages();
    clear_messages();
    recovery_state.continue_on_error = true;
    open_at_first_token(".&Type.&a. 5");
    parse_type_from_object(nullptr, new_value(nullptr, nullptr), nullptr);
    EXPECT_NE(
        messages().find("expecting an objectfieldreference or an objectsetfieldreference but found NUMBER"),
        std::string::npos)
        << messages();
}

} // namespace
