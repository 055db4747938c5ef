// PENDING: representation builder. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/codegen/representation_builder.h"

#include "compiler/basic/unavailable_service.h"

gen_type* gen_type_for(type_node*, const char*, bool) {
    service_not_available("gen_type_for");
}
