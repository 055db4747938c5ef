// The PER decoder writers of the time-optimized coders, shared between their two source
// files: the method state (debug variable, return and helper requests), the store rule of
// a decoded value, the size and value bounds of a type as the decoders pass them, and the
// writers of the structured kinds that the inline dispatcher calls.
#pragma once

#include <string>

struct gen_type;
struct gen_field;
struct toed_ctx;

// The context bit of the top value of a type's own value decoder method: written inline.
inline constexpr unsigned PER_DEC_OWN_METHOD = 0x2;
// The context bit of a list whose size bounds differ from its named base type's: the base
// type's list decoder with bounds reads its elements.
inline constexpr unsigned PER_DEC_OTHER_BOUNDS = 0x10;

// The generator state of the PER decoder method being written.
struct per_decoder_state {
    const char* debug = nullptr; // the debug variable, -debug 2 only
    bool check_removed = false;  // the method asked for the checkRemoved helper
    bool return_needed = true;   // the method still needs its return statement and end
};
extern per_decoder_state per_dec;

bool per_dec_traced();           // trace code is written (-debug 2)
bool per_dec_detailed();         // detailed error messages (not -nodebug)
const char* per_dec_descriptor(); // "com.vyr.util.ExceptionDescriptor"
// The plain or the tracing helper class of a role ("PerOctets" ...).
std::string per_dec_helper(const char* name);
// A fully qualified trace record class ("PerTraceField" ...).
const char* per_dec_trace(const char* name);
// ", _debug" under trace generation, else nothing.
std::string per_dec_debug_arg();

// Whether the kind's decoder hands back a new object rather than filling one.
bool per_dec_makes_object(const gen_type* type);
// The store rule: the decoded expression into the temporary, a new object, the value
// field or the setter.
void per_dec_store(const toed_ctx* ctx, const char* temp, const std::string& expression);
// The method's return statement: the result, else the value expression.
void per_dec_return(const toed_ctx* ctx);

// A size or value constraint as the decoders pass it.
struct per_dec_bounds {
    std::string lo; // empty: no lower bound
    std::string hi; // empty: no upper bound
    bool single = false;
    bool ext = false;
};
// The size bounds; with `zero_is_bound` a lower bound of 0 counts as one (the list checks).
per_dec_bounds per_dec_size_bounds(const gen_type* type, bool zero_is_bound = false);

// Component walks shared with the encoders' model of SET, SEQUENCE and CHOICE.
bool per_dec_removed(const gen_field* component);
bool per_dec_optional(const gen_field* component);

// The writers of the structured kinds (toed_per_dec_structures.cpp).
void toed_per_sequence_decoder(toed_ctx* ctx);
void toed_per_choice_decoder(toed_ctx* ctx);
void toed_per_list_decoder(toed_ctx* ctx);
// The list decoder method with bounds of a list type: the length determinants under the
// caller's bounds (ub < 0: none) and the elements; it returns the count decoded.
void toed_per_list_decoder_method(const gen_type* type);
