// The loud failure of a service that this build does not have yet.
#include "compiler/basic/pending_service.h"

#include <cstdio>

#include "compiler/basic/compile_state.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/recovery.h"

void fail_pending_service(const char* service) {
    const char* format = "\nInternal error: %s is not available in this build.\n";
    if (message_stream != nullptr && message_stream != stderr) std::fprintf(message_stream, format, service);
    std::fprintf(stderr, format, service);
    ++counters.error_count;
    ++counters.errors_issued; // the summary line must not read as a clean run
    leave_through_fatal_exit(-1);
}
