// PENDING: the type listing's absolute references need the type_info words that tell a
// type's module, the item it was extracted from and its position there, exclusion from
// output and the compiler-made mark; the phases that lay those words out (the listing
// and naming passes) replace this placeholder.
#include "compiler/directives/definition_paths.h"

#include "compiler/basic/unavailable_service.h"

def_path* path_of_named_type(type_info*) {
    service_not_available("path_of_named_type");
}
