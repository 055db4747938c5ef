// PENDING: the MACRO notation parser, the value parser and the working-set pass define
// these (the parameterized references and parameter substitution define theirs). Until
// they are built no form-21 node and no value reference record exists, and every service
// that needs one ends the compilation through the fatal exit, naming the missing
// service.
#include "compiler/check/walked_parser_records.h"

#include "compiler/basic/unavailable_service.h"

type_node** macro_instance_type_slot(macro_instance*) {
    service_not_available("macro_instance_type_slot");
}

// No value parser makes reference records yet: no value names an object this way.
value_node** value_reference_object_slot(value_node*) {
    return nullptr;
}

void stamp_working_set_flag(type_node*) {
    service_not_available("stamp_working_set_flag");
}
