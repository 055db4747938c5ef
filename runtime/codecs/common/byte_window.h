// The byte windows of the codecs: the decoders read their input and the encoders write their
// output through a window over one block of the memory manager at a time (the world's
// `codecs.input` and `codecs.output`, VyrCodecWindow of world.h). A window knows its bounds:
// reading past the block asks the memory manager for the next one, which raises the end of
// the input (row 45) when there is none; a window over a content already in memory (`over`)
// has no next block and raises the end of the input itself. Writing past the block hands the
// full block to the memory manager, which answers with the next one or raises "Output buffer
// too small" (row 1) for a caller's buffer; a bounded output raises row 1 itself.
//
// The windows are light handles over the world's words: make one where it is needed
// (byte_input in(world)), it costs nothing. The common reads and writes are inline; crossing a
// block, the memory manager's calls and the errors are out of line. The bit windows
// (bit_window.h) work on the same words.
#pragma once

#include <cstdint>
#include <cstring>

#include "runtime/core/world.h"

// How an output window writes (`VyrCodecWindow::mode`).
enum : uint8_t {
    WINDOW_FORWARD = 0,     // front to back: `pos` counts the octets written into the block
    WINDOW_BACKWARD = 1,    // back to front: `pos` is the index of the first written octet
    WINDOW_COUNT = 2,       // nothing is written; `counted` adds the octets (DETERMINE_ENC_LENGTH)
};

// The decoders' input window.
class byte_input {
public:
    explicit byte_input(VyrGlobal* world) : world_(world), w_(world->codecs.input) {}

    // Starts the input of a decode: the memory manager's first block of the input *data of
    // *length octets (a buffer or a marked object); *length receives the first block's length.
    // The absolute position starts at 0.
    void begin(unsigned char** data, int32_t* length);
    // Reads the `length` octets at `octets` and nothing after them (a content already in
    // memory): a read past them raises the end of the input.
    void over(unsigned char* octets, uint32_t length);
    // Ends the input after the octets read in the current block: the memory manager learns
    // what was consumed. Returns the length that remains of the input (-1 when unknown) and
    // stores the input's data word at *data.
    int32_t end(unsigned char** data);

    // Octets left in the current block.
    uint32_t available() const { return w_.length > w_.pos ? w_.length - w_.pos : 0; }
    bool holds(uint32_t n) const { return available() >= n; }
    // The absolute position: the octets of earlier blocks and those read of this one.
    uint64_t position() const { return uint64_t(world_->inputOffset) + w_.pos; }
    // The index of the next octet in the current block.
    uint32_t index() const { return w_.pos; }

    // Makes at least one octet available, moving to the next block when this one is read.
    void ready() {
        if (w_.pos >= w_.length)
            next_block();
    }
    // The next octet; `ready` or `holds` must have been asked.
    uint8_t take() { return w_.block[w_.pos++]; }
    // The next octet, moving to the next block when needed.
    uint8_t get() {
        ready();
        return take();
    }
    // The next octet without passing it.
    uint8_t peek() {
        ready();
        return w_.block[w_.pos];
    }
    // The octets at the position in the current block (`holds` decides how many may be used)
    // and passing n of them.
    const unsigned char* here() const { return w_.block + w_.pos; }
    void advance(uint32_t n) { w_.pos += n; }
    // Steps back over n octets passed in the current block (at most to its start): a reader
    // that took the whole block gives back what it did not use.
    void retreat(uint32_t n) { w_.pos -= n < w_.pos ? n : w_.pos; }

    // Copies the next n octets to `out` (null: passes them), across blocks.
    void read(unsigned char* out, uint64_t n) {
        if (n <= available()) {
            if (out)
                std::memcpy(out, w_.block + w_.pos, size_t(n));
            w_.pos += uint32_t(n);
            return;
        }
        read_across(out, n);
    }

    // Moves to the next block of the input; raises the end of the input (row 45) when none
    // follows or the window is bounded.
    void next_block();
    // Whether input follows the current block: for input read from a file, whether the file
    // holds a further octet (looked at without reading it); input in memory is one block.
    bool more_after_block() const;

private:
    void read_across(unsigned char* out, uint64_t n);

    VyrGlobal* world_;
    VyrCodecWindow& w_;
};

// The encoders' output window.
class byte_output {
public:
    explicit byte_output(VyrGlobal* world) : world_(world), w_(world->codecs.output) {}

    // Starts writing into `block` of `size` octets in `mode` (WINDOW_*); a bounded window has
    // no next block. The octets counted start at 0.
    void start(unsigned char* block, uint32_t size, uint8_t mode, bool bounded = false);
    // Goes on in `block` of `size` octets (a block the memory manager handed back): forward at
    // its front, backward at its end.
    void resume(unsigned char* block, uint32_t size) {
        w_.block = block;
        w_.length = size;
        w_.pos = w_.mode == WINDOW_BACKWARD ? size : 0;
    }

    bool counting() const { return w_.mode == WINDOW_COUNT; }
    bool backward() const { return w_.mode == WINDOW_BACKWARD; }
    // Octets written into the current block.
    uint32_t used() const { return w_.mode == WINDOW_BACKWARD ? w_.length - w_.pos : w_.pos; }
    // Octets counted (WINDOW_COUNT).
    uint64_t counted() const { return w_.counted; }

    // Writes one octet: after what is written (forward) or in front of it (backward).
    void put(uint8_t octet) {
        switch (w_.mode) {
        case WINDOW_FORWARD:
            if (w_.pos >= w_.length)
                next_block();
            w_.block[w_.pos++] = octet;
            return;
        case WINDOW_BACKWARD:
            if (w_.pos == 0)
                next_block();
            w_.block[--w_.pos] = octet;
            return;
        default:
            ++w_.counted;
            return;
        }
    }
    // Writes n octets in their order (backward: the run ends up in front of what is written).
    void put(const unsigned char* octets, uint64_t n) {
        if (w_.mode == WINDOW_FORWARD && n <= uint64_t(w_.length - w_.pos)) {
            std::memcpy(w_.block + w_.pos, octets, size_t(n));
            w_.pos += uint32_t(n);
            return;
        }
        if (w_.mode == WINDOW_BACKWARD && n <= w_.pos) {
            w_.pos -= uint32_t(n);
            std::memcpy(w_.block + w_.pos, octets, size_t(n));
            return;
        }
        put_across(octets, n);
    }

    // Hands the full block to the memory manager and goes on in the block it answers with;
    // a bounded window raises "Output buffer too small" (row 1) instead.
    void next_block();

private:
    void put_across(const unsigned char* octets, uint64_t n);

    VyrGlobal* world_;
    VyrCodecWindow& w_;
};
