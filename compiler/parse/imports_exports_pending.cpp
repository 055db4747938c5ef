// PENDING: imports and exports resolution (external_reference). Until it is built an
// external reference Module.symbol ends the compilation through the fatal exit, naming
// the missing service.
#include "compiler/core/unavailable_service.h"
#include "compiler/parse/imports_exports.h"

name_binding* external_reference(name_atom*, name_atom*, int32_t, value_node*, int32_t) {
    service_not_available("external_reference");
}
