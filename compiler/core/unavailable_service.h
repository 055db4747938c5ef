// The one way a placeholder for a service that is not part of this build fails: it
// names the missing service on the standard error stream and ends the compilation
// through the fatal exit, so that the caller sees a non-zero status instead of a
// result that only looks right.
#pragma once

[[noreturn]] void service_not_available(const char* service);
