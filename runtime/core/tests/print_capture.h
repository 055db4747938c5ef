// Capturing what the run-time prints, for tests of printed texts: a print function that
// collects what a world prints through it, and a world with a control table whose output
// goes to a print hook that keeps every piece it is given.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/core/tests/table_builder.h"
#include "runtime/core/tests/test_world.h"
#include "runtime/core/world.h"

inline std::string captured_print;

inline int capture_print(FILE*, const char* format, ...) {
    va_list args;
    va_start(args, format);
    char text[1024];
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    captured_print += text;
    return n;
}

// Points the world's print function at the capture and empties it.
inline void capture_prints(VyrGlobal* world) {
    world->printFunction = capture_print;
    captured_print.clear();
}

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
    // Runs `f` as a trapped call would (see TestWorld::call).
    template <class F>
    int32_t call(F&& f) {
        return world.call(f);
    }
};
