// The start-up of the value/type API: the value layer's services that the core calls (the value
// printer behind VyrPrintPDU, the constraint checker, the release of the API's slots).
#include "runtime/api/value_api.h"

#include "runtime/constraints/constraint_checker.h"
#include "runtime/core/value_services.h"
#include "runtime/notation/value_printer.h"

namespace {

// The value layer's services: the printer, the constraint checker and the release at vyrterm.
const VyrValueServices value_layer_services{print_pdu_value, constraint_check_pdu, release_api_slots};

} // namespace

void link_value_api() {
    if (value_services() != &value_layer_services)
        register_value_services(&value_layer_services);
}
