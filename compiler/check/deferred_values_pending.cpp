// PENDING: the parts of the resolution of deferred values that depend on files not built
// yet: information objects read from saved text (parse_deferred_object_text, with the
// object parser's entry for it) and parameterized type assignments
// (complete_deferred_reference: their parser). Until each is built, reaching it ends the
// compilation through the fatal exit, naming the service.
#include "compiler/check/deferred_values.h"
#include "compiler/core/unavailable_service.h"

value_node* parse_deferred_object_text(value_node*, type_node*) {
    service_not_available("parse_deferred_object_text");
}

void complete_deferred_reference(value_node**, type_node*, bool*) {
    service_not_available("complete_deferred_reference");
}
