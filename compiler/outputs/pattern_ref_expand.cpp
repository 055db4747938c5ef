#include "compiler/outputs/pattern_ref_expand.h"

#include "compiler/ast/constraint_node.h"

bool pattern_ref_marked(const constraint_node* element) {
    return element != nullptr && element->kind == CONSTRAINT_PATTERN && element->operand[3].number != 0;
}

constraint_node* pattern_ref_expand(constraint_node* element) {
    if (!pattern_ref_marked(element)) return element;
    constraint_node* pattern = new_constraint(CONSTRAINT_PATTERN);
    for (int i = 0; i < 4; ++i)
        pattern->operand[i] = element->operand[i];
    pattern->operand[3].number = 0;
    pattern->flags = element->flags;
    constraint_node* all_except = new_constraint(CONSTRAINT_ALL_EXCEPT);
    all_except->operand[0].element = pattern;
    element->kind = CONSTRAINT_PARENTHESISED;
    for (int i = 0; i < 4; ++i)
        element->operand[i].word = nullptr;
    element->operand[0].element = all_except;
    element->flags |= CONSTRAINT_FLAG_EXPANDED_PATTERN;
    return element;
}
