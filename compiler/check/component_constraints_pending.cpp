// PENDING: WITH COMPONENTS, component relations and contents constraints. Until it is built every service of
// this header ends the compilation through the fatal exit, naming the missing service.
#include "compiler/check/component_constraints.h"

#include "compiler/basic/unavailable_service.h"

void check_with_components(type_node*, uint32_t, named_constraint*, component_record*, const char*, bool,
                           type_node*, type_node*) {
    service_not_available("check_with_components");
}

void check_set_with_components(constraint_node*, component_record*, const char*, bool, type_node*, int32_t) {
    service_not_available("check_set_with_components");
}

int check_contents_constraint(type_node*, constraint_node*, const char*) {
    service_not_available("check_contents_constraint");
}

void check_parameter_governor(actual_parameter*, dummy_parameter*, const char*, const char*) {
    service_not_available("check_parameter_governor");
}

// PENDING: copy_type_tree of the contents constraints within inner-subtype constraints.
type_node* copy_type_tree(type_node*) {
    service_not_available("copy_type_tree");
}
