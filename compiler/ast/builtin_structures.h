// The structures that the compiler makes itself besides the plain built-in types: the
// information object classes TYPE-IDENTIFIER and ABSTRACT-SYNTAX, EXTERNAL in its
// encoded form (as X.690 encodes it) and in its associated form, the associated types
// of EMBEDDED PDV, CHARACTER STRING, REAL and DURATION, the UNIQUE index component of
// object-set indexes, and the structures of relayed unknown extensions (-relaySafe).
// Every node is marked as made by the compiler (TYPE_FLAG2_BUILTIN).
#pragma once

#include <cstdint>

struct type_node;
struct component_record;

// EXTERNAL as X.690 encodes it: [UNIVERSAL 8] IMPLICIT SEQUENCE {direct-reference,
// indirect-reference, data-value-descriptor, encoding CHOICE {single-ASN1-type,
// octet-aligned, arbitrary}}, with ANY for single-ASN1-type under -1990 and
// ABSTRACT-SYNTAX.&Type otherwise. The object-handle variant gives the data alternatives
// the OBJHANDLE representation.
extern type_node* predefined_external_encoded;
extern type_node* predefined_external_encoded_objhandle;

// The rest is none under -1990.
extern type_node* predefined_type_identifier; // TYPE-IDENTIFIER (form 23)
extern type_node* predefined_abstract_syntax; // ABSTRACT-SYNTAX (form 23)
// The identification-based SEQUENCE structures of the associated types, plain and with
// the OBJHANDLE representation on the data value.
extern type_node* predefined_external_structure;
extern type_node* predefined_external_structure_objhandle;
// Whether the object-handle EXTERNAL structure was handed out (for an OBJHANDLE directive on
// EXTERNAL) since the structures were made: until then no type or value of the
// specification refers to it.
extern bool predefined_external_structure_objhandle_given;
extern type_node* predefined_embedded_pdv_structure;
extern type_node* predefined_embedded_pdv_structure_objhandle;
extern type_node* predefined_character_string_structure;
extern type_node* predefined_character_string_structure_objhandle;
// [UNIVERSAL 11] IMPLICIT over the EMBEDDED PDV structure.
extern type_node* predefined_embedded_pdv;
// [UNIVERSAL 8] IMPLICIT over the EXTERNAL structure constrained by WITH COMPONENTS
// {..., identification (WITH COMPONENTS {..., syntaxes ABSENT, transfer-syntax ABSENT,
// fixed ABSENT})}.
extern type_node* predefined_external;
// Whether the parser handed out predefined_external (for the EXTERNAL keyword) since the
// structures were made: until then no type or value of the specification refers to it.
extern bool predefined_external_given;
// [UNIVERSAL 29] IMPLICIT over the CHARACTER STRING structure.
extern type_node* predefined_character_string;
// SEQUENCE {mantissa INTEGER, base INTEGER (2 | 10), exponent INTEGER}.
extern type_node* predefined_real_sequence;
// The DURATION-equivalent SEQUENCE (make_duration_type).
extern type_node* predefined_duration_equivalent;
// The component _vyr_unique_index: UNIQUE, INTEGER with INT (-lean) or LONG.
extern component_record* predefined_unique_index;

// The components of the DURATION-equivalent SEQUENCE, for the time-value checks.
enum duration_component_index : int {
    DURATION_YEARS,
    DURATION_MONTHS,
    DURATION_WEEKS,
    DURATION_DAYS,
    DURATION_HOURS,
    DURATION_MINUTES,
    DURATION_SECONDS,
    DURATION_FRACTIONAL_PART,
    DURATION_NUMBER_OF_DIGITS, // inside fractional-part
    DURATION_FRACTIONAL_VALUE, // inside fractional-part
    DURATION_COMPONENT_COUNT
};
extern component_record* duration_components[DURATION_COMPONENT_COUNT];

// -relaySafe: the alternative-extension SEQUENCE {idx INTEGER, data OCTET STRING} (a
// reference named "_vyrAltExtension"), the extension SEQUENCE {extMask BIT STRING,
// extList SEQUENCE OF OCTET STRING}, and the OPTIONAL extension-addition components
// vyrUnknownAlt and vyrUnknownExt that the later phases add to extensible types; none
// otherwise.
extern type_node* predefined_alt_extension;
extern type_node* predefined_extension;
extern component_record* predefined_unknown_alt;
extern component_record* predefined_unknown_ext;

// Representation flags of directive word 1 given to these structures.
enum : uint32_t {
    REPRESENTATION_POINTER = 0x40,
    REPRESENTATION_UNBOUNDED = 0x400,
    REPRESENTATION_INT = 0x1000,
    REPRESENTATION_LONG = 0x2000,
    REPRESENTATION_DOUBLE = 0x8000,
    REPRESENTATION_HUGE = 0x10000,
    REPRESENTATION_OBJHANDLE = 0x10000000,
};

// Builds the DURATION-equivalent SEQUENCE: years, months, weeks, days, hours, minutes and
// seconds, each OPTIONAL INTEGER (0..MAX), then fractional-part OPTIONAL SEQUENCE
// {number-of-digits INTEGER (1..MAX), fractional-value INTEGER (0..MAX)}; keeps its
// components in duration_components and returns it.
type_node* make_duration_type();

// The structures of the 1990 syntax: EXTERNAL in its encoded form with ANY, and its
// object-handle variant.
void builtin_structures_init_1990();
// The structures of the later syntax, after the open type and the type field exist: the
// classes, the EXTERNAL forms, the associated types and _vyr_unique_index (in that
// order).
void builtin_structures_init();
// The -relaySafe structures.
void relay_safe_structures_init();

// Forgets all of them.
void builtin_structures_reset();
