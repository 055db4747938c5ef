// The lexer's answers to the tiers below it: message reporting's view of the current
// line, token and files (compiler/basic/message_hooks.h), the error items of the
// outline, and the line and module of the current token that syntax-tree records use
// (compiler/ast/token_place.h).
#pragma once

// Installs them; run once at start-up by install_layer_hooks.
void install_lex_hooks();
