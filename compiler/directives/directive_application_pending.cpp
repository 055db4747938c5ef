// PENDING: applying directives. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/directives/directive_application.h"

#include "compiler/basic/unavailable_service.h"

// Directives aimed at definition paths are filed only by the directive parsers, which
// this build does not have: no directive can be waiting for the type, which stays as it
// is.
type_node* apply_path_directives(type_node* type) {
    return type;
}

// PENDING: applying directives (apply_module_directives). No directive can be read in
// this build (the directive parsers are placeholders that stop the compilation), so no
// directive is aimed at a module and there is nothing to apply.
void apply_module_directives(module_record*) {}

// PENDING: applying directives (apply_value_directives). No directive record can be filed
// in this build (the directive parsers are not built), so no directive can aim at a
// value's path and there is nothing to apply.
void apply_value_directives(value_node*) {}
