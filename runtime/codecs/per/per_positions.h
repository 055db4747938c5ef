// Position recording of the PER decoder: while a decode with positions runs, every value that
// the dispatcher decodes fills one record of the PER family in the position tree (its start as
// octet and bit, its extent, the bit counts of its length determinant, padding and leading
// bits, and one sub-part entry per fragment of a fragmented content). The bit readers call the
// recorders below as they cross padding, length determinants and leading bits; the codecs of
// constructed types open one record per component with per_pos_new_item.
//
// Layout of a PER record (as the position readers of the value interface read it):
//   sizes[0] end bit offset (the extent is `length` octets plus sizes[0] bits from the start),
//   sizes[1] bits of the length determinant, sizes[2] padding bits, sizes[3] leading bits;
//   flags PER_POS_* below. A sub-part entry uses the same sizes and flags for one fragment:
//   its length determinant, then `length` octets plus sizes[0] bits of content.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/core/positions.h"
#include "runtime/core/world.h"

struct VyrGlobal;
struct VyrPositionRecord;
struct ct_type_entry;

// Piece flags of a PER record or sub-part entry.
enum : uint32_t {
    PER_POS_LEADING = 0x01,                 // sizes[3] leading bits (extension bit, small-number bit)
    PER_POS_LENGTH = 0x02,                  // a complete length determinant of sizes[1] bits
    PER_POS_LENGTH_PADDED = 0x04,           // the same, after sizes[2] padding bits
    PER_POS_FRAGMENT = 0x08,                // a fragment header of sizes[1] bits
    PER_POS_FRAGMENT_PADDED = 0x10,         // the same, after sizes[2] padding bits
    PER_POS_CONTIGUOUS = 0x20,              // the contents are one contiguous field
    PER_POS_PADDED_VALUE = 0x40,            // sizes[2] padding bits lie before the contents
    PER_POS_BIT_MAP = 0x80,                 // the contents are a presence bitmap
    PER_POS_COUNT = 0x100,                  // sizes[4] bits of a count lie before the contents
    PER_POS_EXTENSION = 0x200,              // with PER_POS_COUNT: the extension bitmap's length
    PER_POS_INSIDE_NOT_RECORDED = 0x80000,  // nothing inside the value is recorded
    PER_POS_OPEN = 0x100000,                // the value is being decoded
    PER_POS_NOT_RECORDED = 0x20000000,      // the record is not filled
};

// per_pos_new_item (declared in per_dispatch.h, defined with these) opens the record of a
// component or element as a child of the current record and makes it current.

// False when no decode with positions can be running (there is no position context): every
// recorder below then does nothing, and the hot paths of the decoder skip their calls.
inline bool per_pos_possible(const VyrGlobal* world) { return world->inner && world->inner->positionContext; }

// The record that the readers record into: the innermost value being decoded; null when no
// positions are recorded.
VyrPositionRecord* per_pos_current(VyrGlobal* world);
// True when the readers record pieces (padding, lengths, leading bits, fragments): positions
// are recorded, the world's extended flags lack 0x80 and the current record is recorded.
bool per_pos_pieces_on(VyrGlobal* world);

// Starts the position tree of a decode: the root record becomes the PDU's record (PER family,
// the PDU number) and the current one. Nothing without positions.
void per_pos_decode_begin(VyrGlobal* world, int32_t pdu);

// The bookkeeping of one decoded value (per_dec_value): begin fills the current record's start
// and marks it open when the record is fresh; end stores its extent, closes an open fragment
// and makes the parent record current again. A value whose codec's caller opened no record
// for it (the current record is already begun) records nothing: its pieces are not the
// enclosing record's.
struct per_pos_value {
    VyrPositionRecord* item = nullptr;      // the record the value fills
    VyrPositionRecord* inside = nullptr;    // or the begun record that the value lies inside
};
per_pos_value per_pos_value_begin(VyrGlobal* world, const ct_type_entry* type);
void per_pos_value_end(VyrGlobal* world, const per_pos_value& value);

// Padding bits skipped by an alignment.
void per_pos_padding(VyrGlobal* world, uint32_t bits);
// Leading bits of the value (an extension bit, the first bit of a normally small number).
void per_pos_leading(VyrGlobal* world, uint32_t bits);
// Makes `record` the current record (null: nothing changes) and returns the one that was
// current; the fragmented-content readers enter a fragment header into the content's record.
VyrPositionRecord* per_pos_swap_current(VyrGlobal* world, VyrPositionRecord* record);

// Reads the extension bit of a value (never aligned) and records it as a leading bit.
int per_dec_extension_bit(VyrGlobal* world);
// A length determinant read from absolute bit position `from` to the current position, of
// kind PER_LENGTH_COMPLETE or PER_LENGTH_FRAGMENT. The first one goes into the record; a later
// one (the next fragment of the contents) ends the open fragment and opens a sub-part entry.
void per_pos_length(VyrGlobal* world, uint64_t from, uint16_t kind);
// The absolute bit position of the decoder.
uint64_t per_pos_bit_position(const VyrGlobal* world);

// A piece of the current record that a codec marks itself (a preamble field of a constructed
// value, an open-type wrapper): begin appends an open sub-part entry at the current position,
// end stores its extent. Nothing when pieces are not recorded; end after no begin is ignored.
void per_pos_piece_begin(VyrGlobal* world);
void per_pos_piece_end(VyrGlobal* world);
// Appends a sub-part entry with `flags` that begins at absolute bit position `from` (an open
// entry before it is closed there): with PER_POS_COUNT its first `count_bits` bits are the
// count piece, and its contents, which follow them, stay open until the next piece, length
// determinant or the end of the record. Nothing when pieces are not recorded.
void per_pos_piece_from(VyrGlobal* world, uint64_t from, uint32_t flags, uint32_t count_bits);
// Adds `flags` to the last sub-part entry of the current record (a length determinant that
// the readers entered and that heads a bitmap). Nothing when pieces are not recorded.
void per_pos_piece_flags(VyrGlobal* world, uint32_t flags);
// Opens the record of component or element `number` (1-based) of the current record, as
// per_pos_new_item does, and gives it that number; null without positions.
VyrPositionRecord* per_pos_new_component(VyrGlobal* world, uint32_t number);

// The bits of an open type's contents that its value left unread (padding to the octet, or
// the octet that stands for an empty encoding), `bits` of them from absolute bit position
// `from`: a record of the plain bit-field family, number 0, after the records of the value's
// parts. The current record stays current. Nothing without positions or without bits.
void per_pos_skipped_bits(VyrGlobal* world, uint64_t from, uint64_t bits);

// The records of a list's elements, linked in constant time each (a long list would otherwise
// walk its records for every element): begin opens the record of element `number` after the
// last one it opened and makes it current; end, after the element's value, makes the list's
// record current again. Nothing without positions.
struct per_pos_elements {
    VyrPositionRecord* list = nullptr;      // the list's record, once an element has one
    VyrPositionRecord* last = nullptr;      // the record of the last element
};
void per_pos_element_begin(VyrGlobal* world, per_pos_elements* elements, uint32_t number);
void per_pos_element_end(VyrGlobal* world, per_pos_elements* elements);

// The place of contents that came in fragments, from the sub-part entries of `record` (a
// string's or an open type's: the first fragment's contents, then for each later one its length determinant,
// with the padding before it, and its contents; the last entry may still be open, holding its
// start): *start gets the bit where the first fragment's contents begin, `runs` the length
// determinants between the fragments (their padding included), in order, which the subtree
// shift counts into the records that lie across them. `end` is the bit after the contents,
// `bits` their length. False when the entries do not account for the contents exactly, or a
// determinant with its padding is not a whole number of octets.
bool per_pos_fragment_runs(const VyrPositionRecord* record, uint64_t end, uint64_t bits, uint64_t* start,
                           std::vector<VyrInsertedOctets>* runs);
