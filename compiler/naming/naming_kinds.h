// Kind tables of the naming pass (type-kind codes of the generated model).
#pragma once

#include <cstdint>

#include "compiler/check/generated_model_allocators.h" // kind_is_list

struct gen_type;

// Counters of generated type names, one per group of kinds.
enum name_counter : int32_t {
    COUNTER_BIT,
    COUNTER_ENUM,
    COUNTER_SET,
    COUNTER_SEQ,
    COUNTER_CHOICE,
    COUNTER_SETOF,
    COUNTER_SEQOF,
    COUNTER_OCTET,
    COUNTER_CHAR,
    COUNTER_OBJID,
    COUNTER_ANY,
    COUNTER_CLASS,
    COUNTER_STRUCT,
    COUNTER_HUGE,
    NAME_COUNTER_COUNT // fourteen
};

// The base word of generated names of a kind and its counter.
struct name_group {
    const char* base;
    name_counter counter;
};

// True for the kinds whose C representation is a structure, list, array or pointer;
// false for the scalar kinds; any other kind is the fatal "C0113S" (and false).
bool kind_is_compound(const gen_type* type);
// The narrower test of C naming: false for scalar kinds, true for linked forms, and for
// the other compound kinds only with POINTER or a list whose element is written with a
// name; any other kind is the fatal "C0114S" (and false).
bool kind_needs_name(const gen_type* type);
// The base word and counter of the kind's generated names.
name_group name_group_of(int32_t kind);
// The kind word of a type ("sequence", "seqOf" ...); with `restricted` none for a kind
// outside the structure, list and ENUMERATED kinds unless the type has user constraint
// functions.
const char* kind_word(const gen_type* type, bool restricted);
// The kinds whose detail is a structure info: SET, SEQUENCE, CHOICE, CLASS, EMBEDDED PDV,
// CHARACTER STRING and the contents wrapper.
bool kind_has_structure_info(int32_t kind);
// INTEGER, ENUMERATED and BIT STRING kinds whose detail is a named-item table.
bool kind_has_named_items(const gen_type* type);
