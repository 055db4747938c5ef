// Tests of the WITH SYNTAX reader: the items read from a SyntaxList and the checks of
// X.681 clause 10 (fields present once, optional fields in OptionalGroups, Literals and
// Settings that an absent OptionalGroup would make ambiguous), over classes built by
// hand so that only the SyntaxList is parsed.
#include <gtest/gtest.h>

#include <string>

#include "class_fixture.h"
#include "compiler/basic/option_state.h"

namespace {

// A SyntaxList read for the fields: the items it gives and the messages.
struct syntax_case {
    const char* what;
    const char* fields;
    const char* text;
    const char* items;
    const char* messages;
};

using WithSyntax = ClassParserTest;

TEST_F(WithSyntax, SyntaxListsGiveTheirItemsAndChecks) {
    const syntax_case cases[] = {
        // Accepted lists.
        {"TYPE-IDENTIFIER", "&id/0u &Type/2", "{ &Type IDENTIFIED BY &id }", "&Type IDENTIFIED BY &id", ""},
        {"OPERATION", "&ArgumentType/2o &ResultType/2o &Errors/4o &operationCode/0u",
         "{ [ARGUMENT &ArgumentType] [RESULT &ResultType] [ERRORS &Errors] CODE &operationCode }",
         "[ARGUMENT &ArgumentType] [RESULT &ResultType] [ERRORS &Errors] CODE &operationCode", ""},
        {"ABSTRACT-SYNTAX", "&id/0u &Type/2 &property/0o",
         "{ &Type IDENTIFIED BY &id [HAS PROPERTY &property] }",
         "&Type IDENTIFIED BY &id [HAS PROPERTY &property]", ""},
        {"nested groups led by commas", "&a/0 &b/0o &c/0o", "{ &a [, B &b [, C &c]] }",
         "&a [, B &b [, C &c]]", ""},
        {"a type field and a value field in successive groups", "&T/2o &v/0o", "{ [&T] [&v] }", "[&T] [&v]",
         ""},
        {"different Literals after groups", "&a/0o &b/0o", "{ [A &a] [B &b] C }", "[A &a] [B &b] C", ""},
        // Fields left out.
        {"mandatory field left out", "&id/0 &Type/2", "{ IDENTIFIED BY &id }", "IDENTIFIED BY &id", "A0345E"},
        {"optional field left out", "&id/0 &Type/2o", "{ IDENTIFIED BY &id }", "IDENTIFIED BY &id", "A0536W"},
        // Settings that an absent group would make ambiguous.
        {"two value fields", "&a/0o &b/3o", "{ [&a] [&b] }", "[&a] [&b]", "A0349E"},
        {"two type fields", "&A/2o &B/2o", "{ [&A] &B }", "[&A] &B", "A0349E"},
        {"two value set fields", "&A/4o &B/5o", "{ [&A] [&B] }", "[&A] [&B]", "A0349E"},
        {"field after a group led by a Literal", "&a/0o &b/0", "{ [WORD &a] &b }", "[WORD &a] &b", "A0342E"},
        {"field after a group led by a comma", "&a/0o &b/0", "{ [, &a] &b }", "[, &a] &b", "A0342E"},
        {"Literal repeating a group's first Literal", "&a/0o &b/0", "{ [WORD &a] WORD &b }",
         "[WORD &a] WORD &b", "A0202E"},
        {"Literal repeating the first Literal of an earlier group", "&a/0o &b/0o", "{ [A &a] [B &b] A }",
         "[A &a] [B &b] A", "A0202E"},
        {"comma after a group led by a comma", "&a/0o &b/0", "{ [, &a] , &b }", "[, &a] , &b", "A0202E"},
        {"group of Literals only", "&a/0", "{ &a [WORD] }", "&a [WORD]", "A0343E"},
        // Items that are refused.
        {"type keyword as Literal", "&a/0", "{ BOOLEAN &a }", "BOOLEAN &a", "A0340E"},
        {"special value keyword as Literal", "&a/0", "{ &a MINUS-INFINITY }", "&a MINUS-INFINITY", "A0340E"},
        {"word with lower-case letters", "&a/0", "{ Word &a }", "&a", "A0340E"},
        {"word with a digit", "&a/0", "{ CODE2 &a }", "&a", "A0340E"},
        {"closing bracket", "&a/0", "{ ] &a }", "&a", "A0340E"},
        {"identifier", "&a/0", "{ word &a }", "&a", "A0120E"},
        {"number", "&a/0", "{ &a 5 }", "&a", "A0120E"},
        {"not a field of the class", "&a/0", "{ &a &zz }", "&a", "A0346E"},
        {"field twice", "&a/0", "{ &a X &a }", "&a X &a", "A0347E"},
        {"mandatory field in a group", "&a/0", "{ [X &a] }", "[X &a]", "A0348E"},
    };
    for (const syntax_case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_messages();
        recovery_state.continue_on_error = true;
        type_node* class_type = class_of(c.fields);
        open_at_first_token(c.text);
        syntax_item* items = parse_with_syntax(class_type);
        EXPECT_EQ(syntax_text(items), c.items);
        EXPECT_EQ(ids(), c.messages) << messages();
        EXPECT_EQ(current_token.code, TK_EOF);
    }
}

TEST_F(WithSyntax, ItemKindsAreKept) {
    type_node* class_type = class_of("&a/0o &b/0");
    open_at_first_token("{ [A &a ,] &b }");
    syntax_item* items = parse_with_syntax(class_type);
    EXPECT_EQ(syntax_kinds(items), "G(LFC)F");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->datum.group->datum.name, intern_name("A"));
    EXPECT_EQ(items->next->datum.name, intern_name("&b"));
}

TEST_F(WithSyntax, MessagesNameTheWordsAndFields) {
    type_node* class_type = class_of("&a/0o &b/0 &c/2 &d/0o");
    open_at_first_token("{ [&a] &b [WORD &d] WORD BOOLEAN }");
    parse_with_syntax(class_type);
    std::string text = messages();
    for (const char* expected : {
             "A0349E: A Setting for '&b' could be misinterpreted as a Setting for '&a'.",
             "A0202E: The Literal 'WORD' must be different from the first Literal of all immediately "
             "preceding OptionalGroups.",
             "A0340E: 'BOOLEAN' is not permitted as a Literal in a SyntaxList.",
             "A0345E: The field '&c' is not optional and therefore must be present in the SyntaxList.",
         })
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(ids(), "A0349E A0202E A0340E A0345E");
}

TEST_F(WithSyntax, OptionalFieldOutsideGroupsWarnsOnlyForDesigners) {
    for (bool designer : {false, true}) {
        SCOPED_TRACE(designer);
        clear_messages();
        set_flag(flag::designerWarnings, designer);
        type_node* class_type = class_of("&a/0o");
        open_at_first_token("{ &a }");
        parse_with_syntax(class_type);
        EXPECT_EQ(ids(), designer ? "A0587W" : "");
    }
}

TEST_F(WithSyntax, OptionalGroupsNestAtMost64Deep) {
    // Groups one per line: "[W" opens one, "]" closes one.
    auto nested = [](int depth) {
        std::string text = "{\n";
        for (int i = 0; i < depth; ++i)
            text += "[W\n";
        text += "&a\n";
        for (int i = 0; i < depth; ++i)
            text += "]\n";
        return text + "}";
    };
    type_node* class_type = class_of("&a/0o");
    open_at_first_token(nested(64));
    parse_with_syntax(class_type);
    EXPECT_EQ(ids(), "") << messages();

    clear_messages();
    recovery_state.continue_on_error = false;
    class_type = class_of("&a/0o");
    open_at_first_token(nested(100000));
    EXPECT_THROW(parse_with_syntax(class_type), fatal_exit_jump);
    EXPECT_NE(messages().find("A0120E: Parsing error: expecting ']' but found '['."), std::string::npos);
}

TEST_F(WithSyntax, ResetEmptiesTheGroupHeads) {
    // A syntax error that leaves the list inside a group leaves its heads stacked; after
    // the reset the next list is not compared with them.
    recovery_state.continue_on_error = false;
    type_node* first = class_of("&a/0o");
    open_at_first_token("{ [WORD &a");
    EXPECT_THROW(parse_with_syntax(first), fatal_exit_jump);
    reading_with_syntax = true;
    class_reset();
    EXPECT_FALSE(reading_with_syntax);
    clear_messages();
    recovery_state.continue_on_error = true;
    type_node* second = class_of("&b/0");
    open_at_first_token("{ WORD &b }");
    parse_with_syntax(second);
    EXPECT_EQ(ids(), "");
}

} // namespace
