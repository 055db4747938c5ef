// A table keyed by pointer whose entries belong to a round: open addressing with linear
// probing, at most half full. A place holds an entry only while its round is the table's
// round, so that starting the next round empties the table without touching its places,
// whatever the largest round left in it, and no entry costs an allocation of its own.
// Keys are compared by address only; null is not a key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "compiler/basic/big_table_allocator.h"

// `MinPlaces` (a power of two) is the number of places the first entry makes.
template <typename V, size_t MinPlaces = 64>
class round_table {
public:
    // The key's value in this round, or null when there is none.
    V* find(const void* key) {
        if (places_.empty()) return nullptr;
        size_t mask = places_.size() - 1;
        for (size_t i = hash(key) & mask;; i = (i + 1) & mask) {
            place& p = places_[i];
            if (p.round != round_) return nullptr;
            if (p.key == key) return &p.value;
        }
    }
    // The key's value in this round; a key not yet in it gets a value-initialised one and,
    // when `added` is given, sets it.
    V& enter(const void* key, bool* added = nullptr) {
        if (2 * (count_ + 1) > places_.size()) grow();
        place* p = probe(key);
        bool is_new = p->round != round_;
        if (is_new) {
            *p = place{key, round_, V{}};
            ++count_;
        }
        if (added != nullptr) *added = is_new;
        return p->value;
    }
    // Empties the table (the places stay for the next round).
    void next_round() {
        count_ = 0;
        if (++round_ != 0) return;
        // The round numbers went round: no old place may look current.
        for (place& p : places_)
            p.round = 0;
        round_ = 1;
    }
    // Empties the table and gives its places back.
    void drop() {
        place_vector().swap(places_);
        round_ = 1;
        count_ = 0;
    }
    size_t size() const { return count_; }

private:
    struct place {
        const void* key;
        uint32_t round; // 0 for a place never used
        V value;
    };
    static size_t hash(const void* key) {
        return size_t((uint64_t(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull) >> 32);
    }
    // The key's place of this round, or the free place where it goes.
    place* probe(const void* key) {
        size_t mask = places_.size() - 1;
        for (size_t i = hash(key) & mask;; i = (i + 1) & mask) {
            place& p = places_[i];
            if (p.round != round_ || p.key == key) return &p;
        }
    }
    // Doubles the places (at least MinPlaces) and moves the entries of this round over.
    void grow() {
        place_vector old;
        old.swap(places_);
        places_.assign(old.empty() ? MinPlaces : 2 * old.size(), place{nullptr, 0, V{}});
        for (const place& p : old)
            if (p.round == round_) *probe(p.key) = p;
    }

    // A table of many entries is read all over: on huge pages where the system offers them.
    using place_vector = std::vector<place, big_table_allocator<place>>;
    place_vector places_;
    uint32_t round_ = 1;
    size_t count_ = 0;
};
