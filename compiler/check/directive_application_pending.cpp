// PENDING: applying directives. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/check/directive_application.h"

#include "compiler/core/unavailable_service.h"

type_node* apply_path_directives(type_node*) {
    service_not_available("apply_path_directives");
}

void apply_module_directives(module_record*) {
    service_not_available("apply_module_directives");
}
