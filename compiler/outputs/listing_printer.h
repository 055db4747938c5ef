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
// type (`type`, or the value's own type when none is given).
void print_xml_value(value_node* value, type_node* type);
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

// The directive words of a set of flag words (BMPSTRING ... and the local-directive rows:
// the word of a set flag, or of a cleared one where the row has one) that are given.
void directive_word_texts(const uint32_t words[3], const uint32_t given[3], std::vector<std::string>& texts);
// The compiler's global settings as directives: one shared comment in a listing, one
// "--<VYR." comment per directive in the directives file.
void print_global_directives(bool directives_file);
// Directives sharing one comment: "--<", the texts joined by " |", ">--".
void print_directive_comment(const std::vector<std::string>& texts);
