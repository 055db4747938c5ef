// What the naming pass keeps about each generated type besides the model's own fields:
// the sharing group, the phase's flag word, the second typedef name and the member scope
// chain saved for a shared type. The records live for one compilation (cleared by
// naming_file_reset); the final names themselves are written into the model (the type
// information's C name, the generated fields, the named items and the generated values).
#pragma once

#include <cstdint>
#include <vector>

struct gen_type;
struct naming_scope;
struct name_node;

// Bits of naming_info::phase_flags.
enum : uint32_t {
    NAMING_SHARED_MEMBER = 0x1,         // member of a sharing group that takes its representative's name
    NAMING_TYPEDEF_NEEDED = 0x4,        // the type gets a typedef of its own
    NAMING_IN_SHARING_LIST = 0x8,       // remembered in the sharing list
    NAMING_NAMED = 0x10,
    NAMING_NAME_GENERATED = 0x20,       // the typedef name was generated
    NAMING_TYPEDEF_MARK = 0x100,        // an unnamed type that is registered with its generated name
    NAMING_CONTEXT_NAME = 0x200,        // a generated name that -helperNames treats as a context name
    NAMING_EXCLUDED = 0x2000,           // excluded from generation
    NAMING_EXTRACTED = 0x10000,         // gets a typedef because of ExtractType or UseThis
    NAMING_KEEPS_OWN_NAME = 0x10000000, // keeps its own name although shared
    NAMING_CONTEXT_DONE = 0x20000000,
    NAMING_PARENT_NAME_KEPT = 0x80000000,
};

// Sharing states.
enum : uint32_t {
    SHARING_BY_INSTANCE = 0x1,
    SHARING_SHARED = 0x2,
    SHARING_REPRESENTATIVE = 0x3,
};

struct naming_info {
    // The fields every naming step reads come first.
    const gen_type* owner = nullptr;    // the type the record belongs to
    gen_type* representative = nullptr; // the type whose C representation this one uses
    uint32_t phase_flags = 0; // NAMING_*
    uint32_t sharing_state = 0;
    bool members_named = false;
    bool named_by_parent = false;
    bool comparing = false; // recursion mark of the representation comparison
    gen_type* use_this_target = nullptr; // the type a UseThis directive names
    const char* second_typedef = nullptr;
    const char* sharing_name = nullptr; // "vyr" form of a group representative
    std::vector<naming_scope*> saved_scopes; // scope chain saved for a shared type, outermost first
};

// The naming record of a generated type (made on first use); none for none.
naming_info* naming_of(const gen_type* type);
// Forgets every naming record (the per-compilation reset).
void naming_records_reset();
