// Parameterized assignments and references as other phases meet them.
#pragma once

struct constraint_node;

// "A0935E" for a value set whose only element is a dummy used as an object set without
// a governor.
void check_dummy_object_set(constraint_node* elements);

// Error recovery that skips to the next assignment: ends the dummy-parameter scope of the
// parameterized assignment being read, when one is open, and clears the dummy context
// (current_dummy_list and current_dummy_mark of input_stack.h).
void end_open_dummy_scope();
