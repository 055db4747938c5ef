// What a JSON decode proves about the value it returns. The decoder tests, as it stores each
// value of a type it can prove, the constraints that the end-of-decode check would test: an
// INTEGER inside its one range, an ENUMERATED value among the type's enumerators, a BIT STRING,
// OCTET STRING or list of a size inside its one SIZE. For a type whose every constraint that the
// check tests is such a constraint (and whose parts are all such types), a value that the
// decoder returned without meeting anything outside them (an extension addition, an unknown
// member or alternative, a truncated list) passes that check whatever it holds: the check then
// only leaves its end state, without walking the value.
#pragma once

#include <cstdint>

#include "runtime/codecs/json/json_codec.h"
#include "runtime/core/type_facts.h"
#include "runtime/core/world.h"

// The call flag that prints the diagnostics of a call.
constexpr uint32_t PRINT_DIAGNOSTICS_FLAG = 0x4000;

// Whether every constraint that the built-in checker tests on a value of the type of index
// `index` is one that the JSON decoder tests as it reads the value, and so for each of its
// components, alternatives and elements: worked out once per type into the world's records
// (false without records).
bool json_type_proved(VyrGlobal* world, uint32_t index);


// Whether an outermost decode of the PDU type of index `index` under the call's flags `flags` is
// to be proved: the built-in checker in its default modes (the PDU number naming the type
// through the PDU table, no incomplete values, not strict), nothing traced or printed, the
// proof's switch on and the type proved.
bool json_proof_applies(VyrGlobal* world, uint32_t index, uint32_t flags);

// The JSON codec's record of a type (in the world's records, type_facts_json_proofs): whether
// the type is proved and what the decoder's tests read for it, the bounds of an INTEGER's one
// range or the entry of a string's or list's one SIZE (as the checker reads them); and the size
// bounds of a string or list as bounds_of gives them (`sizeKnown` set once worked out, under the
// value API's option bits `sizeOptions`, which the bounds may read).
struct json_type_proof {
    const void* bounds;
    uint8_t state;
    uint8_t sizeKnown;
    uint8_t sizeExtensible;
    uint8_t reserved1;
    uint32_t sizeLower;
    uint32_t sizeUpper;
    uint32_t sizeOptions;
    uint8_t reserved2[8];
};
static_assert(sizeof(json_type_proof) == TYPE_FACTS_JSON_ROOM);

// The record of `type` in the world's records, or null (a type of another table, a world
// without records).
json_type_proof* json_type_record(VyrGlobal* world, const ct_type_entry* type);

// The decoder's test of the value of `type` just stored at `at` (only while proving): an INTEGER
// inside its one range, a BIT STRING or OCTET STRING of a size inside its one SIZE (an
// ENUMERATED value is one of its enumerators by the name it was read by). A value outside ends
// the proof; the check then walks the value and reports what it finds.
// json_constrained_proved answers for a value of a type with constraints to run (false: outside,
// or the type is not proved), json_count_proved for a list of `count` elements (true for a list
// without constraints to run).
bool json_constrained_proved(VyrGlobal* world, const ct_type_entry* type, const unsigned char* at);
bool json_count_proved(VyrGlobal* world, const ct_type_entry* type, uint64_t count);
inline void json_prove_value(json_input* in, const ct_type_entry* type, const unsigned char* at) {
    if ((type->type_flags & TF_CONSTRAINT_RUN) && !json_constrained_proved(in->world, type, at))
        in->proving = false;
}
inline void json_prove_count(json_input* in, const ct_type_entry* type, uint64_t count) {
    if (!json_count_proved(in->world, type, count))
        in->proving = false;
}

// The same before an encode: an outermost encode of a value of a proved type whose check can be
// left (json_proof_applies under the encode's flags, with nothing watching the call) is run
// first with the encoders testing, as they write each value, what the decoder tests as it
// stores one; an extension addition or alternative, a kept unknown member or alternative, a
// value outside those tests or anything the attempt raises gives its output up: the value is
// then checked and encoded as usual, which reports what it finds with its full message.
inline void json_enc_prove_value(json_output* out, const ct_type_entry* type, const unsigned char* form) {
    if ((type->type_flags & TF_CONSTRAINT_RUN) && !json_constrained_proved(out->world, type, form))
        out->proving = false;
}
inline void json_enc_prove_count(json_output* out, const ct_type_entry* type, uint64_t count) {
    if (!json_count_proved(out->world, type, count))
        out->proving = false;
}

// The end-of-decode check of the PDU value `value` of the type of index `index` after a proved
// decode: true when the check is left out (the world left as a passing check leaves it); false
// for the check to run as usual.
bool json_check_proved(VyrGlobal* world, uint32_t index, void* value);

// Test hook: with `on` false every decode's check walks the value (default true).
void json_proof_skip_enable(bool on);
