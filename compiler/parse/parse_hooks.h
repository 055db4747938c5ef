// The parsers' services to the tiers below them: the recovery after a syntax error that
// message reporting starts (compiler/basic/message_hooks.h), the scopes that the input
// stack binds when it re-reads saved text (compiler/lex/input_stack.h), and what the
// tree walkers read from the records of parameterized references, dummy parameters,
// MACRO instances and value references (compiler/ast/tree_walkers.h).
#pragma once

// Installs them; run once at start-up by install_layer_hooks.
void install_parse_hooks();
