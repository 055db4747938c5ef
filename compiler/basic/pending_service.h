// The loud failure of a service that this build does not have yet.
#pragma once

// Writes "Internal error: <service> is not available in this build." to the message
// stream (and to the standard error stream), counts an error and ends the compilation
// through the fatal exit. Never returns.
[[noreturn]] void fail_pending_service(const char* service);
