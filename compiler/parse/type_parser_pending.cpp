// PENDING: type notation parser. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/parse/type_parser.h"

#include "compiler/core/unavailable_service.h"

type_node* parse_type_with_constraints() {
    service_not_available("parse_type_with_constraints");
}

name_binding* parse_type_assignment(name_atom*, int32_t, module_record*) {
    service_not_available("parse_type_assignment");
}

name_binding* parse_value_set_assignment(name_atom*, int32_t, module_record*) {
    service_not_available("parse_value_set_assignment");
}
