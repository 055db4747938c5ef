// The per-compilation reset of the reference marking. The marks themselves are bits of
// the type nodes' flag words (the reference marks that the codegen phase reads), and the
// nodes are made anew by every compilation, so the marking keeps no run-wide state that
// a later compilation could see.
#include "compiler/check/semantic_resets.h"

// Nothing outlives a compilation; the compiler's start-up still calls it in its place in
// the order of the resets.
void reference_marking_reset() {}
