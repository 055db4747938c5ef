// Reset of the compiler core's global state, run by compiler_init before each
// compilation.
#include "compiler/core/core_reset.h"

#include "compiler/core/heap.h"

// Besides the heap, this reset is the place for the other start-up values of the core
// as they are built: the type-resolution trail and flags (the constrained-type probe
// back to its placeholder), the parser flags and the COMPONENTS OF report switch, the
// encoding-rule OID list (emptied) and the default representation flag word (3183625).
void core_reset() {
    reset_heap();
}
