// The types that no module defines, built once per compilation and shared by every
// parser and check.
#pragma once

struct type_node;

// The shared INTEGER node (form 5): the governor of every number value that the
// compiler makes itself (tag numbers, bounds, REAL mantissas and exponents).
extern type_node* predefined_integer;
