// What the position index's files share: positions as (byte, bit) pairs, the tree's links
// read as parent, siblings and chains, a record's end, and the steps that one reader borrows
// from another (the offset search, the classification of a piece, the forward walk).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/values/position_index.h"

namespace position_index {

// A position in an encoding: octets and bits, the bits kept below 8 once normalised.
struct Spot {
    uint64_t byte = 0;
    uint32_t bit = 0;
};

// (byte, bit) with the bits carried into bytes.
inline Spot make_spot(uint64_t byte, uint64_t bit) {
    return Spot{byte + bit / 8, uint32_t(bit % 8)};
}
// `at` moved on by `bytes` octets and `bits` bits.
inline Spot advance(Spot at, uint64_t bytes, uint64_t bits) {
    return make_spot(at.byte + bytes, at.bit + bits);
}
inline bool spot_before(Spot a, Spot b) {
    return a.byte < b.byte || (a.byte == b.byte && a.bit < b.bit);
}
// The 32-bit output of a byte offset (a position past 4 GiB is cut to the largest one).
inline uint32_t byte_out(uint64_t byte) {
    return byte > UINT32_MAX ? UINT32_MAX : uint32_t(byte);
}

inline uint32_t family_of(const VyrPositionRecord* r) {
    return r->family & 0x7F;
}
inline bool has(const VyrPositionRecord* r, uint32_t bits) {
    return (r->flags & bits) != 0;
}
// The record's start.
inline Spot start_of(const VyrPositionRecord* r) {
    return make_spot(r->start, r->startBit);
}
// The record's end: start + length bytes, plus size A bits for the PER and bit-field families.
Spot end_of(const VyrPositionRecord* r);

// The next sibling of a record: none for a record whose next slot holds its second branch.
inline VyrPositionRecord* next_sibling(const VyrPositionRecord* r) {
    return has(r, POS_SECOND_BRANCH) ? nullptr : r->next;
}
// True when `r`'s back link is its previous sibling (and not its parent or branch owner).
inline bool back_is_sibling(const VyrPositionRecord* r) {
    const VyrPositionRecord* b = r->back;
    return b && b->next == r && !has(b, POS_SECOND_BRANCH);
}
// The first record of the sibling chain that holds `r`.
VyrPositionRecord* first_of_chain(VyrPositionRecord* r);
// The last record of the sibling chain that starts at `r`.
VyrPositionRecord* last_of_chain(VyrPositionRecord* r);
// The parent of `r` (walk mode 0): null for the root and for the records of a second branch.
// One step for a record linked in with its parent; a record linked by hand without one is
// placed by the back links of its chain.
VyrPositionRecord* parent_of(VyrPositionRecord* r);
// True when `r` is the first child of its back link.
inline bool is_first_child(const VyrPositionRecord* r) {
    return r->back && r->back->firstChild == r;
}

// The path prefix character of a record, or 0.
char prefix_char(const VyrPositionRecord* r);
// Appends a path element ("." when not first, the prefix character, the number) to `path`.
void append_element(std::string& path, char prefix, uint32_t number);
// Removes the last element of `path` (a text of one element becomes empty).
void drop_element(std::string& path);

// The innermost record under `r` (r included) whose encoding holds `target`; null when none.
// On a hit *start and *end get the record's extent; `path` (optional) the path elements from
// r down to it.
VyrPositionRecord* find_at(VyrPositionRecord* r, Spot target, std::string* path, Spot* start, Spot* end);

// The classification of the piece of `r` that holds `target` (the kind word of
// vyrPositionPartKind); on a hit *start and *end get the piece's bounds.
uint32_t classify(const VyrPositionRecord* r, Spot target, Spot* start, Spot* end);

// The next record in walk order (walk mode 2).
VyrPositionRecord* walk_next(VyrPositionRecord* r);

// The E-XER property word of a type (0 when the world has no property table).
uint32_t exer_property_word(const VyrGlobal* world, const ct_type_entry* type);

} // namespace position_index
