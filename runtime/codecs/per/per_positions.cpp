// Position recording of the PER decoder (see per_positions.h for the record layout).
#include "runtime/codecs/per/per_positions.h"

#include <cstdint>
#include <vector>

#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/positions.h"
#include "runtime/core/world.h"

namespace {

// Row 48, "Memory allocation failed; bytes requested = " (code 8).
constexpr int32_t MSG_ALLOCATION_FAILED = 48;

// Marks kept in a record's spare octet while it is built.
// SPARE_CALLER_RESUMES: the record's opener makes the parent current again when the value
// ends (a list element), so the end of the value does not look for the parent.
enum : uint8_t {
    SPARE_BEGUN = 0x01, SPARE_PAD_WAITING = 0x02, SPARE_CALLER_RESUMES = 0x04, SPARE_PART_PAD_WAITING = 0x08,
};
// With SPARE_PART_PAD_WAITING, padding met after a fragment's contents (before the next length
// determinant) is kept in bits 4 to 6 of the spare octet.
constexpr int PART_PAD_SHIFT = 4;
// A sub-part entry whose contents are still open keeps its start in `length` (octet) and
// sizes[0] (bit) and this mark in sizes[5].
constexpr uint8_t PART_OPEN = 1;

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

void set_current(VyrGlobal* world, VyrPositionRecord* record) {
    VyrPositionContext* context = context_of(world);
    if (context && context->lastRecordHolder)
        *context->lastRecordHolder = record;
}

// The parent of a record: the one it was linked under, else (a record linked by hand) the back
// link of the first record of its chain when that holds the chain as its children.
VyrPositionRecord* parent_of(VyrPositionRecord* record) {
    if (record->parent)
        return record->parent;
    while (record->back && record->back->firstChild != record)
        record = record->back;
    return record->back;
}

VyrPositionPart* last_part(VyrPositionRecord* record) {
    VyrPositionPart* part = record->parts;
    while (part && part->next)
        part = part->next;
    return part;
}

VyrPositionPart* append_part(VyrGlobal* world, VyrPositionRecord* record) {
    auto* part = static_cast<VyrPositionPart*>(zeroed_or_raise(world, sizeof(VyrPositionPart)));
    if (VyrPositionPart* last = last_part(record))
        last->next = part;
    else
        record->parts = part;
    return part;
}

// Opens the contents of a sub-part entry at the current position.
void open_contents(const VyrGlobal* world, VyrPositionPart* part) {
    uint64_t at = per_pos_bit_position(world);
    part->length = uint32_t(at / 8);
    part->sizes[0] = uint8_t(at % 8);
    part->sizes[5] = PART_OPEN;
}

// The start of the open contents of a sub-part entry, in bits.
uint64_t contents_start(const VyrPositionPart* part) {
    return uint64_t(part->length) * 8 + part->sizes[0];
}

// Closes the open contents of a sub-part entry at absolute bit position `at`.
void close_contents(VyrPositionPart* part, uint64_t at) {
    if (!part || part->sizes[5] != PART_OPEN)
        return;
    uint64_t from = contents_start(part);
    uint64_t bits = at > from ? at - from : 0;
    part->length = uint32_t(bits / 8);
    part->sizes[0] = uint8_t(bits % 8);
    part->sizes[5] = 0;
    // A bitmap or a count keeps its own mark; other contents are one contiguous field.
    if (!(part->flags & (PER_POS_BIT_MAP | PER_POS_COUNT)))
        part->flags |= PER_POS_CONTIGUOUS;
}

// The record that the readers' pieces go into, or null when they are not recorded.
VyrPositionRecord* piece_target(VyrGlobal* world) {
    if (!per_pos_pieces_on(world))
        return nullptr;
    VyrPositionRecord* record = per_pos_current(world);
    // Values decoded inside the record's value without records of their own (counted in
    // sizes[5]) record nothing into it.
    return record && (record->spare & SPARE_BEGUN) && (record->flags & PER_POS_OPEN) && record->sizes[5] == 0
               ? record
               : nullptr;
}

} // namespace

uint64_t per_pos_bit_position(const VyrGlobal* world) {
    return per_dec_position(world) * 8 + per_input(world).bitPos;
}

VyrPositionRecord* per_pos_current(VyrGlobal* world) {
    VyrPositionContext* context = context_of(world);
    if (!context)
        return nullptr;
    if (context->lastRecordHolder && *context->lastRecordHolder)
        return *context->lastRecordHolder;
    return context->root;
}

bool per_pos_pieces_on(VyrGlobal* world) {
    if (world->extendedFlags & 0x80)
        return false;
    VyrPositionRecord* record = per_pos_current(world);
    return record && !(record->flags & (PER_POS_NOT_RECORDED | PER_POS_INSIDE_NOT_RECORDED));
}

VyrPositionRecord* per_pos_new_item(VyrGlobal* world) {
    VyrPositionRecord* parent = per_pos_current(world);
    if (!parent)
        return nullptr;
    auto* item = static_cast<VyrPositionRecord*>(zeroed_or_raise(world, sizeof(VyrPositionRecord)));
    item->family = POS_FAMILY_PER;
    item->number = position_append_child(context_of(world), parent, item);
    set_current(world, item);
    return item;
}

void per_pos_decode_begin(VyrGlobal* world, int32_t pdu) {
    VyrPositionContext* context = context_of(world);
    if (!context)
        return;
    VyrPositionRecord* root = context->root;
    root->family = POS_FAMILY_PER;
    root->number = uint32_t(pdu);
    set_current(world, root);
}

per_pos_value per_pos_value_begin(VyrGlobal* world, const ct_type_entry* type) {
    per_pos_value value;
    VyrPositionRecord* item = per_pos_current(world);
    // A record already begun belongs to an enclosing value whose codec opened no record for
    // this one: the value's fields count as that record's.
    if (!item || (item->flags & PER_POS_NOT_RECORDED))
        return value;
    if (item->spare & SPARE_BEGUN) {
        if (item->sizes[5] < UINT8_MAX)
            ++item->sizes[5];
        value.inside = item;
        return value;
    }
    uint64_t at = per_pos_bit_position(world);
    item->start = uint32_t(at / 8);
    item->startBit = uint8_t(at % 8);
    item->type = type;
    item->family = POS_FAMILY_PER;
    item->spare |= SPARE_BEGUN;
    item->flags |= PER_POS_OPEN;
    value.item = item;
    return value;
}

void per_pos_value_end(VyrGlobal* world, const per_pos_value& value) {
    if (VyrPositionRecord* outer = value.inside) {
        if (outer->sizes[5] > 0)
            --outer->sizes[5];
        return;
    }
    VyrPositionRecord* item = value.item;
    if (!item)
        return;
    uint64_t from = uint64_t(item->start) * 8 + item->startBit;
    uint64_t at = per_pos_bit_position(world);
    uint64_t bits = at > from ? at - from : 0;
    // Octets from the start octet to the end octet, one less when the end bit lies before the
    // start bit; the end bit offset is the difference of the bit positions mod 8.
    item->length = uint32_t(bits / 8);
    item->sizes[0] = uint8_t(bits % 8);
    close_contents(last_part(item), at);
    if (item->spare & SPARE_PAD_WAITING) {
        // Padding that no length determinant followed lies before the contents.
        item->flags |= PER_POS_PADDED_VALUE;
        item->spare &= uint8_t(~SPARE_PAD_WAITING);
    }
    item->flags &= ~PER_POS_OPEN;
    if (!item->parts && !(item->flags & (PER_POS_CONTIGUOUS | PER_POS_PADDED_VALUE)) &&
        !(item->flags & (PER_POS_NOT_RECORDED | PER_POS_INSIDE_NOT_RECORDED)))
        item->flags |= PER_POS_CONTIGUOUS;
    if (item->spare & SPARE_CALLER_RESUMES)
        return;
    if (VyrPositionRecord* parent = parent_of(item))
        set_current(world, parent);
}

void per_pos_padding(VyrGlobal* world, uint32_t bits) {
    VyrPositionRecord* item = piece_target(world);
    if (!item || bits == 0)
        return;
    if (VyrPositionPart* part = last_part(item)) {
        uint64_t at = per_pos_bit_position(world);
        if (part->sizes[5] == PART_OPEN && contents_start(part) + bits != at) {
            // The fragment's contents are over: the padding comes before the next header.
            item->spare = uint8_t((item->spare & 0x0F) | SPARE_PART_PAD_WAITING | (bits << PART_PAD_SHIFT));
            return;
        }
        part->flags |= PER_POS_PADDED_VALUE;
        part->sizes[2] = uint8_t(bits);
        if (part->sizes[5] == PART_OPEN)
            open_contents(world, part);
        return;
    }
    item->sizes[2] = uint8_t(bits);
    if (item->flags & (PER_POS_LENGTH | PER_POS_LENGTH_PADDED | PER_POS_FRAGMENT | PER_POS_FRAGMENT_PADDED))
        item->flags |= PER_POS_PADDED_VALUE;
    else
        item->spare |= SPARE_PAD_WAITING;
}

void per_pos_leading(VyrGlobal* world, uint32_t bits) {
    VyrPositionRecord* item = piece_target(world);
    if (!item)
        return;
    item->flags |= PER_POS_LEADING;
    item->sizes[3] = uint8_t(item->sizes[3] + bits);
}

VyrPositionRecord* per_pos_swap_current(VyrGlobal* world, VyrPositionRecord* record) {
    VyrPositionRecord* previous = per_pos_current(world);
    if (record && previous)
        set_current(world, record);
    return previous;
}

int per_dec_extension_bit(VyrGlobal* world) {
    int bit = per_dec_bit(world, 0);
    per_pos_leading(world, 1);
    return bit;
}

void per_pos_length(VyrGlobal* world, uint64_t from, uint16_t kind) {
    VyrPositionRecord* item = piece_target(world);
    if (!item)
        return;
    uint64_t at = per_pos_bit_position(world);
    uint8_t bits = uint8_t(at > from ? at - from : 0);
    bool fragment = kind == PER_LENGTH_FRAGMENT;
    constexpr uint32_t any_length = PER_POS_LENGTH | PER_POS_LENGTH_PADDED | PER_POS_FRAGMENT | PER_POS_FRAGMENT_PADDED;
    if (!(item->flags & any_length) && !item->parts) {
        bool padded = (item->spare & SPARE_PAD_WAITING) != 0;
        item->spare &= uint8_t(~SPARE_PAD_WAITING);
        item->flags |= fragment ? (padded ? PER_POS_FRAGMENT_PADDED : PER_POS_FRAGMENT)
                                : (padded ? PER_POS_LENGTH_PADDED : PER_POS_LENGTH);
        item->sizes[1] = bits;
        // The contents of a first fragment are a piece of their own, so that the fragments
        // after it follow in order.
        if (fragment)
            open_contents(world, append_part(world, item));
        return;
    }
    // A later length determinant: the contents read so far end where it (or the padding
    // before it) begins, and the next fragment begins.
    uint8_t padding = 0;
    if (item->spare & SPARE_PART_PAD_WAITING) {
        padding = uint8_t((item->spare >> PART_PAD_SHIFT) & 0x07);
        item->spare &= 0x07;
    }
    close_contents(last_part(item), from - padding);
    VyrPositionPart* part = append_part(world, item);
    if (padding) {
        part->flags = fragment ? PER_POS_FRAGMENT_PADDED : PER_POS_LENGTH_PADDED;
        part->sizes[2] = padding;
    } else {
        part->flags = fragment ? PER_POS_FRAGMENT : PER_POS_LENGTH;
    }
    part->sizes[1] = bits;
    open_contents(world, part);
}

void per_pos_piece_begin(VyrGlobal* world) {
    VyrPositionRecord* item = piece_target(world);
    if (!item)
        return;
    close_contents(last_part(item), per_pos_bit_position(world));
    open_contents(world, append_part(world, item));
}

void per_pos_piece_end(VyrGlobal* world) {
    VyrPositionRecord* item = piece_target(world);
    if (!item)
        return;
    close_contents(last_part(item), per_pos_bit_position(world));
}

void per_pos_piece_from(VyrGlobal* world, uint64_t from, uint32_t flags, uint32_t count_bits) {
    VyrPositionRecord* item = piece_target(world);
    if (!item)
        return;
    close_contents(last_part(item), from);
    VyrPositionPart* part = append_part(world, item);
    part->flags = flags;
    if (flags & PER_POS_COUNT)
        part->sizes[4] = uint8_t(count_bits > UINT8_MAX ? UINT8_MAX : count_bits);
    else
        count_bits = 0;
    uint64_t at = from + count_bits;
    part->length = uint32_t(at / 8);
    part->sizes[0] = uint8_t(at % 8);
    part->sizes[5] = PART_OPEN;
}

namespace {

// True when the current record may get records for the parts of its value: it is the value's
// own record, begun and open, and its insides are recorded.
bool takes_children(const VyrPositionRecord* parent) {
    return parent && !(parent->flags & (PER_POS_NOT_RECORDED | PER_POS_INSIDE_NOT_RECORDED)) &&
           (parent->spare & SPARE_BEGUN) && (parent->flags & PER_POS_OPEN) && parent->sizes[5] == 0;
}

} // namespace

VyrPositionRecord* per_pos_new_component(VyrGlobal* world, uint32_t number) {
    // Otherwise the parts count as the enclosing record's.
    if (!takes_children(per_pos_current(world)))
        return nullptr;
    VyrPositionRecord* item = per_pos_new_item(world);
    if (item)
        item->number = number;
    return item;
}

void per_pos_skipped_bits(VyrGlobal* world, uint64_t from, uint64_t bits) {
    VyrPositionRecord* parent = per_pos_current(world);
    if (bits == 0 || !takes_children(parent))
        return;
    VyrPositionRecord* item = per_pos_new_item(world);
    set_current(world, parent);
    if (!item)
        return;
    item->family = POS_FAMILY_BITS;
    item->number = 0;
    item->start = uint32_t(from / 8);
    item->startBit = uint8_t(from % 8);
    item->length = uint32_t(bits / 8);
    item->sizes[0] = uint8_t(bits % 8);
}

void per_pos_element_begin(VyrGlobal* world, per_pos_elements* elements, uint32_t number) {
    if (!elements->last) {
        VyrPositionRecord* list = per_pos_current(world);
        elements->last = per_pos_new_component(world, number);
        if (elements->last) {
            elements->list = list;
            elements->last->spare |= SPARE_CALLER_RESUMES;
        }
        return;
    }
    auto* item = static_cast<VyrPositionRecord*>(zeroed_or_raise(world, sizeof(VyrPositionRecord)));
    item->family = POS_FAMILY_PER;
    item->number = number;
    item->spare = SPARE_CALLER_RESUMES;
    if (VyrPositionRecord* parent = elements->last->parent)
        position_link_child(context_of(world), parent, elements->last, item);
    else {
        elements->last->next = item;
        item->back = elements->last;
    }
    elements->last = item;
    set_current(world, item);
}

void per_pos_element_end(VyrGlobal* world, per_pos_elements* elements) {
    if (elements->list)
        set_current(world, elements->list);
}

void per_pos_piece_flags(VyrGlobal* world, uint32_t flags) {
    VyrPositionRecord* item = piece_target(world);
    if (VyrPositionPart* part = item ? last_part(item) : nullptr)
        part->flags |= flags;
}

bool per_pos_fragment_runs(const VyrPositionRecord* record, uint64_t end, uint64_t bits, uint64_t* start,
                           std::vector<VyrInsertedOctets>* runs) {
    constexpr uint32_t DETERMINANT = PER_POS_LENGTH | PER_POS_LENGTH_PADDED | PER_POS_FRAGMENT | PER_POS_FRAGMENT_PADDED;
    constexpr uint32_t PADDED = PER_POS_LENGTH_PADDED | PER_POS_FRAGMENT_PADDED;
    if (!(record->flags & (PER_POS_FRAGMENT | PER_POS_FRAGMENT_PADDED)))
        return false;
    std::vector<const VyrPositionPart*> parts;
    for (const VyrPositionPart* part = record->parts; part && !(part->flags & POS_PART_LIST_END); part = part->next)
        parts.push_back(part);
    // The fragments are the entries from the one before the first later determinant to the end.
    size_t first = parts.size();
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i]->flags & DETERMINANT) {
            first = i;
            break;
        }
    if (first == 0 || first == parts.size())
        return false;
    --first;
    uint64_t cursor = end, taken = 0;
    std::vector<VyrInsertedOctets> backwards;
    for (size_t i = parts.size(); i-- > first;) {
        const VyrPositionPart* part = parts[i];
        uint64_t length = part->sizes[5] == PART_OPEN ? (cursor >= uint64_t(part->length) * 8 + part->sizes[0]
                                                             ? cursor - (uint64_t(part->length) * 8 + part->sizes[0])
                                                             : UINT64_MAX)
                                                      : uint64_t(part->length) * 8 + part->sizes[0];
        if (length > cursor)
            return false;
        cursor -= length;
        taken += length;
        if (i == first)
            break;
        uint64_t header = part->sizes[1] + ((part->flags & PADDED) ? part->sizes[2] : 0);
        if (!(part->flags & DETERMINANT) || header % 8 != 0 || header > cursor || header / 8 > 0xFF)
            return false;
        cursor -= header;
        if (header)
            backwards.push_back(VyrInsertedOctets{nullptr, uint32_t(cursor / 8), uint8_t(cursor % 8),
                                                  uint8_t(header / 8)});
    }
    if (taken != bits)
        return false;
    runs->assign(backwards.rbegin(), backwards.rend());
    for (size_t i = 0; i + 1 < runs->size(); ++i)
        (*runs)[i].next = &(*runs)[i + 1];
    *start = cursor;
    return true;
}
