// PENDING: the readers of the value notations that other files build (character strings,
// OBJECT IDENTIFIER, RELATIVE-OID and REAL values; SEQUENCE, SET, CHOICE and list values;
// information objects; MACRO instance values). Until each is built, a value of its form
// ends the compilation through the fatal exit, naming the missing reader.
#include "compiler/core/unavailable_service.h"
#include "compiler/parse/value_parser.h"

value_node* parse_sequence_or_set_value(type_node*, type_node*, int32_t) {
    service_not_available("parse_sequence_or_set_value");
}

value_node* parse_list_value(type_node*, type_node*, int32_t) {
    service_not_available("parse_list_value");
}

value_node* parse_choice_value(type_node*, type_node*) {
    service_not_available("parse_choice_value");
}

value_node* parse_object_value(type_node*, type_node*) {
    service_not_available("parse_object_value");
}

value_node* macro_instance_value(type_node*, type_node*) {
    service_not_available("macro_instance_value");
}
