// PENDING: value-notation parser. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/parse/value_parser.h"

#include "compiler/core/unavailable_service.h"

value_node* parse_value(type_node*) {
    service_not_available("parse_value");
}

value_node* parse_oid_value(type_node*, bool) {
    service_not_available("parse_oid_value");
}

value_node* parse_defined_value(type_node*) {
    service_not_available("parse_defined_value");
}

value_node* new_forward_value(type_node*, name_atom*) {
    service_not_available("new_forward_value");
}

name_binding* parse_value_assignment(name_atom*, int32_t, module_record*) {
    service_not_available("parse_value_assignment");
}

value_node* parse_real_value(type_node*) {
    service_not_available("parse_real_value");
}

value_node* parse_char_string_value(type_node*) {
    service_not_available("parse_char_string_value");
}

void decode_cstring_utf8(string_value*) {
    service_not_available("decode_cstring_utf8");
}
