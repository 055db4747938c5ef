// Generated values: values that generated code and the control table carry (value
// assignments, DEFAULT values, constraint values), queued for the codegen phase's value
// builder.
#pragma once

#include <cstdint>

struct type_node;
struct value_node;
struct gen_value;

// Queues the value for the value builder, which later stores its generated value in the
// slot; `name` labels it in messages (such as "SingleValue constraint" or "SValueRange
// bound"); `flag` counts it as a named (non-zero) or unnamed deferred value.
void codegen_defer_value(value_node* value, gen_value** slot, const char* name, type_node* type,
                         int32_t flag);

struct num_value;
struct gen_type;

// Sizes the C integer of a generated INTEGER type for one value: raises its C size and
// type name to hold the value unless the size is fixed (by a size directive or a value
// constraint), unsigned for kind 55.
void fit_integer_ctype(num_value* value, gen_type* type, bool fixed, bool is_unsigned);
