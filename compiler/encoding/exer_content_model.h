// The content models of SEQUENCE, SET, CHOICE and list types under E-XER: the pooled
// content tables that the run-time coder uses to find components by element name, and
// the check that a decoder can tell every part of a content model apart.
#pragma once

struct exer_type_record;

// The content table of the record's type (setting the record's content kind), or none
// when the type has none.
void* exer_content_table(exer_type_record* record);

// Checks that the content model of the record's type is deterministic; findings are
// queued (speculative: only learned, see exer_speculate_begin).
void exer_check_content_model(exer_type_record* record, bool speculative);

#include <cstdint>

// Lookup forms of a content name table.
enum : uint32_t {
    EXER_NAMES_NONE = 0,        // no items
    EXER_NAMES_QUALIFIED = 1,   // looked up by namespace and local name
    EXER_NAMES_ONE_NAMESPACE = 2, // by local name; every item in the common namespace
    EXER_NAMES_DISTINCT = 3,    // by local name (all distinct), namespace checked
};

struct exer_name_lookup;

// The name table of a content part.
struct exer_content_names {
    int32_t index;
    uint16_t time_optimized;   // the time-optimized reading applies
    uint16_t form;             // EXER_NAMES_*
    const char* common_uri;    // of form 2
    exer_name_lookup* lookup;  // the names with their positions as values
    uint16_t other_position;   // of the any-other-tag-name alternative, or 0xFFFF
    uint16_t character_position; // of the character-content alternative, or 0xFFFF
};

// Bits of exer_content_part::flags.
enum : uint16_t {
    EXER_PART_CHARACTERS_EMPTY = 1, // the character-content alternative may be empty
    EXER_PART_POSSIBLE = 2,         // a possible finding is pending
};

// The attribute or element part of a content table.
struct exer_content_part {
    int32_t index;
    exer_content_names* names;  // or none
    uint16_t flags;             // EXER_PART_*
    uint16_t no_tags_position;  // of the no-tags alternative, or 0xFFFF
};

// One entry of a SEQUENCE content table.
struct exer_content_entry {
    uint16_t position;          // 0xFFFF for a component that is not encoded
    uint16_t flags;
    exer_content_part* part;    // or none
};

// A content table: kind 2 (CHOICE or list item) and 4 (SET, SEQUENCE with USE-ORDER)
// use the element part, kind 3 (SEQUENCE) the entries.
struct exer_content_record {
    int32_t index;
    uint32_t kind;              // EXER_CONTENT_ALTERNATIVES ...
    exer_content_part* attributes;
    exer_content_part* elements;
    exer_content_entry* entries;
    uint32_t entry_count;
    uint16_t first_component;   // the first component whose entry begins the content
};
