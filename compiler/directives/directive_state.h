// The run-wide state of the directive readers and of the directive application: the
// global settings that the target record (compiler/ast/target_sizes.h) does not hold,
// what kinds of directives were read, the limits of the index directives, and the walk
// state of the applying-directives phase. directives_reset clears it at the start of
// every compilation.
//
// The directive words A, B and C and their given words live in the target record (the
// global ones) and in each module's attribute record; global_word and module_word name
// them.
#pragma once

#include <cstdint>

struct target_sizes;
struct module_attributes;
struct message_number_cell;
struct name_atom;
struct constraint_node;
struct module_record;

// A user-defined constraint met by the applying-directives phase under -userconstraints,
// with the absolute reference of the item it constrains and that item's module. The
// cells live in the compiler heap.
struct constraint_reference {
    constraint_reference* next;
    constraint_node* element; // the CONSTRAINED BY element
    const char* path;         // its absolute reference as text
    module_record* module;    // the module whose assignment was being walked
};

// The three directive words and their given words.
enum directive_word_index : int {
    WORD_A = 0, // representation flags (compiler/ast/directive_bits.h, DIR1_*)
    WORD_B = 1, // second flag word (DIR2_*)
    WORD_C = 2, // third flag word (DIR3_*)
};

// Largest TypeIndex or ObjectSetIndex that a directive may give: the index pass makes an
// array entry for every index up to the largest one seen.
constexpr int32_t DIRECTIVE_INDEX_LIMIT = 65535;

// CODESEG without a number, and the bound of a local CODESEG when no global one was given.
constexpr int32_t CODESEG_DEFAULT = 10;
constexpr int32_t CODESEG_LIMIT = 256;

// SHORTENNAMES without a number, and the shortest length it accepts.
constexpr int32_t SHORTENNAMES_DEFAULT = 31;
constexpr int32_t SHORTENNAMES_MINIMUM = 16;

// The working-set modes that working_set_mode settles.
enum : int32_t {
    WORKING_SET_ALL_MODULES = 0,   // only ASN1-scoped directives: every module is a member
    WORKING_SET_PLAIN = 1,         // the ROOT modules and what they use
    WORKING_SET_DIRECTIVES = 2,    // WorkingSet directives, or ROOT with only ASN1-scoped ones
    WORKING_SET_ROOT_DIRECTIVE = 3 // ROOT with other directives
};

struct directive_globals {
    // What was read.
    bool standard_seen;       // an ASN1-scoped directive
    bool other_seen;          // a vendor-scoped, unscoped or CONSTRAINED BY directive (ROOT excepted)
    bool root_given;          // a ROOT directive
    bool use_this_present;    // a UseThis directive
    bool schema_requested;    // a Stylesheet, DTD or XSD directive
    bool selection_requested; // SampleCode selection
    // Global settings beyond the target record.
    int32_t objectid_arcs;       // OBJECTID n (0 none, -1 after an error)
    uint32_t objectid_arc_size;  // OBJECTID SHORT, INT or LONG: the size bit of word A
    const char* comment;         // COMMENT
    int32_t shortennames_length; // SHORTENNAMES
    bool shortennames_given;
    bool short_names_requested; // SHORTENNAMES turned the -shortennames option on
    bool codeseg_given;
    bool text_setting_given; // RUNTIMEVERSION, OPERATINGSYSTEM ... were given
    bool suffix_given;       // LLONGSUFFIX or ULLONGSUFFIX were given
    int32_t sample_code_mode;  // global SampleCode: 1-3, 0 none
    int32_t sample_code_count; // global SampleCode count
    message_number_cell* suppressed; // the global SUPPRESS list (after the command line's)
    const char* file_name_prefix;    // ASN1.FileNamePrefix
    const char* file_name_suffix;    // ASN1.FileNameSuffix
    const char* file_name_extensions[2];
    const char* xsd_file_name;   // the file name of a VYR.XSD directive without target
    int32_t real_representation; // global ASN1.RealRepresentation: 0 binary, 1 decimal, 2 mixed, -1 none
    // Index directives: the largest index seen of each kind.
    int32_t highest_type_index;
    int32_t highest_object_set_index;
    // Working set.
    const char* working_set_name; // the name of ASN1.WorkingSet
    int32_t working_set_entries;  // references that ASN1.WorkingSet directives gave
    int32_t working_set_mode;     // WORKING_SET_*, settled after pass 1
    // Reading context.
    bool oid_context;     // the local directives follow an OBJECT IDENTIFIER type
    bool value_type_context; // the type of a value assignment is being read
    int32_t include_depth; // INCLUDES files being read
    // The applying-directives phase and the context of its walk.
    bool phase_running;
    bool element_context;   // inside a component or element rather than at an assignment's top
    bool encoded_context;   // inside the reference "encoded" of a contents constraint
    bool contained_context; // inside the contained type of a contents constraint
    bool removal_context;   // the item being walked carries the Remove directive
    bool constraints_off;   // the constraints of the item are not checked (NoConstrain, -noconstraints)
    uint32_t wrappers_added; // directive wrappers that the application put into types
    // Under -userconstraints: every user-defined constraint that the walk met, each once,
    // the last met first.
    constraint_reference* constraint_references;
};
extern directive_globals directive_state;

// A global directive word (WORD_A ...) of the target record, and its given word. The
// target record must exist (target_sizes_init).
uint32_t& global_word(directive_word_index word);
uint32_t& global_given(directive_word_index word);

// The same words of a module's attribute record.
uint32_t& module_word(module_attributes* attributes, directive_word_index word);
uint32_t& module_given(module_attributes* attributes, directive_word_index word);

// The module names that ASN1.WorkingSet directives made members of the working set.
bool module_in_directive_working_set(const name_atom* module);
void add_module_to_directive_working_set(name_atom* module);
// Takes a module out of that list (its directives were dropped).
void drop_module_from_directive_working_set(const name_atom* module);
