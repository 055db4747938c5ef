// Loud failure of placeholders for services that are not part of this build.
#include "compiler/core/unavailable_service.h"

#include <cstdio>

#include "compiler/driver/recovery.h"

void service_not_available(const char* service) {
    std::fprintf(stderr, "internal: %s is not available in this build\n", service);
    std::fflush(stderr);
    leave_through_fatal_exit(-1);
}
