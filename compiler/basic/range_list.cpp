// Character range lists: cells, membership, the set operations by one sweep over the
// characters where membership can change, size, the row test and the first character
// of one set missing from another.
#include "compiler/basic/range_list.h"

#include "compiler/basic/heap.h"

namespace {

constexpr uint32_t LAST_CHARACTER = 4294967295u;

range_list every_character = {nullptr, 0, LAST_CHARACTER};

// A walk over a sorted list that follows a rising candidate character.
struct range_cursor {
    const range_list* cell;

    // Moves past every range that ends below c.
    void advance_to(uint32_t c) {
        while (cell && cell->high < c)
            cell = cell->next;
    }
    // Whether c lies in the list (after advance_to(c)).
    bool holds(uint32_t c) const { return cell && cell->low <= c; }
    // The next candidate after c (c < LAST_CHARACTER, after advance_to(c)): the character
    // before a range and its first character, the last character of a range and the
    // one after it, and the last character of all after the last range.
    uint32_t next_event(uint32_t c) const {
        if (!cell) return LAST_CHARACTER;
        if (c < cell->low) return c == cell->low - 1 ? cell->low : cell->low - 1;
        return c == cell->high ? c + 1 : cell->high;
    }
};

enum class set_operation { union_of, intersection_of, difference_of };

// The sweep shared by the three set operations. Each candidate is strictly greater than
// the one before, so the sweep ends, and every character where the membership of a or
// of b changes is visited, so the result is exact and its runs are maximal.
range_list* sweep(const range_list* a, const range_list* b, set_operation operation) {
    range_list* head = nullptr;
    range_list** tail = &head;
    range_cursor in_a{a}, in_b{b};
    bool open = false;
    uint32_t start = 0;
    uint32_t c = 0;
    for (;;) {
        in_a.advance_to(c);
        in_b.advance_to(c);
        bool member = false;
        switch (operation) {
        case set_operation::union_of:
            member = in_a.holds(c) || in_b.holds(c);
            break;
        case set_operation::intersection_of:
            member = in_a.holds(c) && in_b.holds(c);
            break;
        case set_operation::difference_of:
            member = in_a.holds(c) && !in_b.holds(c);
            break;
        }
        if (member && !open) {
            open = true;
            start = c;
        } else if (!member && open) {
            open = false;
            *tail = range_new(start, c - 1); // c > start >= 0
            tail = &(*tail)->next;
        }
        if (c == LAST_CHARACTER) break;
        uint32_t next_a = in_a.next_event(c), next_b = in_b.next_event(c);
        c = next_a < next_b ? next_a : next_b;
    }
    if (open) *tail = range_new(start, LAST_CHARACTER);
    return head;
}

range_list* finish(range_list* result, range_list* a, range_list* b, bool free_inputs) {
    if (free_inputs) {
        ranges_free(a);
        if (b != a) ranges_free(b);
    }
    return result;
}

} // namespace

range_list* range_new(uint32_t low, uint32_t high) {
    range_list* cell = new_record<range_list>();
    cell->low = low <= high ? low : high;
    cell->high = low <= high ? high : low;
    return cell;
}

range_list* range_single(uint32_t c) {
    return range_new(c, c);
}

range_list* all_characters_range() {
    return &every_character;
}

bool ranges_contain(uint32_t c, const range_list* list) {
    for (; list && list->low <= c; list = list->next)
        if (c <= list->high) return true;
    return false;
}

bool ranges_equal(const range_list* a, const range_list* b) {
    for (; a && b; a = a->next, b = b->next)
        if (a->low != b->low || a->high != b->high) return false;
    return a == nullptr && b == nullptr;
}

range_list* ranges_union(range_list* a, range_list* b, bool free_inputs) {
    return finish(sweep(a, b, set_operation::union_of), a, b, free_inputs);
}

range_list* ranges_intersect(range_list* a, range_list* b, bool free_inputs) {
    return finish(sweep(a, b, set_operation::intersection_of), a, b, free_inputs);
}

range_list* ranges_subtract(range_list* a, range_list* b, bool free_inputs) {
    return finish(sweep(a, b, set_operation::difference_of), a, b, free_inputs);
}

uint64_t ranges_size(const range_list* list) {
    uint64_t size = 0;
    for (; list; list = list->next)
        size += uint64_t(list->high) - list->low + 1;
    return size;
}

bool ranges_same_row(const range_list* list, uint32_t* row) {
    uint32_t shared = list ? list->low >> 8 : 0;
    for (; list; list = list->next) {
        if (list->low >> 8 != shared || list->high >> 8 != shared) return false;
    }
    if (row) *row = shared;
    return true;
}

bool ranges_first_outside(const range_list* a, const range_list* b, uint32_t* c) {
    if (!a) return false;
    uint32_t low = a->low; // the smallest character of a not yet known to be in b
    while (a) {
        if (!b || low < b->low) {
            if (c) *c = low;
            return true;
        }
        if (low > b->high) { // b's range lies wholly below
            b = b->next;
        } else if (a->high > b->high) { // a's range goes beyond b's: continue after it
            low = b->high + 1;
            b = b->next;
        } else { // a's range lies wholly inside b's
            a = a->next;
            if (a) low = a->low;
        }
    }
    return false;
}

void ranges_free(range_list* list) {
    while (list && list != &every_character) {
        range_list* next = list->next;
        freemem(list);
        list = next;
    }
}
