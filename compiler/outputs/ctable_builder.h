// The control-table builder: the printtbl phase turns the code-generation model into the
// in-memory control table that the run-time reads (runtime/core/control_table.h). This
// header is the builders' shared interface: the growable table buffers, the pointer slots
// that connect encoded values with the tables that point at them, the builder state, and
// the functions each builder offers the driver and the other builders.
//
// Files: ctable_common.cpp (buffers, slots, state), ctable_driver.cpp (the phase, the
// header, the flags, the model preparations), ctable_types.cpp (PDU and type tables),
// ctable_fields.cpp (field positions, field and aux tables), ctable_tags.cpp (tag table,
// SET ordering list), ctable_records.cpp (value-reference and object-set tables, the
// extension record, the name-prefix values), ctable_constraints.cpp
// (constraint runs, component constraints, property settings), ctable_values.cpp and
// ctable_alphabets.cpp (values in the run-time's C representation), ctable_codecs.cpp
// (codec sets and the init routine), ctable_exer.cpp (E-XER instruction tables).
//
// Every block of a table lives in the compiler heap of the compilation (getmem) and goes
// with the compile result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/core/control_table.h"
#include "runtime/core/rule_linking.h"

struct codegen_model;
struct compiler_context;
struct gen_type;
struct named_item;
struct gen_field;
struct gen_value;
struct module_record;
struct constraint_node;
struct num_value;

// ---------------------------------------------------------------------------------------
// Growable buffers.

// A table under construction: starts with 16384 bytes and grows by the increment (by the
// increment plus the appended size when the increment is not larger than it).
struct growbuf {
    uint8_t* data;
    uint32_t used;
    uint32_t capacity;
    uint32_t increment;
    bool started;
};
constexpr uint32_t GROWBUF_INITIAL = 16384;

// Starts the buffer (a started buffer is left as it is).
void growbuf_start(growbuf* buffer);
// Appends `size` bytes (zeros when `bytes` is null) and returns their offset in the buffer.
// Addresses into the buffer do not survive an append: keep offsets.
uint32_t growbuf_append(growbuf* buffer, const void* bytes, uint32_t size);
// The address of the byte at `offset` (valid until the next append).
void* growbuf_at(const growbuf* buffer, uint32_t offset);
// Shrinks the block to the bytes used and hands it over; the buffer is cleared. Null for a
// buffer that was never started; a started but empty buffer gives a block of one zero word.
void* growbuf_finish(growbuf* buffer);
// Drops the buffer's block without handing it over.
void growbuf_drop(growbuf* buffer);

// Appends `value` as a base-128 number: most significant group of seven bits first, every
// byte but the last with its top bit set (the form of OBJECT IDENTIFIER subidentifiers and of
// the values of name prefixes). `Out` is a byte container with push_back.
template <typename Out>
void append_base128(Out& out, uint64_t value) {
    uint8_t groups[10];
    int n = 0;
    do {
        groups[n++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (n > 0) {
        --n;
        out.push_back(static_cast<typename Out::value_type>(groups[n] | (n > 0 ? 0x80 : 0x00)));
    }
}

// ---------------------------------------------------------------------------------------
// Pointer slots: the value encoder stores the address of every encoded value it makes for a
// table (bounds, single values, alphabets, patterns, named items, object arrays) in a new
// slot; the table builders fetch the address by the slot's number. Pass 1 of the
// constraint builder and the aux-index step create slots in the order pass 2 and the aux
// writer consume them.

// Appends a null slot and returns its number.
int32_t pointer_slot_new();
void pointer_slot_set(int32_t slot, const void* address);
// The slot's address, null when `slot` is negative or not below the count.
const void* pointer_slot_get(int32_t slot);
int32_t pointer_slot_count();

// ---------------------------------------------------------------------------------------
// Codec sets (collected at build time, linked by the init routine).

struct ctable_codec_set {
    uint16_t count;
    int32_t* codes;         // count codes in ascending order
    VyrCodecFn* decoders;   // words left null under -encodeonly
    VyrCodecFn* encoders;   // words left null under -decodeonly
};

// What the init routine needs, captured when the table is built: the init routine runs
// inside vyrinit, when a later compilation may already have changed the compiler's option
// state, so it reads only this record.
struct ctable_init_data {
    uint16_t rules_mask;            // available-rules mask (bit 0 BER ... bit 14 JSON)
    uint32_t options;               // CTI_* bits below
    uint32_t table_needs;           // TABLE_NEEDS_* bits
    const ct_extension_record* extension;
    const uint16_t* object_set_flags;
    const uintptr_t* prefix_values; // name-prefix value list, or null
    const uint32_t* property_settings; // TIME property-settings list, or null
    const void* exer_instructions;  // E-XER instruction record, or null
    bool exer_needs_copier;         // E-XER decoding needs the value copier
    ctable_codec_set xer;
    ctable_codec_set exer_kinds;
    ctable_codec_set exer_simple;
    ctable_codec_set oer;
    ctable_codec_set oer_time;
    ctable_codec_set per_time;
    ctable_codec_set json;
};

// Options captured into ctable_init_data::options.
enum : uint32_t {
    CTI_BER = 0x1, CTI_PER = 0x2, CTI_UPER = 0x4, CTI_DER = 0x8, CTI_XER = 0x10, CTI_CXER = 0x20,
    CTI_CER = 0x40, CTI_EXER = 0x80, CTI_OER = 0x100, CTI_COER = 0x200, CTI_JSON = 0x400,
    CTI_LEAN = 0x800, CTI_ENCODE_ONLY = 0x1000, CTI_DECODE_ONLY = 0x2000, CTI_CODE_FILE = 0x4000,
    CTI_PDU_NAMES_DISTINCT = 0x8000, CTI_EXER_STATE_BIT3 = 0x10000,
};

// The table-needs bits.
enum : uint32_t {
    TABLE_NEEDS_REAL = 0x1,
    TABLE_NEEDS_CONSTRAINTS = 0x2,
    TABLE_NEEDS_PATTERN = 0x4,
    TABLE_NEEDS_COMPARATOR = 0x8,
    TABLE_NEEDS_PLACEHOLDER_MARK = 0x20,
    TABLE_NEEDS_IN_ENVIRONMENT = 0x40,
};

// The block that the builder allocates for a table: the header first, so that the init
// routine, which vyrinit hands only the world (and through it the header), finds its data
// right behind the header.
struct ctable_block {
    control_table header;
    ctable_init_data init;
};

// The init routine stored in every header (ctable_codecs.cpp).
void ctable_init_routine(VyrGlobal* world);

// ---------------------------------------------------------------------------------------
// Builder state (process-wide, cleared at the start of every build and by ctable_reset).

struct ctable_state {
    codegen_model* model;
    ctable_block* block;        // the header and the init data being built

    // The tables under construction.
    growbuf types, fields, aux, tags, constraints, component_constraints, value_refs, object_sets, pdus,
        prefix_values, property_settings;

    // Per-type index arrays (one word per type of the model's type list, all -1 at the
    // start): tag-list index and component-tag-block index, in two variants each (the
    // second is used once a running index passed 65535).
    int32_t type_count;
    int32_t* tag_index;
    int32_t* tag_index2;
    int32_t* block_index;
    int32_t* block_index2;
    bool second_variant;

    // Per-type results of the constraint builder (by type index, -1 when none): the first
    // entry of the type's constraint run and of its value-range bound entry.
    int32_t* constraint_run;
    int32_t* bound_run;
    // The TIME word of a TIME type (by type index, -1 when none): the index in the
    // property-settings list of the number word that fixes its fraction digits.
    int32_t* time_word;
    // Set by the constraint builder when a run index passed 65535 (C0924E was reported):
    // the indexes cannot be stored, so no table is built.
    bool constraint_limit_exceeded;
    // Per-type results of the field and aux steps (by type index, -1 when none): the first
    // field-table index of a structured type's components, and the aux index of its
    // named-item or permitted-alphabet run.
    int32_t* first_field;
    int32_t* aux_index;
    // Per-type marks (CT_MARK_* bits, by index in the model's type list; null when the
    // driver did not make them): the words of the type information that the walks over
    // every type test before they look at a type, read once by the driver's first walk.
    // A big model's type information is far larger than the cache: the later walks find
    // the marks in one small array instead of fetching every type's information again.
    uint8_t* type_marks;
    int32_t type_mark_count;

    // Running counters.
    uint32_t tag_counter;
    uint32_t component_tag_counter;
    uint32_t set_ordering_counter;
    uint16_t aux_counter;
    uint16_t run_counter;
    uint16_t component_constraint_counter;
    uint16_t property_settings_counter;
    uint16_t value_ref_count;
    int32_t pdu_tag_list_start;

    // Facts about the model that the driver works out at the start of a build (step 4) and
    // the builders read.
    struct {
        bool has_real;
        bool has_constraints;      // types with constraints to check
        bool has_pattern;
        bool has_relative_refs;    // relative AtNotation references with a level count
        bool has_user_constraints; // CONSTRAINED BY with a checking function
        bool compare[3];           // the three comparison needs
        bool table_flag2, table_flag3;
    } facts;

    // Flags.
    bool ebcdic;                // target platform OS400, MVS or OMVS
    uint32_t table_needs;       // TABLE_NEEDS_*
    uint32_t model_table_flags; // the bits the builders write into the model (0x10, 0x40, 0x80)

    // Extension record and its lists.
    ct_extension_record* extension;
    uint16_t* object_set_flags;  // one per object set, from the value encoder
    int32_t* object_set_slots;   // pointer slot of each object set's object array
    int32_t object_set_count;
};
extern ctable_state ct;

// The bits of ct.type_marks.
enum : uint8_t {
    CT_MARK_EXCLUDED = 0x1, // the type information's mark that the type is left out of the outputs
    CT_MARK_REMOVED = 0x2,  // the REMOVE directive: the type has no representation
    // A SET, SEQUENCE, CHOICE, CLASS, EMBEDDED PDV, CHARACTER STRING or contents wrapper
    // with its structure, not left out of the outputs: the field table lists its components.
    CT_MARK_LISTS_COMPONENTS = 0x4,
};

// The type marks for a walk over the `count` types of the type list of `model`, or null
// when the driver made none for that list (the walk then reads the type information).
inline const uint8_t* ctable_type_marks(const codegen_model* model, int32_t count) {
    return model != nullptr && model == ct.model && count == ct.type_mark_count ? ct.type_marks : nullptr;
}

// Clears the state: frees nothing that the heap owns, forgets everything.
void ctable_state_clear();

// ---------------------------------------------------------------------------------------
// The builders, in the order the driver (ctable_driver.cpp) calls them.

// ctable_driver.cpp
// Builds the control table; null when no module was compiled or the model has no PDU.
control_table* ctable_build(module_record* modules, codegen_model* model);
void ctable_fill_header(codegen_model* model, control_table* header);
uint16_t ctable_flags_word(codegen_model* model);
void renumber_types(codegen_model* model);

// ctable_values.cpp (value encoding into the C representation)
//
// Every value is built in the compiler heap exactly as the run-time holds it (the type
// entry's c_size, aux_word and optional_count give its widths and offsets). A value whose
// type is held through a pointer (POINTER) hangs behind a pointer-sized cell, a value of a
// linked list form behind a cell that holds its first node, and a pointer-held linked
// list behind two cells.

// The value pass: sets ct.ebcdic from the target platform name, encodes the model's
// values (unnamed ones only when a component's DEFAULT or a single-value constraint needs
// them), then the object sets.
void target_ebcdic_flag(codegen_model* model, module_record* modules);
// Encodes one value into a new block and records its address (encoded_value_address);
// a value that is already encoded, or whose type has no representation here, is left.
void value_encode(gen_value* value);
// Writes the value at `at`, the start of its data block (zero-filled, as large as the
// value's block size), by the kind of its type.
void value_encode_by_kind(gen_value* value, uint8_t* at);
// The object array of every object set (ct.object_set_slots) and the object-set flag
// array (ct.object_set_flags); ct.object_set_count is the model's object-set count.
void encode_object_sets(codegen_model* model);
// The address of a value's own encoding as a table word holds it: the data block, or for
// a value held behind cells the content of the outermost cell; null when the value was not
// encoded.
const void* encoded_value_address(const gen_value* value);

// Encoders that store their result in a new pointer slot and return the slot's number
// (-1 when there is nothing to encode).
//
// Named items of an INTEGER, ENUMERATED or BIT STRING type: the items' values as one
// array of integers of the item width (INTEGER: the type's C size; ENUMERATED: the
// target's enumeration width; BIT STRING: the target's int), the root items first, then
// the extension items (ENUMERATED); the slot right after the returned one holds the
// address of the first extension item's value (null without extension items). A BIT STRING
// whose bits do not fit an integer (PADDED over 32 bits) gets an octet array of its C
// size instead, in which every named bit is 0 and every other bit 1.
int32_t encode_named_items(gen_type* type);
// Whether the named number of an INTEGER fits the type's C integer (always for other kinds):
// one that does not is left out of the type's named items, since any value the integer holds
// would misname it (negative numbers of an unsigned integer included).
bool named_number_held(const gen_type* type, const named_item& item);
// A single value inside SIZE: the number as an integer of the target's unconstrained
// INTEGER width (long_size octets).
int32_t encode_size_number(uint64_t number);
// A single-value constraint element (kind 0) on `type`: outside SIZE (in_size false) the
// address of the value's own encoding in the type's representation (the encoded_value_address
// of the element's generated value, encoded now when the value pass left it); inside SIZE
// the size number as encode_size_number writes it.
int32_t encode_single_value(gen_type* type, constraint_node* element, bool in_size);
// A value-range element (kind 2) on `type`, as one block holding the lower and then the
// upper bound: INTEGER kinds two integers of the type's width (long_size when it has none),
// MIN and MAX the limits of that C width; REAL kind 7 two doubles (floats for a 4-octet
// REAL); REAL kind 59 and TIME two pointers to NUL-terminated texts (MIN and MAX give null);
// HUGE INTEGER two {u32 length; pointer} records of two's-complement octets. Inside SIZE
// (in_size) the bounds are sizes: two integers of long_size octets.
int32_t encode_bound_pair(gen_type* type, constraint_node* element, bool in_size);
// The PER-visible bound of a type as encode_bound_pair lays it out: the lower bound, then
// the upper bound when `upper` is not null (a block of one value otherwise). A null
// `lower` is MIN.
int32_t encode_bound_numbers(gen_type* type, const num_value* lower, const num_value* upper, bool in_size);
// A PATTERN element (kind 19; one that refers to another PATTERN is followed to it): the
// flat form of its compiled automaton (runtime/core/pattern_matcher.h).
int32_t encode_pattern(constraint_node* element);

// ctable_alphabets.cpp (permitted alphabets as aux data and as constraint records)
//
// The range tree (ckind 25, and the aux form of an alphabet spanning rows) is the word array
// of runtime/core/permitted_alphabet.h: word 0 the table header, then the nodes in
// pre-order; with index words when the table is built for PER (-per, -uper) or the code
// file, without them otherwise.

// The aux form (-per/-uper) of the permitted alphabet of a string type: the slot holds the
// address of a block of the three aux words (ct_aux_word[3]): in one 256-character row,
// the number of characters, the address of the character table (the low octet of each
// character, ascending) and the address of the index table (BMPString and
// UniversalString: a u32 row number and 257 index octets; other types: 129 index octets;
// 0xFF for characters outside the alphabet); in several rows 0x1000, the address of the
// range tree and 0. -1 when the type has no permitted alphabet.
int32_t encode_alphabet_aux(gen_type* type);
// A permitted-alphabet constraint: `element` is the FROM element (kind 4; its root when
// its operand is extensible) or the constraint whose characters form the alphabet (the
// root or the extension part of an extensible FROM operand). Stores the record and sets
// *ckind: 5 for a narrow string in one row (u16 count, then the characters' low octets);
// 22 for BMPString, UniversalString and UTF8String in one row (ct_alphabet_row); 25 for
// an alphabet spanning rows (the range tree). -1 (and *ckind 0) when the element gives no
// alphabet.
int32_t encode_alphabet_entry(gen_type* type, constraint_node* element, uint8_t* ckind);

// The one-row record of a wide-character alphabet (ckind 22).
struct ct_alphabet_row {
    uint32_t row;              // the characters' code shifted right by 8
    uint32_t count;            // number of characters
    const uint8_t* characters; // the low octet of each character, ascending
};

// ctable_types.cpp (PDU and type tables)
void ctable_build_pdus(codegen_model* model);
void ctable_build_types(codegen_model* model);
// The name prefix of a type name: the attribute flags 0 .. CT_PREFIX_FLAG_COUNT-1 that
// are set in `attributes` (flags 3, 4 and 6 are the ones the compiler sets) and their
// values (indexes into the prefix value list), in the byte form the run-time skips
// before a name; empty when no flag is set.
constexpr int CT_PREFIX_FLAG_COUNT = 32;
// `further` asks for at least that many further flag bytes (the type information's count).
std::string ctable_name_prefix(uint32_t attributes, const uint32_t values[CT_PREFIX_FLAG_COUNT], int further = 0);
// Forgets the type-location table of the last build.
void ctable_types_reset();
// ctable_node_names.cpp: the definition line of an information object for the
// environment's type-location table: the line of the class-field type that governs it,
// else of its own type (the governor), else `set_line`, the line of its object set; each
// only when it is greater than 1 (0 when none is).
struct value_node;
int ctable_object_line(const value_node* object, int set_line);

// ctable_fields.cpp, ctable_tags.cpp, ctable_records.cpp (field positions, interned tag
// lists and aux runs, field, aux, tag, value-reference and object-set tables, extension
// record, name prefixes). Each works on the model being built (ct.model) and allocates a
// per-type array of ct that the driver left null.
// Gives every component of a structured type its field-table index in both position
// slots (the second in canonical order for a SET under -per, -uper, -der, -cer, -cxer,
// -oer, -coer), element records of list types first; sets ct.first_field.
void ctable_assign_field_positions(codegen_model* model);
// Interns the tag list and component tag block of every type (ct.tag_index,
// ct.block_index and their second variants) and lays out the tag table's words.
void ctable_assign_tag_indexes(codegen_model* model);
// Interns the named-item runs and (-per, -uper) permitted-alphabet runs; sets ct.aux_index.
void ctable_assign_aux_indexes(codegen_model* model);
// Writes the field entries (element records, then the components of each structured
// type at its first-field index) and hands out the component aux runs.
void ctable_build_fields(codegen_model* model);
// Writes the aux table: word 0, then every run at the index handed out.
void ctable_build_names(codegen_model* model);
// Writes the tag table laid out by ctable_assign_tag_indexes, then the PDU tag list;
// sets ct.pdu_tag_list_start (-1 without a PDU tag list).
void ctable_build_tags(codegen_model* model);
// With -valuerefs: one entry per named value of the model's value list (up to the first
// unnamed one) whose type has a type index; sets ct.value_ref_count.
void ctable_build_value_refs(codegen_model* model);
// Makes ct.extension: the CLASS list, the object-set flags, the open-type reference list
// and the SET ordering list.
void ctable_build_extension_record(codegen_model* model);
// One entry per model object set with the value encoder's objects array.
void ctable_build_object_set_table(codegen_model* model);
// The name-prefix value list: one word per naming record of kinds 3, 4 and 6 of the
// compilation's user-function list (Truncate: the number; print function and XER name:
// a copy of the text); left empty (null in the init data) when there is none.
void ctable_build_prefix_values(codegen_model* model);
// The index in the name-prefix value list of a naming record, -1 when the record is not
// one of its entries (another kind, or dropped from the list).
struct user_function_entry;
int32_t ctable_prefix_value_index(const user_function_entry* entry);
// The 0-based field index, among the components that have field entries, of the first
// component of a SEQUENCE's second root part (the root components after the second extension
// marker), when XER or CXER is selected; -1 otherwise. Its name prefix carries it as flag 5.
int32_t ctable_second_root_field(const gen_type* type);
// The index in the name-prefix value list of that word, -1 for a type without one.
int32_t ctable_second_root_value_index(const gen_type* type);
// The open-type reference list (extension word 3): the constraint builder records the
// referenced component of a component relation under the constrained type.
void ctable_note_referenced_component(gen_type* constrained, gen_field* referenced);
// Whether a component relation references the component (noted above): its field entry
// carries field flag 0x0010, by which the decoders know to keep the component's value as a
// key for the open types that the relation resolves.
bool ctable_component_is_referenced(const gen_field* field);
// The field-table index of a list type's element record (its kind datum is 1 + this
// index; ct.first_field of the list type holds it too), -1 when the type has none. Valid
// after ctable_assign_field_positions.
int32_t ctable_element_field_index(const gen_type* type);
// The fixed identification of an EMBEDDED PDV or CHARACTER STRING type whose inner subtype
// fixes it to the alternative "fixed" or to one value of "syntaxes" (the cases that X.691
// encodes by the data value alone): the address of the identification CHOICE value in its C
// representation, encoded on first use; null for any other type. Such a type carries type
// flag 0x8000 and field entries of its own, whose identification entry has the address in
// its aux run where a DEFAULT value would be.
const void* ctable_fixed_identification(const gen_type* type);
// Whether the component tag block of the type at this index went to the SET ordering list
// (second index variant): then ct.block_index holds its word index in that list instead
// of a tag-table index. ct.tag_index and ct.block_index always hold the index in effect
// (-1 for none); the *2 arrays hold it only for the types laid out after the switch.
bool ctable_block_in_ordering_list(int32_t type);
// Forgets the field, aux and tag interning state of the last build (per-file reset).
void ctable_fields_reset();

// ctable_constraints.cpp
void ctable_constraints_pass1(codegen_model* model);
void ctable_constraints_pass2(codegen_model* model);
void ctable_build_component_constraints(codegen_model* model);
void ctable_build_property_settings(codegen_model* model);
// After the header is filled: under the OS400 rule every index operand of a constraint
// entry (nested runs, included types, the alphabet's kind 20 entry) becomes the address of
// the type table plus the index. Nothing to do for any other target.
void ctable_constraints_relocate(control_table* header);

// ctable_codecs.cpp
// Driver step 21: the XER, OER, OER TIME, JSON and PER TIME sets, and the options, the
// available-rules mask and the table needs captured into ct.block->init (the name-prefix
// and property-settings lists are stored there by their builders).
void ctable_collect_codecs(codegen_model* model);
// Driver step 10 (with -exer): the E-XER instruction record, the E-XER analysis's root-table
// bit and the two E-XER sets, into ct.block->init.
void ctable_collect_exer_codecs(codegen_model* model);

// Sizes of the code maps (= slot counts of the run-time's master tables).
constexpr uint32_t CODEC_KIND_CODES = 85;   // type kinds 0-84
constexpr uint32_t CODEC_SIMPLE_CODES = 25; // E-XER simple-value codes 0-24
constexpr uint32_t CODEC_TIME_CODES = 54;   // TIME subkinds 0-53

// E-XER simple-value codes: the slots of the E-XER simple-value tables.
enum : int32_t {
    EXER_SIMPLE_PLAIN_INTEGER = 0,
    EXER_SIMPLE_NORMAL_ANY_ENUM = 1,
    EXER_SIMPLE_BASE64_UNBND_CHAR = 2,
    EXER_SIMPLE_NORMAL_UNBND_CHAR = 3,
    EXER_SIMPLE_BASE64_UNBND_OCTET = 4,
    EXER_SIMPLE_NORMAL_UNBND_OCTET = 5,
    EXER_SIMPLE_BASE64_PAD_CHAR = 6,
    EXER_SIMPLE_CPY_VAL = 7,
    EXER_SIMPLE_BASE64_NLLTRM_CHAR = 8,
    EXER_SIMPLE_NORMAL_NLLTRM_CHAR = 9,
    EXER_SIMPLE_ANYEL_NLLTRM_CHAR = 10,
    EXER_SIMPLE_BASE64_4BYTE_CHAR = 11,
    EXER_SIMPLE_NORMAL_4BYTE_CHAR = 12,
    EXER_SIMPLE_USEORDER_SEQ = 13,
    EXER_SIMPLE_QNAME_SEQ = 14,
    EXER_SIMPLE_NORMAL_SEQ = 15,
    EXER_SIMPLE_ANYATTR_LINK_SOF = 16,
    EXER_SIMPLE_NORMAL_LINK_SOF = 17,
    EXER_SIMPLE_BASE64_OPENTYPE = 18,
    EXER_SIMPLE_NORMAL_OPENTYPE = 19,
    EXER_SIMPLE_NORMAL_REAL = 20,
    EXER_SIMPLE_MODIFIED_REAL = 21,
    EXER_SIMPLE_NORMAL_CHAR_REAL = 22,
    EXER_SIMPLE_MODIFIED_CHAR_REAL = 23,
    EXER_SIMPLE_DECIMAL_CHAR_REAL = 24,
    EXER_SIMPLE_NONE = 25, // the type needs no simple-value function
};

// Bits of ct.model_table_flags that the collectors write.
enum : uint32_t {
    MODEL_TABLE_PER_TIME = 0x40,   // a TIME subkind is in use (PER TIME set not empty)
    MODEL_TABLE_TIME_TYPES = 0x80, // the model has TIME types
};

// True for the model's placeholder type (the shared record that fills unused type slots).
bool ctable_is_placeholder(const gen_type* type);
// The in-use maps: each clears `map`, marks the codes that the model's types use (the
// placeholder and kinds 49, 50 and 52 left out) and returns the number of distinct codes.
uint16_t kinds_in_use(codegen_model* model, uint8_t map[CODEC_KIND_CODES]);
uint16_t exer_simple_codes_in_use(codegen_model* model, uint8_t map[CODEC_SIMPLE_CODES]);
uint16_t time_subkinds_in_use(codegen_model* model, uint8_t map[CODEC_TIME_CODES]);
// The TIME subkinds of a TIME type (kind 78) from its property record: the subkind of the
// whole type (0 without a record, or when the settings fix no form) and the two further
// subkinds of its date and time-of-day parts (0 for a part the form does not have). All
// zero for any other kind. The codec sets and the type entries both read it.
struct ctable_time_subkinds {
    uint16_t subkind;
    uint16_t date;
    uint16_t time;
};
ctable_time_subkinds ctable_time_subkinds_of(const gen_type* type);
// The collectors: each fills a set (arrays in the compiler heap) with the codes in use in
// ascending order and their functions from the run-time's master tables; decoders stay null
// under -encodeonly, encoders under -decodeonly. The OER set ends with code 1000 (the
// decoder of slot 84, no encoder); the E-XER collector fills the per-kind and the
// simple-value set and whether E-XER decoding needs the value copier.
void collect_xer_codecs(codegen_model* model, ctable_codec_set* set);
void collect_exer_codecs(codegen_model* model, ctable_codec_set* kinds, ctable_codec_set* simple,
                         bool* needs_copier);
void collect_oer_codecs(codegen_model* model, ctable_codec_set* set);
void collect_oer_time_codecs(codegen_model* model, ctable_codec_set* set);
void collect_per_time_codecs(codegen_model* model, ctable_codec_set* set);
void collect_json_codecs(codegen_model* model, ctable_codec_set* set);
// The CTI_* bits of the options in force now (CTI_PDU_NAMES_DISTINCT and
// CTI_EXER_STATE_BIT3 are facts of the build, not options, and are left out).
uint32_t ctable_capture_options();
// The available-rules mask of captured CTI_* bits.
uint16_t ctable_rules_mask(uint32_t options);

// ctable_exer.cpp
// Flattens the E-XER analysis's pools; returns the instruction record (its layout is
// exer_instruction_record of ctable_exer.h).
const void* ctable_build_exer_instructions(codegen_model* model);
// Forgets the flattening's pools and text copies (ctable_reset calls it; the converted
// arrays belong to the compiler heap).
void ctable_exer_reset();
