// The one way a placeholder for a service that is not part of this build fails: it
// names the missing service in the messages and on the standard error stream, counts an
// error and ends the compilation through the fatal exit, so that the caller sees a
// failed compilation instead of a result that only looks right.
#pragma once

[[noreturn]] void service_not_available(const char* service);
