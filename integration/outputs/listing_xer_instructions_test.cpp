// Every kind of XER encoding instruction in an ENCODING-CONTROL section, listed in
// X.693's notation: keyword (after NOT when negated), targets joined by ", ", then the
// parameters of the kind. The module's listing is written as the module is parsed,
// before the instructions are checked against the types, so a row needs only to parse.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>

#include "integration/outputs/listing_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string module_head = "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                "T ::= SEQUENCE { a INTEGER, b BOOLEAN, s UTF8String, w UTF8String }\n"
                                "O ::= OCTET STRING\n"
                                "D ::= REAL\n"
                                "L ::= SEQUENCE OF INTEGER\n"
                                "E ::= ENUMERATED { red, green }\n"
                                "B ::= BOOLEAN\n"
                                "C ::= CHOICE { i INTEGER, r REAL }\n"
                                "ENCODING-CONTROL XER\n";

struct instruction_row {
    const char* written; // as the section holds it
    const char* listed;  // the listing's line (after the indentation)
};

// The notation of X.693's clauses for each instruction; the bracketed form of a section
// is listed with its targets after the keyword, where the plain form has them.
const instruction_row rows[] = {
    {"ANY-ATTRIBUTES T.s EXCEPT \"urn:b\" ABSENT", "ANY-ATTRIBUTES T.s EXCEPT \"urn:b\" ABSENT"},
    {"ANY-ELEMENT T.w FROM \"urn:a\"", "ANY-ELEMENT T.w FROM \"urn:a\""},
    {"ANY-ELEMENT T.w", "ANY-ELEMENT T.w"},
    {"ATTRIBUTE T.a, T.b", "ATTRIBUTE T.a, T.b"},
    {"BASE64 O", "BASE64 O"},
    {"DECIMAL D", "DECIMAL D"},
    {"[DEFAULT-FOR-EMPTY AS 3] T.a", "DEFAULT-FOR-EMPTY T.a AS 3"},
    {"EMBED-VALUES T", "EMBED-VALUES T"},
    {"GLOBAL-DEFAULTS MODIFIED-ENCODINGS", "GLOBAL-DEFAULTS MODIFIED-ENCODINGS"},
    {"GLOBAL-DEFAULTS CONTROL-NAMESPACE \"urn:c\" PREFIX \"c\"",
     "GLOBAL-DEFAULTS CONTROL-NAMESPACE \"urn:c\" PREFIX \"c\""},
    {"LIST L", "LIST L"},
    {"NAME T.a AS \"Alpha\"", "NAME T.a AS \"Alpha\""},
    {"NAME ALL AS UNCAPITALIZED", "NAME ALL AS UNCAPITALIZED"},
    {"NAME T.ALL AS LOWERCASED", "NAME T.ALL AS LOWERCASED"},
    {"NAME L.* AS \"item\"", "NAME L.* AS \"item\""},
    {"NAME a, b IN T AS CAPITALIZED", "NAME a, b IN T AS CAPITALIZED"},
    {"NAMESPACE T AS \"urn:n\"", "NAMESPACE T AS \"urn:n\""},
    {"NAMESPACE UTF8String:ALL AS \"urn:u\" PREFIX \"u\"", "NAMESPACE UTF8String:ALL AS \"urn:u\" PREFIX \"u\""},
    {"PI-OR-COMMENT T AS \"<?p?>\" AFTER-TAG", "PI-OR-COMMENT T AS \"<?p?>\" AFTER-TAG"},
    {"PI-OR-COMMENT T AS \"<?p?>\" BEFORE-VALUE", "PI-OR-COMMENT T AS \"<?p?>\" BEFORE-VALUE"},
    {"TEXT E:red AS \"Re\"\"d\"", "TEXT E:red AS \"Re\"\"d\""},
    {"TEXT B:ALL", "TEXT B:ALL"},
    {"TEXT BOOLEAN:true AS UPPERCASED", "TEXT BOOLEAN:true AS UPPERCASED"},
    {"UNTAGGED T.s", "UNTAGGED T.s"},
    {"ELEMENT T.a", "ELEMENT T.a"},
    {"NOT ATTRIBUTE ALL IN T", "NOT ATTRIBUTE ALL IN T"},
    {"[NOT NAME] COMPONENTS IN T", "NOT NAME COMPONENTS IN T"},
    {"USE-NIL T", "USE-NIL T"},
    {"USE-NUMBER E", "USE-NUMBER E"},
    {"USE-ORDER T", "USE-ORDER T"},
    {"USE-QNAME T", "USE-QNAME T"},
    {"USE-TYPE C", "USE-TYPE C"},
    {"USE-UNION C", "USE-UNION C"},
    {"WHITESPACE T.s REPLACE", "WHITESPACE T.s REPLACE"},
    {"ATTRIBUTE ALL IMPORTS FROM N", "ATTRIBUTE ALL IMPORTS FROM N"},
};

TEST(xer_instruction_listing, each_kind_in_x693_notation) {
    for (const instruction_row& row : rows) {
        listing_run run(module_head + "    " + row.written + "\nEND\n", "-ber -modlistingfile", "input.lst");
        // The instruction parsed: no syntax error was reported.
        EXPECT_THAT(run.compilation.messages, Not(HasSubstr("A0120E"))) << row.written;
        EXPECT_THAT(run.text, HasSubstr(std::string("\nENCODING-CONTROL XER\n    ") + row.listed + "\nEND\n"))
            << row.written << "\n" << run.text << run.compilation.messages;
    }
}

} // namespace
