// The run-time's names of the type-kind codes of the generated model. The run-time owns
// the name table (it prints the names in its traces); the compiler asks it by kind.
#include "compiler/check/generated_model.h"

#include "runtime/core/control_table.h"
#include "runtime/core/diagnostics.h"

const char* gen_kind_runtime_name(int32_t kind) {
    if (kind < 0 || kind >= GK_RUNTIME_KIND_COUNT) return nullptr;
    // A bare entry of the kind (no universal tag or time code) gives the plain name.
    ct_type_entry entry{};
    entry.kind = static_cast<uint32_t>(kind);
    return type_kind_name(&entry);
}
