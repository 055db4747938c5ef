// PENDING: parameterized assignments and references. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/parse/parameterized_assignments.h"

#include "compiler/core/unavailable_service.h"
#include "compiler/lex/input_stack.h"

type_node* parse_parameterized_type_reference(name_atom*, name_atom*) {
    service_not_available("parse_parameterized_type_reference");
}

type_node* dummy_type_reference(name_binding*) {
    service_not_available("dummy_type_reference");
}

void check_dummy_object_set(constraint_node*) {
    service_not_available("check_dummy_object_set");
}

// PENDING: parameterized assignments (end_dummy_scope of their parser). No parameterized
// assignment can be read in this build, so no dummy scope is open and there is nothing to
// end; a dummy context that is set all the same must not be dropped silently.
void end_open_dummy_scope() {
    if (current_dummy_list != nullptr || current_dummy_mark != nullptr)
        service_not_available("end_dummy_scope");
}

value_node* parse_parameterized_value_reference(name_atom*, name_atom*, type_node*) {
    service_not_available("parse_parameterized_value_reference");
}

value_node* dummy_value_reference(name_binding*, type_node*, name_atom*) {
    service_not_available("dummy_value_reference");
}

type_node* parameterized_value_governor(type_node*) {
    service_not_available("parameterized_value_governor");
}
