// Tests of XML value notation: XMLValueAssignments compiled through pass 1 (their
// messages all come from there), the values they build for each kind of type, and
// values whose type is defined after them, read again once it is known.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/num_value.h"
#include "compiler/parse/oid_values.h"
#include "compiler/parse/tests/captured_compilation.h"
#include "compiler/parse/xml_parser.h"
#include "compiler/testing/parse_input_fixture.h"
#include "compiler/testing/temp_directory.h"

namespace {

std::vector<std::string> message_ids(const std::string& output) {
    return warning_and_error_ids(output);
}

captured_run compile_module(const std::string& body, void (*inspect)(module_list_cell*) = nullptr) {
    return compile_text_captured("X DEFINITIONS ::= BEGIN\n" + body + "END\n", inspect);
}

// The value that a value assignment of the first module holds.
value_node* assigned(module_list_cell* modules, const char* name) {
    if (modules == nullptr) return nullptr;
    for (module_assignment* a = modules->module->assignments; a != nullptr; a = a->next)
        if (a->name != nullptr && std::string(a->name->text) == name && a->binding != nullptr &&
            a->binding->kind == BIND_VALUEREFERENCE) {
            auto* node = static_cast<value_node*>(a->binding->definition);
            return node != nullptr ? node->payload[0].value : nullptr;
        }
    return nullptr;
}

// What the inspections saw, as text (an inspect callback cannot capture).
std::vector<std::string> seen;

std::string boolean_text(const value_node* v) {
    if (v == nullptr) return "none";
    std::string text = v->payload[0].boolean ? "TRUE" : "FALSE";
    if (v->flags2 & VALUE_FLAG2_DIGIT_BOOLEAN) text += " (digit)";
    if (v->flags2 & VALUE_FLAG2_XML) text += " xml";
    return text;
}

void inspect_booleans(module_list_cell* modules) {
    for (const char* name : {"b1", "b2", "b3", "b4"})
        seen.push_back(boolean_text(assigned(modules, name)));
}

TEST(XmlValues, BooleanForms) {
    seen.clear();
    captured_run run = compile_module("Flag ::= BOOLEAN\n"
                                      "b1 ::= <BOOLEAN>true</BOOLEAN>\n"
                                      "b2 ::= <BOOLEAN><false/></BOOLEAN>\n"
                                      "b3 ::= <Flag>1</Flag>\n"
                                      "b4 ::= <Flag> 0 </Flag>\n",
                                      inspect_booleans);
    EXPECT_EQ(message_ids(run.result.messages), std::vector<std::string>{}) << run.result.messages;
    EXPECT_EQ(seen, (std::vector<std::string>{"TRUE xml", "FALSE xml", "TRUE (digit) xml", "FALSE (digit) xml"}));
}

// The wrappers of an open-type value, outermost first (their names, "-" for none), and
// the form of the value they hold.
std::string open_value_shape(const value_node* v) {
    std::string shape;
    while (v != nullptr && v->type != nullptr && resolve_type(v->type) != nullptr &&
           resolve_type(v->type)->form == FORM_ANY) {
        shape += std::string(v->name != nullptr ? v->name->text : "-") + " / ";
        v = v->payload[0].value;
    }
    type_node* held = v != nullptr && v->type != nullptr ? resolve_type(v->type) : nullptr;
    return shape + (held != nullptr ? std::to_string(held->form) : "none");
}

void inspect_open_value_shape(module_list_cell* modules) {
    seen.push_back(open_value_shape(assigned(modules, "a")));
}

// An open-type value whose tag type is defined later keeps the open type's form and is
// wrapped as it would be in place once read again.
TEST(XmlValues, OpenTypeValueReadAgainIsWrappedAsInPlace) {
    const std::string integer = std::to_string(FORM_INTEGER);
    struct {
        const char* body;
        std::string shape;
    } cases[] = {
        {"A ::= ANY\nB ::= ANY\na ::= <A><B><INTEGER>1</INTEGER></B></A>\n", "- / " + integer},
        {"A ::= ANY\na ::= <A><B><INTEGER>1</INTEGER></B></A>\nB ::= ANY\n",
         "(Value for unparsed reference from open type) / - / " + integer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        seen.clear();
        captured_run run = compile_module(c.body, inspect_open_value_shape);
        EXPECT_EQ(message_ids(run.result.messages), std::vector<std::string>{}) << run.result.messages;
        EXPECT_EQ(seen, std::vector<std::string>{c.shape});
    }
}

struct message_case {
    const char* body;
    std::vector<std::string> ids;
};

TEST(XmlValues, MessagesOfTheRules) {
    const message_case cases[] = {
        // A BOOLEAN in another form than the six accepted ones.
        {"b ::= <BOOLEAN>yes</BOOLEAN>\n", {"A0822E"}},
        // A name that is not in the named-number list: the dummy value takes its place.
        {"Level ::= INTEGER { low(1), high(9) }\nl ::= <Level><middle/></Level>\n", {"A0830E"}},
        {"Level ::= INTEGER { low(1), high(9) }\nl ::= <Level><high/></Level>\n", {}},
        {"Colour ::= ENUMERATED { red, green }\nc ::= <Colour>blue</Colour>\n", {"A0830E"}},
        // A mandatory component skipped: the second named first.
        {"P ::= SEQUENCE { a INTEGER, b INTEGER }\np ::= <P><b>2</b></P>\n", {"A0831E"}},
        {"P ::= SEQUENCE { a INTEGER OPTIONAL, b INTEGER }\np ::= <P><b>2</b></P>\n", {}},
        // A component named twice in a SET value.
        {"S ::= SET { a INTEGER, b INTEGER }\ns ::= <S><a>1</a><b>2</b><a>3</a></S>\n", {"A0156E"}},
        // A tag that names no component.
        {"P ::= SEQUENCE { a INTEGER }\np ::= <P><z>1</z></P>\n", {"A0573E"}},
        // An OBJECT IDENTIFIER of one component.
        {"Id ::= OBJECT IDENTIFIER\ni ::= <Id>1</Id>\n", {"A0835E"}},
        {"R ::= RELATIVE-OID\nr ::= <R>abc.5</R>\n", {"A0834E"}},
        // REAL forms.
        {"r1 ::= <REAL>3.5e2</REAL>\nr2 ::= <REAL><PLUS-INFINITY/></REAL>\nr3 ::= <REAL>-INF</REAL>\n", {}},
        {"r ::= <REAL><INFINITY/></REAL>\n", {"A0822E"}},
        // A control character written directly in character data.
        {"t ::= <IA5String>a\x01z</IA5String>\n", {"A0970E"}},
        // Two adjacent hyphens in character data.
        {"t ::= <IA5String>a--b</IA5String>\n", {"A0971E"}},
        // A text that holds a start tag where character data is expected.
        {"T ::= INTEGER\nt ::= <T><x>1</x></T>\n", {"A0821E"}},
        // An empty CHOICE value.
        {"C ::= CHOICE { a INTEGER, b BOOLEAN }\nc ::= <C></C>\n", {"A0822E"}},
        {"C ::= CHOICE { a INTEGER, b BOOLEAN }\nc ::= <C><b><true/></b></C>\n", {}},
        // A name that is not a legal type reference in a Module.Type tag.
        {"t ::= <X.bad>1</X.bad>\n", {"A0990E"}},
        // A Module.Type tag whose module does not define the type.
        {"t ::= <Other.T>1</Other.T>\n", {"A0147E"}},
        // A type that has no XML value (a MACRO instance).
        {"M MACRO ::= BEGIN\nTYPE NOTATION ::= \"K\" type\nVALUE NOTATION ::= value (VALUE INTEGER)\nEND\n"
         "T ::= M K INTEGER\nt ::= <T>1</T>\n",
         {"A0838E"}},
        // A component without an identifier cannot be named by a tag: the type says so,
        // and the value that has to leave the component out.
        {"P ::= SEQUENCE { INTEGER }\np ::= <P></P>\n", {"A0832E", "A0832E"}},
        // The typed element that holds the value of an ANY, an open type or a contained
        // value is an XMLTypedValue, whose XMLValue may be an EmptyElementBoolean or an
        // EmptyElementEnumerated as well as text (X.680): no XMLValueList is involved.
        {"A ::= ANY\na ::= <A><BOOLEAN><true/></BOOLEAN></A>\n", {}},
        {"A ::= ANY\na ::= <A><BOOLEAN>true</BOOLEAN></A>\n", {}},
        {"E ::= ENUMERATED { on, off }\nA ::= ANY\na ::= <A><E><off/></E></A>\nb ::= <E><on/></E>\n", {}},
        {"C ::= CLASS { &id INTEGER UNIQUE, &Type } WITH SYNTAX { ID &id TYPE &Type }\n"
         "Colour ::= ENUMERATED { red, green }\no C ::= { ID 3 TYPE Colour }\nObjs C ::= { o }\n"
         "M ::= SEQUENCE { id C.&id ({Objs}), val C.&Type ({Objs}{@id}) }\n"
         "m ::= <M><id>3</id><val><Colour><green/></Colour></val></M>\n",
         {}},
        {"O ::= OCTET STRING (CONTAINING ENUMERATED { on, off })\n"
         "o ::= <O><ENUMERATED><off/></ENUMERATED></O>\n",
         {}},
        // The same when the element's type is defined later and the value is read again.
        {"A ::= ANY\na ::= <A><E><off/></E></A>\nE ::= ENUMERATED { on, off }\n", {}},
        {"A ::= ANY\na ::= <A><E>off</E></A>\nE ::= ENUMERATED { on, off }\n", {}},
        {"e ::= <E><off/></E>\nE ::= ENUMERATED { on, off }\n", {}},
    };
    for (const message_case& c : cases) {
        SCOPED_TRACE(c.body);
        captured_run run = compile_module(c.body);
        EXPECT_EQ(message_ids(run.result.messages), c.ids) << run.result.messages;
    }
}

std::string string_text(const value_node* v) {
    if (v == nullptr || v->payload[0].string == nullptr) return "none";
    const string_value* s = v->payload[0].string;
    if (s->kind != STRING_VALUE_PIECES) return "decoded";
    int allocated = 0;
    char* joined = join_string_pieces(s->first.pieces, &allocated);
    std::string text = joined != nullptr ? joined : "";
    if (allocated) freemem(joined);
    return text;
}

void inspect_strings(module_list_cell* modules) {
    seen.push_back(string_text(assigned(modules, "t")));
    value_node* list = assigned(modules, "l1");
    int count = 0;
    for (list_cell* c = list != nullptr ? list->payload[0].elements : nullptr; c != nullptr; c = c->next)
        ++count;
    seen.push_back(std::to_string(count));
    list = assigned(modules, "l2");
    count = 0;
    for (list_cell* c = list != nullptr ? list->payload[0].elements : nullptr; c != nullptr; c = c->next)
        ++count;
    seen.push_back(std::to_string(count));
    value_node* later = assigned(modules, "later");
    type_node* resolved = later != nullptr ? resolve_type(later->type) : nullptr;
    seen.push_back(later == nullptr                          ? "none"
                   : (later->flags & VALUE_FLAG_DEFERRED) != 0 ? "deferred"
                   : resolved != nullptr                        ? std::to_string(resolved->form)
                                                                : "unresolved");
}

TEST(XmlValues, StringsListsAndValuesOfLaterTypes) {
    seen.clear();
    captured_run run = compile_module(
        "t ::= <IA5String>ring<bel/>bell</IA5String>\n"
        // BOOLEAN elements as empty elements: a value list; as tagged text: a delimited list.
        "Flags ::= SEQUENCE OF BOOLEAN\n"
        "l1 ::= <Flags><true/><false/><true/></Flags>\n"
        "l2 ::= <Flags><BOOLEAN>true</BOOLEAN><BOOLEAN>false</BOOLEAN></Flags>\n"
        // A value whose type is defined after it is read again once the type is known.
        "later ::= <Later><a>5</a></Later>\n"
        "Later ::= SEQUENCE { a INTEGER }\n",
        inspect_strings);
    EXPECT_EQ(message_ids(run.result.messages), std::vector<std::string>{}) << run.result.messages;
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], "ring\abell");
    EXPECT_EQ(seen[1], "3");
    EXPECT_EQ(seen[2], "2");
    EXPECT_EQ(seen[3], std::to_string(FORM_SEQUENCE));
}

// An INTEGER value read again once its type was known: its number, or what it is instead.
std::string later_integer_text(const value_node* v) {
    if (v == nullptr) return "none";
    if (v->flags & VALUE_FLAG_DEFERRED) return "deferred";
    type_node* resolved = resolve_type(v->type);
    if (resolved == nullptr || resolved->form != FORM_INTEGER || v->payload[0].number == nullptr) return "other";
    return std::to_string(num_to_int64(v->payload[0].number, 0, 0));
}

void inspect_later_components(module_list_cell* modules) {
    value_node* p = assigned(modules, "p");
    for (named_value* c = p != nullptr ? p->payload[0].components : nullptr; c != nullptr; c = c->next)
        seen.push_back(later_integer_text(c->value));
    value_node* l = assigned(modules, "l");
    for (list_cell* c = l != nullptr ? l->payload[0].elements : nullptr; c != nullptr; c = c->next)
        seen.push_back(later_integer_text(static_cast<value_node*>(c->item)));
}

TEST(XmlValues, ComponentsAndElementsOfLaterTypesAreReadAgain) {
    seen.clear();
    captured_run run = compile_module("P ::= SEQUENCE { a Later, b BOOLEAN }\n"
                                      "p ::= <P><a>7</a><b><true/></b></P>\n"
                                      "L ::= SEQUENCE OF Later\n"
                                      "l ::= <L><Later>1</Later><Later>-2</Later></L>\n"
                                      "Later ::= INTEGER\n",
                                      inspect_later_components);
    EXPECT_EQ(message_ids(run.result.messages), std::vector<std::string>{}) << run.result.messages;
    EXPECT_EQ(seen, (std::vector<std::string>{"7", "other", "1", "-2"}));
}

void inspect_string(module_list_cell* modules) {
    seen.push_back(string_text(assigned(modules, "t")));
}

// How an open type's value is held: "wrapped <name>" with the wrapper's type, or the
// type of the value as read.
std::string open_value_text(const value_node* v) {
    if (v == nullptr) return "none";
    std::string type = v->type != nullptr && v->type->form == FORM_REFERENCE && v->type->payload[0].name != nullptr
                           ? v->type->payload[0].name->text
                           : "form " + std::to_string(v->type != nullptr ? v->type->form : -1);
    if (v->type != nullptr && resolve_type(v->type) != nullptr && resolve_type(v->type)->form == FORM_ANY)
        return "wrapped in " + type + (v->name != nullptr ? std::string(" as ") + v->name->text : "");
    if (v->payload[0].value != nullptr && v->name != nullptr && v->flags2 & VALUE_FLAG2_XML &&
        resolve_type(v->type) != nullptr && resolve_type(v->type)->form == FORM_INTEGER &&
        v->payload[0].value->type != nullptr)
        return "wrapped in " + type + " as " + v->name->text;
    return "as read, " + type;
}

void inspect_open_values(module_list_cell* modules) {
    for (const char* name : {"a", "b", "c"})
        seen.push_back(open_value_text(assigned(modules, name)));
}

TEST(XmlValues, OpenTypeValuesAreHeldAsTheNotationHoldsThem) {
    seen.clear();
    captured_run run = compile_module("A ::= ANY\nL ::= INTEGER { one(1) }\n"
                                      "a ::= <A><BOOLEAN>true</BOOLEAN></A>\n"
                                      "b ::= <A><A><BOOLEAN>true</BOOLEAN></A></A>\n"
                                      "c ::= <A><L><one/></L></A>\n",
                                      inspect_open_values);
    EXPECT_EQ(message_ids(run.result.messages), std::vector<std::string>{}) << run.result.messages;
    EXPECT_EQ(seen, (std::vector<std::string>{"as read, form 4", "wrapped in A", "wrapped in L as one"}));
}

TEST(XmlValues, CharacterReferencesAndEntitiesInStrings) {
    seen.clear();
    captured_run run = compile_module("t ::= <IA5String>&#x41;&#66;&lt;&amp;</IA5String>\n", inspect_string);
    EXPECT_EQ(message_ids(run.result.messages), std::vector<std::string>{}) << run.result.messages;
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0], "AB<&");
}

TEST(XmlValues, AReferenceBeyondTheLargestCodePointIsRefused) {
    const message_case cases[] = {
        // The reference does not read, so the element's content is not what the type
        // takes.
        {"t ::= <IA5String>&#x110000;</IA5String>\n", {"A0821E"}},
        {"t ::= <UTF8String>&#x7FFFFFFF;</UTF8String>\n", {"A0821E"}},
        // UniversalString reads references of 31 bits, and the string cannot hold one
        // beyond 0x10FFFF; beyond 31 bits there is no reference.
        {"t ::= <UniversalString>&#x110000;</UniversalString>\n", {"A0970E"}},
        {"t ::= <UniversalString>&#x80000000;</UniversalString>\n", {"A0821E"}},
        {"t ::= <UniversalString>&#x10FFFF;</UniversalString>\n", {}},
        // Surrogates and the two non-characters of a plane's end.
        {"t ::= <UTF8String>a&#xD800;b</UTF8String>\n", {"A0970E"}},
        {"t ::= <UTF8String>&#xFFFE;&#xFFFF;</UTF8String>\n", {"A0970E", "A0970E"}},
    };
    for (const message_case& c : cases) {
        SCOPED_TRACE(c.body);
        captured_run run = compile_module(c.body);
        EXPECT_EQ(message_ids(run.result.messages), c.ids) << run.result.messages;
    }
    // The largest code point is a character like any other: the string is converted to
    // code points.
    seen.clear();
    compile_module("t ::= <UTF8String>a&#x10FFFF;b</UTF8String>\n", inspect_string);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0], "decoded");
}

TEST(XmlValues, NonShortestUtf8IsRefused) {
    captured_run run = compile_module("t ::= <UTF8String>\xC0\xAF</UTF8String>\n");
    EXPECT_EQ(message_ids(run.result.messages), std::vector<std::string>{"C0811E"}) << run.result.messages;
    EXPECT_EQ(run.result.status, 1);
}

TEST(XmlValues, NestingIsBounded) {
    // A recursive SEQUENCE written n levels deep.
    auto nested = [](int n) {
        std::string value;
        for (int i = 0; i < n; ++i)
            value += "<a>";
        for (int i = 0; i < n; ++i)
            value += "</a>";
        return "T ::= SEQUENCE { a T OPTIONAL }\nt ::= <T>" + value + "</T>\n";
    };
    captured_run fits = compile_module(nested(200));
    EXPECT_EQ(message_ids(fits.result.messages), std::vector<std::string>{}) << fits.result.messages;
    captured_run deep = compile_module(nested(300));
    EXPECT_EQ(message_ids(deep.result.messages), std::vector<std::string>{"C0299S"}) << deep.result.messages;
    EXPECT_EQ(deep.result.status, 1);
}

TEST(XmlValues, AValueCutByTheEndOfTheFile) {
    temp_directory directory("xml_values_test");
    temp_directory::write_file("input.asn", "X DEFINITIONS ::= BEGIN\nt ::= <IA5String>abc");
    captured_run run = run_with_stderr_captured(
        {"-messageFormat", "emacs", "-norelaxedMode", directory.path() + "/input.asn"});
    std::vector<std::string> ids = message_ids(run.result.messages);
    ASSERT_FALSE(ids.empty()) << run.result.messages;
    EXPECT_EQ(ids.back(), "C0837S") << run.result.messages;
}

class XmlValueCategory : public ParseInputTest {};

// The category of the element type of a list: value list (1), delimited items (3), or
// decided by the next tag (4) after the assignment used the empty-element form only.
TEST_F(XmlValueCategory, FollowsTheFormAndTheFormsUsed) {
    struct category_case {
        type_form form;
        uint32_t usage;
        int category;
    };
    const category_case cases[] = {
        {FORM_INTEGER, 0, 3},
        {FORM_SEQUENCE_OF, 0, 3},
        {FORM_REAL, 0, 3},
        {FORM_NULL, 0, 1},
        {FORM_CHOICE, 0, 1},
        {FORM_BOOLEAN, 0, 1},
        {FORM_BOOLEAN, XML_FORM_EMPTY_BOOLEAN, 4},
        {FORM_BOOLEAN, XML_FORM_EMPTY_BOOLEAN | XML_FORM_TEXT_BOOLEAN, 3},
        {FORM_BOOLEAN, XML_FORM_EMPTY_ENUMERATED, 1},
        {FORM_ENUMERATED, XML_FORM_EMPTY_ENUMERATED, 4},
        {FORM_ENUMERATED, XML_FORM_TEXT_ENUMERATED, 3},
    };
    for (const category_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.form) + " " + std::to_string(c.usage));
        xml_state.form_usage = c.usage;
        EXPECT_EQ(xml_value_category(new_type(c.form)), c.category);
    }
    xml_state.form_usage = 0;
    EXPECT_TRUE(messages().empty()) << messages();
}

// A form that has no XML value is an internal error, with its reason under -zdebug.
TEST_F(XmlValueCategory, AFormWithoutXmlValuesIsAnInternalError) {
    EXPECT_EQ(xml_value_category(new_type(FORM_CLASS)), 0);
    EXPECT_NE(messages().find("C0829E: COMPILER ERROR #61."), std::string::npos) << messages();
    set_flag(flag::zdebug, true);
    EXPECT_EQ(xml_value_category(new_type(FORM_CLASS)), 0);
    EXPECT_NE(messages().find("C0829E: COMPILER ERROR #61: undefined XML Value category."), std::string::npos)
        << messages();
}

} // namespace
