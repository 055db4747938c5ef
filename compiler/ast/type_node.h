// The record of a type in the syntax tree (`type_node`), its type forms and payloads,
// the named component of SEQUENCE, SET, CHOICE and CLASS types (`component_record`),
// the tag record, their constructors and the name of a type for messages.
//
// Records come zero-filled from the pooled heap and live until it is released; links
// are plain pointers and nodes are shared freely. Words described as "of later phases"
// are laid out by those phases; they are pointer-sized so that either a pointer or a
// 32-bit number fits.
#pragma once

#include <cstdint>

struct name_atom;
struct type_info;
struct short_array;
struct module_record;
struct constraint_node;
struct value_node;
struct list_cell;
struct source_position;
struct macro_instance;
struct syntax_item;
struct parameterized_assignment;
struct dummy_parameter;
struct actual_parameter;
struct component_record;
struct tag_record;
struct comment_record;
struct outline_item;
struct type_node;
struct structure_info;
struct gen_type;

// Type forms: the code in type_node::form.
enum type_form : int32_t {
    FORM_REFERENCE = 0, // typereference
    FORM_SELECTION = 1, // identifier < Type
    FORM_TAGGED = 2,
    FORM_CONSTRAINED = 3,
    FORM_BOOLEAN = 4,
    FORM_INTEGER = 5,
    FORM_BIT_STRING = 6,
    FORM_OCTET_STRING = 7,
    FORM_NULL = 8,
    FORM_SEQUENCE = 9,
    FORM_SEQUENCE_OF = 10,
    FORM_SET = 11,
    FORM_SET_OF = 12,
    FORM_CHOICE = 13,
    FORM_ANY = 14,
    FORM_ANY_DEFINED_BY = 15,
    FORM_OBJECT_IDENTIFIER = 16,
    FORM_STRING = 17, // character string, ObjectDescriptor, OID-IRI, RELATIVE-OID-IRI
    FORM_ENUMERATED = 18,
    FORM_REAL = 19,
    FORM_EXTERNAL = 20,
    FORM_MACRO_INSTANCE = 21,
    FORM_USEFUL_TIME = 22, // UTCTime (code 23), GeneralizedTime (code 24)
    FORM_CLASS = 23,       // information object class
    FORM_OPEN_TYPE = 24,
    FORM_TYPE_FIELD = 25,       // &Type of a class
    FORM_VALUE_SET = 26,        // value set or object set
    FORM_CLASS_FIELD_TYPE = 27, // Class.&field
    FORM_TYPE_FROM_OBJECT = 28, // object.&Type
    FORM_PARAMETERIZED = 29,    // parameterized type reference
    FORM_DUMMY_REFERENCE = 30,  // reference to a dummy parameter
    FORM_INSTANCE_OF = 31,
    FORM_RELATIVE_OID = 32,
    FORM_ENCODING_PREFIXED = 33,
    FORM_TIME = 34, // TIME, DATE, TIME-OF-DAY, DATE-TIME, DURATION
};
constexpr int TYPE_FORM_COUNT = 35;

// Bits of type_node::flags.
enum : uint32_t {
    TYPE_FLAG_REFERENCE = 1u << 0,         // set on every new reference
    TYPE_FLAG_UNBOUND = 1u << 1,           // a reference not yet bound
    TYPE_FLAG_IMPORTED = 1u << 4,          // a reference that an IMPORTS clause bound (or its placeholder)
    TYPE_FLAG_DISTINCT = 1u << 10,         // a reference that is a distinct type
    TYPE_FLAG_LOOK_THROUGH = 1u << 12,     // a reference looked through by the distinct test
    TYPE_FLAG_ALIAS = 1u << 14,            // made by the assignment dispatcher for an assignment
    TYPE_FLAG_AMBIGUOUS_IMPORT = 1u << 17, // an own placeholder beside several imports of its name
    TYPE_FLAG_TYPE_ASSIGNMENT = 1u << 18,  // a reference defined by a TypeAssignment
    TYPE_FLAG_UNNUMBERED_ENUMERATIONS = 1u << 20, // ENUMERATED with enumerations written without number
    TYPE_FLAG_SUPERSEDED = 1u << 24,         // a forward placeholder replaced by a parameterized assignment
    TYPE_FLAG_RECURSIVE_INSTANCE = 1u << 25, // names an instance made for a recursive parameterized type
    TYPE_FLAG_CREATED = 1u << 26,            // a reference the compiler made for an instance
    TYPE_FLAG_SHARED_INSTANCE = 1u << 29,    // stands for a parameterized reference in a sharing record
    TYPE_FLAG_MACRO_LOCAL = 1u << 31,        // made by a MACRO instance, or local to one
};
// Bits of type_node::codegen_flags: how the type is used, as the codegen phase reads it.
enum : uint16_t {
    CODEGEN_NODE_OPEN_TYPE_VALUE = 0x8,     // the type of an open-type value of an information object
    CODEGEN_NODE_AUTOMATIC = 0x10,          // automatic encoding and decoding applies
    CODEGEN_NODE_REQUIRED_PDU = 0x20,       // a required PDU
    CODEGEN_NODE_INNER_ASSIGNMENT = 0x80,   // a type assignment that the compiler made for an inner type
    CODEGEN_NODE_DERIVED_TARGET = 0x100,    // the referred type node stands for the value set
    CODEGEN_NODE_ALWAYS_GENERATED = 0x800,  // generated even when not a PDU
    CODEGEN_NODE_NEVER_PDU = 0x1000,
    CODEGEN_NODE_PDU_BY_MODULE_DEFAULT = 0x2000, // generated, a PDU only under an explicit module PDU default
    CODEGEN_NODE_PDU_VIA_OBJECTS = 0x4000,  // a PDU only through information objects
    CODEGEN_NODE_SET_REFERENCED = 0x8000,   // the object set is referenced by an object or a table constraint
};
// Bits of type_node::flags2.
enum : uint32_t {
    TYPE_FLAG2_BUILTIN = 1u << 5, // a type that the compiler made itself
};

// Values of the visit byte while a walk is inside a node.
enum : int8_t {
    VISIT_IDLE = 0,
    VISIT_COMPONENTS_OF = 2, // COMPONENTS OF or recursion check
    VISIT_RESOLVING = 4,     // resolve_type
    VISIT_PROBING = 5,       // a CHOICE probed, two types compared
    VISIT_CLEARING = INT8_MIN, // met by the clearing walk of the visit bytes (no other walk stores it)
};

// Values of type_node::sharing_state.
enum : int32_t {
    SHARING_NONE = 0,
    SHARING_ASSIGNED = 1,      // the defining type of the assignment being shared
    SHARING_UNDER_WRAPPER = 2, // below a directive or SIZE constraint wrapper
    SHARING_UNDER_TAG = 3,
};

// Extensibility of SEQUENCE, SET and CHOICE (payload 3).
enum : int32_t {
    EXTENSIBILITY_NONE = 0,
    EXTENSIBILITY_IMPLIED = 1, // the module says EXTENSIBILITY IMPLIED
    EXTENSIBILITY_MARKER = 2,  // the list has an extension marker
};

// A cell of a named-number list (INTEGER, BIT STRING and ENUMERATED): the entry's name
// is the identifier and its payload the number or a value reference.
struct named_number_cell {
    named_number_cell* next;
    value_node* entry;
};

// One payload word of a type node; which member is meant depends on the form (see the
// comments of type_node).
union type_payload {
    void* word;
    name_atom* name;
    type_node* type;
    tag_record* tag;
    constraint_node* constraint;
    component_record* component;
    named_number_cell* named_numbers;
    value_node* value;
    list_cell* list;
    macro_instance* macro;
    syntax_item* syntax;
    parameterized_assignment* assignment;
    dummy_parameter* dummy;
    actual_parameter* actuals; // of a parameterized reference
    source_position* position;
    int32_t number; // extensibility; source line
    uint16_t code;  // string-type or time-type code
    uint8_t byte;   // payload 3 of a constrained type, of SEQUENCE OF and SET OF
};

struct type_node {
    type_form form;
    // The built-in node that the type finally denotes, as the type-target resolution of
    // the semantic check found it (none until then, and for a type that does not resolve).
    type_node* target;
    type_info* info; // the attribute record, or none until one is made
    gen_type* generated; // the generated type of the code-generation model, or none
    short_array* tags;   // tag codes, outermost first (filled by the semantic check)
    type_node* resolved; // the node with the type's real form (semantic check)
    void* later_10; // copied into the type_info while its copy is 0
    // Of the code-generation phase: the PDU mark (0 for none; the running PDU count or
    // the TypeIndex number) and the number of a value or object set type (0 for none).
    int32_t pdu_mark;
    int32_t object_set_number;
    // The generation state: 0 unmarked, 2 being visited, else the marking level (1
    // strongest). Read only within the codegen phase, which leaves the marks as they
    // stand at its end (its reset walk runs only for a shared contents wrapper that waits
    // for its parts).
    uint8_t generation_state;
    uint8_t generation_forced; // 1 once a forced marking kept the type
    // The node's code-generation flags (CODEGEN_NODE_*), set by the passes that find out
    // how a type is used; the PDU-by-default bit is TYPE_FLAG_REFERENCE of `flags`.
    uint16_t codegen_flags;
    uint32_t flags2;
    module_record* module; // the module holding the line where the node was made
    comment_record* comments; // the comments placed with the type's assignment
    int8_t visit; // shared by the walks that must not enter a node twice
    // Type sharing of the second pass: SHARING_* (the generic walkers mark the type under
    // a tag; the sharing walk reads and sets the others).
    int32_t sharing_state;
    // Payloads 1-5 by form:
    //   0 reference: name atom; the type it denotes once bound; the list of values that
    //         wait for its definition (check/deferred_values.h)
    //   1 selection: identifier atom; base type
    //   2 tagged: tag record; tagged type
    //   3 constrained: first constraint element; parent type; byte 0 (1 on a pointer wrapper)
    //   5, 6, 18: named-number list
    //   9, 11 SEQUENCE, SET: first component as written; -; extensibility (number);
    //         the list with COMPONENTS OF expanded
    //   10, 12 SEQUENCE OF, SET OF: element type; the element's component when named;
    //         the linked-plus byte (1: a DLINKED-PLUS list, set by the walkers); -;
    //         source line of the element type (number)
    //   13 CHOICE: first alternative; none; extensibility (number)
    //   17, 22, 34: the type's code
    //   21 MACRO instance: the macro instance record
    //   23 CLASS: first field specification; -; the WITH SYNTAX list or none
    //   26 value or object set: the set (constraint chain); governing type or class
    //   27 Class.&field: the class; the resolved type; -; the field path
    //   28 object.&Type: the object (value); the field path; second field; resolved type
    //   29 parameterized reference: instance; parameterized assignment; actual parameters;
    //         values that refer to its components
    //   30 dummy reference: actual parameter; dummy parameter record; line of the use
    //   31 INSTANCE OF: the class; the associated SEQUENCE type
    //   33 encoding-prefixed: encoding reference; source position of the prefix; -; -;
    //         the prefixed type
    type_payload payload[5];
    // Words 23 and 24: SEQUENCE, SET and CHOICE keep their extension state and
    // automatic-tagging mark here, a parameterized reference its saved source position
    // and the module reference written.
    union {
        uint16_t extension_state; // 1 ends with its marker, 2 a second marker closes it
        source_position* position;
        void* word;
    } word23;
    union {
        struct {
            uint8_t automatic_tagging; // 1 while the module's default is AUTOMATIC
            uint8_t later;             // CHOICE: 0 from the parser, of later phases
        } tagging;
        void* module_reference;
        void* word;
    } word24;
    int32_t line;   // source line of a reference
    uint32_t flags; // TYPE_FLAG_*
    outline_item* outline; // the outline item of the assignment that defines the type
};
static_assert(sizeof(type_node) == 168, "type_node layout");

// Component kinds (in a class: the kind of field specification).
enum : int32_t {
    COMPONENT_NAMED_TYPE = 0, // also: fixed-type value or object field
    COMPONENT_COMPONENTS_OF = 1,
    FIELD_TYPE = 2, // type field
    FIELD_VARIABLE_TYPE_VALUE = 3,
    FIELD_FIXED_TYPE_VALUE_SET = 4, // also object set field
    FIELD_VARIABLE_TYPE_VALUE_SET = 5,
};

// Bits of component_record::flags.
enum : uint32_t {
    COMPONENT_OPTIONAL = 1u << 0,     // OPTIONAL or DEFAULT: may be absent
    COMPONENT_GROUP_FIRST = 1u << 16, // first of an extension addition group ([[)
    COMPONENT_GROUP_LAST = 1u << 17,  // last of such a group (]])
    COMPONENT_EXTENSION_ADDITION = 1u << 19,
    COMPONENT_UNIQUE = 1u << 23, // UNIQUE class field
};

struct component_record {
    name_atom* name; // identifier, or none for an unnamed component
    int32_t kind;
    int32_t index; // -1 until numbered
    type_node* type; // for COMPONENTS OF, the type whose components are included
    component_record* next;
    value_node* default_value;
    void* field_path; // of a variable-type field of a class (kinds 3 and 5)
    // The saved text of a DEFAULT that was deferred because the component's type was a
    // DummyReference; kept after the text is read so that an instance whose type differs
    // can read it again.
    source_position* default_position;
    // The structure information of the generated type whose fields hold the component
    // (check/generated_model.h), set when the code-generation phase builds its fields.
    structure_info* generated_owner;
    comment_record* comments; // the comments placed with the component or field
    outline_item* outline;    // the component's outline item
    int32_t line; // where the component was made
    int32_t version; // of the extension addition group, 0 outside groups
    uint32_t flags;  // COMPONENT_*
};
static_assert(sizeof(component_record) == 96, "component_record layout");

// Tag classes.
enum : int32_t {
    TAG_UNIVERSAL = 0,
    TAG_APPLICATION = 1,
    TAG_CONTEXT = 2,
    TAG_PRIVATE = 3,
};

struct tag_record {
    int32_t tag_class;
    value_node* number; // a value whose payload is the tag number
    uint8_t implicit;   // 1 when the tag is implicit
    uint8_t given;      // 1 when IMPLICIT or EXPLICIT was written
    uint8_t automatic;  // 1 on a tag that automatic tagging added
};
static_assert(sizeof(tag_record) == 24, "tag_record layout");

// The walkers' current pass number, compared with the nodes' visit bytes.
extern int8_t walk_mark;

// A zeroed node of the form with its module set; a reference (form 0) also gets flags
// TYPE_FLAG_REFERENCE | TYPE_FLAG_UNBOUND and the current line.
type_node* new_type(type_form form);

// A zeroed component with index -1 and the current line.
component_record* new_component();

// A tag record with implicit, given and automatic 0.
tag_record* new_tag(int32_t tag_class, value_node* number);

// A tagged type (form 2) over a new tag whose number is a new value of the predefined
// INTEGER type; the tagged type (payload 2) is left for the caller.
type_node* new_tagged_type(int32_t tag_class, int32_t number, uint8_t implicit);

// A reference named by the interned text, with flags 0 (already bound), bound to a new
// node of the form.
type_node* new_builtin_reference(const char* name, type_form form);

// The name of a type for messages: the last reference passed when resolving it, unless
// that is TYPE (the placeholder of MACRO notation); otherwise the keyword of the resolved
// form; the empty text when the type does not resolve.
const char* type_name_for_messages(type_node* type);

// The naming rule of type_name_for_messages, given the outcome of a resolution: the
// resolved node (none when the type does not resolve) and the last reference passed
// (none when no reference was passed). A resolved form without a keyword reports
// "C0216E: COMPILER ERROR #50." and gives "UNKNOWN TYPE".
const char* type_name_from_resolution(const type_node* resolved, const type_node* last_reference);

// For the walkers: 1 when the node in the slot was already visited in this pass (its
// visit byte equals walk_mark), else mark it and return 0. An empty slot counts as
// visited, so that the walk does not descend into it.
int type_visit_once(type_node** slot);
int value_visit_once(value_node** slot);
