// The error context record of the constraint checker: one frame per level of the value being
// checked, innermost first. The per-kind checks receive the innermost frame; they read its
// result-if-null byte when a value is missing and incomplete values are allowed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/world.h"

struct error_frame {
    error_frame* prev;
    const char* componentName;
    const char* typeName;
    int32_t number;
    VyrGlobal* world;
    void* block;
    void* blockHandle;
    uintptr_t offset;
    uintptr_t blockSize;
    int32_t kind;                   // 0 field, 1 element, 2 top, 3 PDU frame of a nested check
    uint8_t resultIfNull;
    uint32_t modeBits;
};
static_assert(sizeof(void*) == 8 && offsetof(error_frame, world) == 32 && offsetof(error_frame, kind) == 72);
