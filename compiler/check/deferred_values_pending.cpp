// PENDING: values parsed before their type is known. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/check/deferred_values.h"

#include "compiler/core/unavailable_service.h"

value_node* defer_value_text(type_node*, bool) {
    service_not_available("defer_value_text");
}

value_node* parse_untyped_value(type_node*, bool) {
    service_not_available("parse_untyped_value");
}

value_node* parse_deferred_value_text(value_node*, type_node*, type_node*, bool*) {
    service_not_available("parse_deferred_value_text");
}

value_node* parse_deferred_object_text(value_node*, type_node*) {
    service_not_available("parse_deferred_object_text");
}

void resolve_deferred_values(type_node*) {
    service_not_available("resolve_deferred_values");
}

void complete_deferred_reference(value_node**, type_node*, bool*) {
    service_not_available("complete_deferred_reference");
}

void lexer_unwind_saves() {
    service_not_available("lexer_unwind_saves");
}

void type_value_from_object(value_node*, type_node**, component_record**) {
    service_not_available("type_value_from_object");
}

bool collect_deferred_for(type_node*, value_node*, type_node*, type_node**) {
    service_not_available("collect_deferred_for");
}
