// A world set up by vyrinit over the run-time's built-in control table, for tests of the
// value/type API, with what it prints collected in `printed`.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runtime/api/value_api.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/builtin_table.h"
#include "runtime/core/world_lifecycle.h"

struct ApiWorld {
    VyrGlobal w{};
    inline static std::string printed;

    ApiWorld() {
        // The value layer (and with it the run-time's constraint checker) is linked before the
        // world is made, so decodes over the built-in table run the real end-of-decode check.
        link_value_api();
        if (vyrinit(&w, builtin_control_table()) != 0)
            ADD_FAILURE() << "vyrinit failed";
        w.printHook = [](VyrGlobal*, const char* text) {
            printed += text;
            return int(std::char_traits<char>::length(text));
        };
        printed.clear();
    }
    ~ApiWorld() { vyrterm(&w); }
    ApiWorld(const ApiWorld&) = delete;
    ApiWorld& operator=(const ApiWorld&) = delete;

    VyrGlobal* get() { return &w; }
    VyrGlobal* operator->() { return &w; }
};
