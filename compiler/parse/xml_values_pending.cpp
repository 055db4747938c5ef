// PENDING: XML values by type. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/parse/xml_values.h"

#include "compiler/basic/unavailable_service.h"

// PENDING: XML value notation parser (its parse_xml_value_assignment).
name_binding* parse_xml_value_assignment(name_atom*, int32_t) {
    service_not_available("parse_xml_value_assignment");
}

void resolve_deferred_xml_value(value_node*, type_node*, bool*) {
    service_not_available("resolve_deferred_xml_value");
}
