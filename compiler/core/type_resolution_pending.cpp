// PENDING: type resolution: the resolution walk and its trail replace these
// placeholders, which end the compilation instead of answering.
#include "compiler/core/type_resolution.h"

#include "compiler/core/unavailable_service.h"

type_node* resolve_type(type_node*) {
    service_not_available("type resolution (resolve_type)");
}

type_node* resolve_last_reference() {
    service_not_available("type resolution (resolve_last_reference)");
}
