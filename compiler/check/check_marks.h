// Clearing the marks that the semantic checks leave on the syntax tree, so that each
// later pass finds every node idle.
#pragma once

#include <cstddef>
#include <vector>

#include "compiler/ast/type_node.h"

struct value_node;

// Clears the walk marks that the checks left on a type tree (components, elements,
// constraint operands and the objects of table constraints included).
void clear_check_marks(type_node* type);

// Clears the object marks of an information object and of the objects and types that
// its field settings reach.
void clear_object_marks(value_node* value);

// Sets the visit byte of every node of a type tree back to 0, through every link that the
// recursion walks follow: references, tags, constrained types and their contained types,
// list elements, components and alternatives, value set governors, INSTANCE OF, open,
// parameterized and dummy types, and the field types of information objects.
void clear_visit_marks(type_node* type);

// Appends to `pending` the nodes that follow the node along the links that
// clear_visit_marks walks (the object's field type of a TypeFromObject among them).
void push_clearing_links(const type_node* t, std::vector<type_node*>& pending);

// How many entries ahead of the one it takes a clearing walk starts fetching the lines
// of a node: its nodes lie all over the heap, and once the trees no longer stay in the
// cache each would otherwise be a wait of its own.
constexpr size_t CLEARING_FETCH_AHEAD = 16;

// Starts fetching the lines of a node (none: nothing) that a clearing walk reads: its
// form, its visit byte (which the walk writes) and its links.
inline void fetch_for_clearing(const type_node* t) {
    if (t == nullptr) return;
    __builtin_prefetch(&t->form);
    __builtin_prefetch(&t->visit, 1);
    __builtin_prefetch(&t->payload[1]);
}

// Walks the trees of the nodes in `queue` (a none among them is passed over) through the
// links of clear_visit_marks, in the order the nodes are found (each list of links after
// the nodes found before it): every node met gets the clearing mark, once, and ends in
// the front of the queue, in the order met. `enter`, when given, is asked about each node
// before it is met; on its first no the walk ends there and answers false (else true).
// The queue is cut to the nodes met, which hold the mark until cleared. The order of the
// walk changes nothing of what it finds: the nodes that the links reach, or whether one
// of them gets a no.
bool walk_clearing_links(std::vector<type_node*>& queue, bool (*enter)(const type_node*));

// Sets the visit byte of each of the nodes (none of them none) back to idle.
void clear_visit_bytes(const std::vector<type_node*>& nodes);

// Clears the visit bytes of the trees of several types, exactly as clear_visit_marks on
// each of them in turn would, but walks a node that several trees share only once: the
// nodes met keep a mark of their own until the batch ends, when all of them go back to 0.
// Nothing else may read or set visit bytes while a batch lives.
class visit_clearing_batch {
public:
    visit_clearing_batch();
    // A batch that keeps the nodes met in `storage` (emptied first), whose room stays
    // for the next batch.
    explicit visit_clearing_batch(std::vector<type_node*>& storage);
    ~visit_clearing_batch();
    visit_clearing_batch(const visit_clearing_batch&) = delete;
    visit_clearing_batch& operator=(const visit_clearing_batch&) = delete;

    // Adds the tree of the type (none: nothing). The trees are walked when the batch
    // ends; their links must not change before.
    void add(type_node* type);

private:
    std::vector<type_node*> own_;
    std::vector<type_node*>& met_;
};
