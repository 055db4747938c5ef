// The registry's process-global state, shared by the files of the registry (registration,
// resolution, reserved names); not for other users.
#pragma once

#include <vector>

#include "compiler/naming/name_registry.h"

struct registry_state {
    name_node** main = nullptr;      // NAME_BUCKETS heads
    name_node** secondary = nullptr; // NAME_BUCKETS heads
    name_node** current = nullptr;   // main or secondary; none without a registry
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

// Forgets every table and scope without releasing them (their heap is gone at the start
// of a compilation); part of the per-compilation reset.
void registry_file_reset();
