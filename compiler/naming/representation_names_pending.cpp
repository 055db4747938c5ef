// PENDING: fixed names of the C representation. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/naming/representation_names.h"

#include "compiler/basic/unavailable_service.h"

void representation_names_init() {
    service_not_available("representation_names_init");
}
