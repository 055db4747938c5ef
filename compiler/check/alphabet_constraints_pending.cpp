// PENDING: permitted alphabets of FROM and PATTERN constraints. Until it is built every service of this
// header ends the compilation through the fatal exit, naming the missing service.
#include "compiler/check/alphabet_constraints.h"

#include "compiler/basic/unavailable_service.h"

int permitted_alphabet_of(type_node*, constraint_node*, range_list**, const char*) {
    service_not_available("permitted_alphabet_of");
}

void check_pattern_constraint(type_node*, constraint_node*, const char*) {
    service_not_available("check_pattern_constraint");
}

permitted_alphabet* alphabet_record_for(range_list*) {
    service_not_available("alphabet_record_for");
}
