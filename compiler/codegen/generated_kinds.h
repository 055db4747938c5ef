// The type-kind codes and record flags of the generated model that the value builder
// and the tag checks test, with the kind predicates they share.
#pragma once

#include <cstdint>

// Type-kind codes (the C representation of a generated type).
enum : int32_t {
    KIND_INTEGER = 0,
    KIND_NULL = 5,
    KIND_ENUMERATED = 6,
    KIND_BOOLEAN = 8,
    KIND_ANY_9 = 9,
    KIND_ANY = 10,
    KIND_SET = 11,
    KIND_SEQUENCE = 12,
    KIND_CHOICE = 13,
    KIND_SET_OF_ARRAY = 14,
    KIND_SEQUENCE_OF_ARRAY = 17,
    KIND_ANY_LINKED = 45,
    KIND_ANY_DLINKED = 46,
    KIND_CLASS = 49,
    KIND_FIELD_SETTING = 50,
    KIND_OPEN_TYPE = 51,
    KIND_VALUE_SET = 52,
    KIND_UNSIGNED_INTEGER = 55,
    KIND_EMBEDDED_PDV = 56,
    KIND_CHARACTER_STRING = 57,
    KIND_UNSIGNED_ENUMERATED = 58,
    KIND_HUGE_INTEGER = 62,
    KIND_OPEN_DEFERRED = 64,
    KIND_OPEN_OBJHANDLE = 65,
    KIND_CONTENTS_WRAPPER = 75,
    KIND_OPEN_DEFERRED_FLAGGED = 90,
    KIND_LIST_91 = 91,
    KIND_LIST_92 = 92,
};

// Bits of gen_field::flags.
enum : uint32_t {
    GEN_FIELD_OPTIONAL = 0x8,             // OPTIONAL or DEFAULT
    GEN_FIELD_EXTENSION_ADDITION = 0x10,  // an extension addition
    GEN_FIELD_HAS_DEFAULT = 0x20,
    GEN_FIELD_IN_GROUP = 0x400,           // inside a version-bracket group
    GEN_FIELD_UNIQUE = 0x800,             // the UNIQUE field of a class
    GEN_FIELD_EXTENSION_MARKER = 0x4000,  // the entry stands for an extension marker
};

// Bits of gen_type::flags and flags2 that these checks set or read.
enum : uint32_t {
    GEN_TYPE_HAS_EXTENSIBLE_SET = 0x4,     // a class with an extensible object set
    GEN_TYPE_UNTAGGED_CHOICE = 0x1000,     // holds an untagged CHOICE
    GEN_TYPE_RESIZED = 0x10000000,         // an INTEGER whose C size a value raised
    GEN_TYPE2_PDU_THROUGH_OBJECTS = 0x800000,
};

// SET, SEQUENCE, CHOICE, EMBEDDED PDV and CHARACTER STRING.
inline bool kind_is_structure(int32_t kind) {
    return kind == KIND_SET || kind == KIND_SEQUENCE || kind == KIND_CHOICE || kind == KIND_EMBEDDED_PDV ||
           kind == KIND_CHARACTER_STRING;
}
// The open-type kinds.
inline bool kind_is_open_type(int32_t kind) {
    return kind == KIND_OPEN_TYPE || kind == KIND_OPEN_DEFERRED || kind == KIND_OPEN_OBJHANDLE ||
           kind == KIND_OPEN_DEFERRED_FLAGGED;
}
// The ANY kinds.
inline bool kind_is_any(int32_t kind) {
    return kind == KIND_ANY_9 || kind == KIND_ANY || kind == KIND_ANY_LINKED || kind == KIND_ANY_DLINKED;
}
