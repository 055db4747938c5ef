// The survey of type trees before the recursion walks of the pass2 phase. When every node
// is idle, the recursion walks of one type assignment leave the nodes idle again, so the
// clearing of each tree between its two walks would find nothing to clear.
#include "compiler/check/idle_type_trees.h"

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/type_node.h"

namespace {

// The nodes met (each given the clearing mark) and the nodes still to walk.
std::vector<type_node*> surveyed;
std::vector<type_node*> survey_pending;

// Queues what follows a node: the links of the clearing walk of the visit bytes.
void follow(const type_node* t) {
    switch (t->form) {
    case FORM_CONSTRAINED:
        for (constraint_node* e = t->payload[0].constraint; e != nullptr; e = e->next)
            if (e->kind == CONSTRAINT_CONTENTS) survey_pending.push_back(e->operand[0].type);
        survey_pending.push_back(t->payload[1].type);
        break;
    case FORM_REFERENCE:
    case FORM_SELECTION:
    case FORM_TAGGED:
    case FORM_VALUE_SET:
    case FORM_INSTANCE_OF:
    case FORM_CLASS_FIELD_TYPE:
        survey_pending.push_back(t->payload[1].type);
        break;
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
    case FORM_OPEN_TYPE:
    case FORM_PARAMETERIZED:
    case FORM_DUMMY_REFERENCE:
        survey_pending.push_back(t->payload[0].type);
        break;
    case FORM_SEQUENCE:
    case FORM_SET:
        for (component_record* c = t->payload[3].component; c != nullptr; c = c->next)
            survey_pending.push_back(c->type);
        [[fallthrough]];
    case FORM_CHOICE:
    case FORM_CLASS:
        for (component_record* c = t->payload[0].component; c != nullptr; c = c->next)
            survey_pending.push_back(c->type);
        break;
    case FORM_ENCODING_PREFIXED:
        survey_pending.push_back(t->payload[4].type);
        break;
    default:
        break;
    }
}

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
        follow(t);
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
