// PENDING: final encoding instructions of the global check. Until it is built every service of this header
// ends the compilation through the fatal exit, naming the missing service.
#include "compiler/encoding/final_instructions.h"

#include "compiler/basic/unavailable_service.h"

void check_final_instructions(type_node*, const char*) {
    service_not_available("check_final_instructions");
}

void copy_instructions_for_instance(type_node*, actual_parameter*, dummy_parameter*) {
    service_not_available("copy_instructions_for_instance");
}

void copy_encoding_instructions(type_node*, type_node*) {
    service_not_available("copy_encoding_instructions");
}

void xer_item_set_clear(bool) {
    service_not_available("xer_item_set_clear");
}

void xer_item_sets_release() {
    service_not_available("xer_item_sets_release");
}

void recheck_components_of(module_record*) {
    service_not_available("recheck_components_of");
}

void finish_encoding_instructions() {
    service_not_available("finish_encoding_instructions");
}
