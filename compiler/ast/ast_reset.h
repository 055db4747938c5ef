// Reset of the global state of the syntax-tree records (and the pooled heap) at the start
// of a compilation.
#pragma once

// Brings the statics of the records back to their start-up values: the pooled heap becomes
// empty (without releasing anything; the previous compilation released it), and every
// global that points into it or describes the target starts again.
void ast_reset();
