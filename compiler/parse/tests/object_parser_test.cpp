// Tests of information objects: the matching of a defined syntax (Literals, commas,
// OptionalGroups) and the braces and settings of objects in both syntaxes, on classes
// read by the class parser.
#include <gtest/gtest.h>

#include <string>

#include "class_fixture.h"
#include "compiler/ast/value_node.h"
#include "compiler/parse/object_parser.h"
#include "compiler/parse/value_parser.h"

namespace {

class ObjectParserTest : public ClassParserTest {
protected:
    // A class of the fields with the SyntaxList read from the text.
    type_node* class_with_syntax(const char* fields, const char* syntax) {
        type_node* class_type = class_of(fields);
        open_at_first_token(syntax);
        class_type->payload[2].syntax = parse_with_syntax(class_type);
        EXPECT_EQ(ids(), "") << messages();
        return class_type;
    }

    // Reads the object text as a value of the class; the messages start afresh.
    value_node* object_of(type_node* class_type, const char* text) {
        clear_messages();
        recovery_state.continue_on_error = true;
        open_at_first_token(text);
        return parse_object_value(class_type, class_type);
    }
};

// An object of a class whose defined syntax holds only Literals and groups of Literals
// around optional fields: which words match and what is reported.
struct defined_case {
    const char* text;
    const char* messages;
};

TEST_F(ObjectParserTest, DefinedSyntaxLiteralsAndAbsentGroups) {
    type_node* class_type = class_with_syntax("&a/0o &b/0o", "{ [WITH A &a] [, AND &b] DONE }");
    const defined_case cases[] = {
        {"{ DONE }", ""},                      // both groups absent
        {"{ DONE EXTRA }", "A0448E A0120E"},   // a word after the last item; no '}' after it
        {"{ OTHER }", "A0350E A0448E A0120E"}, // DONE missing; OTHER is no next item; no '}'
        {"{ DONE, }", "A0448E A0120E"},
        {"{ }", "A0350E"},
    };
    for (const defined_case& c : cases) {
        SCOPED_TRACE(c.text);
        value_node* object = object_of(class_type, c.text);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->type, class_type);
        EXPECT_EQ(object->payload[0].components, nullptr);
        EXPECT_EQ(ids(), c.messages) << messages();
    }
}

TEST_F(ObjectParserTest, DefinedSyntaxMessagesNameTheWords) {
    type_node* class_type = class_with_syntax("&a/0o", "{ [A &a] DONE }");
    object_of(class_type, "{ EXTRA }");
    std::string text = messages();
    EXPECT_NE(text.find("A0350E: Expecting the Literal 'DONE'."), std::string::npos) << text;
    EXPECT_NE(text.find("A0448E: EXTRA is not the next item allowed according to the DefinedSyntax."),
              std::string::npos)
        << text;
    object_of(class_type, "{ DONE 5 }");
    EXPECT_NE(messages().find("A0448E: NUMBER is not the next item allowed"), std::string::npos)
        << messages();
}

TEST_F(ObjectParserTest, OptionalItemsFailSilently) {
    type_node* class_type = class_with_syntax("&a/0o", "{ [A &a] , DONE }");
    const syntax_item* group = class_type->payload[2].syntax;
    const syntax_item* comma = group->next;
    const syntax_item* done = comma->next;
    uint8_t seen[2] = {};
    defined_syntax_match match{};
    match.fields = class_type->payload[0].component;
    match.seen = seen;
    match.tail = &match.settings;

    clear_messages();
    recovery_state.continue_on_error = true;
    open_at_first_token("DONE ,");
    EXPECT_FALSE(match_syntax_item(&match, group, false)); // a group is absent without a message
    EXPECT_FALSE(match_syntax_item(&match, comma, true));
    EXPECT_TRUE(match_syntax_item(&match, done, true));
    EXPECT_TRUE(match_syntax_item(&match, comma, false));
    EXPECT_EQ(current_token.code, TK_EOF);
    EXPECT_FALSE(match_syntax_item(&match, done, false));
    EXPECT_EQ(ids(), "A0350E");
    EXPECT_EQ(match.settings, nullptr);
    EXPECT_FALSE(match.setting_made);
}

// An object in the default syntax without settings.
TEST_F(ObjectParserTest, DefaultSyntaxReportsMissingMandatoryFields) {
    type_node* class_type = class_of("&id/0u &Type/2 &comment/0o");
    value_node* object = object_of(class_type, "{ }");
    EXPECT_EQ(object->payload[0].components, nullptr);
    EXPECT_EQ(ids(), "A0123E A0123E");
    std::string text = messages();
    EXPECT_NE(text.find("A0123E: Parsing error: expected a value for '&id'."), std::string::npos) << text;
    EXPECT_NE(text.find("A0123E: Parsing error: expected a value for '&Type'."), std::string::npos) << text;
    EXPECT_EQ(text.find("&comment"), std::string::npos) << text;
}

TEST_F(ObjectParserTest, DefaultSyntaxRefusesWhatIsNoField) {
    type_node* class_type = class_of("&Type/2o");
    object_of(class_type, "{ &Other }");
    EXPECT_NE(messages().find("A0353E: '&Other' is not a field of the CLASS."), std::string::npos)
        << messages();
    EXPECT_EQ(ids(), "A0353E A0120E");
    object_of(class_type, "{ 5 }");
    EXPECT_EQ(ids(), "A0120E A0120E");
}

TEST_F(ObjectParserTest, PendingSettingsOfAnEnclosingObjectAreKept) {
    // An object saves the pending list of the object it is read in and gives it back.
    named_value outer{};
    pending_field_settings = &outer;
    type_node* class_type = class_with_syntax("&a/0o", "{ [A &a] DONE }");
    object_of(class_type, "{ DONE }");
    EXPECT_EQ(pending_field_settings, &outer);
    recovery_state.continue_on_error = false;
    open_at_first_token("{ OTHER }");
    EXPECT_THROW(parse_object_value(class_type, class_type), fatal_exit_jump);
    EXPECT_EQ(pending_field_settings, &outer);
    pending_field_settings = nullptr;
}

} // namespace
