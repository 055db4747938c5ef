// The memory manager's encoder output: output lists of blocks (a caller's buffer, blocks of
// the output block size, or a file written block by block, backward encodings through a
// spool file), and the nested segments in which SET OF elements are encoded one by one, sorted
// by their octets and written back in order.
//
// A forward list writes each block from its start; a backward list (an encoding built from its
// end) fills each block from its end, and its entries lie in the order the encoder wrote them,
// so the encoding reads from the last entry to the first.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/core/memory_internal.h"

namespace {

constexpr uint32_t SPOOL_JOIN_LIMIT = 4064;

size_t list_bytes(uint32_t cap_exp) {
    return offsetof(VyrMmOutputList, entries) + (size_t(1) << cap_exp) * sizeof(VyrMmOutputEntry);
}

bool forward(const VyrMmOutputList* list) {
    return (list->flags & OL_FORWARD) != 0;
}

// The used octets of an entry.
const unsigned char* used_part(const VyrMmOutputList* list, const VyrMmOutputEntry& e) {
    return forward(list) ? e.block : e.block + (e.size - e.used);
}

// Appends an entry, replacing a full list by a copy with twice the room (relinked in place).
VyrMmOutputList* append_entry(VyrGlobal* w, VyrMmOutputList* list, VyrMmOutputEntry entry) {
    if (list->count == (1u << list->capExp)) {
        VyrMmOutputList* bigger = mm_new_output_list(w, list->capExp + 1, list->flags & ~OL_EMBEDDED);
        std::memcpy(bigger->entries, list->entries, list->count * sizeof(VyrMmOutputEntry));
        bigger->count = list->count;
        bigger->enclosing = list->enclosing;
        bigger->front = list->front;
        if (bigger->front)
            *bigger->front = bigger;
        if (bigger->enclosing)
            bigger->enclosing->front = &bigger->enclosing;
        if (!(list->flags & OL_EMBEDDED))
            w->blockFree(w, list);
        list = bigger;
    }
    list->entries[list->count++] = entry;
    return list;
}

// The total of the used octets of a list.
uint64_t used_total(const VyrMmOutputList* list) {
    uint64_t total = 0;
    for (uint32_t i = 0; i < list->count; ++i)
        total += list->entries[i].used;
    return total;
}

// Copies the used octets of a list, in encoding order, into `out`.
void copy_in_order(const VyrMmOutputList* list, unsigned char* out) {
    if (forward(list)) {
        for (uint32_t i = 0; i < list->count; ++i) {
            std::memcpy(out, used_part(list, list->entries[i]), list->entries[i].used);
            out += list->entries[i].used;
        }
    } else {
        for (uint32_t i = list->count; i-- > 0;) {
            std::memcpy(out, used_part(list, list->entries[i]), list->entries[i].used);
            out += list->entries[i].used;
        }
    }
}

// Writes `n` octets to a stream; a failed write raises file-error sub-code 5.
void write_or_raise(VyrGlobal* w, FILE* stream, const void* data, size_t n) {
    if (n && std::fwrite(data, 1, n, stream) != n)
        mm_raise_file_error(w, MMS_WRITE);
}

// Writes one piece to the stream of the encoding: straight to the target when forward, to the
// spool file followed by its 4-octet length when backward.
void stream_piece(VyrGlobal* w, const VyrMmOutputList* list, const unsigned char* data, uint32_t n) {
    VyrMemoryState& mm = w->mm;
    if (forward(list)) {
        write_or_raise(w, mm.targetStream, data, n);
        mm.streamedOctets += n;
    } else {
        write_or_raise(w, mm.spoolStream, data, n);
        write_or_raise(w, mm.spoolStream, &n, sizeof n);
    }
}

bool streaming(const VyrGlobal* w) {
    return w->mm.targetStream != nullptr;
}

static_assert(sizeof(VyrMemoryState::embeddedOutput) >= offsetof(VyrMmOutputList, entries) + sizeof(VyrMmOutputEntry),
              "the embedded output list holds one entry");

// The outermost list of an encode: the one embedded in the world's memory state, with room for
// one entry (a list that needs more moves to a block, append_entry).
VyrMmOutputList* outermost_list(VyrGlobal* w, uint32_t flags) {
    auto* list = reinterpret_cast<VyrMmOutputList*>(w->mm.embeddedOutput);
    std::memset(list, 0, offsetof(VyrMmOutputList, entries) + sizeof(VyrMmOutputEntry));
    list->flags = flags | OL_EMBEDDED;
    return list;
}

// A block of the output block size: the one the last encode kept, when it has that size and the
// world still allocates with the manager's own functions (it came from them), else a new one.
unsigned char* take_output_block(VyrGlobal* w) {
    VyrMemoryState& mm = w->mm;
    if (mm.spareBlock && mm.spareSize == mm.outputBlockSize && mm_own_block_functions(w)) {
        unsigned char* block = mm.spareBlock;
        mm.spareBlock = nullptr;
        mm.spareSize = 0;
        return block;
    }
    return mm_get_block(w, mm.outputBlockSize);
}

// Frees an output block of a list; the first one of the output block size is kept for the next
// encode instead, while the block functions are the manager's own (the manager frees it at the
// end of the world).
void release_output_block(VyrGlobal* w, unsigned char* block, uint32_t size) {
    VyrMemoryState& mm = w->mm;
    if (block && !mm.spareBlock && size == mm.outputBlockSize && mm_own_block_functions(w)) {
        mm.spareBlock = block;
        mm.spareSize = size;
        return;
    }
    w->blockFree(w, block);
}

// The block that receives a finished encoding of `size` octets (at least 1): while the world
// allocates with malloc itself, a block that a freed value or encoding left in the world's record
// of kept pieces when one fits (vyrFreeBuf keeps them there), else a new block.
unsigned char* result_block(VyrGlobal* w, size_t size) {
    if (mm_plain_process_allocator(w))
        if (void* kept = mm_take_kept_piece(w, size))
            return static_cast<unsigned char*>(kept);
    return mm_get_block(w, size);
}

} // namespace

VyrMmOutputList* mm_new_output_list(VyrGlobal* w, uint32_t cap_exp, uint32_t flags) {
    auto* list = static_cast<VyrMmOutputList*>(w->blockAllocate(w, list_bytes(cap_exp)));
    if (!list)
        mm_raise(w, MMK_OUT_OF_MEMORY, list_bytes(cap_exp));
    std::memset(list, 0, list_bytes(cap_exp));
    list->capExp = cap_exp;
    list->flags = flags;
    return list;
}

void mm_free_output_list(VyrGlobal* w, VyrMmOutputList* list) {
    if (!list)
        return;
    if (list->flags & OL_OWNS_BLOCKS)
        for (uint32_t i = 0; i < list->count; ++i)
            release_output_block(w, list->entries[i].block, list->entries[i].size);
    if (!(list->flags & OL_EMBEDDED))
        w->blockFree(w, list);
}

void mm_release_output(VyrGlobal* w) {
    VyrMemoryState& mm = w->mm;
    while (mm.outputList) {
        VyrMmOutputList* list = mm.outputList;
        mm.outputList = list->enclosing;
        mm_free_output_list(w, list);
    }
    if (mm.spoolStream) {
        std::fclose(mm.spoolStream);
        mm.spoolStream = nullptr;
    }
    if (mm.spoolName) {
        std::remove(mm.spoolName);
        mm.rawFree(mm.spoolName);
        mm.spoolName = nullptr;
    }
    if (mm.targetStream && mm.targetOwned)
        std::fclose(mm.targetStream);
    mm.targetStream = nullptr;
    mm.targetOwned = 0;
}

void mm_sort_output_entries(VyrMmOutputList* list, uint8_t mask, uint32_t* order) {
    uint32_t n = list->count;
    auto less = [&](const VyrMmOutputEntry& a, const VyrMmOutputEntry& b) {
        const unsigned char* pa = used_part(list, a);
        const unsigned char* pb = used_part(list, b);
        uint32_t common = std::min(a.used, b.used);
        for (uint32_t i = 0; i < common; ++i) {
            unsigned ca = pa[i], cb = pb[i];
            if (i == 0 && mask) {
                ca |= mask;
                cb |= mask;
            }
            if (ca != cb)
                return ca < cb;
        }
        return a.used < b.used;
    };
    // Gaps 1, 2, then each the sum of the two before; 47 of them pass 2^32.
    uint32_t gaps[48] = {1, 2};
    size_t count = 2;
    while (count < 48 && gaps[count - 1] <= n) {
        uint64_t next = uint64_t(gaps[count - 1]) + gaps[count - 2];
        gaps[count++] = next > UINT32_MAX ? UINT32_MAX : uint32_t(next);
    }
    for (size_t g = count; g-- > 0;) {
        uint32_t gap = gaps[g];
        if (gap > n)
            continue;
        for (uint32_t i = gap; i < n; ++i) {
            VyrMmOutputEntry item = list->entries[i];
            uint32_t item_order = order ? order[i] : 0;
            uint32_t j = i;
            while (j >= gap && less(item, list->entries[j - gap])) {
                list->entries[j] = list->entries[j - gap];
                if (order)
                    order[j] = order[j - gap];
                j -= gap;
            }
            list->entries[j] = item;
            if (order)
                order[j] = item_order;
        }
    }
}

namespace {

// mm_begin_encode_output by its full rules: files, a caller's buffer, the length alone, lists
// left by an earlier encode. Out of line, so that the common case in front of it needs no frame.
[[gnu::noinline]] unsigned char* begin_encode_output_general(VyrGlobal* w, unsigned char** buffer, int32_t* length,
                                                            int32_t fwd) {
    VyrMemoryState& mm = w->mm;
    mm_set_block_sizes(w);
    if (w->encodingFlags & DETERMINE_ENC_LENGTH)
        return nullptr;
    mm_release_output(w);
    mm.streamedOctets = 0;
    uint32_t dir = fwd ? uint32_t(OL_FORWARD) : 0u;
    unsigned char* start = buffer ? *buffer : nullptr;
    if (VyrMark* mark = mm_live_mark(w, reinterpret_cast<VyrHandle>(start))) {
        const char* name = reinterpret_cast<const char*>(mark->data);
        long offset = length ? *length : 0;
        FILE* target = nullptr;
        if (mm.outputFile.stream && name && mm.outputFile.name && std::strcmp(mm.outputFile.name, name) == 0) {
            target = mm.outputFile.stream;
        } else {
            target = name ? std::fopen(name, offset ? "ab" : "wb") : nullptr;
            if (!target)
                mm_raise_file_error(w, MMS_OPEN_OUTPUT);
            mm.targetOwned = 1;
        }
        mm.targetStream = target;
        if (offset && std::fseek(target, 0, SEEK_END) == 0) {
            long end = std::ftell(target);
            std::fseek(target, std::min(offset, end), SEEK_SET);
        }
        if (!fwd) {
            mm.spoolStream = mm_make_temp_file(w, &mm.spoolName);
            if (!mm.spoolStream)
                mm_raise_file_error(w, MMS_OPEN_TEMP);
        }
        mm.outputList = outermost_list(w, dir | OL_OWNS_BLOCKS);
        mm.outputList->front = &mm.outputList;
        unsigned char* block = take_output_block(w);
        mm.outputList->entries[0] = VyrMmOutputEntry{block, mm.outputBlockSize, 0};
        mm.outputList->count = 1;
        if (length)
            *length = int32_t(mm.outputBlockSize);
        return block;
    }
    int32_t size = length ? *length : 0;
    if ((start && size == 0) || (!start && size != 0))
        mm_raise(w, MMK_UNRECOGNIZED, 3);
    if (start) {
        mm.outputList = outermost_list(w, dir);
        mm.outputList->entries[0] = VyrMmOutputEntry{start, uint32_t(size), 0};
    } else {
        mm.outputList = outermost_list(w, dir | OL_OWNS_BLOCKS);
        unsigned char* block = take_output_block(w);
        mm.outputList->entries[0] = VyrMmOutputEntry{block, mm.outputBlockSize, 0};
        size = int32_t(mm.outputBlockSize);
    }
    mm.outputList->front = &mm.outputList;
    mm.outputList->count = 1;
    if (length)
        *length = size;
    return mm.outputList->entries[0].block;
}

} // namespace

namespace mmops {

// Starts an encoding. `*buffer` null: blocks of the output block size; a caller's buffer of
// `*length` octets: the only block; a marked file: the encoding goes to the file (from the
// offset `*length`). Returns the first block and puts its size in `*length`; null for a file
// (the encoder then takes blocks with mm_next_output_block) or when only the length is wanted.
unsigned char* mm_begin_encode_output(VyrGlobal* w, unsigned char** buffer, int32_t* length, int32_t fwd) {
    VyrMemoryState& mm = w->mm;
    // The common case, a forward encoding in memory into blocks of the manager when nothing of an
    // earlier encode is left to release and the block that encode kept has the output block
    // size: that block is the first, without the tests of files and lists below.
    const uint32_t block_size = w->vyrblock ? w->vyrblock : MM_DEFAULT_BLOCK;
    if (fwd && buffer && !*buffer && length && *length == 0 && !(w->encodingFlags & DETERMINE_ENC_LENGTH) &&
        !mm.outputList && !mm.spoolStream && !mm.spoolName && !mm.targetStream && mm.spareBlock &&
        mm.spareSize == block_size && mm_own_block_functions(w)) {
        mm_set_block_sizes(w);
        mm.targetOwned = 0;
        mm.streamedOctets = 0;
        unsigned char* block = mm.spareBlock;
        mm.spareBlock = nullptr;
        mm.spareSize = 0;
        VyrMmOutputList* list = outermost_list(w, OL_FORWARD | OL_OWNS_BLOCKS);
        list->entries[0] = VyrMmOutputEntry{block, block_size, 0};
        list->front = &mm.outputList;
        list->count = 1;
        mm.outputList = list;
        *length = int32_t(block_size);
        return block;
    }
    return begin_encode_output_general(w, buffer, length, fwd);
}

// Hands the encoder its next block after it wrote `used` octets into the current one. With a
// file attached to the outermost list the full block goes to the file and is reused.
unsigned char* mm_next_output_block(VyrGlobal* w, VyrMmOutputList* list, uint32_t used, uint32_t* size) {
    VyrMemoryState& mm = w->mm;
    if (!list)
        list = mm.outputList;
    if (!list || list->count == 0)
        mm_raise(w, MMK_UNRECOGNIZED, 3);
    VyrMmOutputEntry& current = list->entries[list->count - 1];
    current.used = used;
    if (!(list->flags & OL_OWNS_BLOCKS))
        mm_raise(w, MMK_BUFFER_TOO_SMALL, current.size);
    if (streaming(w) && !list->enclosing) {
        for (uint32_t i = 0; i < list->count; ++i)
            stream_piece(w, list, used_part(list, list->entries[i]), list->entries[i].used);
        for (uint32_t i = 0; i + 1 < list->count; ++i)
            w->blockFree(w, list->entries[i].block);
        list->entries[0] = VyrMmOutputEntry{current.block, current.size, 0};
        list->count = 1;
        std::memset(list->entries[0].block, 0, list->entries[0].size);
        if (size)
            *size = list->entries[0].size;
        return list->entries[0].block;
    }
    unsigned char* block = mm_get_block(w, mm.outputBlockSize);
    list = append_entry(w, list, VyrMmOutputEntry{block, mm.outputBlockSize, 0});
    if (size)
        *size = mm.outputBlockSize;
    return block;
}

// Copies `count` octets of a memory block or a marked file into the output next to the `*used`
// octets of the current block: behind them when the list is written front to back, in front
// of them when it is written from its end (the octets keep their order in the encoding, the
// last one going in first). Returns the block being written and updates `*used`.
unsigned char* mm_append_output(VyrGlobal* w, const void* source, VyrMmOutputList* list, uint32_t* used,
                                uint32_t count) {
    return mm_append_output_at(w, source, 0, list, used, count);
}

} // namespace mmops

unsigned char* mm_append_output_at(VyrGlobal* w, const void* source, uint32_t offset, VyrMmOutputList* list,
                                   uint32_t* used, uint32_t count) {
    using namespace mmops;
    VyrMemoryState& mm = w->mm;
    if (!list)
        list = mm.outputList;
    if (!list || list->count == 0)
        mm_raise(w, MMK_UNRECOGNIZED, 3);
    bool ahead = forward(list);
    // A list that runs out of entries is replaced by a larger copy, which its neighbours are
    // relinked to: the current list is found again as the world's current list.
    bool current = list == mm.outputList;
    auto put = [&](const unsigned char* data, uint32_t n) {
        while (n > 0) {
            VyrMmOutputEntry* e = &list->entries[list->count - 1];
            if (*used == e->size) {
                uint32_t size = 0;
                mm_next_output_block(w, list, *used, &size);
                if (current)
                    list = mm.outputList;
                *used = 0;
                e = &list->entries[list->count - 1];
            }
            uint32_t step = std::min(n, e->size - *used);
            if (ahead) {
                std::memcpy(e->block + *used, data, step);
                data += step;
            } else {
                std::memcpy(e->block + (e->size - *used - step), data + (n - step), step);
            }
            *used += step;
            n -= step;
        }
    };
    if (VyrMark* mark = mm_live_mark(w, reinterpret_cast<VyrHandle>(source))) {
        FILE* file = std::fopen(reinterpret_cast<const char*>(mark->data), "rb");
        if (!file)
            mm_raise_file_error(w, MMS_READ);
        // Front to back the file is read from the offset on; from the end, piece by piece from
        // the last octets back, each piece going in front of the one before. A file shorter
        // than the octets asked for is a read error.
        unsigned char chunk[512];
        uint32_t left = count;
        if (ahead && std::fseek(file, long(offset), SEEK_SET) != 0) {
            std::fclose(file);
            mm_raise_file_error(w, MMS_READ);
        }
        while (left > 0) {
            uint32_t step = std::min<uint32_t>(left, sizeof chunk);
            size_t n = 0;
            if (ahead || std::fseek(file, long(uint64_t(offset) + left - step), SEEK_SET) == 0)
                n = std::fread(chunk, 1, step, file);
            if (n != step) {
                std::fclose(file);
                mm_raise_file_error(w, MMS_READ);
            }
            put(chunk, step);
            left -= step;
        }
        std::fclose(file);
    } else {
        put(static_cast<const unsigned char*>(source) + offset, count);
    }
    return list->entries[list->count - 1].block;
}

namespace {

// mm_end_encode_output by its full rules: lists of several blocks or a caller's buffer, files and
// spool files. Out of line, so that the common case in front of it stays short.
[[gnu::noinline]] int32_t end_encode_output_general(VyrGlobal* w, uint32_t used, unsigned char** buffer,
                                                    int32_t* length) {
    VyrMemoryState& mm = w->mm;
    VyrMmOutputList* list = mm.outputList;
    if (!list || list->count == 0)
        return 0;
    while (list->enclosing)
        list = list->enclosing;
    if (list == mm.outputList)
        list->entries[list->count - 1].used = used;
    uint64_t total = used_total(list);
    if (streaming(w)) {
        for (uint32_t i = 0; i < list->count; ++i)
            stream_piece(w, list, used_part(list, list->entries[i]), list->entries[i].used);
        uint64_t written = mm.streamedOctets;
        if (!forward(list)) {
            // Read the spool back from its end: each piece is followed by its length.
            long at = std::ftell(mm.spoolStream);
            std::vector<unsigned char> piece;
            written = 0;
            while (at > 0) {
                uint32_t n = 0;
                if (at < long(sizeof n) || std::fseek(mm.spoolStream, at - long(sizeof n), SEEK_SET) != 0 ||
                    std::fread(&n, 1, sizeof n, mm.spoolStream) != sizeof n || long(n) > at - long(sizeof n))
                    mm_raise_file_error(w, MMS_READ);
                at -= long(sizeof n) + long(n);
                piece.resize(std::max<size_t>(n, mm.outputBlockSize));
                if (std::fseek(mm.spoolStream, at, SEEK_SET) != 0 ||
                    std::fread(piece.data(), 1, n, mm.spoolStream) != n)
                    mm_raise_file_error(w, MMS_READ);
                write_or_raise(w, mm.targetStream, piece.data(), n);
                written += n;
            }
        }
        if (std::fflush(mm.targetStream) != 0)
            mm_raise_file_error(w, MMS_WRITE);
        if (mm.targetOwned) {
            FILE* target = mm.targetStream;
            mm.targetStream = nullptr;
            mm.targetOwned = 0;
            if (std::fclose(target) != 0)
                mm_raise_file_error(w, MMS_CLOSE_OUTPUT);
        }
        mm_release_output(w);
        if (length)
            *length = int32_t(written);
        return 0;
    }
    if (!(list->flags & OL_OWNS_BLOCKS)) {
        const VyrMmOutputEntry& e = list->entries[0];
        if (buffer)
            *buffer = const_cast<unsigned char*>(used_part(list, e));
        if (length)
            *length = int32_t(e.used);
        mm_release_output(w);
        return 0;
    }
    if (total > 0x7FFFFFFF)
        mm_raise(w, MMK_ABOVE_VYRBLOCK, uintptr_t(total));
    unsigned char* out = result_block(w, total ? size_t(total) : 1);
    copy_in_order(list, out);
    mm_release_output(w);
    if (buffer)
        *buffer = out;
    if (length)
        *length = int32_t(total);
    return 0;
}

} // namespace

namespace mmops {

// Finishes an encoding whose current block holds `used` octets. Memory output: `*buffer` and
// `*length` receive the encoding (one block of the blocks' total, or the used part of the
// caller's buffer). File output: the last blocks are written, a spool file is copied into the
// target in order, and `*length` receives the octets written.
int32_t mm_end_encode_output(VyrGlobal* w, uint32_t used, unsigned char** buffer, int32_t* length, uintptr_t) {
    VyrMemoryState& mm = w->mm;
    VyrMmOutputList* list = mm.outputList;
    // The common case, an encoding in one block of the manager's in memory (the outermost list
    // alone): copied out whole, and the block released, without the walks over lists and
    // entries of the full rules.
    if (list && list->count == 1 && !list->enclosing && (list->flags & OL_OWNS_BLOCKS) && !streaming(w) &&
        !mm.spoolStream && !mm.spoolName && used <= 0x7FFFFFFF) {
        list->entries[0].used = used;
        const VyrMmOutputEntry e = list->entries[0];
        unsigned char* out = result_block(w, e.used ? e.used : 1);
        std::memcpy(out, used_part(list, e), e.used);
        mm.outputList = nullptr;
        mm.targetOwned = 0;
        // The embedded list holds nothing else to free: its block alone is released.
        if (list->flags & OL_EMBEDDED)
            release_output_block(w, e.block, e.size);
        else
            mm_free_output_list(w, list);
        if (buffer)
            *buffer = out;
        if (length)
            *length = int32_t(e.used);
        return 0;
    }
    return end_encode_output_general(w, used, buffer, length);
}

// Frees the output lists; closes and removes the spool file.
void mm_release_encode_output(VyrGlobal* w) {
    mm_release_output(w);
}

// Starts the segments of a SET OF: a collector and, in front of it, the first element's list.
unsigned char* mm_push_segment(VyrGlobal* w, VyrMmOutputList** list_out, uint32_t used, uint32_t* size) {
    VyrMemoryState& mm = w->mm;
    VyrMmOutputList* current = mm.outputList;
    if (!current)
        mm_raise(w, MMK_UNRECOGNIZED, 3);
    current->entries[current->count - 1].used = used;
    uint32_t dir = current->flags & OL_FORWARD;
    VyrMmOutputList* collector = mm_new_output_list(w, 0, dir | OL_OWNS_BLOCKS);
    collector->enclosing = current;
    current->front = &collector->enclosing;
    VyrMmOutputList* element = mm_new_output_list(w, 0, dir | OL_OWNS_BLOCKS);
    element->enclosing = collector;
    collector->front = &element->enclosing;
    unsigned char* block = mm_get_block(w, mm.outputBlockSize);
    element->entries[0] = VyrMmOutputEntry{block, mm.outputBlockSize, 0};
    element->count = 1;
    element->front = &mm.outputList;
    mm.outputList = element;
    if (list_out)
        *list_out = element;
    if (size)
        *size = mm.outputBlockSize;
    return block;
}

namespace {

// Joins the used octets of the element list into one block appended to the collector and
// empties the element list down to its first block.
void join_element(VyrGlobal* w, uint32_t used) {
    VyrMemoryState& mm = w->mm;
    VyrMmOutputList* element = mm.outputList;
    if (!element || !element->enclosing)
        mm_raise(w, MMK_UNRECOGNIZED, 3);
    element->entries[element->count - 1].used = used;
    uint64_t total = used_total(element);
    if (total > 0) {
        unsigned char* block = mm_get_block(w, size_t(total));
        copy_in_order(element, block);
        VyrMmOutputList* collector = element->enclosing;
        collector = append_entry(w, collector, VyrMmOutputEntry{block, uint32_t(total), uint32_t(total)});
    }
    for (uint32_t i = 1; i < element->count; ++i)
        w->blockFree(w, element->entries[i].block);
    element->count = 1;
    element->entries[0].used = 0;
}

} // namespace

// Ends one element and hands back the element list's first block, emptied, for the next.
unsigned char* mm_join_segment(VyrGlobal* w, uintptr_t, uint32_t used, uint32_t* size) {
    join_element(w, used);
    VyrMmOutputEntry& first = w->mm.outputList->entries[0];
    if (size)
        *size = first.size;
    return first.block;
}

// Ends the last element, frees the element list and makes the collector current.
VyrMmOutputList* mm_collect_segment(VyrGlobal* w, uintptr_t, uint32_t used) {
    VyrMemoryState& mm = w->mm;
    join_element(w, used);
    VyrMmOutputList* element = mm.outputList;
    VyrMmOutputList* collector = element->enclosing;
    mm_free_output_list(w, element);
    collector->front = &mm.outputList;
    mm.outputList = collector;
    return collector;
}

// Sorts the collector's entries by their octets (Shell sort with gaps 1, 2, 3, 5, 8, ...),
// comparing octet by octet, a prefix before the longer string; a non-zero mask is set into
// both first octets for the comparison. Returns the count.
int32_t mm_sort_triples(VyrGlobal* w, VyrMmOutputList* list, uint8_t mask) {
    if (!list)
        list = w->mm.outputList;
    if (!list)
        return 0;
    mm_sort_output_entries(list, mask, nullptr);
    return int32_t(list->count);
}

// Writes the collector's entries, in their order, into the enclosing list and makes that list
// current again; hands back the free part of the block being written.
unsigned char* mm_write_segments(VyrGlobal* w, VyrMmOutputList** list_out, uintptr_t, uint32_t* size) {
    VyrMemoryState& mm = w->mm;
    VyrMmOutputList* collector = mm.outputList;
    if (!collector || !collector->enclosing)
        mm_raise(w, MMK_UNRECOGNIZED, 3);
    VyrMmOutputList* target = collector->enclosing;
    bool fwd = forward(target);
    if (target->flags & OL_OWNS_BLOCKS) {
        // The block being written stays in place when it holds octets; an empty one is freed.
        VyrMmOutputEntry last = target->entries[target->count - 1];
        if (last.used == 0) {
            w->blockFree(w, last.block);
            target->count--;
        }
        for (uint32_t k = 0; k < collector->count; ++k) {
            uint32_t i = fwd ? k : collector->count - 1 - k;
            target = append_entry(w, target, collector->entries[i]);
        }
        collector->count = 0;
        unsigned char* block = mm_get_block(w, mm.outputBlockSize);
        target = append_entry(w, target, VyrMmOutputEntry{block, mm.outputBlockSize, 0});
    } else {
        VyrMmOutputEntry& buf = target->entries[0];
        for (uint32_t k = 0; k < collector->count; ++k) {
            const VyrMmOutputEntry& e = collector->entries[fwd ? k : collector->count - 1 - k];
            if (uint64_t(buf.used) + e.used > buf.size)
                mm_raise(w, MMK_BUFFER_TOO_SMALL, buf.size);
            unsigned char* at = fwd ? buf.block + buf.used : buf.block + (buf.size - buf.used - e.used);
            std::memcpy(at, e.block, e.used);
            buf.used += e.used;
        }
    }
    mm_free_output_list(w, collector);
    target->front = &mm.outputList;
    mm.outputList = target;
    // A spooled encoding keeps its outermost list small: its octets go to the file as one piece.
    if (streaming(w) && !target->enclosing && (target->flags & OL_OWNS_BLOCKS) &&
        used_total(target) > SPOOL_JOIN_LIMIT) {
        uint64_t total = used_total(target);
        unsigned char* joined = mm_get_block(w, size_t(total));
        copy_in_order(target, joined);
        if (fwd) {
            write_or_raise(w, mm.targetStream, joined, size_t(total));
            mm.streamedOctets += uint32_t(total);
        } else {
            uint32_t n = uint32_t(total);
            write_or_raise(w, mm.spoolStream, joined, n);
            write_or_raise(w, mm.spoolStream, &n, sizeof n);
        }
        w->blockFree(w, joined);
        unsigned char* fresh = mm_get_block(w, SPOOL_JOIN_LIMIT);
        for (uint32_t i = 0; i < target->count; ++i)
            w->blockFree(w, target->entries[i].block);
        target->count = 1;
        target->entries[0] = VyrMmOutputEntry{fresh, SPOOL_JOIN_LIMIT, 0};
    }
    if (list_out)
        *list_out = target;
    VyrMmOutputEntry& current = target->entries[target->count - 1];
    if (size)
        *size = current.size - current.used;
    return fwd ? current.block + current.used : current.block;
}

} // namespace mmops
