// What a PER decode proves about the value it returns. The decoder reads most PER-visible
// constraints by their very encoding: a range as an offset from its lower bound that it refuses
// beyond the upper, a size as a constrained length, an enumeration as an index into its roots.
// For a type whose every constraint that the end-of-decode check tests is such a constraint (and
// whose parts are all such types), a value that the decoder returned without meeting anything
// the proof does not cover passes that check whatever it holds: the check then only leaves its
// end state, without walking the value.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/codecs/per/per_codec.h"
#include "runtime/constraints/constraint_checker.h"
#include "runtime/core/type_facts.h"
#include "runtime/core/world.h"

// `VyrPerCodecFields::stateBits`: the running decode accepted a value that the proof does not
// cover (a size outside its PER-visible bounds, an extension bit set, an unknown alternative or
// enumerator, a fragmented length, a truncated list). Cleared when a decode's input begins.
enum : uint32_t { PER_STATE_UNPROVED = 0x2000 };

// Marks the running decode as not proved (the rare side of a reading road).
inline void per_mark_unproved(VyrGlobal* world) { per_state(world).stateBits |= PER_STATE_UNPROVED; }
// Whether the running decode met nothing that the proof does not cover.
inline bool per_decode_proved(const VyrGlobal* world) {
    return (world->codecs.per.stateBits & PER_STATE_UNPROVED) == 0;
}

// Whether every constraint that the built-in checker tests on a value of `type` (of the world's
// table) is one that the PER decoder enforces as it reads the value, and so for each of its
// components, alternatives and elements: worked out once per type into the world's records
// (false for a type that has none).
bool per_type_proved(VyrGlobal* world, const ct_type_entry* type);

// The proof's switch (per_proof_skip_enable): on unless a test turned it off.
extern std::atomic<bool> per_proof_skip_on;

// per_type_proved for the type of index `index` of the world's table whose proof is not yet in
// its record: works it out (out of line: met once per type).
bool per_index_proved_first(VyrGlobal* world, uint32_t index);

// Whether the built-in checker runs in its default modes (the PDU number naming the type through
// the PDU table, no incomplete values, no strict mode under the flags `flags` that the check puts
// in force), the shortcut is on, and the type of index `index` (below the type count of the
// world's table) is proved.
inline bool per_proof_applies(VyrGlobal* world, uint32_t index, uint32_t flags) {
    VyrInnerGlobal* inner = world->inner;
    if (inner->checker.check != constraint_check_pdu || world->values.checkerOptions != 0 ||
        (world->extendedFlags & XF_TYPE_INDEX) || (inner->valueOptions & IO_INCOMPLETE_VALUES) ||
        (flags & STRICT_CONSTRAINT_CHECKING) || !inner->typeFacts ||
        !per_proof_skip_on.load(std::memory_order_relaxed))
        return false;
    uint16_t known = inner->typeFacts[index].known;
    if (known & TYF_PER_PROOF)
        return (known & TYF_PER_PROVED) != 0;
    return per_index_proved_first(world, index);
}

// The end-of-decode check of the PDU value `value` of the type of index `index` of the world's
// table (the entry the PDU table names for `pdu`), in the world's default modes: without the
// walk when the type and the decode are proved, else in full. Returns the checker's answer.
// `OwnManager` for a caller that knows the world to use the run-time's own manager (mm_is_own).
template <bool OwnManager = false>
inline int32_t per_check_decoded(VyrGlobal* world, uint32_t index, int32_t pdu, void* value) {
    // per_proof_applies refuses the strict switch of the operation flags, which the check reads.
    if (per_decode_proved(world) && per_proof_applies(world, index, world->operationFlags) &&
        (OwnManager ? constraint_check_proved_decoded(world, world->inner->typeFacts, index, value)
                    : constraint_check_proved_facts(world, world->inner->typeFacts, index, value)))
        return 0;
    return world->inner->checker.check(world, pdu, value, world->controlTable);
}

// Before an outermost encode of the PDU value `value` of the type of index `index` of the
// world's table (the entry the PDU table names for the PDU number), under the world's encoding
// flags: true when the type is proved, the check would run in its default modes, and the world
// has been left as a passing check leaves it. The encoder then refuses every value that the
// check refuses, so the value may be encoded without the check; when that encode raises
// anything, the caller gives up its output and checks and encodes as usual. False (the check
// to run as usual) otherwise. `OwnManager` for a caller that knows the world to use the
// run-time's own manager (mm_is_own) and the call's bottom frame to be the innermost one.
template <bool OwnManager = false>
inline bool per_encode_check_later(VyrGlobal* world, uint32_t index, void* value) {
    // The strict switch is read from the encoding flags, which the check puts in force.
    return per_proof_applies(world, index, world->encodingFlags) &&
           (OwnManager ? constraint_check_proved_encoding(world, world->inner->typeFacts, index, value)
                       : constraint_check_proved_facts(world, world->inner->typeFacts, index, value));
}

// Test hook: with `on` false every check walks the value (default true), before an encode too.
void per_proof_skip_enable(bool on);
