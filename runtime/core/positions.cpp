// Encodes and decodes that build position trees, the release of the trees, and the callbacks
// that the codecs call while a tree is built: the recording of an encoder's segments, the
// reordering of SET OF elements, and the shift of a nested encoding's subtree into the
// coordinates of the outer encoding.
#include "runtime/core/positions.h"

#include <algorithm>
#include <functional>
#include <new>
#include <vector>

#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_internal.h"
#include "runtime/core/memory_manager.h"

namespace {

// Row 48, "Memory allocation failed; bytes requested = " (code 8).
constexpr int32_t MSG_ALLOCATION_FAILED = 48;

// Any record of a segment list: the link comes first.
struct SegmentLink {
    SegmentLink* next;
};

// A zeroed block of the memory manager; raises row 48 with the size when there is none.
void* alloc_or_raise(VyrGlobal* world, size_t size) {
    void* block = world_alloc_zeroed(world, size);
    if (!block) {
        int64_t requested = int64_t(size);
        raise_error(world, MSG_ALLOCATION_FAILED, &requested);
    }
    return block;
}

bool front_to_back(const VyrGlobal* world) {
    return (world->internalFlags & IF_FRONT_TO_BACK) != 0;
}

// Adds a record to a segment list: at its tail when the encoder writes front to back, else at
// its head. The cursor is the list's tail while the encoder records.
void append_segment(VyrGlobal* world, VyrPositionContext::SegmentList& list, SegmentLink* record) {
    if (front_to_back(world)) {
        record->next = nullptr;
        if (list.cursor)
            static_cast<SegmentLink*>(list.cursor)->next = record;
        else
            list.head = record;
        list.cursor = record;
    } else {
        record->next = static_cast<SegmentLink*>(list.head);
        list.head = record;
        if (!list.cursor)
            list.cursor = record;
    }
}

// The inclusive run of records of one element in one list; empty when first is null. A run
// whose end cannot be found in the list (frames that do not describe it) is not valid.
struct Run {
    SegmentLink* first = nullptr;
    SegmentLink* last = nullptr;
    size_t length = 0;
    bool valid = true;
};

// The run of element `e` in list `k` from its frame (see the mark operations).
Run element_run(const VyrGlobal* world, const VyrPositionContext::SegmentList& list, const VyrSetOfFrame& frame,
                int k) {
    Run run;
    auto* a = static_cast<SegmentLink*>(frame.bounds[2 * k]);
    auto* b = static_cast<SegmentLink*>(frame.bounds[2 * k + 1]);
    if (front_to_back(world)) {
        // a: the tail before the element (null: the list was empty), b: the tail after it.
        if (a == b)
            return run;
        run.first = a ? a->next : static_cast<SegmentLink*>(list.head);
        run.last = b;
    } else {
        // a: the head after the element (its first record), b: the head before it.
        if (a == b)
            return run;
        run.first = a;
        run.last = a;
        while (run.last && run.last->next != b)
            run.last = run.last->next;
    }
    run.valid = false;
    for (SegmentLink* r = run.first; r; r = r->next) {
        ++run.length;
        if (r == run.last) {
            run.valid = true;
            break;
        }
    }
    return run;
}

// Relinks list `k` so that the elements' runs follow the order `order` (order[i] is the
// element that comes i-th). The runs lie next to each other somewhere in the list.
void relink_runs(VyrGlobal* world, VyrPositionContext::SegmentList& list, const VyrSetOfFrame* frames,
                 uint32_t count, const uint32_t* order, int k) {
    std::vector<Run> runs(count);
    std::vector<SegmentLink*> firsts;
    size_t total = 0;
    for (uint32_t e = 0; e < count; ++e) {
        runs[e] = element_run(world, list, frames[e], k);
        if (!runs[e].valid)
            return;
        if (runs[e].first) {
            firsts.push_back(runs[e].first);
            total += runs[e].length;
        }
    }
    if (firsts.empty())
        return;
    std::sort(firsts.begin(), firsts.end(), std::less<SegmentLink*>());
    auto is_first = [&](SegmentLink* r) {
        return std::binary_search(firsts.begin(), firsts.end(), r, std::less<SegmentLink*>());
    };
    SegmentLink* before = nullptr;
    SegmentLink* start = static_cast<SegmentLink*>(list.head);
    while (start && !is_first(start)) {
        before = start;
        start = start->next;
    }
    if (!start)
        return;
    SegmentLink* after = start;
    for (size_t i = 0; i < total && after; ++i)
        after = after->next;

    SegmentLink* new_first = nullptr;
    SegmentLink* new_last = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t e = order[i];
        if (e >= count || !runs[e].first)
            continue;
        if (new_last)
            new_last->next = runs[e].first;
        else
            new_first = runs[e].first;
        new_last = runs[e].last;
        runs[e].first = nullptr;    // an element named twice is linked once
    }
    if (!new_first)
        return;
    if (before)
        before->next = new_first;
    else
        list.head = new_first;
    new_last->next = after;
    if (!after)
        list.cursor = new_last;
}

// Frees the records of a segment list.
void free_segment_list(VyrGlobal* world, VyrPositionContext::SegmentList& list) {
    auto* record = static_cast<SegmentLink*>(list.head);
    while (record) {
        SegmentLink* next = record->next;
        world_free(world, record);
        record = next;
    }
    list.head = nullptr;
    list.cursor = nullptr;
}

// A position as (octet, bit) with the bit count kept below 8.
struct Spot {
    uint64_t octet;
    uint32_t bit;
};
Spot spot(uint64_t octet, uint32_t bit) {
    return Spot{octet + bit / 8, bit % 8};
}
bool before(Spot a, Spot b) {
    return a.octet < b.octet || (a.octet == b.octet && a.bit < b.bit);
}
Spot plus(Spot a, uint64_t octets, uint32_t bits) {
    return spot(a.octet + octets, a.bit + bits);
}
Spot segment_spot(const VyrInsertedOctets* s) {
    return spot(s->octet, s->bit);
}

// Moves a start past every segment that lies at or after `from` and before it (the segments
// are ordered; the scan stops at the first one beyond the start).
Spot shift_past(Spot start, Spot from, const VyrInsertedOctets* segments) {
    for (const VyrInsertedOctets* s = segments; s; s = s->next) {
        Spot at = segment_spot(s);
        if (before(at, from))
            continue;
        if (!before(at, start))
            break;
        start = plus(start, s->count, 0);
    }
    return start;
}

// The octets of the segments that lie at or after `start` and before `end`.
uint64_t octets_inside(Spot start, Spot end, const VyrInsertedOctets* segments) {
    uint64_t octets = 0;
    for (const VyrInsertedOctets* s = segments; s; s = s->next) {
        Spot at = segment_spot(s);
        if (!before(at, start) && before(at, end))
            octets += s->count;
    }
    return octets;
}

uint32_t clamp32(uint64_t value) {
    return value > UINT32_MAX ? UINT32_MAX : uint32_t(value);
}

// ---- Sub-part entries that widen with their record -----------------------------------------
// Inserted octets that fall inside a record lie in its contents, never in a header: a record
// that widens over them keeps its tag, length and prefix sizes, and of its sub-part entries
// those that measure contents grow by the inserted octets inside them. Where each entry lies
// is the family's own layout; a family without a layout here widens none of its entries.

// Widens entry `part`, whose contents start at `from` (in the nested encoding's coordinates,
// relative to the record's start) and take `bits` bits.
struct PartWidening {
    const VyrInsertedOctets* segments;
    Spot origin;
    Spot recordStart;      // the record's start in the nested encoding
    void widen(VyrPositionPart* part, Spot from, uint64_t bits) const {
        Spot nested = plus(recordStart, from.octet, from.bit);
        Spot start = shift_past(plus(origin, nested.octet, nested.bit), origin, segments);
        uint64_t grown = octets_inside(start, plus(start, bits / 8, uint32_t(bits % 8)), segments);
        if (grown)
            part->length = clamp32(part->length + grown);
    }
};

bool list_end(const VyrPositionPart* part) {
    return !part || (part->flags & POS_PART_LIST_END);
}

// BER: after the record's identifier and length octets, each entry is an inner header (its
// identifier and length octets) and contents of `length` octets; the entry after a constructed
// one lies inside its contents, the entry after a primitive one follows it.
void ber_part_layout(VyrPositionRecord* record, const PartWidening& w) {
    constexpr uint32_t CONSTRUCTED = 2;
    uint64_t at = uint64_t(record->sizes[0]) + record->sizes[1];
    for (VyrPositionPart* part = record->parts; !list_end(part); part = part->next) {
        uint64_t contents = at + part->sizes[0] + part->sizes[1];
        uint64_t length = part->length;
        w.widen(part, spot(contents, 0), length * 8);
        at = (part->flags & CONSTRUCTED) ? contents : contents + length + part->sizes[4];
    }
}

// PER: the entries that end the record are the fragments of its contents after the first,
// each a length determinant (after its padding) and `length` octets plus sizes[0] bits; they
// are laid out backwards from the record's end. Other entries (preamble pieces, counts) are
// not widened.
void per_part_layout(VyrPositionRecord* record, const PartWidening& w) {
    constexpr uint32_t LENGTH = 0x02, LENGTH_PADDED = 0x04, FRAGMENT = 0x08, FRAGMENT_PADDED = 0x10;
    constexpr uint32_t BIT_MAP = 0x80, COUNT = 0x100;
    std::vector<VyrPositionPart*> tail;
    for (VyrPositionPart* part = record->parts; !list_end(part); part = part->next) {
        bool fragment = (part->flags & (LENGTH | LENGTH_PADDED | FRAGMENT | FRAGMENT_PADDED)) &&
                        !(part->flags & (BIT_MAP | COUNT));
        if (!fragment)
            tail.clear();
        else
            tail.push_back(part);
    }
    uint64_t end = uint64_t(record->length) * 8 + record->sizes[0];
    for (size_t i = tail.size(); i-- > 0;) {
        VyrPositionPart* part = tail[i];
        uint64_t bits = uint64_t(part->length) * 8 + part->sizes[0];
        if (bits > end)
            return;
        uint64_t from = end - bits;
        w.widen(part, Spot{from / 8, uint32_t(from % 8)}, bits);
        uint64_t header = part->sizes[1] + ((part->flags & (LENGTH_PADDED | FRAGMENT_PADDED)) ? part->sizes[2] : 0);
        if (header > from)
            return;
        end = from - header;
    }
}

// OER: from the record's start (after its tag and length determinant, for a record that has
// them), a preamble of `length` octets, the root components (`length` octets, they widen), an
// extension bitmap (its length determinant, its unused-bits octet and `length` octets), then
// the open types of the extensions, each its length determinant and `length` octets of
// contents (they widen).
void oer_part_layout(VyrPositionRecord* record, const PartWidening& w) {
    constexpr uint32_t LENGTH = 0x2, CONTENTS = 0x20, BITMAP = 0x80, TAG = 0x200;
    uint64_t at = ((record->flags & TAG) ? record->sizes[0] : 0) + ((record->flags & LENGTH) ? record->sizes[1] : 0);
    for (VyrPositionPart* part = record->parts; !list_end(part); part = part->next) {
        uint32_t f = part->flags;
        if ((f & BITMAP) && !(f & CONTENTS)) {
            at += (f & LENGTH) ? uint64_t(part->sizes[1]) + 1 + part->length : part->length;
            continue;
        }
        if (!(f & CONTENTS))
            continue;
        if (f & LENGTH)
            at += part->sizes[1];
        w.widen(part, spot(at, 0), uint64_t(part->length) * 8);
        at += part->length;
    }
}

// The layouts by rule family; a family missing here widens no entry.
struct FamilyLayout {
    uint32_t family;
    void (*layout)(VyrPositionRecord* record, const PartWidening& w);
};
constexpr FamilyLayout part_layouts[] = {
    {POS_FAMILY_BER, ber_part_layout},
    {POS_FAMILY_PER, per_part_layout},
    {POS_FAMILY_OER, oer_part_layout},
};

void widen_parts(VyrPositionRecord* record, const PartWidening& w) {
    uint32_t family = record->family & 0x7F;
    for (const FamilyLayout& l : part_layouts)
        if (l.family == family) {
            l.layout(record, w);
            return;
        }
}

// The shift of one record and its children (see position_shift_subtree).
void shift_record(VyrPositionRecord* record, const VyrInsertedOctets* segments, Spot origin) {
    for (VyrInsertedOctets* e = record->inserted; e; e = e->next) {
        Spot start = shift_past(plus(origin, e->octet, e->bit), origin, segments);
        uint64_t grown = e->count + octets_inside(start, plus(start, e->count, 0), segments);
        e->octet = clamp32(start.octet);
        e->bit = uint8_t(start.bit);
        e->count = uint8_t(grown > 0xFF ? 0xFF : grown);
    }
    Spot nested_start = spot(record->start, record->startBit);
    Spot start = shift_past(plus(origin, record->start, record->startBit), origin, segments);
    record->start = clamp32(start.octet);
    record->startBit = uint8_t(start.bit);
    uint32_t family = record->family & 0x7F;
    uint32_t end_bits = (family == POS_FAMILY_PER || family == POS_FAMILY_BITS) ? record->sizes[0] : 0;
    uint64_t grown = octets_inside(start, plus(start, record->length, end_bits), segments);
    if (grown) {
        widen_parts(record, PartWidening{segments, origin, nested_start});
        record->length = clamp32(record->length + grown);
        record->flags |= POS_WIDENED;
    }
    for (VyrPositionRecord* child = record->firstChild; child; child = child->next)
        shift_record(child, segments, origin);
}

} // namespace

void position_queue_mark(VyrGlobal* world, int list, uintptr_t word) {
    VyrPositionContext* context = world && world->inner ? world->inner->positionContext : nullptr;
    if (!context || !context->recordCallback || list < 0 || list > 2)
        return;
    context->recordCallback(world, nullptr, &context->segments[list], word, POS_REC_MARK);
}

bool position_queue_take(VyrGlobal* world, int list, uintptr_t* word) {
    VyrPositionContext* context = world && world->inner ? world->inner->positionContext : nullptr;
    if (!context || !context->root || list < 0 || list > 2)
        return false;
    auto* mark = static_cast<VyrSegmentMark*>(context->segments[list].cursor);
    if (!mark)
        return false;
    *word = mark->word;
    context->segments[list].cursor = mark->next;
    return true;
}

void position_record_segment(VyrGlobal* world, void* holder, void* list, uintptr_t word, int32_t operation) {
    VyrPositionContext* context = world && world->inner ? world->inner->positionContext : nullptr;
    if (!context)
        return;
    switch (operation) {
    case POS_REC_NEW_SEGMENT: {
        auto* record = static_cast<VyrSegment*>(alloc_or_raise(world, sizeof(VyrSegment)));
        append_segment(world, context->segments[0], reinterpret_cast<SegmentLink*>(record));
        *static_cast<VyrSegment**>(holder) = record;
        break;
    }
    case POS_REC_FILL_SEGMENT: {
        VyrSegment* record = *static_cast<VyrSegment**>(holder);
        if (record) {
            record->position = word;
            record->length = reinterpret_cast<uintptr_t>(list);
        }
        break;
    }
    case POS_REC_MARK: {
        auto* record = static_cast<VyrSegmentMark*>(alloc_or_raise(world, sizeof(VyrSegmentMark)));
        record->word = word;
        append_segment(world, *static_cast<VyrPositionContext::SegmentList*>(list),
                       reinterpret_cast<SegmentLink*>(record));
        break;
    }
    case POS_REC_ELEMENT_START:
    case POS_REC_ELEMENT_END: {
        VyrSetOfFrame& frame = static_cast<VyrSetOfFrame*>(holder)[word];
        bool start = operation == POS_REC_ELEMENT_START;
        // Front to back the tails are kept (start in the even words, end in the odd ones);
        // back to front the heads (start in the odd words, end in the even ones).
        int slot = front_to_back(world) ? (start ? 0 : 1) : (start ? 1 : 0);
        for (int k = 0; k < 3; ++k)
            frame.bounds[2 * k + slot] = front_to_back(world) ? context->segments[k].cursor : context->segments[k].head;
        break;
    }
    case POS_REC_REORDER: {
        const auto* frames = static_cast<const VyrSetOfFrame*>(holder);
        const auto* order = static_cast<const uint32_t*>(list);
        uint32_t count = uint32_t(word);
        try {
            for (int k = 0; k < 3; ++k)
                relink_runs(world, context->segments[k], frames, count, order, k);
        } catch (const std::bad_alloc&) {
            int64_t requested = int64_t(count) * int64_t(sizeof(Run));
            raise_error(world, MSG_ALLOCATION_FAILED, &requested);
        }
        break;
    }
    default:
        break;
    }
}

void position_reorder_elements(VyrGlobal* world, VyrMmOutputList* elements, uint8_t mask, uint32_t* order,
                               uint32_t* capacity) {
    if (!world || !elements || !order || !capacity)
        return;
    uint32_t count = elements->count;
    if (*capacity < count)
        return;
    *capacity = count;
    bool forward = front_to_back(world);
    for (uint32_t i = 0; i < count; ++i)
        order[i] = forward ? i : count - 1 - i;
    mm_sort_output_entries(elements, mask, order);
}

void position_shift_subtree(VyrGlobal*, VyrPositionRecord* record, const VyrInsertedOctets* segments,
                            uint32_t octets, uint32_t bits) {
    Spot origin = spot(octets, bits);
    for (VyrPositionRecord* r = record; r; r = r->next)
        shift_record(r, segments, origin);
}

namespace {

// True when `r` ends its sibling chain (its next slot is empty or holds a second branch).
bool ends_chain(const VyrPositionRecord* r) {
    return !r->next || (r->flags & POS_SECOND_BRANCH);
}

// The last child of `parent` and, in *count, the number of its children. From the record
// appended last the climb by parent links reaches the child of `parent` that holds it; that
// child is the last one when it ends its chain. Otherwise the children are walked, and the
// count found is kept in `parent`.
VyrPositionRecord* last_child_of(VyrPositionContext* context, VyrPositionRecord* parent, uint32_t* count) {
    if (context) {
        for (VyrPositionRecord* x = context->tail; x; x = x->parent) {
            if (x->parent != parent)
                continue;
            if (!ends_chain(x))
                break;
            *count = parent->childCount;
            return x;
        }
    }
    VyrPositionRecord* last = nullptr;
    // The children that left the chain for a compact store count as well.
    uint32_t n = context ? uint32_t(position_compact_count(context->compactLeaves, parent)) : 0;
    for (VyrPositionRecord* r = parent->firstChild; r; r = ends_chain(r) ? nullptr : r->next) {
        last = r;
        ++n;
    }
    parent->childCount = n;
    *count = n;
    return last;
}

} // namespace

uint32_t position_link_child(VyrPositionRecord* parent, VyrPositionRecord* last, VyrPositionRecord* child) {
    if (!last) {
        parent->firstChild = child;
        child->back = parent;
        parent->childCount = 0;
    } else {
        last->next = child;
        child->back = last;
    }
    child->parent = parent;
    return ++parent->childCount;
}

uint32_t position_append_child(VyrPositionContext* context, VyrPositionRecord* parent, VyrPositionRecord* child) {
    uint32_t count = 0;
    VyrPositionRecord* last = last_child_of(context, parent, &count);
    parent->childCount = count;
    count = position_link_child(context, parent, last, child);
    if (context)
        context->tail = child;
    return count;
}

VyrPositionRecord* position_last_child(VyrPositionContext* context, VyrPositionRecord* parent) {
    uint32_t count = 0;
    return last_child_of(context, parent, &count);
}

int32_t vyrFreePositionTree(VyrGlobal* world, VyrPositionRecord* record) {
    if (!world)
        return 6;
    // The children of a record are spliced in front of its later siblings, so the walk frees
    // the whole tree with no stack of its own.
    while (record) {
        if (VyrPositionRecord* child = record->firstChild) {
            VyrPositionRecord* last = child;
            while (last->next)
                last = last->next;
            last->next = record->next;
            record->next = child;
            record->firstChild = nullptr;
        }
        for (VyrPositionPart* part = record->parts; part;) {
            VyrPositionPart* next = part->next;
            world_free(world, part);
            part = next;
        }
        for (VyrInsertedOctets* entry = record->inserted; entry;) {
            VyrInsertedOctets* next = entry->next;
            world_free(world, entry);
            entry = next;
        }
        VyrPositionRecord* next = record->next;
        world_free(world, record);
        record = next;
    }
    return 0;
}

int32_t vyrFreePDUWithPositions(VyrGlobal* world, int32_t pdu, void* value, VyrPositionRecord* tree) {
    if (!world || pdu == 0)
        return 6;
    VyrPositionContext* context = world->inner ? world->inner->positionContext : nullptr;
    if (!(context && context->root))
        vyrFreePositionTree(world, tree);
    if (!value)
        return 0;
    if (!world->memoryManager || !world->controlTable)
        return 20;
    return world->memoryManager->mm_free_pdu(world, pdu, value, world->controlTable);
}

namespace {

// True when a positions request must be refused: a manager whose marks include buffer chains
// and blocks, compressed data, or a buffer that is a marked object other than a memory block.
bool positions_refused(VyrGlobal* world, uint32_t flags, unsigned char* buffer) {
    const VyrMemoryManager* mm = world->memoryManager;
    if (!mm || mm->kind == 4 || (flags & COMPRESS))
        return true;
    if (!buffer)
        return false;
    uint32_t saved = world->decodingFlags;
    world->decodingFlags |= SMART_POINTER;
    int32_t marked = mm->mm_marked_kind(world, reinterpret_cast<VyrHandle>(buffer));
    world->decodingFlags = saved;
    return marked != 0 && marked != MARK_MEMORY_BLOCK;
}

} // namespace

int32_t vyrDecodeWithPositions(VyrGlobal* world, int32_t* pdu, VyrBuf* input, void** output,
                               VyrPositionRecord** positions) {
    if (!world || !input)
        return 6;
    if (!positions && !output)
        return 0;
    VyrInnerGlobal* inner = world->inner;
    VyrPositionContext local{};
    VyrPositionContext* outer = inner ? inner->positionContext : nullptr;
    VyrPositionContext* context = nullptr;
    VyrPositionRecord* root = nullptr;
    VyrPositionRecord* last_record = nullptr;
    void* local_output = nullptr;
    if (positions) {
        if (!inner || positions_refused(world, world->decodingFlags, input->value))
            return 6;
        root = static_cast<VyrPositionRecord*>(world_alloc_zeroed(world, sizeof(VyrPositionRecord)));
        if (!root)
            return 8;
        // The root's next slot is its (empty) second branch: the path search starts only from
        // a record marked so.
        root->flags = POS_SECOND_BRANCH;
        *positions = root;
        context = outer ? outer : &local;
        inner->positionContext = context;
        context->root = root;
        context->tail = nullptr;
        context->lastRecordHolder = &last_record;
        context->subtreeShiftCallback = position_shift_subtree;
    }
    void** target = output ? output : &local_output;

    uint32_t extended = world->extendedFlags;
    int32_t code = vyrDecode(world, pdu, input, target);
    world->extendedFlags = extended;

    if (positions) {
        context->root = root;
        if (code != 0)
            root->flags |= POS_DECODE_FAILED;
    }
    // A value the caller did not ask for is freed; the tree stays, the context holding its root.
    if (!output && local_output)
        vyrFreePDUWithPositions(world, *pdu, local_output, root);
    if (positions) {
        position_free_pending_open_types(world, context);
        context->root = nullptr;
        context->tail = nullptr;
        context->lastRecordHolder = nullptr;
        inner->positionContext = outer;
    }
    return code;
}

int32_t vyrEncodeWithPositions(VyrGlobal* world, int32_t pdu, void* value, VyrBuf* output,
                               VyrPositionRecord** positions) {
    if (!world || !value || pdu == 0 || !output)
        return 6;
    if (!positions)
        return vyrEncode(world, pdu, value, output);
    VyrInnerGlobal* inner = world->inner;
    if (!inner || positions_refused(world, world->encodingFlags, output->value))
        return 6;
    bool owned = output->value == nullptr;
    VyrPositionContext context{};
    context.recordCallback = position_record_segment;
    context.secondCallback = position_reorder_elements;
    VyrPositionContext* outer = inner->positionContext;
    inner->positionContext = &context;
    *positions = nullptr;

    int32_t code = vyrEncode(world, pdu, value, output);
    if (code == 0) {
        for (auto& list : context.segments)
            list.cursor = list.head;
        uint32_t saved = world->decodingFlags;
        world->decodingFlags = (world->encodingFlags & ~(STRICT_ENCODING_DECODING_RULES | DONT_FREE_ENCODED | 0x4000u |
                                                         DEBUGPDU)) |
                               VYR_RELAXED | CONSTRAIN;
        int32_t number = pdu;
        code = vyrDecodeWithPositions(world, &number, output, nullptr, positions);
        world->decodingFlags = saved;
        if (code != 0 && owned) {
            vyrFreeBuf(world, output->value);
            output->value = nullptr;
            vyrFreePositionTree(world, *positions);
            *positions = nullptr;
        }
    }
    for (auto& list : context.segments)
        free_segment_list(world, list);
    inner->positionContext = outer;
    return code;
}

VyrPositionContext* position_context_of(const VyrGlobal* world) {
    VyrInnerGlobal* inner = world ? world->inner : nullptr;
    return inner && inner->positionContext && inner->positionContext->root ? inner->positionContext : nullptr;
}

void position_note_pending_open_type(VyrGlobal* world, VyrPositionContext* context, const void* value,
                                     VyrPositionRecord* record, uint32_t octet, uint8_t bit,
                                     const VyrInsertedOctets* segments) {
    if (!context || !record || !value)
        return;
    size_t count = 0;
    for (const VyrInsertedOctets* s = segments; s; s = s->next)
        ++count;
    VyrInsertedOctets* copy = nullptr;
    if (count) {
        copy = static_cast<VyrInsertedOctets*>(world_alloc_zeroed(world, count * sizeof(VyrInsertedOctets)));
        if (!copy) {
            int64_t requested = int64_t(count * sizeof(VyrInsertedOctets));
            raise_error(world, 48, &requested);
        }
        size_t i = 0;
        for (const VyrInsertedOctets* s = segments; s; s = s->next, ++i) {
            copy[i] = *s;
            copy[i].next = i + 1 < count ? &copy[i + 1] : nullptr;
        }
    }
    auto* note = static_cast<VyrPendingOpenType*>(world_alloc_zeroed(world, sizeof(VyrPendingOpenType)));
    if (!note) {
        world_free(world, copy);
        int64_t requested = int64_t(sizeof(VyrPendingOpenType));
        raise_error(world, 48, &requested);
    }
    note->segments = copy;
    note->value = value;
    note->record = record;
    note->octet = octet;
    note->bit = bit;
    note->next = context->pendingOpenTypes;
    context->pendingOpenTypes = note;
}

VyrPendingOpenType* position_take_pending_open_type(VyrGlobal* world, const void* value) {
    VyrPositionContext* context = world && world->inner ? world->inner->positionContext : nullptr;
    if (!context)
        return nullptr;
    for (VyrPendingOpenType** at = &context->pendingOpenTypes; *at; at = &(*at)->next) {
        if ((*at)->value != value)
            continue;
        VyrPendingOpenType* note = *at;
        *at = note->next;
        note->next = nullptr;
        return note;
    }
    return nullptr;
}

void position_free_pending_open_type(VyrGlobal* world, VyrPendingOpenType* note) {
    if (!note)
        return;
    if (note->segments)
        world_free(world, note->segments);
    world_free(world, note);
}

void position_free_pending_open_types(VyrGlobal* world, VyrPositionContext* context) {
    if (!context)
        return;
    while (VyrPendingOpenType* note = context->pendingOpenTypes) {
        context->pendingOpenTypes = note->next;
        position_free_pending_open_type(world, note);
    }
}

VyrPositionRecord* position_nested_begin(VyrGlobal* world, VyrPositionRecord* parent, VyrPositionRecord** saved_root,
                                         VyrPositionRecord** saved_current) {
    VyrPositionContext* context = world->inner->positionContext;
    auto* record = static_cast<VyrPositionRecord*>(world_alloc_zeroed(world, sizeof(VyrPositionRecord)));
    if (!record) {
        int64_t requested = int64_t(sizeof(VyrPositionRecord));
        raise_error(world, 48, &requested);
    }
    record->family = parent->family & 0x7F;
    position_append_child(context, parent, record);
    *saved_root = context->root;
    *saved_current = context->lastRecordHolder ? *context->lastRecordHolder : nullptr;
    // The nested decode takes the new record for the PDU's: its root, and the current record.
    context->root = record;
    if (context->lastRecordHolder)
        *context->lastRecordHolder = nullptr;
    return record;
}

void position_nested_restore(VyrGlobal* world, VyrPositionRecord* saved_root, VyrPositionRecord* saved_current) {
    VyrPositionContext* context = world->inner->positionContext;
    context->root = saved_root;
    if (context->lastRecordHolder)
        *context->lastRecordHolder = saved_current;
}

void position_nested_end(VyrGlobal* world, VyrPositionRecord* record, uint32_t octet, uint8_t bit,
                         const VyrInsertedOctets* segments) {
    VyrPositionContext* context = world->inner->positionContext;
    VyrSubtreeShiftCallback shift =
        context->subtreeShiftCallback ? context->subtreeShiftCallback : position_shift_subtree;
    if (octet != 0 || bit != 0 || segments)
        shift(world, record, segments, octet, bit);
}
