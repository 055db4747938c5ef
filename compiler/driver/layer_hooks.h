// The hooks through which the lower tiers of the compiler call the upper ones. Message
// reporting, the syntax-tree records, the lexer and the input stack lie below the
// parsers, the directive readers, the semantic analysis and the library entry, yet call
// them at a few places (the recovery after a syntax error, a directive comment handed to
// its reader, a field reference resolved through its class, the library's status after
// a file error). Each such call goes through a table of functions that the lower tier
// declares and the upper tier fills.
#pragma once

// Fills every hook table of the compiler. Run at start-up: by compiler_init before each
// compilation (it is cheap and idempotent), and by programs and tests that use the
// compiler's parts without a compilation.
void install_layer_hooks();
