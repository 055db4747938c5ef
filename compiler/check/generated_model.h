// The records of the generated model that the code-generation phase builds from the
// checked syntax tree: one generated type (`gen_type`) per type that reaches the output,
// arrays of generated fields (`gen_field`) for structured types, the structure
// information that holds them, the tag-order list of a type, the small counted
// containers of the model, the pointer-keyed search tree of the value builder and the
// model itself (`codegen_model`). The allocators in generated_model_allocators.h set the
// initial state of each; the code-generation phase gives the other fields their values.
#pragma once

#include <cstdint>

struct type_info;
struct type_node;
struct short_array;
struct module_record;
struct gen_type;
struct gen_field;
struct gen_value;

// Bits of structure_info::flags.
enum : uint32_t {
    STRUCTURE_SPARSE = 0x4, // the field array does not hold the fields at the positions of their numbers
};

// The fields of a SET, SEQUENCE, CHOICE, CLASS, EMBEDDED PDV, CHARACTER STRING or
// contents-constraint wrapper (reached from gen_type::detail).
struct structure_info {
    uint16_t item_count;  // tag-set entries (alternatives seen by the tag checks)
    gen_type* owner;
    gen_field* fields;
    int32_t field_count;
    uint32_t flags;       // STRUCTURE_*
    uint16_t tags_done;   // set once the tag checks have run
    uint16_t share_count; // 1 when made
    uint16_t state;       // 0xFFFE while the fields are built, 0xFFFF when complete
};

// One entry of a type's tag-order list: the type that owns the field, the field number
// and the 16-bit tag word (0: the entry is skipped). The canonical positions of the
// type-target checks read the same entries.
struct tag_order_item {
    type_node* owner;
    int32_t component; // the field number
    uint16_t tag;
};
// The fields of a type in the order of their tags.
struct tag_order_list {
    tag_order_item* entries;
    uint32_t count_word; // the count in the low 24 bits
};

// Bits of gen_type::flags.
enum : uint32_t {
    GEN_TYPE_EXTENSIBLE = 0x100,         // copy of the EXTENSIBLE bit of the directive word
    GEN_TYPE_CONSTRAINT_VALUES = 0x400,  // the type has constraint values (queued for the value builder)
};
// Bits of gen_type::flags2.
enum : uint32_t {
    GEN_TYPE2_TABLE_CONSTRAINED = 0x2,   // a simple table or component relation constraint applies
    GEN_TYPE2_SHARED_CLASS_FIELD = 0x8,  // a class field whose representation its referencing fields share
};

// A generated type.
struct gen_type {
    int32_t kind;         // the type-kind code (0 until the representation builder sets it)
    type_info* info;      // the record it was made for
    void* node_word;      // the word the record keeps of its type node (type_info::type_word)
    short_array* tags;    // the type node's tag list
    int32_t bound;        // upper bound of the size, a fixed length, or -1
    int32_t c_size;       // C size in bytes of the representation
    uint16_t int_size;    // C size of the INTEGER, or of the length or count field
    uint16_t data_offset; // offset of the data behind the length or count field
    int32_t count;        // field count, element size, or kind-specific sizes
    int32_t order;        // order index, -1 until placed
    uint16_t flags16;
    int16_t value_size;   // byte size that the largest named value needs
    void* tag_set;        // tags that can start an encoding of the type
    int32_t tag_position;
    void* detail;         // structure_info, element gen_type, named-item table ... by kind
    structure_info* element_struct; // a list whose element is a named type
    tag_order_list* tag_order;      // the fields in the order of their tags, or none
    uint16_t ext_count;             // components in the extension part
    uint16_t userfields_before;     // USERFIELD components before the first of them
    module_record* module;
    module_record* current_module;
    int32_t line;
    void* exer_record;
    uint32_t flags2;        // GEN_TYPE2_*
    gen_field* unique_field; // of an information object class
    uint32_t flags;         // GEN_TYPE_*
    uint8_t by_pointer;     // the POINTER directive: held by pointer wherever it is used
    uint8_t visit;
};

// Bits of gen_field::flags.
enum : uint32_t {
    GEN_FIELD_AFTER_OTHERS = 0x10,  // placed after the others under -per, -uper and -cxer
    GEN_FIELD_RELAY_LAST = 0x4000,  // copied once more at the end under -relaySafe
};

// The slot of a field that has no bit in its structure's presence bit mask.
constexpr uint16_t GEN_FIELD_NO_SLOT = 0xFFFF;

// A generated field of a structured type.
struct gen_field {
    const char* name;    // the component identifier, none for an unnamed component
    const char* c_name;
    const char* c_name2;
    gen_type* type;
    int32_t offset;      // in the C structure; -1 for a removed component
    uint16_t slot;       // the field's bit in the presence bit mask, GEN_FIELD_NO_SLOT without one
    gen_value** default_value;
    int32_t number;      // 0-based position in its structure
    int32_t line;
    int32_t index;       // position of a CLASS field
    gen_field* linked_field;
    uint32_t flags;      // GEN_FIELD_*
};

// A generated value: a value that generated code or the control table carries, in the
// shape of its type's C representation (filled by the value builder of the
// code-generation phase).
struct gen_value {
    gen_type* type;
    const char* name;
    const char* name2;
    const char* component_name;
    char* text;
    gen_value* shared;    // the first generated value of the same value node
    gen_value* contained; // of a CONTAINING value
    void* value_info;
    int32_t line;
    int32_t src_line;
    uint32_t flags;
    void* datum; // a number or a pointer, by form
    void* data;
    void* data2;
    int32_t extra;
};

// The counted containers of the model.
struct slot_list {
    int32_t count;
    void** slots; // count + 1 slots, the last one stays none
};
struct slot_vector {
    int32_t count;
    int32_t capacity; // left 0
    int32_t* slots;   // count 32-bit slots, none for 0
};
struct gen_value_array {
    int32_t count;
    gen_value* values; // count zeroed generated values, none for 0
};

// A node of the pointer-keyed search tree of the value builder, and its holder.
struct value_tree_node {
    value_tree_node* child[2];
    const void* key; // pointer-sized: the keys are addresses
    void* payload;
};
struct value_tree {
    value_tree_node* root;
    value_tree_node** insertion_slot; // where the last failed search would put its key
};

// The model of the code-generation phase.
struct codegen_model {
    slot_vector* types;     // the first argument of codegen_model_new
    slot_vector* alt_types; // 0
    gen_value_array* values;
    slot_list* pdus;        // the second argument
    int32_t extra;          // the third argument
    slot_list* object_sets;
    void* pdu_tags;
    uint32_t later_words[2];
    uint32_t flags; // bits 0, 2-6 cleared by the constructor
};
