// Tests of the value parser's entry points: the token tests that tell values from types,
// the expected-token texts of A0120E, defined values with their forward placeholders and
// the circular chains among them, the skipping to a closing brace, and the choice between
// the two EXTERNAL forms by a value's first identifier.
#include <string>
#include <vector>

#include "compiler/ast/builtin_structures.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/parse/value_assignment.h"
#include "value_parser_fixture.h"

namespace {

class ValueParser : public ValueParserTest {};

TEST_F(ValueParser, TokenTests) {
    struct {
        const char* text;
        bool defined;     // starts_defined_value
        bool value_start; // can_start_value
        bool with_type;   // value_begins_with_type
    } cases[] = {
        {"x ,", true, true, false},
        {"x : 5", false, true, false},
        {"x . &field", false, true, false},
        {"M . x ,", true, false, false},
        {"M . x . &f", false, false, false},
        {"T : 5", false, false, true},
        {"INTEGER : 5", false, false, true},
        {"[0] INTEGER : 5", false, false, true},
        {"NULL : NULL", false, true, true},
        {"NULL ,", false, true, false},
        {"EMBEDDED PDV", false, false, false},
        {"{ 1 }", false, true, false},
        {"- 1", false, true, false},
        {"'01'B", false, true, false},
        {"CONTAINING 1", false, true, false},
        {"NOT-A-NUMBER", false, true, false},
        {"::=", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        open(c.text);
        int32_t code = current_token.code;
        EXPECT_EQ(starts_defined_value(), c.defined);
        EXPECT_EQ(can_start_value(), c.value_start);
        EXPECT_EQ(value_begins_with_type(), c.with_type);
        EXPECT_EQ(current_token.code, code); // nothing was read
    }
}

TEST_F(ValueParser, ExpectedTokenTexts) {
    type_node* forward = reference("Later");
    type_node* bound = reference("Flag", predefined_boolean);
    type_node* constrained = containing(predefined_octet_string, predefined_integer);
    struct {
        type_node* type;
        const char* text; // none: nullptr
        type_node* reached;
    } cases[] = {
        {bound, "TRUE or FALSE", predefined_boolean},
        {predefined_integer, "NUMBER", predefined_integer},
        {constrained, "BSTRING or HSTRING", predefined_octet_string},
        {predefined_sequence_of, "'{'", predefined_sequence_of},
        {predefined_generalized_time, "CSTRING", predefined_generalized_time},
        {predefined_real, "REAL VALUE", predefined_real},
        {forward, nullptr, forward},
        {predefined_open_type, "Unexpected type kind.!!!!", predefined_open_type},
    };
    for (const auto& c : cases) {
        type_node* type = c.type;
        const char* text = expected_token_text(&type);
        if (c.text == nullptr)
            EXPECT_EQ(text, nullptr);
        else
            EXPECT_STREQ(text, c.text);
        EXPECT_EQ(type, c.reached);
    }
}

// A value assignment's value that names a value defined later refers to a placeholder of
// that name; the assignment completes the same node, so the earlier use sees the value.
TEST_F(ValueParser, ForwardPlaceholderIsCompletedByItsAssignment) {
    open("later ,");
    value_node* use = parse_value(predefined_integer);
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(use->type, nullptr);
    value_node* five = number_entry("", 5);
    five->name = nullptr;
    name_binding* b = define_value_name(intern_name("later"), five, predefined_integer, false);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->definition, use);
    EXPECT_EQ(use->type, predefined_integer);
    EXPECT_EQ(use->payload[0].value, five);
    EXPECT_EQ(message_ids(), std::vector<std::string>{});
}

TEST_F(ValueParser, RedefinedValues) {
    name_atom* x = intern_name("x");
    define_value_name(x, number_entry("", 1), predefined_integer, false);
    define_value_name(x, number_entry("", 2), predefined_integer, false);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0153E"});
    EXPECT_NE(messages().find("Value 'x' is being redefined."), std::string::npos);
    // The name is bound afresh to the second value.
    value_node* node = static_cast<value_node*>(find_binding(x, BIND_VALUEREFERENCE)->definition);
    EXPECT_EQ(number_text(node->payload[0].value), "2");

    // Under -ignoreRedefinedAssignments the redefinition gets a binding of its own that
    // is not in the scope.
    clear_messages();
    set_flag(flag::ignoreRedefinedAssignments, true);
    name_binding* dropped = define_value_name(x, number_entry("", 3), predefined_integer, false);
    ASSERT_NE(dropped, nullptr);
    EXPECT_NE(static_cast<value_node*>(dropped->definition)->flags & VALUE_FLAG_REDEFINITION_IGNORED, 0u);
    EXPECT_EQ(find_binding(x, BIND_VALUEREFERENCE)->definition, node);
    EXPECT_EQ(message_ids(), std::vector<std::string>{});

    // An imported name is redefined silently.
    set_flag(flag::ignoreRedefinedAssignments, false);
    define_value_name(x, number_entry("", 4), predefined_integer, true);
    EXPECT_EQ(message_ids(), std::vector<std::string>{});
}

// Placeholders without a type take the type of their use; a chain of them that comes
// back on itself is C0053E.
TEST_F(ValueParser, UntypedPlaceholderChains) {
    name_atom* a = intern_name("a");
    name_atom* b = intern_name("b");
    value_node* node_a = new_forward_value(nullptr, a);
    value_node* node_b = new_forward_value(nullptr, b);
    bind_name(a, BIND_VALUEREFERENCE)->definition = node_a;
    bind_name(b, BIND_VALUEREFERENCE)->definition = node_b;
    node_a->payload[0].value = node_b;

    open("a ,");
    EXPECT_EQ(parse_value(predefined_integer), node_a);
    EXPECT_EQ(node_a->type, predefined_integer);
    EXPECT_EQ(node_b->type, predefined_integer);
    EXPECT_EQ(message_ids(), std::vector<std::string>{});

    node_a->type = node_b->type = nullptr;
    node_b->payload[0].value = node_a;
    open("b ,");
    EXPECT_EQ(parse_value(predefined_integer), node_b);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C0053E"});
    EXPECT_EQ(node_a->visit, 0);
    EXPECT_EQ(node_b->visit, 0);

    // A binding without a value node.
    clear_messages();
    bind_name(intern_name("c"), BIND_VALUEREFERENCE);
    open("c ,");
    EXPECT_EQ(parse_value(predefined_integer), nullptr);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0162E"});
}

TEST_F(ValueParser, DefinedValueSyntaxError) {
    open("5");
    EXPECT_EQ(parse_defined_value(predefined_integer), nullptr);
    EXPECT_NE(messages().find("expecting a defined value but found NUMBER"), std::string::npos) << messages();
}

TEST_F(ValueParser, SkipToClosingBrace) {
    open("{ a { b } c } END");
    skip_to_closing_brace(0);
    EXPECT_EQ(current_token.code, TK_RBRACE);
    next_token();
    EXPECT_EQ(current_token.code, TK_END);
    EXPECT_EQ(message_ids(), std::vector<std::string>{});

    open("a { b } } x");
    skip_to_closing_brace(1);
    EXPECT_EQ(current_token.code, TK_RBRACE);
    next_token();
    EXPECT_EQ(current_token.code, TK_VALUEREFERENCE);

    open("{ a { b } END");
    skip_to_closing_brace(0);
    EXPECT_EQ(current_token.code, TK_END);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0270E"});
}

// Without a syntax option, the first identifier of an EXTERNAL value chooses its form
// and counts as a construct of that syntax.
TEST_F(ValueParser, ExternalFormChosenByTheFirstIdentifier) {
    ASSERT_NE(predefined_external, nullptr);
    struct {
        const char* text;
        bool to_1990;
        const char* construct;
    } cases[] = {
        {"{ direct-reference {1 2}, encoding octet-aligned '00'H }", true, "direct-reference"},
        {"{ identification syntax {1 2}, data-value '00'H }", false, "identification"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        type_node* start = c.to_1990 ? predefined_external : predefined_external_encoded;
        type_node* ext = reference("Ext", start);
        open(c.text);
        clear_syntax_fields();
        EXPECT_NE(parse_value(ext), nullptr);
        EXPECT_EQ(ext->payload[1].type, c.to_1990 ? predefined_external_encoded : predefined_external);
        EXPECT_TRUE(syntax_construct_recorded());
        EXPECT_STREQ(syntax_recorded_text(), c.construct);
        EXPECT_EQ(syntax_recorded_kind(), c.to_1990 ? SYNTAX_1990 : SYNTAX_LATER);
    }
}

} // namespace

// A ValueFromObject value gives the walkers the slot of the object it names; a value
// that only carries a name, a dummy-parameter reference or a still deferred text gives
// none.
TEST_F(ValueParser, ValueFromObjectGivesTheSlotOfItsObject) {
    value_node* object = new_value(nullptr, nullptr);
    value_reference_record from_object{VALUE_REFERENCE_FROM_OBJECT, object, nullptr, nullptr};
    value_node* field_value = new_value(nullptr, intern_name("(ValueFromObject)"));
    field_value->payload[3].reference = &from_object;
    value_node** slot = value_reference_object_slot(field_value);
    ASSERT_EQ(slot, &from_object.object);
    EXPECT_EQ(*slot, object);

    value_reference_record dummy{VALUE_REFERENCE_DUMMY, nullptr, nullptr, nullptr};
    value_node* dummy_value = new_value(nullptr, intern_name("d"));
    dummy_value->payload[3].reference = &dummy;
    EXPECT_EQ(value_reference_object_slot(dummy_value), nullptr);

    value_node* named = new_value(nullptr, intern_name("v"));
    EXPECT_EQ(value_reference_object_slot(named), nullptr);

    field_value->flags |= VALUE_FLAG_DEFERRED;
    EXPECT_EQ(value_reference_object_slot(field_value), nullptr);
    EXPECT_EQ(value_reference_object_slot(nullptr), nullptr);
}
