// Position records of the JSON decoder: while vyrDecodeWithPositions (or the decode that
// vyrEncodeWithPositions runs after its encode) builds a tree, every value decoded gets a
// record with its extent in the JSON text and, unless the world's extended option word asks
// for no details, the pieces of that text (white space, syntax octets, member names and
// value text) as sub-part entries in text order. The list of the position context through
// which an encode tells the decode how it wrote its open types and contained values is read
// here too, and written by the encoder.
#include <cstring>

#include "runtime/codecs/common/byte_window.h"
#include "runtime/codecs/json/json_codec.h"
#include "runtime/core/memory_manager.h"

namespace {

// Row 48, "Memory allocation failed; bytes requested = ".
constexpr int32_t ROW_ALLOCATION_FAILED = 48;
// The largest piece length a sub-part entry holds (16 bits); longer white space takes several.
constexpr uint64_t PIECE_MAX = 0xFFFF;
// The world's extended option word bit that leaves the pieces out.
constexpr uint32_t XF_NO_POSITION_DETAILS = 0x80;

VyrPositionContext* context_of(const VyrGlobal* world) {
    VyrInnerGlobal* inner = world->inner;
    return inner && inner->positionContext && inner->positionContext->root ? inner->positionContext : nullptr;
}

void* zeroed_or_raise(VyrGlobal* world, size_t size) {
    void* block = world_alloc_zeroed(world, size);
    if (!block)
        json_raise(world, ROW_ALLOCATION_FAILED, int64_t(size));
    return block;
}

void put_u16(uint8_t* sizes, uint64_t value) {
    sizes[0] = uint8_t(value & 0xFF);
    sizes[1] = uint8_t((value >> 8) & 0xFF);
}

uint64_t position_of(json_input* in) { return byte_input(in->world).position(); }

// Appends a sub-part entry to the current record.
VyrPositionPart* append_part(json_input* in, uint32_t flags) {
    json_pos_cursor& c = in->pos;
    auto* part = static_cast<VyrPositionPart*>(zeroed_or_raise(in->world, sizeof(VyrPositionPart)));
    part->flags = flags;
    if (c.tail)
        c.tail->next = part;
    else
        c.record->parts = part;
    c.tail = part;
    ++c.parts;
    return part;
}

// The white space from the covered offset up to `at`: what does not fit the first piece of the
// entry that follows goes into entries of white space alone. Returns the white space left for
// that entry's first piece.
uint64_t leading_space(json_input* in, uint64_t at) {
    json_pos_cursor& c = in->pos;
    uint64_t space = at > c.covered ? at - c.covered : 0;
    while (space > PIECE_MAX) {
        VyrPositionPart* part = append_part(in, JSON_POS_SPACE);
        put_u16(part->sizes, PIECE_MAX);
        space -= PIECE_MAX;
    }
    return space;
}

// Starts record `r` at the current token: its first piece is the white space in front of it.
void begin_record(json_input* in, VyrPositionRecord* r) {
    r->start = uint32_t(in->tokenStart);
    r->family = POS_FAMILY_JSON;
    r->flags |= JSON_POS_OPEN | JSON_POS_CONTENT;
    in->pos = json_pos_cursor{r, nullptr, nullptr, in->tokenStart, 0};
    if (!in->posDetails)
        return;
    uint64_t space = in->tokenOffset - in->tokenStart;
    if (space == 0)
        return;
    if (space <= PIECE_MAX) {
        r->flags |= JSON_POS_SPACE;
        put_u16(r->sizes, space);
        in->pos.covered = in->tokenOffset;
    }
    // Longer white space goes into the record's entries in front of its first piece.
}

} // namespace

void json_pos_decode_begin(json_input* in, int32_t pdu, const ct_type_entry* type) {
    VyrPositionContext* context = context_of(in->world);
    if (!context)
        return;
    in->posDetails = !(in->world->extendedFlags & XF_NO_POSITION_DETAILS);
    VyrPositionRecord* root = context->root;
    root->flags |= JSON_POS_PDU;
    root->number = uint32_t(pdu);
    root->type = type;
    begin_record(in, root);
}

void json_pos_item_recorded(json_input* in, uint32_t kind, uint64_t length) {
    json_pos_cursor& c = in->pos;
    if (!c.record || !in->posDetails)
        return;
    // The record's first token right after its own white space is its own second piece (the
    // readers place a missing member after it).
    VyrPositionRecord* r = c.record;
    if (c.parts == 0 && !(r->flags & JSON_POS_SECOND_PIECES) && c.covered == in->tokenOffset && length <= PIECE_MAX) {
        r->flags |= kind;
        put_u16(r->sizes + 2, length);
        c.covered = in->tokenOffset + length;
        return;
    }
    uint64_t space = leading_space(in, in->tokenOffset);
    VyrPositionPart* part = append_part(in, kind | (space ? uint32_t(JSON_POS_SPACE) : 0u));
    put_u16(part->sizes, space);
    put_u16(part->sizes + 2, length > PIECE_MAX ? PIECE_MAX : length);
    in->pos.covered = in->tokenOffset + length;
}

void json_pos_content(json_input* in, uint64_t from, uint64_t to) {
    if (!in->pos.record || !in->posDetails || to <= from)
        return;
    uint64_t space = leading_space(in, from);
    VyrPositionPart* part = append_part(in, JSON_POS_CONTENT | (space ? uint32_t(JSON_POS_SPACE) : 0u));
    put_u16(part->sizes, space);
    part->length = uint32_t(to - from);
    in->pos.covered = to;
}

json_pos_cursor json_pos_child_recorded(json_input* in, uint32_t flags, uint32_t number, const ct_type_entry* type) {
    json_pos_cursor& c = in->pos;
    if (!c.record)
        return c;
    auto* child = static_cast<VyrPositionRecord*>(zeroed_or_raise(in->world, sizeof(VyrPositionRecord)));
    child->flags = flags;
    child->number = number;
    child->type = type;
    position_link_child(context_of(in->world), c.record, c.lastChild, child);
    c.lastChild = child;
    // The white space in front of the child's first token is the child's.
    json_pos_cursor saved = c;
    begin_record(in, child);
    return saved;
}

void json_pos_name_recorded(json_input* in) {
    json_pos_item(in, JSON_POS_NAME, position_of(in) - in->tokenOffset);
}

VyrPositionRecord* json_pos_contained(json_input* in, const ct_type_entry* type, uint64_t from, uint64_t to) {
    if (!in->pos.record)
        return nullptr;
    json_pos_cursor parent = json_pos_child(in, JSON_POS_CONTAINED, 1, type);
    VyrPositionRecord* r = in->pos.record;
    r->family = 0;
    r->flags = JSON_POS_CONTAINED;
    r->sizes[0] = r->sizes[1] = 0;
    r->start = uint32_t(from);
    r->length = uint32_t(to > from ? to - from : 0);
    in->pos = parent;
    return r;
}

VyrPositionRecord* json_pos_contained_root(VyrGlobal* world, VyrPositionRecord* contained) {
    if (!contained || !context_of(world))
        return nullptr;
    auto* root = static_cast<VyrPositionRecord*>(zeroed_or_raise(world, sizeof(VyrPositionRecord)));
    position_link_child(contained, nullptr, root);
    return root;
}

namespace {

// Doubles the 16-bit piece lengths of `sizes` (three of them, low octet first), kept to 16 bits.
void double_sizes(uint8_t* sizes) {
    for (int i = 0; i < 6; i += 2) {
        uint64_t n = (uint64_t(sizes[i]) | uint64_t(sizes[i + 1]) << 8) * 2;
        put_u16(sizes + i, n > PIECE_MAX ? PIECE_MAX : n);
    }
}

void move_to_digits(VyrPositionRecord* r, uint64_t digits) {
    for (; r; r = r->next) {
        uint64_t start = digits + uint64_t(r->start) * 2;
        uint64_t length = uint64_t(r->length) * 2;
        r->start = start > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(start);
        r->length = length > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(length);
        double_sizes(r->sizes);
        for (VyrPositionPart* part = r->parts; part; part = part->next) {
            uint64_t n = uint64_t(part->length) * 2;
            part->length = n > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(n);
            double_sizes(part->sizes);
        }
        move_to_digits(r->firstChild, digits);
        if (r->flags & POS_SECOND_BRANCH)
            break;
    }
}

} // namespace

void json_pos_contained_moved(VyrGlobal* world, VyrPositionRecord* root, uint64_t digits) {
    if (!root)
        return;
    move_to_digits(root, digits);
    VyrPositionContext* context = world->inner ? world->inner->positionContext : nullptr;
    if (context && context->containedCallback)
        context->containedCallback(world, root, uint32_t(digits));
}

void json_pos_child_end_recorded(json_input* in, const json_pos_cursor& parent) {
    if (!parent.record)
        return;
    uint64_t end = position_of(in);
    VyrPositionRecord* child = in->pos.record;
    json_pos_close(in, end);
    in->pos = parent;
    json_pos_content(in, child->start, end);
}

void json_pos_close(json_input* in, uint64_t end) {
    VyrPositionRecord* r = in->pos.record;
    if (!r)
        return;
    r->length = end > r->start ? uint32_t(end - r->start) : 0;
    r->flags &= ~JSON_POS_OPEN;
}

bool json_pos_queued(json_input* in, int list, uintptr_t* word) {
    VyrPositionContext* context = context_of(in->world);
    if (!context || !in->pos.record)
        return false;
    VyrPositionContext::SegmentList& l = context->segments[list];
    auto* mark = static_cast<VyrSegmentMark*>(l.cursor);
    if (!mark)
        return false;
    *word = mark->word;
    l.cursor = mark->next;
    return true;
}

void json_pos_queue(VyrGlobal* world, int list, uintptr_t word) {
    VyrInnerGlobal* inner = world->inner;
    VyrPositionContext* context = inner ? inner->positionContext : nullptr;
    if (!context || !context->recordCallback || inner->nestedCall)
        return;
    context->recordCallback(world, nullptr, &context->segments[list], word, POS_REC_MARK);
}
