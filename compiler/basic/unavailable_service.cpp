// Loud failure of placeholders for services that are not part of this build.
#include "compiler/basic/unavailable_service.h"

#include "compiler/basic/pending_service.h"

void service_not_available(const char* service) {
    fail_pending_service(service);
}
