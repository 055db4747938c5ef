// PENDING: directive records and the directive tree. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/check/directive_records.h"

#include "compiler/core/unavailable_service.h"

directive_record* new_directive() {
    service_not_available("new_directive");
}

void set_directive(directive_record*, uint32_t, name_atom*, def_path*, value_node*) {
    service_not_available("set_directive");
}

void file_directive(directive_record*) {
    service_not_available("file_directive");
}

directive_node* path_directives(def_path*) {
    service_not_available("path_directives");
}
