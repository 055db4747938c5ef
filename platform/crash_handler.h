// The last resort of a program whose own code crashed: one process-wide handler for SIGSEGV,
// SIGFPE, SIGILL, SIGBUS and SIGABRT writes the program's fatal-error text to standard error
// and ends the process with exit code 1. The handler uses only async-signal-safe calls
// (write, _exit); the text is copied into a static buffer when the handler is installed.
//
// Install it before anything that chains to the previous disposition (the run-time's fault
// trap saves the handler it finds and gives an untrapped fault back to it), so that a fault
// nobody traps ends here.
#pragma once

// Installs the handler for the five signals and gives the calling thread an alternate signal
// stack (a stack overflow then still reaches the handler). `title` and `text` are written as
// "<title>: <text>\n"; each is cut to fit the buffer. Installing again replaces the text.
void install_crash_handler(const char* title, const char* text);

// Gives the calling thread an alternate signal stack of its own (once per thread). Threads
// other than the installing one call it at their start.
void install_crash_stack();

// Writes the installed fatal text to standard error (async-signal-safe). Callers that end the
// process by other routes (a terminate handler) use it for the same line.
void write_crash_text();
