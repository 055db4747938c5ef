// The small entries of the value/type API: its flag words and error hook, the PDU number of a
// type handle, and encoding a value given by its type handle.
#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_options.h"

namespace {

// The index of type handle `type` in the world's type table, or -1 when it is none of its
// entries.
int32_t type_index(VyrGlobal* world, const void* type) {
    const control_table* table = world ? world->controlTable : nullptr;
    if (!table || !table->type_table || !type)
        return -1;
    auto address = reinterpret_cast<uintptr_t>(type);
    auto first = reinterpret_cast<uintptr_t>(table->type_table);
    if (address < first)
        return -1;
    uintptr_t offset = address - first;
    if (offset % sizeof(ct_type_entry) != 0 || offset / sizeof(ct_type_entry) >= table->type_count)
        return -1;
    return int32_t(offset / sizeof(ct_type_entry));
}

} // namespace

VyrApiErrorHook vyrIaGetErrorHook(VyrGlobal* world) {
    return world ? world->valueApi.errorCallback : nullptr;
}

void vyrIaSetErrorHook(VyrGlobal* world, VyrApiErrorHook hook) {
    if (world)
        world->valueApi.errorCallback = hook;
}

uint32_t vyrIaGetFlags(VyrGlobal* world) {
    return world ? world->valueApi.optionBits : 0xFFFFFFFFu;
}

int32_t vyrIaSetFlags(VyrGlobal* world, uint32_t flags) {
    if (!world)
        return 6;
    world->valueApi.optionBits = flags;
    return 0;
}

uint32_t vyrIaGetExtraFlags(VyrGlobal* world) {
    return world && world->inner ? world->inner->apiStateBits : 0xFFFFFFFFu;
}

int32_t vyrIaSetExtraFlags(VyrGlobal* world, uint32_t flags) {
    if (!world || !world->inner)
        return 6;
    world->inner->apiStateBits = flags;
    return 0;
}

int32_t vyrIaGetPduNumber(VyrGlobal* world, const void* type) {
    int32_t index = type_index(world, type);
    const control_table* table = index >= 0 ? world->controlTable : nullptr;
    if (!table || !table->pdu_table)
        return 0;
    for (int32_t n = 1; n <= table->pdu_count; ++n)
        if (table->pdu_table[n - 1] == index)
            return n;
    return 0;
}

int32_t vyrIaEncodeValue(VyrGlobal* world, const void* type, void* value, VyrBuf* out) {
    int32_t index = type_index(world, type);
    if (index < 0)
        return api_raise_error(world, 20, nullptr, nullptr);
    if (!value)
        return api_raise_error(world, 15, nullptr, nullptr);
    if (!out)
        return api_raise_error(world, 64, nullptr, nullptr);
    uint32_t extended = world->extendedFlags;
    uint32_t encoding = world->encodingFlags;
    world->extendedFlags |= XF_TYPE_INDEX;
    world->encodingFlags |= AUTOMATIC_ENCDEC;
    VyrBuf encoded{0, nullptr};
    int32_t rc = vyrEncode(world, index, value, &encoded);
    world->extendedFlags = extended;
    world->encodingFlags = encoding;
    if (rc == 0) {
        auto handle = reinterpret_cast<intptr_t>(encoded.value);
        if (vyrGetMarkedObjectKind(world, handle) == 5) {
            // A memory block of the memory manager: the caller gets its data and owns it.
            void* data = vyrGetMarkedObject(world, handle);
            vyrUnmarkObject(world, handle);
            if (!data)
                return api_raise_error(world, 16, nullptr, nullptr);
            encoded.value = static_cast<unsigned char*>(data);
        }
        *out = encoded;
        return 0;
    }
    const char* message = vyrGetErrorMsg(world);
    return api_raise_error(world, 16, message && *message ? message : nullptr, nullptr);
}
