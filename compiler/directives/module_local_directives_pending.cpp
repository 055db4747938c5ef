// PENDING: module and local directives. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/directives/module_local_directives.h"

#include "compiler/basic/unavailable_service.h"

type_node* attach_type_directives(type_node*) {
    service_not_available("attach_type_directives");
}

constraint_node* parse_local_directives(type_node*) {
    service_not_available("parse_local_directives");
}

void parse_module_directive_comments(module_record*) {
    service_not_available("parse_module_directive_comments");
}

constraint_node* new_directive_element() {
    service_not_available("new_directive_element");
}
