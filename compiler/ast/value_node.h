// The record of a value in the syntax tree (`value_node`) and the small cells that
// lists of values are made of: component values of SEQUENCE and SET values
// (`named_value`) and the cells of value and constraint lists (`list_cell`).
//
// Records come zero-filled from the pooled heap and live until the end of the
// compilation. Words "of later phases" are laid out by those phases; they are
// pointer-sized so that either a pointer or a 32-bit number fits.
#pragma once

#include <cstdint>

struct name_atom;
struct num_value;
struct type_node;
struct module_record;
struct component_record;
struct real_value;
struct string_value;
struct string_piece;
struct named_value;
struct list_cell;
struct value_node;
struct source_position;
struct field_trail;
struct field_name_cell;
struct value_reference_record;
struct comment_record;
struct outline_item;
struct time_settings;

// Bits of value_node::flags.
enum : uint32_t {
    VALUE_FLAG_REFERENCE = 1u << 0, // a value reference made by a MACRO instance
    // Deferred: the value's text is kept for later (payload 1 holds its saved source
    // position) because its type was not known when it was met; the value names nothing
    // defined until it is read again.
    VALUE_FLAG_DEFERRED = 1u << 1,
    VALUE_FLAG_UNDEFINED = VALUE_FLAG_DEFERRED,
    VALUE_FLAG_REMOVED = 1u << 3,              // taken away by the Remove directive
    VALUE_FLAG_ASSIGNED = 1u << 4,             // the value of a value assignment: defined
    VALUE_FLAG_REDEFINITION_IGNORED = 1u << 5, // a redefinition dropped under -ignoreRedefinedAssignments
    VALUE_FLAG_FROM_OBJECT = 1u << 6,          // a ValueFromObject reference set aside
    VALUE_FLAG_IDENTIFIER = 1u << 7,           // a plain identifier whose meaning waits for its type
    VALUE_FLAG_OWN_TYPE = 1u << 8,             // deferred: read again for its own type, not the target
    VALUE_FLAG_IN_OBJECT = 1u << 9,            // belongs to an information object (payload 2)
    VALUE_FLAG_WRAPPED = 1u << 10,             // holds (payload 1) a value read for a type it waits on
    VALUE_FLAG_EXTENSION_ADDITION = 1u << 11,  // an enumeration after the extension marker
    VALUE_FLAG_IMPORTED = 1u << 12,            // bound by an IMPORTS clause: payload 1 is the exporting
                                               // module's value, or the placeholder that stands for it
    VALUE_FLAG_NUMBER_IMPLIED = 1u << 13,      // an enumeration written without a number: the
                                               // compiler gave it one
};
// Bits of value_node::check_flags.
enum : uint32_t {
    VALUE_CHECK_DEFAULT = 1u << 21,   // the value is checked as the DEFAULT value of a component
    VALUE_CHECK_TIME_READ = 1u << 24, // the text of a TIME value has been read (time_shape set when good)
};
// Bits of value_node::flags2.
enum : uint32_t {
    VALUE_FLAG2_PATTERN = 1u << 16, // the value of a PATTERN constraint
    VALUE_FLAG2_XML = 1u << 17,     // written in XML value notation (deferred: its text is XML)
    VALUE_FLAG2_DIGIT_BOOLEAN = 1u << 18, // a BOOLEAN written as the XML text 1 or 0
};

// BIT STRING notation kinds (payload 1 of a BIT STRING value).
enum : int32_t {
    BIT_STRING_HSTRING = 0,
    BIT_STRING_BSTRING = 1,
    BIT_STRING_NAMED_BITS = 2,
};

// One payload word of a value; which member is meant depends on the form of the
// value's type:
//   BOOLEAN: boolean (1 TRUE, 0 FALSE) in payload 1
//   INTEGER, ENUMERATED, named numbers: number in payload 1
//   REAL: real in payload 1
//   BIT STRING: notation kind (number); the text (bstring, hstring) or the list of named
//     bits; with CONTAINING, payload 2 none, payload 3 the contained value, 4 its type
//   OCTET STRING: the text; 1 for a bstring (number), none for an hstring; with
//     CONTAINING, payload 1 none, payload 3 the contained value, 4 its type
//   CHOICE: the chosen value; the alternative's component; the line of its value
//   SEQUENCE, SET: the chain of components; SEQUENCE OF, SET OF: the chain of elements;
//     information objects: the list of field settings
//   character strings: string in payload 1
//   a type given as a value: type in payload 1
//   OBJECT IDENTIFIER components: the identifier's atom or none; -; the number as a
//     value (or a reference); a further part; the following component
//   ANY, open type: the inner value in payload 1
//   a name bound to a value (value assignment, forward placeholder): the value it stands
//     for in payload 1, the module in payload 2
//   deferred (VALUE_FLAG_DEFERRED): the saved source position of the text in payload 1;
//     the object it belongs to in payload 2; the field trail of its type in payload 3
//   a reference to a dummy parameter or a ValueFromObject: its reference record in
//     payload 4
union value_payload {
    void* word;
    uint8_t boolean;
    int32_t number32;
    num_value* number;
    real_value* real;
    string_piece* text;
    string_value* string;
    named_value* components;
    list_cell* elements;
    value_node* value;
    component_record* component;
    type_node* type;
    name_atom* name;
    module_record* module;
    source_position* position;
    field_trail* trail;
    value_reference_record* reference;
};

struct value_node {
    type_node* type; // the governor
    name_atom* name; // valuereference or identifier naming the value, or none
    value_node* next;      // the following value of a list it belongs to
    module_record* module; // the module holding the line where the value was made
    type_node* owner;      // the constructed type within which a component value was read
    time_settings* time_shape; // TIME values: the form their text is written in, once read
    int32_t line;         // where the value was made
    uint32_t check_flags; // marks of the value check
    uint32_t flags; // VALUE_FLAG_*
    int8_t visit;   // value check state; the walkers' pass number
    int8_t mark2;   // a second mark byte, cleared when a value assignment is made
    comment_record* comments; // the comments placed with the value's assignment
    outline_item* outline;    // the item of its assignment, named number or enumeration
    value_payload payload[5];
    uint32_t flags2;
};
static_assert(sizeof(value_node) == 128, "value_node layout");

// Kinds of value_reference_record.
enum : int32_t {
    VALUE_REFERENCE_DUMMY = 1,       // a dummy parameter used as a value
    VALUE_REFERENCE_FROM_OBJECT = 2, // a ValueFromObject: object.&field...
};

// Payload 4 of a value that refers to a dummy parameter or to a field of an object.
struct value_reference_record {
    int32_t kind;
    union {
        void* target;       // the dummy parameter record, or the object's value node
        value_node* object; // kind 2: the object's value node (the slot a walk may replace)
    };
    field_name_cell* field_path; // kind 2: the fields after the object
    source_position* position;   // where the reference (kind 2: its first field) was written
};
static_assert(sizeof(value_reference_record) == 32, "value_reference_record layout");

// A component value of a SEQUENCE or SET value.
struct named_value {
    named_value* next;
    value_node* value;
    int32_t line;
    component_record* component; // the component it belongs to, or none
};
static_assert(sizeof(named_value) == 32, "named_value layout");

// A cell of a value list (the elements of a SEQUENCE OF or SET OF value) or of a
// constraint list. The extra words are given their meaning by the parsers that use them.
struct list_cell {
    list_cell* next;
    void* item;
    void* later_3;
    int32_t line;
    void* extra;
    uint16_t flags;
};
static_assert(sizeof(list_cell) == 48, "list_cell layout");

// A value of the type (none allowed) named by the atom (none allowed), with the current
// module and line.
value_node* new_value(type_node* type, name_atom* name);

// A named_value in front of the chain that starts at next.
named_value* new_named_value(value_node* value, int32_t line, component_record* component, named_value* next);

// A list_cell in front of the chain that starts at next, its other words 0.
list_cell* new_list_cell(void* item, int32_t line, list_cell* next);
