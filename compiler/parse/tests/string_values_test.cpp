// Tests of the character-string readers: cstrings (decoded when they hold UTF-8), and
// the braced notations of the 2008 syntax: Quadruple, Tuple and CharacterStringList with
// their range checks and the errors for string types that allow neither.
#include "compiler/ast/predefined_types.h"
#include "compiler//parse/string_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/name_table.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/parse/value_parser.h"
#include "value_reader_fixture.h"

namespace {

class StringValues : public ValueReaderTest {
protected:
    value_node* read_string(const std::string& text, const char* type_name) {
        read(text);
        type = string_type(type_name);
        return parse_char_string_value(type);
    }
    static std::vector<int> bytes_of(const string_value* payload) {
        if (payload->kind == STRING_VALUE_QUADRUPLE) {
            const string_char& q = payload->first.quadruple;
            return {q.group, q.plane, q.row, q.cell};
        }
        return {payload->first.tuple[0], payload->first.tuple[1]};
    }
    type_node* type = nullptr;
};

TEST_F(StringValues, CstringsAreDecodedOnlyWhenNotAscii) {
    value_node* value = read_string("\"plain\"", "IA5String");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->type, type);
    EXPECT_EQ(value->payload[0].string->kind, STRING_VALUE_PIECES);
    EXPECT_STREQ(piece_bytes(value->payload[0].string->first.pieces->piece), "plain");

    value = read_string("\"\xC3\xA9t\xC3\xA9\"", "UTF8String");
    ASSERT_NE(value, nullptr);
    const string_value* payload = value->payload[0].string;
    ASSERT_EQ(payload->kind, STRING_VALUE_CHARS);
    ASSERT_EQ(payload->first.chars->count, 3);
    EXPECT_EQ(string_chars_begin(payload->first.chars)[0].cell, 233);
    EXPECT_EQ(string_chars_begin(payload->first.chars)[1].cell, 't');
    EXPECT_EQ(current_token.code, TK_EOF);

    // An ill-formed byte sequence stays as written, with C0811E.
    value = read_string("\"\xC0\xAF\"", "UTF8String");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->payload[0].string->kind, STRING_VALUE_PIECES);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C0811E"});
}

TEST_F(StringValues, QuadruplesAndTuplesByStringType) {
    struct Case {
        const char* text;
        const char* type;
        int32_t kind; // -1: no value
        std::vector<int> bytes;
        std::vector<std::string> ids;
    } cases[] = {
        {"{ 0, 0, 216, 0 }", "BMPString", STRING_VALUE_QUADRUPLE, {0, 0, 216, 0}, {}},
        {"{ 0, 0, 216, 0 }", "UniversalString", STRING_VALUE_QUADRUPLE, {0, 0, 216, 0}, {}},
        // UTF8String refuses the surrogates, 0xFFFE and 0xFFFF.
        {"{ 0, 0, 216, 0 }", "UTF8String", STRING_VALUE_QUADRUPLE, {0, 0, 216, 0}, {"C0044E"}},
        {"{ 0, 0, 223, 255 }", "UTF8String", STRING_VALUE_QUADRUPLE, {0, 0, 223, 255}, {"C0044E"}},
        {"{ 0, 0, 255, 254 }", "UTF8String", STRING_VALUE_QUADRUPLE, {0, 0, 255, 254}, {"C0044E"}},
        {"{ 0, 0, 215, 255 }", "UTF8String", STRING_VALUE_QUADRUPLE, {0, 0, 215, 255}, {}},
        {"{ 0, 0, 224, 0 }", "UTF8String", STRING_VALUE_QUADRUPLE, {0, 0, 224, 0}, {}},
        {"{ 0, 1, 0, 0 }", "UTF8String", STRING_VALUE_QUADRUPLE, {0, 1, 0, 0}, {}},
        // Beyond the limits: an error each, and the low 8 bits kept.
        {"{ 128, 256, 0, 300 }",
         "UniversalString",
         STRING_VALUE_QUADRUPLE,
         {128, 0, 0, 44},
         {"A0430E", "A0430E", "A0430E"}},
        {"{ 1, 2 }", "IA5String", STRING_VALUE_TUPLE, {1, 2}, {}},
        {"{ 7, 15 }", "IA5String", STRING_VALUE_TUPLE, {7, 15}, {}},
        {"{ 8, 16 }", "IA5String", STRING_VALUE_TUPLE, {8, 16}, {"A0430E", "A0430E"}},
        // For UTF8String two numbers are a Quadruple cut short.
        {"{ 1, 2 }", "UTF8String", -1, {}, {"A0226E", "A0120E"}},
        // Types that allow neither: the notation that the numbers would form is named.
        {"{ 1, 2 }", "PrintableString", -1, {}, {"A0694E"}},
        {"{ 0, 0, 1, 2 }", "VisibleString", -1, {}, {"A0694E"}},
        {"{ 1, 2, 3 }", "NumericString", -1, {}, {"A0695E"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.type);
        value_node* value = read_string(c.text, c.type);
        if (c.kind < 0) {
            EXPECT_EQ(value, nullptr);
        } else {
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->type, type);
            EXPECT_EQ(value->payload[0].string->kind, c.kind);
            EXPECT_EQ(bytes_of(value->payload[0].string), c.bytes);
            EXPECT_EQ(current_token.code, TK_EOF);
        }
        EXPECT_EQ(message_ids(), c.ids) << messages();
    }
}

TEST_F(StringValues, MessageTextsOfTheBracedNotations) {
    struct Case {
        const char* text;
        const char* type;
        const char* said;
    } cases[] = {
        {"{ 8, 0 }", "IA5String",
         "A0430E: The number for the TableColumn in a Tuple must be in the range from 0 to 7."},
        {"{ 0, 16 }", "IA5String",
         "A0430E: The number for the TableRow in a Tuple must be in the range from 0 to 15."},
        {"{ 200, 0, 0, 0 }", "BMPString",
         "A0430E: The number for the Group in a Quadruple must be in the range from 0 to 127."},
        {"{ 0, 0, 0, 999 }", "BMPString",
         "A0430E: The number for the Cell in a Quadruple must be in the range from 0 to 255."},
        {"{ 1, 2 }", "PrintableString",
         "A0694E: Invalid CharacterString value. Tuple is permitted only for IA5String types."},
        {"{ 0, 0, 1, 2 }", "VisibleString",
         "A0694E: Invalid CharacterString value. Quadruple is permitted only for UniversalString, BMPString "
         "or "
         "UTF8String types."},
        {"{ 1, 2, 3 }", "NumericString", "A0695E: Invalid CharacterString value."},
        {"{ 0, 0, 216, 0 }", "UTF8String",
         "C0044E: UTF8String characters in the range from {0,0,216,0} to {0,0,223,255}, from {0,0,255,254} "
         "to "
         "{0,0,255,255} and from {128,0,0,0} to {255,255,255,255} are not valid."},
        {"17", "IA5String", "expecting a character string value but found NUMBER"},
        {"{ 1, 2", "IA5String", "A0226E: Symbol, '}', is missing.  Symbol assumed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.type);
        read_string(c.text, c.type);
        EXPECT_TRUE(said(c.said)) << messages();
    }
}

TEST_F(StringValues, CharacterStringListItems) {
    value_node* value = read_string("{ \"ab\", { 0, 0, 0, 65 }, \"\xC3\xA9\" }", "UniversalString");
    ASSERT_NE(value, nullptr);
    const string_value* payload = value->payload[0].string;
    ASSERT_EQ(payload->kind, STRING_VALUE_LIST);
    const string_list_cell* item = payload->first.items;
    // A plain ASCII text is kept as its pieces.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->kind, STRING_ITEM_TEXT);
    EXPECT_STREQ(piece_bytes(static_cast<string_pieces*>(item->item)->piece), "ab");
    // A Quadruple is a value of the string type.
    item = item->next;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->kind, STRING_ITEM_VALUE);
    const value_node* quadruple = static_cast<value_node*>(item->item);
    EXPECT_EQ(quadruple->type, type);
    EXPECT_EQ(bytes_of(quadruple->payload[0].string), (std::vector<int>{0, 0, 0, 65}));
    // A decoded text too.
    item = item->next;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->kind, STRING_ITEM_VALUE);
    EXPECT_EQ(static_cast<value_node*>(item->item)->payload[0].string->kind, STRING_VALUE_CHARS);
    EXPECT_EQ(item->next, nullptr);
    EXPECT_TRUE(message_ids().empty()) << messages();
    EXPECT_EQ(current_token.code, TK_EOF);

    // A name is a defined value of the string type.
    value = read_string("{ \"ab\", greeting }", "UniversalString");
    ASSERT_NE(value, nullptr);
    item = value->payload[0].string->first.items->next;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->kind, STRING_ITEM_VALUE);
    ASSERT_NE(static_cast<value_node*>(item->item)->name, nullptr);
    EXPECT_STREQ(static_cast<value_node*>(item->item)->name->text, "greeting");

    // A braced item must hold numbers.
    read_string("{ \"a\", { x } }", "UniversalString");
    EXPECT_TRUE(said("expecting a character string value but found valuereference or identifier"))
        << messages();
}

TEST_F(StringValues, StringListForIriTypesWarnsOnlyForDesigners) {
    read_string("{ \"a\" }", "OID-IRI");
    EXPECT_TRUE(message_ids().empty()) << messages();
    set_flag(flag::designerWarnings, true);
    value_node* value = read_string("{ \"a\" }", "OID-IRI");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->payload[0].string->kind, STRING_VALUE_LIST);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A1296W"}) << messages();
}

TEST_F(StringValues, BracesAreTheLaterSyntax) {
    use_syntax(syntax_option::given_1990);
    EXPECT_EQ(read_string("{ 1, 2 }", "IA5String"), nullptr);
    EXPECT_TRUE(said("expecting a character string value but found '{'")) << messages();

    use_syntax(syntax_option::none);
    read_string("{ 1, 2 }", "IA5String");
    EXPECT_TRUE(syntax_construct_recorded());
    EXPECT_EQ(syntax_recorded_kind(), SYNTAX_LATER);
    EXPECT_STREQ(syntax_recorded_text(), "CharacterStringList, Quadruple, or Tuple");
}

TEST_F(StringValues, QuadrupleOfATypeThatIsNoStringIsACompilerError) {
    read("{ 1, 2 }");
    next_token();
    EXPECT_EQ(parse_quadruple_or_tuple(predefined_integer), nullptr);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0429E"});
}

TEST_F(StringValues, UntypedCstringGetsAStringTypeOfItsOwn) {
    read("\"x\" 5");
    value_node* value = parse_untyped_cstring();
    ASSERT_NE(value, nullptr);
    ASSERT_NE(value->type, nullptr);
    EXPECT_EQ(value->type->form, FORM_STRING);
    EXPECT_EQ(value->payload[0].string->kind, STRING_VALUE_PIECES);
    EXPECT_EQ(current_token.code, TK_NUMBER);
}

} // namespace

// Under -helpernames a character beyond one byte marks the helper wrappers of
// UniversalString and BMPString used; plain text does not.
TEST_F(StringValues, WideCharactersMarkTheHelperWrappersUsed) {
    set_flag(flag::helperNames, true);
    predefined_types_init();
    ASSERT_NE(predefined_helper_universal_string, nullptr);
    ASSERT_NE(predefined_helper_bmp_string, nullptr);
    read_string("\"plain\"", "UTF8String");
    EXPECT_EQ(predefined_helper_universal_string->visit, 0);
    EXPECT_EQ(predefined_helper_bmp_string->visit, 0);
    read_string("\"\xC3\xA9t\xC3\xA9\"", "UTF8String");
    EXPECT_EQ(predefined_helper_universal_string->visit, 1);
    EXPECT_EQ(predefined_helper_bmp_string->visit, 1);
}
