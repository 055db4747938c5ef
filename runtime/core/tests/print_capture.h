// A world whose run-time output is captured: it has a control table, so that the output goes
// to the print hook, which keeps every piece it is given.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/tests/table_builder.h"
#include "runtime/core/tests/test_world.h"

struct CapturedOutput {
    static std::vector<std::string>& pieces() {
        static std::vector<std::string> all;
        return all;
    }
    static int hook(VyrGlobal*, const char* text) {
        pieces().push_back(text);
        return int(pieces().back().size());
    }
    // Everything printed so far, joined.
    static std::string text() {
        std::string all;
        for (const std::string& piece : pieces())
            all += piece;
        return all;
    }
    static void clear() { pieces().clear(); }
};

struct CaptureWorld {
    TableBuilder builder;
    TestWorld world;
    CaptureWorld() : world(builder.build()) {
        world->printHook = CapturedOutput::hook;
        CapturedOutput::clear();
    }
    VyrGlobal* get() { return world.get(); }
    VyrGlobal* operator->() { return world.get(); }
    std::string output() const { return CapturedOutput::text(); }
    void clear() { CapturedOutput::clear(); }
};
