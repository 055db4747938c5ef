// PENDING: OBJECT IDENTIFIER, RELATIVE-OID and OID-IRI values. Until it is built every service of this header
// ends the compilation through the fatal exit, naming the missing service.
#include "compiler/check/oid_values.h"

#include "compiler/basic/unavailable_service.h"

int32_t check_oid_value(value_node*, const char*, bool) {
    service_not_available("check_oid_value");
}
