// Tests of the values of the simple built-in types read by parse_value: the nodes made
// for numbers and named numbers, BOOLEAN and NULL, bit strings from bstrings, hstrings
// and named-bit lists, octet strings (also under CONTAINING), ENUMERATED identifiers and
// TIME texts, with the messages for what does not fit.
#include <string>
#include <vector>

#include "compiler/ast/string_pieces.h"
#include "value_parser_fixture.h"

namespace {

class SimpleValues : public ValueParserTest {};

TEST_F(SimpleValues, IntegerValuesAreNumbersOrTheNamedNumbersOwnNodes) {
    struct {
        const char* text;
        const char* number; // of the value read; "(none)" when it is a named node
        const char* name;   // the named node returned, or ""
        std::vector<std::string> messages;
    } cases[] = {
        {"5 ,", "5", "", {}},          {"- 7 ,", "-7", "", {}},
        {"-0 ,", "0", "", {"A0369W"}}, {"18446744073709551615 ,", "18446744073709551615", "", {}},
        {"two ,", "2", "two", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        clear_messages();
        type_node* integer = named_type(FORM_INTEGER, {{"one", 1}, {"two", 2}});
        open(c.text);
        value_node* v = parse_value(integer);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(number_text(v), c.number);
        EXPECT_EQ(name_text(v), c.name);
        if (*c.name != '\0') {
            EXPECT_EQ(v, integer->payload[0].named_numbers->next->entry);
        } else {
            EXPECT_EQ(v->type, integer);
        }
        EXPECT_EQ(current_token.code, TK_COMMA);
        EXPECT_EQ(message_ids(), c.messages);
    }
}

TEST_F(SimpleValues, AnIdentifierThatNamesNoNumberIsAValueReference) {
    type_node* integer = named_type(FORM_INTEGER, {{"one", 1}});
    open("limit ,");
    value_node* v = parse_value(integer);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(name_text(v), "limit");
    EXPECT_TRUE(value_is_reference);
    // The name is now bound to that forward placeholder, which has no value yet.
    name_binding* b = find_binding(intern_name("limit"), BIND_VALUEREFERENCE);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->definition, v);
    EXPECT_EQ(v->payload[0].value, nullptr);
    EXPECT_EQ(message_ids(), std::vector<std::string>{});
}

TEST_F(SimpleValues, IntegerSyntaxErrorsNameWhatWasExpected) {
    struct {
        type_node* type;
        const char* expected;
    } cases[] = {
        {named_type(FORM_INTEGER, {{"one", 1}}), "expecting a number or an identifier but found '{'"},
        {named_type(FORM_INTEGER, {}), "expecting a number but found '{'"},
        {named_type(FORM_ENUMERATED, {{"red", 0}}), "expecting an identifier but found '{'"},
    };
    for (const auto& c : cases) {
        clear_messages();
        open("{ 1 }");
        EXPECT_EQ(parse_value(c.type), nullptr);
        EXPECT_NE(messages().find(c.expected), std::string::npos) << messages();
        EXPECT_EQ(message_ids(), std::vector<std::string>{"A0120E"});
    }
}

TEST_F(SimpleValues, EnumeratedIdentifiersGiveTheEnumerationsNode) {
    type_node* colours = named_type(FORM_ENUMERATED, {{"red", 0}, {"green", 1}, {"blue", 5}});
    open("blue , other");
    value_node* blue = parse_value(colours);
    EXPECT_EQ(blue, colours->payload[0].named_numbers->next->next->entry);
    EXPECT_EQ(number_text(blue), "5");
    next_token();
    value_node* other = parse_value(colours);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(name_text(other), "other");
    EXPECT_NE(find_binding(intern_name("other"), BIND_VALUEREFERENCE), nullptr);
    EXPECT_EQ(message_ids(), std::vector<std::string>{});
}

TEST_F(SimpleValues, BooleanAndNull) {
    open("TRUE FALSE NULL 5");
    value_node* t = parse_value(predefined_boolean);
    value_node* f = parse_value(predefined_boolean);
    value_node* n = parse_value(predefined_null);
    ASSERT_TRUE(t && f && n);
    EXPECT_EQ(t->payload[0].boolean, 1);
    EXPECT_EQ(f->payload[0].boolean, 0);
    EXPECT_EQ(t->type, predefined_boolean);
    EXPECT_EQ(n->type, predefined_null);
    EXPECT_EQ(n->payload[0].word, nullptr);
    EXPECT_EQ(message_ids(), std::vector<std::string>{});
    // Anything else: the error, and TRUE kept.
    value_node* bad = parse_value(predefined_boolean);
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->payload[0].boolean, 1);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0120E"});
    EXPECT_NE(messages().find("expecting TRUE or FALSE but found NUMBER"), std::string::npos);
}

TEST_F(SimpleValues, BitStringsFromBstringsHstringsAndNamedBits) {
    struct {
        const char* text;
        int32_t notation;
        const char* digits;
        std::vector<std::string> bits;
    } cases[] = {
        {"'0101'B ,", BIT_STRING_BSTRING, "0101", {}},
        {"'A5'H ,", BIT_STRING_HSTRING, "A5", {}},
        {"{ c, a } ,", BIT_STRING_NAMED_BITS, "", {"c", "a"}},
        {"{ } ,", BIT_STRING_NAMED_BITS, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        clear_messages();
        type_node* flags = named_type(FORM_BIT_STRING, {{"a", 0}, {"b", 1}, {"c", 7}});
        open(c.text);
        value_node* v = parse_value(flags);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->type, flags);
        EXPECT_EQ(v->payload[0].number32, c.notation);
        if (c.notation == BIT_STRING_NAMED_BITS) {
            EXPECT_EQ(bit_names(v), c.bits);
            if (!c.bits.empty()) {
                EXPECT_EQ(v->payload[1].elements->item, flags->payload[0].named_numbers->next->next->entry);
            }
        } else {
            EXPECT_EQ(piece_text(v->payload[1].text), c.digits);
        }
        EXPECT_EQ(current_token.code, TK_COMMA);
        EXPECT_EQ(message_ids(), std::vector<std::string>{});
    }
}

TEST_F(SimpleValues, NamedBitListErrors) {
    type_node* flags = named_type(FORM_BIT_STRING, {{"a", 0}, {"b", 1}});
    type_node* named = reference("Flags", flags);
    open("{ a, x, b } ,");
    value_node* v = parse_value(named);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(bit_names(v), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0155E"});
    EXPECT_NE(messages().find("Expecting an identifier from the Flags NamedBitList, but found 'x'."),
              std::string::npos)
        << messages();

    clear_messages();
    open("{ a, } ,");
    v = parse_value(flags); // the syntax error returns to the test: the list read so far stays
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(bit_names(v), std::vector<std::string>{"a"});
    EXPECT_NE(messages().find("expecting an identifier but found '}'"), std::string::npos) << messages();

    clear_messages();
    open("{ a b } ,");
    EXPECT_EQ(parse_value(flags), nullptr);
    EXPECT_NE(messages().find("expecting an identifier or a '}' but found"), std::string::npos) << messages();

    clear_messages();
    open("5 ,");
    EXPECT_EQ(parse_value(flags), nullptr);
    EXPECT_NE(messages().find("expecting a bstring, an hstring, or a '{' but found NUMBER"),
              std::string::npos)
        << messages();
}

TEST_F(SimpleValues, OctetStrings) {
    open("'0F'H '1010'B { 1 }");
    value_node* h = parse_value(predefined_octet_string);
    value_node* b = parse_value(predefined_octet_string);
    ASSERT_TRUE(h && b);
    EXPECT_EQ(piece_text(h->payload[0].text), "0F");
    EXPECT_EQ(h->payload[1].number32, 0);
    EXPECT_EQ(piece_text(b->payload[0].text), "1010");
    EXPECT_EQ(b->payload[1].number32, 1);
    EXPECT_EQ(message_ids(), std::vector<std::string>{});
    EXPECT_EQ(parse_value(predefined_octet_string), nullptr);
    EXPECT_NE(messages().find("expecting a bstring, or an hstring but found '{'"), std::string::npos);
}

// A contents constraint without ENCODED BY refuses the string notation and takes a value
// of the contained type after CONTAINING; with ENCODED BY the string notation is fine.
TEST_F(SimpleValues, ContainingValues) {
    type_node* wrapped = containing(predefined_octet_string, predefined_integer);
    open("'AB'H , CONTAINING 42 ,");
    EXPECT_EQ(parse_value(wrapped), nullptr);
    EXPECT_NE(messages().find("expecting CONTAINING but found HSTRING"), std::string::npos) << messages();
    next_token(); // the hstring was not read
    ASSERT_EQ(current_token.code, TK_COMMA);
    next_token();
    clear_messages();
    value_node* v = parse_value(wrapped);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->payload[0].word, nullptr);
    EXPECT_EQ(v->payload[3].type, predefined_integer);
    EXPECT_EQ(number_text(v->payload[2].value), "42");
    EXPECT_EQ(current_token.code, TK_COMMA);

    type_node* bits = containing(predefined_bit_string, predefined_boolean);
    open("CONTAINING TRUE ,");
    v = parse_value(bits);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->payload[1].word, nullptr);
    EXPECT_EQ(v->payload[2].value->payload[0].boolean, 1);

    type_node* encoded = containing(predefined_octet_string, predefined_integer, number_entry("rules", 1));
    open("'AB'H ,");
    v = parse_value(encoded);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(piece_text(v->payload[0].text), "AB");

    // CONTAINING where no contents constraint names a type.
    open("CONTAINING 1 ,");
    EXPECT_EQ(parse_value(predefined_octet_string), nullptr);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0120E"});
}

TEST_F(SimpleValues, TimeValuesKeepTheirTextAndRejectOtherCharacters) {
    type_node* time = make_time_type(14);
    open("\"2019-02-14T10:15:00Z\" \"R2/P1Y2M\" \"2019-02-14t\" 5 ,");
    value_node* point = parse_value(time);
    value_node* recurrence = parse_value(time);
    ASSERT_TRUE(point && recurrence);
    EXPECT_EQ(piece_text(point->payload[0].string->first.pieces->piece), "2019-02-14T10:15:00Z");
    EXPECT_EQ(message_ids(), std::vector<std::string>{});
    value_node* lower = parse_value(time);
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A1168E"});
    EXPECT_NE(messages().find("'tstring' contains at least one invalid character 't'."), std::string::npos);
    value_node* number = parse_value(time);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->type, predefined_integer);
    EXPECT_EQ(number_text(number), "5");
}

// Values nested beyond the limit end the compilation with a message, not a crash.
TEST_F(SimpleValues, NestingIsBounded) {
    type_node* type = predefined_integer;
    std::string text;
    for (int i = 0; i < VALUE_NESTING_LIMIT + 10; ++i) {
        type = containing(predefined_octet_string, type);
        text += "CONTAINING ";
    }
    open(text + "1");
    EXPECT_THROW(parse_value(type), fatal_exit_jump);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C0299S"});
    EXPECT_NE(messages().find("Values are nested more than 256 deep."), std::string::npos);
}

} // namespace
