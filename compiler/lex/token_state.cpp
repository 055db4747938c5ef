// Definition of the lexer's current token and lookahead slots.
#include "compiler/lex/token_state.h"

token_state current_token;
lookahead_slot lookahead[LOOKAHEAD_SLOTS];
