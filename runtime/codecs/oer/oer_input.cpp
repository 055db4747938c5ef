// The OER family's readers over the input window (octets, numbers, length determinants and
// tags) and the storage of decoded values: blocks of the decoded value, the slot of a value of
// fixed size, the block of a value whose size the input decides (in place only when it fits
// its slot), and the octets of a long string, gathered as they arrive so that a length that
// promises more than the input holds never makes the decoder allocate for it.
#include <algorithm>
#include <cstring>

#include "runtime/codecs/common/byte_window.h"
#include "runtime/codecs/common/number_octets.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/oer/oer_positions.h"
#include "runtime/codecs/oer/oer_forms.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/value_layout.h"

namespace {

// The inner record's request that decoded values go to blocks of the call.
constexpr uint32_t ALLOCATE_APART = CV_DEFER_STATE_1;

// The first working block of octets gathered from input in blocks.
constexpr uint64_t GATHER_START = 4096;

} // namespace

uint8_t oer_get_byte(decode_frame* frame) {
    return byte_input(frame->world).get();
}

void oer_get_bytes(decode_frame* frame, unsigned char* destination, uint64_t count) {
    if (count == 0)
        return;
    if (!destination) {
        int64_t code = 20130910;
        oer_raise_number(frame->world, OER_MSG_CANNOT_HAPPEN, code);
    }
    byte_input(frame->world).read(destination, count);
}

int64_t oer_get_signed(decode_frame* frame, uint32_t count) {
    if (count > 8)
        oer_raise(frame->world, OER_MSG_MISENCODED);
    unsigned char octets[8];
    oer_get_bytes(frame, octets, count);
    return signed_from_octets(octets, count);
}

uint64_t oer_get_unsigned(decode_frame* frame, uint32_t count) {
    if (count > 8)
        oer_raise(frame->world, OER_MSG_MISENCODED);
    unsigned char octets[8];
    oer_get_bytes(frame, octets, count);
    return unsigned_from_octets(octets, count);
}

uint32_t oer_get_length(decode_frame* frame) {
    byte_input in(frame->world);
    bool positions = oer_pos_asked(frame->world) && oer_pos_on(frame->world);
    uint32_t from = positions ? oer_pos_offset(frame->world) : 0;
    uint32_t length = 0;
    if (int32_t row = oer_read_length([&in] { return in.get(); }, oer_canonical(frame->world), &length))
        oer_raise(frame->world, row);
    if (positions)
        oer_pos_length_read(frame->world, from);
    return length;
}

uint16_t oer_get_tag(decode_frame* frame, uint32_t* raw) {
    byte_input in(frame->world);
    uint16_t tag = 0;
    bool relaxed = (frame->world->decodingFlags & VYR_RELAXED) != 0;
    if (int32_t row = oer_read_tag([&in] { return in.get(); }, relaxed, &tag, raw))
        oer_raise(frame->world, row);
    return tag;
}

void* oer_dec_alloc(decode_frame* frame, uint64_t size, bool top_level) {
    VyrGlobal* world = frame->world;
    const VyrMemoryManager* mm = world->memoryManager;
    if (size > 0x7FFFFFFF)
        oer_raise_unsigned(world, OER_MSG_SIZE_TOO_LONG, size);
    if (world->inner && (world->inner->containedValueBits & ALLOCATE_APART)) {
        void* block = mm->mm_alloc_tracked(world, size_t(size));
        std::memset(mm->mm_block_address(world, block), 0, size_t(size));
        return block;
    }
    return mm->mm_alloc_value(world, size_t(size), top_level ? 1 : 0);
}

namespace {

// Reads `count` octets into a new block of `lead` + `count` + `extra` octets (the lead and the
// extra octets zero): a block of the decoded value (`temporary` false, at top level with
// `top_level`) or a working block of the call. Octets that the current input block holds go
// straight into it; more are gathered in working blocks that grow with what arrives, so that
// the end of the input ends the decode before anything of the promised size is allocated.
void* read_into_block(decode_frame* frame, uint64_t count, uint32_t lead, uint32_t extra, bool temporary,
                      bool top_level) {
    VyrGlobal* world = frame->world;
    const VyrMemoryManager* mm = world->memoryManager;
    uint64_t total = uint64_t(lead) + count + extra;
    if (total == 0)
        return nullptr;
    auto allocate = [&](uint64_t size) -> void* {
        if (!temporary)
            return oer_dec_alloc(frame, size, top_level);
        if (size > 0x7FFFFFFF)
            oer_raise_unsigned(world, OER_MSG_SIZE_TOO_LONG, size);
        void* block = mm->mm_alloc_tracked(world, size_t(size));
        std::memset(mm->mm_block_address(world, block), 0, size_t(size));
        return block;
    };
    auto address = [&](void* block) { return static_cast<unsigned char*>(mm->mm_block_address(world, block)); };
    byte_input in(world);
    if (count <= in.available()) {
        void* block = allocate(total);
        in.read(address(block) + lead, count);
        return block;
    }
    uint64_t capacity = std::min<uint64_t>(count, std::max<uint64_t>(GATHER_START, in.available()));
    void* work = mm->mm_alloc_tracked(world, size_t(capacity));
    uint64_t got = 0;
    while (got < count) {
        in.ready();
        uint64_t step = std::min<uint64_t>(count - got, in.available());
        if (got + step > capacity) {
            uint64_t grown = std::min<uint64_t>(count, std::max(capacity * 2, got + step));
            void* bigger = mm->mm_alloc_tracked(world, size_t(grown));
            std::memcpy(address(bigger), address(work), size_t(got));
            mm->mm_free_tracked(world, work, 1);
            work = bigger;
            capacity = grown;
        }
        in.read(address(work) + got, step);
        got += step;
    }
    void* block = allocate(total);
    std::memcpy(address(block) + lead, address(work), size_t(count));
    mm->mm_free_tracked(world, work, 1);
    return block;
}

} // namespace

void* oer_get_octets_block(decode_frame* frame, uint64_t count, uint32_t lead, uint32_t extra, bool top_level) {
    return read_into_block(frame, count, lead, extra, false, top_level);
}

void* oer_get_octets_temp(decode_frame* frame, uint64_t count, uint32_t extra) {
    return read_into_block(frame, count, 0, extra, true, false);
}

unsigned char* oer_fixed_storage_apart(decode_frame* frame) {
    const ct_type_entry* type = frame->type;
    if (type->type_flags & TF_POINTER) {
        frame->block = alloc_pointed_value(frame->world, frame->block, frame->offset, type->c_size);
        frame->offset = 0;
    } else if (!frame->block) {
        frame->block = oer_dec_alloc(frame, type->c_size ? type->c_size : 1, true);
        frame->offset = 0;
    }
    return oer_slot(frame);
}

namespace {

// Whether the value is written at its slot: the frame has a block and the type holds the value
// in place.
bool in_place(const decode_frame* frame) {
    return frame->block && !(frame->type->type_flags & TF_POINTER);
}

// Makes `block` the value's block: its address goes to the pointer cell at the slot, or, for
// a value that allocates its own, the block becomes the frame's. Returns its address.
unsigned char* link_block(decode_frame* frame, void* block) {
    VyrGlobal* world = frame->world;
    auto* address = static_cast<unsigned char*>(world->memoryManager->mm_block_address(world, block));
    if (frame->block) {
        store_pointer(oer_slot(frame), address);
        world->memoryManager->mm_free_tracked(world, frame->block, 0);
    }
    frame->block = block;
    frame->offset = 0;
    return address;
}

} // namespace

unsigned char* oer_sized_storage(decode_frame* frame, uint64_t size, uint64_t reported) {
    if (in_place(frame)) {
        // In place: the slot's C size is the room there is.
        if (size > frame->type->c_size)
            oer_raise_unsigned(frame->world, OER_MSG_SIZE_VIOLATED, reported);
        return oer_slot(frame);
    }
    return link_block(frame, oer_dec_alloc(frame, size ? size : 1, !frame->block));
}

unsigned char* oer_read_sized(decode_frame* frame, uint32_t lead, uint64_t count, uint32_t extra, uint64_t reported) {
    if (in_place(frame)) {
        if (uint64_t(lead) + count + extra > frame->type->c_size)
            oer_raise_unsigned(frame->world, OER_MSG_SIZE_VIOLATED, reported);
        unsigned char* at = oer_slot(frame);
        oer_get_bytes(frame, at + lead, count);
        return at;
    }
    uint64_t total = uint64_t(lead) + count + extra;
    void* block = total ? oer_get_octets_block(frame, count, lead, extra, !frame->block)
                        : oer_dec_alloc(frame, 1, !frame->block);
    return link_block(frame, block);
}

void oer_check_size_bound(VyrGlobal* world, const ct_type_entry* type, uint64_t length) {
    if (length > type->upper_bound && oer_bound_enforced(world, type))
        oer_raise_unsigned(world, OER_MSG_SIZE_EXCEEDED, length);
}
