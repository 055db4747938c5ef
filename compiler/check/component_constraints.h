// WITH COMPONENTS and contents constraints: inner constraints applied to the components
// of a SEQUENCE, SET or CHOICE, the contained type of a BIT STRING or OCTET STRING, the
// value sets given for value-set dummy parameters, and the private copies of type trees
// that inner contents constraints need.
#pragma once

#include <cstdint>

struct type_node;
struct type_info;
struct constraint_node;
struct component_record;
struct named_constraint;
struct encoding_oid;

// Bits of the `flags` of check_with_components.
enum : uint32_t {
    WITH_COMPONENTS_FULL = 0x1, // a full specification (no leading "...")
};

// Bit of named_constraint::later_4: the component's type was not resolved when the entry
// was checked (the entry is applied once it is).
constexpr uintptr_t NAMED_CONSTRAINT_UNRESOLVED = 0x1;

// Matches the named constraints of a WITH COMPONENTS element to the components (in order
// when `ordered`) and applies their inner constraints to the components' types:
// "A0058E" (no identifier), "A0060E" (a mandatory component passed over under -1990),
// "A0059E" (no such component), "A0061E"/"A0420W" (absence or optionality of a component
// that is mandatory or has a DEFAULT), "A0062W" (PRESENT on one), "C0494W" (a value
// constraint on an ENCODABLE component), "A1237E"/"A1238E" (the presence rules of duration
// subtypes). `owner` is the constrained type that holds the element.
void check_with_components(type_node* type, uint32_t flags, named_constraint* items,
                           component_record* components, const char* name, bool ordered, type_node* governing,
                           type_node* owner);

// The WITH COMPONENTS check of a SET or CHOICE: marks the mentioned components and, for
// a SET with a full specification, reports every component neither mentioned nor
// OPTIONAL ("A0046E").
void check_set_with_components(constraint_node* element, component_record* components, const char* name,
                               bool full_specification, type_node* governing, int32_t owner_form);

// What a contents constraint leaves in the record of the type it constrains.
struct contents_record {
    type_node* contained;        // the contained type (its PDU candidate), none for ENCODED BY alone
    type_node* governing;        // the governing type of the constraint element
    encoding_oid* encoding_rule; // the rule ENCODED BY names, none without one or when unknown
    uint32_t flags;              // CONTENTS_*
};
enum : uint32_t {
    CONTENTS_AUTOMATIC = 0x1, // the contained type is encoded and decoded automatically
    CONTENTS_CHECKED = 0x2,   // the contained type was checked
};

// The contents record of a type's attribute record, or none (kept in its word 11, which
// derivation inherits).
contents_record* contents_record_of(const type_info* info);

// Checks a contents constraint ("A0677E" on a type that is no OCTET STRING or BIT STRING
// without named bits, "A1214E" for a second one, "C0595W", "C0696W"); 1 when a
// representation directive was removed, else 0 (also when the contained type fails its
// check).
int check_contents_constraint(type_node* type, constraint_node* element, const char* name);

struct actual_parameter;
struct dummy_parameter;

// Checks a value set given as an actual parameter against its dummy's governor
// ("A0998E" when they are not compatible, "A0999E" for a value outside the governor's set).
void check_parameter_governor(actual_parameter* actual, dummy_parameter* dummy, const char* type_name,
                              const char* instance_name);

// The text of the first value of the actual value set's record that is not a value of
// the governor's record (values of the built-in form `form`), or none when all are.
const char* first_unmapped_value(type_info* actual, type_info* governor, int32_t form);

// Puts a new empty directive element (kind 21) whose second directive word and its given
// mask carry 0x100 in front of the constraint list of the constrained type `holder`.
void push_marked_directive_element(type_node* holder);

// A private copy of the type's chain down to its structure: references, tags, constrained
// types and encoding prefixes copied node by node with derived attribute records,
// SEQUENCE, SET and CHOICE with copied component lists, SEQUENCE OF and SET OF with copied
// element types; a type met again on the way (a recursive type) is the copy made for it.
type_node* copy_type_tree(type_node* type);
