// PENDING: the MACRO notation parser (close_macro_scope with the scope mark of the
// definition being parsed) replaces this file. No MACRO definition can be parsed in this
// build, so no MACRO scope can be open when an error skips to the end of the module, and
// there is nothing to close.
#include "compiler/parse/macro_notation.h"

#include "compiler/basic/unavailable_service.h"

type_node* macro_instance_type(void*, source_position*) {
    service_not_available("macro_instance_type");
}

void close_open_macro_scope() {}

// PENDING: the MACRO notation parser. No MACRO definition is read in this build.
bool in_macro_definition = false;

// PENDING: the MACRO notation parser (parse_macro_definition). A module that defines a
// MACRO cannot be compiled in this build.
name_binding* parse_macro_definition(name_atom*) {
    service_not_available("parse_macro_definition");
}

// PENDING: the MACRO notation parser (the instance records). No form-21 node exists in
// this build.
type_node** macro_instance_type_slot(macro_instance*) {
    service_not_available("macro_instance_type_slot");
}
