// Position records of the E-XER decoder: while a decode with positions runs, every value that
// has an element of its own gets one record of the E-XER family in the position tree, a child
// of the enclosing value's record numbered by its component, alternative or item number. All
// offsets count document bytes from the start of the input.
//
// Layout of an E-XER record (as the position readers of the value interface read it):
//   start, length: the element from the '<' of its start tag to the '>' of its end tag (or of
//     its empty-element tag); a value without an element of its own (UNTAGGED, the content of
//     a USE-NIL element) spans its content;
//   sizes[0..1], sizes[2..3], sizes[4..5]: three 16-bit lengths (low octet first) of the
//     leading whitespace, the start tag and the end tag; a start tag or an end tag longer
//     than 65,535 octets is kept in sub-parts instead, 65,535 octets each (the last one with
//     the rest), so that no length is ever cut;
//   flags: EXER_POS_START_TAG (0x10) or EXER_POS_EMPTY_TAG (0x40) when the start-tag length is
//     recorded, EXER_POS_END_TAG (0x80) for the end-tag length; EXER_POS_IN_ENTITY
//     (0x40020000) when the element lies inside entity replacement text: start and length are
//     then those of the outermost reference in the document.
//   sub-parts: a record whose content is cut into pieces lists them in document order, each
//     with its leading whitespace (first 16-bit size, flag 0x2), content (`length`, flag 0x20)
//     and end tag (third 16-bit size, flag 0x80): the end tag is then the last sub-part's, not
//     the record's own. The position readers walk a record in that order: leading whitespace,
//     start tag, content (a record without sub-parts) or the sub-parts, end tag.
//   empty elements: the empty-element tag up to its '/' is the start tag (EXER_POS_EMPTY_TAG),
//     and one sub-part holds the empty content and the closing '>' as the element's last
//     piece (flags 0x220, 1 in its third 16-bit size);
//   LIST values: the element's record has a list node as its child number 1 (EXER_POS_LIST,
//     0x8000800; its extent is that of its items, its length field the number of items), whose
//     children are the items (EXER_POS_LIST_ITEM, 0x10800000, numbered from 1); the whitespace
//     runs between the items are sub-parts of the element's record (flags 0x22).
// The prolog (byte order mark, XML declaration, DOCTYPE, comments before the root element)
// is a record of its own after the PDU's record (the head of the root's second branch): start
// 0, the length up to the root element, flags 0xC0000 with EXER_PROLOG_BOM (0x1),
// EXER_PROLOG_DECLARATION (0x4) and EXER_PROLOG_DOCTYPE (0x8) for what it held, and
// EXER_POS_SPACE (0x2) with the length of the whitespace in front of the first markup as its
// first piece (0 when the prolog held none of the three marks and no such whitespace).
// With the second option word's bit 0x80 (EXER_POS_EXTENTS_ONLY) the records hold their
// extents alone: no whitespace, tag or sub-part pieces, and the prolog's flags are 0xC0000.
#include "runtime/codecs/xer/exer_decoder.h"

#include <algorithm>

#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/positions.h"
#include "runtime/core/world.h"

namespace {

// The message of a position record that cannot be allocated.
constexpr int32_t MSG_ALLOCATION_FAILED = 48;

VyrPositionContext* context_of(const VyrGlobal* world) {
    VyrInnerGlobal* inner = world->inner;
    return inner && inner->positionContext && inner->positionContext->root ? inner->positionContext : nullptr;
}

VyrPositionRecord* current(VyrGlobal* world) {
    VyrPositionContext* context = context_of(world);
    if (!context)
        return nullptr;
    if (context->lastRecordHolder && *context->lastRecordHolder)
        return *context->lastRecordHolder;
    return context->root;
}

void set_current(VyrGlobal* world, VyrPositionRecord* record) {
    VyrPositionContext* context = context_of(world);
    if (context && context->lastRecordHolder)
        *context->lastRecordHolder = record;
}

void* zeroed(VyrGlobal* world, size_t size) {
    void* block = world_alloc_zeroed(world, size);
    if (!block) {
        int64_t requested = int64_t(size);
        raise_error(world, MSG_ALLOCATION_FAILED, &requested);
    }
    return block;
}

// The largest length a 16-bit size holds; longer pieces are split over sub-parts.
constexpr uint32_t SIZE16_MAX = 0xFFFF;

// The callers split longer pieces first: a size is never cut.
void set_size16(VyrPositionRecord* record, int which, uint32_t value) {
    record->sizes[which * 2] = uint8_t(value & 0xFF);
    record->sizes[which * 2 + 1] = uint8_t(value >> 8);
}

void set_part_size16(VyrPositionPart* part, int which, uint32_t value) {
    part->sizes[which * 2] = uint8_t(value & 0xFF);
    part->sizes[which * 2 + 1] = uint8_t(value >> 8);
}

uint32_t part_size16(const VyrPositionPart* part, int which) {
    return uint32_t(part->sizes[which * 2]) | (uint32_t(part->sizes[which * 2 + 1]) << 8);
}

// With the second option word's bit 0x80 the records hold their extents only.
bool extents_only(const VyrGlobal* world) {
    return (world->extendedFlags & EXER_POS_EXTENTS_ONLY) != 0;
}

bool in_pushed_text(const exer_reader* r) {
    return r->levels.size() > 1 && r->levels.back().source == exer_level::PUSHED;
}

constexpr uint32_t TAG_PIECES = EXER_POS_START_TAG | EXER_POS_EMPTY_TAG;

// Where a record's content begins: after its leading whitespace and its start tag (in the
// record's own size, or in the sub-parts that hold a long one).
uint32_t content_start(const VyrPositionRecord* record) {
    uint32_t start = record->start;
    if (record->flags & EXER_POS_SPACE)
        start += exer_pos_size16(record, 0);
    if (record->flags & TAG_PIECES)
        return start + exer_pos_size16(record, 1);
    for (const VyrPositionPart* p = record->parts; p && (p->flags & TAG_PIECES); p = p->next)
        start += part_size16(p, 1);
    return start;
}

VyrPositionPart* last_part(VyrPositionRecord* record) {
    VyrPositionPart* last = record->parts;
    while (last && last->next)
        last = last->next;
    return last;
}

void append_part(VyrPositionRecord* record, VyrPositionPart* part) {
    if (VyrPositionPart* last = last_part(record))
        last->next = part;
    else
        record->parts = part;
}

VyrPositionPart* new_part(VyrGlobal* world, uint32_t flags) {
    auto* part = static_cast<VyrPositionPart*>(zeroed(world, sizeof(VyrPositionPart)));
    part->flags = flags;
    return part;
}

// Records the start tag of `tag` octets (`piece` EXER_POS_START_TAG, or EXER_POS_EMPTY_TAG
// for the part of an empty-element tag before its closing '>'): in the record's own size, or,
// longer than a 16-bit size, in sub-parts of 65,535 octets each and a last one with the rest.
// Returns that last sub-part (null when the record's size holds the tag).
VyrPositionPart* record_start_tag(VyrGlobal* world, VyrPositionRecord* record, uint32_t tag, uint32_t piece) {
    if (tag <= SIZE16_MAX) {
        set_size16(record, 1, tag);
        record->flags |= piece;
        return nullptr;
    }
    for (;;) {
        VyrPositionPart* part = new_part(world, piece);
        append_part(record, part);
        uint32_t here = std::min(tag, SIZE16_MAX);
        set_part_size16(part, 1, here);
        tag -= here;
        if (tag == 0)
            return part;
    }
}

// Records the end tag of `tag` octets that follows the content ending at `content_end`: in
// the record's own size when it has no sub-parts, else in the last sub-part (a new one when
// that one has its last piece already); what does not fit into a 16-bit size goes on in
// sub-parts of their own.
void record_end_tag(VyrGlobal* world, VyrPositionRecord* record, uint32_t content_end, uint32_t tag) {
    uint32_t here = std::min(tag, SIZE16_MAX);
    VyrPositionPart* part = last_part(record);
    if (!part && tag <= SIZE16_MAX) {
        set_size16(record, 2, here);
        record->flags |= EXER_POS_END_TAG;
        return;
    }
    if (!part) {
        // The content is read from sub-parts once there are any: the record's content comes
        // first as one of its own.
        uint32_t content = content_start(record);
        if (content_end > content) {
            part = new_part(world, EXER_POS_CONTENT_PART);
            part->length = content_end - content;
            append_part(record, part);
        }
    }
    if (!part || (part->flags & (EXER_POS_END_TAG | EXER_POS_CLOSING_PIECE))) {
        part = new_part(world, 0);
        append_part(record, part);
    }
    set_part_size16(part, 2, here);
    part->flags |= EXER_POS_END_TAG;
    for (tag -= here; tag > 0; tag -= here) {
        here = std::min(tag, SIZE16_MAX);
        VyrPositionPart* more = new_part(world, EXER_POS_END_TAG);
        set_part_size16(more, 2, here);
        append_part(record, more);
    }
}

// Ends the content of `record`'s sub-parts at `at`: with no sub-parts the content from the
// record's content start up to `at` becomes the first one (none when it is empty); an open
// last sub-part gets its length. False when the last sub-part is already closed.
bool close_content(VyrGlobal* world, VyrPositionRecord* record, uint32_t at) {
    VyrPositionPart* last = last_part(record);
    if (!last) {
        uint32_t content = content_start(record);
        if (at > content) {
            auto* first = static_cast<VyrPositionPart*>(zeroed(world, sizeof(VyrPositionPart)));
            first->flags = EXER_POS_CONTENT_PART;
            first->length = at - content;
            record->parts = first;
        }
        return true;
    }
    if (!(last->flags & EXER_POS_OPEN_PART) || at < last->length)
        return false;
    last->length = at - last->length;
    last->flags &= ~EXER_POS_OPEN_PART;
    return true;
}

// Appends the whitespace run [from, to) and returns its last sub-part, which has `flags`: a
// run longer than a 16-bit size fills sub-parts of whitespace alone first.
VyrPositionPart* append_space(VyrGlobal* world, VyrPositionRecord* record, uint32_t from, uint32_t to,
                              uint32_t flags) {
    for (;;) {
        auto* part = static_cast<VyrPositionPart*>(zeroed(world, sizeof(VyrPositionPart)));
        append_part(record, part);
        if (to - from <= 0xFFFF) {
            part->flags = flags;
            set_part_size16(part, 0, to - from);
            return part;
        }
        part->flags = EXER_POS_SPACE;
        set_part_size16(part, 0, 0xFFFF);
        from += 0xFFFF;
    }
}

// The whitespace run the reader met last, when it ends at `at` and lies inside `record`'s
// content (records in entity text have no offsets of their own to cut).
bool space_before(const exer_reader* r, const VyrPositionRecord* record, uint32_t at) {
    return !(record->flags & EXER_POS_IN_ENTITY) && r->space_to == at && r->space_to > r->space_from &&
           r->space_from >= content_start(record);
}

// The whitespace run in front of a child element becomes a sub-part of the enclosing record:
// the run, then the content from the child on (open until the next run or the end tag).
void note_space(exer_reader* r, VyrPositionRecord* record) {
    uint32_t from = r->space_from, to = r->space_to;
    VyrPositionPart* last = last_part(record);
    if (last && last->length > from)
        return;
    if (!close_content(r->world, record, from))
        return;
    VyrPositionPart* part = append_space(r->world, record, from, to, EXER_POS_SPACE_PART | EXER_POS_OPEN_PART);
    part->length = to;
}

// Where the last child of a record ends (a list node ends with its last item).
uint32_t children_end(const VyrPositionRecord* record) {
    uint32_t end = 0;
    for (const VyrPositionRecord* c = record->firstChild; c; c = c->next) {
        if (c->flags & POS_CONTAINER)
            end = std::max(end, children_end(c));
        else
            end = std::max(end, c->start + c->length);
    }
    return end;
}

} // namespace

uint32_t exer_pos_size16(const VyrPositionRecord* record, int which) {
    return uint32_t(record->sizes[which * 2]) | (uint32_t(record->sizes[which * 2 + 1]) << 8);
}

bool exer_positions_on(const VyrGlobal* world) {
    return context_of(world) != nullptr;
}

void exer_pos_decode_begin(exer_reader* r, int32_t pdu) {
    VyrGlobal* world = r->world;
    VyrPositionContext* context = context_of(world);
    if (!context)
        return;
    VyrPositionRecord* root = context->root;
    root->family = POS_FAMILY_EXER;
    root->number = uint32_t(pdu);
    set_current(world, root);
    if (r->root_offset == 0)
        return;
    // The prolog is the head of the root's second branch.
    auto* prolog = static_cast<VyrPositionRecord*>(zeroed(world, sizeof(VyrPositionRecord)));
    prolog->family = POS_FAMILY_EXER;
    prolog->start = 0;
    prolog->length = r->root_offset;
    if (extents_only(world)) {
        prolog->flags = EXER_POS_PROLOG;
    } else {
        prolog->flags = EXER_POS_PROLOG | r->prolog_marks;
        // The whitespace in front of the first markup is the prolog's first piece, read from
        // the record's start: with a byte order mark in front of it, or longer than a 16-bit
        // size, it stays in the prolog's content.
        uint32_t space = r->prolog_space;
        if (space <= SIZE16_MAX && (space == 0 || !(r->prolog_marks & EXER_PROLOG_BOM))) {
            if (space != 0 || r->prolog_marks == 0)
                prolog->flags |= EXER_POS_SPACE;
            set_size16(prolog, 0, space);
        }
    }
    prolog->back = root;
    root->next = prolog;
    root->flags |= POS_SECOND_BRANCH;
}

exer_pos_value exer_pos_value_begin(exer_frame* frame) {
    exer_pos_value v;
    VyrGlobal* world = frame->world;
    exer_reader* r = frame->reader;
    VyrPositionContext* context = context_of(world);
    if (!context || in_pushed_text(r))
        return v;
    VyrPositionRecord* parent = current(world);
    VyrPositionRecord* record;
    if (!frame->parent) {
        record = context->root;
    } else {
        record = static_cast<VyrPositionRecord*>(zeroed(world, sizeof(VyrPositionRecord)));
        uint32_t count = position_append_child(context, parent, record);
        record->number = frame->number ? frame->number : count;
    }
    record->family = POS_FAMILY_EXER;
    record->type = frame->type;
    v.record = record;
    v.parent = parent;
    const exer_token& t = r->token;
    if (frame->untagged) {
        record->start = t.offset;
    } else if (frame->shared) {
        record->start = uint32_t(exer_input_offset(r));
    } else if (t.from_entity) {
        record->start = t.offset;
        record->length = t.ref_length;
        record->flags |= EXER_POS_IN_ENTITY;
    } else {
        record->start = t.offset;
        if (!extents_only(world)) {
            if (frame->parent && parent && space_before(r, parent, t.offset))
                note_space(r, parent);
            uint32_t tag = uint32_t(exer_input_offset(r) - t.offset);
            if (frame->empty) {
                // Up to the '/': the closing '>' is the element's last piece.
                record_start_tag(world, record, tag > 0 ? tag - 1 : 0, EXER_POS_EMPTY_TAG);
            } else if (VyrPositionPart* part = record_start_tag(world, record, tag, EXER_POS_START_TAG)) {
                // A long start tag: its last sub-part goes on with the content.
                part->flags |= EXER_POS_CONTENT_PART | EXER_POS_OPEN_PART;
                part->length = uint32_t(exer_input_offset(r));
            }
        }
    }
    set_current(world, record);
    return v;
}

namespace {

// The pieces of `record` once its value has been read up to `end`: the content of its last
// sub-part, the whitespace after its last child, its end tag; for an empty element the
// sub-part that holds its closing '>'.
void close_pieces(exer_frame* frame, VyrPositionRecord* record, uint32_t end) {
    exer_reader* r = frame->reader;
    VyrGlobal* world = frame->world;
    const exer_token& t = r->token;
    const bool tagged = !frame->untagged && !frame->shared;
    if (tagged && frame->empty) {
        VyrPositionPart* closing = last_part(record);
        if (!closing || (closing->flags & (EXER_POS_CONTENT_PART | EXER_POS_END_TAG))) {
            closing = new_part(world, 0);
            append_part(record, closing);
        }
        closing->flags |= EXER_POS_CONTENT_PART | EXER_POS_CLOSING_PIECE;
        closing->length = 0;
        set_part_size16(closing, 2, 1);
        return;
    }
    bool end_tag = tagged && t.kind == EXER_TOKEN_TAG && !t.from_entity;
    // Where the content ends: at the end tag, or at the end of an element without one.
    uint32_t content_end = end_tag ? t.offset : end;
    uint32_t tag = end_tag ? end - t.offset : 0;
    VyrPositionPart* last = last_part(record);
    bool trailing = end_tag && record->firstChild && space_before(r, record, t.offset) &&
                    r->space_from >= children_end(record) && (!last || last->flags & EXER_POS_OPEN_PART) &&
                    (!last || last->length <= r->space_from);
    if (trailing && close_content(world, record, r->space_from)) {
        // Whitespace after the last child: a sub-part of its own, with the end tag.
        append_space(world, record, r->space_from, r->space_to, EXER_POS_SPACE);
        record_end_tag(world, record, content_end, tag);
        return;
    }
    if (last && (last->flags & EXER_POS_OPEN_PART)) {
        // The last sub-part's content runs up to the end of the record's content; the end
        // tag follows it, so its length is the sub-part's.
        last->length = content_end > last->length ? content_end - last->length : 0;
        last->flags &= ~EXER_POS_OPEN_PART;
    }
    if (end_tag)
        record_end_tag(world, record, content_end, tag);
}

} // namespace

void exer_pos_value_end(exer_frame* frame, const exer_pos_value& v) {
    VyrPositionRecord* record = v.record;
    if (!record)
        return;
    exer_reader* r = frame->reader;
    const exer_token& t = r->token;
    if (!(record->flags & EXER_POS_IN_ENTITY)) {
        uint32_t end;
        if (frame->untagged || frame->shared) {
            // Up to the first token that the value did not take. The whitespace an UNTAGGED
            // value with components passed over after its last one, in front of the element it
            // did not take, is the enclosing element's (its whitespace piece there).
            end = t.kind == EXER_TOKEN_END ? uint32_t(exer_input_offset(r)) : t.offset;
            if (frame->untagged && record->firstChild && t.kind == EXER_TOKEN_TAG && !t.from_entity &&
                r->space_to == t.offset && r->space_to > r->space_from && r->space_from >= record->start &&
                r->space_from >= children_end(record))
                end = r->space_from;
        } else {
            end = uint32_t(exer_input_offset(r));
        }
        record->length = end > record->start ? end - record->start : 0;
        if (!extents_only(frame->world))
            close_pieces(frame, record, end);
    }
    if (v.parent)
        set_current(frame->world, v.parent);
}

void exer_pos_list_items(exer_frame* frame, const std::vector<exer_pos_span>& items,
                         const std::vector<exer_pos_span>& spaces) {
    VyrGlobal* world = frame->world;
    VyrPositionContext* context = context_of(world);
    VyrPositionRecord* owner = current(world);
    if (!context || !owner || in_pushed_text(frame->reader) || items.empty())
        return;
    const control_table* table = world->controlTable;
    const ct_type_entry* element =
        frame->type->first_index < table->type_count ? &table->type_table[frame->type->first_index] : nullptr;
    // The list node: a child of the element's record whose extent is that of its items; its
    // length field holds the number of items.
    auto* list = static_cast<VyrPositionRecord*>(zeroed(world, sizeof(VyrPositionRecord)));
    position_append_child(context, owner, list);
    list->number = 1;
    list->family = POS_FAMILY_EXER;
    list->type = element;
    list->start = items.front().start;
    list->length = uint32_t(items.size());
    list->flags = EXER_POS_LIST;
    const bool in_entity = (owner->flags & EXER_POS_IN_ENTITY) != 0;
    for (size_t i = 0; i < items.size(); ++i) {
        auto* item = static_cast<VyrPositionRecord*>(zeroed(world, sizeof(VyrPositionRecord)));
        position_append_child(context, list, item);
        item->number = uint32_t(i + 1);
        item->family = POS_FAMILY_EXER;
        item->type = element;
        item->start = items[i].start;
        item->length = items[i].length;
        item->flags = EXER_POS_LIST_ITEM | (items[i].in_entity ? EXER_POS_IN_ENTITY : 0u);
    }
    // The whitespace between the items becomes sub-parts of the element's record, so that its
    // content reads as: content up to the first run, then for each run the run and the content
    // after it (up to the next run or to the end tag, which the last sub-part holds). A run
    // read from entity replacement text has no offsets of its own in the document: it stays in
    // the content around it, with the reference that wrote it (and the items inside it, whose
    // records are hidden from the searches). An element inside entity text has no sub-parts.
    if (spaces.empty() || in_entity || extents_only(world))
        return;
    VyrPositionPart* last = last_part(owner);
    if (last && !(last->flags & EXER_POS_OPEN_PART))
        return;
    for (const exer_pos_span& space : spaces) {
        if (space.in_entity)
            continue;
        if (space.start < content_start(owner) || !close_content(world, owner, space.start))
            return;
        // The content after the run ends at the next run or where the element's content ends:
        // until then the length field holds the run's end offset.
        uint32_t after = space.start + space.length;
        VyrPositionPart* part =
            append_space(world, owner, space.start, after, EXER_POS_SPACE_PART | EXER_POS_OPEN_PART);
        part->length = after;
    }
}

bool exer_pos_recording(const exer_frame* frame) {
    return context_of(frame->world) != nullptr && !frame->attempt && !in_pushed_text(frame->reader);
}

namespace {

// A new record of the E-XER family, the last child of `parent`.
VyrPositionRecord* new_child(VyrGlobal* world, VyrPositionRecord* parent, uint32_t number, uint32_t flags,
                             const ct_type_entry* type, const exer_pos_span& span) {
    VyrPositionContext* context = context_of(world);
    auto* record = static_cast<VyrPositionRecord*>(zeroed(world, sizeof(VyrPositionRecord)));
    position_append_child(context, parent, record);
    record->number = number;
    record->family = POS_FAMILY_EXER;
    record->type = type;
    record->start = span.start;
    record->length = span.length;
    record->flags = flags | (span.in_entity ? EXER_POS_IN_ENTITY : 0u);
    return record;
}

} // namespace

VyrPositionRecord* exer_pos_attribute(exer_frame* frame, const exer_attr& a, uint32_t flags, uint32_t number,
                                      const ct_type_entry* type, VyrPositionRecord* group) {
    if (!exer_pos_recording(frame))
        return nullptr;
    VyrGlobal* world = frame->world;
    VyrPositionRecord* parent = group ? group : current(world);
    if (!parent)
        return nullptr;
    exer_pos_span span{a.offset, a.length, (a.flags & EXER_ATTR_IN_ENTITY) != 0};
    VyrPositionRecord* record = new_child(world, parent, number, flags, type, span);
    if (group) {
        // The group spans the attributes it holds.
        if (!group->firstChild || group->firstChild == record) {
            group->start = span.start;
            group->length = span.length;
        } else if (span.start + span.length > group->start + group->length) {
            group->length = span.start + span.length - group->start;
        }
    }
    return record;
}

void exer_pos_qname_parts(exer_frame* frame, const exer_pos_span* prefix, const exer_pos_span& local,
                          const ct_type_entry* prefix_type, const ct_type_entry* local_type) {
    if (!exer_pos_recording(frame))
        return;
    VyrGlobal* world = frame->world;
    VyrPositionRecord* parent = current(world);
    if (!parent)
        return;
    if (prefix)
        new_child(world, parent, 1, EXER_POS_QNAME_PART, prefix_type, *prefix);
    new_child(world, parent, 2, EXER_POS_QNAME_PART, local_type, local);
}
