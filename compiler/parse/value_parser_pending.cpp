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

value_node* parse_real_value(type_node*) {
    service_not_available("parse_real_value");
}

value_node* parse_char_string_value(type_node*) {
    service_not_available("parse_char_string_value");
}

void decode_cstring_utf8(string_value*) {
    service_not_available("decode_cstring_utf8");
}

value_node* resolve_value_reference(name_atom*, type_node*) {
    service_not_available("resolve_value_reference");
}

value_node* parse_type_as_value(type_node*) {
    service_not_available("parse_type_as_value");
}

// The value parser's state for variable-type settings: nothing is pending and no
// placeholder is made until the value parser exists.
void* pending_field_settings = nullptr;
type_node* unparsed_placeholder_type = nullptr;

type_node* unparsed_placeholder() {
    service_not_available("unparsed_placeholder");
}
