// PENDING: definition paths and absolute references. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/check/definition_paths.h"

#include "compiler/core/unavailable_service.h"

def_path* current_path = nullptr;

void path_push(def_path*, uint32_t, uint32_t, name_atom*, int32_t) {
    service_not_available("path_push");
}

void path_pop(def_path*) {
    service_not_available("path_pop");
}

char* path_to_text(def_path*, int) {
    service_not_available("path_to_text");
}
