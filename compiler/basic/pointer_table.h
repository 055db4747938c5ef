// A table of values found by the address of a record, for the per-phase side tables of the
// compiler (what a pass has worked out about each type it met): open addressing with
// linear probing, at most half full, the keys and the values in one array. Unlike a node-
// based map, an entry costs no allocation of its own and a lookup reads one place or a few
// neighbouring ones. Entries are never taken out; the table is emptied as a whole.
//
// A null key has a place of its own beside the array. A pointer to a value stays valid
// until the next entry is added.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

template <typename K, typename V>
class pointer_table {
public:
    // The value of the key, or null when the key has none.
    V* find(const K* key) {
        if (key == nullptr) return has_null_ ? &null_value_ : nullptr;
        if (places_.empty()) return nullptr;
        size_t mask = places_.size() - 1;
        for (size_t i = hash(key) & mask;; i = (i + 1) & mask) {
            place& p = places_[i];
            if (p.key == key) return &p.value;
            if (p.key == nullptr) return nullptr;
        }
    }
    // The value of the key; when the key had none, a new one holding `initial` and
    // `*added` set (it is cleared otherwise).
    V* find_or_add(const K* key, const V& initial, bool* added) {
        if (key == nullptr) {
            *added = !has_null_;
            if (*added) {
                has_null_ = true;
                null_value_ = initial;
                ++count_;
            }
            return &null_value_;
        }
        if (2 * (count_ + 1) > places_.size()) grow();
        place* p = probe(key);
        *added = p->key == nullptr;
        if (*added) {
            p->key = key;
            p->value = initial;
            ++count_;
        }
        return &p->value;
    }
    // Adds the key (its value V()) when it is absent; whether it was.
    bool insert(const K* key) {
        bool added = false;
        find_or_add(key, V(), &added);
        return added;
    }
    size_t size() const { return count_; }
    // Empties the table and gives its places back.
    void clear() {
        std::vector<place>().swap(places_);
        count_ = 0;
        has_null_ = false;
    }

private:
    struct place {
        const K* key; // null for a free place
        V value;
    };
    static size_t hash(const K* key) {
        return size_t((uint64_t(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull) >> 32);
    }
    // The key's place, or the free place where it goes.
    place* probe(const K* key) {
        size_t mask = places_.size() - 1;
        for (size_t i = hash(key) & mask;; i = (i + 1) & mask) {
            place& p = places_[i];
            if (p.key == key || p.key == nullptr) return &p;
        }
    }
    // Doubles the places (at least 16) and moves the entries over.
    void grow() {
        std::vector<place> old;
        old.swap(places_);
        places_.assign(old.empty() ? 16 : 2 * old.size(), place{nullptr, V()});
        for (const place& p : old)
            if (p.key != nullptr) *probe(p.key) = p;
    }
    std::vector<place> places_; // the entries of non-null keys
    size_t count_ = 0;          // the entries, the null key's included
    bool has_null_ = false;
    V null_value_ = V();
};
