// The API codes and detail texts that a world's error hook sees, kept for the tests of the
// value/type API to compare.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/world.h"

struct ApiCodeCapture {
    inline static std::vector<int32_t> codes;
    inline static std::vector<std::string> details;

    // Installs the keeping hook on the world and forgets what was kept before.
    static void install(VyrGlobal* world) {
        world->valueApi.errorCallback = hook;
        clear();
    }
    static void clear() {
        codes.clear();
        details.clear();
    }
    static int32_t hook(VyrGlobal*, int32_t code, const void* detail, const void*) {
        codes.push_back(code);
        details.push_back(detail ? static_cast<const char*>(detail) : "");
        return code;
    }
};
