// The lists of the constructed types: the components of SEQUENCE and SET, the
// alternatives of CHOICE, the element of SEQUENCE OF and SET OF, and the enumerations of
// ENUMERATED, with the extension machinery of X.680 (the marker "...", the exception
// specification "!", extension additions, version brackets «[[ n: ... ]]» and the second
// marker that returns to the root). Each component is marked with its place relative to
// the extension (component_record flags and version, type_node.h).
#pragma once

#include <cstdint>

struct type_node;
struct component_record;
struct named_number_cell;

// Bit of component_record::flags set here besides those of type_node.h: the component
// follows the second "..." (it belongs to the root).
enum : uint32_t {
    COMPONENT_AFTER_SECOND_MARKER = 1u << 18,
};

// Bits of module_record::flags kept by note_version_numbering.
enum : uint32_t {
    MODULE_NUMBERED_GROUPS = 0x2,      // an extension addition group with a version number
    MODULE_UNNUMBERED_ADDITIONS = 0x4, // an extension addition without one
};

// Kinds of note_version_numbering.
enum : int {
    VERSION_NUMBERED = 2,
    VERSION_UNNUMBERED = 4,
};

// After SEQUENCE (form 9) or SET (form 11): with "{" the component list, otherwise the
// OF form (10 or 12). Any other form is the fatal C0152S.
type_node* parse_sequence_or_set(int32_t form);

// SEQUENCE (form 9) or SET (form 11) with "{": the braced component list.
type_node* parse_component_list_type(int32_t form);

// After CHOICE: "{", the alternatives, "}".
type_node* parse_choice();

// The enumerations of the ENUMERATED node up to (not including) "}".
void parse_enumerations(type_node* enumerated);

// One ComponentType appended to the list at `head` as component number `index`
// (1-based): COMPONENTS OF Type, or a NamedType with OPTIONAL or DEFAULT value. Returns
// the component, or none when nothing was read.
component_record* parse_component_type(component_record** head, int index);

// One NamedType appended to the list at `head` as component number `index`: identifier
// and Type, or a type without identifier.
component_record* parse_named_type(component_record** head, int index);

// The module-wide rule that version numbers are used by all extension addition groups or
// by none: VERSION_NUMBERED for a numbered group, VERSION_UNNUMBERED for an addition
// without number (A0982E, A0983E when the module mixes them).
void note_version_numbering(int kind);

// A PDU directive written on a type reference inside a component or element (the type
// read at `line`) is dropped with C1097I, or C1098I when the reference is not bound:
// only a top-level type reference can be a PDU.
void drop_component_pdu_directive(type_node* type, int32_t line);

// In SEQUENCE OF and SET OF, whether the element is named: an identifier not followed by
// "<" (nor, in 2008 syntax, by ".").
bool named_element_follows();

// "vyr-unknown-enumerator", or that text followed by "-1", "-2" ..., the first that no
// enumeration of the list uses.
const char* unknown_enumerator_name(named_number_cell* enumerations);
