// A position tree put together by hand for the tests of the position index, in the form the
// codecs write it: records linked by first child, next and back, second branches in the next
// slot of a record with POS_SECOND_BRANCH, sub-part and inserted-octet lists. The tree owns
// its records; the index only reads them.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>

#include "runtime/core/positions.h"
#include "runtime/values/position_index.h"

struct PositionTree {
    std::deque<VyrPositionRecord> records;
    std::deque<VyrPositionPart> parts;
    std::deque<VyrInsertedOctets> inserted;

    // A new record that is not linked yet.
    VyrPositionRecord* make(uint32_t family, uint32_t number, uint32_t start, uint32_t length, uint32_t flags = 0,
                            std::initializer_list<uint8_t> sizes = {}, uint8_t start_bit = 0) {
        VyrPositionRecord& r = records.emplace_back();
        r = VyrPositionRecord{};
        r.family = family;
        r.number = number;
        r.start = start;
        r.length = length;
        r.flags = flags;
        r.startBit = start_bit;
        int i = 0;
        for (uint8_t s : sizes)
            r.sizes[i++] = s;
        return &r;
    }
    // Links `child` as the last child of `parent`, with its parent, as the codecs link it;
    // returns the child.
    VyrPositionRecord* add_child(VyrPositionRecord* parent, VyrPositionRecord* child) {
        VyrPositionRecord* last = parent->firstChild;
        while (last && last->next)
            last = last->next;
        position_link_child(parent, last, child);
        return child;
    }
    // Links `record` as the last record of `owner`'s second branch; returns the record.
    VyrPositionRecord* add_branch(VyrPositionRecord* owner, VyrPositionRecord* record) {
        owner->flags |= POS_SECOND_BRANCH;
        VyrPositionRecord** slot = &owner->next;
        VyrPositionRecord* back = owner;
        while (*slot) {
            back = *slot;
            slot = &(*slot)->next;
        }
        *slot = record;
        record->back = back;
        return record;
    }
    // Appends a sub-part entry to `r`'s list.
    VyrPositionPart* add_part(VyrPositionRecord* r, uint32_t length, uint32_t flags,
                              std::initializer_list<uint8_t> sizes) {
        VyrPositionPart& p = parts.emplace_back();
        p = VyrPositionPart{};
        p.length = length;
        p.flags = flags;
        int i = 0;
        for (uint8_t s : sizes)
            p.sizes[i++] = s;
        VyrPositionPart** slot = &r->parts;
        while (*slot)
            slot = &(*slot)->next;
        *slot = &p;
        return &p;
    }
    // Appends an inserted-octet entry to `r`'s list.
    void add_inserted(VyrPositionRecord* r, uint32_t octet, uint8_t bit, uint8_t count) {
        VyrInsertedOctets& e = inserted.emplace_back();
        e = VyrInsertedOctets{nullptr, octet, bit, count};
        VyrInsertedOctets** slot = &r->inserted;
        while (*slot)
            slot = &(*slot)->next;
        *slot = &e;
    }
};
