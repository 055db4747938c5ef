// The BER encoder's output writer: octets, octet runs, big-endian numbers, identifier and
// length octets, base-128 subidentifiers and end-of-contents octets, in either writing
// direction, block by block through the memory manager; the groups of separately buffered
// encodings that the canonical orders sort; the last-first visit of linked lists; the call's
// temporary blocks.
//
// The block being written and the position in it are the codecs' output window
// (`world->codecs.output`, codecs/common/byte_window.h). Forward, `pos` counts the octets
// written into the current block. Backward, it is the index of the first written octet: it
// starts at the block's length and moves down, so the octet written last is the first of the
// encoding. A full block (forward: `pos` at the length; backward: `pos` 0) is handed to the
// memory manager, which answers with the next one, or raises row 1 when the output is the
// caller's buffer. Under DETERMINE_ENC_LENGTH the window's `counted` adds the octets.
#include <cstring>

#include "runtime/codecs/ber/ber_encoder.h"
#include "runtime/codecs/common/value_forms.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/trace.h"

namespace {

VyrBerEncoderFields& encoder_fields(VyrGlobal* world) { return world->codecs.berEncoder; }
VyrCodecWindow& window(VyrGlobal* world) { return world->codecs.output; }

// Closes the full current block and continues in the one the memory manager hands back.
void next_block(VyrGlobal* world) {
    uint32_t size = 0;
    unsigned char* block = world->memoryManager->mm_next_output_block(world, nullptr, ber_out_used(world), &size);
    VyrCodecWindow& w = window(world);
    w.block = block;
    w.length = size;
    w.pos = ber_enc_forward(world) ? 0 : size;
}

int32_t put_byte(VyrGlobal* world, unsigned char octet) {
    if (ber_enc_counting(world)) {
        window(world).counted += 1;
        return 1;
    }
    VyrCodecWindow& w = window(world);
    if (ber_enc_forward(world)) {
        if (w.pos >= w.length)
            next_block(world);
        w.block[w.pos++] = octet;
    } else {
        if (w.pos == 0)
            next_block(world);
        w.block[--w.pos] = octet;
    }
    return 1;
}

int32_t put_octets(VyrGlobal* world, uint32_t count, const unsigned char* octets, int32_t) {
    return int32_t(ber_put_bytes(world, count, octets));
}

int32_t put_length(VyrGlobal* world, uint32_t length) {
    unsigned char octets[5];
    uint32_t n = ber_length_size(length);
    if (n == 1) {
        octets[0] = uint8_t(length);
    } else {
        octets[0] = uint8_t(0x80 | (n - 1));
        for (uint32_t i = 1; i < n; ++i)
            octets[i] = uint8_t(length >> (8 * (n - 1 - i)));
    }
    if (world->internalFlags & IF_TRACING) {
        VyrTraceRecordFields& t = world->inner->traceRecords;
        t.traceItemValue = int32_t(length);
    }
    return int32_t(ber_put_bytes(world, n, octets));
}

} // namespace

uint32_t ber_out_used(const VyrGlobal* world) {
    const VyrCodecWindow& w = world->codecs.output;
    return ber_enc_forward(world) ? w.pos : w.length - w.pos;
}

void ber_out_resume(VyrGlobal* world, unsigned char* block, uint32_t size) {
    const VyrBerEncoderFields& f = encoder_fields(world);
    VyrCodecWindow& w = window(world);
    bool forward = ber_enc_forward(world);
    if (f.groupDepth == 0 && f.bufferMode != 0 && f.callerBuffer) {
        // The caller's buffer is one block: the memory manager hands back the free part of it.
        w.block = f.callerBuffer;
        w.length = f.callerLength;
        w.pos = forward ? uint32_t(block - f.callerBuffer) : size;
        return;
    }
    w.block = block;
    w.length = size;
    w.pos = forward ? 0 : size;
}

uint32_t ber_put_bytes(VyrGlobal* world, uint32_t n, const unsigned char* source) {
    if (ber_enc_counting(world)) {
        window(world).counted += n;
        return n;
    }
    VyrCodecWindow& w = window(world);
    uint32_t left = n;
    if (ber_enc_forward(world)) {
        while (left > 0) {
            if (w.pos >= w.length)
                next_block(world);
            uint32_t step = w.length - w.pos < left ? w.length - w.pos : left;
            std::memcpy(w.block + w.pos, source, step);
            w.pos += step;
            source += step;
            left -= step;
        }
    } else {
        // Each block is filled from its end with the tail of the source first.
        while (left > 0) {
            if (w.pos == 0)
                next_block(world);
            uint32_t step = w.pos < left ? w.pos : left;
            w.pos -= step;
            std::memcpy(w.block + w.pos, source + (left - step), step);
            left -= step;
        }
    }
    return n;
}

int32_t ber_enc_marked_kind(VyrGlobal* world, const void* data) {
    if (!data)
        return 0;
    uint32_t saved = world->decodingFlags;
    world->decodingFlags |= SMART_POINTER;
    bool live = world->memoryManager->mm_marked_kind(world, reinterpret_cast<VyrHandle>(data)) != 0;
    world->decodingFlags = saved;
    if (live)
        return 1;
    // No live marked object: a word this small is no address either (the lowest pages of the
    // address space are never mapped); it names a marked object that is gone or never was.
    if (reinterpret_cast<uintptr_t>(data) < 0x10000)
        raise_error(world, MSG_ENC_UNKNOWN_MARK, nullptr);
    return 0;
}

uint32_t ber_put_marked(VyrGlobal* world, const void* handle, uint32_t offset, uint32_t n) {
    if (ber_enc_counting(world)) {
        window(world).counted += n;
        return n;
    }
    if (n == 0)
        return 0;
    const VyrMemoryManager* mm = world->memoryManager;
    VyrCodecWindow& w = window(world);
    bool forward = ber_enc_forward(world);
    uint32_t used = ber_out_used(world);
    unsigned char* before = w.block;
    unsigned char* block;
    if (offset == 0)
        block = mm->mm_append_output(world, handle, nullptr, &used, n);
    else if (mm_is_own(world))
        block = mm_append_output_at(world, handle, offset, nullptr, &used, n);
    else
        raise_error(world, MSG_ENC_UNKNOWN_MARK, nullptr);
    // The memory manager went on in its current block, or in a new block of the output block
    // size when the octets passed the end of the one the window had: the window follows it.
    if (block != before)
        w.length = mm_block_size(world);
    w.block = block;
    w.pos = forward ? used : w.length - used;
    return n;
}

uint32_t ber_put_be_int(VyrGlobal* world, uint32_t n, uint64_t value) {
    unsigned char octets[8];
    if (n < 1 || n > 8)
        ber_enc_raise(world, MSG_UNKNOWN_SIZE, n);
    for (uint32_t i = 0; i < n; ++i)
        octets[i] = uint8_t(value >> (8 * (n - 1 - i)));
    return ber_put_bytes(world, n, octets);
}

uint32_t ber_length_size(uint32_t length) {
    if (length < 0x80)
        return 1;
    uint32_t n = 1;
    while (n < 4 && (length >> (8 * n)) != 0)
        ++n;
    return n + 1;
}

uint32_t ber_put_tag(VyrGlobal* world, uint16_t tag, bool constructed) {
    unsigned char octets[3];
    uint32_t number = tag & 0x3FFFu;
    unsigned char first = uint8_t(((tag >> 14) & 0x3u) << 6);
    if (constructed)
        first |= 0x20;
    uint32_t n;
    if (number <= 30) {
        octets[0] = uint8_t(first | number);
        n = 1;
    } else if (number <= 127) {
        octets[0] = uint8_t(first | 0x1F);
        octets[1] = uint8_t(number);
        n = 2;
    } else {
        octets[0] = uint8_t(first | 0x1F);
        octets[1] = uint8_t(0x80 | (number >> 7));
        octets[2] = uint8_t(number & 0x7F);
        n = 3;
    }
    if (world->internalFlags & IF_TRACING) {
        VyrTraceRecordFields& t = world->inner->traceRecords;
        t.traceItemTag = tag;
        t.traceItemConstructed = constructed ? 1 : 0;
    }
    return ber_put_bytes(world, n, octets);
}

uint32_t ber_put_base128(VyrGlobal* world, uint64_t value) {
    unsigned char octets[10];
    uint32_t n = base128_size(value);
    for (uint32_t i = 0; i < n; ++i) {
        auto group = uint8_t((value >> (7 * (n - 1 - i))) & 0x7F);
        octets[i] = i + 1 < n ? uint8_t(group | 0x80) : group;
    }
    return ber_put_bytes(world, n, octets);
}

uint32_t ber_put_leading_tags(VyrGlobal* world, const ct_type_entry* type, uint32_t levels, int32_t form,
                              bool open_type) {
    uint16_t count = ber_enc_tag_count(world, type);
    const uint16_t* tags = ber_enc_tags(world, type);
    if (levels > count)
        levels = count;
    uint32_t written = 0;
    for (uint32_t i = 0; i < levels; ++i) {
        bool constructed = i + 1 != count || form == BER_FORM_CONSTRUCTED;
        written += ber_put_tag(world, tags[i], constructed);
        bool own_length = !(open_type && i + 1 == levels);
        if (constructed && own_length) {
            written += uint32_t(put_byte(world, 0x80));
            if (world->internalFlags & IF_TRACING) {
                // The level's pair of the trace record: its tag with the indefinite length.
                world->inner->traceRecords.traceItemValue = -1;
                ber_trace_end(world);
            }
        }
    }
    return written;
}

uint32_t ber_put_eocs(VyrGlobal* world, uint32_t count) {
    static const unsigned char zeros[16] = {};
    uint32_t written = 0;
    while (count > 0) {
        uint32_t pairs = count < 8 ? count : 8;
        written += ber_put_bytes(world, 2 * pairs, zeros);
        count -= pairs;
    }
    return written;
}

// --- Groups --------------------------------------------------------------------------------------

void ber_out_group_begin(VyrGlobal* world) {
    if (ber_enc_counting(world))
        return;
    uint32_t size = 0;
    unsigned char* block = world->memoryManager->mm_push_segment(world, nullptr, ber_out_used(world), &size);
    encoder_fields(world).groupDepth++;
    ber_out_resume(world, block, size);
}

void ber_out_group_next(VyrGlobal* world) {
    if (ber_enc_counting(world))
        return;
    uint32_t size = 0;
    unsigned char* block = world->memoryManager->mm_join_segment(world, 0, ber_out_used(world), &size);
    ber_out_resume(world, block, size);
}

void ber_out_group_finish(VyrGlobal* world, bool sort, uint8_t mask) {
    if (ber_enc_counting(world))
        return;
    const VyrMemoryManager* mm = world->memoryManager;
    VyrMmOutputList* collector = mm->mm_collect_segment(world, 0, ber_out_used(world));
    if (sort)
        mm->mm_sort_triples(world, collector, mask);
    encoder_fields(world).groupDepth--;
    uint32_t size = 0;
    unsigned char* block = mm->mm_write_segments(world, nullptr, 0, &size);
    ber_out_resume(world, block, size);
}

// --- Lists and temporary blocks ----------------------------------------------------------------

uint32_t ber_list_push_all(VyrGlobal* world, void* first) {
    uint32_t count = 0;
    for (void* node = first; node; node = *static_cast<void**>(node)) {
        world->memoryManager->mm_push_pointer(world, node);
        ++count;
    }
    return count;
}

void* ber_list_pop(VyrGlobal* world) {
    void* node = nullptr;
    world->memoryManager->mm_pop_pointer(world, &node, 0);
    return node;
}

void* ber_enc_temp(VyrGlobal* world, uint32_t size) {
    return world->memoryManager->mm_alloc_tracked(world, size);
}

void ber_enc_free_temp(VyrGlobal* world, void* block) {
    world->memoryManager->mm_free_tracked(world, block, 1);
}

void ber_encoder_register() {
    ber_octet_ops.put_byte = put_byte;
    ber_octet_ops.put_octets = put_octets;
    ber_octet_ops.put_length = put_length;
}
