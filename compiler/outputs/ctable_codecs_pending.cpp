// PENDING: codec-set collection, the init routine and the E-XER instruction tables. Until
// they are built a table links nothing: vyrinit over it succeeds with no rules available.
#include "compiler/outputs/ctable_builder.h"

void ctable_collect_codecs(codegen_model*) {}
void ctable_collect_exer_codecs(codegen_model*) {}
void ctable_init_routine(VyrGlobal*) {}
const void* ctable_build_exer_instructions(codegen_model*) {
    return nullptr;
}
