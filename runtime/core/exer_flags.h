// The E-XER instruction and property bits of a type's E-XER record (exer_instructions.h): the
// compiler's E-XER analysis sets them, the control table carries them unchanged and the
// run-time's E-XER codecs act on them.
#pragma once

#include <cstdint>

// E-XER instruction flags (the first flag word of a type record).
enum : uint32_t {
    EXER_ANY_ATTRIBUTES = 0x1,
    EXER_ANY_ELEMENT = 0x2,
    EXER_ATTRIBUTE = 0x4,
    EXER_BASE64 = 0x8,
    EXER_DECIMAL = 0x10,
    EXER_EMBED_VALUES = 0x20,
    EXER_LIST = 0x40,
    EXER_MODIFIED_ENCODING = 0x80,
    EXER_UNTAGGED = 0x100,
    EXER_USE_NIL = 0x200,
    EXER_USE_NUMBER = 0x400,
    EXER_USE_ORDER = 0x800,
    EXER_USE_QNAME = 0x1000,
    EXER_USE_TYPE = 0x2000,
    EXER_USE_UNION = 0x4000,
    EXER_WS_REPLACE = 0x8000,
    EXER_WS_COLLAPSE = 0x10000,
};

// E-XER property flags (the second flag word of a type record); bits 28-31 hold the Fast
// Infoset value class.
enum : uint32_t {
    EXER_USE_TYPENAME = 0x1,
    EXER_NESTED_SPEC_ATTRIBUTES = 0x2,
    EXER_HAS_ATTRIBUTES = 0x4,
    EXER_SAFE_UNION = 0x8,
    EXER_SAFETYPE_UNION = 0x10,
    EXER_ROOT = 0x20,
    EXER_CHAR_ENC_SEQ = 0x40,
    EXER_NATURAL_ORDER = 0x80,
    EXER_QUALIFIED_TAGS = 0x100,
    EXER_CONTAINS_QNAME = 0x200,
    EXER_TEXT_ENCODING = 0x400,
    EXER_CONTAINS_ANY_ATTR = 0x800,
    EXER_FIXED_SIZE = 0x1000,
    EXER_HAS_DEFAULT = 0x2000,
    EXER_SAFE_ANY_ATTR = 0x4000,
    EXER_ALLOWS_EMPTY = 0x8000,
    EXER_CC_NEEDED = 0x10000,
    EXER_COPY_NEEDED = 0x20000,
    EXER_VALUELIST_ITEM = 0x40000,
    EXER_SOF_TYPE = 0x80000,
    EXER_TYPE_ALLOWED = 0x100000,
    EXER_WS_FORBIDDEN = 0x200000,
    EXER_HAS_FIELD_ORDER = 0x400000,
    EXER_NO_SAX_DEFERRED_FIELDS = 0x800000,
    EXER_SELF_COMPLETE_WILDCARD = 0x1000000,
    EXER_EXTENSIBLE_USE_TYPE = 0x2000000,
    FI_HANDLE_ATTR_IN_DECODER = 0x4000000,
    EXER_NUMERIC_BOOLEAN = 0x8000000,
};
constexpr uint32_t EXER_FI_CLASS_SHIFT = 28;
constexpr uint32_t EXER_FI_CLASS_MASK = 0xF0000000u;
