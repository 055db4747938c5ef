// The attribute record of a type (`type_info`): what is not syntax. The effective
// constraint that the semantic check computes, the representation and encoding
// directives in force and which of them were set explicitly, the names and
// representation choices of the generated C code, and the source line.
//
// A record is made when the first directive or attribute is attached to a type; a type
// derived from another (a reference, a tagged, constrained or wrapped version) gets a
// record derived from its parent's. Each field says whether derivation inherits it.
// Only fields that a phase reads or writes take room: a large specification makes one
// record per type, and the checks and the code generation walk them again and again.
#pragma once

#include <cstdint>

struct type_node;
struct range_cell;
struct permitted_alphabet;
struct constraint_node;
struct user_constraint_cell;
struct time_kind_set;
struct short_array;
struct user_function_record;
struct gen_type;
struct instruction_set;

// Directive word 1 bits named by the record's own rules.
enum : uint32_t {
    DIRECTIVE1_DLINKED_PLUS = 0x400000,
    // ONECHAR, VARYING, PADDED, NULLTERM, UNBOUNDED, ARRAY, ENCODED: a type carries at
    // most one of them through merging.
    DIRECTIVE1_EXCLUSIVE_REPRESENTATION = 16910212, // 0x1020784
};

// Bits of type_info::relation_word.
enum : uint32_t {
    TYPE_RELATION_MARK = 0x1,         // a component relation constraint reaches the type
    TYPE_RELATION_NODE = 0x100,       // the node carried the relation flag of its own
    TYPE_RELATION_CONTAINED = 0x200,  // the type is the contained type of a contents constraint
};
// Bits of type_info::check_flags, set by the type checks.
enum : uint32_t {
    TYPE_CHECK_GENERATED = 0x1,          // a type the checks made (ENCODABLE wrapper, helper copy)
    TYPE_CHECK_INSTANCE = 0x2,           // a reference to a parameterized instance
    TYPE_CHECK_ENCODABLE_WRAPPER = 0x4,  // the reference that an ENCODABLE open type holds
    TYPE_CHECK_INNER_CONSTRAINT = 0x8,   // a WITH COMPONENTS item names the component of this type
    TYPE_CHECK_ENCODABLE_HOLDER = 0x20 | 0x40,
    TYPE_CHECK_CONSTRAINT_MARK = 0x10000,
    TYPE_CHECK_RELATION = 0x40000,       // the SEQUENCE or SET holds a component relation
    TYPE_CHECK_MARKED = 0x400000,
    TYPE_CHECK_FINAL_CACHED = 0x800000,  // final_instructions holds the settled final set (or none)
};

// Bits of type_info::attributes and attributes2.
enum : uint32_t {
    TYPE_ATTR_NAME_NOT_C_NAME = 0x20, // the assigned name is not used as a C name
    // The bits that derivation keeps.
    TYPE_ATTR_INHERITED = 0x1 | 0x400 | 0x800 | 0x2000 | 0x4000 | 0x100000 | 0x4000000,
    TYPE_ATTR2_HIDE_C_NAME = 0x10, // find_named_type_info ignores the C name
    // A GDMO input's module "GDMO-Referenced-Types-And-Values" imports the type and the
    // type is in the working set: the GDMO definitions refer to it by name.
    TYPE_ATTR2_GDMO_IMPORTED = 0x100,
};

struct type_info {
    gen_type* generated;                    //  1 the generated type of the record (code-generation model); not inherited
    range_cell* root_values;                //  2 inherited
    range_cell* full_values;                //  3 inherited
    range_cell* excluded_values;            //  4 inherited
    permitted_alphabet* alphabet;           //  5 inherited
    range_cell* root_sizes;                 //  6 inherited
    range_cell* saved_root_sizes;           //  7 the root size list as the constraint gave it (representation defaults); inherited
    range_cell* full_sizes;                 //  8 inherited
    constraint_node* constraints;           //  9 inherited
    user_constraint_cell* user_constraints; // 10 inherited
    void* contents;                         // 11 contents_record_of; inherited
    time_kind_set* time_settings;           // 12 inherited
    short_array* tags;                      // 13 the caller's extra word on derivation
    instruction_set* final_instructions;    // 14 the final XER instruction set, cached (TYPE_CHECK_FINAL_CACHED); not inherited
    char* assigned_name;                    // 16 not inherited
    type_info* derived_from;                // 18 see derive_type_attributes
    type_info* base;                        // 20 see derive_type_attributes
    uint32_t directives[3];                 // 21-23 directive flag words
    uint32_t alternate_directives[3];       // 24-26 not inherited
    uint32_t explicit_directives[3];        // 27-29 inherited
    int32_t objectid_arcs;                  // 32 inherited
    int32_t codeseg;                        // 33 inherited
    int32_t line;                           // 34 the line current when made or derived
    int32_t numeric_value;                  // 35 -1: none; inherited except by references
    char* typename_text;                    // 36 inherited
    char* valname;                          // 37 inherited
    char* fieldname;                        // 38 inherited
    char* definename;                       // 39 inherited
    char* data_callback;                    // 40 inherited
    char* info_callback;                    // 41 inherited
    char* c_name;                           // 50 generated C name; not inherited
    int32_t flagged_number;                 // 52 value of the directive with bit 0x8 of word 2
    void* type_word;                        // 58 copy of the type node's later_10; not inherited
    user_function_record* user_functions;   // 59 inherited, then marked as inherited
    void* use_this;                         // 60 UseThis target; see derive_type_attributes
    uint32_t relation_word;                 // 62 TYPE_RELATION_*; not inherited
    uint32_t check_flags;                   //    TYPE_CHECK_*; not inherited
    char* encodable_name;                   // 63 the name of an ENCODABLE wrapper's reference; not inherited
    const char* module_name;                // 64 of a module-qualified reference; not inherited
    type_info* held_record;                 // 65 the record an ENCODABLE wrapper holds; not inherited
    int32_t sample_code_flags;              // 70 1 selection, 2 count; inherited
    int32_t sample_code_count;              // 71 inherited
    uint32_t attributes;                    // 72 only TYPE_ATTR_INHERITED bits inherited
    uint32_t attributes2;                   // 73 not inherited
    uint16_t nesting_level;                 // 74 of SEQUENCE, SET, CHOICE; inherited
    uint8_t inherited_user_functions;       // 75 the user functions came from the parent
    // Where the type listing names a named type (set by the naming pass; not inherited):
    const char* owner_module_name; // the module of the assignment that names the type
    const char* extracted_from;    // the item the type was extracted from, or none
    int32_t extracted_position;    // its position in that item, 0 when none
    uint8_t excluded_from_output;  // the type is left out of the outputs
    // Set by the type ordering while it visits the containers of the type (not inherited):
    uint8_t held_by_pointer; // some container holds the type by pointer
    uint8_t held_by_value;   // some container holds the type by value
    int32_t order_index;     // the type's place in the type vector once placed (its gen_type's order)
    // The XER name that the codegen phase records for a type assignment (not inherited):
    // the referenced type's name for a type defined as a reference to another defined
    // type (naming code XER_NAMING_REFERENCE), the empty text for a type defined as a
    // built-in type (XER_NAMING_BUILTIN); none once dropped or before it is recorded.
    const char* xer_name;
    int32_t xer_naming_code;
};
static_assert(sizeof(type_info) == 384, "type_info layout");

// Naming codes of type_info::xer_name.
enum : int32_t {
    XER_NAMING_NONE = 0,
    XER_NAMING_REFERENCE = 3, // the name of the referenced defined type
    XER_NAMING_BUILTIN = 4,   // a type defined as one of the built-in types
};

// A zeroed record with directive word 1 and the OBJECTID arc count set, the numeric
// directive value -1 and the current line.
type_info* type_info_new(uint32_t directives1, int32_t objectid_arcs);

// A new record for a type derived from the parent: the inherited fields copied, the
// tag list from `extra`, the current line; derived-from is the parent when the parent
// has an assigned name or a derived-from link, else the base link is the parent when it
// has a base link of its own. The directive words are the parent's alternate words when
// the first is not 0 (and -compat v4.1typesharing is off). A record derived for a type
// reference (`node` of form 0) starts its numeric directive value again at -1. A missing
// parent gives a record as type_info_new(0, 0) makes it, with the tag list from `extra`.
type_info* derive_type_attributes(const type_info* parent, short_array* extra, const type_node* node);

// Merges directive flags into directive word 1 of the record in the slot, making one
// (with the flags) when the slot is empty. The record's word is first reduced to its
// explicitly set bits; a representation of the exclusive group is dropped from the new
// flags when the record already carries one (or, in helper-names mode, when its explicit
// word has DLINKED-PLUS); the new flags are added where the record has no explicit
// setting. The explicit bits are added to the explicit word, and both words keep only
// the bits of the permitted mask.
void merge_type_flags(type_info** slot, uint32_t permitted, uint32_t flags, uint32_t explicit_bits);

// Along the derived-from chain (starting with the record): the first record with a
// non-empty C name not hidden by TYPE_ATTR2_HIDE_C_NAME, or with an assigned name; none
// when the chain has neither.
type_info* find_named_type_info(type_info* info);

// Along the derived-from chain: the first record with a C name, or with an assigned
// name not barred by TYPE_ATTR_NAME_NOT_C_NAME; its C name when that is not empty, else
// its assigned name; none when the chain has neither.
const char* type_info_c_name(const type_info* info);
