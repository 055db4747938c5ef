// Clearing the marks that the semantic checks leave on the syntax tree, so that each
// later pass finds every node idle.
#pragma once

#include <vector>

struct type_node;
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

    // Walks the tree of the type (none: nothing).
    void add(type_node* type);

private:
    std::vector<type_node*> own_;
    std::vector<type_node*>& met_;
};
