// PENDING: predefined types: the builder of the predefined types defines and fills these
// shared nodes; until it exists they are none.
#include "compiler/core/predefined_types.h"

type_node* predefined_integer = nullptr;
