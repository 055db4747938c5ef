// A test world for the PER bit layer: the memory manager's output or input set up the way
// the PER entries set it up, the variant chosen, and hexadecimal texts of what was written.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "runtime/codecs/per/per_codec.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/tests/test_world.h"

// Octets as upper-case hexadecimal text without separators.
inline std::string hex_of(const unsigned char* data, size_t n) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < n; ++i) {
        text += digits[data[i] >> 4];
        text += digits[data[i] & 0xF];
    }
    return text;
}

// Octets from hexadecimal text (pairs of digits; spaces are ignored).
inline std::vector<unsigned char> octets_of(const std::string& text) {
    std::vector<unsigned char> out;
    std::string digits;
    for (char c : text)
        if (c != ' ')
            digits += c;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

struct PerWorld : TestWorld {
    std::vector<unsigned char> input;       // the octets a decode reads
    std::string inputFile;                  // a temporary file the decode reads, removed at the end

    explicit PerWorld(bool aligned) {
        if (aligned)
            w.internalFlags |= IF_PER_ALIGNED;
    }
    ~PerWorld() {
        if (!inputFile.empty())
            std::remove(inputFile.c_str());
    }

    VyrPerCodecFields& s() { return w.codecs.per; }
    VyrCodecWindow& in() { return w.codecs.input; }
    VyrCodecWindow& out() { return w.codecs.output; }

    // Starts an encoding into blocks of `block_size` octets (0: the default size), or into the
    // caller's buffer when one is given.
    void begin_output(uint32_t block_size = 0, unsigned char* buffer = nullptr, int32_t length = 0) {
        w.vyrblock = block_size;
        unsigned char* start = buffer;
        int32_t size = length;
        unsigned char* block = mm().mm_begin_encode_output(&w, &start, &size, 1);
        out().list = nullptr;
        byte_output(&w).start(block, block ? uint32_t(size) : 0,
                              (w.encodingFlags & DETERMINE_ENC_LENGTH) ? WINDOW_COUNT : WINDOW_FORWARD);
    }
    // Pads the last octet with zero bits and returns the whole encoding as hexadecimal text.
    std::string end_output() {
        bit_output(&w).align();
        unsigned char* buffer = nullptr;
        int32_t length = 0;
        mm().mm_end_encode_output(&w, out().pos, &buffer, &length, 0);
        std::string text = hex_of(buffer, size_t(length));
        if (buffer)
            vyrFreeBuf(&w, buffer);
        return text;
    }

    // Starts a decode of the octets given as hexadecimal text, in one block.
    void begin_input(const std::string& hex) { begin_input(octets_of(hex)); }
    void begin_input(std::vector<unsigned char> octets) {
        input = std::move(octets);
        unsigned char* data = input.data();
        int32_t length = int32_t(input.size());
        reset_reader();
        in().block = mm().mm_begin_decode_input(&w, data, &length);
        in().length = uint32_t(length);
    }
    // Starts a decode of the octets from a file read in blocks of `block_size` octets.
    void begin_file_input(const std::vector<unsigned char>& octets, uint32_t block_size) {
        char name[] = "/tmp/per_input_XXXXXX";
        int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, octets.data(), octets.size()), ssize_t(octets.size()));
        close(fd);
        inputFile = name;
        w.vyrblock = block_size;
        VyrHandle h = vyrMarkObject(&w, MARK_FILE, inputFile.data());
        int32_t length = 0;
        reset_reader();
        in().data = reinterpret_cast<unsigned char*>(h);
        in().block = mm().mm_begin_decode_input(&w, in().data, &length);
        in().length = uint32_t(length);
    }

private:
    void reset_reader() {
        in() = VyrCodecWindow{};
        s().fragStack = nullptr;
        s().stateBits = 0;
        w.inputOffset = 0;
        w.internalFlags &= ~IF_PER_FRAG_READING;
    }
};

// The message of the last raise without its severity letter and final ".\n".
inline std::string raised_text(PerWorld& world) {
    std::string text = world.message();
    if (!text.empty())
        text.erase(0, 1);
    while (!text.empty() && (text.back() == '\n' || text.back() == '.'))
        text.pop_back();
    return text;
}
