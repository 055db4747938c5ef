// Per-call bookkeeping of the codecs: the nesting limits of constructed strings and of
// structured values, the list of temporary values freed when a call ends, the deferred regions
// cleared at the end of a decode, and the bracket around the decoder input.
#pragma once

#include <cstdint>

#include "runtime/core/world.h"

// Counts one more level of a constructed string encoding; past the limit raises row 181.
void string_nesting_enter(VyrGlobal* world);
void string_nesting_leave(VyrGlobal* world);
// Counts one more structured level for the kinds that count (SET, SEQUENCE, CHOICE and the
// list forms) and returns true (the caller then leaves it); past the limit raises row 182.
// False when the kind does not count or counting is off.
// Both are inline: they run for every structured value that a codec or the checker walks.
[[noreturn]] void nesting_limit_passed(VyrGlobal* world);
inline bool nesting_enter(VyrGlobal* world, uint32_t kind) {
    VyrInnerGlobal* inner = world->inner;
    if (!inner || inner->nestingLimitValues == 0 || !kind_is_structured(kind))
        return false;
    if (++inner->call.valueNestingDepth > inner->nestingLimitValues)
        nesting_limit_passed(world);
    return true;
}
inline void nesting_leave(VyrGlobal* world) {
    VyrInnerGlobal* inner = world->inner;
    if (inner && inner->nestingLimitValues != 0)
        inner->call.valueNestingDepth--;
}
// Starts the counters of a call (a nested call starts at the enclosing call's depth).
void nesting_reset(VyrGlobal* world);
// nesting_reset in line, for an entry whose fixed cost per call it shows in (the PER entry).
inline void nesting_reset_inline(VyrGlobal* world) {
    VyrInnerGlobal* inner = world->inner;
    if (!inner)
        return;
    inner->call.stringNestingDepth = 0;
    inner->call.valueNestingDepth = inner->call.valueNestingBase;
    inner->call.valueNestingBase = 0;
}

// Adds a temporary value of the call in progress (number -1: a marked object). 0, or 8.
int32_t temp_value_add(VyrGlobal* world, int32_t number, void* value);
// Frees the temporary values' nodes, and with `free_contents` the values too.
void free_temp_values(VyrGlobal* world, bool free_contents);
// Clears the recorded deferred regions, frees the encodings' blocks they hold (through
// release_value_block) and clears the deferred-decoding state bits.
void free_deferred_values(VyrGlobal* world);
// Frees a block that the decoder allocated for a value: nothing in caller-buffer mode, a marked
// object through the free-pointer operation, a tracked block of the manager not at all (the
// manager frees those when the call ends), any other block after it has left the manager's
// allocation list (so that the clean-up of a failed call does not free it twice).
void release_value_block(VyrGlobal* world, void* block);

// Opens the decoder input through the memory manager; returns the data to decode.
unsigned char* decoder_input_begin(VyrGlobal* world, unsigned char** data, int32_t* length);
// Closes it after `consumed` octets; returns the unread length to report.
int32_t decoder_input_end(VyrGlobal* world, unsigned char** data, int32_t consumed);
