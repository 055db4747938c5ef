// PENDING: type notation parser. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/parse/type_parser.h"

#include "compiler/core/unavailable_service.h"

type_node* parse_type_with_constraints() {
    service_not_available("parse_type_with_constraints");
}
