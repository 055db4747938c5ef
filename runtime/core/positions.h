// The position records that encodes and decodes with positions build (one tree per call) and
// the context that publishes the tree being built. The core reads only the root's flag word.
#pragma once

#include <cstdint>

// One position record: thirteen words, in order.
struct VyrPositionRecord {
    VyrPositionRecord* firstChild;
    VyrPositionRecord* nextSibling;
    uintptr_t word3;
    void* firstSubParts;
    void* secondSubParts;
    uintptr_t word6;
    uintptr_t length;               // length in octets
    uintptr_t start;                // start octet
    uintptr_t flags;                // POS_* bits
    uintptr_t part[4];              // the part fields of the codecs and the position readers
};
static_assert(sizeof(VyrPositionRecord) == 13 * sizeof(void*));

enum : uint32_t {
    POS_DIAGNOSTIC_RAISED = 0x80000000u,   // root only: a diagnostic was raised while building
    POS_DECODE_FAILED = 0x40000000u,       // root only: the decode that built the tree failed
};

// The position context of one encode or decode, published in the inner record while it runs.
struct VyrPositionContext {
    struct SegmentList {
        void* head;
        void* cursor;
    } segments[3];
    VyrPositionRecord* root;
    VyrPositionRecord** lastRecordHolder;
    void* recordCallback;
    void* secondCallback;
    void* subtreeShiftCallback;
};
