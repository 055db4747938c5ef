// The encoded-field position index: the readers of the position tree that an encode or a
// decode with positions builds (runtime/core/positions.h defines the records). They walk the
// tree, find a record by its path text or by an offset into the encoding, tell where a
// component that is not in the encoding would begin, give a record's extent and the octets a
// codec inserted at an offset, and classify the piece of a record (tag, length, contents,
// preamble, padding, ...) that holds an offset. They only read the tree.
#pragma once

#include <cstdint>

#include "runtime/core/positions.h"
#include "runtime/core/world.h"

// Flag bits of a position record that the readers use, besides those of positions.h.
enum : uint32_t {
    POS_OWN_POSITION = 0x00000400u,     // the record has a position of its own
    POS_CONTINUATION = 0x00040000u,     // a continuation record: the walk passes over it
    POS_PREFIX_A = 0x00080000u,         // with POS_PREFIX_B: the path prefix character
    POS_PREFIX_B = 0x20000000u,
    POS_HIDDEN = 0x40000000u,           // not seen by the offset and path searches
    POS_EXER_SKIP_TO = 0x00400000u,     // E-XER walk marks
    POS_EXER_FOLLOW = 0x00800000u,
    POS_EXER_CLIMB = 0x01000000u,
    POS_EXER_OWNED = 0x10000000u,
    POS_ANY_PIECE = 0x0001F3FFu,        // any piece-selecting bit of the families
};

// Codes of the position readers (run-time return codes).
enum : int32_t {
    POS_OK = 0, POS_PARTIAL = 1, POS_NO_PATH = 4, POS_BAD_ARGUMENT = 6, POS_NO_MEMORY = 8,
};

// Walk modes of vyrPositionNext.
enum : int32_t {
    POS_WALK_PARENT = 0, POS_WALK_PREVIOUS = 1, POS_WALK_NEXT = 2, POS_WALK_PREVIOUS_SKIPPING = 3,
    POS_WALK_NEXT_SKIPPING = 4,
};

// Steps from `record` in walk mode `mode` (0 parent, 1 previous, 2 next, 3 and 4 as 1 and 2
// passing over records with POS_PREFIX_B) and stores the record found, or null, in *out.
// 0, or 6 (with *out null when out is given) for a missing world, record or out, or a mode
// above 4.
int32_t vyrPositionNext(VyrGlobal* world, VyrPositionRecord* record, VyrPositionRecord** out, int32_t mode);

// Finds the record named by `path` ("1.^4.2") under `root`. 0 and the record when the whole
// path matched; 1 when only a leading part did (*out is then the deepest record matched, or
// null); 4 when the first element is not the root's number; 6 for a missing or empty path,
// missing root or out, only one of the two start outputs, or a root without
// POS_SECOND_BRANCH. With the start outputs: the start of the record found or, after a partial
// match, where the missing component begins.
int32_t vyrPositionFindByPath(VyrGlobal* world, const char* path, VyrPositionRecord* root, VyrPositionRecord** out,
                              uint32_t* start_byte, uint32_t* start_bit);

// Finds the innermost record whose encoding holds the offset (*byte, *bit). The offsets become
// its start, the end outputs (each optional) its end; *out (optional) gets the record or null;
// *path (optional) a new path text of it (vyrFreeMemory), or null when nothing was found.
// 0; 6 for a missing world, root or offset; 8 when the path text cannot be allocated.
int32_t vyrPositionFindAtOffset(VyrGlobal* world, VyrPositionRecord* root, VyrPositionRecord** out, uint32_t* byte,
                                uint32_t* bit, uint32_t* end_byte, uint32_t* end_bit, char** path);

// The part kind (low 16 bits; bit 16 when the record marks the part irregular) of the piece of
// `record` that holds the offset (*byte, *bit), 0 when none. The offsets become the piece's
// start and the end outputs (each optional) its end. 0 for a missing world, record or offset.
// Under extended option 0x800 the world's encoding rules follow the record's family.
uint32_t vyrPositionPartKind(VyrGlobal* world, VyrPositionRecord* record, uint32_t* byte, uint32_t* bit,
                             uint32_t* end_byte, uint32_t* end_bit);

// Searches the inserted-octet entries of `record` and then of each record above it for the
// first one that ends after the offset (*byte, *bit) and starts before (limit_byte,
// limit_bit); the offsets become its start and its octet count is returned. 0 when none.
uint32_t vyrPositionInnermostAt(VyrGlobal* world, VyrPositionRecord* record, uint32_t* byte, uint32_t* bit,
                                uint32_t limit_byte, uint32_t limit_bit);

// Stores in *text a new path text of `record` (a block of a multiple of 128 octets, freed with
// vyrFreeMemory). 0; 6 for a missing argument; 8 when out of memory (*text null).
int32_t vyrPositionPathText(VyrGlobal* world, VyrPositionRecord* record, char** text);

// One leaf of a decoded value as vyrPositionLeaves hands it over: its record, and the type and
// value it stands for (either null when it cannot be told). A leaf with `omitted` not 0
// stands for that many elements of the list whose record `record` is, decoded after its
// last element child without records of their own (type and value null).
struct VyrPositionLeaf {
    VyrPositionRecord* record;
    const ct_type_entry* type;
    void* value;
    uint64_t omitted;
};
using VyrPositionLeafFn = void (*)(VyrGlobal* world, const VyrPositionLeaf* leaf, void* user);

// Calls `visit` for each record at or below `record` that has no child (in tree order), with
// the type and value it stands for: `record` stands for `type` and `value` (the decoded PDU
// for the root), and a child for the component, alternative or element of its parent's value
// that its number names, read with the type that the parent's type gives that component, so
// that a leaf's type and value always belong together. A list whose later elements have no
// records is followed by one leaf that counts them. 0, or 6 for a missing world, record or
// `visit`.
int32_t vyrPositionLeaves(VyrGlobal* world, VyrPositionRecord* record, const void* type, void* value,
                          VyrPositionLeafFn visit, void* user);
// The same over a tree built with a store of compact leaves (VyrPositionContext::compactLeaves):
// each leaf of the store is visited, in its place, with a record made for the visit (valid
// during it only).
int32_t vyrPositionLeavesCompact(VyrGlobal* world, VyrPositionRecord* record, const void* type, void* value,
                                 const VyrCompactLeaves* store, VyrPositionLeafFn visit, void* user);

// The start and end (byte, bit) of `record`'s encoding; each output is optional. 0, or 6 for
// a missing world or record.
int32_t vyrPositionExtent(VyrGlobal* world, VyrPositionRecord* record, uint32_t* start_byte, uint32_t* start_bit,
                          uint32_t* end_byte, uint32_t* end_bit);
