// Small services that the Java generators, above all the time-optimized coder generator,
// call while they write Java code: the kinds that get coder methods, a keyed search tree
// for the generators' own tables, Java boolean expressions over value ranges, and the
// contents octets and byte-array literals of object identifiers, bit strings and octet
// strings. They share the emission layer's internal-error file code "0013".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct range_cell;
struct num_value;
struct gen_type;

// Whether a kind gets time-optimized coder methods: every kind but 10 (ANY), 13 (CHOICE),
// 45 and 46 (linked ANY), 51 (open type), 64 and 65 (deferred forms).
bool toed_kind_selected(int32_t kind);

// --- Keyed search tree -------------------------------------------------------------------
// A node: the next node in insertion order, the children for bit 0 and bit 1, the key and
// seven words for the caller. The entry a caller sees starts at the key.
struct critbit_node {
    critbit_node* next;
    critbit_node* child[2];
    uint32_t entry[8]; // entry[0] the key, entry[1..7] the caller's data
};
// The tree: every node in insertion order (head and last), the root, and the empty slot
// that the last failed lookup ended at.
struct critbit_tree {
    critbit_node* head;
    critbit_node* last;
    critbit_node* root;
    critbit_node** empty_slot;
};

// The entry of the key, or null; a failed lookup remembers the empty slot it ended at.
// From the root, each node whose key differs sends the lookup to the child that the
// node key's bit selects at the lowest bit in which the two keys differ.
uint32_t* critbit_find(uint32_t key, critbit_tree* tree);

// Adds a node for the key into the slot the failed critbit_find of the same key
// remembered (zero-filled, from getmem, appended to the insertion order) and returns its
// entry. Without a remembered slot it is internal error 0013/1029.
uint32_t* critbit_insert(uint32_t key, critbit_tree* tree);

// --- Value ranges ------------------------------------------------------------------------
// A Java boolean expression that holds when `variable` lies in one of the ranges of the
// INTEGER range list: "variable == 0" when the list's overall bounds are both 0; else one
// term per range, "(x == v)" for a single value, "(x >= low && x <= high)" for a range
// (a lower bound of 0 or MIN and an upper bound of MAX need no test), terms joined by
// " ||" and a new line indented one level deeper than `level`. A single term loses its
// outer parentheses; a list whose ranges need no test gives "".
std::string java_range_condition(const range_cell* list, const char* variable, int32_t level);

// The bounds of the list (its lowest and highest bound) and the flags of the test they
// need: 8 the lower side needs no test (MIN), 16 the upper side needs none (MAX), bit 0
// set for a range and clear for a single value (both sides bounded and equal). With mode
// bit 0 (the value is known to be non-negative) an upper bound of 0 is a single value and
// a lower bound of 0 needs no test (8).
uint16_t range_check_flags(const range_cell* list, num_value** low, num_value** high, int mode);

// Whether every range of the list is bounded: false for an empty list, for a range open
// at both ends (MIN and MAX) and, with mode bit 0 (the value is known to be
// non-negative), for a range with lower bound 0 and no upper bound.
bool ranges_are_bounded(const range_cell* list, int mode);

// Whether the range stands for one value: a single value, or equal bounds; with mode
// bit 0, also a range whose upper bound is 0 when that end is neither open nor MAX.
bool range_is_single_value(const range_cell* range, int mode);

// Whether the type's PER-visible constraint is extensible, the test for an extension bit:
// mode 0 for a value constraint, mode 1 for a size constraint. The front end marks the
// type's effective constraint as extensible when the constraint applied last carries an
// extension marker (a constraint without "..." applied to an extensible type ends the
// extensibility). With mode 1 the mark counts only when the type also has effective size
// ranges or its constraint holds a SIZE element: an extensible permitted alphabet alone is
// not PER-visible and gives no extension bit.
bool toed_needs_constraint_check(const gen_type* type, int mode);

// --- Literal texts -----------------------------------------------------------------------
// The Java literal of an INTEGER value of the type: the number taken at the type's C size
// (at least 4 bytes; exactly 4 with flag bit 0), cut to that size when it is longer (with
// the fitting warning at the type's line), as java_int_text writes it. A huge INTEGER
// (kind 62) has no such literal: internal error 0010/2754.
const char* java_integer_literal(const num_value* number, const gen_type* type, uint32_t flags);

// The BER contents octets of an OBJECT IDENTIFIER (`is_oid`: the first two arcs make one
// subidentifier, 40 × first + second) or RELATIVE-OID value, each subidentifier in base
// 128, high groups first, bit 0x80 on every octet but the last. At most `max_length`
// octets when it is positive.
std::vector<uint8_t> oid_contents_octets(const std::vector<uint64_t>& arcs, bool is_oid, int32_t max_length);

// The Java byte-array initializer of those contents octets: "{ " and the octets as
// "(byte)0x%02X" separated by ", ", a line break (indented one level deeper than `level`)
// before every twelfth item, then a new line at `level` and "}".
std::string java_oid_byte_array(const std::vector<uint64_t>& arcs, bool is_oid, int32_t max_length, int32_t level);

// The number of hex digits of a value of `digits` digits to write for a declared size:
// all of them for a size below 1, 2 × size when the size is below digits / 2, else all.
int32_t hex_digits_to_write(int32_t digits, int32_t size);

// The Java byte-array initializer of a hex-digit string. For a BIT STRING `length` is the
// number of bits and the last digit's unused bits are cleared (*padding_changed set when
// that changed a digit), `size` the declared size in bits; for an OCTET STRING `length`
// is the declared length in octets that hex_digits_to_write applies and `size` the
// declared size in octets. Items are "(byte)0x.." separated by ", ", a line break before
// every twelfth item, "0x00" items up to the declared size, and the closing "}" on a line
// of its own at `level`; "{}" without digits or size.
std::string java_byte_array_text(int32_t level, const std::string& value, int32_t length, int32_t size,
                                 bool is_bit_string, bool* padding_changed);

// --- Tag dispatch ------------------------------------------------------------------------
struct structure_info;
struct gen_field;

// One tag of a dispatch entry: the primitive/constructed code of the tag's list (the low
// two bits of its flag byte) and the 16-bit tag code (class in bits 14-15, number below).
struct toed_tag_item {
    uint8_t tag_class;
    uint16_t tag;
};
// An entry of the dispatch table: the tags that select the component.
struct toed_tag_entry {
    toed_tag_item* tags;
    const gen_field* component;
    int32_t tag_count;
};
// The tag-dispatch table of a SET, SEQUENCE or CHOICE type. `open_component` is the
// untagged CHOICE component that has an untagged alternative of its own (it has no entry).
// `flags`: bits 0-1 the OR of the primitive/constructed codes of the tags (bits 24-25 of
// their flag words), bits 2-5 the OR of the four-bit fields of bits 26-29.
struct toed_tag_index {
    toed_tag_entry* entries;
    int32_t entry_count;
    const gen_field* open_component;
    uint32_t flags;
};

// Whether a field's type takes part in the encoding: it is neither a USERFIELD nor removed.
bool toed_field_is_coded(const gen_field* field);

// Whether one of the entries of the type's tag set has tag 0: an untagged alternative
// that no tag selects (an open type or ANY, or the unknown extensions of an extensible
// CHOICE).
bool choice_has_untagged_alternative(const gen_type* type);

// The structure's fields sorted by their canonical position (gen_field::position[1]);
// fields with equal positions keep their declaration order.
std::vector<gen_field*> sorted_fields(const structure_info* structure);

// The dispatch table of the structure type `gen_type` (`type` is the type whose tag set
// lists its components, usually the same record): one entry per untagged CHOICE component
// with all the tags of its alternatives (a CHOICE with an untagged alternative of its own
// becomes the open component instead), then one entry per other coded component that its
// tag set names. An alternative without any tag is internal error 0013/1028. Null for a
// type without a structure.
toed_tag_index* toed_build_tag_index(const gen_type* type, const gen_type* gen_type);

// Whether decoding the structure must look at tags to find its components: more than one
// component is coded and at least one of them is untagged or stands for an extension marker.
bool struct_needs_tag_dispatch(const structure_info* structure);

// --- Literal writers ---------------------------------------------------------------------
// The arguments of a time class's constructor from a time value's text: for a
// GeneralizedTime "year, month, day, hour, minute, second, zone offset, milliseconds,
// true|false" (true when the text ends in "Z"); for a UTCTime the first seven of them.
// Fields the text lacks are 0; the parse stops at the first character that does not fit.
std::string java_time_args(const char* text, bool generalized);

// The writers of the value writers: the texts above and the byte-array initializers,
// written to `out`.
void java_write_time_args(FILE* out, const char* text, bool generalized);
void java_write_oid_byte_array(FILE* out, const std::vector<uint64_t>& arcs, bool is_oid, int32_t max_length,
                               int32_t level);
// Writes the byte-array initializer of the hex digits and the suffix and returns
// `length`; with a zero length writes "{}" and the suffix and returns whether the value
// has digits.
int32_t java_write_byte_array(FILE* out, int32_t level, const std::string& value, int32_t length, int32_t size,
                              bool is_bit_string, const char* suffix);
