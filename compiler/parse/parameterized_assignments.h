// Parameterized assignments and references as other phases meet them.
#pragma once

struct constraint_node;

// "A0935E" for a value set whose only element is a dummy used as an object set without
// a governor.
void check_dummy_object_set(constraint_node* elements);
