// Reset of the compiler core's global state at the start of a compilation.
#pragma once

// Brings the core's statics back to their start-up values: the pooled heap becomes
// empty (without releasing anything; the previous compilation released it), and every
// global that points into it or describes the target starts again.
void core_reset();
