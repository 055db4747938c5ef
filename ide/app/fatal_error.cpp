#include "ide/app/fatal_error.h"

// On this platform the fault-signal handlers and the terminate handler that show the
// fatal-error text are process-wide: the program's entry installs them once, before any other
// thread starts, and they serve every thread. A thread therefore has nothing of its own to
// install; this is the one place where per-thread handling would go.
void installThreadFatalHandlers() {}
