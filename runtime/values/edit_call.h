// How the value editors run one operation: inside the API trap, with the nested-call bit of
// the API flag word set while the operation works (so that the API functions it calls do not
// trap again) and the caller's flag word put back on every exit.
#pragma once

#include <cstdint>

#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"

// API flag word bit of a call nested in another API call.
constexpr uint32_t IA_EDIT_NESTED = 0x4000;

// Runs `body` (a callable returning an API code) as one trapped editing operation; its code.
template <class Body>
int32_t run_edit(VyrGlobal* world, Body& body) {
    if (!world)
        return 6;
    uint32_t saved = world->valueApi.optionBits;
    int32_t rc = api_trapped(
        world,
        [](VyrGlobal* w, void* argument) -> int32_t {
            w->valueApi.optionBits |= IA_EDIT_NESTED;
            return (*static_cast<Body*>(argument))();
        },
        &body);
    world->valueApi.optionBits = saved;
    return rc;
}

// Raises `code` (14 with `index` as its number) and returns it; 0 passes through.
inline int32_t edit_fail(VyrGlobal* world, int32_t code, uint32_t index = 0) {
    if (code == 0)
        return 0;
    const void* number = code == 14 ? api_number_word(int32_t(index)) : nullptr;
    return api_raise_error(world, code, nullptr, number);
}
