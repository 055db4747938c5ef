// Position recording of the OER decoder: while a decode with positions runs, every value gets
// one record of the OER family in the position tree (its start and extent in octets from the
// start of the whole input, the octets of its tag and length determinant, the unused-bits
// octet of a BIT STRING), and the constructed values add detail items (sub-part entries) for
// their preambles, bitmaps and open-type wrappers.
//
// Layout of an OER record, as the position readers of the value interface read it:
//   sizes[0] tag octets (flag OER_POS_TAG), sizes[1] header length: the octets of the length
//   determinant (flag OER_POS_LENGTH), sizes[2] unused bits of a BIT STRING (flag
//   OER_POS_UNUSED_OCTET for the octet that carries them, OER_POS_PADDING for a fixed size),
//   sizes[4] octets of a list's count after its length determinant (flag OER_POS_COUNT).
// A detail item is a VyrPositionPart: `length` its value, `flags` its kind, sizes[0] the octet
// count of a group bitmap, sizes[1] its header length, sizes[2] its unused bits.
#pragma once

#include <cstdint>

#include "runtime/codecs/common/value_frames.h"
#include "runtime/core/positions.h"
#include "runtime/core/world.h"

struct VyrPositionRecord;
struct VyrPositionPart;
struct ct_type_entry;

// Flags of an OER record.
enum : uint32_t {
    OER_POS_LENGTH = 0x2,                   // a length determinant of sizes[1] octets
    OER_POS_UNUSED_OCTET = 0x8,             // an unused-bits octet follows the length
    OER_POS_CONTENTS = 0x20,                // a primitive value: its contents end the record
    OER_POS_PADDING = 0x100,                // a fixed-size BIT STRING with sizes[2] unused bits
    OER_POS_TAG = 0x200,                    // a tag of sizes[0] octets comes first
    OER_POS_COUNT = 0x400,                  // a count of sizes[4] octets follows the length
    OER_POS_FILLER = 0x80000,               // octets of an open type that its value left unread
    OER_POS_PDU = 0x4000000,                // the record of a PDU
    OER_POS_COMPONENT = 0x8000000,          // a component of a SET or SEQUENCE
    OER_POS_ELEMENT = 0x10000000,           // an element of a SET OF or SEQUENCE OF
    OER_POS_UNKNOWN_KEPT = 0x20000002,      // an unknown extension addition kept for relaying
    OER_POS_UNKNOWN_SKIPPED = 0x20080002,   // an unknown extension addition skipped
    OER_POS_LIST = 0x422,                   // a SET OF or SEQUENCE OF: its quantity field
};

// Kinds of detail items.
enum : uint32_t {
    OER_DETAIL_EXTENSIBLE = 0x1,            // with OER_DETAIL_BITMAP: the first bit is the extension bit
    OER_DETAIL_LENGTH = 0x2,                // a length determinant of sizes[1] octets comes first
    OER_DETAIL_UNUSED_OCTET = 0x8,
    OER_DETAIL_CONTENTS = 0x20,
    OER_DETAIL_BITMAP = 0x80,
    OER_DETAIL_PREAMBLE = 0x180,            // a preamble (or a group's presence bitmap) of `length` octets
    OER_DETAIL_ROOT = 0x20,                 // the root components, `length` octets
    OER_DETAIL_EXTENSION_BITMAP = 0x8A,     // the extension bitmap: `length` octets after its unused-bits octet
    OER_DETAIL_OPEN_TYPE = 0x22,            // one extension's open type: `length` octets of contents
};

// True while the decode records positions.
bool oer_pos_on(VyrGlobal* world);
// False when the caller asked for no positions at all (no position context), tested in line so
// that a decode without positions makes no call per value for them; true does not yet mean
// that records are made (oer_pos_on).
inline bool oer_pos_asked(const VyrGlobal* world) {
    return world->inner && world->inner->positionContext;
}
// True while detail items are made as well (positions recorded, extended option 0x80 clear).
bool oer_pos_details_on(VyrGlobal* world);
// The record of the value being decoded; null without positions.
VyrPositionRecord* oer_pos_find_current(VyrGlobal* world);
inline VyrPositionRecord* oer_pos_current(VyrGlobal* world) {
    return oer_pos_asked(world) ? oer_pos_find_current(world) : nullptr;
}
// Makes `record` current (nothing without positions).
void oer_pos_set_current(VyrGlobal* world, VyrPositionRecord* record);
// The input offset of the next octet, from the start of the whole input.
uint32_t oer_pos_offset(VyrGlobal* world);

// Appends a new OER record to `parent`'s children, starting at the input offset, with `flags`,
// `number` and `type`, and makes it current. Null without positions (or without a parent).
VyrPositionRecord* oer_pos_child(VyrGlobal* world, VyrPositionRecord* parent, uint32_t flags, uint32_t number,
                                 const ct_type_entry* type);
// Appends a detail item to `record` (nothing and null when detail items are not made).
VyrPositionPart* oer_pos_add_detail(VyrGlobal* world, VyrPositionRecord* record, uint32_t flags, uint32_t value,
                                    uint8_t octets, uint8_t header, uint8_t unused);
inline VyrPositionPart* oer_pos_detail(VyrGlobal* world, VyrPositionRecord* record, uint32_t flags, uint32_t value,
                                       uint8_t octets = 0, uint8_t header = 0, uint8_t unused = 0) {
    return record ? oer_pos_add_detail(world, record, flags, value, octets, header, unused) : nullptr;
}
// A filler record of `length` octets under `parent` (bit-field family, `number`), from the
// input offset; the current record stays current.
void oer_pos_filler(VyrGlobal* world, VyrPositionRecord* parent, uint32_t length, uint32_t number);

// The marks of the value being decoded: the decoder of a primitive value adds
// OER_POS_CONTENTS; a length determinant just read, its octets as the header length (only
// for a record with OER_POS_CONTENTS and no header yet); the unused-bits octet of a BIT STRING.
void oer_pos_mark(VyrGlobal* world, uint32_t flags);
void oer_pos_length_read(VyrGlobal* world, uint32_t from);
void oer_pos_unused_bits(VyrGlobal* world, uint32_t unused, bool fixed);

// The PDU's record at the start of a decode: the current record (the tree's root, or in a
// nested decode the record of the contained value) gets the PDU mark, `pdu`, `type` and its
// start. Returns the record that was current, to be put back at the end.
VyrPositionRecord* oer_pos_decode_begin(VyrGlobal* world, int32_t pdu, const ct_type_entry* type);

// Keeps the current record around one value: the record current at entry gets its length
// when the value ends (a failure leaves it as it is; the tree is marked failed).
class oer_pos_value {
public:
    explicit oer_pos_value(VyrGlobal* world) : world_(world), record_(oer_pos_current(world)) {}
    void done() {
        if (record_)
            end();
    }
private:
    void end();
    VyrGlobal* world_;
    VyrPositionRecord* record_;
};

// Moves the records below `record` (its children, read from a nested input that starts at 0)
// by `start` octets into the coordinates of the outer input, through the position context's
// subtree-shift callback.
void oer_pos_shift_children(VyrGlobal* world, VyrPositionRecord* record, uint32_t start);

// ---- Encoder ------------------------------------------------------------------------------------
// An encode with positions publishes a position context with a record callback; the encoder
// tells it of the open types and contained values it writes (marks that the decode with
// positions afterwards reads back in the same order) and of the elements of a canonical SET
// OF that it reorders. Measuring passes suspend the context.

// The encoder's position context, or null (none, or no record callback).
VyrPositionContext* oer_enc_pos_context(VyrGlobal* world);
// Lists of the marks: the PDU numbers of open types, and the switches of contained values
// (1: the value was encoded from its decoded form).
enum : int { OER_MARKS_OPEN_TYPES = 1, OER_MARKS_CONTAINED = 2 };
// Tells the context of a mark `word` on list `list` (nothing without a context).
void oer_enc_pos_mark(VyrGlobal* world, int list, uintptr_t word);

// Suspends the world's position context while it lives (a measuring pass).
class oer_pos_suspended {
public:
    explicit oer_pos_suspended(VyrGlobal* world);
    ~oer_pos_suspended();
    oer_pos_suspended(const oer_pos_suspended&) = delete;
    oer_pos_suspended& operator=(const oer_pos_suspended&) = delete;
private:
    VyrGlobal* world_;
    VyrPositionContext* saved_;
};

// The decoder's side of the marks: the next mark of list `list` that the encode left (the
// list's cursor moves past it); false when there is none.
bool oer_dec_pos_next_mark(VyrGlobal* world, int list, uintptr_t* word);
