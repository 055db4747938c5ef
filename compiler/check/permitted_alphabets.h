// Permitted alphabets of the restricted character-string types: the set of characters
// each string type allows before any constraint, whether a string type is held with wide
// characters, the shared entries of equal alphabets, the character-set descriptors of
// constrained string types, and the permitted-alphabet record of a type's attributes.
#pragma once

#include <cstdint>

struct type_node;
struct range_list;

// The permitted-alphabet record of a type's attribute record (type_info::alphabet): the
// alphabet of the extension root and the effective alphabet (root and additions). Either
// list may be none. The lists belong to the record unless they are shared alphabets
// (string_type_alphabet, interned entries).
struct permitted_alphabet {
    range_list* root;
    range_list* full;
};

// An entry of the list of distinct alphabets: equal lists of the same width share one.
struct alphabet_entry {
    alphabet_entry* next;
    range_list* ranges;
    void* later[3];    // of the code generation (table places)
    uint8_t wide;      // the alphabet belongs to a wide-character string type
    uint8_t narrow;    // marked as the alphabet of a narrow (not UTF8String) string type
};

// The character-set descriptor of a constrained string type: its alphabet entry (none
// without an alphabet) and string-type code. Equal descriptors are shared.
struct charset_descriptor {
    charset_descriptor* next;
    alphabet_entry* alphabet;
    int16_t string_code;
    uint16_t later_word;
    uint8_t later_byte;
};

// Universal tag numbers of the character-string types (the string-type codes).
enum : int32_t {
    STRING_CODE_OBJECT_DESCRIPTOR = 7,
    STRING_CODE_UTF8 = 12,
    STRING_CODE_NUMERIC = 18,
    STRING_CODE_PRINTABLE = 19,
    STRING_CODE_TELETEX = 20,
    STRING_CODE_VIDEOTEX = 21,
    STRING_CODE_IA5 = 22,
    STRING_CODE_UTC_TIME = 23,
    STRING_CODE_GENERALIZED_TIME = 24,
    STRING_CODE_GRAPHIC = 25,
    STRING_CODE_VISIBLE = 26,
    STRING_CODE_GENERAL = 27,
    STRING_CODE_UNIVERSAL = 28,
    STRING_CODE_BMP = 30,
    STRING_CODE_OID_IRI = 35,
    STRING_CODE_RELATIVE_OID_IRI = 36,
};

// Directive word bits read here.
enum : uint32_t {
    DIRECTIVE1_UNBOUNDED = 0x400,      // word 1
    DIRECTIVE2_BMPSTRING = 0x40,       // word 2
    DIRECTIVE2_UNIVERSALSTRING = 0x80, // word 2
};

// The string-type code of the type: the code of the character-string node (form 17) it
// resolves to, or -1 when it resolves to no character-string node.
int32_t string_type_code(type_node* type);

// The permitted alphabet of the type's string-type code, or none for the string types
// without one (TeletexString, VideotexString, GraphicString, GeneralString,
// ObjectDescriptor, the time types) and for types that are no character strings. The
// list is shared: callers neither change nor free it. Built once per compilation.
range_list* string_type_alphabet(type_node* type);

// True when the string type is held with wide characters: always BMPString and
// UniversalString; a UTF8String with the BMPSTRING or UNIVERSALSTRING directive, or under
// -lean with -compat BMPleanUTF8String when it is not UNBOUNDED.
bool string_type_is_wide(type_node* type);

// The shared entry of the alphabet in the slot: an entry of the same width whose list is
// the same or equal is found (and the slot made to point at its list), or a new one is
// appended.
alphabet_entry* alphabet_intern(range_list** slot, bool wide);

// The bits that one character of an alphabet of `count` characters takes: the number of
// bits of count - 1 (0 for one character or none).
int32_t alphabet_bits_per_character(uint64_t count);

// The character-set descriptor of a constrained string type, shared with equal ones, and
// in `bits_per_character` the bits of one character. A narrow string type (not
// UTF8String) with a permitted alphabet gets a permitted-alphabet record naming its FROM
// alphabet or, without one, the default alphabet of its type; the bits follow from the
// alphabet's size. Without an alphabet: 16 for BMPString, 32 for UniversalString, 7 for
// UTCTime and GeneralizedTime, 0 otherwise.
charset_descriptor* string_charset_descriptor(type_node* type, int32_t* bits_per_character);

// The list of interned alphabets, oldest first.
alphabet_entry* alphabet_entries();
