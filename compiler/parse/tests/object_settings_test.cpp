// Tests of objects read as the value assignments of a module: the settings found for
// classes like TYPE-IDENTIFIER and OPERATION in their defined syntax and in the default
// syntax, optional groups read speculatively, settings of variable-type fields completed
// after the object, and DEFAULTs of variable-type fields whose type field comes later.
#include <gtest/gtest.h>

#include <string>

#include "class_fixture.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/parse/value_parser.h"
#include "object_fixture.h"

namespace {

using ObjectSettings = ObjectModuleTest;

const char* const operation_classes = R"(
MY-TYPE-IDENTIFIER ::= CLASS { &id INTEGER UNIQUE, &Type }
    WITH SYNTAX { &Type IDENTIFIED BY &id }
PLAIN-IDENTIFIER ::= CLASS { &id INTEGER UNIQUE, &Type }
ERROR ::= CLASS { &ParameterType OPTIONAL, &errorCode INTEGER UNIQUE }
    WITH SYNTAX { [PARAMETER &ParameterType] CODE &errorCode }
OPERATION ::= CLASS {
    &ArgumentType OPTIONAL,
    &ResultType OPTIONAL,
    &Errors ERROR OPTIONAL,
    &operationCode INTEGER UNIQUE,
    &alwaysReturns BOOLEAN DEFAULT TRUE
} WITH SYNTAX {
    [ARGUMENT &ArgumentType]
    [RESULT &ResultType]
    [ERRORS &Errors]
    [RETURN RESULT &alwaysReturns]
    CODE &operationCode
}
)";

TEST_F(ObjectSettings, ClassesKeepTheirFieldsAndSyntax) {
    read_module(operation_classes);
    EXPECT_EQ(ids(), "") << messages();
    type_node* operation = class_named("OPERATION");
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(ClassParserTest::syntax_text(operation->payload[2].syntax),
              "[ARGUMENT &ArgumentType] [RESULT &ResultType] [ERRORS &Errors] [RETURN RESULT &alwaysReturns] "
              "CODE &operationCode");
    const component_record* field = operation->payload[0].component;
    const int32_t kinds[] = {FIELD_TYPE, FIELD_TYPE, FIELD_FIXED_TYPE_VALUE_SET, COMPONENT_NAMED_TYPE,
                             COMPONENT_NAMED_TYPE};
    const uint32_t flags[] = {COMPONENT_OPTIONAL, COMPONENT_OPTIONAL, COMPONENT_OPTIONAL, COMPONENT_UNIQUE,
                              COMPONENT_OPTIONAL};
    for (int i = 0; i < 5; ++i, field = field->next) {
        ASSERT_NE(field, nullptr);
        SCOPED_TRACE(field->name->text);
        EXPECT_EQ(field->kind, kinds[i]);
        EXPECT_EQ(field->flags & (COMPONENT_OPTIONAL | COMPONENT_UNIQUE), flags[i]);
        EXPECT_TRUE(field->flags & COMPONENT_CLASS_FIELD);
    }
    const component_record* always = operation->payload[0].component->next->next->next->next;
    EXPECT_EQ(setting_text(always->default_value), "TRUE");
    EXPECT_EQ(std::string(type_name_for_messages(operation->payload[0].component->next->next->type)),
              "ERROR");
}

// An object and the settings it must have.
struct object_case {
    const char* name;
    const char* settings;
};

TEST_F(ObjectSettings, ObjectsInBothSyntaxesGiveTheirSettings) {
    read_module(std::string(operation_classes) + R"(
failure ERROR ::= { CODE 1 }
badValue ERROR ::= { PARAMETER INTEGER CODE 2 }
named MY-TYPE-IDENTIFIER ::= { BOOLEAN IDENTIFIED BY 5 }
plain PLAIN-IDENTIFIER ::= { &Type IA5String, &id 6 }
reordered PLAIN-IDENTIFIER ::= { &id 7, &Type INTEGER }
lookup OPERATION ::= {
    ARGUMENT INTEGER
    RESULT BOOLEAN
    ERRORS { failure | badValue }
    RETURN RESULT FALSE
    CODE 10
}
ping OPERATION ::= { CODE 11 }
silent OPERATION ::= { RESULT NULL CODE 12 }
)");
    EXPECT_EQ(ids(), "") << messages();
    const object_case cases[] = {
        {"failure", "&errorCode=1"},
        {"badValue", "&ParameterType=INTEGER &errorCode=2"},
        {"named", "&Type=BOOLEAN &id=5"},
        {"plain", "&Type=IA5String &id=6"},
        {"reordered", "&id=7 &Type=INTEGER"},
        {"lookup", "&ArgumentType=INTEGER &ResultType=BOOLEAN &Errors={ERROR} &alwaysReturns=FALSE "
                   "&operationCode=10"},
        {"ping", "&operationCode=11"},
        {"silent", "&ResultType=NULL &operationCode=12"},
    };
    for (const object_case& c : cases) {
        SCOPED_TRACE(c.name);
        value_node* object = object_named(c.name);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(resolve_type(object->type)->form, FORM_CLASS);
        EXPECT_EQ(settings_text(object), c.settings);
    }
    EXPECT_EQ(path_last_step(current_path), nullptr); // every setting's step was popped
}

TEST_F(ObjectSettings, OptionalGroupsAreTriedSpeculatively) {
    read_module(R"(
NESTED ::= CLASS { &id INTEGER OPTIONAL, &Type }
    WITH SYNTAX { [ID [&id]] LAST &Type }
withId NESTED ::= { ID 5 LAST INTEGER }
withoutGroup NESTED ::= { LAST BOOLEAN }
literalOnly NESTED ::= { ID LAST NULL }
overLines NESTED ::= { ID
    -- a comment inside the speculative setting
    - 6 -- and after it
    LAST IA5String }
after NESTED ::= { LAST REAL }
)");
    // Only the group whose Literal came without a Setting is reported; the failed attempt
    // to read LAST as an INTEGER is neither printed nor counted.
    EXPECT_EQ(ids(), "A0360E") << messages();
    EXPECT_EQ(counters.error_count, 1);
    const object_case cases[] = {
        {"withId", "&id=5 &Type=INTEGER"}, {"withoutGroup", "&Type=BOOLEAN"},
        {"literalOnly", "&Type=NULL"},     {"overLines", "&id=-6 &Type=IA5String"},
        {"after", "&Type=REAL"},
    };
    for (const object_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settings_text(object_named(c.name)), c.settings);
    }
}

TEST_F(ObjectSettings, VariableTypeSettingsTakeTheTypeOfTheirTypeField) {
    read_module(R"(
VARIABLE ::= CLASS { &value &Type, &Type }
    WITH SYNTAX { VALUE &value TYPE &Type }
VALUE-SETS ::= CLASS { &Values &Type, &Type }
    WITH SYNTAX { VALUES &Values TYPE &Type }
DEFAULTS ::= CLASS { &value &Type OPTIONAL, &Type OPTIONAL }
LINKED ::= CLASS { &obj MY-TYPE-IDENTIFIER, &value &obj.&Type }
MY-TYPE-IDENTIFIER ::= CLASS { &id INTEGER UNIQUE, &Type }
    WITH SYNTAX { &Type IDENTIFIED BY &id }
boolType MY-TYPE-IDENTIFIER ::= { BOOLEAN IDENTIFIED BY 1 }
number VARIABLE ::= { VALUE 5 TYPE INTEGER }
truth VARIABLE ::= { VALUE TRUE TYPE BOOLEAN }
numbers VALUE-SETS ::= { VALUES { 1 | 2 } TYPE INTEGER }
typeFirst DEFAULTS ::= { &Type INTEGER, &value 7 }
valueFirst DEFAULTS ::= { &value 8, &Type INTEGER }
linked LINKED ::= { &obj boolType, &value FALSE }
)");
    EXPECT_EQ(ids(), "") << messages();
    const object_case cases[] = {
        {"number", "&value=5 &Type=INTEGER"},           {"truth", "&value=TRUE &Type=BOOLEAN"},
        {"numbers", "&Values={INTEGER} &Type=INTEGER"}, {"typeFirst", "&Type=INTEGER &value=7"},
        {"valueFirst", "&value=8 &Type=INTEGER"},       {"linked", "&obj=object &value=FALSE"},
    };
    for (const object_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settings_text(object_named(c.name)), c.settings);
    }
    // The variable-type value is now a value of the type that the type field gives.
    value_node* number = object_named("number");
    ASSERT_NE(number, nullptr);
    type_node* integer_setting = number->payload[0].components->next->value->payload[0].type;
    EXPECT_EQ(resolve_type(number->payload[0].components->value->type), resolve_type(integer_setting));
    // The set was read for its type.
    value_node* numbers = object_named("numbers");
    ASSERT_NE(numbers, nullptr);
    type_node* set = numbers->payload[0].components->value->payload[0].type;
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->form, FORM_VALUE_SET);
    EXPECT_NE(set->payload[0].constraint, nullptr);
    // Nothing is left pending, and the placeholder is forgotten.
    EXPECT_EQ(pending_field_settings, nullptr);
    EXPECT_EQ(unparsed_placeholder_type, nullptr);
}

TEST_F(ObjectSettings, VariableTypeSettingsThatCannotBeCompleted) {
    read_module(R"(
VARIABLE ::= CLASS { &value &Type, &Type } WITH SYNTAX { VALUE &value TYPE &Type }
DEFAULTS ::= CLASS { &value &Type OPTIONAL, &Type OPTIONAL, &note INTEGER OPTIONAL }
WRONG-PATH ::= CLASS { &value &Missing }
NUMBER-LINK ::= CLASS { &num INTEGER, &value &num.&Type }
mismatch VARIABLE ::= { VALUE 5 TYPE BOOLEAN }
timeText VARIABLE ::= { VALUE "20240101" TYPE GeneralizedTime }
noType DEFAULTS ::= { &value 5 }
noField WRONG-PATH ::= { &value 5 }
numberLink NUMBER-LINK ::= { &num 1, &value 5 }
twice DEFAULTS ::= { &value 1, &value 2, &Type INTEGER }
)");
    // A cstring read without its type may stand for a time value: timeText is accepted.
    EXPECT_EQ(ids(), "A0739E A0423E A0422E A0079E A0156E A0424E") << messages();
    EXPECT_EQ(pending_field_settings, nullptr);
    EXPECT_EQ(unparsed_placeholder_type, nullptr);
    EXPECT_EQ(path_last_step(current_path), nullptr);
}

TEST_F(ObjectSettings, MismatchNamesBothFields) {
    read_module(R"(
VARIABLE ::= CLASS { &value &Type, &Type } WITH SYNTAX { VALUE &value TYPE &Type }
x VARIABLE ::= { VALUE 5 TYPE BOOLEAN }
)");
    EXPECT_NE(messages().find("A0739E: Type mismatch: the value of the field '&value' defined with "
                              "'VariableTypeValueFieldSpec' must have the same type as the type of the field "
                              "'&Type'."),
              std::string::npos)
        << messages();
}

TEST_F(ObjectSettings, DefaultsOfVariableTypeFieldsAreReadOnceTheirTypeIsKnown) {
    read_module(R"(
LATER ::= CLASS {
    &value &Type DEFAULT 5,
    &Values &Type DEFAULT { 1 | 2 },
    &Type DEFAULT INTEGER
}
EARLIER ::= CLASS { &Type DEFAULT BOOLEAN, &value &Type DEFAULT TRUE }
)");
    EXPECT_EQ(ids(), "") << messages();
    type_node* later = class_named("LATER");
    ASSERT_NE(later, nullptr);
    const component_record* value = later->payload[0].component;
    EXPECT_EQ(setting_text(value->default_value), "5");
    EXPECT_EQ(setting_text(value->next->default_value), "{INTEGER}");
    type_node* earlier = class_named("EARLIER");
    ASSERT_NE(earlier, nullptr);
    EXPECT_EQ(setting_text(earlier->payload[0].component->next->default_value), "TRUE");
}

} // namespace
