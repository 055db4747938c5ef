// The BER decoder's octet reader and allocation: the reader that every decoder file takes its
// input from (the codecs' input window, one block of the memory manager at a time, no
// read-ahead), the count of the PDU's definite length, copying and skipping, the allocation of
// decoded-value memory and the call's temporary-block chain.
#include <algorithm>
#include <cstring>

#include "runtime/codecs/ber/ber_decoder.h"
#include "runtime/codecs/common/byte_window.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"
#include "runtime/core/trace.h"

namespace {

VyrBerDecoderFields& fields(VyrGlobal* world) { return world->codecs.berDecoder; }

// The header of a block of the temporary-block chain; its data follows it.
struct TempBlock {
    TempBlock* previous;
    unsigned char* cursor;          // next free octet
    unsigned char* end;             // one past the last data octet
    void* handle;                   // the memory manager's handle of the whole block
};
static_assert(sizeof(TempBlock) == 4 * sizeof(void*));

unsigned char* temp_data(TempBlock* block) { return reinterpret_cast<unsigned char*>(block + 1); }

// The default data size of a temporary block when `vyrblock` sets no limit.
constexpr uint32_t TEMP_BLOCK_DEFAULT = 5120;

} // namespace

void ber_dec_input_begin(VyrGlobal* world, unsigned char** data, int32_t* length) {
    byte_input(world).begin(data, length);
    world->internalFlags &= ~IF_BER_SAVE_MARK;
    fields(world).saveCount = 0;
    fields(world).savePoint = 0;
}

int32_t ber_dec_input_end(VyrGlobal* world, unsigned char** data) {
    return byte_input(world).end(data);
}

namespace {

// Hands the memory manager `n` octets at `block` + `offset` to keep under the save mark; the
// SMART_POINTER bit is set while it is consulted about the input.
void keep_octets(VyrGlobal* world, unsigned char* block, uint32_t offset, uint32_t n) {
    if (n == 0)
        return;
    uint32_t saved = world->decodingFlags;
    world->decodingFlags |= SMART_POINTER;
    uint32_t length = n;
    world->memoryManager->mm_defer_value(world, nullptr, &block, &offset, &length);
    world->decodingFlags = saved;
    fields(world).saveCount += n;
}

// Keeps the octets of the current block read since the saved point, which moves up to them.
void keep_window(VyrGlobal* world, uint32_t end) {
    VyrBerDecoderFields& f = fields(world);
    const VyrCodecWindow& in = world->codecs.input;
    if (end > in.length)
        end = in.length;
    if (end > f.savePoint)
        keep_octets(world, in.block, f.savePoint, end - f.savePoint);
    f.savePoint = end;
}

} // namespace

void ber_dec_save_begin(VyrGlobal* world) {
    VyrBerDecoderFields& f = fields(world);
    f.saveCount = 0;
    f.savePoint = world->codecs.input.pos;
    world->internalFlags |= IF_BER_SAVE_MARK;
}

void ber_dec_save_octets(VyrGlobal* world, const unsigned char* octets, uint32_t n) {
    if (!(world->internalFlags & IF_BER_SAVE_MARK) || n == 0)
        return;
    keep_window(world, world->codecs.input.pos);
    keep_octets(world, const_cast<unsigned char*>(octets), 0, n);
}

void* ber_dec_save_end(VyrGlobal* world, uint32_t* length) {
    *length = 0;
    if (!(world->internalFlags & IF_BER_SAVE_MARK))
        return nullptr;
    keep_window(world, world->codecs.input.pos);
    world->internalFlags &= ~IF_BER_SAVE_MARK;
    void* kept = nullptr;
    uint32_t saved = world->decodingFlags;
    world->decodingFlags |= SMART_POINTER;
    world->memoryManager->mm_finish_deferred(world, &kept);
    world->decodingFlags = saved;
    *length = fields(world).saveCount;
    fields(world).saveCount = 0;
    return *length ? kept : nullptr;
}

// BER moves to the next block itself rather than by the window's `next_block`: under a save
// mark the rest of the block is kept first, and an empty block is reported by the caller with
// its own row.
void ber_dec_input_refill(VyrGlobal* world) {
    VyrCodecWindow& in = world->codecs.input;
    if (world->internalFlags & IF_BER_SAVE_MARK) {
        keep_window(world, in.length);
        fields(world).savePoint = 0;
    }
    // The memory manager adds the passed block to `inputOffset` itself, and reports the end
    // of the input when nothing is left.
    int32_t size = 0;
    in.length = 0;
    in.pos = 0;
    in.block = world->memoryManager->mm_next_input_block(world, &in.data, &size);
    in.length = size > 0 ? uint32_t(size) : 0;
}

void ber_dec_consume(VyrGlobal* world, int32_t n) {
    VyrBerDecoderFields& f = fields(world);
    if (f.pduRemaining == -1)
        return;
    if (f.pduRemaining < n) {
        if (world->internalFlags & IF_TRACING)
            ber_trace_end(world);
        int64_t beyond = int64_t(n) - f.pduRemaining;
        f.pduRemaining = 0;
        raise_error(world, MSG_PDU_END_REACHED, &beyond);
        return;
    }
    f.pduRemaining -= n;
}

// Makes sure the window holds the next octet, refilling it from the next input block.
static void ensure_octet(VyrGlobal* world) {
    byte_input in(world);
    if (in.holds(1))
        return;
    ber_dec_input_refill(world);
    if (!in.holds(1)) {
        int64_t code = 7;
        raise_error(world, MSG_CANNOT_HAPPEN, &code);
    }
}

int32_t ber_dec_get_byte(VyrGlobal* world) {
    byte_input in(world);
    if (!in.holds(1))
        ensure_octet(world);
    ber_dec_consume(world, 1);
    return in.take();
}

int32_t ber_dec_peek_byte(VyrGlobal* world) {
    ensure_octet(world);
    return *byte_input(world).here();
}

uint32_t ber_dec_input_position(const VyrGlobal* world) {
    return world->inputOffset + world->codecs.input.pos;
}

// Passes over n octets block by block, copying them to `destination` when it is not null;
// `empty_code` is the code of row 124 for a block that yields no octet. Returns n.
static int32_t pass_octets(VyrGlobal* world, unsigned char* destination, int32_t n, int64_t empty_code) {
    if (n <= 0)
        return 0;
    if (ber_dec_window_holds(world, n)) {
        // All n octets are in the current block and inside the PDU's definite length (if
        // any): one copy, and the length counted off without the checks that cannot fail.
        VyrCodecWindow& window = world->codecs.input;
        if (destination)
            std::memcpy(destination, window.block + window.pos, uint32_t(n));
        window.pos += uint32_t(n);
        int32_t& remaining = fields(world).pduRemaining;
        if (remaining != -1)
            remaining -= n;
        return n;
    }
    ber_dec_consume(world, n);
    byte_input in(world);
    int32_t left = n;
    while (left > 0) {
        if (!in.holds(1))
            ber_dec_input_refill(world);
        uint32_t available = in.available();
        if (available == 0) {
            raise_error(world, MSG_CANNOT_HAPPEN, &empty_code);
            return n - left;
        }
        uint32_t take = std::min<uint32_t>(available, uint32_t(left));
        if (destination) {
            std::memcpy(destination, in.here(), take);
            destination += take;
        }
        in.advance(take);
        left -= int32_t(take);
    }
    return n;
}

int32_t ber_dec_copy_octets_blocks(VyrGlobal* world, unsigned char* destination, int32_t n) {
    if (!destination) {
        int64_t code = 1;
        raise_error(world, MSG_CANNOT_HAPPEN, &code);
        return 0;
    }
    return pass_octets(world, destination, n, 2);
}

int32_t ber_dec_skip_octets(VyrGlobal* world, int32_t n) {
    return pass_octets(world, nullptr, n, 7);
}

// --- Allocation ---

void* ber_dec_alloc(VyrGlobal* world, uint32_t size, uint32_t flag) {
    const VyrMemoryManager* mm = world->memoryManager;
    if (world->inner && (world->inner->containedValueBits & CV_TEMP_STORAGE)) {
        void* block = mm->mm_alloc_tracked(world, size);
        std::memset(block, 0, size);
        return block;
    }
    // The run-time's own manager is called directly (its table's operation is the same step).
    if (mm_is_own(world))
        return mm_own_alloc_value(world, size);
    return mm->mm_alloc_value(world, size, flag);
}

void* ber_dec_alloc_at(VyrGlobal* world, void* block, uint32_t offset, uint32_t size) {
    void* held = ber_dec_alloc(world, size, 1);
    if (mm_is_own(world)) {
        // The own manager's blocks are their own address, and its tracked-block release without
        // `release` does nothing.
        std::memcpy(static_cast<unsigned char*>(block) + offset, &held, sizeof held);
        return held;
    }
    const VyrMemoryManager* mm = world->memoryManager;
    auto* base = static_cast<unsigned char*>(mm->mm_block_address(world, block));
    std::memcpy(base + offset, &held, sizeof held);
    mm->mm_free_tracked(world, block, 0);
    return held;
}

void* ber_dec_temp_take(VyrGlobal* world, uint32_t n) {
    VyrBerDecoderFields& f = fields(world);
    auto* newest = static_cast<TempBlock*>(f.tempChain);
    if (newest) {
        uintptr_t from = uintptr_t(newest->cursor - temp_data(newest));
        uintptr_t aligned = (from + 7) & ~uintptr_t(7);
        unsigned char* at = temp_data(newest) + aligned;
        if (at <= newest->end && uintptr_t(newest->end - at) >= n) {
            newest->cursor = at + n;
            return at;
        }
    }
    uint32_t standard = world->vyrblock ? (world->vyrblock > sizeof(TempBlock) ? world->vyrblock - uint32_t(sizeof(TempBlock)) : 0)
                                        : TEMP_BLOCK_DEFAULT;
    uint32_t data_size = std::max(n, standard);
    const VyrMemoryManager* mm = world->memoryManager;
    void* handle = mm->mm_alloc_tracked(world, size_t(data_size) + sizeof(TempBlock));
    auto* block = static_cast<TempBlock*>(mm->mm_block_address(world, handle));
    block->previous = newest;
    block->handle = handle;
    block->end = temp_data(block) + data_size;
    block->cursor = temp_data(block) + n;
    f.tempChain = block;
    return temp_data(block);
}

void* ber_dec_temp_alloc(VyrGlobal* world, uint32_t n) {
    void* at = ber_dec_temp_take(world, n);
    std::memset(at, 0, n);
    return at;
}

void* ber_dec_temp_cursor(VyrGlobal* world) {
    auto* newest = static_cast<TempBlock*>(fields(world).tempChain);
    return newest ? newest->cursor : nullptr;
}

void ber_dec_temp_release(VyrGlobal* world, void* cursor) {
    VyrBerDecoderFields& f = fields(world);
    auto* at = static_cast<unsigned char*>(cursor);
    auto* newest = static_cast<TempBlock*>(f.tempChain);
    const VyrMemoryManager* mm = world->memoryManager;
    // Blocks made after the cursor's block hold only what came after the cursor.
    while (newest && newest->previous && !(at && at >= temp_data(newest) && at <= newest->end)) {
        TempBlock* previous = newest->previous;
        mm->mm_free_tracked(world, newest->handle, 1);
        newest = previous;
    }
    f.tempChain = newest;
    if (!newest)
        return;
    if (at && at >= temp_data(newest) && at <= newest->end)
        newest->cursor = at;
    else
        newest->cursor = temp_data(newest);
}

void ber_dec_temp_end(VyrGlobal* world) {
    VyrBerDecoderFields& f = fields(world);
    if (f.tempUseCount != 0 && f.tempChain) {
        if (--f.tempUseCount == 0)
            f.tempChain = nullptr;
        return;
    }
    f.tempUseCount = 0;
}

void* alloc_list_node(VyrGlobal* world, size_t size) {
    void* node = world_alloc_zeroed(world, size);
    if (!node) {
        int64_t requested = int64_t(size);
        raise_error(world, MSG_ALLOCATION_FAILED, &requested);
    }
    return node;
}
