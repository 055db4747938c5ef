// PENDING: the parts of the resolution of deferred values that depend on files not built
// yet: information objects (parse_deferred_object_text: the object parser), parameterized
// type assignments (complete_deferred_reference: their parser) and the WITH COMPONENT(S)
// selections of the constraint parser (resolve_deferred_inner_constraint). Until each is
// built, reaching it ends the compilation through the fatal exit, naming the service.
#include "compiler/check/deferred_values.h"
#include "compiler/core/unavailable_service.h"

value_node* parse_deferred_object_text(value_node*, type_node*) {
    service_not_available("parse_deferred_object_text");
}

void complete_deferred_reference(value_node**, type_node*, bool*) {
    service_not_available("complete_deferred_reference");
}

bool resolve_deferred_inner_constraint(type_node*, source_position*, bool*) {
    service_not_available("resolve_deferred_inner_constraint");
}
