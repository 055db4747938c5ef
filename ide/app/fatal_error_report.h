// How a crash of quillet reaches the user: one fatal-error message, "Quillet has encountered a
// problem and needs to close." titled "Quillet Fatal Error", then exit code 1.
//
// - A fault (SIGSEGV, SIGFPE, SIGILL, SIGBUS) or SIGABRT in any thread: the process-wide
//   signal handler writes the message to standard error and ends the process (a signal
//   handler can show no window).
// - std::terminate (an exception that nothing catches, in any thread): the terminate handler
//   writes the message to standard error, shows it through the prompt service when it runs
//   in the GUI thread, and ends the process.
// - An exception out of the event loop: the program entry reports it with `reportFatalError`,
//   destroys its objects in order and returns 1.
#pragma once

#include <QString>

QString fatalErrorTitle();  // "Quillet Fatal Error" (translatable)
QString fatalErrorText();   // "Quillet has encountered a problem and needs to close." (translatable)

// The signal handler and the terminate handler, for the whole process; run once, first thing
// in the program entry (before anything that chains to an earlier signal handler).
void installProcessFatalHandlers();
// What each further thread sets up for itself at its start (its own signal stack, so that a
// stack overflow still reaches the handler).
void installFatalHandlersForThread();

// The message on standard error and, in the GUI thread, in a critical box; does not end the
// process.
void reportFatalError();
// The terminate handler: reports and ends the process with code 1.
[[noreturn]] void fatalErrorHandler();
