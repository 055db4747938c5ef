// PENDING: the readers of the value notations that other files build (MACRO instance
// values). Until each is built, a value of its form ends the compilation through the
// fatal exit, naming the missing reader.
#include "compiler/basic/unavailable_service.h"
#include "compiler/parse/value_parser.h"

value_node* macro_instance_value(type_node*, type_node*) {
    service_not_available("macro_instance_value");
}

// PENDING: the value reference records of the value parser. No value parser makes them
// yet, so no value names an object this way.
value_node** value_reference_object_slot(value_node*) {
    return nullptr;
}
