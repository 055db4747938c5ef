// PENDING: the C layout step of the checks. Until it is built it ends the compilation
// through the fatal exit, naming the missing service; the type checks call it only for
// targets with a C-layout mode.
#include "compiler/check/type_check.h"

#include "compiler/basic/unavailable_service.h"

// PENDING: the C layout of the code-generation preparation.
void prepare_real_layout(type_node*) {
    service_not_available("prepare_real_layout");
}
