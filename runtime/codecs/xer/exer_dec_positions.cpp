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
//     leading whitespace, the start tag and the end tag;
//   flags: EXER_POS_START_TAG (0x10) or EXER_POS_EMPTY_TAG (0x40) when the start-tag length is
//     recorded, EXER_POS_END_TAG (0x80) for the end-tag length; EXER_POS_IN_ENTITY
//     (0x40020000) when the element lies inside entity replacement text: start and length are
//     then those of the outermost reference in the document.
//   sub-parts: a record whose content is cut into pieces lists them in document order, each
//     with its leading whitespace (first 16-bit size, flag 0x2), content (`length`, flag 0x20)
//     and end tag (third 16-bit size, flag 0x80): the end tag is then the last sub-part's, not
//     the record's own. The position readers walk a record in that order: leading whitespace,
//     start tag, content (a record without sub-parts) or the sub-parts, end tag.
//   LIST values: the element's record has a list node as its child number 1 (EXER_POS_LIST,
//     0x8000800; its extent is that of its items, its length field the number of items), whose
//     children are the items (EXER_POS_LIST_ITEM, 0x10800000, numbered from 1); the whitespace
//     runs between the items are sub-parts of the element's record (flags 0x22).
// The prolog (byte order mark, XML declaration, DOCTYPE, comments before the root element)
// is a record of its own after the PDU's record (the head of the root's second branch): start
// 0, the length up to the root element, flags 0xC0000 with EXER_PROLOG_BOM (0x1),
// EXER_PROLOG_DECLARATION (0x4) and EXER_PROLOG_DOCTYPE (0x8) for what it held.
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

void set_size16(VyrPositionRecord* record, int which, uint32_t value) {
    if (value > 0xFFFF)
        value = 0xFFFF;
    record->sizes[which * 2] = uint8_t(value & 0xFF);
    record->sizes[which * 2 + 1] = uint8_t(value >> 8);
}

void set_part_size16(VyrPositionPart* part, int which, uint32_t value) {
    if (value > 0xFFFF)
        value = 0xFFFF;
    part->sizes[which * 2] = uint8_t(value & 0xFF);
    part->sizes[which * 2 + 1] = uint8_t(value >> 8);
}

bool in_pushed_text(const exer_reader* r) {
    return r->levels.size() > 1 && r->levels.back().source == exer_level::PUSHED;
}

// Where a record's content begins: after its leading whitespace and its start tag.
uint32_t content_start(const VyrPositionRecord* record) {
    uint32_t start = record->start + exer_pos_size16(record, 1);
    if (record->flags & EXER_POS_SPACE)
        start += exer_pos_size16(record, 0);
    return start;
}

VyrPositionPart* last_part(VyrPositionRecord* record) {
    VyrPositionPart* last = record->parts;
    while (last && last->next)
        last = last->next;
    return last;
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

void append_part(VyrPositionRecord* record, VyrPositionPart* part) {
    if (VyrPositionPart* last = last_part(record))
        last->next = part;
    else
        record->parts = part;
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
    prolog->flags = EXER_POS_PROLOG | r->prolog_marks;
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
        if (frame->parent && parent && space_before(r, parent, t.offset))
            note_space(r, parent);
        uint32_t tag = uint32_t(exer_input_offset(r) - t.offset);
        set_size16(record, 1, tag);
        record->flags |= frame->empty ? EXER_POS_EMPTY_TAG : EXER_POS_START_TAG;
    }
    set_current(world, record);
    return v;
}

void exer_pos_value_end(exer_frame* frame, const exer_pos_value& v) {
    VyrPositionRecord* record = v.record;
    if (!record)
        return;
    exer_reader* r = frame->reader;
    const exer_token& t = r->token;
    if (!(record->flags & EXER_POS_IN_ENTITY)) {
        uint32_t end;
        if (frame->untagged || frame->shared) {
            // Up to the first token that the value did not take.
            end = t.kind == EXER_TOKEN_END ? uint32_t(exer_input_offset(r)) : t.offset;
        } else {
            end = uint32_t(exer_input_offset(r));
        }
        bool end_tag = !frame->untagged && !frame->shared && !frame->empty && t.kind == EXER_TOKEN_TAG &&
                       !t.from_entity;
        // Where the content ends: at the end tag, or at the end of an element without one.
        uint32_t content_end = end_tag ? t.offset : end;
        VyrPositionPart* last = last_part(record);
        bool trailing = end_tag && record->firstChild && space_before(r, record, t.offset) &&
                        r->space_from >= children_end(record) && (!last || last->flags & EXER_POS_OPEN_PART) &&
                        (!last || last->length <= r->space_from);
        if (trailing && close_content(frame->world, record, r->space_from)) {
            // Whitespace after the last child: a sub-part of its own, with the end tag.
            VyrPositionPart* part =
                append_space(frame->world, record, r->space_from, r->space_to, EXER_POS_SPACE | EXER_POS_END_TAG);
            set_part_size16(part, 2, end - t.offset);
        } else if (last && (last->flags & EXER_POS_OPEN_PART)) {
            // The last sub-part's content runs up to the end of the record's content; the end
            // tag follows it, so its length is the sub-part's.
            last->length = content_end > last->length ? content_end - last->length : 0;
            last->flags &= ~EXER_POS_OPEN_PART;
            if (end_tag) {
                set_part_size16(last, 2, end - t.offset);
                last->flags |= EXER_POS_END_TAG;
            }
        } else if (end_tag) {
            set_size16(record, 2, end - t.offset);
            record->flags |= EXER_POS_END_TAG;
        }
        record->length = end > record->start ? end - record->start : 0;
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
    bool in_entity = (owner->flags & EXER_POS_IN_ENTITY) != 0;
    for (size_t i = 0; i < items.size(); ++i) {
        auto* item = static_cast<VyrPositionRecord*>(zeroed(world, sizeof(VyrPositionRecord)));
        position_append_child(context, list, item);
        item->number = uint32_t(i + 1);
        item->family = POS_FAMILY_EXER;
        item->type = element;
        item->start = items[i].start;
        item->length = items[i].length;
        item->flags = EXER_POS_LIST_ITEM | (items[i].in_entity ? EXER_POS_IN_ENTITY : 0u);
        in_entity = in_entity || items[i].in_entity;
    }
    for (const exer_pos_span& space : spaces)
        in_entity = in_entity || space.in_entity;
    // The whitespace between the items becomes sub-parts of the element's record, so that its
    // content reads as: content up to the first run, then for each run the run and the content
    // after it (up to the next run or to the end tag, which the last sub-part holds). Text that
    // came from entity references has no offsets of its own in the document: no sub-parts.
    if (spaces.empty() || in_entity || owner->parts)
        return;
    uint32_t content = owner->start + exer_pos_size16(owner, 1);
    if (spaces.front().start < content)
        return;
    auto* first = static_cast<VyrPositionPart*>(zeroed(world, sizeof(VyrPositionPart)));
    first->flags = EXER_POS_CONTENT_PART;
    first->length = spaces.front().start - content;
    owner->parts = first;
    VyrPositionPart* last = first;
    for (size_t k = 0; k < spaces.size(); ++k) {
        auto* part = static_cast<VyrPositionPart*>(zeroed(world, sizeof(VyrPositionPart)));
        part->flags = EXER_POS_SPACE_PART;
        set_part_size16(part, 0, spaces[k].length);
        uint32_t after = spaces[k].start + spaces[k].length;
        if (k + 1 < spaces.size()) {
            uint32_t next = spaces[k + 1].start;
            part->length = next > after ? next - after : 0;
        } else {
            // The content after the last run ends where the element's content ends: until the
            // value ends the length field holds the run's end offset.
            part->length = after;
            part->flags |= EXER_POS_OPEN_PART;
        }
        last->next = part;
        last = part;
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
