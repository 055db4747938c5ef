// PENDING: information objects read from saved text (parse_deferred_object_text, with
// the object parser's entry for it). Until it is built, reaching it ends the compilation
// through the fatal exit, naming the service.
#include "compiler/parse/deferred_values.h"
#include "compiler/basic/unavailable_service.h"

value_node* parse_deferred_object_text(value_node*, type_node*) {
    service_not_available("parse_deferred_object_text");
}
