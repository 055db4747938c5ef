// The name scopes of the E-XER content-model checks: for one place in a content model
// the XML items (elements or attributes) that can occur there, collected from the types
// and components that can start the content at that place, and the checks that every
// two of them can be told apart by a decoder. Findings go to the analysis' diagnostic
// queue; the `EXER_ALLOWS_EMPTY` bits that a reading implies are kept in the scope until
// the reading is chosen.
#pragma once

#include <cstdint>
#include <vector>

struct gen_type;
struct gen_field;
struct structure_info;
struct uri_cell;

// Bits of exer_xml_item::flags.
enum : uint16_t {
    EXER_ITEM_WILDCARD = 1,      // a wildcard item: namespace only
    EXER_ITEM_CONSTRAINED = 2,   // only a constraint-checking decoder can tell it apart
    EXER_ITEM_UNTAGGED = 4,      // the type is collected as if it carried UNTAGGED
    EXER_ITEM_CONTENT = 8,       // the type's own content is collected (content tables)
    EXER_ITEM_OPTIONAL = 16,     // the component may be absent
    EXER_ITEM_POSITIONED = 32,   // a position is given
    EXER_ITEM_OPEN_TYPE = 128,   // from an UNTAGGED open type
};

// Bits of exer_name_scope::flags.
enum : uint32_t {
    EXER_SCOPE_ATTRIBUTES = 0x1,
    EXER_SCOPE_CHARACTERS = 0x2,          // the character-content alternative was taken
    EXER_SCOPE_OTHER_NAME = 0x4,          // an element wildcard takes the any-other-tag-name alternative
    EXER_SCOPE_WILDCARDS = 0x8,
    EXER_SCOPE_OPTIONALITY = 0x10,
    EXER_SCOPE_POSSIBLE = 0x20,           // a possible (C1068W) finding is pending
    EXER_SCOPE_CHARACTERS_EMPTY = 0x40,   // the character content may be empty (with 0x2: 66)
    EXER_SCOPE_NO_TAGS = 0x80,
    EXER_SCOPE_NO_TAGS_REPORTED = 0x100,
    EXER_SCOPE_EMPTY_UNTAGGED = 0x200,
    EXER_SCOPE_DISTINCT = 0x400,
    EXER_SCOPE_DEFER_EMPTY = 0x800,       // the EXER_ALLOWS_EMPTY bits go to the pending list
    EXER_SCOPE_NEEDS_SECOND = 0x1000,     // an alternative reading is needed
    EXER_SCOPE_EXTENSIBLE = 0x2000,       // findings are A1192E instead of A1067E
    EXER_SCOPE_INHERITED = EXER_SCOPE_ATTRIBUTES | EXER_SCOPE_DEFER_EMPTY | EXER_SCOPE_EXTENSIBLE,
};

constexpr uint16_t EXER_NO_ITEM_POSITION = 0xFFFF;

// One XML item of a scope.
struct exer_xml_item {
    const char* uri;   // none: the absent namespace
    const char* local; // none for a wildcard item
    uint16_t position;
    uint16_t flags;    // EXER_ITEM_*
};

// A property change that the scope's reading implies for a type.
struct exer_pending_flag {
    gen_type* type;
    uint32_t property_bits;
    uint32_t clear_bits;
};

// One place of a content model under examination.
struct exer_name_scope {
    uint32_t flags = 0; // EXER_SCOPE_*
    uint16_t character_position = EXER_NO_ITEM_POSITION;
    uint16_t other_position = EXER_NO_ITEM_POSITION;
    uint16_t no_tags_position = EXER_NO_ITEM_POSITION;
    gen_type* type = nullptr;
    int32_t line = 0;
    const char* name = nullptr;
    const uri_cell* except = nullptr;     // of the element wildcard without FROM
    bool wildcard = false;                // an element wildcard without FROM is present
    uint16_t wildcard_flags = 0;
    std::vector<exer_xml_item> items;
    std::vector<exer_pending_flag> pending;
    std::vector<const gen_type*> active;  // the types being collected (recursion guard)
};

// Sets up the scope for the type with the flags.
void exer_name_scope_init(exer_name_scope& scope, gen_type* type, uint32_t flags);
// Adds the items that a value of the type can start with; returns whether the type's
// encoding may be empty at this place.
bool exer_collect_type(exer_name_scope& scope, gen_type* type, uint16_t position, uint16_t item_flags);
// Adds the items of the components of a SEQUENCE (kind 12), SET (13) or CHOICE (14) from
// the first one on; `last` receives the index after the last component collected.
// Returns, for a CHOICE, whether some alternative may be empty, else whether all may.
bool exer_collect_components(exer_name_scope& scope, gen_type* type, structure_info* structure, int32_t first,
                             int32_t* last, uint16_t position, int32_t kind, uint16_t item_flags);
// Adds the items of one component; returns whether it may be empty.
bool exer_collect_component(exer_name_scope& scope, gen_field& component, uint16_t position, uint16_t item_flags,
                            int32_t kind);
// Runs the clash checks of the scope and queues their findings; false when a finding was
// queued.
bool exer_scope_check(exer_name_scope& scope);
// True when a decoder can tell the items apart by namespace and local name: the same-name
// rule of exer_scope_check (its step 3) alone, without queuing a finding. The global summary
// checks the root elements this way.
bool exer_items_distinct(const std::vector<exer_xml_item>& items);
// Adds the items, pending flags and special alternatives of `from` to `into`.
void exer_scope_merge(exer_name_scope& into, exer_name_scope& from);
// True when the type's E-XER encoding is character data (`keeps_space`: the text keeps
// its white space); `force` treats the type as UNTAGGED.
bool exer_is_character_content(const gen_type* type, bool* keeps_space, bool force);
// True when the type's text may be empty (`as_text`: the type is read as text).
bool exer_may_be_empty_text(gen_type* type, bool as_text);
// True when the field is part of the element content of its structure: generated,
// encoded and not an attribute.
bool exer_content_field(const gen_field& f);
// The position numbering of a component: its number within its structure.
uint16_t exer_field_position(const gen_field& f);
