// Position records of the XER and CXER decoder: while a decode builds a position tree, every
// value gets a record of where its element lies in the input: the offset of the "<" of its
// start tag (or empty-element tag), the length of the whole element through the ">" of its end
// tag, the length of the start tag as the record's first piece and that of the end tag as its
// last piece. A value's record hangs under the record of the value that holds it, numbered by
// its component or element number; the PDU's record is the tree's root. A value-list item
// (BOOLEAN, ENUMERATED, NULL or CHOICE in a SEQUENCE OF) covers its own item. What precedes the
// PDU's element is the prolog record. What the reader skipped between the tags of a structured
// value (SET, SEQUENCE, CHOICE, a list), before a component's start tag or before the value's
// own end tag, is a gap entry of the value's record (positions.h), unless the second option
// word's bit 0x80 asks for no gaps. The values of a contained encoding decoded from octets
// (a decoding of its own input) get no records; an open type's value decoded after the PDU
// from its kept text gets them at the text's place.
#include <cstdint>

#include "runtime/codecs/xer/xer_decoder.h"
#include "runtime/codecs/xer/xml_text.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/positions.h"

namespace {

// Row 48, "Memory allocation failed; bytes requested = ".
constexpr int32_t ROW_ALLOCATION_FAILED = 48;

// Piece bits of an XER record: the start tag is its first piece (sizes 0-1), the end tag its
// last piece (sizes 4-5).
enum : uint32_t { XER_POS_FIRST_PIECE = 0x2, XER_POS_LAST_PIECE = 0x80 };
// The prolog record's flags (as E-XER marks its prolog): the record, and the declaration in it.
enum : uint32_t { XER_POS_PROLOG = 0xC0000, XER_PROLOG_DECLARATION = 0x4 };

VyrPositionContext* context_of(const VyrGlobal* world) {
    VyrInnerGlobal* inner = world->inner;
    return inner && inner->positionContext && inner->positionContext->root ? inner->positionContext : nullptr;
}

VyrPositionRecord* current(VyrPositionContext* context) {
    if (context->lastRecordHolder && *context->lastRecordHolder)
        return *context->lastRecordHolder;
    return context->root;
}

void make_current(VyrPositionContext* context, VyrPositionRecord* record) {
    if (context->lastRecordHolder)
        *context->lastRecordHolder = record;
}

void put_u16(uint8_t* at, uint64_t value) {
    uint16_t v = value > 0xFFFF ? 0xFFFF : uint16_t(value);
    at[0] = uint8_t(v & 0xFF);
    at[1] = uint8_t(v >> 8);
}

uint32_t clamp32(uint64_t value) {
    return value > UINT32_MAX ? UINT32_MAX : uint32_t(value);
}

// The second option word's bit that asks for no gap entries.
constexpr uint32_t XER_POS_NO_GAPS = 0x80;

// Whether the value that `record` stands for is a structured one, whose content between its
// tags holds nothing but child elements and what the reader skips between them.
bool structured_record(VyrGlobal* world, const VyrPositionRecord* record) {
    const ct_type_entry* type = record ? record->type : nullptr;
    if (!type)
        return false;
    uint32_t kind = type->kind;
    if (kind == K_OPEN_TYPE_DEFERRED || kind == K_OPEN_TYPE_HANDLE)
        kind = xer_deferred_named_type(world, type)->kind;
    return kind_is_structured(kind);
}

// Appends to `record`'s gap entries the run of skipped characters from `from` up to `to`
// (nothing for an empty run, one that lies outside the record's content or with no gaps asked).
void note_gap(VyrGlobal* world, VyrPositionRecord* record, uint64_t from, uint64_t to, uint8_t before) {
    if (to <= from || (world->extendedFlags & XER_POS_NO_GAPS) || !structured_record(world, record))
        return;
    const uint64_t content = uint64_t(record->start) + (uint64_t(record->sizes[0]) | uint64_t(record->sizes[1]) << 8);
    if (from < content || from - record->start > UINT32_MAX)
        return;
    auto* gap = static_cast<VyrPositionPart*>(world_alloc_zeroed(world, sizeof(VyrPositionPart)));
    if (!gap) {
        int64_t requested = int64_t(sizeof(VyrPositionPart));
        raise_error(world, ROW_ALLOCATION_FAILED, &requested);
    }
    gap->length = clamp32(to - from);
    gap->flags = POS_PART_GAP | POS_PART_LIST_END;
    const uint32_t relative = uint32_t(from - record->start);
    for (int i = 0; i < 4; ++i)
        gap->sizes[i] = uint8_t(relative >> (8 * i));
    gap->sizes[4] = before;
    // While the record is open its gaps are kept newest first, so that each costs one step
    // however many the record has; put_gaps_in_order turns them round when it closes.
    gap->next = record->parts;
    record->parts = gap;
}

// Puts the gap entries of a record that closes (its list holds nothing else) in input order.
void put_gaps_in_order(VyrPositionRecord* record) {
    VyrPositionPart* ordered = nullptr;
    for (VyrPositionPart* part = record->parts; part;) {
        VyrPositionPart* next = part->next;
        part->next = ordered;
        ordered = part;
        part = next;
    }
    record->parts = ordered;
}

} // namespace

VyrPositionRecord* xer_position_begin(xer_dec_frame* frame) {
    VyrGlobal* world = frame->world;
    VyrPositionContext* context = context_of(world);
    if (!context)
        return nullptr;
    xer_dec_reader* r = xer_dec_reader_of(frame->reader);
    VyrPositionRecord* outer = context->lastRecordHolder ? *context->lastRecordHolder : nullptr;
    const xer_dec_frame* parent = frame->parent;
    const bool pdu = !parent || !parent->type;
    VyrPositionRecord* record = nullptr;
    if (pdu) {
        record = context->root;
        record->number = uint32_t(world->pduNumber);
        // What precedes the PDU's element (the XML declaration, white space) is a record of
        // its own: the head of the root's second branch, from the input's start to the
        // element, marked as a prolog (with XER_PROLOG_DECLARATION when it holds the
        // declaration). A nested decode's PDU has none.
        if (r->tagStart > 0 && !r->nested && !record->next) {
            auto* prolog = static_cast<VyrPositionRecord*>(world_alloc_zeroed(world, sizeof(VyrPositionRecord)));
            if (!prolog) {
                int64_t requested = int64_t(sizeof(VyrPositionRecord));
                raise_error(world, ROW_ALLOCATION_FAILED, &requested);
            }
            prolog->family = POS_FAMILY_XER;
            prolog->start = 0;
            prolog->length = clamp32(r->tagStart);
            prolog->flags = XER_POS_PROLOG | (r->declared ? XER_PROLOG_DECLARATION : 0u);
            prolog->back = record;
            record->next = prolog;
            record->flags |= POS_SECOND_BRANCH;
        }
    } else {
        record = static_cast<VyrPositionRecord*>(world_alloc_zeroed(world, sizeof(VyrPositionRecord)));
        if (!record) {
            int64_t requested = int64_t(sizeof(VyrPositionRecord));
            raise_error(world, ROW_ALLOCATION_FAILED, &requested);
        }
        VyrPositionRecord* holder = current(context);
        // What the reader skipped since the tag before this element's start tag.
        note_gap(world, holder, r->previousTagEnd, r->tagStart, POS_GAP_BEFORE_START_TAG);
        position_append_child(context, holder, record);
        record->number = parent ? uint32_t(parent->context.number) : 0;
    }
    record->family = POS_FAMILY_XER;
    record->type = frame->type;
    record->start = clamp32(r->tagStart);
    record->length = clamp32(r->tagEnd - r->tagStart);
    record->flags |= XER_POS_FIRST_PIECE;
    put_u16(record->sizes, r->tagEnd - r->tagStart);
    make_current(context, record);
    return outer;
}

void xer_position_end(xer_dec_frame* frame, VyrPositionRecord* outer) {
    VyrGlobal* world = frame->world;
    VyrPositionContext* context = context_of(world);
    if (!context)
        return;
    VyrPositionRecord* record = current(context);
    xer_dec_reader* r = xer_dec_reader_of(frame->reader);
    const uint64_t start = record->start;
    const uint64_t own_tag = uint64_t(record->sizes[0]) | uint64_t(record->sizes[1]) << 8;
    uint32_t kind = frame->type->kind;
    if (kind == K_OPEN_TYPE_DEFERRED || kind == K_OPEN_TYPE_HANDLE)
        kind = xer_deferred_named_type(world, frame->type)->kind;
    if (frame->listItem && xer_kind_class(kind) == 1) {
        // A value-list item read the tag after it: it ends where the tag before that ended,
        // which is its end tag when it was no empty element (a CHOICE's alternative).
        if (r->previousTagEnd > start)
            record->length = clamp32(r->previousTagEnd - start);
        if (r->previousTagStart > start) {
            record->flags |= XER_POS_LAST_PIECE;
            put_u16(record->sizes + 4, r->previousTagEnd - r->previousTagStart);
        }
    } else if (r->tagKind == XER_TAG_END && r->tagEnd > start + own_tag) {
        // The element's end tag is current: the element runs through it. What the reader
        // skipped since the tag before it is a gap of the element.
        note_gap(world, record, r->previousTagEnd, r->tagStart, POS_GAP_BEFORE_END_TAG);
        record->length = clamp32(r->tagEnd - start);
        record->flags |= XER_POS_LAST_PIECE;
        put_u16(record->sizes + 4, r->tagEnd - r->tagStart);
    }
    put_gaps_in_order(record);
    make_current(context, outer);
}

void xer_position_abandon(xer_dec_frame* frame, VyrPositionRecord* outer) {
    VyrPositionContext* context = context_of(frame->world);
    if (!context)
        return;
    put_gaps_in_order(current(context));
    make_current(context, outer);
}
