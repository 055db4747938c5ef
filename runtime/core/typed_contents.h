// The typed values of ANY octets. An ANY value is its octets alone: the value-notation reader
// stores a value given as `Type : value` as that value's encoding under the rules the world has
// at the time, which an encoder of other rules cannot write (BER octets are no JSON text and no
// PER encoding). The reader also keeps the typed value here, keyed by the octets' block, so
// that every encoder writes the value under its own rules and a value decoded under other rules
// compares with it as the same value. An entry goes when the free walk frees its block, and
// every entry when the world ends.
#pragma once

#include <cstdint>

#include "runtime/core/memory_manager.h"
#include "runtime/core/world.h"

// Whether the world keeps any typed value (the free walk's and the encoders' quick test).
inline bool typed_contents_present(const VyrGlobal* world) {
    return world->valueApi.typedContents != nullptr;
}

// Keeps `value`, a value of PDU `pdu`, for the ANY octets at `octets` (`length` of them, its
// encoding under `rules`): the world owns the value from now on. False when memory runs out;
// the value is then still the caller's. An open type, which holds its decoded value beside its
// octets, keeps only the rules of its octets: `value` null.
bool typed_contents_keep(VyrGlobal* world, const unsigned char* octets, uint32_t length, int32_t rules, int32_t pdu,
                         void* value);

// The octets that the ANY octets at `octets` (`length`) stand for under the world's rules:
// true, with *out a block of the world (freed by the caller with world_free), when a typed
// value is kept for them and they are its encoding under other rules; false otherwise (the
// octets stand for themselves). The value is encoded with a second world (an encode of this one
// may be in progress); its failure leaves as VyrError.
bool typed_contents_encoding(VyrGlobal* world, const unsigned char* octets, uint64_t length, VyrBuf* out);
// The same for the stored octets of an open type, whose decoded value `decoded` of PDU `pdu`
// the value holds beside them: false as well without a decoded value.
bool typed_contents_open_encoding(VyrGlobal* world, const unsigned char* octets, uint64_t length, int32_t pdu,
                                  void* decoded, VyrBuf* out);

// The octets of typed_contents_encoding for an encoder, freed when the holder goes:
//     typed_contents_octets typed(world);
//     if (typed.take(data, length)) { data = typed.data(); length = typed.length(); }
// (take_open for the stored octets of an open type).
class typed_contents_octets {
public:
    explicit typed_contents_octets(VyrGlobal* world) : world_(world) {}
    ~typed_contents_octets() {
        if (octets_.value)
            world_free(world_, octets_.value);
    }
    typed_contents_octets(const typed_contents_octets&) = delete;
    typed_contents_octets& operator=(const typed_contents_octets&) = delete;
    bool take(const unsigned char* data, uint64_t length) {
        return typed_contents_present(world_) && typed_contents_encoding(world_, data, length, &octets_);
    }
    bool take_open(const unsigned char* data, uint64_t length, int64_t pdu, void* decoded) {
        return typed_contents_present(world_) && pdu > 0 && pdu <= INT32_MAX &&
               typed_contents_open_encoding(world_, data, length, int32_t(pdu), decoded, &octets_);
    }
    const unsigned char* data() const { return octets_.value; }
    uint64_t length() const { return uint64_t(octets_.length); }

private:
    VyrGlobal* world_;
    VyrBuf octets_{0, nullptr};
};

// For the comparison of two ANY values whose octets differ: 0 when one side's octets are
// kept with a typed value and the other side's are that value's encoding under the world's
// rules (the same value, read and decoded under different rules), 1 otherwise.
int32_t typed_contents_compare(VyrGlobal* world, const unsigned char* a, uint64_t a_length, const unsigned char* b,
                               uint64_t b_length);

// The block at `block` is freed: the typed value kept for it goes too. Values left this way are
// freed at the next keep or at the end, not inside the free walk that tells.
void typed_contents_forget(VyrGlobal* world, const void* block);

// Frees every typed value the world keeps (when the world ends).
void typed_contents_release(VyrGlobal* world);
