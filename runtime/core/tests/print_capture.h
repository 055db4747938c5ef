// Collects what a world prints through its print function, for tests of printed texts.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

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
