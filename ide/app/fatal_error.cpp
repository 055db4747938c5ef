#include "ide/app/fatal_error.h"

#include "ide/app/fatal_error_report.h"

// On this platform the fault-signal handler and the terminate handler that show the
// fatal-error text are process-wide: the program's entry installs them once, before any other
// thread starts, and they serve every thread. What a thread needs of its own is the signal
// stack on which the handler runs when the thread's stack has overflowed.
void installThreadFatalHandlers() { installFatalHandlersForThread(); }
