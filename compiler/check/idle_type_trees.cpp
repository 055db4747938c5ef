// The survey of type trees before the recursion walks of the pass2 phase. When every node
// is idle, the recursion walks of one type assignment leave the nodes idle again, so the
// clearing of each tree between its two walks would find nothing to clear.
#include "compiler/check/idle_type_trees.h"

#include "compiler/ast/type_node.h"
#include "compiler/check/check_marks.h"

namespace {

// The nodes met (each given the clearing mark) and the nodes still to walk.
std::vector<type_node*> surveyed;
std::vector<type_node*> survey_pending;

// Walks the trees until a node that is not idle or a TypeFromObject turns up.
bool walk_idle(const std::vector<type_node*>& types) {
    survey_pending.assign(types.begin(), types.end());
    while (!survey_pending.empty()) {
        type_node* t = survey_pending.back();
        survey_pending.pop_back();
        // The clearing mark: a node met before (no other walk leaves it behind).
        if (t == nullptr || t->visit == VISIT_CLEARING) continue;
        if (t->visit != VISIT_IDLE || t->form == FORM_TYPE_FROM_OBJECT) return false;
        t->visit = VISIT_CLEARING;
        surveyed.push_back(t);
        push_clearing_links(t, survey_pending);
    }
    return true;
}

} // namespace

bool type_trees_idle(const std::vector<type_node*>& types) {
    surveyed.clear();
    const bool idle = walk_idle(types);
    // Only idle nodes were given the mark: they go back to idle.
    for (type_node* t : surveyed)
        t->visit = VISIT_IDLE;
    surveyed.clear();
    survey_pending.clear();
    return idle;
}
