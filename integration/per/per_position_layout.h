// Test helper for PER position records: what a test expects of a record (its start, extent,
// piece flags and the bit counts of its length determinant, padding and leading bits), and
// the record's layout as text, so that a failure shows both sides whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "runtime/core/positions.h"

struct per_pos_layout {
    uint32_t start;
    uint8_t startBit;
    uint32_t length;    // octets of the extent
    uint8_t endBits;    // and bits beyond them (sizes[0])
    uint32_t flags;     // the piece flags (without the root mark POS_SECOND_BRANCH)
    uint8_t lengthBits; // sizes[1]
    uint8_t padBits;    // sizes[2]
    uint8_t leadBits;   // sizes[3]
};

inline std::string describe(const per_pos_layout& l) {
    char text[160];
    std::snprintf(text, sizeof text, "start %u.%u length %u+%u flags 0x%x length bits %u padding %u leading %u",
                  l.start, l.startBit, l.length, l.endBits, l.flags, l.lengthBits, l.padBits, l.leadBits);
    return text;
}

// The layout of `r` as text; the root mark that every tree's root carries is left out.
inline std::string describe(const VyrPositionRecord* r) {
    return describe(per_pos_layout{r->start, r->startBit, r->length, r->sizes[0], r->flags & ~POS_SECOND_BRANCH,
                                   r->sizes[1], r->sizes[2], r->sizes[3]});
}
