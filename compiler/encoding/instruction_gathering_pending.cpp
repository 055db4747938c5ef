// PENDING: gathering encoding instructions. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/encoding/instruction_gathering.h"

#include "compiler/basic/unavailable_service.h"

void gather_module_instructions(module_record*) {
    service_not_available("gather_module_instructions");
}
