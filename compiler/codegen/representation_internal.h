// What the parts of the representation builder share: the description of the type
// being built, its size bound, the length-field rule and the builders of named-item
// tables and field arrays that the kind choice calls.
#pragma once

#include <cstdint>

struct type_node;
struct type_info;
struct gen_type;
struct num_value;

// The type being built: its node, the node with its real form, its attribute record and
// record, its message name and the effective directive words.
struct build_request {
    type_node* node;
    type_node* base; // resolve_type(node)
    type_info* info;
    gen_type* generated;
    const char* name; // for messages; may be none
    bool only_build;
    uint32_t directives;          // type_info::directives[0]
    uint32_t explicit_directives; // type_info::explicit_directives[0] & directives
    bool size_fixed;              // an INTEGER's C size comes from a size directive
};

// The upper bound of the size constraint of a record: `present` when there is one that
// is not MAX, `is_max` when the upper end is MAX, `fixed` when it allows one length only.
struct size_bound {
    bool constrained; // some size constraint applies
    bool present;
    bool is_max;
    bool fixed;
    int64_t upper;
};
size_bound size_bound_of(const type_info* info);

// The size of the length or count field of a kind with that bound (none: the rule
// without a bound, ending in `default_size`); its C type name goes into the record.
void set_length_field(gen_type* generated, const size_bound& bound, int32_t default_size);

// Chooses the kind and fills the record by the form of the type (BOOLEAN ... TIME);
// false for a form that the builder does not know.
bool choose_representation(build_request& request);

// The named-item table of INTEGER (kinds 0, 55), ENUMERATED (6, 58) or BIT STRING
// named bits, sized as the kind asks, in gen_type::detail; the value of the largest
// named bit in *highest_bit (-1 without items).
void build_named_items(build_request& request, int64_t* highest_bit);

// The structure information and field array of SET, SEQUENCE, CHOICE, CLASS, EMBEDDED
// PDV and CHARACTER STRING records.
void build_field_array(build_request& request);

// The presence-mask size of that many bits (int_size) with its C type name.
void size_presence_mask(gen_type* record, int32_t bits);

// Makes the record share the structure information of `source` (a type it wraps): the
// share count is raised, the structure's marks and counts are copied, and the presence
// mask is sized again from the shared fields. The record gets the made-from-a-defining-type
// mark (GEN_TYPE2_FROM_DEFINING).
void take_over_structure(gen_type* record, gen_type* source);

// Sizes the presence mask of a record that shares another record's structure information
// again from the shared fields. A record that took over a structure whose fields were still
// being built (a class with a field of its own class) saw no flags yet; the layout calls
// this once every field array is complete, so that all records of one structure agree on
// the mask that the shared offsets follow.
void resize_shared_presence_mask(gen_type* record);

// The bits of a PER index among n items: 0 below 2, otherwise the number of bits of n - 1.
int32_t per_index_bits(int64_t n);

// Whether the type carries the USERFIELD directive.
bool is_userfield_type(const type_node* type);

// The Java compiler's rules on a record just built (nothing unless model_rules.java_rules):
// C0730W under -lean or -microedition, C1303E under -toed with -per or -uper, and the
// storage kind of a ValueInFile type (directive word 2 bit 0x8). `record` is the type's
// record, the contents wrapper when one was made.
void apply_java_representation_rules(build_request& request, gen_type* record);

// Set while the type of a component is built, so that messages name the element.
extern bool building_component_type;

// Attribute bit of a type_info whose record the builder made a pointer under -helperNames.
constexpr uint32_t TYPE_ATTR_IMPLICIT_POINTER = 0x2;

// Under -helperNames, outside value building, a record of the kinds that helper-mode C
// code holds by pointer is made a pointer (POINTER directive bit and by_pointer).
void make_implicit_pointer(gen_type* record);

// The line that builder messages name: the codegen phase's context line, else the
// checker's current line.
int32_t builder_line();
