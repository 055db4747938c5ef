// A stand-in for the BER and PER codecs' octet operations in the core's tests: octets are
// written to a vector (in front of it for back-to-front BER output) and read from another.
// The state hangs off the world's codec word; install() fills the process-wide tables and
// the destructor empties them again.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/codecs/common/codec_octets.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/table_access.h"

struct FakeCodec {
    std::vector<unsigned char> out;
    std::vector<unsigned char> in;
    size_t position = 0;

    explicit FakeCodec(VyrGlobal* world) : world_(world) {
        world->codecs.workState = this;
        ber_octet_ops = VyrBerOctetOps{put_byte, put_octets, put_length, get_byte};
        per_octet_ops = VyrPerOctetOps{enc_length, put_bits, dec_length, dec_octet, dec_octets};
    }
    ~FakeCodec() {
        world_->codecs.workState = nullptr;
        ber_octet_ops = VyrBerOctetOps{};
        per_octet_ops = VyrPerOctetOps{};
    }
    FakeCodec(const FakeCodec&) = delete;
    FakeCodec& operator=(const FakeCodec&) = delete;

    void feed(const std::vector<unsigned char>& octets) {
        in = octets;
        position = 0;
    }

private:
    VyrGlobal* world_;

    static FakeCodec& of(VyrGlobal* world) { return *static_cast<FakeCodec*>(world->codecs.workState); }
    static bool forward(VyrGlobal* world) { return (world->internalFlags & IF_FRONT_TO_BACK) != 0; }

    static int32_t put_byte(VyrGlobal* world, unsigned char octet) {
        auto& out = of(world).out;
        if (forward(world))
            out.push_back(octet);
        else
            out.insert(out.begin(), octet);
        return 1;
    }
    static int32_t put_octets(VyrGlobal* world, uint32_t count, const unsigned char* octets, int32_t) {
        auto& out = of(world).out;
        out.insert(forward(world) ? out.end() : out.begin(), octets, octets + count);
        return int32_t(count);
    }
    // X.690 definite length.
    static int32_t put_length(VyrGlobal* world, uint32_t length) {
        std::vector<unsigned char> octets;
        if (length < 128) {
            octets.push_back(static_cast<unsigned char>(length));
        } else {
            std::vector<unsigned char> digits;
            for (uint32_t v = length; v; v >>= 8)
                digits.insert(digits.begin(), static_cast<unsigned char>(v));
            octets.push_back(static_cast<unsigned char>(0x80 | digits.size()));
            octets.insert(octets.end(), digits.begin(), digits.end());
        }
        return put_octets(world, uint32_t(octets.size()), octets.data(), 0);
    }
    static int32_t get_byte(VyrGlobal* world) {
        FakeCodec& f = of(world);
        if (f.position >= f.in.size()) {
            raise_through(world, MSG_END_OF_INPUT, nullptr);
            return 0;
        }
        return f.in[f.position++];
    }
    // X.691 unconstrained length determinant (lengths below 16K).
    static void enc_length(VyrGlobal* world, uint32_t length) {
        auto& out = of(world).out;
        if (length < 128) {
            out.push_back(static_cast<unsigned char>(length));
        } else {
            out.push_back(static_cast<unsigned char>(0x80 | (length >> 8)));
            out.push_back(static_cast<unsigned char>(length));
        }
    }
    static void put_bits(VyrGlobal* world, const unsigned char* bits, uint64_t bit_count) {
        of(world).out.insert(of(world).out.end(), bits, bits + bit_count / 8);
    }
    static uint32_t dec_length(VyrGlobal* world) {
        uint32_t first = uint32_t(get_byte(world));
        if (first & 0x80)
            return ((first & 0x3F) << 8) | uint32_t(get_byte(world));
        return first;
    }
    static int32_t dec_octet(VyrGlobal* world) { return get_byte(world); }
    static void dec_octets(VyrGlobal* world, unsigned char* buffer, uint64_t count) {
        for (uint64_t i = 0; i < count; ++i)
            buffer[i] = static_cast<unsigned char>(get_byte(world));
    }
};
