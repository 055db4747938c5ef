// PENDING: the generated type model (gen_type with its tag-order list and fields). The
// canonical position itself is computed by canonical_position_of; until generated types
// exist there is no tag-order list to give it, and asking ends the compilation through
// the fatal exit, naming the missing service.
#include "compiler/check/type_targets.h"

#include "compiler/basic/unavailable_service.h"

int32_t component_canonical_position(gen_type*, int32_t) {
    service_not_available("component_canonical_position");
}
