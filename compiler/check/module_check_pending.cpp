// PENDING: per-module check and circular definitions. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/check/module_check.h"

#include "compiler/basic/unavailable_service.h"

void resolve_module_references(module_assignment*) {
    service_not_available("resolve_module_references");
}

void check_module(module_record*) {
    service_not_available("check_module");
}

void check_type_assignment(type_node*) {
    service_not_available("check_type_assignment");
}

void check_value_assignment(value_node*) {
    service_not_available("check_value_assignment");
}

void check_object(value_node*) {
    service_not_available("check_object");
}

void check_all_values(module_record*) {
    service_not_available("check_all_values");
}
