// PENDING: the C layout step of the checks, for SEQUENCE and SET types when the target's
// UALIGN mode is 1 or 2. What the step prepares ahead of code generation is not settled:
// the generated types do not exist while the checks run, and the align phase of code
// generation already applies the UALIGN rules to every type. The type check does not
// call it; until it is defined it ends the compilation through the fatal exit, naming
// the missing service.
#include "compiler/check/type_check.h"

#include "compiler/basic/unavailable_service.h"

// PENDING: the C layout of the code-generation preparation.
void prepare_real_layout(type_node*) {
    service_not_available("prepare_real_layout");
}
