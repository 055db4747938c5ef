// The position trees that encodes and decodes with positions build (one tree per call): for
// every component of a value, where its parts lie in the encoding. The codecs fill the
// records while they decode; the position readers of the value interface walk them. This
// header is the one definition of the record, its sub-part and inserted-octet entries, the
// segment records of an encode and the context that publishes the tree being built.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"

struct VyrGlobal;
struct VyrBuf;
struct VyrMmOutputList;

// One piece of a fragmented, nested or bit-mapped encoding (a record's `parts` list).
struct VyrPositionPart {
    VyrPositionPart* next;
    uint32_t length;                // octets
    uint32_t flags;                 // the record's piece bits; POS_PART_LIST_END ends the list
    uint8_t sizes[6];               // per family: tag, length, unused bits, prefix, end-of-contents
};

// Octets that a codec inserted into a component's encoding (a record's `inserted` list, in
// offset order). The entry covers count x 8 bits from (octet, bit). The decoders also hand
// such a list to the subtree shift as the segments that lie inside a nested encoding.
struct VyrInsertedOctets {
    VyrInsertedOctets* next;
    uint32_t octet;
    uint8_t bit;
    uint8_t count;
};

// One position record. `next` holds the head of the record's second branch instead of its
// next sibling when `flags` has POS_SECOND_BRANCH. Numbers are 32-bit; every link is a pointer.
//
// The tree's shape is kept twice: by the first-child, next and back links, which every reader
// may follow, and by `parent`, which lets a reader climb from any record to the root in as
// many steps as the record is deep, however many siblings stand before it (a path text, the
// parent in a walk, the inserted octets above a record). A record of any kind that is linked
// in as a child gets its parent; a record outside every child chain (the root, the records
// that follow it in its own chain, a second branch) has none, and its place is found from the
// back links, as the records that a builder links by hand without a parent are.
struct VyrPositionRecord {
    VyrPositionRecord* firstChild;
    VyrPositionRecord* next;
    VyrPositionRecord* back;        // previous sibling, or the parent of a first child; null for the root
    VyrPositionPart* parts;         // first sub-part list
    VyrInsertedOctets* inserted;    // second sub-part list
    const ct_type_entry* type;
    uint32_t length;                // octets of the component's encoding
    uint32_t start;                 // octet where it starts
    uint32_t flags;                 // POS_* bits and the family's piece bits
    uint32_t family;                // rule family in the low seven bits (POS_FAMILY_*)
    uint32_t number;                // 1-based component or element number in the parent
    uint8_t startBit;               // 0-7, most significant bit first
    uint8_t sizes[6];               // piece sizes A to F, by family
    uint8_t spare;
    uint32_t childCount;            // children linked in by position_append_child (or the codec's own linking)
    VyrPositionRecord* parent;      // the record whose child chain holds this one; null outside every child chain
    // Of a SET OF or SEQUENCE OF: the elements after its first ones that were decoded without
    // a record of their own (the position context's element-record limit); they follow the
    // last element child in the value and lie inside the list's extent. Of an extensible SET
    // or SEQUENCE (OER): its unknown extension additions past that limit, likewise.
    uint64_t omitted;
};
static_assert(offsetof(VyrPositionRecord, length) == 6 * sizeof(void*) &&
              offsetof(VyrPositionRecord, startBit) == 6 * sizeof(void*) + 20 &&
              offsetof(VyrPositionRecord, childCount) == 6 * sizeof(void*) + 28 &&
              offsetof(VyrPositionRecord, parent) == 6 * sizeof(void*) + 32 &&
              sizeof(VyrPositionRecord) == 8 * sizeof(void*) + 32);

// Flag bits of a record that the run-time core sets or reads.
enum : uint32_t {
    POS_DIAGNOSTIC_RAISED = 0x80000000u,   // root only: a diagnostic was raised while building
    POS_DECODE_FAILED = 0x40000000u,       // root only: the decode that built the tree failed
    POS_SECOND_BRANCH = 0x04000000u,       // `next` holds the head of a second branch
    POS_WIDENED = 0x00200000u,             // widened by a subtree shift
    POS_CONTAINER = 0x00000800u,           // the extent is that of the children
    POS_PART_LIST_END = 0x00100000u,       // a sub-part entry that ends its list
    POS_PART_GAP = 0x01000000u,            // a sub-part entry that is a gap entry (below)
    POS_UNKNOWN_MEMBER = 0x20000000u,      // bit 29: a record of what the type does not know (an
                                           // unknown extension addition, member or alternative),
                                           // numbered among those ("+" or "-" in a path)
};

// Gap entries: the characters that a text decode skipped between the tags of a structured
// value (white space, comments, processing instructions), each run one entry. They stand in
// the record's sub-part list behind its ordinary entries, and every one of them carries
// POS_PART_LIST_END as well as POS_PART_GAP, so that a reader of the ordinary entries stops
// before the first of them: a record whose list begins with a gap entry has no ordinary
// entries. `length` is the run's length in octets; sizes[0..3] its offset from the record's
// start (32 bits, low octet first), so that a record moved with its subtree keeps its gaps in
// place; sizes[4] says what follows the run (POS_GAP_BEFORE_*).
enum : uint8_t { POS_GAP_BEFORE_START_TAG = 1, POS_GAP_BEFORE_END_TAG = 2 };

inline bool position_part_is_gap(const VyrPositionPart* part) {
    return part && (part->flags & POS_PART_GAP) != 0;
}
// The record's first gap entry, or null; the entries after it are gap entries too.
inline const VyrPositionPart* position_first_gap(const VyrPositionRecord* record) {
    const VyrPositionPart* part = record ? record->parts : nullptr;
    while (part && !position_part_is_gap(part))
        part = part->next;
    return part;
}
// The input offset where the gap entry `gap` of `record` starts.
inline uint64_t position_gap_start(const VyrPositionRecord* record, const VyrPositionPart* gap) {
    uint32_t relative = uint32_t(gap->sizes[0]) | uint32_t(gap->sizes[1]) << 8 | uint32_t(gap->sizes[2]) << 16 |
                        uint32_t(gap->sizes[3]) << 24;
    return uint64_t(record->start) + relative;
}
// True when `record` has ordinary sub-part entries (its list does not begin with a gap entry).
inline bool position_has_sub_parts(const VyrPositionRecord* record) {
    return record->parts && !position_part_is_gap(record->parts);
}

// Rule families (the low seven bits of `family`).
enum : uint32_t {
    POS_FAMILY_BER = 1, POS_FAMILY_PER = 2, POS_FAMILY_XER = 4, POS_FAMILY_EXER = 8,
    POS_FAMILY_BITS = 16, POS_FAMILY_OER = 32, POS_FAMILY_JSON = 64,
};

// A segment record of an encode with positions: where the encoder put a piece of the
// encoding. The recording callback makes them (operation 1) and fills them (operation 2).
struct VyrSegment {
    VyrSegment* next;
    uintptr_t position;
    uintptr_t length;
};
// A mark record of the recording callback's operation 4: {next, word}.
struct VyrSegmentMark {
    VyrSegmentMark* next;
    uintptr_t word;
};

// One element's frame of a SET OF whose elements an encoder reorders: for each of the three
// segment lists the first and the last record that belong to the element.
struct VyrSetOfFrame {
    void* bounds[6];
};

// The callbacks that the position context hands to the codecs.
using VyrRecordCallback = void (*)(VyrGlobal* world, void* holder, void* list, uintptr_t word, int32_t operation);
using VyrReorderCallback = void (*)(VyrGlobal* world, VyrMmOutputList* elements, uint8_t mask, uint32_t* order,
                                    uint32_t* capacity);
using VyrSubtreeShiftCallback = void (*)(VyrGlobal* world, VyrPositionRecord* record,
                                         const VyrInsertedOctets* segments, uint32_t octets, uint32_t bits);

// Operations of the recording callback.
enum : int32_t {
    POS_REC_NEW_SEGMENT = 1, POS_REC_FILL_SEGMENT = 2, POS_REC_MARK = 4, POS_REC_ELEMENT_START = 8,
    POS_REC_ELEMENT_END = 16, POS_REC_REORDER = 32,
};

// A leaf element of a list kept without a record of its own (VyrPositionContext::compactLeaves):
// what the leaf listing reads of its record. `prefix` holds the record's path-prefix flags:
// bit 0 for 0x80000, bit 1 for bit 29.
struct VyrCompactLeaf {
    uint32_t start;
    uint32_t length;
    uint32_t number;
    uint8_t startBit;
    uint8_t sizeA;
    uint8_t prefix;
    uint8_t spare;
};
static_assert(sizeof(VyrCompactLeaf) == 16);
// The store of compact leaves of one tree: for each list record, the leaf elements at the head
// of its children that were taken out of the chain, in order. Made and freed by the caller
// that publishes it (it outlives the decode: the listing reads it with the tree).
struct VyrCompactLeaves;

// The position context of one encode or decode, published in the inner record while it runs.
struct VyrPositionContext {
    struct SegmentList {
        void* head;
        void* cursor;
    } segments[3];
    VyrPositionRecord* root;
    VyrPositionRecord** lastRecordHolder;
    VyrRecordCallback recordCallback;
    VyrReorderCallback secondCallback;
    VyrSubtreeShiftCallback subtreeShiftCallback;
    // The child last appended: appending to its parent, or to a record above it, climbs from
    // it (a list of n elements builds in time linear in n, whatever its elements hold).
    // Records are never removed while a tree is built.
    VyrPositionRecord* tail;

    // What the caller that publishes the context before the call asks of the decode (a
    // context made by vyrDecodeWithPositions itself has none of them):
    // The whole of every list is wanted: a list that its VYR.Truncate directive cuts on
    // decoding is decoded whole, and every element gets its record (elementRecords is not
    // looked at). Clear, truncation applies as in a decode without positions.
    bool fullList;
    // The most elements of one SET OF or SEQUENCE OF that get records of their own, 0 for
    // all: the elements after them are decoded without records (nothing below them is
    // recorded) and counted in the list record's `omitted`, so that a tree costs memory in
    // proportion to the records a reader can show, not to the length of the lists.
    uint32_t elementRecords;
    // Told of each value decoded from a contained encoding (a CONTAINING string) once its
    // records are in the outer encoding's coordinates: the record that stands for the
    // contained value and the octet where the contents start. Null: nobody is told.
    void (*containedCallback)(VyrGlobal* world, VyrPositionRecord* record, uint32_t contentsStart);
    // Element numbers (0-based, one mark each, in decoding order) that the elements of the
    // next canonical SET OF get instead of their decoding order: the order of a SET OF value
    // before its encoder sorted it. Taken by the canonical OER decoder; empty, the records
    // are numbered in decoding order.
    SegmentList setOfNumbers;
    // The open types whose encodings a decode kept while it read the PDU, to be decoded after it
    // once the component relations give their types (position_note_pending_open_type).
    struct VyrPendingOpenType* pendingOpenTypes;
    // Asked by the caller that lists leaves (null: every record stays a record): when a list's
    // third element is linked in and its first child is a finished leaf (no children, no
    // pieces, not of an open or contained type, not of the E-XER family), that child leaves the
    // chain for the store (a record whose type is not set yet is taken for a list's when its
    // first two children share their type), so that a list of n leaf elements holds 2 records and n compact
    // entries. Not inside a nested tree (a contained value or an open type decoded apart),
    // whose records are moved after their decode. A tree built so serves vyrPositionLeaves
    // with the store (vyrPositionLeavesCompact); its other readers see only the records left.
    VyrCompactLeaves* compactLeaves;
};

// An open type kept during the PDU's decode: the value that will receive its decoded value,
// the record that stands for it and where its encoding starts in the outer input.
struct VyrPendingOpenType {
    VyrPendingOpenType* next;
    const void* value;
    VyrPositionRecord* record;
    uint32_t octet;
    uint8_t bit;
    // The octets that lie inside the kept encoding in the input without being part of it (the
    // length determinants between the fragments of a PER encoding), in order, linked, in one
    // block that the note owns; null when the encoding lies in one piece.
    VyrInsertedOctets* segments;
};

// Notes in `context` (the world's, while a tree is built) that the open-type value at `value`
// keeps an encoding that starts at (octet, bit) of the input and that `record` stands for it:
// when its value is decoded after the PDU (its type found through a component relation), the
// records of that value are built below `record` at their place in the outer input, across
// `segments` (octets inside the encoding's place that are not part of it, in order: copied into
// the note; null for none). Nothing for a null context or record.
void position_note_pending_open_type(VyrGlobal* world, VyrPositionContext* context, const void* value,
                                     VyrPositionRecord* record, uint32_t octet, uint8_t bit,
                                     const VyrInsertedOctets* segments = nullptr);
// The note that position_note_pending_open_type left for `value`, taken out of the list; null
// when there is none (or no tree is built).
VyrPendingOpenType* position_take_pending_open_type(VyrGlobal* world, const void* value);
// Frees a note that position_take_pending_open_type handed out, with its segments.
void position_free_pending_open_type(VyrGlobal* world, VyrPendingOpenType* note);
// Frees the notes that no decode took.
void position_free_pending_open_types(VyrGlobal* world, VyrPositionContext* context);

// Runs `decode` (a nested decode of an encoding held apart from the input: a contained value or
// an open type's value) so that its records become the tree of a new last child of `parent`,
// then moves that tree to the place (octet, bit) where the encoding lies in the input. The
// context's root may be set aside while it runs
// (the open types decoded after the PDU); it is put back. Without a context (or without
// `parent`) `decode` runs with recording off. Returns the new record (null without one).
template <typename Decode>
VyrPositionRecord* position_nested_tree(VyrGlobal* world, VyrPositionRecord* parent, uint32_t octet, uint8_t bit,
                                        Decode decode);
// The same for an encoding whose place in the input holds `segments` as well (octets that are
// not part of it, in order, as the subtree shift takes them; null for none).
template <typename Decode>
VyrPositionRecord* position_nested_tree_across(VyrGlobal* world, VyrPositionRecord* parent, uint32_t octet,
                                               uint8_t bit, const VyrInsertedOctets* segments, Decode decode);

// Links `child` in after `last`, the last child of `parent` (null when `parent` has none): a
// first child links back to its parent, a later one to its previous sibling, and each gets
// `parent` as its parent. Returns the number of children `parent` has now.
uint32_t position_link_child(VyrPositionRecord* parent, VyrPositionRecord* last, VyrPositionRecord* child);
// The same under `context` (which may be null): the first child of a list goes to the
// context's compact store when it may (VyrPositionContext::compactLeaves); the count stays
// the number of children linked in, those in the store included.
uint32_t position_link_child(VyrPositionContext* context, VyrPositionRecord* parent, VyrPositionRecord* last,
                             VyrPositionRecord* child);

// A new empty store of compact leaves whose records belong to `world` (they are freed through
// it when they move into the store); null when memory runs out.
VyrCompactLeaves* position_compact_leaves_new(VyrGlobal* world);
void position_compact_leaves_free(VyrCompactLeaves* store);
// The number of leaves of the list record `list` in the store (0 for a null store or a list
// without any), and entry i of them (i below that number).
uint64_t position_compact_count(const VyrCompactLeaves* store, const VyrPositionRecord* list);
const VyrCompactLeaf* position_compact_leaf(const VyrCompactLeaves* store, const VyrPositionRecord* list, uint64_t i);
// Fills `record` as the record that entry i of `list`'s leaves was: a child of `list` without
// links of its own but its parent (its path text and extent are the record's).
void position_compact_record(const VyrCompactLeaves* store, VyrPositionRecord* list, uint64_t i,
                             VyrPositionRecord* record);
// Appends `child` as the last child of `parent` (position_link_child); returns the number of
// children `parent` has now. As many steps as the tree is deep when the record that
// `context` (which may be null) appended last lies under `parent`'s last child, as it does
// while a tree is built in encoding order; otherwise a walk over `parent`'s children.
uint32_t position_append_child(VyrPositionContext* context, VyrPositionRecord* parent, VyrPositionRecord* child);
// The last child of `parent`, or null; found as position_append_child finds it.
VyrPositionRecord* position_last_child(VyrPositionContext* context, VyrPositionRecord* parent);

// The per-value queues that an encode with positions leaves for the decode that builds its
// tree, each a segment list of mark records {next, word} in encoding order: for every open
// type (kind 51) the PDU number that its value was encoded from (0: its stored octets were
// written), and for every contents-constrained value whether its contained value was encoded
// (1) or its stored string written (0). The re-decode takes them in the same order, so that it
// decodes an open type, or a contained value, exactly where the encoder encoded one.
enum : int { POS_MARKS_OPEN_TYPES = 1, POS_MARKS_CONTAINED = 2 };
// Encoder side: appends `word` to queue `list` while the call records positions (an encoder's
// recording callback is installed); nothing otherwise.
void position_queue_mark(VyrGlobal* world, int list, uintptr_t word);
// Decoder side: takes the next word of queue `list` into *word while the call builds a
// position tree. False when it builds none or the queue is used up.
bool position_queue_take(VyrGlobal* world, int list, uintptr_t* word);

// True when element `number` (1-based) of a list gets a record of its own: the context asks
// for the whole lists, or has no element-record limit, or the number is within it.
inline bool position_element_recorded(const VyrPositionContext* context, uint64_t number) {
    return !context || context->fullList || context->elementRecords == 0 || number <= context->elementRecords;
}

// True when the root of the world's tree is a record made for a nested decode (the value of a
// contained encoding or of an open type decoded apart, position_nested_tree): a nested decode
// builds its records there. A nested decode finds the outer tree's own root otherwise, which
// it must leave alone.
inline bool position_nested_root(const VyrPositionContext* context) {
    return context && context->root && context->root->parent;
}

// The record that the codecs hang new records under: the last-record holder's record, else
// the root. Null for a null context.
inline VyrPositionRecord* position_current_record(const VyrPositionContext* context) {
    if (!context) return nullptr;
    return context->lastRecordHolder && *context->lastRecordHolder ? *context->lastRecordHolder : context->root;
}

// Counts an element of a list decoded without a record of its own on the current record (the
// list's) and returns false when element `number` (1-based) is past the context's
// element-record limit; true otherwise.
inline bool position_element_counted(VyrPositionContext* context, uint64_t number) {
    if (position_element_recorded(context, number))
        return true;
    if (VyrPositionRecord* list = position_current_record(context))
        ++list->omitted;
    return false;
}

// Switches the position context of the world off while it lives (a value decoded without
// records: an element past the element-record limit, a pending open type), and puts it back.
// (Inline: the list and open-type decoders make one per element or value they decode.)
class position_context_aside {
public:
    explicit position_context_aside(VyrGlobal* world)
        : world_(world), saved_(world && world->inner ? world->inner->positionContext : nullptr) {
        if (saved_)
            world_->inner->positionContext = nullptr;
    }
    ~position_context_aside() {
        if (saved_)
            world_->inner->positionContext = saved_;
    }
    position_context_aside(const position_context_aside&) = delete;
    position_context_aside& operator=(const position_context_aside&) = delete;

private:
    VyrGlobal* world_;
    VyrPositionContext* saved_;
};

// The position context of the world while a tree is being built (a root is set), else null.
VyrPositionContext* position_context_of(const VyrGlobal* world);

// Encodes (or decodes) and builds the position tree of the encoding in *positions (null: no
// tree). Return codes as vyrEncode and vyrDecode; 6 for refused arguments.
int32_t vyrEncodeWithPositions(VyrGlobal* world, int32_t pdu, void* value, VyrBuf* output,
                               VyrPositionRecord** positions);
int32_t vyrDecodeWithPositions(VyrGlobal* world, int32_t* pdu, VyrBuf* input, void** output,
                               VyrPositionRecord** positions);
// Frees a record, its later siblings and everything below them. 6 for a null world, else 0.
int32_t vyrFreePositionTree(VyrGlobal* world, VyrPositionRecord* record);
// Frees a decoded value and its position tree. 6 for a null world or PDU number 0.
int32_t vyrFreePDUWithPositions(VyrGlobal* world, int32_t pdu, void* value, VyrPositionRecord* tree);

// The callbacks themselves, for the codecs' tests.
void position_record_segment(VyrGlobal* world, void* holder, void* list, uintptr_t word, int32_t operation);
void position_reorder_elements(VyrGlobal* world, VyrMmOutputList* elements, uint8_t mask, uint32_t* order,
                               uint32_t* capacity);
void position_shift_subtree(VyrGlobal* world, VyrPositionRecord* record, const VyrInsertedOctets* segments,
                            uint32_t octets, uint32_t bits);

// ---- position_nested_tree ----------------------------------------------------------------------

// The parts of position_nested_tree that need no template.
VyrPositionRecord* position_nested_begin(VyrGlobal* world, VyrPositionRecord* parent, VyrPositionRecord** saved_root,
                                         VyrPositionRecord** saved_current);
void position_nested_restore(VyrGlobal* world, VyrPositionRecord* saved_root, VyrPositionRecord* saved_current);
void position_nested_end(VyrGlobal* world, VyrPositionRecord* record, uint32_t octet, uint8_t bit,
                         const VyrInsertedOctets* segments);

template <typename Decode>
VyrPositionRecord* position_nested_tree(VyrGlobal* world, VyrPositionRecord* parent, uint32_t octet, uint8_t bit,
                                        Decode decode) {
    return position_nested_tree_across(world, parent, octet, bit, nullptr, decode);
}

template <typename Decode>
VyrPositionRecord* position_nested_tree_across(VyrGlobal* world, VyrPositionRecord* parent, uint32_t octet,
                                               uint8_t bit, const VyrInsertedOctets* segments, Decode decode) {
    if (!parent || !world->inner || !world->inner->positionContext) {
        position_context_aside aside(world);
        decode();
        return nullptr;
    }
    VyrPositionRecord* saved_root = nullptr;
    VyrPositionRecord* saved_current = nullptr;
    VyrPositionRecord* record = position_nested_begin(world, parent, &saved_root, &saved_current);
    try {
        decode();
    } catch (...) {
        position_nested_restore(world, saved_root, saved_current);
        throw;
    }
    position_nested_restore(world, saved_root, saved_current);
    position_nested_end(world, record, octet, bit, segments);
    return record;
}
