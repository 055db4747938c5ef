// REAL constraint analysis: WITH COMPONENTS constraints on the SEQUENCE { mantissa, base,
// exponent } of a REAL evaluated into ranges, which decide whether the values are always
// decimal (the DECIMAL representation), and which IEEE 754 form the OER and JSON
// encoders may use.
#pragma once

#include <cstdint>

#include "compiler/basic/num_value.h"

struct type_node;
struct constraint_node;
struct gen_type;

// The components of a REAL's associated SEQUENCE.
enum : int32_t {
    REAL_PART_NONE = 0,
    REAL_PART_MANTISSA = 1,
    REAL_PART_BASE = 2,
    REAL_PART_EXPONENT = 3,
};
// Bits of real_ranges::state.
enum : uint32_t {
    REAL_RANGES_EMPTY = 1,   // the constraint admits no value
    REAL_RANGES_SPECIAL = 2, // special values only
};
// Bits of real_ranges::flags above the REAL value form codes (bits 0-4).
enum : uint16_t {
    REAL_RANGES_COMPONENTS = 0x20 | 0x40, // a components constraint was met
};

// One bound of a component range; `open` when the end is open (MIN or MAX).
struct real_bound {
    bool open;
    num_value value;
};
// The ranges of the three components that a constraint admits.
struct real_ranges {
    int32_t part;   // the component being evaluated (REAL_PART_*)
    uint32_t state; // REAL_RANGES_*
    real_bound low[4], high[4]; // indexed by REAL_PART_*; entry 0 unused
    uint16_t flags; // bits 0-4 the forms of special values met; REAL_RANGES_COMPONENTS
};

// Whether every value of the REAL has base 10; removes constraints that generated code
// need not check (the type_info's constraint list emptied and marked folded).
bool real_is_decimal_only(gen_type* record);
// Evaluates one constraint of the type into `out` (which starts with every range open).
void real_component_ranges(type_node* type, constraint_node* constraint, real_ranges* out);
// The IEEE 754 form the OER encoders may use: 4, 8 or 0.
int32_t real_oer_form(gen_type* record);
// The form the JSON encoders may use: 0, 1, 2, 5 or 6 (A0365E when no value satisfies
// the constraints).
int32_t real_json_form(gen_type* record);
