// PENDING: XML schema writers. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/outputs/name_lists.h"

#include "compiler/basic/unavailable_service.h"

void add_name_once(name_list**, const char*) {
    service_not_available("add_name_once");
}
