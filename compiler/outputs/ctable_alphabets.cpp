// Permitted alphabets for the control table: the aux form that the PER codecs read (a
// character table and an index table for an alphabet within one 256-character row, the
// range tree otherwise) and the records of permitted-alphabet constraint entries (a count
// and characters, a row record for the wide-character types, or the range tree). The range
// tree is the word array of runtime/core/permitted_alphabet.h: the sorted ranges cut into
// nodes, balanced by weight, flattened in pre-order.
#include "compiler/outputs/ctable_values_internal.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_queries.h"
#include "compiler/basic/range_list.h"
#include "compiler/check/alphabet_constraints.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/permitted_alphabets.h"
#include "runtime/core/permitted_alphabet.h"

namespace {

// Single characters that follow each other in the list share a node, at most this many.
constexpr uint32_t MAX_LIST_NODE = 9;
// The aux size word of an alphabet spanning several rows.
constexpr ct_aux_word SEVERAL_ROWS = 0x1000;
// Index-table octet of a character outside the alphabet.
constexpr uint8_t NOT_IN_ALPHABET = 0xFF;

// One node of the range tree.
struct tree_node {
    uint32_t first_index = 0;        // position in the alphabet of its first character
    std::vector<uint32_t> characters; // a range: first and last; else the single characters
    bool range = false;
    uint64_t weight = 0;             // characters of the node
    uint64_t subtree = 0;            // characters of the node and its subtrees
    int32_t left = -1;
    int32_t right = -1;
};

struct range_tree {
    std::vector<tree_node> nodes;

    uint64_t weight_of(int32_t n) const { return n < 0 ? 0 : nodes[size_t(n)].subtree; }
    void update(int32_t n) {
        tree_node& node = nodes[size_t(n)];
        node.subtree = node.weight + weight_of(node.left) + weight_of(node.right);
    }
    static uint64_t difference(uint64_t a, uint64_t b) { return a > b ? a - b : b - a; }

    // The rotation that lifts the root's child on the `up` side (the right child for a left
    // rotation); returns the new root of the subtree.
    int32_t rotate(int32_t root, int32_t tree_node::*up) {
        int32_t tree_node::*down = up == &tree_node::right ? &tree_node::left : &tree_node::right;
        int32_t child = nodes[size_t(root)].*up;
        nodes[size_t(root)].*up = nodes[size_t(child)].*down;
        nodes[size_t(child)].*down = root;
        update(root);
        update(child);
        return child;
    }

    // While the `heavy` side of the root outweighs the other and lifting its child makes the
    // difference between the two sides smaller, lifts it; returns the new root.
    int32_t rotate_while_better(int32_t root, int32_t tree_node::*heavy) {
        int32_t tree_node::*light = heavy == &tree_node::right ? &tree_node::left : &tree_node::right;
        for (;;) {
            const tree_node& r = nodes[size_t(root)];
            uint64_t heavier = weight_of(r.*heavy);
            uint64_t lighter = weight_of(r.*light);
            if (heavier <= lighter || r.*heavy < 0) return root;
            const tree_node& c = nodes[size_t(r.*heavy)];
            // After the rotation: the light side, the old root and the child's inner subtree
            // against the child's outer subtree.
            uint64_t after = difference(lighter + r.weight + weight_of(c.*light), weight_of(c.*heavy));
            if (after >= heavier - lighter) return root;
            root = rotate(root, heavy);
        }
    }

    // Balances the subtree by weight: left rotations first, then right rotations, then
    // both children; returns its new root.
    int32_t balance(int32_t root) {
        if (root < 0) return root;
        root = rotate_while_better(root, &tree_node::right);
        root = rotate_while_better(root, &tree_node::left);
        int32_t left = balance(nodes[size_t(root)].left);
        nodes[size_t(root)].left = left;
        int32_t right = balance(nodes[size_t(root)].right);
        nodes[size_t(root)].right = right;
        return root;
    }

    // Appends the subtree's records in pre-order.
    void flatten(int32_t n, bool with_indexes, std::vector<uint32_t>& words) const {
        if (n < 0) return;
        const tree_node& node = nodes[size_t(n)];
        size_t start = words.size();
        if (with_indexes) words.push_back(node.first_index);
        size_t header_at = words.size();
        uint32_t header;
        if (node.range)
            header = PALPHA_RANGE;
        else if (node.characters.size() == 1)
            header = PALPHA_SINGLE;
        else
            header = PALPHA_LIST | uint32_t(node.characters.size()) << PALPHA_COUNT_SHIFT;
        if (node.left >= 0) header |= PALPHA_LEFT_FOLLOWS;
        words.push_back(header);
        words.insert(words.end(), node.characters.begin(), node.characters.end());
        flatten(node.left, with_indexes, words);
        if (node.right >= 0) words[header_at] |= uint32_t(words.size() - start) & PALPHA_RIGHT_MASK;
        flatten(node.right, with_indexes, words);
    }
};

// The alphabet's characters as one list of ranges, in ascending order.
std::vector<range_list> ranges_of(const range_list* list) {
    std::vector<range_list> ranges;
    for (const range_list* r = list; r != nullptr; r = r->next)
        ranges.push_back(*r);
    std::sort(ranges.begin(), ranges.end(), [](const range_list& a, const range_list& b) { return a.low < b.low; });
    // Overlapping and touching ranges merge.
    std::vector<range_list> merged;
    for (const range_list& r : ranges) {
        if (!merged.empty() && (r.low <= merged.back().high || r.low - merged.back().high == 1)) {
            merged.back().high = std::max(merged.back().high, r.high);
            continue;
        }
        merged.push_back(r);
    }
    return merged;
}

// All characters of an alphabet in one row (the list's ranges are few characters each).
std::vector<uint32_t> characters_of(const std::vector<range_list>& ranges) {
    std::vector<uint32_t> characters;
    for (const range_list& r : ranges)
        for (uint64_t c = r.low; c <= r.high; ++c)
            characters.push_back(uint32_t(c));
    return characters;
}

// True when every character lies in one 256-character row; *row is that row.
bool one_row(const std::vector<range_list>& ranges, uint32_t* row) {
    *row = ranges.empty() ? 0 : ranges.front().low >> 8;
    for (const range_list& r : ranges)
        if (r.low >> 8 != *row || r.high >> 8 != *row) return false;
    return true;
}

bool per_indexes() {
    return flag_on(flag::per) || flag_on(flag::uper) || codefile_in_force();
}

const void* words_block(const std::vector<uint32_t>& words) {
    uint32_t* block = static_cast<uint32_t*>(getmem(uint32_t(words.size() * sizeof(uint32_t))));
    std::memcpy(block, words.data(), words.size() * sizeof(uint32_t));
    return block;
}

int32_t slot_holding(const void* address) {
    int32_t slot = pointer_slot_new();
    pointer_slot_set(slot, address);
    return slot;
}

bool wide_kind(const gen_type* type) {
    return type->kind == GK_BMP_STRING || type->kind == GK_UNIVERSAL_STRING;
}

// The permitted alphabet that a constraint element gives the type, or none.
range_list* element_alphabet(gen_type* type, constraint_node* element) {
    if (type == nullptr || type->node == nullptr || element == nullptr) return nullptr;
    constraint_node* operand = element;
    if (element->kind == CONSTRAINT_FROM) {
        operand = element->operand[0].element;
        if (operand != nullptr && operand->kind == CONSTRAINT_EXTENSIBLE) operand = operand->operand[0].element;
    }
    if (operand == nullptr) return nullptr;
    range_list* ranges = nullptr;
    const char* name = type->info != nullptr && type->info->assigned_name != nullptr ? type->info->assigned_name : "";
    if (permitted_alphabet_of(type->node, operand, &ranges, name) != 0) return nullptr;
    return ranges;
}

} // namespace

std::vector<uint32_t> alphabet_range_tree(const range_list* list, bool with_indexes) {
    std::vector<range_list> ranges = ranges_of(list);
    range_tree tree;
    uint64_t position = 0;
    for (size_t i = 0; i < ranges.size(); ++i) {
        const range_list& r = ranges[i];
        if (r.high > r.low) {
            tree_node node;
            node.range = true;
            node.characters = {r.low, r.high};
            node.weight = uint64_t(r.high) - r.low + 1;
            node.first_index = uint32_t(position);
            position += node.weight;
            tree.nodes.push_back(node);
            continue;
        }
        // A run of single characters, cut into nodes of at most MAX_LIST_NODE.
        if (tree.nodes.empty() || tree.nodes.back().range || tree.nodes.back().characters.size() >= MAX_LIST_NODE ||
            (i > 0 && ranges[i - 1].high > ranges[i - 1].low)) {
            tree_node node;
            node.first_index = uint32_t(position);
            tree.nodes.push_back(node);
        }
        tree_node& node = tree.nodes.back();
        node.characters.push_back(r.low);
        node.weight += 1;
        position += 1;
    }
    // The nodes chained in ascending order as right children, then balanced.
    for (size_t i = tree.nodes.size(); i-- > 0;) {
        tree.nodes[i].right = i + 1 < tree.nodes.size() ? int32_t(i + 1) : -1;
        tree.update(int32_t(i));
    }
    int32_t root = tree.balance(tree.nodes.empty() ? -1 : 0);
    std::vector<uint32_t> words(1, 0);
    tree.flatten(root, with_indexes, words);
    words[0] = (uint32_t(words.size() - 1) & PALPHA_WORD_COUNT_MASK) | (with_indexes ? 0 : PALPHA_NO_INDEXES);
    return words;
}

int32_t encode_alphabet_aux(gen_type* type) {
    if (type == nullptr || type->info == nullptr || type->info->alphabet == nullptr) return -1;
    const permitted_alphabet* alphabet = type->info->alphabet;
    const range_list* list = alphabet->full != nullptr ? alphabet->full : alphabet->root;
    if (list == nullptr) return -1;
    std::vector<range_list> ranges = ranges_of(list);
    ct_aux_word* words = static_cast<ct_aux_word*>(getmem(uint32_t(3 * sizeof(ct_aux_word))));
    uint32_t row = 0;
    if (!one_row(ranges, &row)) {
        words[0] = SEVERAL_ROWS;
        words[1] = reinterpret_cast<ct_aux_word>(words_block(alphabet_range_tree(list, per_indexes())));
        return slot_holding(words);
    }
    std::vector<uint32_t> characters = characters_of(ranges);
    uint32_t n = uint32_t(characters.size());
    uint8_t* table = static_cast<uint8_t*>(getmem(n == 0 ? 1 : n));
    for (uint32_t i = 0; i < n; ++i)
        table[i] = uint8_t(characters[i] & 0xFF);
    uint8_t* indexes;
    uint8_t* index_octets;
    uint32_t index_count;
    if (wide_kind(type)) {
        indexes = static_cast<uint8_t*>(getmem(264));
        store_integer(indexes, row, 4);
        index_octets = indexes + 4;
        index_count = 257;
    } else {
        // 129 entries hold every character of the known-multiplier string types; a
        // character above them gets an entry too, so the table never holds too few.
        index_count = 129;
        for (uint32_t c : characters)
            index_count = std::max(index_count, (c & 0xFF) + 1);
        indexes = static_cast<uint8_t*>(getmem(index_count));
        index_octets = indexes;
    }
    std::memset(index_octets, NOT_IN_ALPHABET, index_count);
    for (uint32_t i = 0; i < n; ++i)
        index_octets[characters[i] & 0xFF] = uint8_t(i);
    words[0] = n;
    words[1] = reinterpret_cast<ct_aux_word>(table);
    words[2] = reinterpret_cast<ct_aux_word>(indexes);
    return slot_holding(words);
}

int32_t encode_alphabet_record(gen_type* type, const range_list* list, uint8_t* ckind) {
    std::vector<range_list> ranges = ranges_of(list);
    uint32_t row = 0;
    if (!one_row(ranges, &row)) {
        *ckind = CK_ALPHABET_RANGES;
        return slot_holding(words_block(alphabet_range_tree(list, per_indexes())));
    }
    std::vector<uint32_t> characters = characters_of(ranges);
    uint32_t n = uint32_t(characters.size());
    bool wide = wide_kind(type) || (type->node != nullptr && string_type_code(type->node) == STRING_CODE_UTF8);
    if (wide) {
        *ckind = CK_ALPHABET_WIDE_ROW;
        uint8_t* octets = static_cast<uint8_t*>(getmem(n == 0 ? 1 : n));
        for (uint32_t i = 0; i < n; ++i)
            octets[i] = uint8_t(characters[i] & 0xFF);
        ct_alphabet_row* record = static_cast<ct_alphabet_row*>(getmem(uint32_t(sizeof(ct_alphabet_row))));
        record->row = row;
        record->count = n;
        record->characters = octets;
        return slot_holding(record);
    }
    *ckind = CK_ALPHABET_ROW;
    uint8_t* record = static_cast<uint8_t*>(getmem(2 + n));
    store_integer(record, n, 2);
    for (uint32_t i = 0; i < n; ++i)
        record[2 + i] = uint8_t(characters[i] & 0xFF);
    return slot_holding(record);
}

int32_t encode_alphabet_entry(gen_type* type, constraint_node* element, uint8_t* ckind) {
    *ckind = CK_NONE;
    range_list* ranges = element_alphabet(type, element);
    if (ranges == nullptr) return -1;
    return encode_alphabet_record(type, ranges, ckind);
}
