// PENDING: the PDU marks of the codegen phase. Until the phase keeps them, asking for a
// type's PDU mark ends the compilation through the fatal exit, naming the missing service.
#include "compiler/codegen/generated_values.h"

#include "compiler/basic/unavailable_service.h"

int32_t type_pdu_mark(const type_node*) {
    service_not_available("type_pdu_mark");
}
