// The table of the accessors of the current token's place; empty until the lexer
// installs them.
#include "compiler/ast/token_place.h"

token_place_hooks_table token_place_hooks{};
