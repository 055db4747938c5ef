// The table of what message reporting asks of the tiers above it; empty until they
// install their functions.
#include "compiler/basic/message_hooks.h"

message_hooks_table message_hooks{};
