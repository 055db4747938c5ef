// The registry's process-global state, shared by the files of the registry (registration,
// resolution, reserved names); not for other users.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compiler/naming/name_registry.h"

// One chain of the same-text index: the nodes of one bucket of one table whose text is
// one text (a node whose text changed in place stays in its bucket), in two lists, newest
// first: the fields (kind NAME_FIELD) and the nodes of the other kinds.
struct name_chain {
    const char* text;
    int32_t bucket;
    bool secondary;        // a chain of the secondary table
    bool directive_names;  // a node of the chain carries NAME_BY_DIRECTIVE
    name_node* newest_field;
    name_node* newest_other;
};

// Keys of the index's maps.
struct name_chain_key {
    int32_t bucket;
    std::string_view text;
    bool operator==(const name_chain_key& o) const { return bucket == o.bucket && text == o.text; }
};
struct name_chain_key_hash {
    size_t operator()(const name_chain_key& k) const { return std::hash<std::string_view>()(k.text) ^ size_t(k.bucket); }
};
struct chain_owner_key {
    const name_chain* chain;
    const gen_type* owner;
    bool operator==(const chain_owner_key& o) const { return chain == o.chain && owner == o.owner; }
};
struct chain_owner_key_hash {
    size_t operator()(const chain_owner_key& k) const {
        return std::hash<const void*>()(k.chain) * 31u ^ std::hash<const void*>()(k.owner);
    }
};
// The chains of one table (keys view the chains' texts, which live as long as the
// compilation's heap).
using name_chain_index = std::unordered_map<name_chain_key, name_chain, name_chain_key_hash>;

// The older nodes of a chain that one comparison can concern, newest first (the order of
// the bucket list), each once. Up to four lists are merged by serial: the other kinds,
// the fields (or only those of the origin's owner), and the nodes of the origin's slot in
// the chain. A live walk passes over inactive nodes.
class chain_walk {
public:
    enum cover {
        LIVE,            // every active node
        CANDIDATES,      // every node that can conflict with the origin (names_conflict)
        LIVE_CANDIDATES, // the active ones among them
        QUALIFY,         // the active nodes that qualifying the origin can concern
    };
    // The nodes of the origin's own chain older than the origin (with the origin first
    // when `inclusive`). For QUALIFY, `directive_origin` says that the origin is the node
    // being qualified and carries NAME_BY_DIRECTIVE (its marks reach every field).
    chain_walk(name_node* origin, cover what, bool inclusive = false, bool directive_origin = false);
    // The nodes of another table's chain that can conflict with the origin.
    chain_walk(const name_chain* chain, const name_node* origin);
    // The next node, or none at the end.
    name_node* next();

private:
    struct cursor {
        name_node* at = nullptr;
        int link = 0; // which link steps the cursor (see name_chains.cpp)
    };
    void widen();
    cursor other_, field_, owner_, slot_;
    const name_chain* chain_ = nullptr;
    name_node* origin_ = nullptr;
    name_node* last_ = nullptr; // the node returned last
    bool may_widen_ = false;    // a QUALIFY walk that does not cover every field yet
};

struct registry_state {
    name_node** main = nullptr;      // NAME_BUCKETS heads
    name_node** secondary = nullptr; // NAME_BUCKETS heads
    name_node** current = nullptr;   // main or secondary; none without a registry
    name_chain_index main_chains;    // the same-text index of the main table
    name_chain_index secondary_chains;
    std::unordered_map<chain_owner_key, name_node*, chain_owner_key_hash> owner_heads; // newest field per chain and owner
    std::unordered_map<const char**, name_node*> slot_heads; // newest node per slot
    uint32_t serial = 0;             // the last insertion's serial
    bool marked_fields = false;      // a field was marked by qualification
    char* prefix = nullptr;          // the -prefix text as a C identifier ("" without it)
    int32_t prefix_length = 0;
    int32_t max_identifier_length = 31;
    int32_t rename_counter = 1;
    int32_t scope_serial = 0;
    bool builtin = false;       // copied into NAME_BUILTIN of new nodes
    bool member_pass = false;   // no nested numbering while set
    bool passes_needed = false; // qualification changed a member of a shared structure
    naming_scope* scope_top = nullptr;
    std::vector<naming_scope*> scope_stack; // the scopes below the top, innermost last
    std::vector<naming_scope*> all_scopes;  // every scope made in the phase
    // Nodes qualified with an OBJHANDLE-style struct tag, with the tag.
    struct objhandle_mention {
        name_node* node;
        const char* tag;
    };
    std::vector<objhandle_mention> objhandle_mentions;
};

extern registry_state registry;

// Whether the node's text is in use.
bool node_active(const name_node* node);

// Enters an inserted node (bucket set) in its chain and in the owner and slot lists.
void chain_insert(name_node* node);
// Empties the same-text index of both tables.
void chains_clear();
// Moves a node whose text changed in place to the chain of its new text in its bucket.
void chain_text_changed(name_node* node);
// The chain of the table (main or secondary) for a bucket and a text, or none.
const name_chain* chain_find(bool secondary, int32_t bucket, const char* text);

// Forgets every table and scope without releasing them (their heap is gone at the start
// of a compilation); part of the per-compilation reset.
void registry_file_reset();
