// The records of XER encoding instructions from parsing to code generation: the
// instruction with its parameters and targets, the ENCODING-CONTROL section with its
// target index, the encoding-prefixed type node's words, the instruction set in force
// for a type (`instruction_set` of `instruction_item`s), namespaces and the run-wide
// namespace registry, and the small operations every later phase uses on them.
//
// Every record lives in the compiler heap for one compilation unless an operation below
// frees it.
#pragma once

#include <cstdint>
#include <string>

struct name_atom;
struct type_node;
struct value_node;
struct module_record;
struct def_path;
struct source_position;

// Instruction kinds: the kind code of an instruction; its bit in a kinds mask is
// 1 << code. Codes outside 0..20 do not occur (their bit is 0).
enum instruction_kind : uint32_t {
    INSTRUCTION_ANY_ATTRIBUTES = 0,
    INSTRUCTION_ANY_ELEMENT = 1,
    INSTRUCTION_ATTRIBUTE = 2,
    INSTRUCTION_BASE64 = 3,
    INSTRUCTION_DECIMAL = 4,
    INSTRUCTION_DEFAULT_FOR_EMPTY = 5,
    INSTRUCTION_EMBED_VALUES = 6,
    INSTRUCTION_GLOBAL_DEFAULTS = 7,
    INSTRUCTION_LIST = 8,
    INSTRUCTION_NAME = 9,
    INSTRUCTION_NAMESPACE = 10,
    INSTRUCTION_PI_OR_COMMENT = 11,
    INSTRUCTION_TEXT = 12,
    INSTRUCTION_UNTAGGED = 13, // also ELEMENT: a negating UNTAGGED with INSTRUCTION_FLAG_ELEMENT
    INSTRUCTION_USE_NIL = 14,
    INSTRUCTION_USE_NUMBER = 15,
    INSTRUCTION_USE_ORDER = 16,
    INSTRUCTION_USE_QNAME = 17,
    INSTRUCTION_USE_TYPE = 18,
    INSTRUCTION_USE_UNION = 19,
    INSTRUCTION_WHITESPACE = 20,
};
constexpr uint32_t INSTRUCTION_KIND_COUNT = 21;

// The bit of a kind in a kinds mask (0 for codes outside 0..20).
constexpr uint32_t instruction_kind_bit(uint32_t code) {
    return code < INSTRUCTION_KIND_COUNT ? 1u << code : 0u;
}

// The keyword of a kind code ("ANY-ATTRIBUTES" ... "WHITESPACE"), none for other codes.
const char* instruction_kind_keyword(uint32_t code);

// Bits of encoding_instruction::flags.
enum : uint32_t {
    INSTRUCTION_FLAG_NEGATING = 0x1,      // NOT written, or ELEMENT
    INSTRUCTION_FLAG_ELEMENT = 0x2,       // written as ELEMENT
    INSTRUCTION_FLAG_INSTANCE_COPY = 0x4, // copy for an instance whose DEFAULT-FOR-EMPTY value is read again
    INSTRUCTION_FLAG_BRACKETED = 0x8,     // written in brackets inside a control section
};

// NAME and TEXT keywords (parameter A).
enum : uint32_t {
    NEW_NAME_CAPITALIZED = 0,
    NEW_NAME_UNCAPITALIZED = 1,
    NEW_NAME_UPPERCASED = 2,
    NEW_NAME_LOWERCASED = 3,
};
// GLOBAL-DEFAULTS settings (parameter A).
enum : uint32_t {
    GLOBAL_DEFAULTS_CONTROL_NAMESPACE = 0,
    GLOBAL_DEFAULTS_MODIFIED_ENCODINGS = 1,
};
// PI-OR-COMMENT positions (parameter B).
enum : uint32_t {
    PI_BEFORE_TAG = 0,
    PI_AFTER_TAG = 1,
    PI_BEFORE_VALUE = 2,
    PI_AFTER_VALUE = 3,
};
// WHITESPACE actions (parameter A).
enum : uint32_t {
    WHITESPACE_REPLACE = 0,
    WHITESPACE_COLLAPSE = 1,
};

// A URI cell of a wildcard list: ABSENT (absent = 1) or a quoted URI.
struct uri_cell {
    uint8_t absent;
    value_node* uri; // a character-string value, none for ABSENT
    uri_cell* next;
};

// The namespace restriction of ANY-ATTRIBUTES and ANY-ELEMENT: exactly one list is set.
struct wildcard_restriction {
    uri_cell* from;
    uri_cell* except;
};

// Kinds of namespace_spec.
enum : uint32_t {
    NAMESPACE_GIVEN = 0,       // written with AS
    NAMESPACE_FROM_MODULE = 1, // derived from the module's object identifier
};

// A namespace: of a NAMESPACE instruction, of GLOBAL-DEFAULTS CONTROL-NAMESPACE, or an
// entry of the namespace registry.
struct namespace_spec {
    uint32_t kind;
    value_node* uri;             // character-string value
    value_node* prefix;          // character-string value, none without a prefix
    namespace_spec* registered;  // the registry entry that represents it, set on first use
    namespace_spec* next_entry;  // the following registry entry (registry entries only)
};

// One word of an instruction's parameters; which member is meant depends on the kind.
union instruction_parameter {
    void* word;
    uint32_t number;
    value_node* value;
    namespace_spec* name_space;
    wildcard_restriction* wildcard;
};

struct encoding_target;

// A cell of an instruction's target list.
struct target_cell {
    encoding_target* target;
    target_cell* next;
};

// One parsed instruction.
//
// Parameters by kind (others 0):
//   ANY-ATTRIBUTES, ANY-ELEMENT: A wildcard restriction or none
//   DEFAULT-FOR-EMPTY: A the value (a deferred value node until read); B and C the two
//       substitution keys of an instance copy
//   GLOBAL-DEFAULTS: A setting; B the control namespace for CONTROL-NAMESPACE
//   NAME: A keyword (NEW_NAME_*); B the new name (character-string value) or none
//   NAMESPACE: A the namespace_spec
//   PI-OR-COMMENT: A the text (character-string value); B position (PI_*)
//   TEXT: A keyword; B 1 when AS was written; C the new name or none
//   WHITESPACE: A action (WHITESPACE_*)
struct encoding_instruction {
    uint32_t flags; // INSTRUCTION_FLAG_*
    uint32_t kind;  // instruction_kind
    int32_t line;   // global line of the keyword
    instruction_parameter a;
    instruction_parameter b;
    instruction_parameter c;
    target_cell* targets; // empty for a prefix instruction
};

// The keyword text of an instruction for messages: its kind's keyword, "ELEMENT" for an
// UNTAGGED written as ELEMENT; none for an unknown kind.
const char* instruction_name(const encoding_instruction* instruction);

// Typed readers of the parameters (each assumes the kind it names).
inline bool instruction_negating(const encoding_instruction* i) {
    return (i->flags & INSTRUCTION_FLAG_NEGATING) != 0;
}
// NAME and TEXT: the new name value, none when a keyword was written (or TEXT without AS).
value_node* instruction_new_name(const encoding_instruction* instruction);
// NAME and TEXT: the keyword (NEW_NAME_*); meaningful only without a new name.
uint32_t instruction_new_name_keyword(const encoding_instruction* instruction);
// TEXT: true when AS was written.
inline bool instruction_text_has_as(const encoding_instruction* i) {
    return i->b.number != 0;
}
// NAMESPACE: the namespace.
inline namespace_spec* instruction_namespace(const encoding_instruction* i) {
    return i->a.name_space;
}
// ANY-ATTRIBUTES, ANY-ELEMENT: the restriction or none.
inline wildcard_restriction* instruction_wildcard(const encoding_instruction* i) {
    return i->a.wildcard;
}
// WHITESPACE: the action.
inline uint32_t instruction_whitespace_action(const encoding_instruction* i) {
    return i->a.number;
}
// PI-OR-COMMENT: the text and the position.
inline value_node* instruction_pi_text(const encoding_instruction* i) {
    return i->a.value;
}
inline uint32_t instruction_pi_position(const encoding_instruction* i) {
    return i->b.number;
}
// DEFAULT-FOR-EMPTY: the value (deferred until read).
inline value_node* instruction_default_value(const encoding_instruction* i) {
    return i->a.value;
}

// The characters of a character-string value (a cstring, decoded UTF-8, or a list of
// cstrings and characters) as UTF-8 text; "" for none. Character lists given by value
// references are read through their values.
std::string xer_string_text(const value_node* value);
// The same as code points.
std::u32string xer_string_chars(const value_node* value);

// ---------------------------------------------------------------------------------
// Targets of control-section instructions.

// Target forms.
enum : uint32_t {
    TARGET_TYPE = 0,     // TypeIdentification: a typereference or ALL, optional component path
    TARGET_BUILT_IN = 1, // BuiltInTypeIdentification
    TARGET_IN_CONTEXT = 2, // IdentifiersInContext
    TARGET_IMPORTS = 3,  // ImportedTypesIdentification: ALL IMPORTS FROM module
};
// Bits of encoding_target::state.
enum : uint32_t {
    TARGET_IGNORED = 0x1,
    TARGET_RESOLVED = 0x2,
    TARGET_REWRITTEN = 0x4,
    TARGET_QUALIFIER_DEFERRED = 0x8,
};
// Selectors of an IdentifiersInContext target.
enum : uint32_t {
    IN_CONTEXT_IDENTIFIERS = 0,
    IN_CONTEXT_ALL = 1,
    IN_CONTEXT_COMPONENTS = 2,
};

// A TypeIdentification.
struct type_identification {
    uint8_t all;           // the whole identification is ALL
    def_path* path;        // module, typereference, then component steps
    name_atom* qualifier;  // qualifying information, none
    uint8_t trailing_all;  // the path ends in .ALL, or the qualifying information is ALL
};

// A cell of an identifier list.
struct identifier_cell {
    name_atom* name;
    int32_t line;
    identifier_cell* next;
};

union target_word {
    void* word;
    uint32_t number;
    name_atom* name;
    type_identification* identification;
    identifier_cell* identifiers;
};

// One target.
//   TARGET_TYPE: data1 identification
//   TARGET_BUILT_IN: data1 type form code; data2 keyword atom; data3 qualifier atom or none;
//       qualifier_is_all
//   TARGET_IN_CONTEXT: data1 selector (IN_CONTEXT_*); data2 identifiers; data3 the
//       identification of the context type
//   TARGET_IMPORTS: data1 the module name atom
struct encoding_target {
    uint32_t form;
    source_position* position; // the target's text, freed once settled
    int32_t line;
    uint32_t state; // TARGET_*
    target_word data1;
    target_word data2;
    target_word data3;
    uint32_t qualifier_is_all;
};

// ---------------------------------------------------------------------------------
// Encoding references and control sections.

// An encoding reference {name, number}: number 0 TAG, 1 XER, 2 any other.
struct pair_record {
    name_atom* first;
    int32_t second;
};

// Numbers of an encoding reference (the second word of its pair).
enum : int32_t {
    ENCODING_REFERENCE_TAG = 0,
    ENCODING_REFERENCE_XER = 1,
    ENCODING_REFERENCE_UNKNOWN = 2,
};

// A new pair record; pair_new(none, 0) is the empty default encoding reference.
pair_record* pair_new(name_atom* first, int32_t second);

// The {encoding reference, number} pair bound to the name (TAG 0, XER 1); a name never
// bound gets a new binding of kind 10 with number 2 (unknown).
pair_record* encoding_reference_of(name_atom* name);

// The number of the encoding reference of a pair (0 for none).
int32_t encoding_reference_kind(const pair_record* pair);

// Binds TAG and XER as encoding references 0 and 1 (run with the keyword atoms).
void encoding_references_init();

// A cell of a section's instruction list.
struct instruction_cell {
    encoding_instruction* instruction;
    instruction_cell* next;
};

// A cell of a target index bucket.
struct index_cell {
    encoding_instruction* instruction;
    encoding_target* target;
    index_cell* next;
};

// The hash index over the targets of an XER section (odd bucket count).
struct target_index {
    uint32_t bucket_count;
    index_cell** buckets;
};

// One ENCODING-CONTROL section; a module's sections are chained in source order.
struct encoding_control_section {
    pair_record* reference;
    instruction_cell* instructions; // XER sections
    source_position* skipped;       // unknown references: the skipped text
    target_index* index;            // or none
    encoding_control_section* next;
};

// The module's XER section (its first section with reference number 1), or none.
encoding_control_section* module_xer_section(const module_record* module);

// Builds the section's target index when the module defines at least two
// typereferences (`typereference_count`): odd bucket count, keyed by name_hash24 of the
// target's typereference (or module) name; keyless targets go to every bucket.
void build_target_index(encoding_control_section* section, uint32_t typereference_count);
// Frees the section's target index.
void free_target_index(encoding_control_section* section);
// The bucket that a key name selects (every target of the section when no index).
index_cell* target_index_bucket(const encoding_control_section* section, const name_atom* key);

// ---------------------------------------------------------------------------------
// Encoding-prefixed type nodes (form 33).
//   payload[0] encoding reference pair (none for a node made by gathering)
//   payload[1] the prefix instruction (unknown reference: source_position of the prefix)
//   payload[2] final instruction set (TYPE_FLAG_FINAL_INSTRUCTIONS)
//   payload[3] pending instruction set (TYPE_FLAG_INSTRUCTIONS_SETTLED)
//   payload[4] the prefixed type

// Bits of type_node::flags used by the instruction phases (the same bits on any type
// node tell that the gathering walk has visited it).
enum : uint32_t {
    TYPE_FLAG_INSTRUCTIONS_SETTLED = 0x4,   // settled, nothing final
    TYPE_FLAG_NOT_ENCODED = 0x2000,         // removed or user field: no instructions apply
    TYPE_FLAG_FINAL_INSTRUCTIONS = 0x8000,  // carries a final instruction set
};

struct instruction_set;
pair_record* prefix_reference(const type_node* node);
encoding_instruction* prefix_instruction(const type_node* node);
instruction_set* prefix_final_set(const type_node* node);
instruction_set* prefix_pending_set(const type_node* node);

// ---------------------------------------------------------------------------------
// Instruction sets.

// A cell of a qualifier set.
struct name_cell {
    name_atom* name;
    name_cell* next;
};

// One instruction in force; no qualifier set = applies to the type itself.
struct instruction_item {
    encoding_instruction* instruction;
    name_cell* qualifiers;
    instruction_item* next;
};

// Bits of instruction_set::flags.
enum : uint32_t {
    SET_MODIFIED_ENCODINGS = 0x1,  // GLOBAL-DEFAULTS MODIFIED-ENCODINGS in force
    SET_USE_QNAME_COMPONENT = 0x2, // belongs to a component of a USE-QNAME sequence
    SET_DEFERRED = 0x4,            // a final check is deferred to pass 2
    SET_CHECK_DONE = 0x8,
    SET_ELEMENT_NEGATION = 0x10,   // the last negated UNTAGGED was written as ELEMENT
    SET_COMPONENT_DEFAULT = 0x20,  // some component carries DEFAULT or DEFAULT-FOR-EMPTY
};

// The instructions in force for one type.
struct instruction_set {
    uint32_t kinds;     // bit per kind in force
    uint32_t flags;     // SET_*
    uint32_t name_word; // compared by set equality when NAME is present
    instruction_item* items;
};

// True when the set has the kind in force (false for none).
inline bool set_has(const instruction_set* set, uint32_t code) {
    return set != nullptr && (set->kinds & instruction_kind_bit(code)) != 0;
}

// The static empty set (check-done once gathering has started).
instruction_set* empty_instruction_set();

// A zeroed set; free_instruction_set frees the items, their qualifier sets and the set
// (not the static empty set).
instruction_set* new_instruction_set();
void free_instruction_set(instruction_set* set);

// A copy with flags 0, 2, 3, 4, 5 and every item whose kind is in force (qualifier sets
// copied); with skip_qualified_names, NAME and NAMESPACE items without qualifiers are
// left out. None for none.
instruction_set* copy_instruction_set(const instruction_set* set, bool skip_qualified_names);

// The first item of the list with the kind, or none.
instruction_item* find_item_of_kind(instruction_item* items, uint32_t code);
// The instruction of the first item of the kind in force, or none (none for no set).
encoding_instruction* xer_instruction_value(const instruction_set* set, uint32_t code);
// True when both kinds are in force; then the first instruction of each.
bool both_kinds_present(const instruction_set* set, uint32_t a, uint32_t b, encoding_instruction** ia,
                        encoding_instruction** ib);
// The next item of the kind after `after` (or the first), or none.
instruction_item* xer_find_instruction(const instruction_set* set, instruction_item* after, uint32_t code);
// As xer_find_instruction, only items without a qualifier set.
instruction_item* encinstr_find_active(const instruction_set* set, instruction_item* after, uint32_t code);
// Removes every item of the kind (with its qualifier set) and clears its bit.
void remove_kind(instruction_set* set, uint32_t code);
// Clears the kind's bit only (the items stay; nothing later looks at them).
inline void drop_kind(instruction_set* set, uint32_t code) {
    set->kinds &= ~instruction_kind_bit(code);
}

// Qualifier sets: add at the head unless present; remove; free.
void name_set_add(name_cell** set, name_atom* name);
void name_set_remove(name_cell** set, name_atom* name);
void name_set_free(name_cell* set);
bool name_set_contains(const name_cell* set, const name_atom* name);
name_cell* name_set_copy(const name_cell* set);

// Equality of two instructions (see the rules of each kind).
bool instructions_equal(const encoding_instruction* a, const encoding_instruction* b);
// Equality of two sets; strict compares items with the same qualifier set objects.
bool instruction_sets_equal(const instruction_set* a, const instruction_set* b, bool strict);
// True when two types carry equal encoding instructions (final sets strictly, else
// pending sets, and XER prefix instructions).
bool xer_instructions_equal(type_node* a, type_node* b);

// ---------------------------------------------------------------------------------
// Namespaces.

// The registry's entry for the namespace (see the registration rules); C1015W on a
// prefix conflict.
namespace_spec* register_namespace(namespace_spec* spec);
// The base with 1, 2, 3 ... appended until no registry entry has that prefix.
value_node* unique_prefix(const value_node* base);
// The registry's first entry, none before gathering.
namespace_spec* namespace_registry();
// Makes the control namespace the registry's only entry.
void namespace_registry_start(namespace_spec* control);
// A character-string value holding the UTF-8 text.
value_node* xer_string_value(const char* text);

// ---------------------------------------------------------------------------------
// Messages.

// The place suffix of an instruction relative to the current line: "" on that line (or
// with no line), " (line %d)" in the same file, " (line %d of the file '%s')" otherwise.
std::string instruction_location(const encoding_instruction* instruction, int32_t current_line);
// The same for b, "" also when b lies on a's line.
std::string instruction_location_relative(const encoding_instruction* a, const encoding_instruction* b,
                                          int32_t current_line);
// The label of a component: its identifier, or "#n" for the unnamed n-th (from 1).
std::string component_label(const name_atom* name, int32_t position);

// Clears the run-wide state (registry, static set, instructions-seen flag); run at the
// start of every compilation.
void instruction_model_reset();
