// The XML value notation parser's interface inside the parser tier: the state of the
// one XML parse that runs at a time, token requests by kind mask, and the readers that
// the rules by type (xml_values.cpp) and the assignment parser (xml_parser.cpp) share.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/parse/xml_lexer.h"

struct type_node;
struct value_node;
struct module_record;
struct list_cell;

// Bit 31 of a kinds mask: the item may be absent (a token of no kind is accepted).
constexpr uint32_t XML_MAY_BE_ABSENT = 0x80000000u;

// Form-usage bits of an XMLValueAssignment.
enum : uint32_t {
    XML_FORM_EMPTY_BOOLEAN = 0x1,
    XML_FORM_EMPTY_INTEGER = 0x2,
    XML_FORM_EMPTY_ENUMERATED = 0x4,
    XML_FORM_EMPTY_REAL = 0x8,
    XML_FORM_EMPTY_LIST = 0x10,
    XML_FORM_TEXT_BOOLEAN = 0x20,
    XML_FORM_TEXT_INTEGER = 0x40,
    XML_FORM_TEXT_ENUMERATED = 0x80,
    XML_FORM_TEXT_REAL = 0x100,
    XML_FORM_TEXT_LIST = 0x200,
};

// XML modes, which the lexer's user reads.
enum : int32_t {
    XML_MODE_NONE = 0,
    XML_MODE_ASSIGNMENT = 1,
    XML_MODE_DEFERRED = 2,
    XML_MODE_RECOVERY = 3,
    XML_MODE_RESET = 4,
};

struct xml_parser_state {
    xml_lexer* lexer = nullptr;
    xml_token* token = nullptr; // the current token (held by the lexer)
    bool peeked = false;        // the next request returns the current token again
    bool success = false;       // the last request succeeded
    int32_t mode = XML_MODE_NONE;
    std::string end_tag;        // the expected end-tag name, for messages
    const char* cstring_name = nullptr; // what xmlcstring is called in messages, or none
    uint32_t form_usage = 0;    // the form-usage word of the current assignment
    module_record* module = nullptr;
    size_t tag_start = 0;       // the lexer's consumed-byte count before the last tag read
};
extern xml_parser_state xml_state;

// Requests a token of one of the kinds (algorithm of the parser): true when one was
// read. A failure (outside XML_MAY_BE_ABSENT) is the syntax error A0821E naming the
// kinds.
bool xml_expect(uint32_t kinds, bool peek);

// The text of the expected kinds for messages.
std::string xml_kind_names(uint32_t kinds);

// Notes that a form of a kind was used; the other form of the same kind already used in
// the assignment is "A1011E".
void note_xml_form(uint32_t form);

// The value of the element content for the type (the rules by type), read after a start
// tag (`empty` false) or for an empty-element tag (`empty` true); `tag` is the tag name,
// `inner` is set inside another XML value.
value_node* parse_xml_value(type_node* type, bool empty, const std::string& tag, bool inner);

// One XML element whose tag names a type, and its content; `*type` receives the type
// (when it already holds one, the tag must name that type); `inner` is set inside another
// XML value.
value_node* parse_xml_typed_value(type_node** type, bool inner);

// The type that a tag name names: a typereference of the module, a Module.Type name or a
// built-in XML type name; none after a message.
type_node* xml_type_for_tag(const std::string& tag);

// The built-in type that an XML type name names ("BOOLEAN", "BIT_STRING",
// "TIME_OF_DAY" ..., and the names the name table knows as built-in types), or none.
type_node* xml_builtin_type_by_name(const std::string& name);

// The values of a SEQUENCE OF or SET OF value, of the element type `type` (whose XML
// name is `tag`), read one after another until an end tag or nothing follows (the end
// tag is left for the caller): each as an element named by the type or bare, by the
// type's XML value category. Each value records `owner`, the list's type.
list_cell* parse_xml_value_list(type_node* owner, type_node* type, const std::string& tag);

// The XML value category of a list's element type, which selects the form of the list:
// 1 an XMLValueList, 3 an XMLDelimitedItemList, 4 decided by the next tag (BOOLEAN or
// ENUMERATED written as empty elements in the assignment); a form that no XML value
// has is "C0829E" and 0.
int xml_value_category(type_node* type);

// An XML value cut by the end of the input: releases the current token, drops what the
// lexer has read and reports the fatal "C0837S" (which ends the compilation).
void xml_unexpected_eof();

// A value that stands for the XML element whose tag was read last (start tag, `empty`
// false, or empty-element tag), to be read again from that tag once its type is known:
// the element's content is skipped. `reference` is the reference whose resolution
// failed (none: the type itself).
value_node* defer_xml_value(type_node* type, type_node* reference, bool empty, const std::string& tag);

// Records in a deferred XML value the form of the open type it stands in, so that the
// value read again is wrapped as one read in place (wrap_xml_open_value). Does nothing
// for a value that is not a deferred XML value.
void record_xml_expected_form(value_node* deferred, int32_t form);

// The value `read` of an open type whose form is `expected_form`, with the tag type
// `actual`: wrapped in a value of `actual` named "(Value for unparsed reference from
// open type)" while `actual` is unresolved, in an unnamed one when `actual` has the
// expected form, in one carrying the name of a named INTEGER or ENUMERATED value;
// otherwise `read` itself.
value_node* wrap_xml_open_value(type_node* actual, int32_t expected_form, value_node* read);

// X.680's name of a control character (0-31) as the empty-element tag that stands for it
// in character content ("nul", "soh" ... "is1"); none for tab, line feed and carriage
// return, which are written as they are, and for other codes.
const char* xml_control_character_name(uint32_t code);

// The XML element name that a type expects (its reference's name, else the built-in XML
// type name); a constrained type expects the name of the type it constrains.
std::string xml_tag_of_type(type_node* type);
