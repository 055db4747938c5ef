// PENDING: resolving absolute references. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/directives/absolute_references.h"

#include "compiler/basic/unavailable_service.h"

void resolve_use_this_target(module_assignment*, type_node*, type_node***) {
    service_not_available("resolve_use_this_target");
}
