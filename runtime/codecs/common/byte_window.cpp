// The out-of-line parts of the byte windows: the start and end of an input, moving to the next
// block of the memory manager in either direction, and the reads and writes that cross blocks.
#include "runtime/codecs/common/byte_window.h"

#include <algorithm>
#include <cstdio>

#include "runtime/codecs/common/memory_input.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"

void byte_input::begin(unsigned char** data, int32_t* length) {
    if (memory_input_begin(world_, *data, *length))
        return;
    w_.pos = 0;
    w_.bitPos = 0;
    w_.bounded = 0;
    w_.data = *data;
    w_.block = decoder_input_begin(world_, &w_.data, length);
    w_.length = w_.block && *length > 0 ? uint32_t(*length) : 0;
    *data = w_.data;
    world_->inputOffset = 0;
}

void byte_input::over(unsigned char* octets, uint32_t length) {
    w_.block = octets;
    w_.data = octets;
    w_.pos = 0;
    w_.bitPos = 0;
    w_.length = octets ? length : 0;
    w_.bounded = 1;
    world_->inputOffset = 0;
}

int32_t byte_input::end(unsigned char** data) {
    int32_t remaining;
    if (memory_input_end(world_, data, &remaining))
        return remaining;
    remaining = decoder_input_end(world_, &w_.data, int32_t(w_.pos));
    *data = w_.data;
    return remaining;
}

void byte_input::next_block() {
    if (w_.bounded)
        mm_raise(world_, MMK_END_OF_INPUT, 0);
    // The memory manager adds the passed block to `inputOffset` itself and raises the end of
    // the input when nothing is left; the window is empty while it works. When no block
    // follows, the window is put back as it was, all read: the end of the decode then tells
    // the memory manager that the last block was consumed, and none of its octets is carried
    // to the next decode as undecoded input.
    int32_t size = 0;
    const uint32_t read_pos = w_.pos, read_length = w_.length;
    unsigned char* read_block = w_.block;
    w_.pos = 0;
    w_.length = 0;
    try {
        w_.block = world_->memoryManager->mm_next_input_block(world_, &w_.data, &size);
    } catch (...) {
        w_.block = read_block;
        w_.pos = read_pos;
        w_.length = read_length;
        throw;
    }
    w_.length = w_.block && size > 0 ? uint32_t(size) : 0;
    if (w_.length == 0)
        mm_raise(world_, MMK_END_OF_INPUT, 0);
}

bool byte_input::more_after_block() const {
    if (w_.bounded)
        return false;
    const VyrMemoryState& mm = world_->mm;
    FILE* stream = mm.inputStream ? mm.inputStream : (mm.inputFromFile ? mm.inputFile.stream : nullptr);
    if (!stream || !mm.inputBlock)
        return false;
    int c = std::fgetc(stream);
    if (c == EOF)
        return false;
    std::ungetc(c, stream);
    return true;
}

void byte_input::read_across(unsigned char* out, uint64_t n) {
    while (n > 0) {
        ready();
        uint64_t step = std::min<uint64_t>(n, available());
        if (out) {
            std::memcpy(out, w_.block + w_.pos, size_t(step));
            out += step;
        }
        w_.pos += uint32_t(step);
        n -= step;
    }
}

void byte_output::start(unsigned char* block, uint32_t size, uint8_t mode, bool bounded) {
    w_.mode = mode;
    w_.bounded = bounded ? 1 : 0;
    w_.bitPos = 0;
    w_.counted = 0;
    resume(block, size);
}

void byte_output::next_block() {
    if (w_.bounded)
        mm_raise(world_, MMK_BUFFER_TOO_SMALL, w_.length);
    uint32_t size = 0;
    unsigned char* block = world_->memoryManager->mm_next_output_block(world_, w_.list, used(), &size);
    if (!block || size == 0)
        mm_raise(world_, MMK_BUFFER_TOO_SMALL, 0);
    resume(block, size);
}

void byte_output::put_across(const unsigned char* octets, uint64_t n) {
    if (w_.mode == WINDOW_COUNT) {
        w_.counted += n;
        return;
    }
    if (w_.mode == WINDOW_FORWARD) {
        while (n > 0) {
            if (w_.pos >= w_.length)
                next_block();
            uint64_t step = std::min<uint64_t>(n, w_.length - w_.pos);
            std::memcpy(w_.block + w_.pos, octets, size_t(step));
            w_.pos += uint32_t(step);
            octets += step;
            n -= step;
        }
        return;
    }
    // Back to front: each block is filled from its end with the tail of the run first.
    while (n > 0) {
        if (w_.pos == 0)
            next_block();
        uint64_t step = std::min<uint64_t>(n, w_.pos);
        w_.pos -= uint32_t(step);
        std::memcpy(w_.block + w_.pos, octets + (n - step), size_t(step));
        n -= step;
    }
}
