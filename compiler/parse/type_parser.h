// The type parser as other phases call it.
#pragma once

struct type_node;

// A type at the current token followed by its constraints and directive comments.
type_node* parse_type_with_constraints();
