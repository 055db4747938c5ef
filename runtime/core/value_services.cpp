// The registration point of the value layer's services (see value_services.h).
#include "runtime/core/value_services.h"

namespace {
const VyrValueServices* registered_services = nullptr;
} // namespace

VyrCheckEntry open_type_check_hook = nullptr;

void register_value_services(const VyrValueServices* services) {
    registered_services = services;
}

const VyrValueServices* value_services() {
    return registered_services;
}
