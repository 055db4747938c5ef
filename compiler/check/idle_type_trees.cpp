// The survey of type trees before the recursion walks of the pass2 phase. When every node
// is idle, the recursion walks of one type assignment leave the nodes idle again, so the
// clearing of each tree between its two walks would find nothing to clear.
#include "compiler/check/idle_type_trees.h"

#include "compiler/ast/type_node.h"
#include "compiler/check/check_marks.h"

namespace {

// The nodes still to walk, then the nodes met (each given the clearing mark).
std::vector<type_node*> surveyed;

// Whether the survey may go on through the node: an idle one that is no TypeFromObject.
bool idle_in_tree(const type_node* t) {
    return t->visit == VISIT_IDLE && t->form != FORM_TYPE_FROM_OBJECT;
}

} // namespace

bool type_trees_idle(const std::vector<type_node*>& types) {
    surveyed.assign(types.begin(), types.end());
    // A node met before (the clearing mark, which no other walk leaves behind) is passed
    // over; only idle nodes are given the mark, so they all go back to idle.
    const bool idle = walk_clearing_links(surveyed, idle_in_tree);
    clear_visit_bytes(surveyed);
    surveyed.clear();
    return idle;
}
