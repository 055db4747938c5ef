// Tag lookup in sorted lists and the big-endian to native turn of presence masks (see
// codec_lookup.h).
#include "runtime/core/codec_lookup.h"

#include <cstring>

#include "runtime/core/diagnostics.h"

uint16_t tag_index_lookup(uint16_t tag, int32_t list, const uint16_t* tag_table) {
    if (list <= 0 || !tag_table)
        return 0;
    const uint16_t* pairs = tag_table + list + 1;
    uint32_t count = tag_table[list];
    uint32_t low = 0, high = count;
    uint16_t found = 0;
    while (low < high) {
        uint32_t middle = low + (high - low) / 2;
        uint16_t word = pairs[2 * middle];
        if (word == tag) {
            found = pairs[2 * middle + 1];
            break;
        }
        if (word < tag)
            low = middle + 1;
        else
            high = middle;
    }
    if (found == 0 && count > 0 && pairs[0] == 0)
        found = pairs[1];
    return found;
}

void be_bytes_to_native(VyrGlobal* world, void* address, uint32_t n) {
    auto* octets = static_cast<unsigned char*>(address);
    switch (n) {
    case 1:
        return;
    case 2: {
        uint16_t v = uint16_t((octets[0] << 8) | octets[1]);
        std::memcpy(address, &v, sizeof v);
        return;
    }
    case 4: {
        uint32_t v = (uint32_t(octets[0]) << 24) | (uint32_t(octets[1]) << 16) | (uint32_t(octets[2]) << 8) |
                     uint32_t(octets[3]);
        std::memcpy(address, &v, sizeof v);
        return;
    }
    case 3: {
        int64_t size = 3;
        raise_error(world, MSG_UNKNOWN_SIZE, &size);
        return;
    }
    default:
        return;
    }
}
