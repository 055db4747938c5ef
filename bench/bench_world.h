// Shared set-up of the benchmarks that run over a compiled module: a world over the
// compilation's control table with the value layer linked and encoding errors trapped.
#pragma once

#include <string>

#include "compiler/testing/ctable_fixture.h"
#include "runtime/api/value_api.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/world_lifecycle.h"

// Sets up `world` over `compilation`'s table; returns "" or why the world could not be made.
inline std::string bench_world_init(const ctable_compilation& compilation, VyrGlobal* world) {
    if (compilation.table == nullptr)
        return "the module did not compile: " + compilation.messages;
    link_value_api();
    if (vyrinit(world, compilation.table) != 0)
        return "vyrinit failed";
    world->encodingFlags |= TRAPPING;
    return "";
}
