// The readers of the packed permitted-alphabet tree (format in permitted_alphabet.h): lookups
// by character and by index walk one path from the root; the count, the largest character
// and the display list walk the whole tree once, checking that its records tile the table.
#include "runtime/core/permitted_alphabet.h"

#include <algorithm>
#include <vector>

namespace {

enum NodeKind { SINGLE, RANGE, LIST };

// One node record, read and checked.
struct Node {
    uint32_t start = 0;             // word of the record's first word
    uint32_t base = 0;              // index of the first character (indexed tables)
    NodeKind kind = SINGLE;
    uint32_t data = 0;              // word of the first data word
    uint32_t words = 0;             // data words
    uint32_t end = 0;               // word after the data
    uint32_t left = 0;              // word of the left subtree, 0 when none
    uint32_t right = 0;             // word of the right subtree, 0 when none
    uint32_t first = 0;             // lowest and highest character
    uint32_t last = 0;
    uint64_t count = 0;             // characters
};

// The table's words: the header and the number of words that readers may touch.
struct Table {
    const uint32_t* words = nullptr;
    uint32_t limit = 0;             // one past the last tree word
    bool indexed = false;
};

// The table behind `words`; a null table, or one with reserved header bits, reads as empty.
Table open_table(const uint32_t* words) {
    Table t;
    if (!words)
        return t;
    t.words = words;
    t.limit = (words[0] & PALPHA_WORD_COUNT_MASK) + 1;
    t.indexed = !(words[0] & PALPHA_NO_INDEXES);
    if (words[0] & ~(PALPHA_WORD_COUNT_MASK | PALPHA_NO_INDEXES))
        t.limit = 1;                // reserved bits set: a damaged table is read as empty
    return t;
}

// Reads the node record at word `at`. False when it is damaged: a word outside the table, an
// unknown header, a range whose ends are not in order, subtree offsets that do not move
// past the record.
bool read_node(const Table& t, uint32_t at, Node* node) {
    if (at < 1 || at >= t.limit)
        return false;
    Node n;
    n.start = at;
    uint32_t h_at = at;
    if (t.indexed) {
        n.base = t.words[at];
        h_at = at + 1;
        if (h_at >= t.limit)
            return false;
    }
    const uint32_t h = t.words[h_at];
    if (h & 0x05FF0000u)            // bits 16-24 and 26
        return false;
    const uint32_t count_field = (h >> PALPHA_COUNT_SHIFT) & 0xF;
    if (h & PALPHA_LIST) {
        if (count_field < 2)
            return false;
        n.kind = LIST;
        n.words = count_field;
    } else if (h & PALPHA_RANGE) {
        if (count_field & 0x7)      // bits 27-29
            return false;
        n.kind = RANGE;
        n.words = 2;
    } else {
        if (count_field != 1)
            return false;
        n.kind = SINGLE;
        n.words = 1;
    }
    n.data = h_at + 1;
    n.end = n.data + n.words;
    if (n.end > t.limit)
        return false;
    n.first = t.words[n.data];
    n.last = t.words[n.end - 1];
    if (n.kind == RANGE) {
        if (n.first >= n.last)
            return false;
        n.count = uint64_t(n.last) - n.first + 1;
    } else {
        n.count = n.words;
    }
    if (h & PALPHA_LEFT_FOLLOWS) {
        if (n.end >= t.limit)
            return false;
        n.left = n.end;
    }
    if (uint32_t offset = h & PALPHA_RIGHT_MASK) {
        uint64_t right = uint64_t(at) + offset;
        if (right < n.end + (n.left ? 1u : 0u) || right >= t.limit)
            return false;
        n.right = uint32_t(right);
    }
    *node = n;
    return true;
}

// Walks from the root to the node whose keys hold the wanted one: `compare(node)` is negative
// when the key lies below the node, positive when above, 0 when in it. False when the walk
// ends without such a node or meets a damaged one.
template <class Compare>
bool find_node(const Table& t, Compare compare, Node* found) {
    uint32_t at = t.limit > 1 ? 1 : 0;
    Node n;
    while (at != 0 && read_node(t, at, &n)) {
        int side = compare(n);
        if (side == 0) {
            *found = n;
            return true;
        }
        at = side < 0 ? n.left : n.right;
    }
    return false;
}

// Finds the node that holds `character` (its position within the node in *offset).
bool find_character(const Table& t, uint32_t character, Node* found, uint64_t* offset) {
    auto compare = [&](const Node& n) { return character < n.first ? -1 : character > n.last ? 1 : 0; };
    if (!find_node(t, compare, found))
        return false;
    if (found->kind != LIST) {
        *offset = character - found->first;
        return true;
    }
    const uint32_t* data = t.words + found->data;
    const uint32_t* hit = std::find(data, data + found->words, character);
    *offset = uint64_t(hit - data);
    return hit != data + found->words;
}

// Collects every node in pre-order, checking that the records tile the tree words exactly
// (so that every word is read once). False for a damaged table.
bool collect_nodes(const Table& t, std::vector<Node>* nodes) {
    if (t.limit <= 1)
        return true;
    std::vector<uint32_t> pending;  // right subtrees still to visit
    uint32_t cursor = 1;
    uint32_t at = 1;
    for (;;) {
        Node n;
        if (at != cursor || !read_node(t, at, &n))
            return false;
        nodes->push_back(n);
        cursor = n.end;
        if (n.right)
            pending.push_back(n.right);
        if (n.left) {
            at = n.left;
        } else if (!pending.empty()) {
            at = pending.back();
            pending.pop_back();
        } else {
            break;
        }
    }
    return cursor == t.limit;
}

} // namespace

bool palpha_contains(const uint32_t* table, uint32_t character) {
    Table t = open_table(table);
    Node n;
    uint64_t offset = 0;
    return find_character(t, character, &n, &offset);
}

int32_t palpha_index_of(const uint32_t* table, uint32_t character) {
    Table t = open_table(table);
    if (!t.indexed)
        return -1;
    Node n;
    uint64_t offset = 0;
    if (!find_character(t, character, &n, &offset))
        return -1;
    uint64_t index = n.base + offset;
    return index <= uint64_t(INT32_MAX) ? int32_t(index) : -1;
}

uint32_t palpha_char_at(const uint32_t* table, uint32_t index) {
    Table t = open_table(table);
    if (!t.indexed)
        return PALPHA_NO_CHARACTER;
    auto compare = [&](const Node& n) { return index < n.base ? -1 : uint64_t(index) - n.base >= n.count ? 1 : 0; };
    Node n;
    if (!find_node(t, compare, &n))
        return PALPHA_NO_CHARACTER;
    uint64_t offset = uint64_t(index) - n.base;
    return n.kind == RANGE ? uint32_t(n.first + offset) : t.words[n.data + offset];
}

bool palpha_last_char(uint32_t* character, const uint32_t* table) {
    Table t = open_table(table);
    uint32_t at = t.limit > 1 ? 1 : 0;
    Node n;
    bool found = false;
    while (at != 0 && read_node(t, at, &n)) {
        found = true;
        if (!n.right)
            break;
        at = n.right;
    }
    if (!found || n.right)
        return false;
    if (character)
        *character = n.last;
    return true;
}

uint32_t palpha_char_count(const uint32_t* table) {
    std::vector<Node> nodes;
    if (!collect_nodes(open_table(table), &nodes))
        return 0;
    uint64_t total = 0;
    for (const Node& n : nodes)
        total += n.count;
    return total <= UINT32_MAX ? uint32_t(total) : 0;
}

uint32_t palpha_list_size(const uint32_t* table) {
    std::vector<Node> nodes;
    if (!collect_nodes(open_table(table), &nodes))
        return 0;
    uint32_t slots = 0;
    for (const Node& n : nodes)
        slots += n.kind == RANGE ? 4 : n.words;
    return slots;
}

uint32_t palpha_list(const uint32_t* table, uint32_t* slots, uint32_t capacity) {
    Table t = open_table(table);
    std::vector<Node> nodes;
    if (!slots || !collect_nodes(t, &nodes))
        return 0;
    std::sort(nodes.begin(), nodes.end(), [](const Node& a, const Node& b) { return a.first < b.first; });
    uint32_t written = 0;
    auto put = [&](uint32_t slot) {
        if (written < capacity)
            slots[written++] = slot;
    };
    for (const Node& n : nodes) {
        if (n.kind == RANGE) {
            put(n.first);
            put(PALPHA_RANGE_DOT);
            put(PALPHA_RANGE_DOT);
            put(n.last);
        } else {
            for (uint32_t i = 0; i < n.words; ++i)
                put(t.words[n.data + i]);
        }
    }
    return written;
}
