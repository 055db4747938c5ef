// PENDING: generation marking, contents wrappers and the deferred constraint queue. Until
// they are built every service of this header ends the compilation through the fatal
// exit, naming the missing service.
#include "compiler/codegen/generation_marking.h"

#include "compiler/basic/unavailable_service.h"

gen_type* build_contents_wrapper(type_node*, bool) {
    service_not_available("build_contents_wrapper");
}
gen_type* share_contents_wrapper(type_node*) {
    service_not_available("share_contents_wrapper");
}
void queue_constraint_work(type_node*, gen_type*, const char*) {
    service_not_available("queue_constraint_work");
}
void queue_constraint_types(constraint_node*) {
    service_not_available("queue_constraint_types");
}
