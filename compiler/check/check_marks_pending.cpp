// PENDING: clearing of the marks that the global semantic check leaves. Until it is built every service of
// this header ends the compilation through the fatal exit, naming the missing service.
#include "compiler/check/check_marks.h"

#include "compiler/basic/unavailable_service.h"

void clear_check_marks(type_node*) {
    service_not_available("clear_check_marks");
}

void clear_object_marks(value_node*) {
    service_not_available("clear_object_marks");
}

void clear_visit_marks(type_node*) {
    service_not_available("clear_visit_marks");
}
