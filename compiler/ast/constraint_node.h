// The record of one constraint element (`constraint_node`, element kinds 0-21) and
// the records its operands point to: range endpoints, WITH COMPONENTS entries
// (`named_constraint`) and CONSTRAINED BY parameters. Kind 21 is the element that
// carries local directives; its directive fields follow the operands.
#pragma once

#include <cstdint>

struct name_atom;
struct type_node;
struct value_node;
struct list_cell;
struct time_settings;
struct constraint_node;
struct named_constraint;
struct range_endpoint;
struct user_constraint_parameter;
struct at_notation;
struct def_path;
struct directive_record;

// Constraint element kinds.
enum constraint_kind : int32_t {
    CONSTRAINT_SINGLE_VALUE = 0,        // value
    CONSTRAINT_CONTAINED_SUBTYPE = 1,   // type (INCLUDES Type, or a type in a constraint)
    CONSTRAINT_VALUE_RANGE = 2,         // lower endpoint; upper endpoint
    CONSTRAINT_SIZE = 3,                // constraint
    CONSTRAINT_FROM = 4,                // constraint (permitted alphabet)
    CONSTRAINT_WITH_COMPONENT = 5,      // constraint
    CONSTRAINT_WITH_COMPONENTS = 6,     // first named_constraint; full specification byte
    CONSTRAINT_ALL_EXCEPT = 7,          // element
    CONSTRAINT_UNION = 8,               // first element of the list
    CONSTRAINT_INTERSECTION = 9,        // first element of the list
    CONSTRAINT_EXCEPT = 10,             // the excluded element (follows what it restricts)
    CONSTRAINT_PARENTHESISED = 11,      // constraint
    CONSTRAINT_USER_DEFINED = 12,       // function name text or none; copy; parameter list; -1
    CONSTRAINT_TABLE = 13,              // element ({ObjectSet})
    CONSTRAINT_COMPONENT_RELATION = 14, // the kind-13 element; at-notation list
    CONSTRAINT_EXTENSIBLE = 15,         // root or none; additions or none
    CONSTRAINT_EXCEPTION = 16,          // type or none; value
    CONSTRAINT_TYPE = 17,               // type
    CONSTRAINT_CONTENTS = 18,           // type or none; value or none; the reference `encoded`
    CONSTRAINT_PATTERN = 19,            // value
    CONSTRAINT_SETTINGS = 20,           // property settings of a time type
    CONSTRAINT_DIRECTIVES = 21,         // three directive value words; TYPENAME text
};
constexpr int CONSTRAINT_KIND_COUNT = 22;

// One operand word; which member is meant depends on the kind (see constraint_kind).
union constraint_operand {
    void* word;
    value_node* value;
    type_node* type;
    range_endpoint* endpoint;
    constraint_node* element;
    named_constraint* named;
    list_cell* list;
    user_constraint_parameter* parameters;
    time_settings* settings;
    at_notation* at_list; // kind 14
    const char* text;
    int32_t number;
    uint32_t directive_word;
    uint8_t full_specification; // kind 6: 1 full, 0 partial ("..." first)
};

// The directive fields of a kind-21 element (the rest are zero for other kinds, except
// numeric_value, which is 0 on them and -1 on a new kind-21 element).
struct constraint_directives {
    uint32_t given[3];   // the given masks of the three directive value words
    const char* valname; // the TYPENAME text is in operand 4
    const char* fieldname;
    const char* definename;
    const char* data_callback;
    const char* info_callback;
    const char* funcname;
    uint16_t codeseg;       // 0: none
    int32_t objectid_arcs;  // 0: none
    int32_t numeric_value;  // copied into the type_info only when not negative
    int32_t flagged_number; // copied together with bit 0x8 of the second word
    uint8_t use_this_present;
    void* use_this_target;
    int32_t sample_code_kind; // 2 pdus, 3 values, 4 count, 5 selection
    int32_t sample_code_count;
    uint8_t flag_byte; // filled by the directive parsers
    // The settings that the directive readers and the directive application add and the
    // later phases read:
    const char* user_functions[9]; // function names by user-function kind 1-9 (slot kind - 1);
                                   // Truncate's number is numeric_value
    int32_t* function_parameter;   // XEREncodeFunction: the parameter cell it shares, or none
    const char* path_text;         // the target's absolute reference, when a user function is named
    def_path* use_this_path;       // UseThis: the absolute reference of the type to share
    directive_record* use_this_record;
    const char* user_class;        // UserClass
    const char* stylesheet_file;   // Stylesheet, DTD and XSD file names
    const char* dtd_file;
    const char* xsd_file;
    int32_t index; // TypeIndex or ObjectSetIndex; 0: none
};

struct constraint_node {
    constraint_node* next; // the following element of a list
    constraint_kind kind;
    uint16_t later_3; // 65535 at creation
    void* later_4;
    constraint_operand operand[4];
    constraint_directives directive;
    uint32_t flags; // 0 at creation
};
static_assert(sizeof(constraint_directives) == 256, "constraint_directives layout");
static_assert(sizeof(constraint_node) == 320, "constraint_node layout");

// Bits of constraint_node::flags that the constraint parser sets, by kind.
enum : uint32_t {
    // Kind 1 written without INCLUDES, outside a table constraint, while the constrained
    // type did not resolve yet.
    CONSTRAINT_FLAG_PARENT_UNRESOLVED = 0x1,
    // Kind 2 on a TIME type whose bounds were written as numbers: they are INTEGER values.
    CONSTRAINT_FLAG_INTEGER_BOUNDS = 0x2,
    // Kind 12: the constraint may name several user functions (the compatibility flag
    // multipleuserfunctions clears it).
    CONSTRAINT_FLAG_MULTIPLE_USER_FUNCTIONS = 0x4,
    // Kind 14: the table is not a DefinedObjectSet (A0548W was given).
    CONSTRAINT_FLAG_TABLE_NOT_DEFINED = 0x8,
    // Kind 12: the function name is the one the naming phase gave, not one of the ASN.1
    // input or of a directive.
    CONSTRAINT_FLAG_GENERATED_FUNCTION_NAME = 0x400,
    // Kind 11: made from a PATTERN element whose automaton accepts the complement of its
    // expression (pattern_ref_expand); it stands for that element and is never unwrapped.
    CONSTRAINT_FLAG_EXPANDED_PATTERN = 0x800,
};

// Endpoint kinds.
enum : uint8_t {
    ENDPOINT_VALUE = 0,
    ENDPOINT_UNBOUNDED = 1, // MIN as a lower bound, MAX as an upper bound
};

struct range_endpoint {
    value_node* value; // none for MIN and MAX
    uint8_t kind;
    uint8_t open; // 1 when the bound is excluded, as in 5<..10
};
static_assert(sizeof(range_endpoint) == 16, "range_endpoint layout");

// Presence constraints of WITH COMPONENTS.
enum : int32_t {
    PRESENCE_NONE = 0,
    PRESENCE_PRESENT = 1,
    PRESENCE_ABSENT = 2,
    PRESENCE_OPTIONAL = 3,
};

// An entry of WITH COMPONENTS.
struct named_constraint {
    named_constraint* next;
    name_atom* name;             // the component's identifier
    constraint_node* constraint; // first element of the value constraint, or none
    void* later_4;
    int32_t presence;
    uint8_t later_6;
};
static_assert(sizeof(named_constraint) == 40, "named_constraint layout");

// A parameter of CONSTRAINED BY (operand 3 of kind 12): "Governor : Value" (governor
// and value), or a single type or object set (no governor, the type in item, flag 1).
struct user_constraint_parameter {
    user_constraint_parameter* next;
    type_node* governor; // or none
    int32_t flag;        // 1 when item is a type (the single form)
    void* item;          // value_node, or type_node with flag 1
};
static_assert(sizeof(user_constraint_parameter) == 32, "user_constraint_parameter layout");

// Kinds of at_notation.
enum : int32_t {
    AT_NOTATION_RELATIVE = 6, // "@." ... : level is the number of dots after the first
    AT_NOTATION_ABSOLUTE = 7, // "@" name ...
    // A relative AtNotation with a level count whose enclosing levels the control-table
    // builder counted (counted_levels).
    AT_NOTATION_RELATIVE_COUNTED = 8,
};

// One name of an AtNotation.
struct at_name_cell {
    name_atom* name;
    at_name_cell* next;
    int32_t line;
    int32_t later_4; // 0 at creation
};
static_assert(sizeof(at_name_cell) == 24, "at_name_cell layout");

// One AtNotation of a component relation constraint (operand 2 of kind 14).
struct at_notation {
    at_notation* next;
    int32_t kind; // AT_NOTATION_*
    int32_t level;
    at_name_cell* names;
    // Kind 8: the number of enclosing relation levels (SET, SEQUENCE and CHOICE types that
    // a component relation reaches) on the nesting path of the constrained component
    // (written by the control-table builder).
    int32_t counted_levels;
};
static_assert(sizeof(at_notation) == 32, "at_notation layout");

// A constraint element of the kind: next none, later_3 65535, flags 0; a kind-21
// element's numeric directive value -1.
constraint_node* new_constraint(constraint_kind kind);

// A range endpoint.
range_endpoint* new_range_endpoint(uint8_t kind, uint8_t open, value_node* value);

// A zeroed WITH COMPONENTS entry.
named_constraint* new_named_constraint();
