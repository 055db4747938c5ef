// The services of the value layer that the core calls: the value printer behind VyrPrintPDU,
// the constraint checker that link_constraint_checker installs, and the release of the value
// interface's state at vyrterm. The value layer lives above the core and registers them once
// at start-up; while nothing is registered the core reports each as not available.
#pragma once

#include <cstdint>

#include "runtime/core/world.h"

struct VyrValueServices {
    // Prints a value in ASN.1 value notation through the world's print channel.
    int32_t (*printPduValue)(VyrGlobal* world, int32_t pdu, void* value, const control_table* table);
    // Checks a value against the constraints of its PDU type; raises violations through
    // the world's errorHandler.
    int32_t (*checkPdu)(VyrGlobal* world, int32_t pdu, void* value, const control_table* table);
    // Releases the value interface's cached data and edit state kept in the world.
    void (*releaseApiState)(VyrGlobal* world);
};

// Registers the value layer's services (null: none). The record must outlive every world.
void register_value_services(const VyrValueServices* services);
// The registered services, or null.
const VyrValueServices* value_services();

// The process-wide copy of the constraint checker's entry that the open-type resolution
// calls to check a decoded open type (set by link_constraint_checker).
using VyrCheckEntry = int32_t (*)(VyrGlobal* world, int32_t pdu, void* value, const control_table* table);
extern VyrCheckEntry open_type_check_hook;
