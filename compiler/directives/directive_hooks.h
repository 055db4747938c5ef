// The directive readers' service to the lexer: the readers of the directive comments of
// the ASN1 and VYR scopes, which the lexer hands those comments to
// (directive_reader_hooks of compiler/lex/lexer.h).
#pragma once

// Installs them; run once at start-up by install_layer_hooks.
void install_directive_hooks();
