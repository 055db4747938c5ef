// The name registry of the fix-name phase: every identifier that generated code carries
// is entered here together with the place in the generated model that receives it, the
// registry finds identifiers that would clash in the generated code and changes them
// (qualification with the names of enclosing scopes, then numbering) until none
// clashes, and writes each final identifier through its slot. It also holds the words
// that generated code must never use (C and C++ keywords, run-time names, user words).
//
// Also here: the C identifier forms of ASN.1 names and the small text helpers used to
// build generated names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

struct gen_type;
struct name_chain;
struct name_node;

// Bucket count of each of the two hash tables.
constexpr int32_t NAME_BUCKETS = 8009;

// Name kinds: the conflict and resolution rules depend on them.
enum name_kind : int32_t {
    NAME_GLOBAL = 0,    // enumerators, -gdmoin names, values written with their module, context names
    NAME_VALUE = 1,     // value names
    NAME_MEMBER = 2,    // member name local to one structure
    NAME_FIELD = 3,     // field of a structure (owner and index set); built-in field names
    NAME_TYPE = 4,      // type names and the names derived from them
    NAME_CONSTANT = 5,  // named numbers and bits, "_chosen", "_present", "_present_byte", "_byte"
    NAME_RESERVED = 6,  // reserved words, run-time names, Nickname/TYPENAME/VALNAME names
};

// Bits of name_node::flags.
enum : uint32_t {
    NAME_PENDING = 0x1,          // conflict check pending
    NAME_ACTIVE = 0x2,           // the text is in use
    NAME_PREFIXED = 0x4,         // the text begins with the -prefix text
    NAME_VALUES_YIELD = 0x8,     // a value gives way to it
    NAME_MARKED = 0x10,          // marked as conflicting by a qualification pass
    NAME_BUILTIN = 0x20,         // registered while the built-in structure types were named
    NAME_VISITED = 0x40,         // visited by the current qualification pass
    NAME_SUPERSEDED = 0x80,      // never again compared
    NAME_SHARED_MEMBER = 0x100,  // member of a structure whose component list several types share
    NAME_BY_DIRECTIVE = 0x200,   // field or enumerator name given by a directive
};

// The most characters that qualification leaves free in front of a text (name_node's
// text_room, naming_scope's qualification_room).
constexpr size_t QUALIFICATION_ROOM_LIMIT = 4096;
static_assert(QUALIFICATION_ROOM_LIMIT <= 0xFFFF, "the room fits the node's text_room field");

// Bits of naming_scope::flags.
enum : uint32_t {
    SCOPE_INHERITED = 0x1,        // inherited from the outer scope
    SCOPE_PASS_THROUGH = 0x2,     // qualification goes on to the next outer scope as well
    SCOPE_SHARED_STRUCTURE = 0x4, // the structure of the scope's type counts several users
};

// A naming scope: one entry of the scope stack. Scopes live until the end of the phase,
// because registered names keep them as qualifiers.
struct naming_scope {
    naming_scope* outer;
    char* name;           // C identifier form of the scope text
    name_node* last_node; // the last node registered in it
    int32_t serial;       // from the phase's scope counter
    uint32_t flags;       // SCOPE_*
    gen_type* type;       // the type whose members are named in it, or none
    // Kept for qualification, which puts the name and '_' in front of many texts: the
    // name's length and the name_hash of the name followed by '_'.
    uint32_t name_length;
    uint32_t qualifier_hash;
    const char* objhandle_tag; // objhandle_tag_of the name
    // The characters that qualification with this scope and the scopes around it can put
    // in front of a text (each non-empty name and '_'), at most QUALIFICATION_ROOM_LIMIT:
    // kept, so that a qualification reads no scope beyond the one it names.
    uint32_t qualification_room;
};

// One registered identifier. Two cache lines (the registry cuts every node on a line
// boundary): qualification copies a node for every name it changes, and the passes over
// buckets and chains visit many nodes, so the small fields are packed as narrow as their
// ranges allow.
struct name_node {
    // The fields that the passes over buckets and the walks along chains read come first,
    // so that a visit of a node touches few cache lines: a comparison of two fields reads
    // their owners and component indexes beside their flags.
    gen_type* owner;         // fields and members: the type whose component the name belongs to
    uint16_t flags;          // NAME_*
    int8_t kind;             // name_kind
    uint8_t secondary;       // non-zero: lives in the secondary table
    int32_t index;           // component index within the owner
    // The same-text index (name_chains.cpp): every comparison of the registry involves
    // only nodes of equal text, so the nodes of one bucket and one text form a chain, kept
    // as two lists (fields, other kinds) and walked without the rest of the bucket.
    name_chain* chain;       // the node's chain, or none before insertion
    uint32_t serial;         // insertion order: a larger serial is nearer the bucket's head
    int32_t scope_serial;    // of the scope open at registration (0 without one): node_scope
    name_node* same_next;    // next older node of the chain of the same class (field or not)
    name_node* live_next;    // along same_next; the nodes passed over are all inactive
    name_node* cross_next;   // newest node of the other class older than this one
    name_node* owner_next;   // fields: next older field of the chain with the same owner
    // The second line: what insertion, qualification and the slot lists read.
    name_node* bucket_next;  // next (older) entry of the same bucket
    int16_t bucket;          // hash modulo NAME_BUCKETS, -1 before insertion
    // Qualification puts a qualifier and '_' in front of a text that stays as it is: the
    // characters free in front of `text` in its block, which a qualified text made from
    // this node may take instead of copying the text (0 when there are none). Only the
    // newest node of a line of qualifications owns them; never more than
    // QUALIFICATION_ROOM_LIMIT.
    uint16_t text_room;
    // The longest derived suffix of the family, held at NAME_SUFFIX_LIMIT at most: every
    // test of it compares it with the maximum identifier length, which stays far below.
    int16_t longest_suffix;
    int16_t number_suffix;   // characters that numbering appended ('_' and digits), 0 when never numbered
    name_node* slot_next;    // next older node, of any chain, with the same slot
    const char** slot;       // receives the final identifier, or none (a pure reservation)
    name_node* family_next;  // the family is a ring: a single node links to itself
    char* text;              // owned heap copy
    naming_scope* qualifier; // innermost scope still usable to qualify the name
    uint32_t text_hash;      // name_hash of the text (set at insertion, kept when it changes)
    uint32_t text_length;    // the length of the text, kept in the same way
};
static_assert(sizeof(name_node) == 128, "a name node fills two cache lines");
static_assert(offsetof(name_node, owner_next) + sizeof(name_node*) == 64 && offsetof(name_node, bucket_next) == 64,
              "the fields of the passes fill the node's first line");
static_assert(NAME_BY_DIRECTIVE <= 0xFFFF, "the NAME_* flags fit the node's flags field");
static_assert(NAME_BUCKETS <= 0x7FFF, "a bucket number fits the node's bucket field");
// The value at which name_node::longest_suffix stops growing.
constexpr int32_t NAME_SUFFIX_LIMIT = 0x7FFF;

// The hash of a text: h = (b ^ (h >> 22) ^ (h << 3)) & 0x1FFFFFF over its bytes taken as
// signed 8-bit values.
uint32_t name_hash(const char* text);
// The name_hash of a text made of a head and a tail from the hashes of both and the
// tail's length: each byte turns the 25-bit state left by 3 places before it is added
// in, so the head's hash comes out turned by 3 places per byte of the tail.
inline uint32_t name_hash_joined(uint32_t head_hash, uint32_t tail_hash, size_t tail_length) {
    uint32_t turn = uint32_t(tail_length * 3 % 25); // texts stay far below 2^62 characters
    uint32_t turned = turn == 0 ? head_hash : ((head_hash << turn) | (head_hash >> (25 - turn))) & 0x1FFFFFFu;
    return turned ^ tail_hash;
}
// The registration scope of a node (never advanced), found by its scope serial among the
// scopes of the phase; none for a node registered without one.
naming_scope* node_scope(const name_node* node);
// The name_hash of the node's text: the one kept since insertion, worked out for a node
// not inserted.
inline uint32_t node_text_hash(const name_node* node) {
    return node->bucket >= 0 ? node->text_hash : name_hash(node->text);
}
// The length of the node's text, kept in the same way.
inline size_t node_text_length(const name_node* node) {
    return node->bucket >= 0 ? node->text_length : std::strlen(node->text);
}

// --- Registry state ---------------------------------------------------------------------

// Empties both tables (allocating them when there are none) and makes the main table
// current; takes the -prefix text (as a C identifier) and the maximum identifier length;
// clears the scope and rename counters, the scope stack, the member-pass flag and the
// OBJHANDLE mentions. Called at the start of every fix-name phase.
void naming_reset();
// Releases every node of both tables and the tables themselves; the registry no longer
// exists afterwards. The identifier texts are not released: the model keeps them.
void free_registry();
// Whether a registry exists (between naming_reset and free_registry).
bool registry_exists();
// Makes the secondary table (true) or the main table (false) current.
void registry_use_secondary(bool secondary);
// The head of a bucket of the current table (none when no registry exists or the index
// is out of range).
name_node* registry_bucket(int32_t bucket);
// The -prefix text in force (empty when none) and the maximum identifier length.
const char* registry_prefix();
int32_t registry_max_identifier_length();
// The -prefix text when the node's identifier carries it, else none.
inline const char* node_prefix(const name_node* node) {
    return (node->flags & NAME_PREFIXED) != 0 ? registry_prefix() : nullptr;
}
// Sets the built-in flag copied into NAME_BUILTIN of new nodes; returns the old setting.
bool registry_set_builtin(bool on);
// Sets the member-pass flag (no nested numbering while it is set); returns the old one.
bool registry_set_member_pass(bool on);
// Whether qualification changed a member of a shared structure since the last call
// (reads and clears the flag).
bool registry_take_passes_needed();

// --- Scopes ---------------------------------------------------------------------------------

// Pushes a new scope named after the C identifier form of the text (none: empty name);
// returns it. The serial number is the next value of the phase's scope counter.
naming_scope* naming_scope_push(const char* text);
// Pops the top scope after copying its shared-structure bit to the new top entry;
// returns the new top.
naming_scope* naming_list_advance();
// The top of the scope stack, or none.
naming_scope* naming_scope_top();
// Pushes an existing scope record again (used to name members with a saved chain).
void naming_scope_reenter(naming_scope* scope);

// --- Registration ---------------------------------------------------------------------------

// Makes a node (not inserted) holding a heap copy of the text, stores that copy through
// the slot at once when there is one; scope fields from `scope`; flags pending|active,
// plus prefixed and the prefix text when `prefixed`; bucket -1.
name_node* name_node_new(const char* text, const char** slot, int32_t kind, naming_scope* scope, bool prefixed);
// Inserts the node at the head of its bucket in the secondary table when its secondary
// mark is set, else in the main table, and records the bucket index.
void registry_insert(name_node* node);
// registry_insert for a node whose text has the name_hash `hash` and the length `length`.
// `chain`, when given, is the chain of the node's table, bucket and text, found already.
void registry_insert_hashed(name_node* node, uint32_t hash, size_t length, name_chain* chain = nullptr);
// Registers a name: the text made a C identifier; the slot kept only for a named item;
// the -prefix text put in front when allowed (see the rules in the implementation);
// the node, with the owner and component index of a field or member, becomes the scope's
// last node and is inserted. Returns the node.
name_node* register_name(const char* text, const char** slot, int32_t kind, naming_scope* scope, bool is_named_item,
                         bool allow_prefix, int32_t secondary_mark, gen_type* owner = nullptr, int32_t index = -1);
// register_name with secondary mark 0.
name_node* register_name_slot(const char* text, const char** slot, int32_t kind, naming_scope* scope,
                              bool is_named_item, bool allow_prefix);
// Sets the owner and the component index of an inserted field or member node (a field
// whose owner changes is linked again in its chain).
void name_set_owner(name_node* node, gen_type* owner, int32_t index);
// Sets flag bits of an inserted node (NAME_BY_DIRECTIVE among them).
void name_add_flags(name_node* node, uint32_t flags);
// Adds a name derived from the base node (base text and suffix) to the base's family
// and inserts it; returns the new node.
name_node* add_derived_name(const char* suffix, int32_t kind, naming_scope* scope, name_node* base);
// Registers the text held in the slot as a directive-given name (kind 5 for DefineName,
// else 6), no scope, inserted without a conflict check; nothing when no registry exists.
void reserve_directive_name(const char** slot, bool is_constant);
// The active node of the current table whose slot is the given slot, or none.
name_node* find_registered_name(const char** slot);

// --- Conflicts and their resolution ---------------------------------------------------------

// The members of a node's family (a ring) in ring order, starting at the node.
std::vector<name_node*> name_family(name_node* node);
// Whether two nodes clash in generated code (equal texts, and the kind rules).
bool names_conflict(const name_node* a, const name_node* b);
// A resolver receives the node that was found in conflict.
using name_resolver = void (*)(name_node* node);
// Compares the node with the older nodes of its bucket (and, while the secondary table is
// current, with the main table's bucket of the same index); calls the resolver on the
// node at the first conflict. Returns true when no conflict was found.
bool check_name_conflicts(name_node* node, name_resolver resolver);
// Whether check_name_conflicts would find a conflict for the node (an inactive node has
// none); calls no resolver.
bool name_conflict_found(name_node* node);
// The resolver of numbering: the family gets "_<counter>" appended to its base.
void rename_with_number(name_node* node);
// The resolver of qualification: the family gets the next qualifier scope's name in front.
void qualify_name(name_node* node);
// The resolver of built-in field names: a '_' in front of the node's own text.
void rename_with_underscore(name_node* node);
// The qualification pass over the current table.
void qualify_all_names();
// The numbering pass over the current table.
void number_all_conflicts();
// The shortening pass (-shortenNames) over the current table.
void shorten_all_names();

// --- Reserved and built-in names -------------------------------------------------------------

// Empties both tables and registers the keywords (C++ ones with -c++ or -dualheader),
// the run-time's names and the -reservedWords list, all kind 6 without slot.
void register_reserved_words();
// Reserves a built-in field name held in the slot (kind by the compatibility flags) and
// checks it against the older names; a clash puts '_' in front of the built-in name.
void reserve_builtin_field_name(const char** slot);
// Reserves the built-in field names of the run-time's structures ("length", "value",
// "choice", "u", "count", "next", "prev", "head", "tail"); each one that clashes gets '_'
// in front of it in its representation-name slot.
void register_builtin_field_names();
// Settles one built-in structure's typedef name: unless the typedef name is registered,
// every registered struct tag equal to `struct_tag` gets the typedef name in its slot,
// the nodes remembered under the tag lose their leading '_' (unless badexternalprefix),
// and `builtin_name` (when given) receives the typedef name.
void settle_builtin_typedef_pair(const char* typedef_name, const char* struct_tag, const char** builtin_name);
// The struct tag under which an OBJHANDLE-style qualifier name is remembered, or none.
const char* objhandle_tag_of(const char* qualifier_name);
// Calls `visit` for every node remembered with the struct tag (qualified with a name that
// begins with it).
void for_each_objhandle_mention(const char* tag, void (*visit)(name_node* node, void* data), void* data);

// Whether -c++ (or -dualheader) style names are in force.
bool cplusplus_names_in_force();

// --- Texts ---------------------------------------------------------------------------------

// A copy of the text in the string arena with every character that is not an ASCII
// letter or digit replaced by "_".
char* c_identifier_in_arena(const char* text);
// A heap copy of the text with every character that is not an ASCII letter or digit
// replaced by "_".
char* c_identifier_dup(const char* text);
// Writes the text of `length` characters as c_identifier_dup gives it, and a terminating
// zero, to `to` (room for length + 1 characters).
void c_identifier_into(char* to, const char* text, size_t length);
// The text itself when it is a valid C identifier; otherwise a new heap text (at most
// 1024 characters) with non-alphanumeric ASCII characters as '_', characters above 127
// dropped, and 'X' (upper) or 'x' in front when it begins with a digit, is empty or
// holds no ASCII character.
const char* make_c_identifier(const char* text, bool upper);
// A heap copy of the text with every '_' replaced by '-'.
char* underscores_to_hyphens(const char* text);
// A new heap text holding the four texts one after the other (none may be absent).
char* concat4(const char* a, const char* b, const char* c, const char* d);
// A new heap text of a, '_' and b.
char* join_with_underscore(const char* a, const char* b);

// Clears the naming state that lives for a whole compilation (module prefixes,
// remembered names); the per-compilation reset.
void naming_file_reset();
