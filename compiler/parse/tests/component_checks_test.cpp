// The component checks of the value parsers over component lists read by the type
// parser: value positions and the recursion errors, the component named by an
// identifier, the component chosen for a value without identifier, the components left
// without a value, and which tokens can begin a value of a component.
#include <string>
#include <vector>

#include "compiler/parse/component_checks.h"
#include "type_parser_fixture.h"

namespace {

// Lists with extension additions and unnamed components are read under -2008 (whose
// A0325W for each unnamed component is not what these tests look at).
class ComponentChecksTest : public TypeParserTest {
protected:
    void SetUp() override {
        TypeParserTest::SetUp();
        give_flag(flag::syntax2008);
        give_flag(flag::ber);
        recovery_state.continue_on_error = true; // syntax errors return to the test
    }

    void read_types(const std::string& text) {
        parse_module_text(text);
        forget_messages();
    }

    // The component list of a defined SEQUENCE, SET or CHOICE.
    static component_record* components_of(const char* name) {
        type_node* type = resolve_type(defined_type(name));
        return type != nullptr ? type->payload[0].component : nullptr;
    }

    // Makes the first token of the text current (the module's bindings stay).
    void at_token(const std::string& text) {
        input.open(text, "value.asn", "");
        next_token();
    }

    static std::string name_of(const component_record* c) {
        return c == nullptr ? "(none)" : c->name != nullptr ? c->name->text : "(unnamed)";
    }
};

} // namespace

TEST_F(ComponentChecksTest, PositionsExpandUnnamedChoicesAndComponentsOf) {
    read_types("S ::= SET { a INTEGER, b BOOLEAN }\n"
               "C ::= CHOICE { x INTEGER, y BOOLEAN }\n"
               "S2 ::= SET { a INTEGER, C }\n"
               "Base ::= SET { p INTEGER, ..., q BOOLEAN }\n"
               "S3 ::= SET { COMPONENTS OF Base, r NULL }\n");
    EXPECT_EQ(count_value_components(components_of("S")), 2);
    EXPECT_EQ(count_value_components(components_of("S2")), 3);
    // The extension addition q of Base is not a position of S3.
    EXPECT_EQ(count_value_components(components_of("S3")), 2);
    EXPECT_TRUE(message_ids().empty()) << messages();
    EXPECT_EQ(inside_components_of, 0);
    EXPECT_EQ(defined_type("Base")->visit, VISIT_IDLE);
}

TEST_F(ComponentChecksTest, RecursiveUnnamedChoiceAndComponentsOfAreReported) {
    read_types("R ::= CHOICE { a INTEGER, R }\n"
               "X ::= SET { a INTEGER, COMPONENTS OF X }\n");
    // R: a, then R's alternatives once more: a, and R itself again (A0068E).
    EXPECT_EQ(count_value_components(components_of("R")), 2);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0068E"});
    // X: a, then X's components through COMPONENTS OF: a, and X again (A0040E).
    EXPECT_EQ(count_value_components(components_of("X")), 2);
    EXPECT_EQ(message_ids(), (std::vector<std::string>{"A0068E", "A0040E"}));
    EXPECT_NE(messages().find("Type 'X' contains a circular reference"), std::string::npos) << messages();
    EXPECT_EQ(defined_type("R")->visit, VISIT_IDLE);
    EXPECT_EQ(defined_type("X")->visit, VISIT_IDLE);
}

TEST_F(ComponentChecksTest, ComponentsOfMustIncludeTheRightKindOfList) {
    read_types("Set ::= SET { a INTEGER }\n"
               "Seq ::= SEQUENCE { COMPONENTS OF Set, b NULL }\n");
    // A SEQUENCE value needs COMPONENTS OF a SEQUENCE: fatal.
    EXPECT_THROW(check_component_recursion(components_of("Seq")), fatal_exit_jump);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0124S"});
    EXPECT_EQ(inside_components_of, 0);
}

TEST_F(ComponentChecksTest, FindByIdentifierCountsPositions) {
    read_types("C ::= CHOICE { x INTEGER, y BOOLEAN }\n"
               "Base ::= SET { p INTEGER, ..., q BOOLEAN }\n"
               "S ::= SET { COMPONENTS OF Base, C, r NULL }\n");
    struct {
        const char* token;
        const char* found;
        int position;
    } cases[] = {{"p", "p", 0}, {"y", "y", 2}, {"r", "r", 3}, {"zz", "(none)", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        at_token(c.token);
        int position = -1;
        int counter = 0;
        component_record* found = find_value_component(components_of("S"), &position, &counter);
        EXPECT_EQ(name_of(found), c.found);
        EXPECT_EQ(position, c.position);
    }
    EXPECT_TRUE(message_ids().empty()) << messages();
    // An extension addition reached through COMPONENTS OF is not a component of S.
    at_token("q");
    int position = -1;
    int counter = 0;
    EXPECT_EQ(find_value_component(components_of("S"), &position, &counter), nullptr);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0514E"});
    EXPECT_NE(
        messages().find("The element 'q', which is an extension, is not an element of COMPONENTS OF 'Base'"),
        std::string::npos)
        << messages();
}

TEST_F(ComponentChecksTest, ChooseTheComponentOfAValueWithoutIdentifier) {
    read_types("A ::= SET { a INTEGER, b INTEGER OPTIONAL }\n"
               "B ::= SET { a BOOLEAN, b INTEGER }\n"
               "C ::= SET { c CHOICE { x INTEGER, y BOOLEAN }, n INTEGER }\n"
               "D ::= SET { INTEGER, INTEGER }\n"
               "E ::= SET { a INTEGER OPTIONAL, b INTEGER }\n");
    struct {
        const char* type;
        const char* token;
        std::vector<uint8_t> given;
        const char* chosen;
        int position;
        const char* warning; // the A0211W text expected, or none
    } cases[] = {
        // Two candidates: the mandatory one first stays, with the plain warning.
        {"A", "5", {0, 0}, "a", 0, "belongs to.\n"},
        // a has its value: b is the only candidate.
        {"A", "5", {1, 0}, "b", 1, nullptr},
        // Only BOOLEAN begins with TRUE.
        {"B", "TRUE", {0, 0}, "a", 0, nullptr},
        // A CHOICE yields to a later component that is no CHOICE.
        {"C", "5", {0, 0}, "n", 1, "belongs to.\n"},
        // Two unnamed mandatory candidates: the first is assumed, by number.
        {"D", "5", {0, 0}, "(unnamed)", 0, "Assuming element #1."},
        // A named OPTIONAL candidate yields to a later mandatory one.
        {"E", "5", {0, 0}, "b", 1, "belongs to.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.token);
        forget_messages();
        at_token(c.token);
        component_record* chosen = nullptr;
        int position = -1;
        int counter = 0;
        choose_value_component(components_of(c.type), &chosen, &position, &counter, c.given.data());
        EXPECT_EQ(name_of(chosen), c.chosen);
        EXPECT_EQ(position, c.position);
        if (c.warning == nullptr) {
            EXPECT_TRUE(message_ids().empty()) << messages();
        } else {
            EXPECT_EQ(message_ids(), std::vector<std::string>{"A0211W"});
            EXPECT_NE(messages().find(c.warning), std::string::npos) << messages();
        }
    }
}

TEST_F(ComponentChecksTest, MissingValuesAreReported) {
    read_types("S ::= SET { a INTEGER, b INTEGER OPTIONAL, c BOOLEAN DEFAULT TRUE, d NULL }\n"
               "X ::= SET { a INTEGER, ..., e INTEGER }\n"
               "U ::= SET { CHOICE { x INTEGER, y NULL }, n INTEGER }\n");
    at_token("}");
    const uint8_t a_given[] = {1, 0, 0, 0};
    int counter = 0;
    check_missing_values(components_of("S"), a_given, &counter);
    EXPECT_EQ(counter, 4);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0123E"});
    EXPECT_NE(messages().find("expected a value for 'd'."), std::string::npos) << messages();

    // The unnamed CHOICE is satisfied by a value of any alternative.
    const uint8_t y_given[] = {0, 1, 1};
    counter = 0;
    check_missing_values(components_of("U"), y_given, &counter);
    EXPECT_EQ(counter, 3);
    EXPECT_EQ(message_ids().size(), 1u);
    const uint8_t none_given[] = {0, 0, 1};
    counter = 0;
    check_missing_values(components_of("U"), none_given, &counter);
    EXPECT_EQ(message_ids(), (std::vector<std::string>{"A0123E", "A0224E"}));

    // A mandatory extension addition needs a value unless bad values are allowed.
    const uint8_t nothing[] = {0, 0};
    counter = 0;
    check_missing_values(components_of("X"), nothing, &counter);
    EXPECT_EQ(message_ids(), (std::vector<std::string>{"A0123E", "A0224E", "A0123E", "A0123E"}));
    give_flag(flag::allowbadvalues);
    forget_messages();
    counter = 0;
    check_missing_values(components_of("X"), nothing, &counter);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0123E"});
    EXPECT_NE(messages().find("expected a value for 'a'."), std::string::npos) << messages();
}

TEST_F(ComponentChecksTest, TokensThatCanBeginAValueOfEachForm) {
    read_types("T ::= SEQUENCE {\n"
               "  b BOOLEAN, i INTEGER, bits BIT STRING, octets OCTET STRING, n NULL,\n"
               "  seq SEQUENCE { x INTEGER }, list SET OF INTEGER, oid OBJECT IDENTIFIER,\n"
               "  text IA5String, e ENUMERATED { red }, r REAL, any ANY,\n"
               "  c CHOICE { x BOOLEAN, y NULL }, later Undefined }\n");
    struct {
        const char* component;
        const char* accepted;
        const char* refused;
    } cases[] = {
        {"b", "TRUE", "5"},       {"i", "-", "'01'B"},
        {"i", "name", "{"},       {"bits", "'0F'H", "5"},
        {"bits", "{", "TRUE"},    {"octets", "'01'B", "{"},
        {"n", "NULL", "{"},       {"seq", "{", "5"},
        {"list", "{", "5"},       {"oid", "{", "5"},
        {"text", "\"abc\"", "5"}, {"e", "red", "5"},
        {"r", "5.5", "TRUE"},     {"r", "PLUS-INFINITY", "NULL"},
        {"any", "INTEGER", "5"},  {"any", "Name", "}"},
        {"c", "TRUE", "5"},       {"c", "NULL", "{"},
        {"later", "5", "}"},
    };
    for (const auto& c : cases) {
        component_record* component = find_component(intern_name(c.component), components_of("T"));
        ASSERT_NE(component, nullptr) << c.component;
        at_token(c.accepted);
        EXPECT_TRUE(value_may_start_component(component)) << c.component << " " << c.accepted;
        at_token(c.refused);
        EXPECT_FALSE(value_may_start_component(component)) << c.component << " " << c.refused;
    }
    EXPECT_EQ(resolve_type(defined_type("T"))->payload[0].component->type->visit, VISIT_IDLE);
    EXPECT_TRUE(message_ids().empty()) << messages();
}
