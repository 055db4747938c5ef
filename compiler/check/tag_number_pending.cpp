// PENDING: tag number check. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/check/tag_number.h"

#include "compiler/basic/unavailable_service.h"

int32_t check_tag_number(type_node*, const char*, bool*) {
    service_not_available("check_tag_number");
}
