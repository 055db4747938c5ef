// Reset of the global state of the syntax-tree records and of the pooled heap, run by
// compiler_init before each compilation.
#include "compiler/ast/ast_reset.h"

#include "compiler/basic/heap.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_resolution.h"

// Besides the heap: the type-resolution trail and flags (the constrained-type probe back
// to its placeholder, the COMPONENTS OF report switch off), the predefined types with
// the encoding-rule OID list (emptied), the target record and the default
// representation flag word (3183625), and the integer limit tables that the target
// overwrites.
void ast_reset() {
    reset_heap();
    type_resolution_reset();
    predefined_types_reset();
    current_target = nullptr;
    default_representation_flags = DEFAULT_REPRESENTATION_FLAGS;
    num_limits_reset();
}
