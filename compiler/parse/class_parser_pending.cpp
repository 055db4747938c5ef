// PENDING: the information object class parser. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/parse/class_parser.h"

#include "compiler/core/unavailable_service.h"

type_node* parse_class_definition(name_atom*) {
    service_not_available("parse_class_definition");
}

type_node* parse_type_from_object(name_atom*, value_node*, def_path*) {
    service_not_available("parse_type_from_object");
}
