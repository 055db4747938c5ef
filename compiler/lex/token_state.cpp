// Definition of the lexer's current token.
#include "compiler/lex/token_state.h"

token_state current_token;
