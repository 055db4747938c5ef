// PENDING: the MACRO notation parser, the parameterized assignment parser, the value
// parser, parameter substitution and the working-set pass define these. Until they are
// built no form-21, form-29 or form-30 node and no value reference record exists, and
// every service that needs one ends the compilation through the fatal exit, naming the
// missing service.
#include "compiler/check/walked_parser_records.h"

#include "compiler/core/unavailable_service.h"

type_node** macro_instance_type_slot(macro_instance*) {
    service_not_available("macro_instance_type_slot");
}

const char* parameterized_reference_name(const type_node*) {
    service_not_available("parameterized_reference_name");
}

const char* dummy_parameter_name(const dummy_parameter*) {
    service_not_available("dummy_parameter_name");
}

// No value parser makes reference records yet: no value names an object this way.
value_node** value_reference_object_slot(value_node*) {
    return nullptr;
}

void stamp_working_set_flag(type_node*) {
    service_not_available("stamp_working_set_flag");
}

int parameter_reference_visitor(type_node**) {
    service_not_available("parameter_reference_visitor");
}

void* parameterized_instances_of(type_node*) {
    service_not_available("parameterized_instances_of");
}
