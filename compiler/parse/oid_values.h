// The readers of OBJECT IDENTIFIER and RELATIVE-OID values (NameForm, NumberForm,
// NameAndNumberForm, a leading defined value, the well-known arc names), also used for a
// module's DefinitiveIdentifier; and the table of well-known arc names.
//
// An OBJECT IDENTIFIER or RELATIVE-OID value is a chain of component value nodes of the
// value's type; the reader hands back the last component, and each component's
// previous-component link leads towards the first one and, when the value began with a
// defined OBJECT IDENTIFIER value, on to that value node. parse_oid_value itself is
// declared with the value parsers in value_parser.h.
#pragma once

#include <cstdint>

struct type_node;
struct value_node;
struct name_atom;

// Payload words of a component value node.
enum : int {
    OID_PAYLOAD_NAME = 0,     // the identifier's atom (NameForm, NameAndNumberForm) or none
    OID_PAYLOAD_NUMBER = 2,   // an INTEGER value (NumberForm or the number of a known name)
                              // or a defined value, or none
    OID_PAYLOAD_RELATIVE = 3, // a defined RELATIVE-OID value included here, or none
    OID_PAYLOAD_PREVIOUS = 4, // the previous component (or the leading defined value), or none
};

// One row of the well-known arc table: a first arc's name and number and the names of
// its second arcs by number (none where the number has no name). The table ends with a
// row without name whose number is -1.
constexpr int WELL_KNOWN_SECOND_ARCS = 10;
struct well_known_arc {
    const char* name;
    int32_t number;
    const char* second_arcs[WELL_KNOWN_SECOND_ARCS];
};
extern const well_known_arc well_known_arc_table[];

// The number of a first-arc name (itu-t, iso, joint-iso-itu-t, ccitt, joint-iso-ccitt),
// or -1.
int32_t top_arc_number(const char* name);

// The number of a second-arc name under the first arc `first_arc`, or -1 (also for a
// first arc without named second arcs).
int32_t second_arc_number(int32_t first_arc, const char* name);

// A RELATIVE-OID value in braces (`definitive`: read in a module's DefinitiveIdentifier,
// where defined values are reported); the last component node, or none.
value_node* parse_relative_oid_value(type_node* type, bool definitive);
