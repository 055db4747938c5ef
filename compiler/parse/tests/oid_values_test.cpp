// Tests of the OBJECT IDENTIFIER and RELATIVE-OID readers: the well-known arc names of
// the first three arcs, NumberForm and NameAndNumberForm, the component count, the
// DefinitiveIdentifier texts, and the arc-name table.
#include "compiler/parse/oid_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/name_table.h"
#include "compiler/lex/syntax_version.h"
#include "compiler/parse/module_parser.h"
#include "compiler/parse/value_parser.h"
#include "value_reader_fixture.h"

namespace {

// A component as read: its name ("" for none) and its number.
struct arc {
    std::string name;
    std::string number;
    bool operator==(const arc& other) const { return name == other.name && number == other.number; }
};

std::ostream& operator<<(std::ostream& out, const arc& a) {
    return out << "{" << a.name << " " << a.number << "}";
}

class OidValues : public ValueReaderTest {
protected:
    // Binds a valuereference to a value of the type (a value assignment already read).
    static value_node* bind(const char* name, type_node* type) {
        name_atom* atom = intern_name(name);
        value_node* value = new_value(type, atom);
        bind_name(atom, BIND_VALUEREFERENCE)->definition = value;
        return value;
    }
    // The components from the first to the last.
    static std::vector<arc> arcs_of(const value_node* last) {
        std::vector<arc> arcs;
        for (const value_node* c = last; c != nullptr; c = c->payload[OID_PAYLOAD_PREVIOUS].value) {
            const name_atom* name = c->payload[OID_PAYLOAD_NAME].name;
            arcs.insert(arcs.begin(),
                        arc{name ? name->text : "", number_text(c->payload[OID_PAYLOAD_NUMBER].value)});
        }
        return arcs;
    }
};

TEST_F(OidValues, WellKnownNamesGiveTheFirstThreeArcs) {
    struct Case {
        const char* text;
        std::vector<arc> arcs;
        std::vector<std::string> ids;
    } cases[] = {
        // itu-t 0, recommendation 0, and under 0 0 the letter x stands for 24.
        {"{ itu-t recommendation x 680 }",
         {{"itu-t", "0"}, {"recommendation", "0"}, {"x", "24"}, {"", "680"}},
         {}},
        {"{ ccitt data 5 }", {{"ccitt", "0"}, {"data", "9"}, {"", "5"}}, {}},
        {"{ iso member-body f(250) }", {{"iso", "1"}, {"member-body", "2"}, {"f", "250"}}, {}},
        {"{ iso(1) standard 8571 }", {{"iso", "1"}, {"standard", "0"}, {"", "8571"}}, {}},
        {"{ joint-iso-itu-t 27 }", {{"joint-iso-itu-t", "2"}, {"", "27"}}, {}},
        // Arcs given as numbers count for the letter rule too.
        {"{ 0 0 q 9 }", {{"", "0"}, {"", "0"}, {"q", "17"}, {"", "9"}}, {}},
        // Only the low 16 bits of a number are remembered as an arc: 65536 counts as 0.
        {"{ 65536 0 a }", {{"", "65536"}, {"", "0"}, {"a", "1"}}, {}},
        // A name in NameAndNumberForm that the table does not know at position 1 is warned.
        {"{ foo(1) 2 3 }", {{"foo", "1"}, {"", "2"}, {"", "3"}}, {"A0218W"}},
        // The number written with a known name is kept as written.
        {"{ iso(7) 3 }", {{"iso", "7"}, {"", "3"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        read(c.text);
        value_node* last = parse_oid_value(predefined_object_identifier, false);
        EXPECT_EQ(arcs_of(last), c.arcs);
        EXPECT_EQ(message_ids(), c.ids) << messages();
        EXPECT_EQ(current_token.code, TK_EOF); // the closing brace was read
    }
    read("{ foo(1) 2 }");
    parse_oid_value(predefined_object_identifier, false);
    EXPECT_TRUE(said("A0218W: 'foo' is not a standard identifier for component 1.")) << messages();
}

TEST_F(OidValues, ComponentsAreValuesOfTheGivenTypeWithTheLineOfTheirLastToken) {
    read("{ iso\n member-body\n f(\n 250 ) 7 }");
    value_node* last = parse_oid_value(predefined_object_identifier, false);
    std::vector<int32_t> lines;
    for (value_node* c = last; c != nullptr; c = c->payload[OID_PAYLOAD_PREVIOUS].value) {
        EXPECT_EQ(c->type, predefined_object_identifier);
        EXPECT_EQ(c->payload[OID_PAYLOAD_NUMBER].value->type, predefined_integer);
        lines.insert(lines.begin(), c->line);
    }
    EXPECT_EQ(lines, (std::vector<int32_t>{1, 2, 4, 4}));
}

TEST_F(OidValues, FewerThanTwoComponentsWithoutLeadingValue) {
    struct Case {
        const char* text;
        bool definitive;
        const char* expected;
    } cases[] = {
        {"{ 1 }", false, "expecting a defined value or an object identifier component but found '}'"},
        {"{ iso }", false, "expecting a defined value or an object identifier component but found '}'"},
        {"{ }", false, "expecting a defined value or an object identifier component but found '}'"},
        {"{ 1 }", true, "expecting on object identifier component but found '}'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        read(c.text);
        parse_oid_value(predefined_object_identifier, c.definitive);
        EXPECT_EQ(message_ids(), std::vector<std::string>{"A0120E"});
        EXPECT_TRUE(said(c.expected)) << messages();
        EXPECT_EQ(counters.error_count, 1);
        EXPECT_EQ(current_token.code, TK_EOF);
    }
}

TEST_F(OidValues, TooFewComponentsInAModuleHeaderIsASyntaxError) {
    // Outside every recovery context a syntax error ends the compilation; a plain error
    // does not.
    read("{ 1 }");
    recovery_state.continue_on_error = false;
    in_module_header = true;
    EXPECT_THROW(parse_oid_value(predefined_object_identifier, false), fatal_exit_jump);
    in_module_header = false;
    read("{ 1 }");
    recovery_state.continue_on_error = false;
    EXPECT_NO_THROW(parse_oid_value(predefined_object_identifier, false));
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0120E"});
}

TEST_F(OidValues, MissingBraceAndBadComponent) {
    read("1 2 }");
    value_node* last = parse_oid_value(predefined_object_identifier, false);
    EXPECT_TRUE(said("expecting object identifier value but found NUMBER")) << messages();
    EXPECT_EQ(arcs_of(last), (std::vector<arc>{{"", "1"}, {"", "2"}}));

    read("{ 1 2 ; }");
    EXPECT_EQ(parse_oid_value(predefined_object_identifier, false), nullptr);
    EXPECT_TRUE(said("expecting a defined value, an object identifier component, or '}' but found ';'"))
        << messages();

    read("{ 1 2 [ }");
    EXPECT_EQ(parse_oid_value(predefined_object_identifier, true), nullptr);
    EXPECT_TRUE(said("expecting an object identifier component or '}' but found '['")) << messages();
}

TEST_F(OidValues, RelativeOidComponents) {
    read("{ 5 x(6) 7 }");
    value_node* last = parse_relative_oid_value(predefined_relative_oid, false);
    EXPECT_EQ(arcs_of(last), (std::vector<arc>{{"", "5"}, {"x", "6"}, {"", "7"}}));
    EXPECT_EQ(last->type, predefined_relative_oid);
    EXPECT_TRUE(message_ids().empty()) << messages();

    // One component is enough for a RELATIVE-OID; none is not.
    read("{ 9 }");
    EXPECT_EQ(arcs_of(parse_relative_oid_value(predefined_relative_oid, false)),
              (std::vector<arc>{{"", "9"}}));
    EXPECT_TRUE(message_ids().empty());
    read("{ }");
    parse_relative_oid_value(predefined_relative_oid, false);
    EXPECT_TRUE(said("expecting a defined value or an relative-oid component but found '}'")) << messages();
    read("{ }");
    parse_relative_oid_value(predefined_relative_oid, true);
    EXPECT_TRUE(said("expecting on relatuve-oid component but found '}'")) << messages();
    read("5 }");
    parse_relative_oid_value(predefined_relative_oid, false);
    EXPECT_TRUE(said("expecting relative-oid value but found NUMBER")) << messages();
}

TEST_F(OidValues, DefinedValuesInsideAndInFront) {
    value_node* id_base = bind("id-base", predefined_object_identifier);
    value_node* n = bind("n", predefined_integer);

    // A defined OBJECT IDENTIFIER in front: one more component is enough, and the first
    // component leads on to it.
    read("{ id-base 7 }");
    value_node* last = parse_oid_value(predefined_object_identifier, false);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(number_text(last->payload[OID_PAYLOAD_NUMBER].value), "7");
    EXPECT_EQ(last->payload[OID_PAYLOAD_PREVIOUS].value, id_base);
    EXPECT_TRUE(message_ids().empty()) << messages();

    // A defined INTEGER in front is the first arc itself.
    read("{ n 5 }");
    last = parse_oid_value(predefined_object_identifier, false);
    ASSERT_NE(last, nullptr);
    value_node* first = last->payload[OID_PAYLOAD_PREVIOUS].value;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->payload[OID_PAYLOAD_NUMBER].value, n);
    EXPECT_EQ(first->payload[OID_PAYLOAD_PREVIOUS].value, nullptr);
    EXPECT_TRUE(message_ids().empty()) << messages();

    // After foo(1) no first arc is known, so standard is a defined value; under 0 4 the
    // letter x is no Recommendation series either.
    struct Case {
        const char* text;
        const char* defined;
        std::vector<std::string> ids;
    } cases[] = {{"{ foo(1) standard }", "standard", {"A0218W"}},
                 {"{ 0 4 x }", "x", {}},
                 {"{ 2 recommendation }", "recommendation", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        read(c.text);
        last = parse_oid_value(predefined_object_identifier, false);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->payload[OID_PAYLOAD_NAME].name, nullptr);
        const value_node* defined = last->payload[OID_PAYLOAD_NUMBER].value;
        ASSERT_NE(defined, nullptr);
        ASSERT_NE(defined->name, nullptr);
        EXPECT_STREQ(defined->name->text, c.defined);
        EXPECT_EQ(message_ids(), c.ids) << messages();
    }
}

TEST_F(OidValues, DefinedValueInADefinitiveIdentifier) {
    bind("id-base", predefined_object_identifier);
    read("{ id-base 7 }");
    parse_oid_value(predefined_object_identifier, true);
    EXPECT_TRUE(syntax_construct_recorded());
    EXPECT_EQ(syntax_recorded_kind(), SYNTAX_1990);
    EXPECT_STREQ(syntax_recorded_text(), "Defined value in module object identifier");
    EXPECT_TRUE(message_ids().empty()) << messages();

    use_syntax(syntax_option::given_2008);
    bind("id-base", predefined_object_identifier);
    read("{ id-base 7 }");
    parse_oid_value(predefined_object_identifier, true);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0324W"}) << messages();
}

TEST(WellKnownArcs, NamesOfTheFirstAndSecondArcs) {
    struct Case {
        int32_t first;
        const char* name;
        int32_t number;
    } second_cases[] = {
        {0, "recommendation", 0},
        {0, "question", 1},
        {0, "administration", 2},
        {0, "network-operator", 3},
        {0, "identified-organization", 4},
        {0, "data", 9},
        {1, "standard", 0},
        {1, "registration-authority", 1},
        {1, "member-body", 2},
        {1, "identified-organization", 3},
        // Names of the other first arc, of none, and numbers without a name.
        {1, "recommendation", -1},
        {0, "standard", -1},
        {2, "standard", -1},
        {3, "data", -1},
        {0, "", -1},
    };
    for (const Case& c : second_cases) {
        SCOPED_TRACE(std::to_string(c.first) + " " + c.name);
        EXPECT_EQ(second_arc_number(c.first, c.name), c.number);
    }
    EXPECT_EQ(top_arc_number("itu-t"), 0);
    EXPECT_EQ(top_arc_number("ccitt"), 0);
    EXPECT_EQ(top_arc_number("iso"), 1);
    EXPECT_EQ(top_arc_number("joint-iso-itu-t"), 2);
    EXPECT_EQ(top_arc_number("joint-iso-ccitt"), 2);
    EXPECT_EQ(top_arc_number("ISO"), -1);
    EXPECT_EQ(top_arc_number("recommendation"), -1);
    EXPECT_EQ(top_arc_number(nullptr), -1);
}

} // namespace
