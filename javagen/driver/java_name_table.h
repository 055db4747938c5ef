// The Java name table: every identifier that the Java compiler generates (class, member,
// value, package and derived names) is entered into one case-insensitive hash table
// together with the words that Java and the Java run-time reserve; the table finds the
// collisions and resolves them by fixed rules: "_" before or after a name, a number, or
// new texts for a whole group of names (a base name and the names derived from it). The
// fix-name phase decides what is entered and in which order; the final texts are written
// through the entries' out slots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct gen_type;
struct value_node;
struct module_record;

// Name kinds (the entry's kind).
enum java_name_kind : int32_t {
    JAVA_NAME_DERIVED = 4,         // "_fn" names; qualified names under -zfullnames
    JAVA_NAME_MEMBER = 7,          // components, items, values, "__default" and "_PDU" forms
    JAVA_NAME_RESERVED = 8,        // Java keywords, "typeName" under -toed, lower-case -reservedWords
    JAVA_NAME_TOP_CLASS = 9,       // the class of a type assignment, "_OSET" of an information object
    JAVA_NAME_NESTED_CLASS = 10,   // the class of an inner type
    JAVA_NAME_RUNTIME_CLASS = 11,  // the Java run-time's classes, capitalised -reservedWords
    JAVA_NAME_PLATFORM_CLASS = 12, // the java.lang classes
    JAVA_NAME_PROJECT = 13,        // the Java project name
    JAVA_NAME_MODULE_PACKAGE = 14, // a module's package name
    JAVA_NAME_PROJECT_CLASS = 15,  // the project class name
};

// Bucket count of the table.
constexpr int32_t JAVA_NAME_BUCKETS = 8009;

struct java_name_scope {
    java_name_scope* next; // the enclosing scope
    const char* identifier;
    gen_type* owner;
    int32_t number;
};

struct java_name_group;

// One registered name.
struct java_name_entry {
    java_name_entry* next = nullptr; // the next (older) entry of the bucket
    int32_t scope_number = 0;
    java_name_group* group = nullptr;
    std::string text;
    const char** out_slot = nullptr; // receives the text now and after every rename
    gen_type* owner = nullptr;       // the type the name belongs to (classes, members)
    module_record* owner_module = nullptr; // a module package's module
    int32_t ordinal = 0;             // 1-based position of a component or alternative
    java_name_scope* scope = nullptr;
    int32_t number_length = 0;       // trailing characters that a rename added as a number
    const char* module_name = nullptr; // set for members that record their module
    value_node* module_oid = nullptr;
    int32_t kind = 0;                // java_name_kind
    bool active = true;
    bool prefixed = false;
    bool project = false;
    bool default_name = false;
};

// A base name and the names derived from it, base first.
struct java_name_group {
    std::vector<java_name_entry*> members;
};

// The 4-part list of reserved names: Java keywords, run-time classes, "typeName",
// java.lang classes.
extern const char* const java_reserved_words[];    // kind 8
extern const char* const java_runtime_class_list[]; // kind 11
extern const char* const java_platform_classes[];   // kind 12
extern const int java_reserved_word_count;          // 60
extern const int java_runtime_class_count;          // 336
extern const int java_platform_class_count;         // 69

// The bucket of a text: its case-folding hash modulo the bucket count.
int32_t java_name_bucket(const char* text);

// Empties the table and its scopes; the prefix is cleared and the rename counter set to 0.
void java_name_table_reset();

// The current prefix (C identifier form; "" for none), and the rename counter.
void java_name_set_prefix(const char* prefix);
const char* java_name_prefix();
extern int32_t java_rename_counter;

// Scopes: the innermost scope's identifier and owner; scope numbers come from a counter
// that starts at 0 for each run of the phase.
java_name_scope* java_name_push_scope(const char* identifier, gen_type* owner);
void java_name_pop_scope(java_name_scope* scope);
java_name_scope* java_name_current_scope();

// Whether the text that the slot holds now was entered with the prefix in front (an
// active entry writes it there with its prefixed flag set).
bool java_name_slot_prefixed(const char* const* slot);

// Enters a name: the identifier is made from the text with the C-identifier rule, the
// prefix is put in front when one is set, `use_prefix` is true and the kind is not a
// nested class (with "-compat prefixnestedclasses" nested classes too); with
// `may_rename` the out slot is kept and the identifier written to it at once. The entry records the innermost scope and is put at the front of its bucket;
// no conflict is looked for here.
java_name_entry* java_name_enter(const char* text, const char** out_slot, int32_t kind, bool may_rename,
                                 bool use_prefix);

// Enters the base's text with a suffix as a derived name of the base's group (with the
// base's prefixed flag and no new prefix).
java_name_entry* java_name_add_derived(java_name_entry* base, const char* suffix, int32_t kind);

// Enters the reserved names and the -reservedWords words (no out slots, no owners).
void java_register_reserved_names();

// The conflict code (1-9) between an entry A and an entry B inserted before it, or 0.
int java_name_conflict(java_name_entry* a, java_name_entry* b);

// Compares the entry with the entries behind it in its bucket and resolves the first
// conflict.
void java_name_check(java_name_entry* entry);

// Runs the check of every entry, bucket by bucket and front to back, with the rename
// counter set to 1 before each.
void java_name_sweep();

// The number of active entries whose text is exactly the text.
int java_name_count(const char* text);

// Whether two modules are the same: equal names, or equal object identifiers when a name
// is missing or the names differ.
bool same_module_id(const char* name_a, value_node* oid_a, const char* name_b, value_node* oid_b);
