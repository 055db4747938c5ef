// Initial values: a complete value of any type of the control table, built recursively over the
// type's components. Each simple value is written as value notation and read by the
// value-notation parser, so it passes the same conversion as a value the user types; where the
// type's constraints (and those that enclosing types impose through inner subtyping) allow it,
// the value satisfies them. An options record chosen by the caller sets lengths, counts, fill
// characters, dates and the like, and can ask for random lengths and numbers.
#pragma once

#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"
#include "runtime/values/constraint_readers.h"

// The options of initial values: 26 32-bit words.
struct VyrValueInitOptions {
    uint32_t flags;
    int32_t bit_string_length;
    int32_t char_fill;
    int32_t char_string_length;
    int32_t octet_fill;
    int32_t octet_string_length;
    int32_t choice_index;
    int32_t list_count;
    int32_t numeric_fill;
    int32_t integer_value;
    int32_t integer_minimum;
    int32_t named_number_index;
    int32_t enumerator_index;
    int32_t real_integer_part;
    int32_t real_fraction_part;
    int32_t oid_index;
    int32_t oid_arc_value;
    int32_t oid_arc_count;
    int32_t oid_iri_index;
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t hours;
    int32_t minutes;
    int32_t seconds;
    int32_t recursion_limit;
};
static_assert(sizeof(VyrValueInitOptions) == 26 * 4, "the options record is 26 words");

// Bits of VyrValueInitOptions::flags.
enum : uint32_t {
    INIT_BOOLEAN_TRUE = 0x1,
    INIT_BITS_ONE = 0x2,
    INIT_NO_NAMED_BITS = 0x4,
    INIT_NO_NAMED_NUMBERS = 0x8,
    INIT_OPTIONAL_COMPONENTS = 0x10,
    INIT_NO_DEFAULT_VALUES = 0x20,
    INIT_NO_EXTENSIONS = 0x40,
    INIT_RANDOM_BIT_LENGTH = 0x80,
    INIT_RANDOM_INTEGER = 0x100,
    INIT_RANDOM_CHAR_LENGTH = 0x200,
    INIT_RANDOM_OCTET_LENGTH = 0x400,
    INIT_RANDOM_OID = 0x800,
    INIT_RANDOM_REAL = 0x1000,
};

// The built-in options record.
extern const VyrValueInitOptions vyr_default_init_options;

// The constraints that enclosing types impose on the type being built: a count and up to 20
// constraint-list indexes, outermost first. A fresh path is {0, IA_NO_LIST}.
using VyrConstraintPath = ia_list_set;

// Installs the caller's options record (not copied: the caller keeps it alive). Null installs
// nothing; the next build then installs the built-in record.
void vyrIaSetInitOptions(VyrGlobal* world, const VyrValueInitOptions* options);
// Initial value of the type of a 1-based PDU number into *value_out; 20 when it names no type.
int32_t vyrIaNewPduValue(VyrGlobal* world, int32_t pdu_number, void** value_out);
// Initial value of a type.
int32_t vyrIaNewValue(VyrGlobal* world, const void* type, void** value_out);
// Initial value of component `index` of `type` (the element type of a list), under the
// constraint path the caller collected for the component's place (null: an empty path).
int32_t vyrIaNewComponentValue(VyrGlobal* world, const void* type, uint32_t index, void** value_out,
                               const void* path);
// The creators' common body: initial value of `type` under `path` (null: an empty path).
int32_t iaapi_new_value(VyrGlobal* world, const void* type, void** value_out, const VyrConstraintPath* path);
// Collects into `path` the constraints that the index path (a count, then 0-based component
// indexes from the root down) imposes on the component it leads to, starting at `depth`.
void vyrIaCollectPathConstraints(VyrGlobal* world, const void* type, int32_t depth, const int32_t* index_path,
                                 VyrConstraintPath* path);

// Seeds the generator of random lengths and numbers (the environment does so once at start-up).
void vyrIaSeedInitRandom(uint32_t seed);
// A number from `minimum` up to `maximum` (maximum itself is not drawn): `minimum` when the
// range is empty; a result outside the range is replaced by 1.
int32_t init_random_between(int32_t minimum, int32_t maximum);

// The value notation text of `value`, a value of the included type `included` (a new text,
// freed with vyrIaFreeText), or null.
char* included_value_text(VyrGlobal* world, const ct_type_entry* included, const void* value);
// A new value (a copy) that satisfies the type's constraints, taken from the single values
// that the set's lists name, or null.
void* single_value_from_constraints(VyrGlobal* world, const ct_type_entry* type, const ia_list_set* set);
