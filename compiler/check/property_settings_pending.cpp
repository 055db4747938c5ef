// PENDING: TIME property settings parser. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/check/property_settings.h"

#include "compiler/core/unavailable_service.h"

constraint_node* parse_property_settings() {
    service_not_available("parse_property_settings");
}
