// The rewrite of a PATTERN element whose compiled automaton accepts the complement of the
// written expression (the element's negation mark): writers whose target has no negated
// pattern form give it as "all values except those the automaton accepts".
#pragma once

struct constraint_node;

// True when the element is a PATTERN element carrying the negation mark.
bool pattern_ref_marked(const constraint_node* element);

// Rewrites a marked PATTERN element in place and returns it: a new PATTERN element takes
// the element's operands with the mark cleared, a new ALL EXCEPT element takes that new
// element as its operand, and the element itself becomes a parenthesised element whose
// operand is the ALL EXCEPT element. Its successor in the list is kept. Any other element
// is returned unchanged.
constraint_node* pattern_ref_expand(constraint_node* element);
