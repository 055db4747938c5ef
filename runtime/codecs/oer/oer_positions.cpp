// Position recording of the OER decoder (see oer_positions.h for the record layout).
#include "runtime/codecs/oer/oer_positions.h"

#include "runtime/codecs/common/byte_window.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/positions.h"
#include "runtime/core/world.h"

namespace {

// Row 48, "Memory allocation failed; bytes requested = ".
constexpr int32_t MSG_ALLOCATION_FAILED = 48;
// The extended-option bit that asks for records without detail items.
constexpr uint32_t XF_NO_DETAILS = 0x80;

VyrPositionContext* context_of(const VyrGlobal* world) {
    VyrInnerGlobal* inner = world->inner;
    return inner && inner->positionContext && inner->positionContext->root ? inner->positionContext : nullptr;
}

void* zeroed_or_raise(VyrGlobal* world, size_t size) {
    void* block = world_alloc_zeroed(world, size);
    if (!block) {
        int64_t requested = int64_t(size);
        raise_error(world, MSG_ALLOCATION_FAILED, &requested);
    }
    return block;
}

uint8_t octet_count(uint64_t n) {
    return n > 0xFF ? 0xFF : uint8_t(n);
}

} // namespace

bool oer_pos_on(VyrGlobal* world) {
    return context_of(world) != nullptr;
}

bool oer_pos_details_on(VyrGlobal* world) {
    return oer_pos_on(world) && !(world->extendedFlags & XF_NO_DETAILS);
}

VyrPositionRecord* oer_pos_find_current(VyrGlobal* world) {
    VyrPositionContext* context = context_of(world);
    if (!context)
        return nullptr;
    if (context->lastRecordHolder && *context->lastRecordHolder)
        return *context->lastRecordHolder;
    return context->root;
}

void oer_pos_set_current(VyrGlobal* world, VyrPositionRecord* record) {
    VyrPositionContext* context = context_of(world);
    if (context && context->lastRecordHolder && record)
        *context->lastRecordHolder = record;
}

uint32_t oer_pos_offset(VyrGlobal* world) {
    uint64_t at = byte_input(world).position();
    return at > UINT32_MAX ? UINT32_MAX : uint32_t(at);
}

VyrPositionRecord* oer_pos_child(VyrGlobal* world, VyrPositionRecord* parent, uint32_t flags, uint32_t number,
                                 const ct_type_entry* type) {
    VyrPositionContext* context = context_of(world);
    if (!context || !parent)
        return nullptr;
    auto* record = static_cast<VyrPositionRecord*>(zeroed_or_raise(world, sizeof(VyrPositionRecord)));
    record->family = POS_FAMILY_OER;
    record->start = oer_pos_offset(world);
    record->flags = flags;
    record->number = number;
    record->type = type;
    position_append_child(context, parent, record);
    oer_pos_set_current(world, record);
    return record;
}

VyrPositionPart* oer_pos_add_detail(VyrGlobal* world, VyrPositionRecord* record, uint32_t flags, uint32_t value,
                                    uint8_t octets, uint8_t header, uint8_t unused) {
    if (!record || !oer_pos_details_on(world))
        return nullptr;
    auto* part = static_cast<VyrPositionPart*>(zeroed_or_raise(world, sizeof(VyrPositionPart)));
    part->length = value;
    part->flags = flags;
    part->sizes[0] = octets;
    part->sizes[1] = header;
    part->sizes[2] = unused;
    VyrPositionPart** tail = &record->parts;
    while (*tail)
        tail = &(*tail)->next;
    *tail = part;
    return part;
}

void oer_pos_filler(VyrGlobal* world, VyrPositionRecord* parent, uint32_t length, uint32_t number) {
    VyrPositionRecord* current = oer_pos_current(world);
    if (VyrPositionRecord* filler = oer_pos_child(world, parent, OER_POS_FILLER, number, nullptr)) {
        filler->family = POS_FAMILY_BITS;
        filler->length = length;
    }
    oer_pos_set_current(world, current);
}

void oer_pos_mark(VyrGlobal* world, uint32_t flags) {
    if (VyrPositionRecord* record = oer_pos_current(world))
        record->flags |= flags;
}

void oer_pos_length_read(VyrGlobal* world, uint32_t from) {
    VyrPositionRecord* record = oer_pos_current(world);
    if (!record || (record->flags & (OER_POS_CONTENTS | OER_POS_LENGTH | OER_POS_TAG)) != OER_POS_CONTENTS)
        return;
    // The record of a primitive value starts at its length determinant.
    if (from != record->start)
        return;
    record->sizes[1] = octet_count(uint64_t(oer_pos_offset(world)) - record->start);
    record->flags |= OER_POS_LENGTH;
}

void oer_pos_unused_bits(VyrGlobal* world, uint32_t unused, bool fixed) {
    VyrPositionRecord* record = oer_pos_current(world);
    if (!record)
        return;
    record->sizes[2] = uint8_t(unused);
    if (fixed) {
        if (unused)
            record->flags |= OER_POS_PADDING;
    } else {
        record->flags |= OER_POS_UNUSED_OCTET;
    }
}

VyrPositionRecord* oer_pos_decode_begin(VyrGlobal* world, int32_t pdu, const ct_type_entry* type) {
    VyrPositionRecord* record = oer_pos_current(world);
    if (!record)
        return nullptr;
    record->family = POS_FAMILY_OER | (record->family & ~0x7Fu);
    record->flags |= OER_POS_PDU;
    record->number = uint32_t(pdu);
    record->type = type;
    record->start = oer_pos_offset(world);
    return record;
}

void oer_pos_value::end() {
    uint32_t end = oer_pos_offset(world_);
    record_->length = end > record_->start ? end - record_->start : 0;
    oer_pos_set_current(world_, record_);
}

void oer_pos_shift_children(VyrGlobal* world, VyrPositionRecord* record, uint32_t start) {
    VyrPositionContext* context = context_of(world);
    if (!context || !record || !record->firstChild || start == 0)
        return;
    VyrSubtreeShiftCallback shift = context->subtreeShiftCallback ? context->subtreeShiftCallback
                                                                  : position_shift_subtree;
    shift(world, record->firstChild, nullptr, start, 0);
}

VyrPositionContext* oer_enc_pos_context(VyrGlobal* world) {
    VyrInnerGlobal* inner = world->inner;
    VyrPositionContext* context = inner ? inner->positionContext : nullptr;
    return context && context->recordCallback ? context : nullptr;
}

void oer_enc_pos_mark(VyrGlobal* world, int list, uintptr_t word) {
    if (VyrPositionContext* context = oer_enc_pos_context(world))
        context->recordCallback(world, nullptr, &context->segments[list], word, POS_REC_MARK);
}

oer_pos_suspended::oer_pos_suspended(VyrGlobal* world)
    : world_(world), saved_(world->inner ? world->inner->positionContext : nullptr) {
    if (world_->inner)
        world_->inner->positionContext = nullptr;
}

oer_pos_suspended::~oer_pos_suspended() {
    if (world_->inner)
        world_->inner->positionContext = saved_;
}

bool oer_dec_pos_next_mark(VyrGlobal* world, int list, uintptr_t* word) {
    VyrPositionContext* context = context_of(world);
    if (!context)
        return false;
    auto* mark = static_cast<VyrSegmentMark*>(context->segments[list].cursor);
    if (!mark)
        return false;
    *word = mark->word;
    context->segments[list].cursor = mark->next;
    return true;
}
