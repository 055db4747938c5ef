// PENDING: name registry and conflict resolution. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/naming/name_registry.h"

#include "compiler/basic/unavailable_service.h"

char* c_identifier_in_arena(const char*) {
    service_not_available("c_identifier_in_arena");
}

char* c_identifier_dup(const char*) {
    service_not_available("c_identifier_dup");
}

char* concat4(const char*, const char*, const char*, const char*) {
    service_not_available("concat4");
}

// The naming state does not exist yet, so there is nothing to clear.
void naming_file_reset() {}
