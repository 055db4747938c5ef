// Generated values: values that generated code and the control table carry (value
// assignments, DEFAULT values, constraint values, values named in encoding instructions),
// turned by the value builder into `gen_value` records in the shape of their type's C
// representation. On the way INTEGER types are sized to hold their values, list values
// are cut to their size bounds (C1307W), and open-type, enumerated and CONTAINING values
// are checked. Values met by earlier passes are queued here and built by the codegen
// phase after the value assignments.
#pragma once

#include <cstdint>

struct type_node;
struct value_node;
struct gen_type;
struct gen_value;
struct gen_value_array;
struct num_value;
struct range_cell;
struct slot_list;

// Queues the value for the value builder, which later stores its generated value in the
// slot; `name` labels it in messages (such as "SingleValue constraint" or "SValueRange
// bound"); `flag` counts it as a named (non-zero) or unnamed deferred value. Values whose
// type form has no generated values are not queued.
void codegen_defer_value(value_node* value, gen_value** slot, const char* name, type_node* type,
                         int32_t flag);

// The number of values queued so far with a flag (`flagged`) and without one.
int32_t deferred_values_flagged();
int32_t deferred_values_unflagged();

// Builds the queued values in queue order (the codegen phase's last value step): while
// `*next` stays below `*value_count` an entry queued with a flag is built into
// values->values[*next] with mode 6 (names cleared, flag 0x2000 when its flag has bit 0x2),
// its requester's slot receives the record and *next advances; an entry queued without a
// flag is built the same way into a record of its own. When check_builtin_type_value
// answers true for an entry, it is built with mode 0 into the current slot and
// *value_count is lowered by one. Entries whose value has no type are passed over. Returns
// the number of entries built with mode 6; every entry is freed, the queue is empty after.
int32_t build_deferred_values(gen_value_array* values, int32_t* next, int32_t* value_count);

// True for the type forms whose values are generated: BOOLEAN through CHOICE, OBJECT
// IDENTIFIER, strings and time, ENUMERATED, REAL, the useful time types, classes, open
// types, RELATIVE-OID and TIME; a type given as a field setting unless -compat
// noPdusForDefaultSettingsOfTypeFields. False for ANY, EXTERNAL and MACRO instances.
bool value_form_is_generated(int32_t form);

// Values of ANY and ANY DEFINED BY keep their contents (a value of its own type) as an
// open-type value keeps its own: the Java compiler writes them; the C outputs have no form
// for them and warn (C0466W) instead, which is the default.
extern bool keep_any_value_contents;

// Modes of build_gen_value.
enum : int {
    GEN_VALUE_NO_VARIABLE = 0, // the slot of a value that gets no initialized variable
    GEN_VALUE_ASSIGNMENT = 1,  // a value assignment
    GEN_VALUE_CONTAINED = 3,   // the contained value of an unconstrained container
    GEN_VALUE_DEFERRED = 6,    // a queued value
};

// Fills `out` with the generated value of the value of type `type` (the value's own
// type when none); `name` names it in messages. A type without an attribute record gives
// no value (out keeps no type).
void build_gen_value(value_node* value, type_node* type, gen_value* out, const char* name, int mode);

// The value that a chain of value references stands for (the value itself when it is
// not a reference; none for a broken chain).
value_node* value_strip_refs(value_node* value);

// The CHOICE types whose alternatives the value builder numbered canonically (PER, UPER,
// CXER), each once, the most recently first met first.
slot_list* choice_list();

// Under -compat nobtypevalues, for a value whose type is written as a built-in BIT STRING
// with named bits, SET, SEQUENCE, SET OF, SEQUENCE OF, CHOICE or class when a control or
// code file is generated: C0334E for a deferred value, C0335W for a value assignment, and
// true (no initialized variable). False otherwise.
bool check_builtin_type_value(value_node* value, bool deferred, const char* name);

// Sizes the C integer of an INTEGER type for the value: `fixed` when an explicit size
// directive or a value constraint sets the size (then a larger value reports C0291W),
// `is_unsigned` for kind 55. Raises the size otherwise and marks the type as resized.
void fit_integer_ctype(num_value* value, gen_type* type, bool fixed, bool is_unsigned);

// The C type name that the value builder gave an INTEGER type, or none.
const char* integer_ctype_name(const gen_type* type);

// True when no lower bound, and no upper bound of a cell that has one, is negative (the
// walk stops at a cell it has already passed).
bool int_ranges_nonnegative(range_cell* list);

// The bound of largest magnitude over the cells (each cell visited once) as a new number;
// an exclusive end counts as the next value inside. None for an empty list.
num_value* range_max_magnitude(range_cell* list);

// True when a value raised the C size of an INTEGER type in this compilation (the model's
// INTEGER size raised flag).
bool integer_size_raised();

// The PDU mark of a type node (through references to the type assignment that defines
// it): the number the codegen phase gave it as a PDU, 0 when it is no PDU.
int32_t type_pdu_mark(const type_node* type);

// Forgets the map of shared values (end of the codegen phase).
void release_shared_values();

// Clears the queue, the counters, the map of shared values and the CHOICE list; part of
// the codegen reset.
void generated_values_reset();
