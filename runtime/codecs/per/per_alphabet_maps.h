// The PER index maps of permitted alphabets. A string type whose PER-visible permitted
// alphabet lies in one 256-character row has three aux words at its `first_index`: the size
// word (its low 16 bits are N, the number of characters), the address of the character table
// (the low octet of each character, N octets in ascending order) and the address of the index
// map. One rule holds for the compiler that writes the maps, for vyrinit that completes them
// in tables that lack them, and for the PER codec that reads them:
//
//   - The map gives, for the low octet of a character, the character's 0-based position in the
//     character table, and 0xFF for a character outside the alphabet. It always holds
//     positions, also when the largest character needs no more bits than N - 1: whether a
//     character is encoded by its own value or by its position depends on the PER variant
//     (the aligned variant rounds the bit count up to a power of two, ITU-T X.691), so the
//     PER codec makes that choice, not the map.
//   - 8-bit strings (type kinds 22-25): 128 map octets, then the terminator octet at 128.
//   - BMPString and UniversalString (type kinds 53, 54): a 32-bit row number, then 256 map
//     octets from offset 4, then the terminator octet at offset 4 + 256.
//   - The terminator is 0xFF once the map is built; a built map is never built again.
//   - An alphabet of all 256 characters of its row has the identity map; its last position,
//     255, reads as 0xFF, so a reader tests N = 256 before it treats 0xFF as "outside".
//
// The aux words of a multi-row alphabet (size word 0x1000, a range tree, no map) have no map.
#pragma once

#include <cstdint>

#include "runtime/core/control_table.h"

// Offsets and sizes of a map area.
constexpr uint32_t PER_MAP_NARROW_SIZE = 128;   // 8-bit strings: map octets before the terminator
constexpr uint32_t PER_MAP_WIDE_OFFSET = 4;     // 16- and 32-bit strings: after the row number
constexpr uint32_t PER_MAP_WIDE_SIZE = 256;
constexpr uint8_t PER_MAP_OUTSIDE = 0xFF;

// Builds the index map of every type of the table that has a single-row PER alphabet and
// whose map is not built yet. Universal string tags 7, 20, 21, 23, 24, 25 and 27 have no PER
// alphabet. A map that cannot hold the alphabet (an 8-bit alphabet with a character above
// 127, or more than 256 characters) is left as it is.
void build_per_alphabet_maps(const control_table* table);

// Builds one map area for the N characters given. `wide` selects the 16-/32-bit form.
// Returns false, writing nothing, when the area is already built or cannot hold them.
bool build_per_alphabet_map(uint8_t* area, const uint8_t* characters, uint32_t count, bool wide);
