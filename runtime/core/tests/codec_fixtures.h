// Fixtures of the tests of worlds, rule linking and the entry points: a world made by vyrinit
// and released by vyrterm, and test-only codec modules registered through the linking
// mechanism whose entries record how they were called.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/core/rule_linking.h"
#include "runtime/core/world.h"
#include "runtime/core/world_lifecycle.h"

// A world brought to life by vyrinit and released by vyrterm.
struct LiveWorld {
    VyrGlobal w{};
    int32_t initCode;

    explicit LiveWorld(const control_table* table) : initCode(vyrinit(&w, table)) {}
    ~LiveWorld() { vyrterm(&w); }
    LiveWorld(const LiveWorld&) = delete;
    LiveWorld& operator=(const LiveWorld&) = delete;

    VyrGlobal* get() { return &w; }
    VyrGlobal* operator->() { return &w; }
    std::string message() const { return w.message; }
};

// What a test entry saw of its last call.
struct EntryCall {
    int calls = 0;
    int32_t rules = -1;
    int32_t pdu = 0;
    uint32_t flags = 0;
    uint32_t worldFlags = 0;         // the world's flag word during the call
    int32_t decodingLength = 0;
    void* value = nullptr;           // encoder: the value; decoder: *output on entry
    VyrBuf* buffer = nullptr;
    std::string message;             // `message` on entry (the doors clear it)
};

// The recording entries of every family, and the result they give.
struct TestCodecs {
    static inline EntryCall encoded;
    static inline EntryCall decoded;
    static inline int32_t result = 0;
    // What a successful test encoder writes when the caller gave no buffer.
    static inline unsigned char encoding[3] = {0x05, 0x00, 0xAA};

    static int32_t encode(VyrGlobal* world, int32_t pdu, void* value, VyrBuf* output, uint32_t flags) {
        EntryCall& c = encoded;
        ++c.calls;
        c.rules = world->encodingRules;
        c.pdu = pdu;
        c.flags = flags;
        c.worldFlags = world->encodingFlags;
        c.value = value;
        c.buffer = output;
        c.message = world->message;
        world->encodingFlags |= DEBUGPDU;     // an entry may change the word; the door restores it
        if (result == 0 && !output->value) {
            output->value = encoding;
            output->length = 2;
        }
        return result;
    }
    static int32_t decode(VyrGlobal* world, int32_t* pdu, VyrBuf* input, void** output, uint32_t flags) {
        EntryCall& c = decoded;
        ++c.calls;
        c.rules = world->encodingRules;
        c.pdu = *pdu;
        c.flags = flags;
        c.worldFlags = world->decodingFlags;
        c.decodingLength = world->decodingLength;
        c.value = *output;
        c.buffer = input;
        c.message = world->message;
        world->decodingFlags |= DEBUGPDU;
        return result;
    }
    static void unsupported() {}
    static int32_t open_type(VyrGlobal*, int32_t*, unsigned char**, int32_t*, void**, uint32_t) { return 0; }

    static inline const VyrCodecModule module{encode, decode, unsupported, unsupported, open_type};

    static void register_all() {
        for (int32_t family = 0; family < CODEC_FAMILY_COUNT; ++family)
            register_codec_module(family, &module);
        reset();
    }
    static void unregister_all() {
        for (int32_t family = 0; family < CODEC_FAMILY_COUNT; ++family)
            register_codec_module(family, nullptr);
    }
    static void reset() {
        encoded = EntryCall{};
        decoded = EntryCall{};
        result = 0;
    }
};

// A test whose codec families are served by the recording test modules.
class WithTestCodecs : public ::testing::Test {
protected:
    void SetUp() override { TestCodecs::register_all(); }
    void TearDown() override { TestCodecs::unregister_all(); }
};

// An init routine that links the rule mask of `mask` (15 bits) and, with `linkEntries`, the
// entries of every family that the mask names.
struct MaskedInit {
    static inline uint16_t mask = 0;
    static inline bool linkEntries = true;

    static void init(VyrGlobal* world) {
        link_options_byte(world, 15, &mask);
        if (!linkEntries)
            return;
        if (mask & 0x0089)
            link_ber(world);
        if (mask & 0x0008)
            link_der(world);
        if (mask & 0x0080)
            link_cer(world);
        if (mask & 0x0406)
            link_per(world);
        if (mask & 0x0030) {
            link_xer_encoder(world, 0, nullptr, nullptr);
            link_xer_decoder(world, 0, nullptr, nullptr);
        }
        if (mask & 0x0100) {
            link_exer_encoder(world, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr);
            link_exer_decoder(world, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr);
        }
        if (mask & 0x3000) {
            link_oer_encoder(world, 0, nullptr, nullptr);
            link_oer_decoder(world, 0, nullptr, nullptr);
        }
        if (mask & 0x4000) {
            link_json_encoder(world, 0, nullptr, nullptr);
            link_json_decoder(world, 0, nullptr, nullptr);
        }
    }
};
