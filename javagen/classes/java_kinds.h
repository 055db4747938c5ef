// The one table of the Java generators by generated type kind (0-93): the kind's name,
// its default class name (the name the naming pass registers and uses for classes named
// after their run-time class), its run-time base class, and the member writers that the
// class skeleton calls for a top-level and for a nested class of the kind. Every writer
// of the Java back end dispatches on the kind through this table.
#pragma once

#include <cstdint>

#include "javagen/driver/java_marks.h"

// The Java compiler's own kinds: the forms kept in outside storage ("Huge" classes),
// the storage kinds of the generated model (gen_kind's GK_STORED_*). They have no
// control-table entry. The model's 84 is a type left out (GK_SKIPPED), so the storage
// BIT STRING has a code of its own, 93.
enum java_storage_kind : int32_t {
    JK_NULLTERM_OID = 73,        // OBJECT IDENTIFIER as a terminated list (c_nlltrm_objid): a row of
                                 // the table for a code the generated model does not use
    JK_HUGE_OCTET_STRING = 85,   // OCTET STRING (c_huge_octet)
    JK_HUGE_CHAR_STRING = 86,    // character string of 8-bit characters (c_huge_char)
    JK_HUGE_BMP_STRING = 87,     // character string of 2-byte characters (c_huge_bmp)
    JK_HUGE_UTF8_STRING = 88,    // UTF8String (c_huge_utf8)
    JK_HUGE_OPEN_TYPE = 89,      // open type (c_huge_opentype)
    JK_HUGE_DEFERRED = 90,       // deferred-component wrapper (c_huge_defer)
    JK_HUGE_SET_OF = 91,         // SET OF (c_huge_setof)
    JK_HUGE_SEQUENCE_OF = 92,    // SEQUENCE OF (c_huge_seqof)
    JK_HUGE_BIT_STRING = 93,     // BIT STRING (c_huge_bit)
};

// How the base class of a kind is found.
enum java_base_rule : uint8_t {
    BASE_FIXED = 0,           // the row's base class
    BASE_STRING = 1,          // the string class of the type's string code
    BASE_HUGE_STRING = 2,     // the Huge string class of the type's string code
    BASE_CONTAINING = 3,      // the containing class by the kind of the container
    BASE_ILLEGAL = 4,         // no class ("illegal")
};

// The member writers between a class head and its end.
enum java_member_writer : uint8_t {
    WRITE_NO_CLASS = 0,       // the kind gets no class
    WRITE_NOTHING,            // head and end only
    WRITE_NAMED_ITEMS,        // named numbers, named bits, enumerators
    WRITE_STRUCTURE,          // SET, SEQUENCE: constructors, component set-up and accessors
    WRITE_OBJECT_CLASS,       // information object class: like a structure, then its object-set class
    WRITE_CHOICE,             // CHOICE constants and members
    WRITE_LIST,               // SET OF and SEQUENCE OF members
    WRITE_STRING,             // the string class
    WRITE_HUGE_STRING,        // the Huge string class with its code-point constructor
    WRITE_BASE_NAME,          // no class: the type's class name becomes its base class name
    WRITE_OPEN_TYPE,          // the constrained open type class when a component relation applies
    WRITE_CONTAINING,         // the contained-value methods
    JAVA_MEMBER_WRITER_COUNT
};

// Bits of java_kind_row::flags.
enum : uint16_t {
    KIND_STRUCTURE = 0x1,    // SET, SEQUENCE, information object, EMBEDDED PDV, CHARACTER STRING
    KIND_CHOICE = 0x2,
    KIND_LIST = 0x4,         // SET OF and SEQUENCE OF forms
    KIND_PRIMITIVE = 0x8,    // a Java primitive form exists (long, boolean, double)
    KIND_NAMED_ITEMS = 0x10, // INTEGER, BIT STRING and ENUMERATED forms that may have named items
    KIND_OPEN_TYPE = 0x20,   // the open-type kinds
    KIND_DEFERRED = 0x40,    // a deferred-component wrapper
    KIND_CHARACTERS = 0x80,  // character string and time kinds
    KIND_ENUMERATED = 0x100,
    KIND_HUGE = 0x200,       // kept in outside storage
};

struct java_kind_row {
    int32_t kind;
    const char* name;          // the kind's name (c_int ... c_huge_seqof)
    const char* default_class; // the default class name registered by the naming pass
    const char* base_class;    // the run-time base class (BASE_FIXED), else null
    java_base_rule base_rule;
    java_member_writer top_level; // members of a top-level class
    java_member_writer nested;    // members of a nested class
    uint16_t flags;               // KIND_*
    const char* primitive;        // the Java primitive type of KIND_PRIMITIVE kinds, else null
};

extern const java_kind_row java_kinds[JAVA_KIND_COUNT];

// The row of a kind; kinds outside 0-93 give the row of a kind without a class.
const java_kind_row& java_kind(int32_t kind);

// Whether a kind has the flag.
inline bool java_kind_is(int32_t kind, uint16_t flag) {
    return (java_kind(kind).flags & flag) != 0;
}

// The string classes by string code (the universal tag number of the string or time
// type, with 11 for 8-bit and 13 for 32-bit UTF8String), and their Huge forms; null for
// a code without a class.
const char* java_string_class(int code);
const char* java_huge_string_class(int code);
