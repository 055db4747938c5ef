// A test-only writer of the packed permitted-alphabet tree (format in permitted_alphabet.h),
// built the way the control-table builder builds it: ranges of more than one character are
// nodes of their own, neighbouring single characters are grouped into lists, and the nodes
// are arranged into a search tree and written in pre-order. The shape can be chosen so that
// the readers meet balanced trees, chains to the right and chains to the left.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/core/permitted_alphabet.h"

namespace alphabet_writer {

using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;  // sorted, merged, disjoint

enum class Shape { Balanced, RightChain, LeftChain };

struct Node {
    bool range = false;
    std::vector<uint32_t> characters;   // a range: its two ends
    uint32_t index = 0;                 // position of the first character in the alphabet
    uint64_t weight = 0;
    std::unique_ptr<Node> left, right;
};

// Cuts the ranges into nodes: ranges of two or more characters alone, runs of single
// characters in lists of at most `max_list`.
inline std::vector<std::unique_ptr<Node>> cut(const Ranges& ranges, size_t max_list) {
    std::vector<std::unique_ptr<Node>> nodes;
    uint32_t position = 0;
    for (const auto& r : ranges) {
        if (r.second > r.first) {
            auto n = std::make_unique<Node>();
            n->range = true;
            n->characters = {r.first, r.second};
            n->index = position;
            n->weight = uint64_t(r.second) - r.first + 1;
            position += r.second - r.first + 1;
            nodes.push_back(std::move(n));
            continue;
        }
        Node* last = nodes.empty() ? nullptr : nodes.back().get();
        if (last && !last->range && last->characters.size() < max_list) {
            last->characters.push_back(r.first);
        } else {
            auto n = std::make_unique<Node>();
            n->characters = {r.first};
            n->index = position;
            nodes.push_back(std::move(n));
            last = nodes.back().get();
        }
        last->weight = last->characters.size();
        ++position;
    }
    return nodes;
}

// Arranges nodes[from, to) into a subtree of the chosen shape.
inline std::unique_ptr<Node> arrange(std::vector<std::unique_ptr<Node>>& nodes, size_t from, size_t to, Shape shape) {
    if (from >= to)
        return nullptr;
    size_t root = from;
    if (shape == Shape::LeftChain) {
        root = to - 1;
    } else if (shape == Shape::Balanced) {
        uint64_t total = 0;
        for (size_t i = from; i < to; ++i)
            total += nodes[i]->weight;
        uint64_t before = 0;
        uint64_t best = UINT64_MAX;
        for (size_t i = from; i < to; ++i) {
            uint64_t after = total - before - nodes[i]->weight;
            uint64_t difference = before > after ? before - after : after - before;
            if (difference < best) {
                best = difference;
                root = i;
            }
            before += nodes[i]->weight;
        }
    }
    std::unique_ptr<Node> node = std::move(nodes[root]);
    node->left = arrange(nodes, from, root, shape);
    node->right = arrange(nodes, root + 1, to, shape);
    return node;
}

// Writes a subtree in pre-order.
inline void flatten(const Node* node, bool indexed, std::vector<uint32_t>& words) {
    size_t start = words.size();
    if (indexed)
        words.push_back(node->index);
    size_t header_at = words.size();
    uint32_t header;
    if (node->range)
        header = PALPHA_RANGE;
    else if (node->characters.size() == 1)
        header = PALPHA_SINGLE;
    else
        header = PALPHA_LIST | uint32_t(node->characters.size()) << PALPHA_COUNT_SHIFT;
    if (node->left)
        header |= PALPHA_LEFT_FOLLOWS;
    words.push_back(header);
    words.insert(words.end(), node->characters.begin(), node->characters.end());
    if (node->left)
        flatten(node->left.get(), indexed, words);
    if (node->right) {
        words[header_at] |= uint32_t(words.size() - start);
        flatten(node->right.get(), indexed, words);
    }
}

// The whole table: the header word and the tree.
inline std::vector<uint32_t> write(const Ranges& ranges, bool indexed = true, Shape shape = Shape::Balanced,
                                   size_t max_list = 9) {
    std::vector<std::unique_ptr<Node>> nodes = cut(ranges, max_list);
    std::unique_ptr<Node> root = arrange(nodes, 0, nodes.size(), shape);
    std::vector<uint32_t> words{0};
    if (root)
        flatten(root.get(), indexed, words);
    words[0] = uint32_t(words.size() - 1) | (indexed ? 0 : PALPHA_NO_INDEXES);
    return words;
}

} // namespace alphabet_writer
