// A table of values found by the address of a record, for the per-phase side tables of the
// compiler (what a pass has worked out about each type it met): a round table that stays in
// its first round, so that an entry costs no allocation of its own and a lookup reads one
// place or a few neighbouring ones. Entries are never taken out; the table is emptied as a
// whole.
//
// A null key has a place of its own beside the table. A pointer to a value stays valid
// until the next entry is added.
#pragma once

#include <cstddef>

#include "compiler/basic/round_table.h"

template <typename K, typename V>
class pointer_table {
public:
    // The value of the key, or null when the key has none.
    V* find(const K* key) {
        if (key == nullptr) return has_null_ ? &null_value_ : nullptr;
        return places_.find(key);
    }
    // The value of the key; when the key had none, a new one holding `initial` and
    // `*added` set (it is cleared otherwise).
    V* find_or_add(const K* key, const V& initial, bool* added) {
        if (key == nullptr) {
            *added = !has_null_;
            if (*added) {
                has_null_ = true;
                null_value_ = initial;
            }
            return &null_value_;
        }
        V& value = places_.enter(key, added);
        if (*added) value = initial;
        return &value;
    }
    // Adds the key (its value V()) when it is absent; whether it was.
    bool insert(const K* key) {
        bool added = false;
        find_or_add(key, V(), &added);
        return added;
    }
    // The entries, the null key's included.
    size_t size() const { return places_.size() + (has_null_ ? 1 : 0); }
    // Empties the table and gives its places back.
    void clear() {
        places_.drop();
        has_null_ = false;
    }

private:
    round_table<V, 16> places_; // the entries of non-null keys
    bool has_null_ = false;
    V null_value_ = V();
};
