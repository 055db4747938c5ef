#include "runtime/codecs/common/codec_marked.h"

#include <cstdint>

#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"

namespace {
constexpr int32_t ROW_UNKNOWN_MARK = 306;
// The lowest pages of the address space are never mapped: a word below this is no address.
constexpr uintptr_t LOWEST_ADDRESS = 0x10000;
} // namespace

const unsigned char* codec_memory_data(VyrGlobal* world, const ct_type_entry* type, const void* data) {
    if (!data || !(type->type_flags & TF_MARKED_OBJECTS))
        return static_cast<const unsigned char*>(data);
    uint32_t saved = world->decodingFlags;
    world->decodingFlags |= SMART_POINTER;
    VyrMark* mark = mm_live_mark(world, VyrHandle(reinterpret_cast<uintptr_t>(data)));
    world->decodingFlags = saved;
    if (mark && mark->kind == MARK_MEMORY_BLOCK)
        return reinterpret_cast<const unsigned char*>(mark->data);
    if (mark || reinterpret_cast<uintptr_t>(data) < LOWEST_ADDRESS)
        raise_error(world, ROW_UNKNOWN_MARK, nullptr);
    return static_cast<const unsigned char*>(data);
}
