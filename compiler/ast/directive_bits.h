// The bits of the three directive flag words of a type's attribute record (and of the
// value words of a directive element, which share the layout): one bit per
// representation or encoding directive. Word 1 is type_info::directives[0], word 2
// directives[1], word 3 directives[2]; each has an explicit word beside it with the same
// layout (the directives set or cleared on the type itself).
#pragma once

#include <cstdint>

// Word 1.
enum : uint32_t {
    DIR1_PDU = 0x1,
    DIR1_EXTENSIBLE = 0x2,
    DIR1_ONECHAR = 0x4,
    DIR1_DEFINITE = 0x8,
    DIR1_DECIMAL = 0x10,
    DIR1_MIXED = 0x20,
    DIR1_POINTER = 0x40,
    DIR1_VARYING = 0x80,
    DIR1_PADDED = 0x100,
    DIR1_NULLTERM = 0x200,
    DIR1_UNBOUNDED = 0x400,
    DIR1_SHORT = 0x800,
    DIR1_INT = 0x1000,
    DIR1_LONG = 0x2000,
    DIR1_FLOAT = 0x4000,
    DIR1_DOUBLE = 0x8000,
    DIR1_HUGE = 0x10000,
    DIR1_ARRAY = 0x20000,
    DIR1_LINKED = 0x40000,
    DIR1_ENCODABLE = 0x80000,
    DIR1_VALUE = 0x100000,
    DIR1_DEFAULTVALUE = 0x200000,
    DIR1_DLINKED_PLUS = 0x400000,
    DIR1_USERFIELD = 0x800000,
    DIR1_ENCODED = 0x1000000,
    DIR1_ENCODEONLY = 0x2000000,
    DIR1_DECODEONLY = 0x4000000,
    DIR1_DLINKED = 0x8000000,
    DIR1_OBJHANDLE = 0x10000000,
    DIR1_LONGLONG = 0x20000000,
    DIR1_EXTRACT_TYPE = 0x40000000,
    DIR1_INLINE_TYPE = 0x80000000,

    // Groups.
    DIR1_STRING_REPRESENTATION = 0x1020784, // ONECHAR VARYING PADDED NULLTERM UNBOUNDED ARRAY ENCODED
    DIR1_LIST_REPRESENTATION = 0x8440000,   // LINKED DLINKED-PLUS DLINKED
    DIR1_INTEGER_SIZES = 0x20013800,        // SHORT INT LONG HUGE LONGLONG
    DIR1_FLOATING = 0xC030,                 // DECIMAL MIXED FLOAT DOUBLE
};

// Word 2.
enum : uint32_t {
    DIR2_DEFER_DECODING = 0x1,
    DIR2_DATA_CALLBACK = 0x2,
    DIR2_REMOVE = 0x4,
    DIR2_NUMBERED = 0x8, // a number-carrying directive (its number is kept in the record)
    DIR2_SUSPEND_DECODING = 0x10,
    DIR2_WORKING_SET = 0x20,
    DIR2_BMPSTRING = 0x40,
    DIR2_UNIVERSALSTRING = 0x80,
    DIR2_NO_CONSTRAIN = 0x100,
    DIR2_INFO_CALLBACK = 0x200,
    DIR2_PRINT_FUNCTION_NAME = 0x400,
    DIR2_USE_THIS = 0x800,
    DIR2_TRUNCATE = 0x1000,
    DIR2_PRESERVE = 0x2000,
    DIR2_STYLESHEET = 0x8000,
    DIR2_DTD = 0x10000,
    DIR2_TIMESTRUCT = 0x20000,
    DIR2_XSD = 0x80000,
    DIR2_XER_ENCODE_FUNCTION = 0x100000,
    DIR2_XER_ENCODE_PARAMETER = 0x200000,
    DIR2_FUNCTION_PARAMETER = 0x400000,
    DIR2_OBJECTID_SIZE = 0x800000,
    DIR2_HELPER_MACRO = 0x1000000,
    DIR2_HELPER_LIST_API = 0x2000000,
    DIR2_HELPER_DEFAULT_POINTER = 0x4000000, // helper mode gave a simple type its default POINTER
    DIR2_SELF_COMPLETE_WILDCARD = 0x10000000,
    DIR2_EXTENSIBLE_USE_TYPE = 0x20000000,
    DIR2_EXER_NUMERIC_BOOLEAN = 0x40000000,
};

// Word 3.
enum : uint32_t {
    DIR3_SAMPLE_CODE = 0x1,
    DIR3_NON_UNION_OPEN_TYPE = 0x2,
    DIR3_RETAIN_ENCODING = 0x8,
};

// Bits of the flag byte of a directive element (constraint_directives::flag_byte).
enum : uint8_t {
    DIRECTIVE_OBJHANDLE_IMPLIED = 0x1, // DeferDecoding applied by path to a type whose element has OBJHANDLE
    DIRECTIVE_POINTER_SETTLED = 0x2,   // POINTER added automatically (pointer wrappers) or kept
    DIRECTIVE_KEEP_POINTER = 0x4,      // POINTER stays in helper mode
    DIRECTIVE_MADE_BY_APPLICATION = 0x8, // the directive application made the element
};
