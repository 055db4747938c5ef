// ASN.1 listings of the constructs that are written back from what the parser kept: the
// property settings of TIME types and the parameterized definitions kept as text. Each
// listing is compiled again and must list to the same text with no new message.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <regex>
#include <set>
#include <string>

#include "integration/outputs/listing_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Lists the module per module, checks the expected lines, then compiles the listing again:
// no message that the first compilation did not give, and the same listing.
void expect_listed_and_round_trip(const std::string& module, const std::vector<std::string>& lines) {
    listing_run first(module, "-ber -warningMessages -modlistingfile", "input.lst");
    ASSERT_EQ(first.compilation.status, 0) << first.compilation.messages;
    for (const std::string& line : lines)
        EXPECT_THAT(first.text, HasSubstr(line)) << first.text;
    listing_run second(first.text, "-ber -warningMessages -modlistingfile", "input.lst");
    ASSERT_EQ(second.compilation.status, 0) << second.compilation.messages << first.text;
    std::multiset<std::string> before = listing_message_ids(first.compilation.messages);
    std::multiset<std::string> after = listing_message_ids(second.compilation.messages);
    for (const std::string& id : std::set<std::string>(after.begin(), after.end()))
        EXPECT_LE(after.count(id), before.count(id)) << id << "\n" << second.compilation.messages;
    EXPECT_EQ(second.text, first.text);
}

// The settings are written as X.680's PropertySettings: Basic first when it was given,
// then the properties in the order Date, Year, Time, Local-or-UTC, Interval-type,
// SE-point, Recurrence, Midnight, whatever order they were written in; one blank between
// pairs. Unlimited recurrence and the numbers of Ln, HMSFn and Rn come back as written.
// One segment holds the whole "(SETTINGS ...)" so the quoted text is never split: at
// indentation 1 after "    T ::= TIME" (column 14) a segment of L characters stays on
// the line when 14 + 1 + L < 79 or when it would pass column 79 even on a continuation
// line (L + 4 + 4 >= 79); otherwise it moves to a continuation line eight columns in.
TEST(settings_listing, property_settings_are_written_in_the_order_of_the_properties) {
    struct settings_case {
        const char* written;
        const char* listed;
        bool continued; // the segment moves to a continuation line
    };
    const settings_case cases[] = {
        {"Year=Proleptic Basic=Date Date=YMD", "Basic=Date Date=YMD Year=Proleptic", false},
        {"Basic=Date Date=C Year=L7", "Basic=Date Date=C Year=L7", false},
        {"Basic=Date Date=YWD Year=Negative", "Basic=Date Date=YWD Year=Negative", false},
        {"Local-or-UTC=Z Basic=Time Time=HMSF3", "Basic=Time Time=HMSF3 Local-or-UTC=Z", false},
        {"Basic=Time Time=HM Local-or-UTC=LD", "Basic=Time Time=HM Local-or-UTC=LD", false},
        // L = 71: too long for a continuation line to help.
        {"Midnight=End Time=H Local-or-UTC=L Basic=Date-Time Date=YD",
         "Basic=Date-Time Date=YD Time=H Local-or-UTC=L Midnight=End", false},
        // L = 66.
        {"Basic=Interval Interval-type=SE SE-point=Date Date=YM",
         "Basic=Interval Date=YM Interval-type=SE SE-point=Date", true},
        // L = 68.
        {"Basic=Rec-Interval Recurrence=Unlimited Interval-type=D",
         "Basic=Rec-Interval Interval-type=D Recurrence=Unlimited", true},
        {"Recurrence=R12 Interval-type=SD SE-point=Time Time=HMS Basic=Rec-Interval",
         "Basic=Rec-Interval Time=HMS Interval-type=SD SE-point=Time Recurrence=R12", false},
        {"Date=Y", "Date=Y", false},
    };
    for (const settings_case& c : cases) {
        SCOPED_TRACE(c.written);
        // U follows, so that T's last segment is written at indentation 1.
        const std::string module = std::string("M DEFINITIONS ::= BEGIN\n"
                                               "T ::= TIME (SETTINGS \"") +
                                   c.written + "\")\nU ::= INTEGER\nEND\n";
        const std::string settings = std::string("(SETTINGS \"") + c.listed + "\")\n";
        expect_listed_and_round_trip(module, {std::string("    T ::= TIME") + (c.continued ? "\n        " : " ") +
                                              settings + "    U ::= INTEGER\n"});
    }
}

TEST(settings_listing, settings_inside_a_larger_constraint_keep_their_parentheses) {
    // Both elements of the union are printed by the union: " |" and a flush between them.
    expect_listed_and_round_trip("M DEFINITIONS ::= BEGIN\n"
                                 "T ::= TIME (SETTINGS \"Basic=Date Date=Y\" | SETTINGS \"Basic=Time Time=H\")\n"
                                 "U ::= INTEGER\n"
                                 "END\n",
                                 {"    T ::= TIME (SETTINGS \"Basic=Date Date=Y\" | SETTINGS \"Basic=Time Time=H\")\n"});
}

// A parameterized definition whose governor is one of its dummies is kept as text until a
// reference instantiates it: the listing copies its right side from the input, blank runs
// made one blank. The parameter list is "{", each dummy as its governor, " : " and its name
// (or the name alone), joined by ",", "}"; then a blank, the governor and " ::= ".
TEST(parameterized_listing, definitions_kept_as_text_are_copied_from_the_input) {
    expect_listed_and_round_trip("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                 "Pair {Type} ::= SEQUENCE { a Type, b Type }\n"
                                 "pair {Type, Type : x} Pair {Type} ::= {  a x,   b x }\n"
                                 "Values {Type, Type : v} Type ::= { v |  2 }\n"
                                 "p Pair {INTEGER} ::= pair {INTEGER, 3}\n"
                                 "V ::= Values {INTEGER, 5}\n"
                                 "END\n",
                                 {"    pair {Type,Type : x} Pair{Type} ::= { a x, b x }\n",
                                  "    Values {Type,Type : v} Type ::= {v | 2}\n",
                                  // A parameterized value reference keeps its actual parameters.
                                  "    p Pair{INTEGER} ::= pair{INTEGER, 3}\n"});
}

} // namespace

namespace {

// Values written in XML value notation are listed in it: "name ::= " and the element of
// the value's type. Each leaf element is one segment (one blank between segments); content
// as X.680's XML value notation writes it: BOOLEAN "true"/"false", numbers in decimal, named
// numbers, enumerations and named bits by their identifiers (the text forms, so that one
// assignment never mixes empty-element and text forms), REAL special values as INF, bit and
// hexadecimal digits bare, NULL and empty lists as empty elements, "&", "<" and ">" as
// entities, 0x7F as "&#x7F;", other control characters as their empty elements, characters
// beyond ASCII as "&#x%.8lX;", OBJECT IDENTIFIER arcs joined by ".", components by their
// identifiers and list items as elements of the item type.
TEST(xml_value_listing, values_in_xml_value_notation_are_listed_in_it) {
    const std::string module = "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                               "Colour ::= ENUMERATED { red, green }\n"
                               "Num ::= INTEGER { one(1) }\n"
                               "Flags ::= BIT STRING { a(0), b(1) }\n"
                               "Pair ::= SEQUENCE { a INTEGER, b BOOLEAN OPTIONAL }\n"
                               "Ch ::= CHOICE { x INTEGER, y NULL }\n"
                               "L ::= SEQUENCE OF BOOLEAN\n"
                               "b ::= <BOOLEAN>true</BOOLEAN>\n"
                               "i ::= <INTEGER>-5</INTEGER>\n"
                               "c ::= <Colour><green/></Colour>\n"
                               "n ::= <Num><one/></Num>\n"
                               "r ::= <REAL>1.5E2</REAL>\n"
                               "inf ::= <REAL><PLUS-INFINITY/></REAL>\n"
                               "bs ::= <BIT_STRING>0101</BIT_STRING>\n"
                               "f ::= <Flags><a/><b/></Flags>\n"
                               "os ::= <OCTET_STRING>0A1B</OCTET_STRING>\n"
                               "nl ::= <NULL/>\n"
                               "s ::= <UTF8String>a&amp;b&lt;c&gt;<bel/>&#x7F;&#xE9;</UTF8String>\n"
                               "oid ::= <OBJECT_IDENTIFIER>iso(1).member-body(2).840</OBJECT_IDENTIFIER>\n"
                               "p ::= <Pair><a>1</a><b>false</b></Pair>\n"
                               "ch ::= <Ch><y/></Ch>\n"
                               "l ::= <L><true/><false/></L>\n"
                               "e ::= <L></L>\n"
                               "END\n";
    expect_listed_and_round_trip(module, {"    b ::= <BOOLEAN>true</BOOLEAN>\n",
                                          "    i ::= <INTEGER>-5</INTEGER>\n",
                                          "    c ::= <Colour>green</Colour>\n",
                                          "    n ::= <Num>one</Num>\n",
                                          "    r ::= <REAL>1.5E2</REAL>\n",
                                          "    inf ::= <REAL>INF</REAL>\n",
                                          "    bs ::= <BIT_STRING>0101</BIT_STRING>\n",
                                          "    f ::= <Flags>a b</Flags>\n",
                                          "    os ::= <OCTET_STRING>0A1B</OCTET_STRING>\n",
                                          "    nl ::= <NULL/>\n",
                                          "    s ::= <UTF8String>a&amp;b&lt;c&gt;<bel/>&#x7F;&#x000000E9;</UTF8String>\n",
                                          "    oid ::= <OBJECT_IDENTIFIER>iso(1).member-body(2).840</OBJECT_IDENTIFIER>\n",
                                          "    p ::= <Pair> <a>1</a> <b>false</b> </Pair>\n",
                                          "    ch ::= <Ch> <y/> </Ch>\n",
                                          "    l ::= <L> <BOOLEAN>true</BOOLEAN> <BOOLEAN>false</BOOLEAN> </L>\n",
                                          "    e ::= <L/>\n"});
}

// An open-type or ANY value in ASN.1 value notation is listed as its actual type, " :", a
// blank and the value, whichever node the reader keeps it in: the value of the actual type
// itself (a number, an enumeration, a named number whose node holds its number), or a node
// that holds a value reference. Inside a SEQUENCE value the component names are padded to
// the widest ("val", three columns) at indentation 2 (a tab).
TEST(open_type_listing, values_are_listed_with_their_actual_type) {
    const std::string module = "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                               "C ::= CLASS { &id INTEGER UNIQUE, &Type } WITH SYNTAX { ID &id TYPE &Type }\n"
                               "Num ::= INTEGER { one(1) }\n"
                               "Colour ::= ENUMERATED { red, green }\n"
                               "o1 C ::= {ID 1 TYPE INTEGER}\n"
                               "o2 C ::= {ID 2 TYPE Num}\n"
                               "o3 C ::= {ID 3 TYPE Colour}\n"
                               "Objs C ::= { o1 | o2 | o3 }\n"
                               "Msg ::= SEQUENCE { id C.&id ({Objs}), val C.&Type ({Objs}{@id}) }\n"
                               "ref Num ::= 1\n"
                               "a Msg ::= {id 2, val Num : one}\n"
                               "b Msg ::= {id 3, val Colour : green}\n"
                               "c Msg ::= {id 2, val Num : 1}\n"
                               "d Msg ::= {id 1, val INTEGER : 5}\n"
                               "e Msg ::= {id 2, val Num : ref}\n"
                               "Holder ::= SEQUENCE { x ANY }\n"
                               "g Holder ::= {x Num : one}\n"
                               "h Holder ::= {x BOOLEAN : TRUE}\n"
                               "END\n";
    expect_listed_and_round_trip(module, {"    a Msg ::= {\n\tid  2,\n\tval Num : one\n    }\n",
                                          "    b Msg ::= {\n\tid  3,\n\tval Colour : green\n    }\n",
                                          "    c Msg ::= {\n\tid  2,\n\tval Num : 1\n    }\n",
                                          "    d Msg ::= {\n\tid  1,\n\tval INTEGER : 5\n    }\n",
                                          "    e Msg ::= {\n\tid  2,\n\tval Num : ref\n    }\n",
                                          "    g Holder ::= {\n\tx Num : one\n    }\n",
                                          "    h Holder ::= {\n\tx BOOLEAN : TRUE\n    }\n"});
}

// A value that names a named number numbered by a value reference, "one(first)", is listed
// by that name alone, as a value and as a DEFAULT: the entry keeps the reference that
// numbers it where a value assignment keeps its module, and it is never taken for one.
TEST(named_number_listing, a_named_number_numbered_by_a_reference_is_listed_by_its_name) {
    const std::string module = "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                               "first INTEGER ::= 1\n"
                               "K ::= INTEGER { one(first), two(2) }\n"
                               "k K ::= one\n"
                               "Seq ::= SEQUENCE { n K DEFAULT one }\n"
                               "END\n";
    expect_listed_and_round_trip(module, {"\tone(first),\n", "    k K ::= one\n", "\tn K DEFAULT one\n"});
}

// An open-type value is the element of its actual type inside the component's element.
TEST(xml_value_listing, open_type_values_are_elements_of_their_actual_type) {
    const std::string module = "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                               "C ::= CLASS { &id INTEGER UNIQUE, &Type } WITH SYNTAX { ID &id TYPE &Type }\n"
                               "o1 C ::= {ID 1 TYPE INTEGER}\n"
                               "o2 C ::= {ID 2 TYPE BOOLEAN}\n"
                               "Objs C ::= { o1 | o2 }\n"
                               "Msg ::= SEQUENCE { id C.&id ({Objs}), val C.&Type ({Objs}{@id}) }\n"
                               "m ::= <Msg><id>1</id><val><INTEGER>5</INTEGER></val></Msg>\n"
                               "n ::= <Msg><id>2</id><val><BOOLEAN>true</BOOLEAN></val></Msg>\n"
                               // A named number of the actual type: its node holds the number.
                               "Num ::= INTEGER { one(1) }\n"
                               "o3 C ::= {ID 3 TYPE Num}\n"
                               "Objs2 C ::= { o3 }\n"
                               "Msg2 ::= SEQUENCE { id C.&id ({Objs2}), val C.&Type ({Objs2}{@id}) }\n"
                               "k ::= <Msg2><id>3</id><val><Num><one/></Num></val></Msg2>\n"
                               "END\n";
    expect_listed_and_round_trip(module, {"    m ::= <Msg> <id>1</id> <val> <INTEGER>5</INTEGER> </val> </Msg>\n",
                                          "    n ::= <Msg> <id>2</id> <val> <BOOLEAN>true</BOOLEAN> </val> </Msg>\n",
                                          "    k ::= <Msg2> <id>3</id> <val> <Num>one</Num> </val> </Msg2>\n"});
}

// The value of a string with a contents constraint is the element of the contained type
// inside the string's element: the contained type's reference name, or the built-in XML
// name of a contained built-in type.
TEST(xml_value_listing, contained_values_are_elements_of_the_contained_type) {
    const std::string module = "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                               "E ::= SEQUENCE { a INTEGER }\n"
                               "O ::= OCTET STRING (CONTAINING E)\n"
                               "P ::= BIT STRING (CONTAINING SEQUENCE { b BOOLEAN })\n"
                               "o ::= <O><E><a>5</a></E></O>\n"
                               "p ::= <P><SEQUENCE><b>true</b></SEQUENCE></P>\n"
                               "END\n";
    expect_listed_and_round_trip(module, {"    o ::= <O> <E> <a>5</a> </E> </O>\n",
                                          "    p ::= <P> <SEQUENCE> <b>true</b> </SEQUENCE> </P>\n"});
}

// A module's listing is written as soon as the module is read: a value whose type comes
// from a module read later is still kept as its XML text then, and is copied from the
// input up to the end tag that closes its element. An element that holds no element of its
// own is one segment with its content as written; white space between elements is left
// out.
TEST(xml_value_listing, values_kept_as_text_are_copied_from_the_input) {
    const std::string modules = "ModA DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                "IMPORTS T, S FROM ModB;\n"
                                "v ::= <T>5</T>\n"
                                "w ::= <S>\n"
                                "   <a>1</a>\n"
                                "   <b><c>x  y</c><d/></b>\n"
                                "</S>\n"
                                "END\n"
                                "ModB DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                "T ::= INTEGER\n"
                                "S ::= SEQUENCE { a INTEGER, b SEQUENCE { c UTF8String, d NULL } }\n"
                                "END\n";
    expect_listed_and_round_trip(modules, {"    v ::= <T>5</T>\n", "    w ::= <S> <a>1</a> <b> <c>x  y</c> <d/> </b> </S>\n"});
}

} // namespace

namespace {

// A class with a defined syntax is listed with it: "CLASS {", the fields, "}", then
// " WITH SYNTAX {", one level in, each phrase on a line of its own (a word that follows a
// field name or a group, an optional group, the first item), each word and field name a
// segment, an optional group in "[" and "]" with its nested groups, a comma joined to the
// item before it, and "}" on a line of its own. Its objects are listed in that syntax, as
// they are read: "{", the words and each setting in place of its field name, an optional
// group only when one of its fields was set, "}"; a value set as its elements in braces.
TEST(class_listing, classes_keep_their_defined_syntax_and_objects_are_listed_in_it) {
    expect_listed_and_round_trip(outputs_module("listing_with_syntax.asn"),
                                 {"    OPERATION ::= CLASS {\n"
                                  "\t&code     INTEGER UNIQUE,\n"
                                  "\t&priority INTEGER OPTIONAL,\n"
                                  "\t&Errors   INTEGER OPTIONAL,\n"
                                  "\t&Argument\n"
                                  "    } WITH SYNTAX {\n"
                                  "\tCODE &code\n"
                                  "\t[PRIORITY &priority [ERRORS &Errors]]\n"
                                  "\tARGUMENT &Argument\n"
                                  "    }\n",
                                  "    PAIR ::= CLASS {\n"
                                  "\t&first  INTEGER,\n"
                                  "\t&second INTEGER\n"
                                  "    } WITH SYNTAX {\n"
                                  "\t&first, &second\n"
                                  "    }\n",
                                  "    op1 OPERATION ::= {CODE 1 ARGUMENT BOOLEAN}\n",
                                  "    op2 OPERATION ::= {CODE 2 PRIORITY 5 ARGUMENT INTEGER}\n",
                                  "    op3 OPERATION ::= {CODE 3 PRIORITY 1 ERRORS {4 | 5} ARGUMENT NULL}\n",
                                  "    pair PAIR ::= {1, 2}\n",
                                  "    Operations OPERATION ::= {op1 | op2 | op3 | {CODE 4 ARGUMENT IA5String}}\n"});
}

// Without a defined syntax the objects keep the default one. A value-set field's setting,
// and its DEFAULT, are written as the set's elements in braces.
TEST(class_listing, objects_of_a_class_without_defined_syntax_keep_the_default_syntax) {
    expect_listed_and_round_trip("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                 "C ::= CLASS { &id INTEGER, &Set INTEGER OPTIONAL, &Dflt INTEGER DEFAULT { 6 | 7 } }\n"
                                 "o C ::= { &id 1, &Set { 2 | 3 } }\n"
                                 "END\n",
                                 {"    C ::= CLASS {\n"
                                  "\t&id   INTEGER,\n"
                                  "\t&Set  INTEGER OPTIONAL,\n"
                                  "\t&Dflt INTEGER DEFAULT {6 | 7}\n"
                                  "    }\n",
                                  "    o C ::= {\n"
                                  "\t&id  1,\n"
                                  "\t&Set {2 | 3}\n"
                                  "    }\n"});
}

// After the checks a class without a UNIQUE field holds an index field of the compiler's
// and its objects a setting of it: neither is part of the notation, so the combined
// listing leaves both out and compiles again.
TEST(class_listing, the_index_field_of_the_compiler_is_not_listed) {
    const std::string module = "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                               "C ::= CLASS { &id INTEGER, &Type }\n"
                               "D ::= CLASS { &a INTEGER, &b INTEGER } WITH SYNTAX { &a, &b }\n"
                               "o C ::= { &id 1, &Type BOOLEAN }\n"
                               "d D ::= { 1, 2 }\n"
                               "Objs C ::= { o }\n"
                               "Msg ::= SEQUENCE { id C.&id ({Objs}), val C.&Type ({Objs}{@id}) }\n"
                               "END\n";
    listing_run first(module, "-ber -warningMessages -listingfile", "input.lst");
    ASSERT_EQ(first.compilation.status, 0) << first.compilation.messages;
    EXPECT_THAT(first.text, Not(HasSubstr("_vyr_unique_index"))) << first.text;
    EXPECT_THAT(first.text, HasSubstr("    C ::= CLASS {\n\t&id   INTEGER,\n\t&Type\n    }\n"));
    EXPECT_THAT(first.text, HasSubstr("    D ::= CLASS {\n\t&a INTEGER,\n\t&b INTEGER\n    } WITH SYNTAX {\n"));
    EXPECT_THAT(first.text, HasSubstr("    d D ::= {1, 2}\n"));
    listing_run second(first.text, "-ber -warningMessages -listingfile", "input.lst");
    EXPECT_EQ(second.compilation.status, 0) << second.compilation.messages << first.text;
}

} // namespace
