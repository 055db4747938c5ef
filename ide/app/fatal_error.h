// The crash handling that a thread of the environment sets up for itself when it starts.
#pragma once

// Called first by every thread of the environment other than the GUI thread (the worker
// thread at the start of its run), so that a crash inside it ends in the fatal-error message
// and exit code 1.
void installThreadFatalHandlers();
