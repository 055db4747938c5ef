// The semantic analysis' services to the tiers below it: the quiet look-ups of
// information object class fields and object settings that type resolution goes through
// (field_lookup_hooks of compiler/ast/type_resolution.h).
#pragma once

// Installs them; run once at start-up by install_layer_hooks.
void install_check_hooks();
