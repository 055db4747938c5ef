// The notation printers of the ASN.1 listings, shared by the files that print modules,
// types, values, constraints and directives. They write through the output engine
// (listing_engine.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct type_node;
struct value_node;
struct constraint_node;
struct component_record;
struct tag_record;
struct name_atom;
struct module_record;
struct module_assignment;
struct source_position;
struct named_value;

// Bounds the nesting of the notation printers (values and types inside one another, in
// ASN.1 or XML value notation): the printer that finds `too_deep` cuts the tree there.
struct listing_depth_guard {
    bool too_deep;
    listing_depth_guard();
    ~listing_depth_guard();
    listing_depth_guard(const listing_depth_guard&) = delete;
    listing_depth_guard& operator=(const listing_depth_guard&) = delete;
};

void print_assignments(module_assignment* assignments);
void print_type(type_node* type);
void print_value(value_node* value, type_node* governor);
// The value that an open-type or ANY value ("Type : Value") holds, `holder` being the
// resolved open type or ANY: the first payload word of a node of the holder's form or of a
// node the reader made for a reference, else the value itself, a value of its actual type
// (whose first payload word may be a number, as for a named number).
value_node* open_type_contents(value_node* value, const type_node* holder);
// A value (or value set) that the parser kept as text: copied from the input from its
// saved position to the brace that closes it (or to the end of a simple value); an input
// that ends first is the severe C0440S.
void print_saved_value_text(const source_position* position);
// The elements of a value set or object set in braces, joined by " |".
void print_value_set_elements(constraint_node* elements);
// The setting of one field of an information object (a value set as its elements).
void print_field_setting(named_value* setting);
// A value read in XML value notation, written in XML value notation as the element of its
// type (`type`, or the value's own type when none is given); a value still kept as its
// text is copied from the input (an input that ends first is the severe C0440S).
void print_xml_value(value_node* value, type_node* type);
// The XML element written at the saved position (its start tag), copied from the input up
// to the end tag that closes it: an element whose content holds no element of its own is
// one segment, white space between elements is left out. False when the input cannot be
// read or ends before the element does (nothing is printed then).
bool print_xml_source_text(const source_position* position);
// A chain of constraint elements, each in parentheses unless `in_parentheses` says the
// caller wrote them; `separator` joins union members.
void print_constraint(constraint_node* element, bool in_parentheses, const char* separator);
void print_constraint_element(constraint_node* element);
void print_component_list(component_record* components, int32_t extensibility, type_node* owner);
void print_tag(tag_record* tag);
// A type or value reference, qualified by its module when the name alone would be
// unclear (see listing_module.cpp).
void print_reference(const name_atom* name, const module_record* defined_in);
// The directives of one type (a directive element of its constraints) as one comment.
void print_type_directives(constraint_node* element);
// The object identifier arcs of a module or value, "{" ... "}".
void print_oid_value(value_node* value);

// The settings in which the directive writers of the compilers differ.
struct listing_directive_settings {
    bool unbounded_representation_lines = true; // the global representation rows name UNBOUNDED types
    bool handle_type_directives = false;        // a type's directives include OBJHANDLE and ENCODABLE
};
extern listing_directive_settings listing_directives;
// The settings of the Java compiler's listings.
constexpr listing_directive_settings JAVA_LISTING_DIRECTIVES{false, true};

// A directive's text argument in quotation marks, each quotation mark inside doubled.
std::string quoted_directive_text(const char* text);
// The given flags of words B and C as directive words: BMPSTRING, UNIVERSALSTRING,
// HelperMacro or NoHelperMacro, HelperListAPI or NoHelperListAPI, SelfCompleteWildcard,
// ExerNumericBoolean, ExtensibleUseType, NonUnionOpenType.
void directive_flag_texts(const uint32_t words[3], const uint32_t given[3], std::vector<std::string>& texts);
// The local-directive rows of word A that are given and not among `skipped`: the word of
// a set flag, or of a cleared one where the row has one, in row order.
void directive_row_texts(uint32_t word_a, uint32_t given_a, uint32_t skipped, std::vector<std::string>& texts);
// The compiler's global settings as directives: one shared comment in a listing, one
// "--<VYR." comment per directive in the directives file.
void print_global_directives(bool directives_file);
// Directives sharing one comment: "--<", the texts joined by " |", ">--".
void print_directive_comment(const std::vector<std::string>& texts);

struct encoding_instruction;
// One XER encoding instruction in X.693's notation: "NOT " when negated, its keyword, in
// a section its targets, then its parameters.
void print_xer_instruction(const encoding_instruction* instruction, bool in_section);

// Where a text copied from the input ends.
enum source_end {
    END_AT_SEPARATOR,       // before a "," or "}" outside brackets (an actual parameter)
    END_AFTER_VALUE,        // after the brace that closes a "{" at its start, else at a blank
    END_AT_BRACKET,         // before the "]" that closes an encoding prefix
    END_BEFORE_INSTRUCTION, // an instruction's value: before a "]" or "[" outside brackets, or
                            // the word that follows it (an instruction's keyword, NOT, END,
                            // ENCODING-CONTROL)
};
// The text of an item that the parser kept only by its position (an actual parameter or
// a value not read yet): read again from the input, from the position up to its end
// outside brackets, strings and comments; blank runs become one blank, comments are left
// out. False when the input cannot be read there.
bool print_source_text(const source_position* position, source_end end = END_AT_SEPARATOR);
