// The big-endian to native turn of presence masks (see presence_mask.h).
#include "runtime/core/presence_mask.h"

#include <cstring>

#include "runtime/core/diagnostics.h"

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
