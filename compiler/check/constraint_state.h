// The run-wide state that the constraint element checks keep across their recursion,
// the record bits they set, and the A0365E report they share with the derivation of
// effective constraints. Cleared by constraint_state_reset at the start of every
// compilation.
#pragma once

#include <cstdint>

struct type_node;

// Bits of type_info::attributes that the constraint checks set.
enum : uint32_t {
    ATTR_HAS_FROM = 0x400,               // a FROM constraint (its alphabet may be absent)
    ATTR_HAS_PATTERN = 0x4000,           // a PATTERN constraint
    ATTR_INCLUDED_NOT_REFERENCE = 0x10000, // an included type written in place
    ATTR_INCLUDED_EXTENSIBLE = 0x20000,  // included from an extensible type
    ATTR_DURATION_EQUIVALENT = 0x80000 | 0x1000 | 0x1, // uses the DURATION-EQUIVALENT type
    ATTR_SIZE_AND_FROM = 0x4000000,      // SIZE and FROM united
};
// Bit of type_info::attributes2: the record holds the effective constraint derived for
// its constrained type.
constexpr uint32_t ATTR2_CONSTRAINT_DERIVED = 0x80000000u;

// Directive bits that the checks read and set.
enum : uint32_t {
    DIRECTIVE1_PDU = 0x1,
    DIRECTIVE1_EXTENSIBLE = 0x2,
    DIRECTIVE1_POINTER = 0x40,
    DIRECTIVE1_UNBOUNDED = 0x400,
    DIRECTIVE1_SHORT = 0x800,
    DIRECTIVE1_INT = 0x1000,
    DIRECTIVE1_LONG = 0x2000,
    DIRECTIVE1_HUGE = 0x10000,
    DIRECTIVE1_LINKED = 0x40000,
    DIRECTIVE1_ENCODABLE = 0x80000,
    DIRECTIVE1_LONGLONG = 0x20000000,
    DIRECTIVE2_DEFER_DECODING = 0x1,
    DIRECTIVE2_NO_CONSTRAIN = 0x100,
};

// Flags of derive_constrained_info.
enum : uint32_t {
    DERIVE_ROOT_ONLY = 0x1, // leave the extension additions out (the PER-visible view)
};

struct constraint_check_state {
    int32_t except_depth;       // EXCEPT operands being applied
    bool drop_element;          // the element being checked must leave its list
    bool nested_contained;      // a contained subtype is applied inside an intersection
    bool intersecting;          // combine_info_constraints intersects instead of uniting
    bool union_has_size;        // a member of the union being applied holds SIZE
    bool counting;              // single values are being counted
    int32_t single_values;      // the count
    int32_t size_and_from;      // 1 SIZE and FROM united, 3 also a combined member
    int32_t depth;              // nesting of element checks, bounded
};
extern constraint_check_state constraint_state;

// The deepest nesting of constraint elements that is checked; deeper nesting ends the
// compilation with "C0299S".
constexpr int32_t CONSTRAINT_DEPTH_LIMIT = 200;

void constraint_state_reset();

// "A0365E" for the type name, through the downgradable path: a warning under
// -allowbadvalues or -allow BadValues, else an error (the third kind under -ztest).
void report_at_least_one_value(const char* name);
