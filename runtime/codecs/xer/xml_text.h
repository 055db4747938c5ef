// The text rules that the XML encoders and decoders of the family share (XER, CXER and, later,
// E-XER): the element name that a type yields, the class of a type kind in XER value lists,
// the names of control characters written as empty elements, the lengths of UTF-8 sequences
// by their lead octet, and a check that a text is well-formed XML content.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"

// The builtin element name of a type (X.693 8.3: the name of the ASN.1 type with blanks
// replaced by "_"), or null for a kind that has none. Open types with deferred decoding (64,
// 65) are named by the type of their value, contents constraints by their contained type,
// character strings by their own string type, TIME by its subtype.
const char* xer_element_name(const VyrGlobal* world, const ct_type_entry* type);

// The element name of a type's values: the type's own name; for an anonymous type the name
// text it holds (the copy made for a contents constraint holds its contained type's
// reference, X.680's XMLTypedValue of that type); else the builtin name of xer_element_name.
// Inline for the names that need no look-up (a name without prefix, the builtin name of a
// kind that is named by its kind alone): the encoders ask for it on every value.
const char* xer_type_element_name_looked_up(const VyrGlobal* world, const ct_type_entry* type);
// The builtin element names of the kinds that are named by their kind alone (null for the
// kinds whose name depends on more than the kind, or that have none).
extern const std::array<const char*, CT_KIND_COUNT> XER_PLAIN_KIND_NAMES;
inline const char* xer_type_element_name_of(const VyrGlobal* world, const ct_type_entry* type) {
    const char* name = type->name;
    if (name) {
        const auto first = static_cast<unsigned char>(name[0]);
        if (first >= 32 && first < 0x80) {
            // No prefix: the name itself, unless an anonymous type holds only a "_" name.
            if (!(type->type_flags & TF_ANONYMOUS) || first != '_')
                return name;
        } else if (first != 0 || !(type->type_flags & TF_ANONYMOUS)) {
            return xer_type_element_name_looked_up(world, type);
        }
    }
    const uint32_t kind = type->kind;
    if (kind < CT_KIND_COUNT && XER_PLAIN_KIND_NAMES[kind])
        return XER_PLAIN_KIND_NAMES[kind];
    return xer_type_element_name_looked_up(world, type);
}

// The class of a kind in the value lists of XER: 1 for the kinds whose values are written as
// empty elements or in an element of their own (NULL, ENUMERATED, BOOLEAN, CHOICE), 3 for the
// kinds whose list elements take an element named by the element identifier or type, 0 for
// the kinds no value has.
int32_t xer_kind_class(uint32_t kind);

// True for ANY, SET, SEQUENCE, CHOICE, the list kinds, open types, EMBEDDED PDV and CHARACTER
// STRING (the values that the trace shows through their parts).
constexpr bool kind_number_is_constructed(uint32_t kind) {
    switch (kind) {
    case K_ANY_INLINE: case K_ANY_POINTER: case K_SET: case K_SEQUENCE: case K_CHOICE:
    case K_SET_OF_INLINE: case K_SET_OF_LINKED: case K_SET_OF_POINTER:
    case K_SEQUENCE_OF_INLINE: case K_SEQUENCE_OF_LINKED: case K_SEQUENCE_OF_POINTER:
    case K_SET_OF_DLINKED: case K_SEQUENCE_OF_DLINKED: case K_SET_OF_DLINKED_HEAD: case K_SEQUENCE_OF_DLINKED_HEAD:
    case K_OPEN_TYPE: case K_OPEN_TYPE_DEFERRED: case K_OPEN_TYPE_HANDLE:
    case K_EMBEDDED_PDV: case K_CHARACTER_STRING:
        return true;
    default:
        return false;
    }
}
inline bool kind_is_constructed(const ct_type_entry* type) {
    return kind_number_is_constructed(type->kind);
}

// The name under which a control character (below 0x20) is written as an empty element
// ("soh" for 0x01); null for TAB, LF and CR, which stand as they are, and for every other
// octet.
const char* xml_control_name(unsigned char octet);

// The length of the UTF-8 sequence that `lead` starts (2 to 6), or 0 when it starts none
// (an ASCII octet, a continuation octet, 0xFE or 0xFF).
uint32_t utf8_lead_length(unsigned char lead);

// Mode bits of xml_fragment_is_well_formed.
enum : uint32_t {
    XML_FRAGMENT_MARKUP = 0x1,      // comments, processing instructions, CDATA and '>' in text
    XML_FRAGMENT_EXACT = 0x2,       // the text starts with the element and nothing follows it
};
// True for a text that holds at most one XML element with white space around it (a complete
// element of balanced tags with well-formed UTF-8 characters).
bool xml_fragment_is_well_formed(const unsigned char* text, size_t length, uint32_t mode);
